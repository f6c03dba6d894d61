#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Installs what building and testing Keyhole needs on Debian 12, if anything is missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev
  librsvg2-dev libcairo2-dev libpixman-1-dev libcurl4-openssl-dev libpugixml-dev libtomlplusplus-dev libcpp-httplib-dev libvorbis-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libsqlite3-dev libpq-dev libboost-dev libpng-dev libjpeg-dev zlib1g-dev libxxhash-dev libzstd-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
  # what the repository's scripts and tests call: art and icon rasterizing (tools/assets.py,
  # tools/icons.sh), the generators, the desktop-file validators, packaging, the window tests
  # (x11-utils: xprop, for the window's icon) and benchmarks
  python3 curl librsvg2-bin sox desktop-file-utils appstream dpkg-dev file gzip xvfb xdotool openbox x11-utils
  # the licence check of every file, and the package checks: lintian, hardening-check (devscripts),
  # what two builds' packages differ in
  reuse lintian devscripts diffoscope-minimal
  # the translations: msgfmt builds the catalogues and translates the desktop files
  gettext
  # fuzzing the readers (tools/fuzz.sh) and opening addresses outside the game
  clang libclang-rt-14-dev xdg-utils
  # the server's shared store and the load balancer and cache in front of several servers, which
  # its tests start for real
  postgresql haproxy nginx-light)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
