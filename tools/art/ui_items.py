#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""Draws the 25 items into assets/art/items.svg and writes their bar symbols (assets/clips/items.toml).

Each item is a <g id="..."> centred on (0, 0) inside about 84 x 84 units, lit from the top left.
Views that show an item use the same drawing, so the player recognises it in the bar.
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from common import combed_grain  # noqa: E402
from ui_common import (ACCENT, BRASS, CREAM, INK, WALL, WOOD, Doc, Toml, round_button, rrect, shade,  # noqa: E402
                       shadow_circle, shadow_rrect, soft_disc, soft_shadow, text)

DOLLS = [("#d2453a", "1"), ("#3d72c6", "2"), ("#4b9a48", "3"), ("#e6b431", "4"), ("#8b4d8c", "5")]
ICONS = ["#3f9a4f", "#3b7fd0", "#d23c3c", "#e9b62c", "#7c4fb0"]
FLIES = [("#ff8a2a", "#2a1a12"), ("#3b8fe0", "#14243f"), ("#f5cf2a", "#3a2a10"), ("#f07ab0", "#4a1d35")]

DOLL_PATH = ("M 0 -40 C 10 -40 16 -33 16 -24 C 16 -16 13 -13 13 -10 C 21 -6 25 6 25 16 "
             "C 25 28 20 36 0 36 C -20 36 -25 28 -25 16 C -25 6 -21 -6 -13 -10 "
             "C -13 -13 -16 -16 -16 -24 C -16 -33 -10 -40 0 -40 Z")


def ground_shadow(doc, w=22, y=38):
    # a soft oval: a radial gradient inside the ellipse, darkest under the middle
    g = doc.rad([(0, "#000", 0.32), (0.45, "#000", 0.26), (0.75, "#000", 0.13), (1, "#000", 0)], 0.5, 0.5, 0.5)
    return f'<ellipse cx="3" cy="{y}" rx="{w}" ry="4" fill="{g}"/>'


def doll(doc, colour, num):
    body = doc.rad([(0, shade(colour, 0.45)), (0.45, colour), (1, shade(colour, -0.45))], 0.32, 0.25, 0.85)
    rim = shade(colour, -0.55)
    face = doc.rad([(0, "#fff6ea"), (1, "#f1cfae")], 0.4, 0.35, 0.7)
    apron = doc.rad([(0, "#fffaf0"), (1, CREAM[1])], 0.35, 0.3, 0.8)
    hair = "#5a3320"
    dots = "".join(
        f'<circle cx="{15.5 * math.cos(a):.2f}" cy="{14 + 16.5 * math.sin(a):.2f}" r="1.6" fill="{BRASS[0]}"/>'
        for a in [i * math.pi / 7 + math.pi / 14 - math.pi for i in range(8)])
    return "".join([
        ground_shadow(doc),
        f'<path d="{DOLL_PATH}" fill="{body}" stroke="{rim}" stroke-width="2"/>',
        # base band of the lower half
        f'<path d="M -24.4 24 C -22 33 -14 36 0 36 C 14 36 22 33 24.4 24 C 16 28 -16 28 -24.4 24 Z" '
        f'fill="{shade(colour, -0.35)}" fill-opacity="0.85"/>',
        # apron with the number
        f'<ellipse cx="0" cy="12" rx="15" ry="15.5" fill="{apron}" stroke="{shade(colour, -0.3)}" stroke-width="1.2"/>',
        dots,
        text(0.8, 19.8, num, 18, "#000", extra='fill-opacity="0.18"'),
        text(0, 19, num, 18, shade(colour, -0.5)),
        # face and hair under the scarf
        f'<ellipse cx="0" cy="-23" rx="10.5" ry="10" fill="{face}" stroke="{shade(colour, -0.4)}" stroke-width="1"/>',
        f'<path d="M -10 -25 C -9 -33 9 -33 10 -25 C 6 -29 -6 -29 -10 -25 Z" fill="{hair}"/>',
        f'<circle cx="-3.6" cy="-23" r="1.5" fill="{INK}"/><circle cx="3.6" cy="-23" r="1.5" fill="{INK}"/>',
        f'<circle cx="-6.2" cy="-19" r="2.2" fill="#f07a7a" fill-opacity="0.6"/>'
        f'<circle cx="6.2" cy="-19" r="2.2" fill="#f07a7a" fill-opacity="0.6"/>',
        '<path d="M -2.2 -17.5 Q 0 -15.6 2.2 -17.5" fill="none" stroke="#b8342f" stroke-width="1.3" stroke-linecap="round"/>',
        # scarf knot
        f'<path d="M -4 -11 L 0 -8 L 4 -11 L 6 -5 L 0 -7.5 L -6 -5 Z" fill="{shade(colour, -0.2)}" stroke="{rim}" stroke-width="0.8"/>',
        # gloss
        '<path d="M -19 2 C -18 -6 -13 -9 -9 -9 C -14 -4 -16 4 -16 12 C -18 10 -19 6 -19 2 Z" fill="#fff" fill-opacity="0.35"/>',
        '<ellipse cx="-7" cy="-34" rx="4.5" ry="2.2" fill="#fff" fill-opacity="0.45" transform="rotate(-25 -7 -34)"/>',
    ])


# ---------------------------------------------------------------- picture pieces

PW, PH, HZ = 250, 74, 48


