#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# The game in a real window on a virtual X server: without an audio device it plays silently
# and says so once; a hidden window draws nothing and is drawn again when shown.
# Usage: tests/window.sh GAME (exit 77: no Xvfb or xdotool here)
set -euo pipefail
game=$1
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77
dir=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "${KEEP:-}" ] && cp "$dir/verbose.err" /tmp/window.err; rm -rf "$dir"
}
trap cleanup EXIT
exec 3>"$dir/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$dir/display")
unset WAYLAND_DISPLAY
# Under the sanitizers: the system's GL driver, which SDL loads and unloads, leaves a few blocks
# at exit that no suppression can name (its module is gone by then); the headless tests check
# the game's own memory.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
fail() { echo "FAIL: $*"; echo "--- standard error:"; cat "$dir/err"; exit 1; }

# No audio device: the game starts, draws, and stops on SIGTERM like any window closed.
SDL_AUDIODRIVER=no-such-driver "$game" --verbose --set servers.game=http://127.0.0.1:9 2>"$dir/err" &
game_pid=$!
pids+=($game_pid)
win=$(timeout 20 xdotool search --sync --name '^Keyhole$' | head -1) || fail "no window"
sleep 1
# Into the room, where the clock changes the picture every second.
xdotool mousemove --window "$win" 345 400 click 1   # Play
sleep 0.6
xdotool mousemove --window "$win" 640 640 click 1   # Start (the how-to screen's button)
sleep 2
# Hidden (as a minimised window is unmapped), it draws nothing; shown again, it draws at once.
xdotool windowunmap --sync "$win"
sleep 2.5
xdotool windowmap --sync "$win"
sleep 1
kill -TERM $game_pid
rc=0
wait $game_pid || rc=$?
[ $rc -eq 0 ] || fail "exit $rc after SIGTERM, wanted 0"
n=$(grep -c "no audio device, playing without sound" "$dir/err" || true)
[ "$n" -eq 1 ] || fail "the missing audio device was reported $n times, wanted once"
hidden=$(sed -n 's/^window hidden, frames presented: \([0-9]*\)$/\1/p' "$dir/err" | tail -1)
shown=$(sed -n 's/^window shown, frames presented: \([0-9]*\)$/\1/p' "$dir/err" | tail -1)
frames=$(sed -n 's/^frames presented: \([0-9]*\),.*/\1/p' "$dir/err")
[ -n "$hidden" ] && [ -n "$shown" ] || fail "the window's hiding and showing were not noticed"
[ "$shown" -eq "$hidden" ] || fail "drew $((shown - hidden)) frames while hidden"
[ "$frames" -gt "$shown" ] || fail "not drawn again once shown ($frames frames in all, $shown before)"

cp "$dir/err" "$dir/verbose.err"

# Without --verbose the player sees that one line and nothing from the audio libraries.
SDL_AUDIODRIVER=no-such-driver "$game" --set servers.game=http://127.0.0.1:9 2>"$dir/err" &
game_pid=$!
pids+=($game_pid)
timeout 20 xdotool search --sync --name '^Keyhole$' >/dev/null || fail "no window"
kill -TERM $game_pid
wait $game_pid || true
[ "$(wc -l <"$dir/err")" -eq 1 ] && grep -q "no audio device" "$dir/err" || fail "wanted exactly the one audio line"

