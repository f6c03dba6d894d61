#!/usr/bin/env bash
# Start-up: from exec to the first presented frame of the title screen, the game against a
# minimal SDL2 program that opens the same window with the same renderer and presents one frame.
# Runs under a virtual X server when no display is set. Usage: bench/startup.sh [RUNS]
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
# Exec to the first presented frame: the program prints the wall-clock time of its present.
measure() {
  local best=999999999 total=0
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    t1=$("$@" 2>/dev/null | awk '/^presented/ { print $2 }')
    local us=$(( (t1 - t0) / 1000 ))
    total=$(( total + us ))
    [ $us -lt $best ] && best=$us
  done
  echo "$best $(( total / runs ))"
}
# One run of each first, so both start with the files in the page cache.
build/minimal_window >/dev/null 2>&1
KEYHOLE_EXIT_AFTER_FIRST_FRAME=1 build/keyhole >/dev/null 2>&1
read -r mb ma < <(measure build/minimal_window)
read -r gb ga < <(measure env KEYHOLE_EXIT_AFTER_FIRST_FRAME=1 build/keyhole)
printf 'minimal program: best %d us, mean %d us\n' "$mb" "$ma"
printf 'keyhole:         best %d us, mean %d us\n' "$gb" "$ga"
awk -v g="$ga" -v m="$ma" 'BEGIN { printf "ratio of means: %.2f (goal: at most 1.5)\n", g / m }'