def picture(doc):
    sky = doc.lin([(0, "#3b2856"), (0.38, "#9a4570"), (0.72, "#ef7a3e"), (1, "#ffd07a")], 0, 0, 0, HZ, "user")
    sea = doc.lin([(0, "#e47a4a"), (0.25, "#8a4a62"), (1, "#1f2a3d")], 0, HZ, 0, PH, "user")
    sun = doc.rad([(0, "#fffbe0"), (0.6, "#ffd56a"), (1, "#ffb040")], 0.45, 0.4, 0.6)
    glow = doc.rad([(0, "#ffe6a0", 0.8), (1, "#ffb070", 0)], 0.5, 0.5, 0.5)
    sail = doc.lin([(0, "#fff0d6"), (0.6, "#f2c795"), (1, "#d98e62")], 0, 0, 1, 1)
    hull = doc.lin([(0, "#5a2f2a"), (1, "#241519")])
    p = [f'<rect x="-5" y="-5" width="{PW + 10}" height="{HZ + 5}" fill="{sky}"/>']
    p.append(f'<circle cx="186" cy="{HZ - 2}" r="28" fill="{glow}"/>')
    p.append(f'<circle cx="186" cy="{HZ - 1}" r="12.5" fill="{sun}"/>')
    for cx, cy, rx in [(26, 14, 24), (78, 22, 20), (150, 11, 26), (222, 19, 22), (118, 30, 14)]:
        p.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="3.2" fill="#c4587a" fill-opacity="0.75"/>'
                 f'<ellipse cx="{cx - 2}" cy="{cy + 1.6}" rx="{rx * 0.8}" ry="1.3" fill="#ffa070" fill-opacity="0.8"/>')
    # far coast at the left, lighthouse on its rock at the right
    p.append(f'<path d="M -5 {HZ} L -5 36 C 8 34 18 38 28 41 C 36 43 42 46 50 {HZ} Z" fill="#4a2a4e"/>')
    p.append(f'<path d="M 204 {HZ} C 210 42 220 40 228 41 C 238 38 248 37 255 38 L 255 {HZ} Z" fill="#3a2040"/>')
    p.append('<path d="M 229 41 L 231.5 20 L 236.5 20 L 239 41 Z" fill="#e9d8c4"/>'
             '<path d="M 230 34 L 238.2 34 L 238.6 37 L 229.6 37 Z M 230.9 27 L 237.3 27 L 237.6 30 L 230.5 30 Z" fill="#c23a3a"/>'
             '<rect x="230.5" y="16" width="7" height="4.5" fill="#3a2040"/>'
             '<circle cx="234" cy="15.5" r="9" fill="#fff2b0" fill-opacity="0.45"/><circle cx="234" cy="18" r="2.4" fill="#fff7d0"/>'
             '<path d="M 234 18 L 200 10 L 200 24 Z" fill="#fff2b0" fill-opacity="0.18"/>')
    # gulls
    for gx, gy, s in [(16, 24, 1.0), (30, 30, 0.8), (62, 14, 0.7)]:
        p.append(f'<path d="M {gx - 5 * s} {gy - 2 * s} Q {gx - 2 * s} {gy - 3 * s} {gx} {gy} Q {gx + 2 * s} {gy - 3 * s} {gx + 5 * s} {gy - 2 * s}" '
                 f'fill="none" stroke="#2a1a2a" stroke-width="1.3" stroke-linecap="round"/>')
    p.append(f'<rect x="-5" y="{HZ}" width="{PW + 10}" height="{PH - HZ + 5}" fill="{sea}"/>')
    # sun path on the water and wave lines
    for i, (w, y) in enumerate([(26, 50), (20, 53), (16, 56.5), (12, 60), (9, 64), (6, 68.5)]):
        p.append(f'<rect x="{186 - w / 2}" y="{y}" width="{w}" height="1.5" rx="0.75" fill="#ffd27a" fill-opacity="{0.9 - i * 0.1:.2f}"/>')
    for y, x0 in [(55, 10), (61, 40), (67, 8), (58, 215), (64, 200), (70, 120), (59, 60)]:
        p.append(f'<path d="M {x0} {y} q 6 -2 12 0 t 12 0" fill="none" stroke="#ffb070" stroke-width="1" stroke-opacity="0.45"/>')
    # the ship
    p.append(f'<path d="M 96 {HZ + 0.5} L 96 9 M 131 {HZ + 0.5} L 131 3 M 160 43 L 188 35" stroke="#2a1a1e" stroke-width="2"/>')
    p.append(f'<path d="M 131 5 L 186 36 L 136 36 Z" fill="{sail}" stroke="#8a4a3a" stroke-width="0.6"/>')
    p.append(f'<path d="M 131 9 L 170 38 L 134 38.5 Z" fill="{sail}" stroke="#8a4a3a" stroke-width="0.6" fill-opacity="0.95" stroke-opacity="0.95"/>')
    for mx, spans, w in [(96, [(12, 22), (24, 34), (36, 43)], 26), (131, [(6, 18), (20, 31), (33, 42)], 32)]:
        for y0, y1 in spans:
            p.append(f'<path d="M {mx - w / 2} {y0} Q {mx} {y0 + 2} {mx + w / 2} {y0} Q {mx + w / 2 + 2.5} {(y0 + y1) / 2} {mx + w / 2} {y1} '
                     f'Q {mx} {y1 + 2.5} {mx - w / 2} {y1} Q {mx - w / 2 - 2.5} {(y0 + y1) / 2} {mx - w / 2} {y0} Z" '
                     f'fill="{sail}" stroke="#8a4a3a" stroke-width="0.6"/>')
            p.append(f'<path d="M {mx - w / 2 - 1} {y0} L {mx + w / 2 + 1} {y0}" stroke="#3a2218" stroke-width="1.1"/>')
    p.append('<path d="M 92 14 L 70 44 L 92 44 Z" fill="#f2c795" stroke="#8a4a3a" stroke-width="0.6"/>')
    p.append('<path d="M 96 9 l 9 2 l -9 2 Z M 131 3 l 10 2.2 l -10 2.2 Z" fill="#d23a3a"/>')
    p.append(f'<path d="M 66 43 L 170 43 L 162 {HZ + 6} Q 120 {HZ + 8} 80 {HZ + 6} Z" fill="{hull}"/>')
    p.append(f'<path d="M 67 45.5 L 168 45.5" stroke="#e9a060" stroke-width="1.2"/>')
    for wx in range(84, 160, 11):
        p.append(f'<circle cx="{wx}" cy="{HZ + 1.5}" r="1.3" fill="#ffcf7a"/>')
    p.append(f'<path d="M 64 {HZ + 6} Q 116 {HZ + 10} 172 {HZ + 6}" fill="none" stroke="#ffd9a0" stroke-width="1" stroke-opacity="0.5"/>')
    return "".join(p)


