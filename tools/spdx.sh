#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Puts the REUSE header (copyright holder and SPDX licence) on every source file of the tree that
# lacks one; running it again changes nothing. Files that cannot hold a comment (art, sounds, the
# generated clip timelines, JSON, test data) get their licence from .reuse/dep5 instead.
# Usage: tools/spdx.sh [--check] [TREE]   (default: this checkout; a tree without git: every file
# in it). --check changes nothing: it names the files that lack the header and fails if there are any.
set -euo pipefail
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
tree=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$tree"
if git -C . rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -z --cached --others --exclude-standard; }
else
  list() { find . -type f -not -path './.git/*' -printf '%P\0'; }
fi

# Spelt in two pieces so that reuse does not take these lines for this file's own header.
tag=SPDX
holder="$tag-FileCopyrightText: The Keyhole developers"
licence="$tag-License-Identifier: MIT"

# add FILE PREFIX: the two lines as comments, after a "#!" line (the kernel reads only the first)
# and after a Python coding line (it must stay in the first two).
add() {
  local f=$1 p=$2 tmp skip=0
  head -n 5 "$f" | grep -q "$tag-License-Identifier:" && return 0
  echo "$f"
  [ $check -eq 0 ] || return 0
  tmp=$(mktemp "$f.XXXXXX")
  if head -n 1 "$f" | grep -q '^#!'; then skip=1; fi
  if [ $skip -eq 1 ] && sed -n 2p "$f" | grep -q 'coding[:=]'; then skip=2; fi
  { head -n $skip "$f"
    printf '%s %s\n%s %s\n' "$p" "$holder" "$p" "$licence"
    tail -n +$((skip + 1)) "$f"; } >"$tmp"
  chmod --reference="$f" "$tmp"
  mv "$tmp" "$f"
}

missing=$(list | while IFS= read -r -d '' f; do
  [ -f "$f" ] && [ ! -L "$f" ] || continue
  case $f in
    *.cpp | *.h) add "$f" "//" ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.py) add "$f" "#" ;;
    *)
      # Scripts without a suffix (.ci/run): anything that starts with a shell's "#!".
      if head -n 1 "$f" | grep -qE '^#!.*(ba|da)?sh\b'; then add "$f" "#"; fi ;;
  esac
done)
[ -z "$missing" ] || echo "$missing"
[ $check -eq 0 ] || [ -z "$missing" ]
