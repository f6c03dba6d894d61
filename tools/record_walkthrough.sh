#!/usr/bin/env bash
# Records the walkthrough video from the game itself: plays a headless script and encodes every
# frame (960x540, 30 fps, VP9 with the game's own sound mixed in, WebM).
#   tools/record_walkthrough.sh [SCRIPT [OUTPUT]]
# SCRIPT defaults to the demo run in tools/walkthrough/, OUTPUT to build/walkthrough.webm.
set -euo pipefail
cd "$(dirname "$0")/.."
script=${1:-tools/walkthrough/demo.khs}
out=${2:-build/walkthrough.webm}
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target keyhole >/dev/null
mkdir -p "$(dirname "$out")"
tmp="$out.part.webm"
# Offline on purpose: the recording must not depend on what a server answers.
build/keyhole --headless --set servers.game=http://127.0.0.1:9 --script "$script" --record "$tmp"
mv "$tmp" "$out"
echo "recorded $out ($(stat -c %s "$out") bytes)"
