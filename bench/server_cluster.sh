#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Three keyhole-server processes on one PostgreSQL behind HAProxy, against one server on SQLite,
# in the same run: requests a second of the counter from CLIENTS clients, HITS hits each, with one
# of the three killed and restarted in the middle (tests/server/cluster.sh does the work and the
# checks). Usage: bench/server_cluster.sh [HITS [CLIENTS]]   (defaults 200000 and 64)
set -euo pipefail
cd "$(dirname "$0")/.."
hits=${1:-200000}
clients=${2:-64}
cmake --build build --target keyhole-server keyhole-server-load >/dev/null
echo "machine: $(nproc) CPUs, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)"
echo "== three servers, PostgreSQL, HAProxy, one killed in the middle"
KILL_AFTER=${KILL_AFTER:-3} tests/server/cluster.sh build/keyhole-server build/keyhole-server-load . "$hits" "$clients" |
  grep -E "requests/s|answered|cluster"
echo "== one server, SQLite"
data=$(mktemp -d)
out=$(mktemp)
build/keyhole-server --port 0 --data "$data" >"$out" &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$data" "$out"' EXIT
for _ in $(seq 100); do grep -q serving "$out" && break; sleep 0.05; done
port=$(sed -n 's/.*serving http:\/\/[^:]*:\([0-9]*\).*/\1/p' "$out")
build/keyhole-server-load --port "$port" --clients "$clients" --hits "$hits"