def torn_rect(w, h, seed, jag=1.6, inset=0.0):
    """A rectangle with torn left and right edges (deterministic jags)."""
    x0, x1, y0, y1 = -w / 2 + inset, w / 2 - inset, -h / 2 + inset, h / 2 - inset
    pts = [(x0 + 1, y0), (x1 - 1, y0)]
    n = 12
    for i in range(1, n):
        r = math.sin(seed * 12.9898 + i * 78.233) * 43758.5453
        r = (r - math.floor(r)) * 2 - 1
        pts.append((x1 + r * jag, y0 + (y1 - y0) * i / n))
    pts += [(x1 - 1, y1), (x0 + 1, y1)]
    for i in range(n - 1, 0, -1):
        r = math.sin(seed * 4.1414 + i * 39.345) * 23421.631
        r = (r - math.floor(r)) * 2 - 1
        pts.append((x0 + r * jag, y0 + (y1 - y0) * i / n))
    return "M " + " L ".join(f"{x:.2f} {y:.2f}" for x, y in pts) + " Z"


def define(doc, key, make):
    """Adds make(id) to the defs of either kind of document once (an interface one or a wall's
    of wall_main.py, which numbers its own); returns the id."""
    if isinstance(doc, Doc):
        if key not in doc.defs:
            doc.define(key, make(key))
        return key
    return doc._def(("raw", key), make)


def picture_source(doc):
    """The id of the whole picture in the defs, for a <use> (added once)."""
    return define(doc, "piece_pic_src", lambda i: f'<g id="{i}">{picture(doc)}</g>')


def picture_paint(doc, key, dx, dy, tile):
    """The sunset picture as a paint, its top-left moved to (dx, dy). Only the part tile = (x, y, w, h)
    of the picture is painted (and repeated beyond it): a pattern is drawn off-screen tile by tile,
    so a tile no larger than the shape it fills keeps it cheap. A path filled with it keeps the
    path's own ink box; a clip-path round the whole picture would not, and every piece would
    measure the full picture's width in the drop tests."""
    src = picture_source(doc)
    # the pattern's content is laid out from its tile's top-left, so the picture moves back by it
    x, y, w, h = tile
    pid = define(doc, key, lambda i: (f'<pattern id="{i}" patternUnits="userSpaceOnUse" x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" '
                                      f'patternTransform="translate({dx:g} {dy:g})"><use xlink:href="#{src}" transform="translate({-x:g} {-y:g})"/></pattern>'))
    return f"url(#{pid})"


def piece(doc, i):
    w, h = 52, 78
    card = torn_rect(w, h, i * 3 + 1)
    inner = torn_rect(w - 5, h - 6, i * 3 + 2, 1.2)
    paper = doc.lin([(0, "#fbf4e2"), (1, CREAM[1])], 0, 0, 1, 1)
    dx = -(50 * (i - 1) + 25)
    return "".join([
        soft_shadow(f'<path d="{card}"/>', (-w / 2 - 1.6, -h / 2, w / 2 + 1.6, h / 2), 3, 4, 2.5, 0.45),
        f'<path d="{card}" fill="{paper}" stroke="#b9a57e" stroke-width="0.8"/>',
        f'<path d="{inner}" fill="{picture_paint(doc, f"piece{i}_pic", dx, -PH / 2, (-dx - 27, -1, 54, PH + 2))}"/>',
        f'<path d="{inner}" fill="none" stroke="#7a5a3a" stroke-width="0.7" stroke-opacity="0.6"/>',
        f'<path d="M {-w / 2 + 3} {-h / 2 + 1.5} L {w / 2 - 3} {-h / 2 + 1.5}" stroke="#fff" stroke-width="1.2" stroke-opacity="0.8"/>',
        f'<path d="M {-w / 2 + 2} {-h / 2 + 4} L {w / 2 - 3} {-h / 2 + 4} L {w / 2 - 3} 0 Z" fill="#fff" fill-opacity="0.10"/>',
    ])


# ---------------------------------------------------------------- boxes

def box1(doc):
    front = doc.lin([(0, WOOD[0]), (1, WOOD[2])], 0, 0, 0.3, 1)
    top = doc.lin([(0, shade(WOOD[0], 0.3)), (1, WOOD[0])], 0, 0, 1, 1)
    side = doc.lin([(0, WOOD[2]), (1, WOOD[3])])
    brass = doc.lin([(0, BRASS[0]), (0.5, BRASS[1]), (1, BRASS[2])], 0, 0, 1, 1)
    cid = doc.clip("box1_front", '<rect x="-34" y="-8" width="68" height="40"/>')
    corners = "".join(
        f'<path d="M {x} {y} l {sx * 8} 0 l 0 {sy * 3} l {-sx * 5} 0 l 0 {sy * 5} l {-sx * 3} 0 Z" fill="{brass}" stroke="#6d5420" stroke-width="0.6"/>'
        for x, y, sx, sy in [(-34, -8, 1, 1), (34, -8, -1, 1), (-34, 32, 1, -1), (34, 32, -1, -1)])
    return "".join([
        soft_shadow('<path d="M -34 -8 L -26 -26 L 42 -26 L 42 14 L 34 32 L -34 32 Z"/>', (-34, -26, 42, 32), 4, 5, 3, 0.45),
        f'<path d="M -34 -8 L -26 -26 L 42 -26 L 34 -8 Z" fill="{top}" stroke="{WOOD[3]}" stroke-width="1.4" stroke-linejoin="round"/>',
        f'<path d="M -28 -12 L -23 -23 L 37 -23 L 32 -12 Z" fill="none" stroke="{WOOD[2]}" stroke-width="1" stroke-opacity="0.6"/>',
        f'<path d="M 34 -8 L 42 -26 L 42 14 L 34 32 Z" fill="{side}" stroke="{WOOD[3]}" stroke-width="1.4" stroke-linejoin="round"/>',
        f'<rect x="-34" y="-8" width="68" height="40" fill="{front}" stroke="{WOOD[3]}" stroke-width="1.4"/>',
        f'<g clip-path="{cid}">{combed_grain(-34, 34, -6, 32, 7, WOOD[3], 0.35, 2)}</g>',
        # lid seam
        f'<path d="M -34 3 L 34 3" stroke="{WOOD[3]}" stroke-width="1.6"/><path d="M -34 4.6 L 34 4.6" stroke="#d9a676" stroke-width="0.8" stroke-opacity="0.6"/>',
        f'<path d="M 34 3 L 42 -15" stroke="{WOOD[3]}" stroke-width="1.4"/>',
        corners,
        # clasp
        f'<rect x="-6" y="-8" width="12" height="9" rx="1.5" fill="{brass}" stroke="#6d5420" stroke-width="0.8"/>',
        f'<path d="M -4.5 0 L 4.5 0 L 4.5 8 Q 0 12 -4.5 8 Z" fill="{brass}" stroke="#6d5420" stroke-width="0.8"/>',
        '<circle cx="0" cy="5.5" r="1.6" fill="#3a2a10"/>',
        '<path d="M -33 -7 L 33 -7" stroke="#fff" stroke-width="1" stroke-opacity="0.3"/>',
    ])


