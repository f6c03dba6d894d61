#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Start-up: from exec to the first presented frame, which is the title screen (the game presents
# nothing before its title is drawn whole), against a minimal SDL2 program that opens the same
# window with SDL's first renderer and presents one frame (and once more with the software
# renderer, which the game takes without a graphics device on few cores), the programs run in
# turn. Medians, and the ratio of the medians.
# Runs under a virtual X server when no display is set; TASKSET="taskset -c 0,1" pins both.
# Usage: bench/startup.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
command -v Xvfb >/dev/null || { echo "needs Xvfb (apt-get install xvfb)"; exit 2; }
cmake --build build --target keyhole minimal_window >/dev/null
if [ -z "${DISPLAY:-}" ]; then
  Xvfb :97 -screen 0 1920x1080x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb' EXIT
  export DISPLAY=:97
  sleep 0.5
fi
export SDL_AUDIODRIVER=dummy
read -r -a pin <<<"${TASKSET:-}"
# Exec to the first presented frame: the program prints the wall-clock time of its present (the
# game also when its assets were proven, which it waits for before any input). The two programs
# take turns, so a change in the machine's load falls on both alike.
# Prints one run's microseconds: to the present, and to the proof (0 for the minimal program).
once() {
  local t0 out
  t0=$(date +%s%N)
  out=$("${pin[@]}" "$@" 2>/dev/null)
  awk -v t0="$t0" '/^presented/ { p = $2 } /^proven/ { q = $2 } END { printf "%d %d\n", (p - t0) / 1000, q ? (q - t0) / 1000 : 0 }' <<<"$out"
}
# The median, the lowest and the highest of a column of numbers.
stats() {
  sort -n | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1], v[NR] }'
}
# One run of each first, so both start with the files in the page cache.
build/minimal_window >/dev/null 2>&1
KEYHOLE_EXIT_AFTER_FIRST_FRAME=1 build/keyhole >/dev/null 2>&1
minimal=() software=() title=() proven=()
for _ in $(seq "$runs"); do
  read -r m _ < <(once build/minimal_window)
  read -r s _ < <(once env MINIMAL_SOFTWARE=1 build/minimal_window)
  read -r g p < <(once env KEYHOLE_EXIT_AFTER_FIRST_FRAME=1 build/keyhole --set servers.game=http://127.0.0.1:9)
  minimal+=("$m") software+=("$s") title+=("$g") proven+=("$p")
done
read -r mm ml mh < <(printf '%s\n' "${minimal[@]}" | stats)
read -r sm sl sh < <(printf '%s\n' "${software[@]}" | stats)
read -r gm gl gh < <(printf '%s\n' "${title[@]}" | stats)
read -r pm pl ph < <(printf '%s\n' "${proven[@]}" | stats)
printf 'minimal program: median %d us (%d to %d)\n' "$mm" "$ml" "$mh"
printf 'minimal program, software renderer (MINIMAL_SOFTWARE=1): median %d us (%d to %d)\n' "$sm" "$sl" "$sh"
printf 'keyhole, title:  median %d us (%d to %d)\n' "$gm" "$gl" "$gh"
printf 'assets proven:   median %d us (%d to %d)\n' "$pm" "$pl" "$ph"
awk -v g="$gm" -v m="$mm" -v s="$sm" 'BEGIN { printf "ratio of medians: %.2f (goal: at most 1.5); to the software one: %.2f\n", g / m, g / s }'
