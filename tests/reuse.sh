#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# Every file of the tree says its licence, as `reuse lint` checks. A copy of the tree gets its
# headers from tools/spdx.sh and must then pass, and a second run of the script must change
# nothing. The tree itself must pass once it carries the headers (its top CMakeLists.txt has one).
# Usage: tests/reuse.sh SOURCE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
command -v reuse >/dev/null || { echo "SKIP: no reuse (tools/setup.sh installs it)"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

git -C "$src" ls-files -z --cached --others --exclude-standard |
  (cd "$src" && xargs -0 cp --parents -P -t "$tmp" 2>/dev/null || true)
[ -f "$tmp/CMakeLists.txt" ] && [ -f "$tmp/.reuse/dep5" ] || fail "could not copy the tree"
"$src/tools/spdx.sh" "$tmp" >"$tmp.added"
[ -s "$tmp.added" ] || head -n 5 "$tmp/app/main.cpp" | grep -q SPDX || fail "the script added no header"
head -n 3 "$tmp/tools/run.sh" | sed -n 1p | grep -q '^#!' || fail "the script moved a #! line"
(cd "$tmp" && reuse lint) >"$tmp.lint" 2>&1 || { cat "$tmp.lint"; fail "reuse lint on the tree with its headers"; }
"$src/tools/spdx.sh" --check "$tmp" >"$tmp.again" || { cat "$tmp.again"; fail "a second run would change files"; }
rm -f "$tmp.added" "$tmp.lint" "$tmp.again"

if head -n 5 "$src/CMakeLists.txt" | grep -q "SPDX-License-Identifier"; then
  "$src/tools/spdx.sh" --check "$src" || fail "these files lack their SPDX header: run tools/spdx.sh"
  (cd "$src" && reuse lint) || fail "reuse lint on the tree"
  echo "ok: the tree and a copy with fresh headers pass reuse lint"
else
  echo "ok: a copy with the headers of tools/spdx.sh passes reuse lint (the tree itself has no headers yet)"
fi