def box2(doc):
    plum = "#7a3c78"
    body = doc.lin([(0, shade(plum, 0.15)), (0.5, plum), (1, shade(plum, -0.5))], 0, 0, 0.4, 1)
    lid = doc.lin([(0, shade(plum, 0.45)), (0.5, plum), (1, shade(plum, -0.35))], 0, 0, 0.3, 1)
    side = doc.lin([(0, shade(plum, -0.4)), (1, shade(plum, -0.65))])
    gold = doc.lin([(0, "#f4dc90"), (0.5, BRASS[1]), (1, BRASS[2])], 0, 0, 1, 1)
    return "".join([
        soft_shadow('<path d="M -32 -4 L -32 32 L 30 32 L 38 22 L 38 -12 Z"/>', (-32, -12, 38, 32), 4, 5, 3, 0.45),
        # body
        f'<path d="M 30 0 L 38 -8 L 38 24 L 30 32 Z" fill="{side}" stroke="#2e1430" stroke-width="1.2"/>',
        f'<rect x="-32" y="0" width="62" height="32" fill="{body}" stroke="#2e1430" stroke-width="1.2"/>',
        f'<rect x="-32" y="27" width="62" height="5" fill="{gold}"/>',
        # lid: a low dome seen from the front and a little from above
        f'<path d="M -35 2 L -35 -10 Q -35 -24 -20 -26 L 24 -26 Q 34 -25 41 -18 L 41 -7 L 33 2 Z" fill="{side}" stroke="#2e1430" stroke-width="1.2"/>',
        f'<path d="M -35 2 L -35 -10 Q -35 -22 -22 -22 L 20 -22 Q 33 -22 33 -10 L 33 2 Z" fill="{lid}" stroke="#2e1430" stroke-width="1.2"/>',
        f'<rect x="-35" y="-1.5" width="68" height="4" fill="{gold}" stroke="#6d5420" stroke-width="0.5"/>',
        f'<path d="M -30 -12 Q -30 -18 -22 -18 L 20 -18 Q 28 -18 28 -12" fill="none" stroke="{gold}" stroke-width="1.4"/>',
        # gold flower on the lid, knob on top
        f'<g transform="translate(-1 -9)">' + "".join(
            f'<ellipse cx="0" cy="-4" rx="2.6" ry="4" fill="{gold}" transform="rotate({a})"/>' for a in range(0, 360, 60))
        + '<circle r="2.4" fill="#b0283a"/></g>',
        f'<ellipse cx="3" cy="-26" rx="7" ry="2.5" fill="{gold}" stroke="#6d5420" stroke-width="0.6"/>',
        f'<circle cx="3" cy="-29" r="4" fill="{gold}" stroke="#6d5420" stroke-width="0.6"/>',
        # the catch that lifts the lid, with a knob in the accent colour: the lid opens to a tap, and
        # a keyhole here would promise a key that nothing needs
        f'<path d="M -5 1.5 L 5 1.5 L 4.6 10 Q 0 13 -4.6 10 Z" fill="{gold}" stroke="#6d5420" stroke-width="0.6"/>',
        f'<circle cx="0" cy="8" r="2.6" fill="{ACCENT}" stroke="#6d5420" stroke-width="0.6"/>',
        '<circle cx="-0.8" cy="7.2" r="0.9" fill="#fff" fill-opacity="0.7"/>',
        # lacquer gloss
        '<path d="M -31 -11 Q -31 -20 -21 -20 L 2 -20 Q -14 -17 -28 -7 Z" fill="#fff" fill-opacity="0.45"/>',
        '<path d="M -29 4 L -22 4 L -28 24 L -29 24 Z" fill="#fff" fill-opacity="0.28"/>',
    ])


# ---------------------------------------------------------------- wood blocks

WOOD_SHAPES = {
    1: ("M 0 -32 L 35 28 L -35 28 Z", "#c98a55"),
    2: ("M -36 18 A 36 36 0 0 1 36 18 Z", "#b0784c"),
    3: ("M -24 -28 L 24 -28 Q 28 -28 28 -24 L 28 24 Q 28 28 24 28 L -24 28 Q -28 28 -28 24 L -28 -24 Q -28 -28 -24 -28 Z", "#9a6440"),
}


# the box of each block's outline, for its shadow
WOOD_BOXES = {1: (-35, -32, 35, 28), 2: (-36, -19, 36, 17), 3: (-28, -28, 28, 28)}


