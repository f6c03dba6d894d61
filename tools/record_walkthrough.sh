#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Records the walkthrough video from the game itself: plays a headless script and encodes every
# frame (960x540, 30 fps, VP9 with the game's own sound mixed in, WebM).
#   tools/record_walkthrough.sh [SCRIPT [OUTPUT]]
# Without a SCRIPT it records the solution: the whole-game test script, turned by
# tools/walkthrough/make_script.py into a run a viewer can follow (pauses after every move, codes
# typed a character at a time), into assets/video/keyhole-walkthrough.webm, which keyhole-server
# serves to the help overlay's walkthrough panel.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${2:-assets/video/keyhole-walkthrough.webm}
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target keyhole >/dev/null
mkdir -p "$(dirname "$out")" build
if [ $# -ge 1 ]; then
  script=$1
else
  script=build/walkthrough.khs
  python3 tools/walkthrough/make_script.py tests/scripts/whole_game.khs > "$script"
fi
tmp="$out.part.webm"
# Offline on purpose: the recording must not depend on what a server answers.
build/keyhole --headless --set servers.game=http://127.0.0.1:9 --script "$script" --record "$tmp"
mv "$tmp" "$out"
echo "recorded $out ($(stat -c %s "$out") bytes)"
