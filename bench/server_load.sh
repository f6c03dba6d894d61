#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Counter and probe throughput and latency of keyhole-server: starts it on a free loopback port
# with a throw-away data folder, sends HITS requests from CLIENTS keep-alive clients at once, and
# prints requests a second with the median and 99th-percentile latency; then checks the stored
# counts add up to the answered hits. With KEYHOLE_SERVER_BEFORE=path/to/an/older/keyhole-server
# the older binary is measured the same way in the same run, first, for a before-and-after.
# Usage: bench/server_load.sh [CLIENTS [HITS]]   (defaults 64 and 200000)
set -euo pipefail
cd "$(dirname "$0")/.."
clients=${1:-64}
hits=${2:-200000}
cmake --build build --target keyhole-server keyhole-server-load >/dev/null
echo "machine: $(nproc) CPUs, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)"
measure() {  # label binary
  local data out server port stored
  data=$(mktemp -d)
  out=$(mktemp)
  "$2" --port 0 --data "$data" --catalogue server/data/catalogue.toml --videos assets/video >"$out" &
  server=$!
  for _ in $(seq 100); do grep -q serving "$out" && break; sleep 0.05; done
  port=$(sed -n 's/.*serving http:\/\/[^:]*:\([0-9]*\).*/\1/p' "$out")
  [ -n "$port" ] || { echo "$1: keyhole-server did not start"; cat "$out"; exit 1; }
  echo "== $1: counter"
  build/keyhole-server-load --port "$port" --clients "$clients" --hits "$hits"
  echo "== $1: probe"
  build/keyhole-server-load --port "$port" --clients "$clients" --hits "$hits" --path /amfphp/gateway.php
  kill $server; wait $server 2>/dev/null || true
  stored=$("$2" --counts --data "$data" --catalogue server/data/catalogue.toml | awk 'NR > 1 { s += $2 } END { print s + 0 }')
  rm -rf "$data" "$out"
  echo "$1: stored clicks: $stored of $hits"
  [ "$stored" -eq "$hits" ]
}
if [ -n "${KEYHOLE_SERVER_BEFORE:-}" ]; then measure before "$KEYHOLE_SERVER_BEFORE"; fi
measure now build/keyhole-server
