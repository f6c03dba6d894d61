#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# The catalogue from tap to ten pictures shown: starts keyhole-server on a free loopback port with
# a throw-away data folder and opens the catalogue OPENINGS times in the game's own loop.
# Twice: as the player sees it (drawn in the loop), then without drawing (network, decoding and
# the panel alone).
# Usage: bench/catalogue.sh [OPENINGS]   (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
openings=${1:-30}
cmake --build build --target keyhole-server catalogue_bench >/dev/null
data=$(mktemp -d)
out=$(mktemp)
build/keyhole-server --port 0 --data "$data" >"$out" &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$data" "$out"' EXIT
for _ in $(seq 100); do grep -q serving "$out" && break; sleep 0.05; done
port=$(sed -n 's/.*serving http:\/\/[^:]*:\([0-9]*\).*/\1/p' "$out")
[ -n "$port" ] || { echo "keyhole-server did not start"; cat "$out"; exit 1; }
echo "machine: $(nproc) CPUs, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1), load $(cut -d' ' -f1 /proc/loadavg)"
build/catalogue_bench "http://127.0.0.1:$port" "$openings"
build/catalogue_bench "http://127.0.0.1:$port" "$openings" --no-draw
