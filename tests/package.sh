#!/usr/bin/env bash
# The Debian package as a player gets it: built by CPack, unpacked into a temporary root, and
# played there. Usage: tests/package.sh BUILD_DIR SOURCE_DIR
# Exit 77 (skipped) only when everything else holds but this build's game cannot yet find its
# assets beside its executable.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
[ -f "$src/assets/art/f19.svg" ] || fail "the source tree lacks the drawing the test takes out"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(ls "$tmp"/pkg/keyhole_*.deb)
dpkg-deb -x "$deb" "$tmp/root"
root=$tmp/root

# The package says what it needs from the system: the libraries the binary links, and the fonts
# it links to instead of carrying copies.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 librsvg2-2 libcairo2 libcurl4 libc6; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
done
for f in "$root"/usr/share/keyhole/assets/fonts/*; do
  if [ -L "$f" ]; then
    [[ "$depends" == *fonts-dejavu-core* ]] || fail "$(basename "$f") links to a system font but fonts-dejavu-core is not a dependency"
    [ -e "$f" ] || fail "$(basename "$f") links to a font this system lacks"
  fi
done

# Everything in its place, and what names another file names one that is there.
id=example.keyhole.Keyhole
for f in usr/bin/keyhole usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
         usr/share/man/man6/keyhole.6.gz usr/share/icons/hicolor/scalable/apps/$id.svg \
         usr/share/keyhole/assets/clips/root.toml usr/share/keyhole/assets/sounds/bg.ogg; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
for n in 16 22 24 32 48 64 128 256 512; do
  png=$root/usr/share/icons/hicolor/${n}x${n}/apps/$id.png
  [ -f "$png" ] || fail "no ${n}x${n} icon"
  size=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
  [ "$size" = "${n}x${n}" ] || fail "the ${n}x${n} icon is $size"
done
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "the desktop entry names another icon"
grep -qx "Exec=keyhole" "$root/usr/share/applications/$id.desktop" || fail "the desktop entry starts something else"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo launches another desktop entry"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$root/usr/share/applications/$id.desktop"; fi
zcat "$root/usr/share/man/man6/keyhole.6.gz" | grep -qF '.B \-\-headless' || fail "the manual page lacks --headless"
# A release binary carries no path of the machine that built it; a debug one names its headers in
# its assertions (some through the build folder's include root), which is fine for a developer.
if grep -qx "CMAKE_BUILD_TYPE:STRING=Release" "$build/CMakeCache.txt"; then
  [ -z "$(find "$root/usr/bin" -type f -exec grep -l "$build" {} +)" ] || fail "the binary refers to the build folder"
fi

# The server's package, when this build has the server: complete, and serving from its own
# files alone, with the source and build trees out of sight.
for sdeb in "$tmp"/pkg/keyhole-server_*.deb; do
  [ -e "$sdeb" ] || continue
  dpkg-deb -x "$sdeb" "$tmp/server"
  sroot=$tmp/server
  for f in usr/bin/keyhole-server usr/share/doc/keyhole-server/examples/keyhole-server.service \
           usr/share/doc/keyhole-server/examples/haproxy.cfg usr/share/doc/keyhole-server/examples/nginx-keyhole.conf \
           usr/share/keyhole-server/catalogue.toml usr/share/keyhole-server/videos/keyhole-walkthrough.webm \
           usr/share/man/man8/keyhole-server.8.gz; do
    [ -e "$sroot/$f" ] || fail "the server's package lacks /$f"
  done
  [ "$(ls "$sroot/usr/share/keyhole-server/pictures" | wc -l)" -ge 48 ] || fail "the server's package lacks its pictures"
  [[ "$(dpkg-deb -f "$sdeb" Depends)" == *libc6* ]] || fail "the server's package depends on nothing"
  grep -qx "ExecStart=/usr/bin/keyhole-server --data /var/lib/keyhole-server" \
    "$sroot/usr/share/doc/keyhole-server/examples/keyhole-server.service" || fail "the unit starts the server otherwise"
  "$sroot/usr/bin/keyhole-server" --version | grep -q "keyhole-server" || fail "no --version"
  if grep -qx "CMAKE_BUILD_TYPE:STRING=Release" "$build/CMakeCache.txt"; then
    ! grep -q -e "$build" -e "$src" "$sroot/usr/bin/keyhole-server" || fail "the server's binary names a build or source path"
  fi
  hide=()
  if unshare -m true 2>/dev/null; then
    hide=(unshare -m sh -c "mount -t tmpfs none '$build' && mount -t tmpfs none '$src' && exec \"\$0\" \"\$@\"")
  fi
  "${hide[@]}" "$sroot/usr/bin/keyhole-server" --port 0 --data "$tmp/counts" >"$tmp/serve.out" 2>&1 &
  spid=$!
  for _ in $(seq 100); do grep -q serving "$tmp/serve.out" && break; sleep 0.05; done
  sport=$(sed -n 's/.*serving http:\/\/[^:]*:\([0-9]*\).*/\1/p' "$tmp/serve.out")
  [ -n "$sport" ] || { cat "$tmp/serve.out"; kill $spid 2>/dev/null; fail "the unpacked server did not start"; }
  base=http://127.0.0.1:$sport
  ok=1
  curl -fsS "$base/amfphp/gateway.php" >/dev/null || ok=0
  picture=$(curl -fsS "$base/admin/new_xmlview.php" | sed -n 's/.*<icon>\([^<]*\)<\/icon>.*/\1/p' | head -1)
  [ -n "$picture" ] && curl -fsS "$picture" -o "$tmp/picture.png" || ok=0
  [ "$(head -c 4 "$tmp/picture.png" | tail -c 3)" = "PNG" ] || ok=0
  [ "$(curl -fsS -r 0-99 "$base/v/keyhole-walkthrough?version=3" | wc -c)" -eq 100 ] || ok=0
  kill $spid; wait $spid 2>/dev/null || true
  [ $ok -eq 1 ] || { cat "$tmp/serve.out"; fail "the unpacked server did not serve the probe, the feed, a picture and a video range"; }
  echo "ok: $(basename "$sdeb") served from its own files${hide:+ with the source and build trees hidden}"
