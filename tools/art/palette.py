# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""The room's palette (docs/room.md), shared by every art generator (and the asset folders, from common)."""
from common import ROOT, ART, CLIPS  # noqa: F401 - the generators import them from here too

WALL = ("#3e6a6c", "#335a5c", "#284a4c")
WAINSCOT = "#2a4446"
WOOD = ("#a8714a", "#8a5a3b", "#6b4329", "#4e301d")
BRASS = ("#e2c275", "#c9a24a", "#9c7a2e")
CREAM = ("#f4ead3", "#e6d7b5")
PLUM = ("#6e4a6b", "#55385a")
INK = "#1f2a2b"
ACCENT = "#ff8a3d"
GLOW = "#ffb070"

# The colour lock's six colours, in the cells' order (red, orange, yellow, green, blue, purple), each
# with a shape of its own, so that the lock and its clue read without telling hues apart: the
# cells of "f32" and the swatches of "f31" draw the same mark for the same colour.
COLOUR_MARKS = ("square", "triangle", "star", "circle", "diamond", "cross")


def colour_mark(i, r):
    """The path of colour i's mark, centred on (0, 0), about 2r across."""
    import math
    kind = COLOUR_MARKS[i]
    if kind == "square":
        a = r * 0.8
        return f"M {-a:.2f} {-a:.2f} H {a:.2f} V {a:.2f} H {-a:.2f} Z"
    if kind == "triangle":
        return f"M 0 {-r:.2f} L {r * 0.95:.2f} {r * 0.7:.2f} L {-r * 0.95:.2f} {r * 0.7:.2f} Z"
    if kind == "star":
        pts = []
        for k in range(10):
            rr = r if k % 2 == 0 else r * 0.45
            a = math.radians(-90 + 36 * k)
            pts.append(f"{rr * math.cos(a):.2f} {rr * math.sin(a) + r * 0.08:.2f}")
        return "M " + " L ".join(pts) + " Z"
    if kind == "circle":
        a = r * 0.85
        return f"M {-a:.2f} 0 A {a:.2f} {a:.2f} 0 1 1 {a:.2f} 0 A {a:.2f} {a:.2f} 0 1 1 {-a:.2f} 0 Z"
    if kind == "diamond":
        return f"M 0 {-r:.2f} L {r * 0.75:.2f} 0 L 0 {r:.2f} L {-r * 0.75:.2f} 0 Z"
    t = r * 0.32  # cross: a plus of two bars
    return (f"M {-t:.2f} {-r:.2f} H {t:.2f} V {-t:.2f} H {r:.2f} V {t:.2f} H {t:.2f} V {r:.2f} H {-t:.2f} V {t:.2f} "
            f"H {-r:.2f} V {-t:.2f} H {-t:.2f} Z")
