#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Three keyhole-server processes sharing one PostgreSQL database behind HAProxy (the shipped
# data/server/haproxy.cfg, on free ports), HITS counter hits from CLIENTS clients through it, one
# server killed with SIGKILL in the middle and started again: every hit answered 200 is counted,
# and no hit is counted twice (what is stored beyond the answered hits is at most the hits whose
# answer was lost). Also checks the shipped nginx configuration.
# Usage: tests/server/cluster.sh SERVER LOAD_TOOL SOURCE_DIR [HITS [CLIENTS]]
# Prints "cluster: N requests/s" for bench/server_cluster.sh.
set -euo pipefail
server=$1 load=$2 src=$3 hits=${4:-200000} clients=${5:-64}
for tool in haproxy psql; do
  command -v $tool >/dev/null || { echo "FAIL: $tool is not installed (tools/setup.sh installs it)"; exit 1; }
done
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$pgbin/pg_ctl" ] || { echo "FAIL: no PostgreSQL server (tools/setup.sh installs it)"; exit 1; }

tmp=$(mktemp -d)
pids=()
as=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  [ -f "$tmp/pg/PG_VERSION" ] && "${as[@]}" "$pgbin/pg_ctl" -D "$tmp/pg" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$tmp"/*.log; do echo "--- $f"; tail -5 "$f"; done; exit 1; }

# PostgreSQL in the temporary folder, on a Unix socket only; not as root, which it refuses.
if [ "$(id -u)" -eq 0 ]; then chown postgres "$tmp"; as=(runuser -u postgres --); fi
"${as[@]}" "$pgbin/initdb" -D "$tmp/pg" -U keyhole --auth=trust -E UTF8 >"$tmp/initdb.log" 2>&1 || fail initdb
"${as[@]}" "$pgbin/pg_ctl" -D "$tmp/pg" -l "$tmp/postgres.log" -w -o "-k $tmp -p 5432 -c listen_addresses=''" start \
  >/dev/null || fail "PostgreSQL did not start"
store="postgresql:///postgres?host=$tmp&port=5432&user=keyhole"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
ports=($(free_port) $(free_port) $(free_port))
front=$(free_port)
start_server() {  # index
  "$server" --port "${ports[$1]}" --store "$store" >"$tmp/server$1.log" 2>&1 &
  pids[$1]=$!
  for _ in $(seq 200); do grep -q serving "$tmp/server$1.log" && return 0; sleep 0.05; done
  fail "server $1 did not start"
}
for i in 0 1 2; do start_server $i; done

sed -e "s/127.0.0.1:8765/127.0.0.1:$front/" -e "s/127.0.0.1:8766/127.0.0.1:${ports[0]}/" \
    -e "s/127.0.0.1:8767/127.0.0.1:${ports[1]}/" -e "s/127.0.0.1:8768/127.0.0.1:${ports[2]}/" \
    -e "s/^    log stdout.*/    log stderr format raw local0 err/" \
    "$src/data/server/haproxy.cfg" >"$tmp/haproxy.cfg"
haproxy -c -f "$tmp/haproxy.cfg" >/dev/null || fail "the shipped haproxy.cfg does not check"
haproxy -f "$tmp/haproxy.cfg" >"$tmp/haproxy.log" 2>&1 &
pids[3]=$!
for _ in $(seq 100); do curl -fs "http://127.0.0.1:$front/amfphp/gateway.php" >/dev/null && break; sleep 0.05; done

# One server dies in the middle of the load and comes back a second later.
( sleep "${KILL_AFTER:-2}"; kill -9 "${pids[1]}"; sleep 1; echo restart >"$tmp/restart" ) &
killer=$!
"$load" --port "$front" --clients "$clients" --hits "$hits" >"$tmp/load.out" 2>&1 &
loadpid=$!
while kill -0 $loadpid 2>/dev/null; do
  if [ -f "$tmp/restart" ]; then rm "$tmp/restart"; start_server 1; fi
  sleep 0.1
done
wait $loadpid || true
wait $killer || true
[ -f "$tmp/restart" ] && { rm "$tmp/restart"; start_server 1; }
cat "$tmp/load.out"
answered=$(sed -n 's/.*answered 200: \([0-9]*\), failed: \([0-9]*\).*/\1/p' "$tmp/load.out")
failed=$(sed -n 's/.*answered 200: \([0-9]*\), failed: \([0-9]*\).*/\2/p' "$tmp/load.out")
[ -n "$answered" ] || fail "the load tool said nothing"
kill -0 "${pids[1]}" 2>/dev/null || fail "the killed server is not back"

stored=$(curl -fs "http://127.0.0.1:${ports[1]}/admin/?page=counts" | awk 'NR > 1 { s += $2 } END { print s + 0 }')
echo "answered 200: $answered, not answered: $failed, stored: $stored"
[ "$stored" -ge "$answered" ] || fail "answered hits were lost ($stored stored of $answered answered)"
[ $((stored - answered)) -le "$failed" ] || fail "hits were counted twice ($stored stored, $answered answered, $failed lost)"
[ "$answered" -gt $((hits / 2)) ] || fail "most hits failed"
rate=$(sed -n 's/^\([0-9]*\) requests\/s.*/\1/p' "$tmp/load.out")
echo "cluster: $rate requests/s"

# The nginx configuration that ships beside it is one nginx takes.
if command -v nginx >/dev/null; then
  mkdir -p "$tmp/nginx"
  sed "s#/var/cache/nginx/keyhole#$tmp/nginx/cache#" "$src/data/server/nginx-keyhole.conf" >"$tmp/nginx/keyhole.conf"
  printf 'pid %s/nginx/pid;\nerror_log %s/nginx/error.log;\nevents {}\nhttp { access_log off; include %s/nginx/keyhole.conf; }\n' \
    "$tmp" "$tmp" "$tmp" >"$tmp/nginx/nginx.conf"
  nginx -t -q -c "$tmp/nginx/nginx.conf" -p "$tmp/nginx" || fail "the shipped nginx configuration does not check"
fi
echo "cluster: ok"
