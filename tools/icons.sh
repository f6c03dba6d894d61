#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Rasterizes the application icon (data/icons/example.keyhole.Keyhole.svg) into the hicolor
# sizes that desktops look for; the PNGs are committed, so building needs no converter.
# Usage: tools/icons.sh
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || { echo "needs rsvg-convert (tools/setup.sh installs librsvg2-bin)"; exit 2; }
svg=data/icons/example.keyhole.Keyhole.svg
for n in 16 22 24 32 48 64 128 256 512; do
  mkdir -p data/icons/hicolor/${n}x${n}/apps
  rsvg-convert -w $n -h $n -o data/icons/hicolor/${n}x${n}/apps/example.keyhole.Keyhole.png "$svg"
done
echo "wrote data/icons/hicolor/*/apps/example.keyhole.Keyhole.png"
