#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""Makes the walkthrough's script from the whole-game test script, so the video always shows the
solution the tests prove: the checks and screenshots go, the first game is kept up to the
congratulations screen, and pauses are added where a viewer must follow (after each tap, drag
and swipe, and between the typed characters of a code).

    tools/walkthrough/make_script.py [tests/scripts/whole_game.khs] > build/walkthrough.khs
"""
import sys

PAUSE_AFTER = {"tap": 450, "drag": 700, "swipe": 600}
TYPE_PAUSE = 450
END_HOLD = 3000


def walkthrough(lines):
    out = ["# The walkthrough video's run, made by tools/walkthrough/make_script.py: do not edit."]
    for raw in lines:
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        word = line.split()[0]
        if word in ("expect", "dump", "shot"):
            # The first game ends on the congratulations screen: so does the video.
            if line.startswith('expect screen "cong"'):
                out.append(f"wait {END_HOLD}")
                return out
            continue
        if word == "type":
            for ch in line[len("type"):].strip():
                out.append(f"type {ch}")
                out.append(f"wait {TYPE_PAUSE}")
            continue
        out.append(line)
        if word in PAUSE_AFTER:
            out.append(f"wait {PAUSE_AFTER[word]}")
    raise SystemExit("make_script.py: the script never reaches the congratulations screen")


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "tests/scripts/whole_game.khs"
    with open(path, encoding="utf-8") as f:
        print("\n".join(walkthrough(f)))


if __name__ == "__main__":
    main()