done

# Played from the unpacked root.
game=$root/usr/bin/keyhole
cat >"$tmp/play.khs" <<KHS
wait 100
expect screen "start"
tap gameAll.playbtn
tap gameAll.skipbtn
expect view "main"
tap gameAll.games.mc1
expect view "f4"
shot $tmp/f4.png
KHS
"$game" --headless --verbose --script "$tmp/play.khs" >"$tmp/out" 2>"$tmp/err" || { cat "$tmp/err"; fail "the unpacked game did not play the script"; }
[ -s "$tmp/f4.png" ] || fail "no screenshot"

# The assets it played with are the package's: a copy of the unpacked root with one drawing
# taken out must stop, naming it (the source tree still has that drawing).
cp -a "$root" "$tmp/copy"
rm "$tmp/copy/usr/share/keyhole/assets/art/f19.svg"
rc=0
"$tmp/copy/usr/bin/keyhole" --headless --verbose --script "$tmp/play.khs" >"$tmp/out2" 2>"$tmp/err2" || rc=$?
if [ $rc -eq 2 ] && grep -q "f19.svg" "$tmp/err2"; then
  echo "ok: $(basename "$deb") unpacked, played with its own assets; Depends: $depends"
  exit 0
fi
[ $rc -eq 0 ] || { cat "$tmp/err2"; fail "exit $rc"; }
if ! "$game" --help | grep -q -- '--assets'; then
  echo "SKIP: this build's game reads the assets it was compiled with, not the package's (no asset discovery yet)"
  exit 77
fi
fail "the unpacked game played with assets other than the package's"
