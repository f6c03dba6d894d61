#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Plays every end-to-end script (tests/scripts/*.khs) headless with two builds of the game and
# compares what they leave: every dump the scripts write (each `dump` line kept in a numbered
# file), every screenshot, the standard output and the exit code. For a change meant to change no
# behaviour: build the tree before it into another folder and name both games.
# Usage: tools/compare_scripts.sh BEFORE_GAME AFTER_GAME [OUTDIR]   (exit 1 when anything differs)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: $0 BEFORE_GAME AFTER_GAME [OUTDIR]"; exit 2; }
before=$(realpath "$1") after=$(realpath "$2")
out=${3:-$(mktemp -d)}
offline=http://127.0.0.1:9  # a port nothing listens on: the scripts play offline
play() {  # GAME DIR
  rm -rf "$2"
  for s in tests/scripts/*.khs; do
    local d=$2/$(basename "$s" .khs)
    mkdir -p "$d"
    awk -v d="$d" '/^dump /{c++; printf "dump %s/dump%03d.json\n", d, c; next} {print}' "$s" >"$d/script.khs"
    (cd "$d" && { "$1" --headless --set servers.game=$offline --set servers.catalogue=$offline \
      --set servers.video=$offline --script "$d/script.khs" >out.txt 2>err.txt; echo $? >rc; }) &
  done
  wait
}
play "$before" "$out/before"
play "$after" "$out/after"
if diff -r -q -x err.txt -x script.khs "$out/before" "$out/after"; then
  echo "same: $(find "$out/after" -name 'dump*.json' | wc -l) dumps, $(find "$out/after" -name '*.png' | wc -l) screenshots, every output and exit code ($out)"
else
  echo "differs (above); both runs are in $out"
  exit 1
fi
