#!/usr/bin/env bash
# The real game, headless, finds the real keyhole-server on loopback: its probe succeeds.
# Usage: game_online.sh SERVER GAME
set -euo pipefail
server_bin=$1 game=$2
data=$(mktemp -d)
out=$(mktemp)
"$server_bin" --port 0 --data "$data" >"$out" &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$data" "$out"' EXIT
for _ in $(seq 100); do grep -q serving "$out" && break; sleep 0.05; done
port=$(sed -n 's/.*serving http:\/\/[^:]*:\([0-9]*\).*/\1/p' "$out")
[ -n "$port" ] || { echo "keyhole-server did not start"; cat "$out"; exit 1; }
printf 'wait 100\nexpect AppRoot.netStatus 1\nexpect log.0 "success"\n' |
  SDL_AUDIODRIVER=dummy "$game" --headless --set "servers.game=http://127.0.0.1:$port" --script - >/dev/null