# Under a window manager the first window, with its frame, fits the 1280 x 720 screen.
fitted="no window manager"
if command -v openbox >/dev/null && command -v xwininfo >/dev/null; then
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
  "$game" --set servers.game=http://127.0.0.1:9 2>"$dir/err" &
  game_pid=$!
  pids+=($game_pid)
  win=$(timeout 20 xdotool search --sync --name '^Keyhole$' | head -1) || fail "no window under openbox"
  sleep 1
  frame=$(xwininfo -id "$win" -children | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  read -r x y w h < <(xwininfo -id "$frame" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
  kill -TERM $game_pid
  wait $game_pid || true
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 720 ] ||
    fail "the framed window ${w}x${h}+${x}+${y} does not fit the 1280x720 screen"
  fitted="framed window ${w}x${h}+${x}+${y}"
fi
# Through the exit dialog, as a player quits: exit code 0, with the sanitizers' leak check on.
# Mesa's software GL driver (swrast_dri.so, llvmpipe), which SDL unloads with the display, keeps
# 240 bytes that only its own data points to: once it is unmapped they read as leaked from an
# "<unknown module>", which no suppression can name. Loaded from the start, it stays to the end.
preload=${LD_PRELOAD:-}
asan=$(ldd "$game" | awk '/libasan/ {print $3}')
driver=$(ls /usr/lib/*/dri/swrast_dri.so /usr/lib64/dri/swrast_dri.so 2>/dev/null | head -1 || true)
[ -n "$asan" ] && [ -n "$driver" ] && preload=$asan:$driver${preload:+:$preload}
LD_PRELOAD=$preload ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=1 \
  "$game" --set servers.game=http://127.0.0.1:9 2>"$dir/err" &
game_pid=$!
pids+=($game_pid)
win=$(timeout 20 xdotool search --sync --name '^Keyhole$' | head -1) || fail "no window"
sleep 2
xdotool key --window "$win" Escape   # the back key: the exit dialog
sleep 1
xdotool mousemove --window "$win" 750 431 click 1   # its exit button
rc=0
timeout 30 tail --pid=$game_pid -f /dev/null || fail "still running 30 s after the exit button"
wait $game_pid || rc=$?
[ $rc -eq 0 ] || fail "exit $rc through the exit dialog, wanted 0"

# The window carries the game's icon (128 x 128, from the assets), and Alt+Return makes it fill
# the screen and gives it back its size, as F11 does.
SDL_AUDIODRIVER=dummy "$game" --verbose --size 640x360 --set servers.game=http://127.0.0.1:9 2>"$dir/err" &
game_pid=$!
pids+=($game_pid)
win=$(timeout 20 xdotool search --sync --name '^Keyhole$' | head -1) || fail "no window"
sleep 1
if command -v xprop >/dev/null; then
  # Set once the renderer is up, which takes a while on a loaded machine (up to 30 s under ASan
  # beside a full parallel test run).
  # Read whole, not through head: under pipefail, a reader that stops early makes xprop die of
  # SIGPIPE, and the pipeline fails although the icon is there.
  has_icon() {
    local icon
    icon=$(xprop -id "$win" _NET_WM_ICON 2>/dev/null) || return 1
    [[ ${icon:0:200} == *"Icon (128 x 128)"* ]]
  }
  for _ in $(seq 300); do has_icon && break; sleep 0.1; done
  has_icon || fail "the window has no 128 x 128 icon"
fi
# Typed as a player types (XTEST, into the focused window); without a window manager the screen
# does not change, so the game's log says what it asked SDL for.
xdotool windowfocus --sync "$win"
for want in "full screen on" "full screen off"; do
  xdotool key alt+Return
  for _ in $(seq 150); do grep -qx "$want" "$dir/err" && break; sleep 0.1; done
  grep -qx "$want" "$dir/err" || fail "Alt+Return did not turn the $want"
done
xdotool key Return
sleep 0.5
[ "$(grep -c "^full screen" "$dir/err")" -eq 2 ] || fail "Return alone toggled full screen"
kill -TERM $game_pid
wait $game_pid || true

# A drawing broken after the build checked it, its ids intact: the manifest no longer vouches for
# it, so it is checked while the title is shown, and the game exits 2 naming it before any input.
cp -rL "$(dirname "$game")/assets" "$dir/assets"
cp "$(dirname "$game")/assets.manifest" "$dir/assets.manifest"
printf '<unclosed' >>"$dir/assets/art/f19.svg"
rc=0
KEYHOLE_TRACE_STARTUP=1 timeout 60 "$game" --assets "$dir/assets" --set servers.game=http://127.0.0.1:9 2>"$dir/err" || rc=$?
[ $rc -eq 2 ] && grep -q "assets/art/f19.svg: is not valid SVG" "$dir/err" || fail "a drawing broken after the build: exit $rc, wanted 2 naming it"
grep -q "first frame presented" "$dir/err" || fail "a drawing broken after the build stopped the game before the title"
echo "ok: $hidden frames before hiding, none while hidden, $frames in all; $fitted; the exit dialog ends it with 0; the icon; Alt+Return; a broken drawing after the title"