def wood(doc, i):
    d, col = WOOD_SHAPES[i]
    if i == 2:
        d = "M -36 17 A 36 36 0 0 1 36 17 Z"
    face = doc.lin([(0, shade(col, 0.3)), (0.6, col), (1, shade(col, -0.25))], 0, 0, 0.7, 1)
    cid = doc.clip(f"wood{i}_clip", f'<path d="{d}"/>')
    inset = {1: "M 0 -20 L 24 22 L -24 22 Z", 2: "M -26 12 A 26 26 0 0 1 26 12 Z", 3: "M -19 -19 L 19 -19 L 19 19 L -19 19 Z"}[i]
    return "".join([
        soft_shadow(f'<path d="{d}"/>', WOOD_BOXES[i], 2, 3, 2.5, 0.45, transform="translate(5 5)"),
        f'<path d="{d}" transform="translate(5 5)" fill="{shade(col, -0.5)}" stroke="{WOOD[3]}" stroke-width="1.4" stroke-linejoin="round"/>',
        f'<path d="{d}" transform="translate(2.5 2.5)" fill="{shade(col, -0.35)}"/>',
        f'<path d="{d}" fill="{face}" stroke="{WOOD[3]}" stroke-width="1.4" stroke-linejoin="round"/>',
        f'<g clip-path="{cid}">{combed_grain(-40, 40, -34, 30, 9, WOOD[3], 0.3, i * 5)}'
        f'<ellipse cx="{8 - i * 4}" cy="{6 + i}" rx="5" ry="2.6" fill="none" stroke="{WOOD[3]}" stroke-width="0.8" stroke-opacity="0.35"/></g>',
        f'<path d="{inset}" fill="none" stroke="{shade(col, -0.45)}" stroke-width="2" stroke-opacity="0.55" stroke-linejoin="round"/>',
        f'<path d="{inset}" fill="none" stroke="#ffe2bd" stroke-width="1" stroke-opacity="0.5" transform="translate(1.2 1.2)" stroke-linejoin="round"/>',
        f'<path d="{d}" fill="none" stroke="#fff" stroke-width="1.2" stroke-opacity="0.35" transform="translate(-0.8 -0.8)" stroke-linejoin="round"/>',
    ])


def mark(doc, i):
    """The little wood mark on Box 1's front (a wood item in miniature, 12 units)."""
    d = {1: "M 0 -6 L 6.5 5 L -6.5 5 Z", 2: "M -6.5 3 A 6.5 6.5 0 0 1 6.5 3 Z", 3: "M -5 -5 L 5 -5 L 5 5 L -5 5 Z"}[i]
    col = WOOD_SHAPES[i][1]
    return (f'<path d="{d}" transform="translate(1 1)" fill="#2e1a0e" fill-opacity="0.7"/>'
            f'<path d="{d}" fill="{shade(col, 0.25)}" stroke="{WOOD[3]}" stroke-width="1" stroke-linejoin="round"/>')


# ---------------------------------------------------------------- key, icons, butterflies

def key(doc):
    brass = doc.lin([(0, "#f6e2a0"), (0.4, BRASS[0]), (0.75, BRASS[1]), (1, BRASS[2])], 0, 0, 0, 1)
    st = 'stroke="#6d5420" stroke-width="1.2" stroke-linejoin="round"'
    shape = ("M -38 0 A 14 14 0 1 1 -10 0 A 14 14 0 1 1 -38 0 Z "
             "M -10 -3.4 L 28 -3.4 L 28 3.4 L -10 3.4 Z M 18 3 L 33 3 L 33 16 L 29 16 L 29 11 L 25 11 L 25 16 L 18 16 Z")
    inner = ('<circle cx="-24" cy="0" r="6.5" fill="#3a2a10" fill-opacity="0.85"/>'
             + "".join(f'<circle cx="{-24 + 10 * math.cos(a):.2f}" cy="{10 * math.sin(a):.2f}" r="2.2" fill="#3a2a10" fill-opacity="0.6"/>'
                       for a in [math.pi / 4 + k * math.pi / 2 for k in range(4)]))
    body = "".join([
        f'<path d="{shape}" fill="{brass}" {st} fill-rule="nonzero"/>',
        inner,
        f'<rect x="-10" y="-6" width="5" height="12" rx="1.5" fill="{brass}" {st}/>',
        f'<rect x="4" y="-5" width="3.5" height="10" rx="1.2" fill="{brass}" {st}/>',
        '<path d="M -34 -6 A 12 12 0 0 1 -20 -12.5" fill="none" stroke="#fffbe8" stroke-width="2" stroke-opacity="0.8" stroke-linecap="round"/>',
        '<path d="M -4 -2 L 26 -2" stroke="#fffbe8" stroke-width="1.2" stroke-opacity="0.7"/>',
    ])
    # The key is shown up to five times its bar size as it turns in the door, so its shadow is one
    # blurred silhouette: the stacked copies of the other items' shadows show as steps that large.
    doc.defs["keyShadowBlur"] = ('<filter id="keyShadowBlur" x="-20%" y="-20%" width="140%" height="140%">'
                                 '<feGaussianBlur stdDeviation="2.2"/></filter>')
    shadow = (f'<g transform="translate(3 5) rotate(-35)" filter="url(#keyShadowBlur)">'
              f'<path d="{shape}" fill="#000" fill-opacity="0.4"/></g>')
    return shadow + f'<g transform="translate(2 0) rotate(-35)">{body}</g>'


ICON_GLYPHS = {
    1: "M 0 -16 C 12 -10 14 4 2 15 C -1 11 -2 8 -2 8 C -10 4 -12 -8 0 -16 Z",
    2: "M 0 -17 C 6 -7 13 -1 13 6 C 13 13 7 17 0 17 C -7 17 -13 13 -13 6 C -13 -1 -6 -7 0 -17 Z",
    3: "M 0 15 C -6 10 -16 3 -16 -5 C -16 -11 -11 -15 -6.5 -15 C -3 -15 -1 -13 0 -10 C 1 -13 3 -15 6.5 -15 C 11 -15 16 -11 16 -5 C 16 3 6 10 0 15 Z",
    4: None,
    5: "M 5 -16 A 16 16 0 1 0 14 9 A 13 13 0 1 1 5 -16 Z",
}


