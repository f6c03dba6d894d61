#!/usr/bin/env bash
# tools/soak.sh [MINUTES [SEED]]: the monkey plays the headless game for MINUTES of game time
# (default 60), the window drawn every 10 s of it, and prints the resident memory and what the
# game holds (display objects, timers, tweens, listeners, log lines, started sounds, opened
# addresses, the renderer's caches) at the start and every 10 minutes. Those figures must stay flat.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KEYHOLE_BUILD:-build}
cmake --build "$build" --target keyhole_monkey >/dev/null
SDL_AUDIODRIVER=dummy exec "$build/keyhole_monkey" soak "${1:-60}" "${2:-1}"
