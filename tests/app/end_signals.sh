#!/bin/sh
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
# SIGTERM and SIGINT end a run at once with exit code 0, even while a headless script waits on
# its input (the shell's default for a signal would end it with 128 + the signal's number).
game="$1"
for sig in TERM INT; do
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  "$game" --headless --script - <"$fifo" &
  pid=$!
  # Holds the script's input open, so the game waits for its next line.
  exec 3>"$fifo"
  printf 'wait 100\n' >&3
  sleep 1
  kill -s "$sig" "$pid"
  wait "$pid"
  rc=$?
  exec 3>&-
  rm -f "$fifo"
  if [ "$rc" -ne 0 ]; then
    echo "SIG$sig: exit $rc, wanted 0" >&2
    exit 1
  fi
done
echo ok