def icon(doc, i):
    col = ICONS[i - 1]
    rim = doc.lin([(0, "#f6e2a0"), (0.45, BRASS[1]), (1, BRASS[2])], 0, 0, 1, 1)
    enamel = doc.rad([(0, shade(col, 0.45)), (0.55, col), (1, shade(col, -0.45))], 0.35, 0.3, 0.8)
    g = ICON_GLYPHS[i]
    cream = "#fff4dc"
    if g is None:  # sun: disc and rays
        rays = "".join(
            f'<path d="M -2.6 -11 L 0 -18 L 2.6 -11 Z" fill="{cream}" transform="rotate({a})"/>' for a in range(0, 360, 45))
        glyph = rays + f'<circle r="8.5" fill="{cream}"/>'
        glyph_sh = rays.replace(cream, "#000") + '<circle r="8.5" fill="#000"/>'
    else:
        glyph = f'<path d="{g}" fill="{cream}"/>'
        glyph_sh = f'<path d="{g}" fill="#000"/>'
        if i == 1:
            glyph += f'<path d="M 1 -11 C 3 -3 2 6 -2 8 M 1 -4 L 6 -7 M 1.5 2 L -5 -2" fill="none" stroke="{shade(col, -0.2)}" stroke-width="1.3" stroke-linecap="round"/>'
    return "".join([
        shadow_circle(doc, 0, 0, 34, 3, 5, 3, 0.45),
        f'<circle r="34" fill="{rim}" stroke="#6d5420" stroke-width="1.4"/>',
        f'<circle r="28.5" fill="{shade(BRASS[2], -0.3)}"/>',
        f'<circle r="27.5" fill="{enamel}"/>',
        f'<g transform="translate(1.2 1.6)" fill-opacity="0.35">{glyph_sh}</g>',
        glyph,
        '<path d="M -22 -8 A 23 23 0 0 1 -4 -23 A 26 26 0 0 0 -18 -3 Z" fill="#fff" fill-opacity="0.45"/>',
        '<path d="M -30 -12 A 32 32 0 0 1 -12 -30" fill="none" stroke="#fffbe8" stroke-width="2" stroke-opacity="0.8" stroke-linecap="round"/>',
    ])


# A butterfly's left wings (the right ones mirror them), tilted by BTRFLY_TILT degrees; the board
# of "f30" draws its outlines from the same paths, so a placed butterfly covers its outline exactly.
BTRFLY_UPPER = "M -2 -4 C -10 -22 -30 -34 -38 -26 C -43 -20 -36 -6 -24 0 C -16 3 -8 3 -2 1 Z"
BTRFLY_LOWER = "M -2 1 C -10 4 -26 8 -28 20 C -29 30 -18 32 -10 24 C -5 18 -3 10 -2 4 Z"
BTRFLY_TILT = -8


def butterfly(doc, i):
    col, edge = FLIES[i - 1]
    up = doc.rad([(0, shade(col, 0.5)), (0.55, col), (1, shade(col, -0.35))], 0.8, 0.6, 0.9)
    low = doc.rad([(0, shade(col, 0.35)), (0.6, shade(col, -0.05)), (1, shade(col, -0.4))], 0.8, 0.2, 0.9)
    upper, lower = BTRFLY_UPPER, BTRFLY_LOWER
    veins = ('<path d="M -3 -2 C -14 -12 -24 -20 -34 -24 M -4 -1 C -14 -6 -24 -8 -33 -8 M -3 2 C -10 8 -18 14 -22 24" '
             f'fill="none" stroke="{edge}" stroke-width="1" stroke-opacity="0.6"/>')
    spots = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff" fill-opacity="0.9"/>'
                    for x, y, r in [(-34, -22, 1.8), (-37, -16, 1.4), (-30, -27, 1.4), (-24, 25, 1.3), (-27, 19, 1.2)])

    def half(flip):
        t = ' transform="scale(-1 1)"' if flip else ""
        return (f'<g{t}>'
                f'<path d="{lower}" fill="{low}" stroke="{edge}" stroke-width="2.2" stroke-linejoin="round"/>'
                f'<path d="{upper}" fill="{up}" stroke="{edge}" stroke-width="2.2" stroke-linejoin="round"/>'
                f'{veins}{spots}</g>')

    shape = f'<path d="{upper}"/><path d="{lower}"/><path d="{upper}" transform="scale(-1 1)"/><path d="{lower}" transform="scale(-1 1)"/>'
    return (soft_shadow(shape, (-43, -34, 43, 32), 3, 6, 3, 0.4, transform=f"rotate({BTRFLY_TILT})")
            + f'<g transform="rotate({BTRFLY_TILT})">'
            + half(False) + half(True)
            + f'<ellipse cx="0" cy="2" rx="3" ry="15" fill="{INK}"/>'
            + f'<circle cx="0" cy="-13" r="3.6" fill="{INK}"/>'
            + f'<path d="M -1 -15 C -4 -24 -8 -30 -12 -32 M 1 -15 C 4 -24 8 -30 12 -32" fill="none" stroke="{INK}" stroke-width="1.3" stroke-linecap="round"/>'
            + f'<circle cx="-12" cy="-32" r="1.8" fill="{INK}"/><circle cx="12" cy="-32" r="1.8" fill="{INK}"/>'
            + '<ellipse cx="-1" cy="-4" rx="1" ry="6" fill="#fff" fill-opacity="0.35"/>'
            + '<path d="M -30 -26 C -26 -28 -20 -24 -16 -20" fill="none" stroke="#fff" stroke-width="1.5" stroke-opacity="0.5" stroke-linecap="round"/>'
            + '<path d="M 30 -26 C 26 -28 20 -24 16 -20" fill="none" stroke="#fff" stroke-width="1.5" stroke-opacity="0.3" stroke-linecap="round"/>'
            + "</g>")


ITEMS = ([f"doll{i}" for i in range(1, 6)] + [f"piece{i}" for i in range(1, 6)] + ["box1", "box2"]
         + [f"wood{i}" for i in range(1, 4)] + ["key1"] + [f"icon{i}" for i in range(1, 6)]
         + [f"btrfly{i}" for i in range(1, 5)])


def draw_items():
    doc = Doc("it")
    for i, (c, n) in enumerate(DOLLS, 1):
        doc.add(f"doll{i}", doll(doc, c, n))
    for i in range(1, 6):
        doc.add(f"piece{i}", piece(doc, i))
    doc.add("box1", box1(doc))
    doc.add("box2", box2(doc))
    for i in range(1, 4):
        doc.add(f"wood{i}", wood(doc, i))
    doc.add("key1", key(doc))
    for i in range(1, 6):
        doc.add(f"icon{i}", icon(doc, i))
    for i in range(1, 5):
        doc.add(f"btrfly{i}", butterfly(doc, i))
    for i, name in enumerate(["mark_tri", "mark_moon", "mark_sq"], 1):
        doc.add(name, mark(doc, i))
    # the whole sunset picture, for anyone who shows the finished board (250 x 74, centred)
    doc.add("piece_picture", f'<g transform="translate({-PW / 2} {-PH / 2})">{picture(doc)}</g>')
    doc.write("items.svg")


