#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Two release builds of the same tree in two folders of different names and depths give the same
# packages byte for byte (SOURCE_DATE_EPOCH from the Debian changelog, as dpkg-buildpackage
# sets it). Usage: tests/reproducible.sh SOURCE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' "$src/data/debian/changelog" | head -1)" +%s)
export SOURCE_DATE_EPOCH

# Each build compiles for itself: a compiler cache would hand the second build the first one's
# objects and hide a path compiled into them.
export CCACHE_DISABLE=1
build() { # TREE BUILD_DIR: copy the tree there, build what the packages hold, package it
  local tree=$1 out=$2
  mkdir -p "$tree" "$out"
  git -C "$src" ls-files -z --cached --others --exclude-standard |
    (cd "$src" && xargs -0 cp --parents -P -t "$tree" 2>/dev/null || true)
  # Only the packaged programs: the install does not wait for the tests and benchmarks.
  cmake -S "$tree" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEYHOLE_WERROR=ON -DKEYHOLE_BENCHMARKS=OFF \
        -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >"$out.log" 2>&1 || { cat "$out.log"; fail "configure in $out"; }
  cmake --build "$out" -j "${JOBS:-4}" --target keyhole keyhole-server keyhole_man keyhole_server_man keyhole_deb_doc \
        keyhole_translations keyhole_translated_data \
        >>"$out.log" 2>&1 || { tail -50 "$out.log"; fail "build in $out"; }
  (cd "$out" && cpack -G DEB -B "$out/pkg") >>"$out.log" 2>&1 || { tail -50 "$out.log"; fail "cpack in $out"; }
}
build "$tmp/a/keyhole" "$tmp/a/build"
build "$tmp/second-place/src/keyhole-0.1" "$tmp/second-place/out/release-build"

one=$(cd "$tmp/a/build/pkg" && ls *.deb)
[ -n "$one" ] || fail "no packages"
[ "$one" = "$(cd "$tmp/second-place/out/release-build/pkg" && ls *.deb)" ] || fail "the two builds made other packages"
for deb in $one; do
  if ! cmp -s "$tmp/a/build/pkg/$deb" "$tmp/second-place/out/release-build/pkg/$deb"; then
    command -v diffoscope >/dev/null &&
      diffoscope "$tmp/a/build/pkg/$deb" "$tmp/second-place/out/release-build/pkg/$deb" | head -100
    fail "$deb differs between the two builds"
  fi
done
echo "ok: two builds in two folders give the same $(echo $one)"
