#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# tools/monkey.sh [--workers N] STEPS SEED [JOBS]: monkey runs of the headless game
# (tests/support/monkey.h), STEPS steps in all, spread over JOBS processes (default 4) with the
# seeds SEED, SEED+1, ...; each prints its figures or the steps that broke an invariant. Fails if
# any run broke. --workers N rasterizes the art on N worker threads, as a window does.
# KEYHOLE_BUILD names the build folder (default build/; build-asan/ runs under ASan and UBSan,
# build-tsan/ under ThreadSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: tools/monkey.sh [--workers N] STEPS SEED [JOBS]"
workers=()
if [ "${1:-}" = --workers ]; then
  workers=(--workers "${2:?$usage}")
  shift 2
fi
steps=${1:?$usage}
seed=${2:?$usage}
jobs=${3:-4}
build=${KEYHOLE_BUILD:-build}
cmake --build "$build" --target keyhole_monkey >/dev/null
# Under the sanitizers: the suite's settings (system libraries' caches are not the game's leaks).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:suppressions=$PWD/tests/tsan.supp}
per=$(( (steps + jobs - 1) / jobs ))
pids=()
for ((j = 0; j < jobs; j++)); do
  SDL_AUDIODRIVER=dummy "$build/keyhole_monkey" "${workers[@]}" "$per" $((seed + j)) &
  pids+=($!)
done
rc=0
for p in "${pids[@]}"; do wait "$p" || rc=1; done
exit $rc