# The item art sits this far below the item clip's (0, 0), so that an item the code puts at the
# bar's row y = 30 is centred in its cubby (bar y 60, the middle of its felt).
ITEM_DY = 30

# Each item's ink box in items.svg, shadow included, as the game measures it (x0, y0, x1, y1 around
# the item's own (0, 0)). An item is scaled down to fit the cubby's felt (92 x 76) with a margin,
# and moved so that its ink, not its origin, sits in the middle: a key drawn on the slant or a
# butterfly's shadow must not hang over the brass frame.
ITEM_INK = {"doll": (-26, -41, 26, 42), "piece": (-28, -39.4, 30.4, 43), "box1": (-35.1, -26.7, 46, 37),
            "box2": (-35.6, -33.3, 42, 37), "wood1": (-40, -33.4, 42, 36), "wood2": (-40, -30.8, 43, 26.8),
            "wood3": (-40, -30.8, 40, 36), "key1": (-54.4, -52.6, 61, 65.3), "icon": (-34.7, -34.7, 37, 39),
            "btrfly": (-48, -41.5, 47.5, 42.6)}
CUBBY_FIT = (84, 66)


def bar_fit(item):
    x0, y0, x1, y1 = ITEM_INK.get(item, None) or ITEM_INK[item.rstrip("0123456789")]
    s = min(1.0, CUBBY_FIT[0] / (x1 - x0), CUBBY_FIT[1] / (y1 - y0))
    s = math.floor(s * 1000) / 1000
    return s, round(-(x0 + x1) / 2 * s, 2), round(ITEM_DY - (y0 + y1) / 2 * s, 2)


def item_symbol_name(item):
    base = item[:-1]
    return "Item" + base[0].upper() + base[1:] + item[-1]


# The bar (instance speedControl) stands in the scene at refInvMc = (BAR_X, BAR_Y). ui_bar.svg is
# drawn in scene coordinates, so the art children take origin = [BAR_X, BAR_Y].
BAR_X, BAR_Y = 390, 610
SHELF = (120, 610, 1040, 110)          # the shelf strip in scene coordinates
SLOTS = [BAR_X + 100 * k for k in range(1, 5)]   # item centres 490 .. 790
SLOT_Y = BAR_Y + 30 + ITEM_DY          # 665


