#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# The real game, headless, finds the real keyhole-server on loopback: its probe succeeds; with a
# SCRIPT, the script then runs against it (servers.game and servers.catalogue both point there)
# and every click it made is counted by the server once.
# Usage: game_online.sh SERVER GAME [SCRIPT CLICKS]
set -euo pipefail
server_bin=$1 game=$2 script=${3:-} clicks=${4:-0}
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
if [ -n "$script" ]; then
  ( cd "$data" && SDL_AUDIODRIVER=dummy "$game" --headless --set "servers.game=http://127.0.0.1:$port" \
      --set "servers.catalogue=http://127.0.0.1:$port" --set "servers.video=http://127.0.0.1:$port" --script "$script" >/dev/null )
  # The click counter is a background request: give it its moment, then ask the server itself.
  for _ in $(seq 50); do
    n=$(curl -s "http://127.0.0.1:$port/admin/?page=counts" | awk -F'\t' '{s += $2} END {print s + 0}')
    [ "$n" -ge "$clicks" ] && break
    sleep 0.1
  done
  [ "$n" -eq "$clicks" ] || { echo "the server counted $n clicks, wanted $clicks"; exit 1; }
fi
