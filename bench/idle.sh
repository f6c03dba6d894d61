#!/usr/bin/env bash
# Idle: CPU used while a static view is shown for 10 s (the game's "main" view, the bar set up).
# Drives the real window under a virtual X server with xdotool. Usage: bench/idle.sh
set -euo pipefail
cd "$(dirname "$0")/.."
for t in Xvfb xdotool; do command -v $t >/dev/null || { echo "needs $t (apt-get install xvfb xdotool)"; exit 2; }; done
cmake --build build --target keyhole >/dev/null
Xvfb :98 -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:98 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
sleep 0.5
build/keyhole --set servers.game=http://127.0.0.1:9 &
game=$!
trap 'kill $game $xvfb 2>/dev/null' EXIT
sleep 1.5
win=$(xdotool search --sync --name Keyhole | head -1)
xdotool windowmove "$win" 0 0
sleep 0.3
xdotool mousemove 345 400 click 1   # Play
sleep 0.6
xdotool mousemove 640 640 click 1   # Start (the how-to screen's button)
sleep ${SETTLE:-4}                      # the bar is set up after the offline wait; prefetching settles
ticks() { awk '{ print $14 + $15 }' /proc/$game/stat; }
hz=$(getconf CLK_TCK)
a=$(ticks)
sleep 10
b=$(ticks)
awk -v a="$a" -v b="$b" -v hz="$hz" 'BEGIN { printf "CPU over 10 s of a static view: %.2f %% of one core (goal: under 1 %%)\n", (b - a) / hz / 10 * 100 }'