def draw_bar():
    doc = Doc("bar")
    x, y, w, h = SHELF
    plank = doc.lin([(0, "#b57d52"), (0.12, WOOD[0]), (0.55, WOOD[1]), (1, WOOD[2])], 0, 0, 0, 1)
    lip = doc.lin([(0, "#c89064"), (1, WOOD[1])], 0, 0, 0, 1)
    cid = doc.clip("shelf_clip", rrect(x, y, w, h, 10))
    parts = [shadow_rrect(x, y, w, h + 10, 10, 0, -6, 6, 0.5),
             rrect(x, y, w, h + 10, 10, f'fill="{plank}" stroke="{WOOD[3]}" stroke-width="2"'),
             f'<g clip-path="{cid}">{combed_grain(x, x + w, y + 14, y + h, 11, WOOD[3], 0.28, 4)}'
             f'{combed_grain(x, x + w, y + 18, y + h, 6, "#e8b48a", 0.18, 9)}</g>',
             rrect(x, y, w, 12, 8, f'fill="{lip}" stroke="{WOOD[3]}" stroke-width="1.5"'),
             f'<path d="M {x + 8} {y + 2.5} L {x + w - 8} {y + 2.5}" stroke="#f2c9a0" stroke-width="1.5" stroke-opacity="0.7"/>',
             f'<rect x="{x}" y="{y + 12}" width="{w}" height="6" fill="#000" fill-opacity="0.18"/>']
    # the cubby window: a brass frame with four felt-lined cubbies
    fx0, fx1 = SLOTS[0] - 56, SLOTS[-1] + 56
    frame = doc.lin([(0, "#f0d890"), (0.4, BRASS[1]), (1, BRASS[2])], 0, 0, 0, 1)
    felt = doc.rad([(0, "#2f5557"), (0.7, "#1d3739"), (1, "#142729")], 0.4, 0.35, 0.75)
    parts.append(shadow_rrect(fx0, y + 16, fx1 - fx0, h - 22, 10, 2, 4, 3, 0.5))
    parts.append(rrect(fx0, y + 16, fx1 - fx0, h - 22, 10, f'fill="{frame}" stroke="#6d5420" stroke-width="2"'))
    parts.append(rrect(fx0 + 4, y + 19, fx1 - fx0 - 8, 3, 1.5, 'fill="#fff" fill-opacity="0.35"'))
    for sx in SLOTS:
        cx0, cy0 = sx - 46, y + 22
        parts.append(rrect(cx0, cy0, 92, h - 34, 7, f'fill="{felt}" stroke="#4e3a14" stroke-width="1.5"'))
        parts.append(f'<path d="M {cx0 + 2} {cy0 + 10} Q {cx0 + 2} {cy0 + 2} {cx0 + 10} {cy0 + 2} L {cx0 + 90} {cy0 + 2}" '
                     'fill="none" stroke="#000" stroke-width="5" stroke-opacity="0.35"/>')
        parts.append(f'<path d="M {cx0 + 4} {cy0 + h - 36} L {cx0 + 88} {cy0 + h - 36}" stroke="#5d8a8a" stroke-width="1.2" stroke-opacity="0.5"/>')
    # the carved panels at either end
    for px0, px1 in [(x + 30, fx0 - 60), (fx1 + 60, x + w - 110)]:
        parts.append(rrect(px0, y + 28, px1 - px0, h - 46, 8, f'fill="none" stroke="{WOOD[3]}" stroke-width="2.5" stroke-opacity="0.6"'))
        parts.append(rrect(px0 + 2, y + 30, px1 - px0, h - 46, 8, 'fill="none" stroke="#e8b48a" stroke-width="1" stroke-opacity="0.35"'))
    # the game's keyhole carved into the left panel: an emblem, sunk flush in the wood and lit
    # only at its rim, so it reads as ornament rather than as something to press
    kx, ky = (x + 30 + fx0 - 60) / 2, y + 64
    rx, ry = 19, 23
    parts.append(f'<ellipse cx="{kx}" cy="{ky}" rx="{rx}" ry="{ry}" fill="{WOOD[2]}" fill-opacity="0.45"/>'
                 # recessed: the shadow falls on the upper left inside the rim, the light on the lower right
                 f'<path d="M {kx - rx} {ky} A {rx} {ry} 0 0 1 {kx} {ky - ry}" fill="none" stroke="{WOOD[3]}" stroke-width="2" stroke-opacity="0.7"/>'
                 f'<path d="M {kx + rx} {ky} A {rx} {ry} 0 0 1 {kx} {ky + ry}" fill="none" stroke="#e8b48a" stroke-width="1.2" stroke-opacity="0.45"/>'
                 f'<ellipse cx="{kx}" cy="{ky}" rx="{rx - 4}" ry="{ry - 4}" fill="none" stroke="{BRASS[2]}" stroke-width="1" stroke-opacity="0.5"/>'
                 f'<circle cx="{kx}" cy="{ky - 5}" r="4.5" fill="{WOOD[3]}" fill-opacity="0.9"/>'
                 f'<path d="M {kx - 2.5} {ky - 3} L {kx + 2.5} {ky - 3} L {kx + 4} {ky + 10} L {kx - 4} {ky + 10} Z" fill="{WOOD[3]}" fill-opacity="0.9"/>')
    # carved scrolls either side, in the panel's own line
    for sx in (-1, 1):
        parts.append(f'<path d="M {kx + sx * (rx + 6)} {ky} q {sx * 14} -12 {sx * 28} 0 q {sx * 8} 7 {sx * 2} 11 '
                     f'q {sx * -6} 3 {sx * -8} -3" fill="none" stroke="{WOOD[3]}" stroke-width="2" stroke-opacity="0.55" stroke-linecap="round"/>'
                     f'<path d="M {kx + sx * (rx + 6)} {ky + 1.2} q {sx * 14} -12 {sx * 28} 0" fill="none" stroke="#e8b48a" '
                     f'stroke-width="1" stroke-opacity="0.3" stroke-linecap="round"/>')
    doc.add("bar_bg", "".join(parts))
    # brass corner fittings (patchmc)
    fit = []
    for cx, cy, sx in [(x, y, 1), (x + w, y, -1)]:
        fit.append(f'<path d="M {cx} {cy + 34} L {cx} {cy + 6} Q {cx} {cy} {cx + sx * 6} {cy} L {cx + sx * 34} {cy} '
                   f'L {cx + sx * 34} {cy + 8} Q {cx + sx * 12} {cy + 10} {cx + sx * 8} {cy + 34} Z" '
                   f'fill="{frame}" stroke="#6d5420" stroke-width="1.5"/>')
        for dx, dy in [(7, 7), (24, 5), (5, 24)]:
            fit.append(f'<circle cx="{cx + sx * dx}" cy="{cy + dy}" r="2" fill="{BRASS[2]}" stroke="#6d5420" stroke-width="0.6"/>'
                       f'<circle cx="{cx + sx * dx - 0.6}" cy="{cy + dy - 0.6}" r="0.8" fill="#fff" fill-opacity="0.8"/>')
    for sx in SLOTS[:-1]:
        fit.append(f'<rect x="{sx + 47}" y="{y + 22}" width="6" height="{h - 34}" rx="2" fill="{frame}" stroke="#6d5420" stroke-width="1"/>')
    doc.add("bar_patch", "".join(fit))
    q = text(0, 11, "?", 32, "#fffaf0", family="DejaVu Serif", box="bar_help_disc")
    doc.add("bar_help", round_button(doc, 27, q, ACCENT, dark_disc=False, box_id="bar_help_disc"))
    doc.write("ui_bar.svg")


def write_items_toml():
    t = Toml("The 25 bar items: Item<Name> symbols, one frame each, the item art from items.svg.\n"
             "Generated by tools/art/ui_items.py; edit the script, not this file.")
    for item in ITEMS:
        sym = item_symbol_name(item)
        t.symbol(sym, frames=1)
        sc, x, y = bar_fit(item)
        if sc < 1:
            t.child(sym, art=f"items.svg#{item}", x=x, y=y, scale=sc)
        else:
            t.child(sym, art=f"items.svg#{item}", x=x, y=y)
        if item == "box1":
            for k, (m, mx) in enumerate([("mark_tri", -20), ("mark_moon", 0), ("mark_sq", 20)], 1):
                t.child(sym, name=f"a{k}", art=f"items.svg#{m}", x=round(x + mx * sc, 2), y=round(y + 21 * sc, 2))
    t.symbol("Bar", frames=1, comment="the inventory bar speedControl; items sit on the row y = 30 at x 100, 200, 300, 400")
    o = [BAR_X, BAR_Y]
    t.child("Bar", name="invBg", art="ui_bar.svg#bar_bg", origin=o)
    t.child("Bar", name="patchmc", symbol="BarPatch")
    for item in ITEMS:
        t.child("Bar", name=item[0].upper() + item[1:], symbol=item_symbol_name(item), x=100, y=30)
    t.child("Bar", name="helpBut", symbol="BarHelpBut", x=(SHELF[0] + SHELF[2] - 55) - BAR_X, y=SLOT_Y - BAR_Y)
    t.symbol("BarPatch", frames=1, comment="brass fittings of the bar")
    t.child("BarPatch", art="ui_bar.svg#bar_patch", origin=o)
    t.symbol("BarHelpBut", frames=1, comment="the bar's help button")
    t.child("BarHelpBut", art="ui_bar.svg#bar_help")
    t.write("items.toml")


if __name__ == "__main__":
    draw_items()
    draw_bar()
    if "--svg-only" not in sys.argv:
        write_items_toml()
