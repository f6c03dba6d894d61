#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# The Debian packages as a maintainer takes them and a player gets them: built by CPack, clean for
# lintian --pedantic (no error, no warning), hardened, complete, then installed with a dpkg
# database of the test's own into a temporary root, played and served there, and removed without
# a trace. Usage: tests/package.sh BUILD_DIR SOURCE_DIR
# Exit 77 (skipped) only when lintian or hardening-check is missing (tools/setup.sh installs them).
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
tmp=$(mktemp -d)
spid=
cleanup() {
  [ -z "$spid" ] || kill "$spid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
for tool in lintian hardening-check; do
  command -v $tool >/dev/null || { echo "SKIP: no $tool (tools/setup.sh installs it)"; exit 77; }
done
[ -f "$src/assets/art/f19.svg" ] || fail "the source tree lacks the drawing the test takes out"
release=0
grep -qx "CMAKE_BUILD_TYPE:STRING=Release" "$build/CMakeCache.txt" && release=1

# The date of the latest Debian changelog entry, as dpkg-buildpackage would take it.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' "$src/data/debian/changelog" | head -1)" +%s)
fi
export SOURCE_DATE_EPOCH
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(ls "$tmp"/pkg/keyhole_*.deb)
data=$(ls "$tmp"/pkg/keyhole-data_*.deb)
sdeb=$(ls "$tmp"/pkg/keyhole-server_*.deb 2>/dev/null || true)
version=$(dpkg-deb -f "$deb" Version)

# lintian --pedantic: errors and warnings fail; information and pedantic tags are listed.
for d in "$tmp"/pkg/*.deb; do
  lintian --pedantic --display-info "$d" 2>/dev/null >"$tmp/lintian" || true
  sed "s|^|lintian $(basename "$d"): |" "$tmp/lintian"
  if grep -q '^[EW]: ' "$tmp/lintian"; then fail "lintian finds errors or warnings in $(basename "$d")"; fi
done

# What each package says of itself.
field() { dpkg-deb -f "$1" "$2"; }
depends=$(field "$deb" Depends)
# FFmpeg's libraries are loaded when first needed, so the package names them itself.
media=$(for l in libavformat libavcodec libswscale libswresample libavutil; do
  ldconfig -p | sed -n "s/^\t\($l\)\.so\.\([0-9]*\) .*/\1\2/p" | head -1
done)
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 librsvg2-2 libcairo2 libcurl4 libc6 $media; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
done
[[ ", $depends," == *", keyhole-data (= $version),"* ]] || fail "keyhole does not want exactly its own keyhole-data: $depends"
[[ "$(field "$deb" Recommends)" == *xdg-utils* ]] || fail "keyhole does not recommend xdg-utils, which opens its links"
[ "$(field "$data" Architecture)" = all ] || fail "keyhole-data is not architecture all"
[ "$(field "$data" Version)" = "$version" ] || fail "keyhole-data has another version"
for d in "$tmp"/pkg/*.deb; do
  [ "$(field "$d" Section)" = games ] || fail "$(basename "$d") is not in games"
  field "$d" Description | awk -v f="$(basename "$d")" 'length($0) > 80 { print "FAIL: " f ": a description line is wider than 80 columns: " $0; bad = 1 } END { exit bad }'
done

root=$tmp/root
for d in "$tmp"/pkg/*.deb; do dpkg-deb -x "$d" "$root"; done

# Everything in its place, and what names another file names one that is there.
id=example.keyhole.Keyhole
for f in usr/games/keyhole usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
         usr/share/man/man6/keyhole.6.gz usr/share/icons/hicolor/scalable/apps/$id.svg \
         usr/share/keyhole/assets/clips/root.toml usr/share/keyhole/assets/sounds/bg.ogg \
         usr/share/keyhole/assets/views.toml usr/share/keyhole/assets/icon.png; do
  [ -e "$root/$f" ] || fail "the packages lack /$f"
done
for p in keyhole keyhole-data ${sdeb:+keyhole-server}; do
  for f in copyright changelog.gz changelog.Debian.gz; do
    [ -f "$root/usr/share/doc/$p/$f" ] || fail "$p lacks /usr/share/doc/$p/$f"
  done
  zcat "$root/usr/share/doc/$p/changelog.Debian.gz" | head -1 | grep -qF "($version)" ||
    fail "the Debian changelog of $p does not start with $version"
  grep -q '^License: CC-BY-4.0$' "$root/usr/share/doc/$p/copyright" || fail "$p's copyright lacks the art's licence"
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

# The fonts are relative links to the system's DejaVu copies, which keyhole-data depends on.
for f in "$root"/usr/share/keyhole/assets/fonts/*; do
  [ -L "$f" ] || continue
  target=$(readlink "$f")
  [[ "$target" != /* ]] || fail "$(basename "$f") is an absolute link: $target"
  [[ "$(field "$data" Depends)" == *fonts-dejavu-core* ]] || fail "$(basename "$f") links to a system font but fonts-dejavu-core is not a dependency"
  [ -e "$(realpath -m "/usr/share/keyhole/assets/fonts/$target")" ] || fail "$(basename "$f") links to a font this system lacks"
done

# Hardened binaries that name no folder of the machine that built them (a debug build names its
# headers in its assertions, which is fine for a developer). Control-flow protection (CET) is
# asked for only where the C library's start-up files carry it: Debian 12's do not, so no program
# linked there has it, however it was compiled.
cet=()
scrt=$(${CXX:-g++} -print-file-name=Scrt1.o 2>/dev/null || true)
if [ -f "$scrt" ] && ! readelf -n "$scrt" 2>/dev/null | grep -q IBT; then cet=(--nocfprotection); fi
for bin in "$root"/usr/games/*; do
  hardening-check "${cet[@]}" "$bin" >"$tmp/hardening" || { cat "$tmp/hardening"; [ $release -eq 0 ] || fail "hardening-check $(basename "$bin")"; }
  if [ $release -eq 1 ] && grep -q -e "$build" -e "$src" "$bin"; then fail "$(basename "$bin") names a build or source path"; fi
done
[ $release -eq 0 ] || echo "ok: hardening-check ${cet[*]} passes on $(cd "$root/usr/games" && echo *)"

# The server, serving from its own files alone with the source and build trees out of sight.
hide=()
if unshare -m true 2>/dev/null; then
  hide=(unshare -m sh -c "mount -t tmpfs none '$build' && mount -t tmpfs none '$src' && exec \"\$0\" \"\$@\"")
fi
serve() { # ROOT: start the server of that root, and check the probe, the feed, a picture and a video range
  local r=$1
  "${hide[@]}" "$r/usr/games/keyhole-server" --port 0 --data "$tmp/counts" >"$tmp/serve.out" 2>&1 &
  spid=$!
  for _ in $(seq 100); do grep -q serving "$tmp/serve.out" && break; sleep 0.05; done
  local sport base picture ok=1
  sport=$(sed -n 's/.*serving http:\/\/[^:]*:\([0-9]*\).*/\1/p' "$tmp/serve.out")
  [ -n "$sport" ] || { cat "$tmp/serve.out"; fail "the installed server did not start"; }
  base=http://127.0.0.1:$sport
  curl -fsS "$base/amfphp/gateway.php" >/dev/null || ok=0
  picture=$(curl -fsS "$base/admin/new_xmlview.php" | sed -n 's/.*<icon>\([^<]*\)<\/icon>.*/\1/p' | head -1)
  [ -n "$picture" ] && curl -fsS "$picture" -o "$tmp/picture.png" || ok=0
  [ "$(head -c 4 "$tmp/picture.png" | tail -c 3)" = "PNG" ] || ok=0
  [ "$(curl -fsS -r 0-99 "$base/v/keyhole-walkthrough?version=3" | wc -c)" -eq 100 ] || ok=0
  kill $spid; wait $spid 2>/dev/null || true
  spid=
  [ $ok -eq 1 ] || { cat "$tmp/serve.out"; fail "the installed server did not serve the probe, the feed, a picture and a video range"; }
}
if [ -n "$sdeb" ]; then
  for f in usr/games/keyhole-server usr/share/doc/keyhole-server/examples/keyhole-server.service \
           usr/share/doc/keyhole-server/examples/haproxy.cfg usr/share/doc/keyhole-server/examples/nginx-keyhole.conf \
           usr/share/keyhole-server/catalogue.toml usr/share/keyhole-server/videos/keyhole-walkthrough.webm \
           usr/share/man/man8/keyhole-server.8.gz; do
    [ -e "$root/$f" ] || fail "the server's package lacks /$f"
  done
  [ "$(ls "$root/usr/share/keyhole-server/pictures" | wc -l)" -ge 48 ] || fail "the server's package lacks its pictures"
  [[ "$(field "$sdeb" Depends)" == *libc6* ]] || fail "the server's package depends on nothing"
  [[ "$(field "$sdeb" Depends)" == *"keyhole-data (= $version)"* ]] || fail "the server does not want the keyhole-data of its video"
  grep -qx "ExecStart=/usr/games/keyhole-server --data /var/lib/keyhole-server" \
    "$root/usr/share/doc/keyhole-server/examples/keyhole-server.service" || fail "the unit starts the server otherwise"
  "$root/usr/games/keyhole-server" --version | grep -q "keyhole-server" || fail "no --version"
