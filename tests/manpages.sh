#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# The manual pages keep up with the programs: every option that --help lists (long and short
# forms) is in the page, and so is every settings key the game knows (it names them when it
# refuses an unknown one), under its section of the page's settings file.
# Usage: tests/manpages.sh GAME PAGE6 SERVER PAGE8
set -euo pipefail
fail() { echo "FAIL: $*"; bad=1; }
bad=0
check_options() { # PROGRAM PAGE
  local page options
  # The page as text: roff's escaped dashes as plain ones.
  page=$(sed 's/\\-/-/g; s/\\f[BIRP]//g' "$2")
  options=$("$1" --help | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | sed 's/^[ ,]//' | sort -u)
  [ -n "$options" ] || fail "$1 --help lists no options"
  for o in $options; do
    grep -qE -- "(^|[^a-z-])$o([^a-z-]|\$)" <<<"$page" || fail "$(basename "$2") lacks $o, which $(basename "$1") --help lists"
  done
}
check_options "$1" "$2"
check_options "$3" "$4"

keys=$("$1" --headless --set no.such-key=1 2>&1 | sed -n 's/.*(known: \(.*\))$/\1/p' | tr -d ,) || true
[ -n "$keys" ] || fail "the game named no settings keys"
for k in $keys; do
  section=${k%%.*} name=${k#*.}
  awk -v s="[$section]" -v n="$name" '
    $0 == s { inside = 1; next }
    /^\[/ { inside = 0 }
    inside && $1 == n && $2 == "=" { found = 1 }
    END { exit !found }' "$2" || fail "$(basename "$2") lacks the setting $k"
done
[ $bad -eq 0 ] && echo "ok: the pages name every option and setting"
exit $bad
