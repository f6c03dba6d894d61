#!/usr/bin/env bash
# Counter throughput and latency of keyhole-server: starts it on a free loopback port with a
# throw-away data folder, sends HITS counter hits from CLIENTS keep-alive clients at once, and
# prints requests a second with the median and 99th-percentile latency; then checks the stored
# counts add up to the answered hits.
# Usage: bench/server_load.sh [CLIENTS [HITS]]   (defaults 64 and 200000)
set -euo pipefail
cd "$(dirname "$0")/.."
clients=${1:-64}
hits=${2:-200000}
cmake --build build --target keyhole-server keyhole-server-load >/dev/null
data=$(mktemp -d)
out=$(mktemp)
build/keyhole-server --port 0 --data "$data" >"$out" &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$data" "$out"' EXIT
for _ in $(seq 100); do grep -q serving "$out" && break; sleep 0.05; done
port=$(sed -n 's/.*serving http:\/\/[^:]*:\([0-9]*\).*/\1/p' "$out")
[ -n "$port" ] || { echo "keyhole-server did not start"; cat "$out"; exit 1; }
echo "machine: $(nproc) CPUs, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)"
build/keyhole-server-load --port "$port" --clients "$clients" --hits "$hits"
kill $server; wait $server 2>/dev/null || true
stored=$(build/keyhole-server --counts --data "$data" | awk 'NR > 1 { s += $2 } END { print s + 0 }')
echo "stored clicks: $stored of $hits"
[ "$stored" -eq "$hits" ]
