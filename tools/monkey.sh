#!/usr/bin/env bash
# tools/monkey.sh STEPS SEED [JOBS]: monkey runs of the headless game (tests/support/monkey.h),
# STEPS steps in all, spread over JOBS processes (default 4) with the seeds SEED, SEED+1, ...;
# each prints its figures or the steps that broke an invariant. Fails if any run broke.
# KEYHOLE_BUILD names the build folder (default build/; build-asan/ runs under the sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
steps=${1:?usage: tools/monkey.sh STEPS SEED [JOBS]}
seed=${2:?usage: tools/monkey.sh STEPS SEED [JOBS]}
jobs=${3:-4}
build=${KEYHOLE_BUILD:-build}
cmake --build "$build" --target keyhole_monkey >/dev/null
per=$(( (steps + jobs - 1) / jobs ))
pids=()
for ((j = 0; j < jobs; j++)); do
  SDL_AUDIODRIVER=dummy "$build/keyhole_monkey" "$per" $((seed + j)) &
  pids+=($!)
done
rc=0
for p in "${pids[@]}"; do wait "$p" || rc=1; done
exit $rc
