#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Idle: CPU used while nobody plays, 10 s each: the title screen as it comes up, the game's
# "main" view with the bar set up, and that view with the window hidden (unmapped, as a
# minimised window is). Drives the real window under a virtual X server with xdotool.
# Also prints the resident memory at each, against the minimal SDL program's.
# Usage: bench/idle.sh (SECONDS_EACH=N to measure N s each; SIZE=WxH for another window size;
# TASKSET="taskset -c 0,1" pins the game; ARGS="--set display.renderer=software" adds to its
# command line; SCREEN=N for another virtual X server than :98)
set -euo pipefail
cd "$(dirname "$0")/.."
for t in Xvfb xdotool; do command -v $t >/dev/null || { echo "needs $t (tools/setup.sh installs it)"; exit 2; }; done
cmake --build build --target keyhole minimal_window >/dev/null
size=${SIZE:-1280x720}
w=${size%x*} h=${size#*x}
secs=${SECONDS_EACH:-10}
Xvfb :${SCREEN:-98} -screen 0 3840x2160x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:${SCREEN:-98} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
sleep 0.5
read -r -a pin <<<"${TASKSET:-}"
MINIMAL_HOLD_MS=1500 build/minimal_window >/dev/null &
minimal=$!
sleep 1
minimal_rss=$(awk '/VmRSS/ { print $2 }' /proc/$minimal/status)
wait $minimal
read -r -a args <<<"${ARGS:-}"
"${pin[@]}" build/keyhole --size "$size" --set servers.game=http://127.0.0.1:9 "${args[@]}" &
game=$!
trap 'kill $game $xvfb 2>/dev/null' EXIT
ticks() { awk '{ print $14 + $15 }' /proc/$game/stat; }
hz=$(getconf CLK_TCK)
measure() {
  local a b
  a=$(ticks)
  sleep "$secs"
  b=$(ticks)
  awk -v a="$a" -v b="$b" -v hz="$hz" -v s="$secs" -v what="$1" \
    'BEGIN { printf "CPU over %d s of %s: %.2f %% of one core (goal: under 1 %%)\n", s, what, (b - a) / hz / s * 100 }'
  awk -v m="$minimal_rss" '/VmRSS/ { printf "  resident: %.0f MiB, %.2f times the minimal program (%.0f MiB)\n", $2 / 1024, $2 / m, m / 1024 }' /proc/$game/status
}
# Design coordinates to the window's.
at() { echo $(( $1 * w / 1280 )) $(( $2 * h / 720 )); }
sleep 1.5
win=$(xdotool search --sync --name Keyhole | head -1)
xdotool windowmove "$win" 0 0
sleep ${SETTLE:-4}                      # the offline probe ends; the title's art settles
measure "the title screen"
xdotool mousemove $(at 345 400) click 1   # Play
sleep 0.6
xdotool mousemove $(at 640 640) click 1   # Start (the how-to screen's button)
sleep ${SETTLE:-4}                      # the bar is set up after the offline wait; prefetching settles
measure "a static view"
xdotool windowunmap "$win"
sleep 1
measure "the view, window hidden"
