#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# The tour of every view in a real window under a virtual X server, pinned to two cores, at
# 1280 x 720, 1920 x 1080, 2560 x 1440 and 3840 x 2160: the longest present, the longest wait
# for a view's art, the work done and peak RSS at each size.
# Usage: bench/tour_window.sh [SIZES...] (CORES="0,1" by default)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v Xvfb >/dev/null || { echo "needs Xvfb (apt-get install xvfb)"; exit 2; }
cmake --build build --target tour >/dev/null
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1280x720 1920x1080 2560x1440 3840x2160)
Xvfb :96 -screen 0 3840x2160x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
export DISPLAY=:96 SDL_AUDIODRIVER=dummy
sleep 0.5
for s in "${sizes[@]}"; do
  echo "== $s"
  taskset -c "${CORES:-0,1}" build/tour --window "$s"
done