fi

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

# Installed as apt would install them: this machine has what they depend on (a simulated
# install resolves every dependency), and dpkg, with a database of the test's own, puts them into
# a root of their own. The system's DejaVu fonts stand in for fonts-dejavu-core there.
if command -v apt-get >/dev/null; then
  apt-get install -s -qq "$deb" "$data" ${sdeb:+"$sdeb"} >"$tmp/apt.log" 2>&1 || { cat "$tmp/apt.log"; fail "apt-get cannot resolve the packages' dependencies"; }
fi
croot=$tmp/clean
mkdir -p "$croot/var/lib/dpkg/info" "$croot/var/lib/dpkg/updates"
touch "$croot/var/lib/dpkg/status" "$croot/var/lib/dpkg/available"
dpkg=(dpkg --root="$croot" --force-depends --force-not-root --log=/dev/null)
"${dpkg[@]}" -i "$deb" "$data" ${sdeb:+"$sdeb"} >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log"; fail "dpkg -i"; }
fonts=$croot/usr/share/fonts/truetype/dejavu
mkdir -p "$fonts"
cp /usr/share/fonts/truetype/dejavu/DejaVu{Sans,Sans-Bold,Serif,Serif-Bold}.ttf "$fonts/"
"$croot/usr/games/keyhole" --headless --verbose --script "$tmp/play.khs" >"$tmp/out" 2>"$tmp/err" ||
  { cat "$tmp/err"; fail "the installed game did not play the script"; }
