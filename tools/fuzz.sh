#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Coverage-guided fuzzing (libFuzzer, clang) of the readers of outside input: the headless script
# reader, the settings reader, the clip-timeline reader, the catalogue's feed reader and picture
# decoder, the video service's policy reader, the walkthrough's video demuxer and decoders, the
# dump's JSON writer, and what keyhole-server reads of a request and its catalogue. Builds each
# target with AddressSanitizer
# and UndefinedBehaviorSanitizer, then runs each for SECONDS (default 60) from the seed corpus in
# fuzz/corpus/TARGET; what it learns is kept in build/fuzz/corpus/TARGET for the next run.
# A crash leaves its input in build/fuzz/ and the command fails.
#   tools/fuzz.sh [SECONDS] [TARGET...]       KEYHOLE_FUZZ_JOBS=N runs N processes per target
#   KEYHOLE_FUZZ_RUNS=N stops each after N executions instead (SECONDS still bounds it)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
root=$PWD
out=${KEYHOLE_FUZZ_DIR:-build/fuzz}
case $out in /*) ;; *) out=$root/$out ;; esac
jobs=${KEYHOLE_FUZZ_JOBS:-1}
cxx=${CXX_FUZZ:-clang++}
command -v "$cxx" >/dev/null || { echo "fuzz: needs clang (tools/setup.sh installs it)"; exit 2; }
mkdir -p "$out/obj"
flags=(-std=c++20 -O1 -g -I. -fno-omit-frame-pointer -fsanitize=address,undefined,float-cast-overflow
  -fno-sanitize-recover=all $(pkg-config --cflags tomlplusplus librsvg-2.0 cairo pugixml libpng libjpeg zlib libzstd libavformat libavcodec libswscale libswresample libavutil))
libs=($(pkg-config --libs tomlplusplus librsvg-2.0 cairo pugixml libpng libjpeg zlib libzstd libavformat libavcodec libswscale libswresample libavutil) -lpthread)
# What each target links besides fuzz/TARGET_fuzz.cpp (json: the writer is a header alone).
declare -A sources=(
  [script]="app/script.cpp"
  [settings]="runtime/settings.cpp"
  [timeline]="runtime/symbol.cpp runtime/art.cpp runtime/raster_effects.cpp runtime/raster_store.cpp"
  [feed]="online/feed.cpp"
  [picture]="runtime/picture.cpp"
  [policy]="online/policy.cpp"
  [json]=""
  [server_request]="server/request.cpp"
  [catalogue]="server/catalogue.cpp"
  [media]="runtime/video_media.cpp"
)
# Inputs up to 4 KiB: long enough for every construct, short enough for many runs a second. A
# picture needs more: its seeds include a 6 KB catalogue picture and a 40 KB one whose image data
# inflates far past its rows.
declare -A max_len=([picture]=65536)
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(printf '%s\n' "${!sources[@]}" | sort)
# Objects are rebuilt only when a file they were compiled from is newer (the suite's short runs
# share them). Every header counts, as the compiler listed them: a fuzz target compiled against an
# older layout of a struct it shares with the reader reads garbage and reports the reader's fault.
stale() {
  local obj=$1 dep=$2 f
  [ -f "$obj" ] && [ -f "$dep" ] || return 0
  for f in $(sed -e 's/^[^:]*://' -e 's/\\$//' "$dep"); do
    [ "$f" -nt "$obj" ] && return 0
  done
  return 1
}
compile() {
  local src=$1 obj="$out/obj/$(echo "$1" | tr / _).o"
  if stale "$obj" "$obj.d"; then
    "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -MMD -MF "$obj.d.tmp.$$" -c "$src" -o "$obj.tmp.$$" &&
      mv "$obj.tmp.$$" "$obj" && mv "$obj.d.tmp.$$" "$obj.d"
  fi
  echo "$obj"
}
pids=()
for t in "${targets[@]}"; do
  [ -v "sources[$t]" ] || { echo "fuzz: no target $t ($(printf '%s\n' "${!sources[@]}" | sort | xargs))"; exit 2; }
  (
    objs=()
    for s in ${sources[$t]} "fuzz/${t}_fuzz.cpp"; do objs+=("$(compile "$s")"); done
    "$cxx" "${flags[@]}" -fsanitize=fuzzer "${objs[@]}" "${libs[@]}" -o "$out/$t.tmp.$$"
    mv "$out/$t.tmp.$$" "$out/$t"
  ) &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done
status=0
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t"
  log="$out/$t.log"
  echo "fuzz: $t for ${seconds}s${KEYHOLE_FUZZ_RUNS:+ or $KEYHOLE_FUZZ_RUNS executions}"
  args=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$out/$t-" -timeout=10 -rss_limit_mb=2048
    -max_len="${max_len[$t]:-4096}")
  [ -n "${KEYHOLE_FUZZ_RUNS:-}" ] && args+=(-runs="$KEYHOLE_FUZZ_RUNS")
  if [ "$jobs" -gt 1 ]; then
    args+=(-jobs="$jobs" -workers="$jobs")
  fi
  # In a folder of its own: with several jobs libFuzzer writes its fuzz-N.log files where it runs.
  rm -rf "$out/run/$t" && mkdir -p "$out/run/$t"
  if ! (cd "$out/run/$t" && "$out/$t" "${args[@]}" "$out/corpus/$t" "$root/fuzz/corpus/$t") >"$log" 2>&1; then
    echo "fuzz: $t FOUND A FAULT (see $log and $out/$t-*)"
    status=1
  fi
  # With several jobs the main log repeats each job's log: count the jobs' own.
  logs=("$log")
  [ "$jobs" -gt 1 ] && logs=("$out/run/$t"/fuzz-*.log)
  runs=$(cat "${logs[@]}" | awk '/^Done [0-9]+ runs/ { n += $2 } END { print n + 0 }')
  took=$(cat "${logs[@]}" | awk '/^Done [0-9]+ runs in/ { t += $(NF-1) } END { print t + 0 }')
  echo "fuzz: $t: $runs executions in ${took}s ($jobs job(s))"
done
exit $status
