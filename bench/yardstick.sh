#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# The yardstick: Keyhole beside what a player would pick instead, Debian's packaged ScummVM
# playing a freeware adventure Debian packages for it, both measured alike under one virtual X
# server and pinned to the same cores:
# - exec to the first picture on screen, seen by polling the X server's screen with xwd until it
#   is no longer the blank (black) root; Keyhole's own report of its first present beside it;
# - CPU over 10 s of a static screen, nobody playing (Keyhole: the "main" view with the bar set
#   up, reached as bench/idle.sh does; ScummVM: the game's first room, the intro skipped with
#   Escape), and the X server's CPU over the same 10 s, which draws what each sends it;
# - resident memory then, and the peak.
# Keyhole: build/keyhole at 1280 x 720, display.renderer=auto. ScummVM: its software graphics
# (SDL surface, SDL's software renderer drawing into the window's own pixels, as Keyhole's
# software renderer does: without SDL_FRAMEBUFFER_ACCELERATION=0 SDL puts a GL texture behind
# the window, and llvmpipe then costs it four times the CPU), scale 4 of the game's 320 x 200
# (1280 x 800, the nearest to 1280 x 720 it offers), its settings and log under a temporary
# folder. Audio dummy.
# Medians over interleaved runs (the order swapped each round), lowest and highest beside.
# Usage: bench/yardstick.sh [--install] [RUNS] (default 5; --install apt-gets scummvm, GAME and
#   x11-apps for xwd)
#   CORES=0,1 the programs' cores; XCORE=11 the X server's and the poll's
#   GAME=beneath-a-steel-sky, or another of Debian's games for ScummVM whose intro Escape skips
#   (flight-of-the-amazon-queen, lure-of-the-temptress, drascula); GAME_DIR=DIR its data, when
#   not in /usr/share/scummvm/GAME; SECONDS_EACH=10;
#   SHOTS=DIR keeps each static screen there as an xwd file, to see what was measured
set -euo pipefail
cd "$(dirname "$0")/.."
install=0
if [ "${1:-}" = --install ]; then install=1; shift; fi
runs=${1:-5}
cores=${CORES:-0,1}
xcore=${XCORE:-11}
secs=${SECONDS_EACH:-10}
game=${GAME:-beneath-a-steel-sky}
scummvm=/usr/games/scummvm
if [ $install = 1 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends scummvm "$game" x11-apps
fi
for t in Xvfb xdotool xwd; do
  command -v $t >/dev/null || { echo "needs $t (apt-get install xvfb xdotool x11-apps)"; exit 2; }
done
[ -x $scummvm ] && [ "$(dpkg-query -W -f '${db:Status-Status}' "$game" 2>/dev/null)" = installed ] ||
  { echo "needs Debian's scummvm and $game: bench/yardstick.sh --install"; exit 2; }
gamedir=${GAME_DIR:-/usr/share/scummvm/$game}
[ -d "$gamedir" ] || { echo "no game data in $gamedir (GAME_DIR=...)"; exit 2; }
cmake --build build --target keyhole >/dev/null

tmp=$(mktemp -d)
taskset -c "$xcore" Xvfb :95 -screen 0 1920x1080x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
prog= win=
trap 'kill $prog $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
# Neither program reads or writes the user's settings, caches or saves.
export DISPLAY=:95 SDL_AUDIODRIVER=dummy HOME=$tmp XDG_CONFIG_HOME=$tmp/config \
  XDG_CACHE_HOME=$tmp/cache XDG_DATA_HOME=$tmp/data
mkdir -p "$tmp/config" "$tmp/cache" "$tmp/data" "$tmp/saves"
sleep 0.5
xwd -root -silent >"$tmp/blank.xwd"
keyhole=(build/keyhole --size 1280x720 --set display.renderer=auto --set servers.game=http://127.0.0.1:9)
engine=(env SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
  $scummvm -c "$tmp/config/scummvm.ini" -l "$tmp/scummvm.log" --savepath="$tmp/saves" -F -g surfacesdl --scaler=normal --scale-factor=4 --no-aspect-ratio
  --auto-detect -p "$gamedir")

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
now_us() { echo $(( $(date +%s%N) / 1000 )); }
# Waits until the screen is no longer blank; prints the time it saw that, in microseconds.
# Each look is one xwd of the whole screen, pinned to the X server's core.
first_picture() {
  local deadline=$(( $(now_us) + 30000000 )) looks=0
  while taskset -c "$xcore" xwd -root -silent | cmp -s - "$tmp/blank.xwd"; do
    looks=$((looks + 1))
    kill -0 "$prog" 2>/dev/null || { echo "the program ended before showing anything" >&2; return 1; }
    [ "$(now_us)" -lt $deadline ] || { echo "nothing on screen after 30 s" >&2; return 1; }
  done
  echo "$(now_us) $looks"
}
# The program's window, moved to the corner; the pointer leaves it once set up.
window_of() { local w; w=$(xdotool search --sync --onlyvisible --pid "$1" | head -1); xdotool windowmove "$w" 0 0; echo "$w"; }
# CPU of the program and of the X server over the static screen, then resident memory.
# Appends "cpu xcpu rss_mib peak_mib" to the file named.
static_screen() {
  local a b xa xb
  xdotool mousemove 1919 1079
  sleep 1
  a=$(ticks "$prog") xa=$(ticks $xvfb)
  sleep "$secs"
  b=$(ticks "$prog") xb=$(ticks $xvfb)
  awk -v a="$a" -v b="$b" -v xa="$xa" -v xb="$xb" -v hz="$hz" -v s="$secs" \
    '/VmRSS/ { r = $2 } /VmHWM/ { p = $2 }
     END { printf "%.2f %.2f %.0f %.0f\n", (b - a) / hz / s * 100, (xb - xa) / hz / s * 100, r / 1024, p / 1024 }' \
    "/proc/$prog/status" >>"$1"
  [ -z "${SHOTS:-}" ] || xwd -root -silent >"$SHOTS/$(basename "$1" .static)-$(wc -l <"$1").xwd"
}
stop() { kill "$prog"; wait "$prog" 2>/dev/null || true; prog=; sleep 0.5; }

# Keyhole's own word: the wall-clock time of its first present.
keyhole_reported() {
  local t0 t1
  t0=$(now_us)
  t1=$(KEYHOLE_EXIT_AFTER_FIRST_FRAME=1 taskset -c "$cores" "${keyhole[@]}" 2>/dev/null | awk '/^presented/ { print $2 }')
  echo $(( t1 / 1000 - t0 )) >>"$tmp/keyhole.reported"
}
# Starts a program on the cores and waits for its first picture, noted in $tmp/NAME.picture;
# sets prog and win.
launch() {
  local name=$1 t0 seen looks
  shift
  t0=$(now_us)
  taskset -c "$cores" "$@" >/dev/null 2>&1 &
  prog=$!
  read -r seen looks < <(first_picture)
  echo $(( seen - t0 )) "$looks" >>"$tmp/$name.picture"
  win=$(window_of $prog)
}
keyhole_run() {
  launch keyhole "${keyhole[@]}"
  sleep 4                                       # the offline probe ends; the title's art settles
  xdotool mousemove 345 400 click 1             # Play
  sleep 0.6
  xdotool mousemove 640 640 click 1             # Start (the how-to screen's button)
  sleep 4                                       # the bar is set up; prefetching settles
  static_screen "$tmp/keyhole.static"
  stop
}
engine_run() {
  launch engine "${engine[@]}"
  sleep 2
  xdotool key --window "$win" Escape            # skips the intro to the first room
  sleep 8                                       # the room is set up, its music playing
  static_screen "$tmp/engine.static"
  stop
}

# One run of each first, so both start with their files in the page cache.
launch warm "${keyhole[@]}"; stop
launch warm "${engine[@]}"; stop
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for i in $(seq "$runs"); do
  if [ $((i % 2)) = 1 ]; then keyhole_reported; keyhole_run; engine_run
  else engine_run; keyhole_run; keyhole_reported; fi
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# Median, lowest and highest of column $2 of file $1, each scaled by $3.
summary() {
  awk -v c="$2" '{ print $c }' "$1" | sort -g | awk -v k="$3" -v f="$4" '{ v[NR] = $1 * k }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf f " (" f "-" f ")", m, v[1], v[NR] }'
}
row() { printf '%-40s %-26s %s\n' "$@"; }
engine_version=$(dpkg-query -W -f '${Version}' scummvm)
game_version=$(dpkg-query -W -f '${Version}' "$game")
echo "Keyhole ($(git rev-parse --short HEAD)) against ScummVM $engine_version playing $game $game_version"
echo "$runs interleaved runs each, programs on cores $cores, Xvfb 1920x1080x24 and the poll on core $xcore;"
echo "median (lowest-highest); load average before $load_before, after $load_after"
row "" "keyhole" "scummvm"
row "window" "1280x720, renderer auto" "1280x800, SDL surface, software"
kp=$(summary "$tmp/keyhole.picture" 1 0.001 %.0f) ep=$(summary "$tmp/engine.picture" 1 0.001 %.0f)
row "exec to first picture, X poll (ms)" "$kp" "$ep ($(awk -v e="${ep%% *}" -v k="${kp%% *}" 'BEGIN { printf "%.2f times", e / k }'))"
row "  looks at the screen until then" "$(summary "$tmp/keyhole.picture" 2 1 %.0f)" "$(summary "$tmp/engine.picture" 2 1 %.0f)"
row "exec to first present, own report (ms)" "$(summary "$tmp/keyhole.reported" 1 0.001 %.0f)" "-"
row "CPU over ${secs} s static, % of one core" "$(summary "$tmp/keyhole.static" 1 1 %.2f)" "$(summary "$tmp/engine.static" 1 1 %.2f)"
row "  the X server's CPU then, %" "$(summary "$tmp/keyhole.static" 2 1 %.2f)" "$(summary "$tmp/engine.static" 2 1 %.2f)"
row "resident then (MiB)" "$(summary "$tmp/keyhole.static" 3 1 %.0f)" "$(summary "$tmp/engine.static" 3 1 %.0f)"
row "peak resident (MiB)" "$(summary "$tmp/keyhole.static" 4 1 %.0f)" "$(summary "$tmp/engine.static" 4 1 %.0f)"
