#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# The game while the walkthrough plays in its panel, served by keyhole-server on loopback, on two
# cores. VIDEO defaults to the committed walkthrough (assets/video/keyhole-walkthrough.webm).
# Usage: bench/walkthrough.sh [VIDEO.webm [SECONDS]]
set -euo pipefail
cd "$(dirname "$0")/.."
video=${1:-assets/video/keyhole-walkthrough.webm}
secs=${2:-10}
[ -f "$video" ] || { echo "no video at $video (tools/record_walkthrough.sh makes one)"; exit 2; }
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEYHOLE_BENCHMARKS=ON >/dev/null
cmake --build build --target keyhole-server walkthrough_panel >/dev/null
dir=$(mktemp -d)
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$dir"' EXIT
mkdir "$dir/videos" "$dir/data"
# A copy, not a link: keyhole-server serves only regular files inside its videos folder.
cp "$video" "$dir/videos/keyhole-walkthrough.webm"
# The server on its own cores, so that what is measured is the game.
taskset -c 2,3 build/keyhole-server --port 0 --data "$dir/data" --videos "$dir/videos" >"$dir/out" &
server=$!
for _ in $(seq 100); do grep -q serving "$dir/out" && break; sleep 0.05; done
port=$(sed -n 's/.*serving http:\/\/[^:]*:\([0-9]*\).*/\1/p' "$dir/out")
[ -n "$port" ] || { echo "keyhole-server did not start"; cat "$dir/out"; exit 1; }
echo "$(stat -c %s "$video") bytes, $(realpath "$video")"
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} taskset -c 0,1 build/walkthrough_panel "http://127.0.0.1:$port" "$secs"
