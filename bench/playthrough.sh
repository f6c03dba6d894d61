#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# The headless playthrough (tests/scripts/whole_game.khs, title to "cong" and into a second game)
# from process start to exit, against the time to rasterize the views it visits.
#
# Headless runs rasterize nothing until a screenshot asks, so the playthrough's own cost is start-up
# plus game logic. The art's cost is measured apart, by difference of three runs over the views the
# playthrough visits, each shown once in a fresh game:
#   A0  show every view                         (start-up, logic of the jumps)
#   A1  show every view, one shot each          (+ rasterizing it, compositing, PNG encoding)
#   A2  show every view, two shots each         (+ once more compositing and encoding, now cached)
# rasterizing = (A1 - A0) - (A2 - A1). Logic = playthrough - start-up (a run that only waits on the
# title screen). Usage: bench/playthrough.sh [RUNS]   (default 5; prints min / median / max)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
cmake --build build --target keyhole >/dev/null
game=build/keyhole
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_AUDIODRIVER=dummy

grep -v '^shot ' tests/scripts/whole_game.khs >"$tmp/play.khs"
printf 'wait 100\n' >"$tmp/start.khs"
views=$(grep -o '^expect view "[^"]*"' tests/scripts/whole_game.khs | cut -d'"' -f2 | sort -u)
for k in 0 1 2; do
  {
    printf 'wait 100\ntap gameAll.playbtn\ntap gameAll.skipbtn\nwait 2600\n'
    for v in $views; do
      printf 'show %s\n' "$v"
      for _ in $(seq $k); do printf 'shot %s/v.png\n' "$tmp"; done
    done
  } >"$tmp/art$k.khs"
done

# Wall time of one run in microseconds.
run() {
  local t0 t1
  t0=$(date +%s%N)
  "$game" --headless --script "$1" >/dev/null
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000 ))
}
# min median max of RUNS runs, in ms.
stats() {
  local f=$1 xs=()
  run "$f" >/dev/null  # warm the page cache
  for _ in $(seq "$runs"); do xs+=("$(run "$f")"); done
  printf '%s\n' "${xs[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "%.0f %.0f %.0f\n", a[1] / 1000, a[int((NR + 1) / 2)] / 1000, a[NR] / 1000 }'
}
read -r s_min s_med s_max < <(stats "$tmp/start.khs")
read -r p_min p_med p_max < <(stats "$tmp/play.khs")
read -r a0_min a0_med a0_max < <(stats "$tmp/art0.khs")
read -r a1_min a1_med a1_max < <(stats "$tmp/art1.khs")
read -r a2_min a2_med a2_max < <(stats "$tmp/art2.khs")
n=$(echo "$views" | wc -w)
printf 'start-up (title screen, exit):        %s / %s / %s ms (min / median / max of %d)\n' "$s_min" "$s_med" "$s_max" "$runs"
printf 'playthrough, start to exit:           %s / %s / %s ms\n' "$p_min" "$p_med" "$p_max"
printf 'views visited: %d; shown: %s / %s / %s ms; one shot each: %s / %s / %s ms; two: %s / %s / %s ms\n' \
  "$n" "$a0_min" "$a0_med" "$a0_max" "$a1_min" "$a1_med" "$a1_max" "$a2_min" "$a2_med" "$a2_max"
# On a shared machine the fastest run is the least disturbed one: both estimates are printed.
for which in min med; do
  eval "s=\$s_$which p=\$p_$which a0=\$a0_$which a1=\$a1_$which a2=\$a2_$which"
  awk -v w="$which" -v s="$s" -v p="$p" -v a0="$a0" -v a1="$a1" -v a2="$a2" -v n="$n" 'BEGIN {
    raster = (a1 - a0) - (a2 - a1)
    printf "by %s: rasterizing the views %.0f ms (compositing and PNG %.0f ms a shot); playthrough beyond start-up %.0f ms\n", w, raster, (a2 - a1) / n, p - s
  }'
done
# Where the playthrough's own time goes: samples of one run by library. Hit masks and drawn bounds
# are measured from rasters even headless (once per drawing), so that part is art too.
if command -v perf >/dev/null && perf record -q -F 2000 -g -o "$tmp/perf.data" "$game" --headless --script "$tmp/play.khs" >/dev/null 2>&1; then
  perf report -i "$tmp/perf.data" --no-children --sort dso,sym -g none --percent-limit 0 2>/dev/null |
    awk -v p="$p_med" -v raster="$(( (a1_min - a0_min) - (a2_min - a1_min) ))" '/%/ && $1 ~ /%$/ { v = $1 + 0; line = $0
      if (line ~ /librsvg|libcairo|libpixman|libxml2|libpng|libz|ArtLibrary|Mask/) art += v
      else if (line ~ /\[\.\] kh::|libstdc\+\+|libm\.|libtoml/ && line ~ /keyhole|libstdc|libm\.|libtoml/) logic += v
      else if (line ~ /libvorbis|libogg|libSDL2_mixer|libFLAC|libmpg|libopus/) snd += v
      else other += v }
      END { printf "one playthrough by samples: art (rasters for bounds and hit masks) %.0f %%, game and runtime code %.0f %%, sound decoding %.0f %%, allocation, page faults, loading %.0f %%\n", art, logic, snd, other
            code = p * logic / 100
            printf "  = about %.0f ms of game and runtime code in a median run, %.1f %% of rasterizing the views (by min; goal: under 10 %%)\n", code, 100 * code / raster }'
fi
echo "start-up steps (KEYHOLE_TRACE_STARTUP):"
KEYHOLE_TRACE_STARTUP=1 "$game" --headless --script "$tmp/start.khs" 2>&1 >/dev/null | sed 's/^/  /'