[ -s "$tmp/f4.png" ] || fail "no screenshot"
# The build's manifest came with it: start-up trusts the drawings the build checked.
grep -Eq "^assets: [1-9][0-9]* files as the build checked them" "$tmp/err" || { cat "$tmp/err"; fail "the installed game checked its assets without the build's manifest"; }
[ -z "$sdeb" ] || serve "$croot"

# The assets it played with are the package's: a copy of the installed root with one drawing
# taken out must stop, naming it (the source tree still has that drawing).
cp -a "$croot" "$tmp/copy"
rm "$tmp/copy/usr/share/keyhole/assets/art/f19.svg"
rc=0
"$tmp/copy/usr/games/keyhole" --headless --verbose --script "$tmp/play.khs" >"$tmp/out2" 2>"$tmp/err2" || rc=$?
[ $rc -eq 2 ] && grep -q "f19.svg" "$tmp/err2" || { cat "$tmp/err2"; fail "the installed game played with assets other than the package's (exit $rc)"; }
rm -rf "$tmp/copy"

# Removed, nothing of them is left: only the stand-in fonts and dpkg's own database.
"${dpkg[@]}" --purge keyhole keyhole-data ${sdeb:+keyhole-server} >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log"; fail "dpkg --purge"; }
rm -rf "$croot/usr/share/fonts"
rmdir -p "$croot/usr/share" 2>/dev/null || true
left=$(cd "$croot" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg' -not -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "removed, the packages leave: $left"
echo "ok: $(cd "$tmp/pkg" && echo *.deb) lintian-clean, installed, played${sdeb:+ and served}, removed without a trace"
