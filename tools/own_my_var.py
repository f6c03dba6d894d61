#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""Moves the source over to a MyVar that the game owns: run from the top of the source tree.

The game's controllers derive from GameController (state/game_controller.h), which hands them the
record of the game in progress as the member MyVar, so their own code reads MyVar.IsClick as
before. The tests reach the record of the game they run through their fixture's MyVar().

Both steps are plain text rewrites and the script may be run again on any tree: what it has
already rewritten it leaves as it is. Comments and string literals are never touched.
"""
import pathlib
import re
import sys

GAME_FOLDERS = ["shell", "scene", "inventory", "puzzles", "online"]
INCLUDE = '#include "state/game_controller.h"'

# Test code that reaches the record otherwise: the record's own test makes records of its own, and
# the invariants are free functions that are handed the record.
TEST_EXCEPTIONS = {"tests/state/my_var_test.cpp", "tests/support/invariants.h"}

BASES = [
    (re.compile(r"\bpublic Controller\b"), "public GameController"),
    (re.compile(r"(?<![\w:])Controller\(c\)"), "GameController(c)"),
    (re.compile(r"\busing Controller::Controller;"), "using GameController::GameController;"),
]
# MyVar as a name of its own (not MyVarRecord, not already a call); kh::MyVar only when a member
# follows, so the few lines that still name the record of the whole process stand out.
TEST_NAME = re.compile(r"(?<![\w:.>])MyVar\b(?!\s*\()(?!Record)|\bkh::MyVar(?=\s*\.)")
USING = re.compile(r"^\s*using kh::MyVar;\n", re.M)


def code_parts(line):
    """Splits a line into (text, is_code) runs: string and character literals and a trailing
    comment are not code."""
    parts, i, start, n = [], 0, 0, len(line)
    while i < n:
        c = line[i]
        if c in "\"'":
            parts.append((line[start:i], True))
            j = i + 1
            while j < n and line[j] != c:
                j += 2 if line[j] == "\\" else 1
            parts.append((line[i : j + 1], False))
            i = start = j + 1
        elif line.startswith("//", i):
            parts.append((line[start:i], True))
            parts.append((line[i:], False))
            return parts
        else:
            i += 1
    parts.append((line[start:], True))
    return parts


def rewrite_code(text, rules):
    out = []
    for line in text.splitlines(keepends=True):
        pieces = []
        for part, is_code in code_parts(line):
            if is_code:
                for pattern, repl in rules:
                    part = pattern.sub(repl, part)
            pieces.append(part)
        out.append("".join(pieces))
    return "".join(out)


def add_include(text):
    if INCLUDE in text:
        return text
    lines = text.splitlines(keepends=True)
    # After the last of the game's own includes, else after the last include of all.
    last = None
    for i, line in enumerate(lines):
        if line.startswith('#include "'):
            last = i
    if last is None:
        for i, line in enumerate(lines):
            if line.startswith("#include"):
                last = i
    if last is None:
        sys.exit("no include to follow in a file that needs " + INCLUDE)
    lines.insert(last + 1, INCLUDE + "\n")
    return "".join(lines)


def controllers(root):
    for folder in GAME_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            text = path.read_text()
            new = rewrite_code(text, BASES)
            # A file that names the base needs its header (a .cpp whose own header has it already
            # gets it from there).
            if re.search(r"\bpublic GameController\b", new):
                new = add_include(new)
            if new != text:
                path.write_text(new)
                print(path.relative_to(root))


def tests(root):
    for path in sorted((root / "tests").rglob("*")):
        rel = path.relative_to(root).as_posix()
        if path.suffix not in (".h", ".cpp") or rel in TEST_EXCEPTIONS:
            continue
        text = path.read_text()
        new = USING.sub("", text)
        new = rewrite_code(new, [(TEST_NAME, "MyVar()")])
        if new != text:
            path.write_text(new)
            print(rel)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    if not (root / "state" / "game_controller.h").exists():
        sys.exit("run from the top of the source tree (state/game_controller.h not found)")
    controllers(root)
    tests(root)


if __name__ == "__main__":
    main()
