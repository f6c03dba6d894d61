#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# tools/soak.sh [--workers N] [MINUTES [SEED]]: the monkey plays the headless game for MINUTES of
# game time (default 60), the window drawn every 10 s of it, and prints the resident memory and
# what the game holds (display objects, timers, tweens, listeners, log lines, started sounds,
# opened addresses, the renderer's caches) at the start and every 10 minutes. Those figures must
# stay flat. --workers N rasterizes the art on N worker threads, as a window does.
set -euo pipefail
cd "$(dirname "$0")/.."
workers=()
if [ "${1:-}" = --workers ]; then
  workers=(--workers "${2:?usage: tools/soak.sh [--workers N] [MINUTES [SEED]]}")
  shift 2
fi
build=${KEYHOLE_BUILD:-build}
cmake --build "$build" --target keyhole_monkey >/dev/null
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:suppressions=$PWD/tests/tsan.supp}
SDL_AUDIODRIVER=dummy exec "$build/keyhole_monkey" "${workers[@]}" soak "${1:-60}" "${2:-1}"
