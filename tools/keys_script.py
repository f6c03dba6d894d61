#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""Turns the whole-game script into one played with keys only, or with a game controller only,
by playing it.

    tools/keys_script.py [BUILD] > tests/scripts/whole_game_keys.khs
    tools/keys_script.py --pad [BUILD] > tests/scripts/whole_game_pad.khs

Each tap, press, drag and swipe of tests/scripts/whole_game.khs becomes what a player at a
keyboard would do: the arrow keys for the room's arrows and swipes, Tab until the focus ring
rests on what was tapped and Return, Return on a bar item to lift it, Tab to its place and Return
to let it go. The number of Tabs depends on what the view offers, so the game itself is played
(headless, through a pipe) and asked where the ring is after every Tab. Run it again when the art
or the solution changes. The bar's arrows are tapped (one slot each) until an item is in reach.
With --pad the same is done with the headless mode's virtual controller: the D-pad walks the ring,
A presses, B is the back key, the shoulder buttons scroll the bar, the room turns by its arrow buttons and the codes are picked a
character at a time with up on the D-pad and typed with A.
Checks of the sounds heard are dropped (the arrow keys sound where the swipes they stand for did
not), and so are those of where the bar's strip stands, which the held arrows decided, and of the
seconds played, which the arrows held for seconds made.
"""
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.join(ROOT, "tests/scripts/whole_game.khs")
MOVES = {"downbtn": "Down", "rightbtn": "Right", "leftbtn": "Left"}
SWIPES = {"-200 0": "rightbtn", "-300 0": "rightbtn", "200 0": "leftbtn", "0 -200": "downbtn"}
MAX_TABS = 80


class Game:
    def __init__(self, build, pad):
        self.dir = tempfile.mkdtemp(prefix="keys-script-")
        self.n = 0
        self.out = []
        self.dropped = None
        self.pad = pad
        self.proc = subprocess.Popen([os.path.join(build, "keyhole"), "--headless", "--script", "-"],
                                     stdin=subprocess.PIPE, text=True)
        if pad:
            self.send("pad attach")

    def send(self, line, keep=True):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        if keep:
            self.out.append(line)

    def dump(self, *paths):
        self.n += 1
        f = os.path.join(self.dir, "%d.json" % self.n)
        self.send("dump %s %s" % (f, " ".join(paths)), keep=False)
        while True:
            if self.proc.poll() is not None:
                sys.exit("the game ended (exit code %d) after:\n%s" % (self.proc.returncode, "\n".join(self.out[-10:])))
            try:
                with open(f) as fh:
                    d = json.load(fh)
                os.unlink(f)
                return d
            except (OSError, ValueError):
                pass

    def press(self, what):
        """One key of the keyboard, or the pad's button for it."""
        if not self.pad:
            self.send("key " + what)
            return
        button = {"Tab": "dpright", "Return": "a", "back": "b"}[what]
        self.send("pad button %s down" % button)
        self.send("pad button %s up" % button)

    def type(self, text):
        if not self.pad:
            self.send("type " + text)
            return
        for ch in text:
            alphabet = "0123456789" if ch.isdigit() else "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
            for _ in range(alphabet.index(ch.upper()) + 1):
                self.send("pad button dpup down")
                self.send("pad button dpup up")
            self.press("Return")

    def move(self, arrow):
        """The room's arrows: the arrow keys, or a pad's press on the arrow button."""
        if self.pad:
            # An arrow the ring cannot reach (input shut) is one the finger could not press either.
            if self.tab_to("gameAll.games." + arrow):
                self.press("Return")
        else:
            self.send("key " + MOVES[arrow])

    def ring(self):
        return self.dump()["focusRing"]

    def tab_to(self, target):
        def on(r):
            # The ring may rest on the clip of a drawing the script names, or on a part of it; not
            # on the place a drop has just let an item go, which is no stop of its own.
            inner = target.startswith(str(r) + ".") and r != self.dropped
            return bool(r) and (r == target or inner or r.startswith(target + "."))
        r = self.ring()
        if on(r):
            return True
        first = None
        for _ in range(MAX_TABS):
            self.press("Tab")
            r = self.ring()
            if on(r):
                return True
            if r is None or r == first:
                return False
            first = first or r
        return False

    def reach(self, item):
        """Taps the bar's arrows until the item is a stop of the ring."""
        if self.tab_to(item):
            return
        at = self.dump(item)["objects"][item]["bounds"][0]
        arrows = ["gameAll.games.Larrow", "gameAll.games.Rarrow"]
        if at > self.dump(arrows[1])["objects"][arrows[1]]["bounds"][0]:
            arrows.reverse()
        for arrow in arrows:
            for _ in range(30):
                if self.pad:
                    # The shoulder buttons press the bar's arrows.
                    shoulder = "leftshoulder" if arrow.endswith("Larrow") else "rightshoulder"
                    self.send("pad button %s down" % shoulder)
                    self.send("pad button %s up" % shoulder)
                else:
                    if not self.tab_to(arrow):
                        break
                    self.press("Return")
                self.send("wait 400")
                if self.tab_to(item):
                    return
        sys.exit("cannot reach %s with the keys" % item)

    def tap(self, target):
        if not self.tab_to(target):
            sys.exit("the ring never reaches %s (after %s)" % (target, self.out[-3:]))
        self.press("Return")


def main():
    args = sys.argv[1:]
    pad = "--pad" in args
    args = [a for a in args if a != "--pad"]
    build = args[0] if args else os.path.join(ROOT, "build")
    g = Game(build, pad)
    how = "with the virtual game controller only: generated by tools/keys_script.py --pad" if pad else \
        "with keys only: generated by tools/keys_script.py"
    g.out.insert(0, "# The whole game %s from whole_game.khs." % how)
    lines = open(SOURCE).read().splitlines()
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        i += 1
        if not line or line.startswith("#"):
            continue
        op, _, rest = line.partition(" ")
        if op == "shot" or (op == "expect" and (rest.startswith("sounds") or rest.startswith("key_consumed")
                                              or rest.startswith("objects.gameAll.games.speedControl")
                                              or rest.startswith("MyVar.gcount"))):
            continue
        if op == "tap":
            short = rest.rsplit(".", 1)[-1]
            if rest.startswith("gameAll.games.") and short in MOVES and rest.count(".") == 2:
                g.move(short)
            else:
                g.tap(rest)
        elif op == "swipe":
            g.move(SWIPES[rest])
        elif op == "press":
            # An arrow held to scroll the bar: the drags below bring their items into reach.
            if rest.endswith("arrow"):
                while i < len(lines) and not lines[i].startswith("release"):
                    i += 1
                i += 1
                continue
            g.reach(rest)
            g.press("Return")
            if i < len(lines) and lines[i].startswith("release"):
                i += 1
        elif op == "drag":
            item, target = rest.split()
            g.reach(item)
            g.press("Return")
            if not g.tab_to(target):
                sys.exit("no stop for %s while %s is held" % (target, item))
            g.press("Return")
            g.dropped = g.ring()
        elif op in ("release", "move"):
            sys.exit("a %s the script cannot stand for: %s" % (op, line))
        elif op == "type":
            g.type(rest)
        elif op == "key" and rest in ("back", "Tab", "Return"):
            g.press(rest)
        else:
            g.send(line)
    g.proc.stdin.close()
    code = g.proc.wait()
    if code != 0:
        sys.exit("the keys script fails (exit code %d)" % code)
    print("\n".join(g.out))


if __name__ == "__main__":
    main()
