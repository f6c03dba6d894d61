#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Renders the store screenshots (data/screenshots/, named by the metainfo) with the game's own
# headless mode: the title, the room's first wall, and a close-up. Usage: tools/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target keyhole >/dev/null
out=$PWD/data/screenshots
mkdir -p "$out"
build/keyhole --headless --size 1280x720 --script - <<KHS
wait 1500
shot $out/title.png
tap gameAll.playbtn
tap gameAll.skipbtn
wait 6000
shot $out/room.png
tap gameAll.games.mc1
wait 1000
shot $out/closeup.png
KHS
echo "wrote $out/title.png room.png closeup.png"
