#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""The left wall ("f1") and its close-ups: writes assets/art/f1.svg, f5, f9, f10, f13, f17, f26,
f30, f31.svg and assets/clips/view_f1.toml.

Every object of the wall is drawn once, in the coordinates of its own close-up; the overview
places the same drawing with a transform (OBJ below), so the chest on the wall and the chest seen
near are the same chest. Clip pivots and item positions of the overview's mirrors are that
transform applied to the close-up's numbers.

  python3 tools/art/wall_f1.py
"""
import math
import random
from pathlib import Path

from ui_items import BTRFLY_LOWER, BTRFLY_TILT, BTRFLY_UPPER  # noqa: E402 - the outlines are the butterflies' own wings
from palette import colour_mark  # noqa: E402 - the swatches wear the lock's marks
import common  # noqa: E402
import view_table  # noqa: E402
from common import SvgDoc, check_hotspots, num, phi, wavy_grain  # noqa: E402
from palette import ROOT, ART, CLIPS, WALL, WAINSCOT, WOOD, BRASS, CREAM, PLUM, INK, ACCENT, GLOW  # noqa: F401 - shared with the other generators
WAIN = WAINSCOT
ACC = ACCENT

# palette (docs/room.md)
DOLL_COL = ("#d2453a", "#3f72c4", "#3e9a4e", "#e3b43a", "#8a4f92")
FLY_COL = ("#f08a2e", "#3f86d6", "#e8cc2c", "#e77fb0")
# the swatches' colours as the colour lock numbers them (red 0, orange 1, yellow 2, green 3, blue 4, purple 5)
SWATCH_COLOUR = (3, 5, 1, 4)
SWATCH = (("#5fbf67", "#36954a", "#1f6a31"), ("#a57bd0", "#7b48a6", "#4f2a72"),
          ("#ffb25e", "#ef8a2b", "#b75a12"), ("#6aa2e8", "#2f6cc0", "#1b437f"))

import os
SHOW_MARKS = bool(os.environ.get("SHOW_MARKS"))  # preview only: the code shows a mark once its doll is placed
WAIN_TOP = 400
FLOOR = 540

# The frames of this wall's views in the scene clip, and the hotspots drawn on its overview, from
# the view table (the overview checks that it draws those).
FRAME = view_table.wall_frames("f1")
HOTSPOTS = view_table.hotspot_numbers("f1")

# close-up coordinates -> overview coordinates: (scale, tx, ty)
OBJ = {
    "chest": (0.34, 90 - 220 * 0.34, 575 - 585 * 0.34),
    "dolls": (0.26, 108 - 180 * 0.26, 350 - 540 * 0.26),
    "stool": (0.27, 490 - 640 * 0.27, 577 - 580 * 0.27),
    "shelf": (0.30, 878.0, 244.0),
    "bird": (0.27, 1070 - 640 * 0.27, 190 - 540 * 0.27),
    "board": (0.33, 540 - 640 * 0.33, 100 - 70 * 0.33),
    "paint": (0.27, 820 - 640 * 0.27, 118 - 60 * 0.27),
}


fmt = num


def fmto(v):
    """An opacity: finer than a coordinate, as stacked layers add up their rounding."""
    return ("%.4f" % v).rstrip("0").rstrip(".")


def mix(a, b, t):
    a = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02x" % round(x + (y - x) * t) for x, y in zip(a, b))


def ramp(stops, t):
    """The colour of a gradient's stops at t."""
    if t <= stops[0][0]:
        return stops[0][1]
    for a, b in zip(stops, stops[1:]):
        if t <= b[0]:
            return mix(a[1], b[1], (t - a[0]) / (b[0] - a[0]) if b[0] > a[0] else 1)
    return stops[-1][1]


def lum(col):
    r, g, b = (int(col[i:i + 2], 16) for i in (1, 3, 5))
    return 0.299 * r + 0.587 * g + 0.114 * b


def two(shape, fills):
    """shape, with FILL standing for its fill, drawn with a fill and then with an overlay."""
    return "".join(shape.replace("FILL", f) for f in fills)


class Doc(SvgDoc):
    """One SVG document: shared defs (gradients, filters, clips) and id'd drawings."""

    def __init__(self, prefix):
        super().__init__()
        self.prefix = prefix
        self.cache, self.n = {}, 0

    def _id(self):
        self.n += 1
        return f"{self.prefix}{self.n}"

    def lg(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        key = ("lg", tuple(stops), x1, y1, x2, y2, user)
        if key not in self.cache:
            i = self._id()
            units = ' gradientUnits="userSpaceOnUse"' if user else ""
            st = "".join(self._stop(s) for s in stops)
            self.cache[key] = self.define(i, f'<linearGradient id="{i}" x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}"{units}>{st}</linearGradient>')
        return self.cache[key]

    def rg(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        key = ("rg", tuple(stops), cx, cy, r, fx, fy)
        if key not in self.cache:
            i = self._id()
            f = f' fx="{fmt(fx)}" fy="{fmt(fy)}"' if fx is not None else ""
            st = "".join(self._stop(s) for s in stops)
            self.cache[key] = self.define(i, f'<radialGradient id="{i}" cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}"{f}>{st}</radialGradient>')
        return self.cache[key]

    @staticmethod
    def _stop(s):
        off, col = s[0], s[1]
        op = f' stop-opacity="{fmto(s[2])}"' if len(s) > 2 else ""
        return f'<stop offset="{fmt(off)}" stop-color="{col}"{op}/>'

    def fade(self, col, op, side):
        """The gradient of one side (l, r, t, b) or corner (tl, tr, bl, br) of a soft shadow: opaque
        towards the inside, gone 2 sd outside its edge, following a blurred edge's profile."""
        key = ("fade", col, op, side)
        if key not in self.cache:
            n = len(FADE) - 1
            if len(side) == 1:
                st = [(k / n, col, op * FADE[k]) for k in range(n + 1)]
                ends = {"l": (0, 0, 1, 0), "r": (1, 0, 0, 0), "t": (0, 0, 0, 1), "b": (0, 1, 0, 0)}[side]
                self.cache[key] = self.lg(st, *ends)
            else:
                st = [(k / n, col, op * FADE[n - k]) for k in range(n + 1)]
                cx = 1 if side[1] == "l" else 0
                cy = 1 if side[0] == "t" else 0
                self.cache[key] = self.rg(st, cx, cy, 1)
        return self.cache[key]

    def lit(self, stops):
        """A diagonal light-from-the-top-left ramp made of two cheap axis-aligned gradients: the
        ramp's middle half running top to bottom, and an overlay lightening the left edge and
        darkening the right one by what the diagonal adds there. Returns (fill, overlay)."""
        base = self.lg([(v, ramp(stops, 0.25 + 0.5 * v)) for v in (0, 0.25, 0.5, 0.75, 1)])
        top, q1, q3, end = (lum(ramp(stops, t)) for t in (0, 0.25, 0.75, 1))
        white = max(0.0, (top - q1) / max(1.0, 255 - q1))
        black = max(0.0, (q3 - end) / max(1.0, q3))
        over = self.lg([(0, "#ffffff", round(white, 3)), (0.5, "#ffffff", 0), (0.5, "#000000", 0), (1, "#000000", round(black, 3))], 0, 0, 1, 0)
        return base, over

    def glow(self, stops, cx, cy, r):
        """A radial glow made of two axis-aligned gradients: the vertical run through its centre,
        and a horizontal overlay darkening towards the sides as the glow does. Returns (fill, overlay)."""
        base = self.lg([(k / 8, ramp(stops, min(1.0, abs(k / 8 - cy) / r))) for k in range(9)])
        mid = lum(ramp(stops, 0))
        over = self.lg([(k / 8, "#000000", round(max(0.0, 1 - lum(ramp(stops, min(1.0, abs(k / 8 - cx) / r))) / mid), 3)) for k in range(9)], 0, 0, 1, 0)
        return base, over

    def clip(self, inner):
        i = self._id()
        return self.define(i, f'<clipPath id="{i}">{inner}</clipPath>')

    def write(self, name):
        common.write_art(name, self.text())


def T(name):
    s, tx, ty = OBJ[name]
    return f"translate({fmt(tx)},{fmt(ty)}) scale({s})"


def tp(name, x, y):
    s, tx, ty = OBJ[name]
    return tx + s * x, ty + s * y


def rect(x, y, w, h, fill, rx=0, extra=""):
    r = f' rx="{fmt(rx)}"' if rx else ""
    return f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}"{r} fill="{fill}" {extra}/>'


FADE = [phi(-2 + 4 * k / 6) for k in range(7)]  # a blurred edge from 2 sd outside to 2 sd inside


def soft_steps(op, sd, n=5):
    """A blurred edge as n stacked copies of a shape: (outward growth, fill-opacity) from the
    outermost in, so that the copies together fade like a Gaussian blur of deviation sd."""
    gap = 3.2 * sd / (n - 1)
    grow = [1.6 * sd - k * gap for k in range(n)]
    out, before = [], 0.0
    for k, u in enumerate(grow):
        mid = -(u + grow[k + 1]) / 2 if k + 1 < n else -u + gap / 2
        want = op * phi(mid / sd)
        out.append((u, 1 - (1 - want) / (1 - before)))
        before = want
    return out


def soft_rect(d, x, y, w, h, op, sd, col="#000000"):
    """A rectangle blurred by sd, drawn as a solid core with gradient edges and corners."""
    e = min(2 * sd, w / 2, h / 2)
    xs, ys = (x - e, x + e, x + w - e, x + w + e), (y - e, y + e, y + h - e, y + h + e)
    o = [rect(xs[1], ys[1], xs[2] - xs[1], ys[2] - ys[1], col, 0, f'fill-opacity="{fmto(op * FADE[-1])}"')]
    for i, j, side in ((0, 1, "l"), (2, 1, "r"), (1, 0, "t"), (1, 2, "b"), (0, 0, "tl"), (2, 0, "tr"), (0, 2, "bl"), (2, 2, "br")):
        ww = xs[i + 1] - xs[i] if i != 1 else xs[2] - xs[1]
        hh = ys[j + 1] - ys[j] if j != 1 else ys[2] - ys[1]
        o.append(rect(xs[i], ys[j], ww, hh, d.fade(col, op, side)))
    return "".join(o)


def shadow(d, x, y, w, h, rx=10, op=0.35, sd=10, dx=14, dy=10):
    return soft_rect(d, x + dx, y + dy, w, h, op, sd)


def blurred_ellipse(rx, ry, sd, px, py):
    """How much ink an ellipse blurred by sd leaves at (px, py), as a fraction of the unblurred."""
    lo, hi = max(-rx, px - 4 * sd), min(rx, px + 4 * sd)
    if hi <= lo:
        return 0.0
    n = 64
    step, total = (hi - lo) / n, 0.0
    for k in range(n):
        x = lo + (k + 0.5) * step
        h = ry * math.sqrt(max(0.0, 1 - (x / rx) ** 2))
        total += math.exp(-0.5 * ((x - px) / sd) ** 2) * (phi((h - py) / sd) - phi((-h - py) / sd))
    return total * step / (sd * math.sqrt(2 * math.pi))


def reach(f, level, far):
    """Where the falling f(t), t >= 0, comes down to level."""
    lo, hi = 0.0, far
    for _ in range(30):
        mid = (lo + hi) / 2
        lo, hi = (mid, hi) if f(mid) > level else (lo, mid)
    return (lo + hi) / 2


def ellipse_shadow(d, cx, cy, rx, ry, op=0.4, sd=8, n=5):
    """A blurred ellipse without a filter: n stacked ellipses, each an isoline of the blur (at 10%,
    30%, ... of its peak), so that together they fade as it does, thin ends included."""
    peak = blurred_ellipse(rx, ry, sd, 0, 0)
    o, before = [], 0.0
    for k in range(n):
        level = peak * (k + 0.5) / n
        ex = reach(lambda t: blurred_ellipse(rx, ry, sd, t, 0), level, rx + 4 * sd)
        ey = reach(lambda t: blurred_ellipse(rx, ry, sd, 0, t), level, ry + 4 * sd)
        want = op * peak * (min(k + 1, n - 0.25) / n)
        a = 1 - (1 - want) / (1 - before)
        before = want
        o.append(f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(ex)}" ry="{fmt(ey)}" fill="#000" fill-opacity="{fmto(a)}"/>')
    return "".join(o)


def soft_poly(pts, op, sd, dx=0, dy=0, col="#000"):
    """A soft silhouette of a convex polygon, grown about its box's centre, offset by (dx, dy)."""
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    cx, cy, hw, hh = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2, (max(xs) - min(xs)) / 2, (max(ys) - min(ys)) / 2
    o = []
    for u, a in soft_steps(op, sd):
        sx, sy = (hw + u) / hw, (hh + u) / hh
        q = " ".join(f"{fmt(cx + dx + (px - cx) * sx)},{fmt(cy + dy + (py - cy) * sy)}" for px, py in pts)
        o.append(f'<polygon points="{q}" fill="{col}" fill-opacity="{fmto(a)}"/>')
    return "".join(o)


def bevel(x, y, w, h, rx=6, light="#ffffff", dark="#000000", lo=0.25, do=0.35, sw=3):
    """A raised edge: light on the top left, dark on the bottom right."""
    return (f'<path d="M{fmt(x + rx)},{fmt(y + h)} L{fmt(x)},{fmt(y + h)} L{fmt(x)},{fmt(y)} L{fmt(x + w)},{fmt(y)}" '
            f'fill="none" stroke="{light}" stroke-width="{sw}" stroke-opacity="{lo}"/>'
            f'<path d="M{fmt(x + w)},{fmt(y)} L{fmt(x + w)},{fmt(y + h)} L{fmt(x)},{fmt(y + h)}" fill="none" '
            f'stroke="{dark}" stroke-width="{sw}" stroke-opacity="{do}"/>')


def panel(d, x, y, w, h, seed, base=WOOD[1], rx=6, vertical=False):
    """A wooden board with volume: lit from the top left, grain, bevelled edge."""
    lit = d.lit([(0, mix(base, "#ffffff", 0.14)), (0.55, base), (1, mix(base, "#000000", 0.25))])
    return (two(rect(x, y, w, h, "FILL", rx), lit) + wavy_grain(x + 4, y + 4, w - 8, h - 8, seed, vertical=vertical)
            + bevel(x + 1.5, y + 1.5, w - 3, h - 3, rx))


def brass_knob(d, cx, cy, r):
    """A usable knob: brass rim with the accent glowing in it."""
    return (ellipse_shadow(d, cx + r * 0.35, cy + r * 0.45, r * 1.05, r * 1.0, 0.45, r * 0.25)
            + f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="{d.rg([(0, BRASS[0]), (0.6, BRASS[1]), (1, BRASS[2])], 0.35, 0.3, 0.75)}"/>'
            + f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r * 0.62)}" fill="{d.rg([(0, GLOW), (0.6, ACC), (1, "#c4561b")], 0.35, 0.3, 0.75)}"/>'
            + f'<ellipse cx="{fmt(cx - r * 0.22)}" cy="{fmt(cy - r * 0.25)}" rx="{fmt(r * 0.22)}" ry="{fmt(r * 0.14)}" fill="#fff" fill-opacity="0.7"/>')


def brass_pull(d, cx, cy, w, accent=False):
    """A bail pull: two round posts and a bar, the bar glowing when it is the thing to use."""
    h = w * 0.28
    bar = d.lg([(0, GLOW if accent else BRASS[0]), (0.5, ACC if accent else BRASS[1]), (1, "#b7541a" if accent else BRASS[2])])
    plate = d.lg([(0, BRASS[0]), (0.5, BRASS[1]), (1, BRASS[2])])
    return (ellipse_shadow(d, cx + 4, cy + h * 0.9, w * 0.55, h * 0.5, 0.35, w * 0.04)
            + f'<ellipse cx="{fmt(cx - w * 0.42)}" cy="{fmt(cy)}" rx="{fmt(w * 0.12)}" ry="{fmt(w * 0.12)}" fill="{plate}"/>'
            + f'<ellipse cx="{fmt(cx + w * 0.42)}" cy="{fmt(cy)}" rx="{fmt(w * 0.12)}" ry="{fmt(w * 0.12)}" fill="{plate}"/>'
            + f'<path d="M{fmt(cx - w * 0.42)},{fmt(cy)} Q{fmt(cx - w * 0.4)},{fmt(cy + h * 1.2)} {fmt(cx)},{fmt(cy + h * 1.2)} Q{fmt(cx + w * 0.4)},{fmt(cy + h * 1.2)} {fmt(cx + w * 0.42)},{fmt(cy)}" '
               f'fill="none" stroke="{bar}" stroke-width="{fmt(w * 0.09)}" stroke-linecap="round"/>'
            + f'<path d="M{fmt(cx - w * 0.3)},{fmt(cy + h * 0.95)} Q{fmt(cx)},{fmt(cy + h * 1.1)} {fmt(cx + w * 0.1)},{fmt(cy + h * 1.05)}" fill="none" stroke="#fff" stroke-width="{fmt(w * 0.025)}" stroke-opacity="0.6" stroke-linecap="round"/>')


def hit(x, y, w, h, rx=12):
    return rect(x, y, w, h, "#ffffff", rx, 'fill-opacity="0.004"')


# ---------------------------------------------------------------- the room behind everything

def stepped(levels, want):
    """Fill-opacities for stacked layers that together reach want[k] after the k-th layer."""
    out, before = [], 0.0
    for w in want:
        out.append(1 - (1 - w) / (1 - before))
        before = w
    return out


def light_pool(cx, cy, rx, ry, op, n=28):
    """Light falling on the wall: white fading from op at (cx, cy) to nothing on the ellipse
    (rx, ry), as stacked translucent ellipses (a large radial gradient costs far more)."""
    rho = [1 - k / n for k in range(n)]
    want = [op * (1 - (rho[k] + (rho[k + 1] if k + 1 < n else 0)) / 2) for k in range(n)]
    return "".join(f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx * r)}" ry="{fmt(ry * r)}" fill="#ffffff" fill-opacity="{fmto(a)}"/>'
                   for r, a in zip(rho, stepped(rho, want)))


def vignette(cx, cy, rx, ry, start, op, n=20):
    """The room darkening towards the edges: clear inside start of the ellipse (rx, ry), op at it
    and beyond, as stacked translucent frames (the screen minus a growing ellipse)."""
    rho = [start + (1 - start) * k / n for k in range(n)]
    want = [op * min(1.0, ((rho[k] + (rho[k + 1] if k + 1 < n else 1 + (1 - start) / (2 * n))) / 2 - start) / (1 - start)) for k in range(n)]
    o = []
    for r, a in zip(rho, stepped(rho, want)):
        ex, ey = rx * r, ry * r
        hole = f"M{fmt(cx + ex)},{fmt(cy)} A{fmt(ex)},{fmt(ey)} 0 1 0 {fmt(cx - ex)},{fmt(cy)} A{fmt(ex)},{fmt(ey)} 0 1 0 {fmt(cx + ex)},{fmt(cy)} Z"
        o.append(f'<path d="M0,0 H1280 V720 H0 Z {hole}" fill="#000000" fill-opacity="{fmto(a)}" fill-rule="evenodd"/>')
    return "".join(o)


def room_bg(d, seed=1):
    o = []
    o.append(rect(0, 0, 1280, 720, d.lg([(0, WALL[0]), (0.7, WALL[1]), (1, WALL[2])])))
    # a faint striped paper, brighter where the light falls
    for x in range(0, 1280, 64):
        o.append(rect(x + 22, 40, 20, WAIN_TOP - 40, WALL[2], 0, 'fill-opacity="0.22"'))
        o.append(rect(x + 20, 40, 2, WAIN_TOP - 40, "#4f7e80", 0, 'fill-opacity="0.25"'))
    o.append(light_pool(154, 40, 1152, 324, 0.16))
    # cornice in plum trim
    o.append(rect(0, 0, 1280, 40, d.lg([(0, "#83597f"), (0.45, PLUM[0]), (1, PLUM[1])])))
    o.append(rect(0, 4, 1280, 3, "#9a7096", 0, 'fill-opacity="0.6"'))
    for x in range(0, 1280, 26):
        o.append(rect(x + 6, 22, 14, 10, PLUM[1], 1, 'fill-opacity="0.9"'))
        o.append(rect(x + 6, 22, 14, 2, "#8c6488", 0, 'fill-opacity="0.6"'))
    o.append(rect(0, 34, 1280, 6, "#3e2740"))
    o.append(rect(0, 40, 1280, 22, d.lg([(0, "#000000", 0.35), (1, "#000000", 0)])))
    # wainscot with raised panels
    o.append(rect(0, WAIN_TOP, 1280, FLOOR - WAIN_TOP, d.lg([(0, "#30504f"), (0.2, WAIN), (1, "#1f3436")])))
    for x in range(24, 1280, 256):
        px, py, pw, ph = x, WAIN_TOP + 32, 208, FLOOR - WAIN_TOP - 74
        o.append(rect(px, py, pw, ph, d.lg([(0, "#2f4c4e"), (1, "#253d3f")], 0, 0, 1, 1), 3))
        o.append(bevel(px, py, pw, ph, 3, "#4a6e70", "#132426", 0.7, 0.8, 3))
        o.append(bevel(px + 14, py + 14, pw - 28, ph - 28, 2, "#132426", "#4a6e70", 0.6, 0.45, 2))
    o.append(rect(0, WAIN_TOP - 10, 1280, 18, d.lg([(0, "#4a7476"), (0.4, "#36595b"), (1, "#1d3234")]), 2))
    o.append(rect(0, WAIN_TOP + 8, 1280, 8, d.lg([(0, "#000000", 0.35), (1, "#000000", 0)])))
    o.append(rect(0, FLOOR - 30, 1280, 30, d.lg([(0, "#2e4a4c"), (0.15, "#22393b"), (1, "#172729")])))
    # warm wooden floor, planks narrowing into the distance
    o.append(rect(0, FLOOR, 1280, 720 - FLOOR, d.lg([(0, WOOD[2]), (0.25, WOOD[1]), (1, WOOD[0])])))
    rnd = random.Random(seed)
    y, hgt = FLOOR, 16
    row = 0
    while y < 720:
        off = rnd.uniform(0, 300)
        for x in range(-300, 1400, 340):
            xx = x + off
            o.append(rect(xx, y, 336, hgt, mix(WOOD[1], WOOD[0] if rnd.random() > 0.5 else WOOD[2], rnd.uniform(0, 0.5)), 0, 'fill-opacity="0.55"'))
            o.append(rect(xx + 336, y, 3, hgt, WOOD[3], 0, 'fill-opacity="0.7"'))
        o.append(wavy_grain(0, y + 2, 1280, hgt - 4, seed * 100 + row, n=2, op=0.25))
        o.append(rect(0, y + hgt - 2, 1280, 2, WOOD[3], 0, 'fill-opacity="0.8"'))
        o.append(rect(0, y, 1280, 1.5, "#c48b5e", 0, 'fill-opacity="0.5"'))
        y += hgt
        hgt = int(hgt * 1.22) + 2
        row += 1
    o.append(rect(0, FLOOR, 1280, 26, d.lg([(0, "#000000", 0.45), (1, "#000000", 0)])))
    o.append(vignette(576, 302.4, 960, 540, 0.55, 0.32))
    return "".join(o)


# ---------------------------------------------------------------- chest of drawers (f5)
#
# The top drawer holds doll2. Pulled out, its front comes down DRAWER_DY and grows a little, and the
# doll standing at the drawer's back shows above it; under the top drawer a carved frieze takes what
# the open front covers, so the second drawer stays in sight whole.

DRAWER = (272, 176, 736, 108)         # the top drawer's front: x, y, w, h
DRAWER_MID = DRAWER[1] + DRAWER[3] / 2
DRAWER_DY, DRAWER_GROW = 80, 1.06
DOLL2_AT, DOLL2_SCALE = (640, 232), 1.2   # hidden by the shut front, its head and belly above the open one
LOWER_DRAWERS = ((372, 68), (448, 62))    # the two drawers that stay shut (y, height), clear of the down arrow

def chest_body(d):
    o = [ellipse_shadow(d, 660, 584, 450, 16, 0.5, 9), shadow(d, 240, 150, 800, 410, 8, 0.35, 14, 22, 8)]
    for fx in (262, 1018):
        o.append(f'<path d="M{fx - 24},555 Q{fx - 26},588 {fx},588 Q{fx + 26},588 {fx + 24},555 Z" fill="{d.lg([(0, WOOD[1]), (1, WOOD[3])], 0, 0, 1, 1)}"/>')
    o.append(rect(240, 150, 800, 410, d.lg([(0, "#9b6542"), (0.5, WOOD[1]), (1, WOOD[2])], 0, 0, 1, 0)))
    o.append(wavy_grain(246, 156, 790, 396, 11, n=30))
    o.append(panel(d, 240, 150, 30, 410, 12, WOOD[2], 2, True))
    o.append(panel(d, 1010, 150, 30, 410, 13, WOOD[2], 2, True))
    o.append(rect(232, 540, 816, 22, d.lg([(0, WOOD[1]), (1, WOOD[3])]), 3))
    # the slab on top
    o.append(rect(218, 118, 844, 40, d.lg([(0, "#c08a5d"), (0.35, WOOD[0]), (0.36, WOOD[1]), (1, WOOD[3])]), 6))
    o.append(wavy_grain(224, 120, 830, 14, 14, n=3, op=0.3))
    o.append(rect(222, 121, 836, 2.5, "#e0b084", 0, 'fill-opacity="0.7"'))
    o.append(rect(240, 158, 800, 12, d.lg([(0, "#000000", 0.45), (1, "#000000", 0)])))
    # a lace runner on the slab
    o.append(f'<path d="M420,118 L860,118 L860,130 Q850,142 840,130 Q830,142 820,130 Q810,142 800,130 Q790,142 780,130 Q770,142 760,130 Q750,142 740,130 '
             f'Q730,142 720,130 Q710,142 700,130 Q690,142 680,130 Q670,142 660,130 Q650,142 640,130 Q630,142 620,130 Q610,142 600,130 Q590,142 580,130 '
             f'Q570,142 560,130 Q550,142 540,130 Q530,142 520,130 Q510,142 500,130 Q490,142 480,130 Q470,142 460,130 Q450,142 440,130 Q430,142 420,130 Z" fill="{CREAM[0]}" fill-opacity="0.92"/>')
    # a brass candlestick and a little dish on the slab
    o.append(ellipse_shadow(d, 330, 120, 60, 8, 0.5, 5))
    o.append(f'<path d="M292,118 Q300,100 322,98 L322,40 L338,40 L338,98 Q360,100 368,118 Z" fill="{d.lg([(0, BRASS[0]), (0.5, BRASS[1]), (1, BRASS[2])], 0, 0, 1, 0)}"/>')
    o.append(f'<ellipse cx="330" cy="98" rx="22" ry="6" fill="{BRASS[0]}"/>')
    o.append(rect(318, -30, 24, 72, d.lg([(0, CREAM[0]), (1, CREAM[1])], 0, 0, 1, 0), 3))
    o.append(ellipse_shadow(d, 930, 120, 70, 8, 0.5, 5))
    o.append(f'<path d="M872,104 Q930,96 988,104 Q980,122 930,124 Q880,122 872,104 Z" fill="{d.lg([(0, "#3f7f82"), (1, "#1f4244")], 0, 0, 1, 1)}"/>')
    o.append(f'<ellipse cx="930" cy="104" rx="58" ry="8" fill="#5d9a9c"/><ellipse cx="930" cy="104" rx="50" ry="5" fill="#24494b"/>')
    o.append(f'<circle cx="915" cy="101" r="7" fill="{BRASS[1]}"/><circle cx="938" cy="102" r="6" fill="#d7d0c0"/>')
    o.append(f'<path d="M300,548 Q400,574 500,556 Q640,584 780,556 Q880,574 980,548 Z" fill="{d.lg([(0, WOOD[1]), (1, WOOD[3])])}"/>')
    # the frieze under the top drawer: a sunk panel with an inlaid garland, no pull (it is no drawer)
    fy0, fy1 = DRAWER[1] + DRAWER[3] + 6, LOWER_DRAWERS[0][0] - 6
    o.append(rect(274, fy0, 732, fy1 - fy0, d.lg([(0, WOOD[2]), (1, WOOD[1])]), 4))
    o.append(bevel(276, fy0 + 2, 728, fy1 - fy0 - 4, 4, "#000000", "#ffffff", 0.3, 0.18, 2))
    o.append(wavy_grain(280, fy0 + 4, 720, fy1 - fy0 - 8, 29, n=5, op=0.2))
    fm = (fy0 + fy1) / 2
    o.append(f'<path d="M320,{fmt(fm)} Q400,{fmt(fm - 22)} 480,{fmt(fm)} T640,{fmt(fm)} T800,{fmt(fm)} T960,{fmt(fm)}" fill="none" stroke="{CREAM[1]}" stroke-width="3" stroke-opacity="0.55"/>')
    for k, x in enumerate(range(360, 960, 80)):
        yy = fm + (-9 if k % 2 == 0 else 9)
        o.append(f'<ellipse cx="{x}" cy="{fmt(yy)}" rx="13" ry="6" fill="{CREAM[1]}" fill-opacity="0.6" transform="rotate({-25 if k % 2 == 0 else 25} {x} {fmt(yy)})"/>')
    o.append(f'<circle cx="640" cy="{fmt(fm)}" r="12" fill="{BRASS[1]}"/><circle cx="640" cy="{fmt(fm)}" r="6" fill="{CREAM[0]}" fill-opacity="0.8"/>')
    # the two lower drawers
    for i, (y, h) in enumerate(LOWER_DRAWERS):
        o.append(rect(270, y - 4, 740, h + 8, "#2a1a10"))
        o.append(panel(d, 274, y, 732, h, 20 + i, WOOD[1], 6))
        o.append(bevel(300, y + 16, 680, h - 32, 4, "#000000", "#ffffff", 0.25, 0.15, 2))
        o.append(brass_pull(d, 450, y + h / 2 - 8, 90))
        o.append(brass_pull(d, 830, y + h / 2 - 8, 90))
    return "".join(o)


def chest_back(d):
    """The top drawer pulled out: its inside seen from above, from the opening down to where the
    open front stands (the shut front covers all of it)."""
    x, y, w, h = DRAWER
    b = y + DRAWER_DY + h / 2 - h / 2 * DRAWER_GROW + 4   # the open front's top edge, a little under it
    o = [rect(x, y - 4, w, b - y + 4, "#1e120a")]
    o.append(f'<path d="M{x + 20},{y + 6} L{x + w - 20},{y + 6} L{x + w - 6},{fmt(b)} L{x + 6},{fmt(b)} Z" fill="{d.lg([(0, WOOD[2]), (1, WOOD[1])])}"/>')
    o.append(f'<path d="M{x + 20},{y + 6} L{x + w - 20},{y + 6} L{x + w - 20},{y + 22} L{x + 20},{y + 22} Z" fill="{WOOD[3]}" fill-opacity="0.8"/>')
    o.append(f'<path d="M{x + 56},{y + 26} L{x + w - 56},{y + 26} L{x + w - 44},{fmt(b)} L{x + 44},{fmt(b)} Z" fill="{d.lg([(0, CREAM[1]), (1, CREAM[0])])}" fill-opacity="0.95"/>')
    for xx in range(x + 76, x + w - 56, 40):
        o.append(f'<path d="M{xx},{y + 28} L{xx - 10},{fmt(b - 2)}" stroke="#c9b48c" stroke-width="1.5" stroke-opacity="0.5"/>')
    o.append(f'<path d="M{x + 8},{y + 6} L{x + 20},{y + 6} L{x + 12},{fmt(b)} L{x},{fmt(b)} Z" fill="{WOOD[3]}"/>'
             f'<path d="M{x + w - 20},{y + 6} L{x + w - 8},{y + 6} L{x + w},{fmt(b)} L{x + w - 12},{fmt(b)} Z" fill="{WOOD[2]}"/>')
    o.append(rect(x + 20, y + 22, w - 40, 14, d.lg([(0, "#000000", 0.4), (1, "#000000", 0)])))
    return "".join(o)


def chest_front(d):
    x, y, w, h = DRAWER
    return (panel(d, x, y, w, h, 30, WOOD[1], 6)
            + bevel(x + 26, y + 14, w - 52, h - 28, 4, "#000000", "#ffffff", 0.25, 0.15, 2)
            + brass_pull(d, 640, DRAWER_MID - 10, 110, accent=True))


def chest_drop(d):
    """The open front's shadow on the frieze under it."""
    x, y, w, h = DRAWER
    return soft_rect(d, x, y + DRAWER_DY + h / 2 + h / 2 * DRAWER_GROW - 20, w, 36, 0.5, 8)


# ---------------------------------------------------------------- the doll cabinet (f9, f10)

def doll_shape(cx, cy, s):
    """A nesting doll's outline, as the items draw them (about 52 x 82 at s = 1)."""
    def p(x, y):
        return f"{fmt(cx + x * s)},{fmt(cy + y * s)}"
    r = fmt(19 * s)
    return (f'M{p(-13, -8)} A{r},{r} 0 1 1 {p(13, -8)} '
            f'C{p(24, -4)} {p(30, 12)} {p(28, 26)} C{p(27, 37)} {p(18, 41)} {p(0, 41)} C{p(-18, 41)} {p(-27, 37)} {p(-28, 26)} '
            f'C{p(-30, 12)} {p(-24, -4)} {p(-13, -8)} Z')


DOLL_X = [330 + 155 * i for i in range(5)]
DOLL_Y = 300
DOLL_S = 1.75
HINGE_D = 235


def dolls_body(d):
    o = [shadow(d, 190, 80, 900, 460, 8, 0.45, 14, 24, 14)]
    o.append(two(rect(200, 96, 880, 428, "FILL", 4), d.lit([(0, WOOD[1]), (1, WOOD[3])])))
    o.append(wavy_grain(206, 100, 868, 420, 41, n=26, op=0.3))
    o.append(rect(235, 118, 810, 380, "#1b0f09"))
    # a carved crest on the crown
    o.append(f'<path d="M520,64 Q560,64 580,44 Q610,18 640,22 Q670,18 700,44 Q720,64 760,64 Z" fill="{d.lg([(0, "#c08a5d"), (0.5, WOOD[1]), (1, WOOD[3])], 0, 0, 0, 1)}"/>')
    o.append(f'<path d="M560,62 Q600,58 615,40 Q640,28 665,40 Q680,58 720,62" fill="none" stroke="#e0b084" stroke-width="2.5" stroke-opacity="0.6"/>')
    o.append(f'<circle cx="640" cy="46" r="11" fill="{d.rg([(0, BRASS[0]), (0.7, BRASS[1]), (1, BRASS[2])], 0.35, 0.3, 0.7)}"/>')
    # crown and base mouldings
    o.append(rect(176, 62, 928, 40, d.lg([(0, "#c08a5d"), (0.3, WOOD[0]), (0.31, WOOD[1]), (1, WOOD[3])]), 5))
    o.append(rect(188, 94, 904, 10, WOOD[3]))
    o.append(rect(180, 64, 920, 3, "#e0b084", 0, 'fill-opacity="0.7"'))
    o.append(rect(188, 514, 904, 30, d.lg([(0, WOOD[0]), (0.4, WOOD[1]), (1, WOOD[3])]), 4))
    o.append(rect(188, 514, 904, 3, "#d19c6e", 0, 'fill-opacity="0.6"'))
    for bx in (260, 1020):
        o.append(f'<path d="M{bx - 22},544 L{bx + 22},544 L{bx + 8},576 L{bx - 8},576 Z" fill="{d.lg([(0, WOOD[1]), (1, WOOD[3])])}"/>')
    return "".join(o)


def recess(d, i):
    cx, cy, s = DOLL_X[i], DOLL_Y, DOLL_S * 1.1
    shape = doll_shape(cx, cy, s)
    col = DOLL_COL[i]
    cl = d.clip(f'<path d="{shape}"/>')
    o = [f'<path d="{shape}" fill="{d.lg([(0, mix(col, "#000000", 0.55)), (1, mix(col, "#000000", 0.25))], 0, 0, 1, 1)}"/>']
    # a painted silhouette in the doll's own colour, with the belly disc of the dolls
    o.append(f'<path d="{doll_shape(cx, cy + 2, s * 0.86)}" fill="{col}" fill-opacity="0.55"/>')
    o.append(f'<circle cx="{fmt(cx)}" cy="{fmt(cy + 12 * s)}" r="{fmt(11 * s)}" fill="{CREAM[0]}" fill-opacity="0.22"/>')
    o.append(f'<circle cx="{fmt(cx)}" cy="{fmt(cy - 22 * s)}" r="{fmt(11 * s)}" fill="{CREAM[0]}" fill-opacity="0.22"/>')
    # its inner shadow: nested strokes of the shape moved down and right, fading outwards
    inner = doll_shape(cx + 7, cy + 7, s)
    o.append(f'<g clip-path="{cl}">' + "".join(f'<path d="{inner}" fill="none" stroke="#000" stroke-width="{fmt(18 + 2 * u)}" stroke-opacity="{fmto(a)}"/>'
                                              for u, a in soft_steps(0.75, 5, 9) if 18 + 2 * u > 0) + "</g>")
    o.append(f'<path d="{shape}" fill="none" stroke="{d.lg([(0, "#2a170c"), (0.5, WOOD[2]), (1, "#d9a273")], 0, 0, 1, 1)}" stroke-width="4"/>')
    # brass pips below the recess: its number
    for k in range(i + 1):
        px = cx + (k - i / 2) * 16
        o.append(f'<circle cx="{fmt(px)}" cy="{fmt(cy + 48 * s + 26)}" r="5.5" fill="{d.rg([(0, BRASS[0]), (0.7, BRASS[1]), (1, BRASS[2])], 0.35, 0.3, 0.7)}"/>')
    return "".join(o)


def dolls_leaf(d, with_recesses=True):
    o = [panel(d, 235, 118, 810, 380, 50, WOOD[1], 3)]
    o.append(two(rect(262, 144, 756, 328, "FILL", 4), d.lit([(0, "#b47b52"), (0.5, WOOD[0]), (1, WOOD[1])])))
    o.append(wavy_grain(266, 148, 748, 320, 51, n=22, op=0.25))
    o.append(bevel(262, 144, 756, 328, 4, "#000000", "#ffd8b0", 0.35, 0.35, 3))
    for hy in (150, 436):
        o.append(rect(236, hy, 16, 44, d.lg([(0, BRASS[0]), (1, BRASS[2])], 0, 0, 1, 0), 3))
    o.append(rect(1016, 270, 18, 60, d.lg([(0, BRASS[0]), (0.5, BRASS[1]), (1, BRASS[2])], 0, 0, 1, 0), 4))
    o.append(f'<circle cx="1025" cy="300" r="4" fill="{BRASS[2]}"/>')
    if with_recesses:
        for i in range(5):
            o.append(recess(d, i))
    return "".join(o)


def dolls_shade(d):
    return rect(235, 118, 810, 380, "#1b0f09")


def dolls_inside(d):
    """Behind the doll door: a plum velvet niche with a little easel."""
    o = [two(rect(235, 118, 810, 380, "FILL"), d.glow([(0, "#7d5679"), (0.6, PLUM[1]), (1, "#2c1c2e")], 0.4, 0.4, 0.7))]
    for x in range(250, 1045, 22):
        o.append(rect(x, 118, 8, 380, "#000000", 0, 'fill-opacity="0.08"'))
    o.append(f'<path d="M235,118 L1045,118 L1015,146 L265,146 Z" fill="#000" fill-opacity="0.35"/>')
    o.append(f'<path d="M235,118 L265,146 L265,470 L235,498 Z" fill="#000" fill-opacity="0.45"/>')
    o.append(f'<path d="M1045,118 L1015,146 L1015,470 L1045,498 Z" fill="#000" fill-opacity="0.2"/>')
    o.append(rect(235, 470, 810, 28, d.lg([(0, WOOD[2]), (1, WOOD[3])])))
    # easel legs behind the card
    o.append(f'<path d="M600,470 L640,200 L680,470" fill="none" stroke="{WOOD[1]}" stroke-width="10" stroke-linecap="round"/>')
    o.append(f'<path d="M640,220 L660,470" fill="none" stroke="{WOOD[2]}" stroke-width="8" stroke-linecap="round"/>')
    o.append(rect(585, 392, 110, 10, WOOD[2], 3))
    o.append(ellipse_shadow(d, 650, 470, 120, 8, 0.5, 5))
    return "".join(o)


# ---------------------------------------------------------------- the footstool (f13)

STOOL_HINGE = 222


def stool_body(d):
    o = [ellipse_shadow(d, 650, 584, 380, 16, 0.55, 9), shadow(d, 300, 300, 680, 230, 14, 0.35, 12, 18, 8)]
    for lx in (345, 935):
        o.append(f'<path d="M{lx - 22},512 L{lx + 22},512 Q{lx + 12},540 {lx + 16},552 Q{lx + 6},572 {lx},582 Q{lx - 6},572 {lx - 16},552 Q{lx - 12},540 {lx - 22},512 Z" '
                 f'fill="{d.lg([(0, WOOD[0]), (0.5, WOOD[1]), (1, WOOD[3])], 0, 0, 1, 0)}"/>')
        o.append(f'<ellipse cx="{lx}" cy="580" rx="8" ry="4" fill="{BRASS[1]}"/>')
    o.append(rect(310, 338, 660, 182, d.lg([(0, "#9d6843"), (0.5, WOOD[1]), (1, WOOD[2])], 0, 0, 1, 0), 8))
    o.append(wavy_grain(316, 344, 648, 170, 61, n=14))
    o.append(two(rect(340, 362, 600, 132, "FILL", 10), d.lit([(0, PLUM[0]), (1, PLUM[1])])))
    o.append(bevel(340, 362, 600, 132, 10, "#000000", "#ffffff", 0.4, 0.15, 3))
    for k in range(9):
        x = 370 + k * 67.5
        o.append(f'<path d="M{fmt(x)},366 Q{fmt(x + 34)},430 {fmt(x)},490" fill="none" stroke="#3e2740" stroke-width="2" stroke-opacity="0.5"/>')
    o.append(f'<path d="M330,512 Q640,540 950,512" fill="none" stroke="{WOOD[3]}" stroke-width="6" stroke-opacity="0.6"/>')
    o.append(rect(310, 338, 660, 10, "#000", 0, 'fill-opacity="0.3"'))
    return "".join(o)


def stool_inside(d):
    o = [f'<path d="M338,222 L942,222 L966,342 L314,342 Z" fill="{WOOD[3]}"/>']
    o.append(f'<path d="M352,230 L928,230 L928,262 L352,262 Z" fill="{d.lg([(0, WOOD[1]), (1, WOOD[2])])}"/>')
    o.append(f'<path d="M352,262 L928,262 L950,338 L330,338 Z" fill="{d.lg([(0, "#3a2415"), (1, WOOD[2])])}"/>')
    o.append(f'<path d="M338,222 L352,230 L330,338 L314,342 Z" fill="#2b1a0f"/><path d="M942,222 L928,230 L950,338 L966,342 Z" fill="{WOOD[2]}"/>')
    o.append(wavy_grain(356, 266, 570, 66, 62, n=5, op=0.3))
    o.append(rect(352, 262, 576, 12, "#000", 0, 'fill-opacity="0.35"'))
    return "".join(o)


def stool_lid(d):
    """The cushioned lid, closed; its hinge runs along y = STOOL_HINGE at the back."""
    top = f'M340,210 Q640,186 940,210 L982,300 Q640,318 298,300 Z'
    o = [f'<path d="{top}" fill="{d.rg([(0, "#9a7396"), (0.5, PLUM[0]), (1, PLUM[1])], 0.35, 0.3, 0.8)}"/>']
    for row, (y, x0, x1) in enumerate(((236, 380, 900), (274, 350, 930))):
        n = 6 if row == 0 else 7
        for k in range(n):
            x = x0 + (x1 - x0) * k / (n - 1)
            o.append(f'<path d="M{fmt(x - 18)},{y - 10} Q{fmt(x)},{y} {fmt(x + 18)},{y - 10}" fill="none" stroke="#3e2740" stroke-width="1.6" stroke-opacity="0.6"/>')
            o.append(f'<circle cx="{fmt(x)}" cy="{y}" r="5" fill="{d.rg([(0, BRASS[0]), (1, BRASS[2])], 0.35, 0.3, 0.7)}"/>')
    o.append(f'<path d="M360,212 Q640,192 920,212" fill="none" stroke="#c7a3c2" stroke-width="3" stroke-opacity="0.5"/>')
    o.append(f'<path d="M298,300 Q640,318 982,300 L982,342 Q640,356 298,342 Z" fill="{d.lg([(0, PLUM[0]), (1, "#3e2740")])}"/>')
    for k in range(29):
        x = 312 + k * 23.4
        yy = 332 + 8 * math.sin(math.pi * (x - 298) / 684)
        o.append(f'<circle cx="{fmt(x)}" cy="{fmt(yy)}" r="3.4" fill="{BRASS[1]}"/>')
    o.append(brass_pull(d, 640, 310, 100, accent=True))
    return "".join(o)


def stool_lid_open(d):
    """The lid stood up and leaning back: its lined underside faces us."""
    o = [shadow(d, 330, 40, 620, 182, 6, 0.4, 10, 14, 6)]
    o.append(f'<path d="M352,44 L928,44 L950,222 L330,222 Z" fill="{d.lg([(0, WOOD[2]), (1, WOOD[1])])}"/>')
    o.append(wavy_grain(356, 50, 568, 166, 63, n=10))
    o.append(f'<path d="M380,66 L900,66 L916,202 L364,202 Z" fill="{d.lg([(0, CREAM[1]), (1, CREAM[0])])}"/>')
    for k in range(8):
        x = 400 + k * 70
        o.append(f'<path d="M{x},70 L{x - 8},198" stroke="#c9b48c" stroke-width="1.5" stroke-opacity="0.6"/>')
    o.append(f'<path d="M380,66 L900,66 L916,202 L364,202 Z" fill="none" stroke="{BRASS[1]}" stroke-width="3"/>')
    for hx in (420, 860):
        o.append(rect(hx - 24, 210, 48, 16, d.lg([(0, BRASS[0]), (1, BRASS[2])]), 3))
    return "".join(o)


# ---------------------------------------------------------------- the bookshelf (f17)

BOX2_AT = (640, 401)
BOX2_S = 1.7


def books(d, x0, x1, floor_y, top_y, seed, gap=None):
    rnd = random.Random(seed)
    cols = [PLUM[0], "#2f5456", WOOD[2], "#7b2f2a", "#385c3a", "#c9a24a", "#4e3d6b", CREAM[1], "#1f2a2b", "#8a5a3b"]
    o, x = [], x0
    while x < x1:
        w = rnd.uniform(26, 52)
        if gap and gap[0] - 4 < x + w and x < gap[1]:
            x = gap[1]
            continue
        if x + w > x1:
            break
        h = rnd.uniform(0.72, 0.95) * (floor_y - top_y)
        c = rnd.choice(cols)
        y = floor_y - h
        o.append(rect(x, y, w - 2, h, d.lg([(0, mix(c, "#ffffff", 0.2)), (0.35, c), (1, mix(c, "#000000", 0.45))], 0, 0, 1, 0), 3))
        for by in (y + h * 0.12, y + h * 0.82):
            o.append(rect(x + 1, by, w - 4, 6, BRASS[1], 0, 'fill-opacity="0.75"'))
        if rnd.random() > 0.5:
            o.append(rect(x + w * 0.22, y + h * 0.35, w * 0.5, h * 0.16, CREAM[0], 2, 'fill-opacity="0.6"'))
        x += w
    return "".join(o)


def shelf(d):
    o = [shadow(d, 240, -180, 800, 1280, 8, 0.45, 16, 26, 10)]
    o.append(rect(240, -180, 800, 1280, d.lg([(0, WOOD[2]), (1, WOOD[3])], 0, 0, 1, 0)))
    o.append(rect(280, -140, 720, 1180, d.lg([(0, "#24160d"), (1, "#3b2414")], 0, 0, 1, 0)))
    o.append(wavy_grain(284, -140, 712, 1180, 71, col="#000", op=0.2, n=20, vertical=True))
    comps = [(-140, 160), (190, 460), (490, 760), (790, 1040)]
    o.append(books(d, 296, 990, 160, -140, 72))
    o.append(books(d, 296, 990, 460, 190, 73, gap=(520, 770)))
    o.append(books(d, 296, 760, 760, 490, 74))
    # a stack of lying books and a small brass globe on the lower shelf
    for k, (w, c) in enumerate(((200, "#7b2f2a"), (180, "#2f5456"), (190, PLUM[0]))):
        y = 760 - 34 * (k + 1)
        o.append(rect(790 + k * 6, y, w, 32, d.lg([(0, mix(c, "#ffffff", 0.2)), (1, mix(c, "#000000", 0.4))]), 3))
        o.append(rect(790 + k * 6 + w - 14, y + 2, 8, 28, CREAM[1], 1, 'fill-opacity="0.7"'))
    o.append(books(d, 296, 990, 1040, 790, 75))
    # a little brass easel-frame beside Box 2's place
    for y0, y1 in comps:
        o.append(rect(280, y0, 720, 26, d.lg([(0, "#000000", 0.5), (1, "#000000", 0)])))
        o.append(rect(280, y0, 30, y1 - y0, d.lg([(0, "#000000", 0.4), (1, "#000000", 0)], 0, 0, 1, 0)))
    for y in (160, 460, 760, 1040):
        o.append(rect(264, y, 752, 30, d.lg([(0, "#c08a5d"), (0.25, WOOD[0]), (0.3, WOOD[1]), (1, WOOD[3])]), 2))
        o.append(rect(264, y + 30, 752, 12, "#000", 0, 'fill-opacity="0.35"'))
    o.append(panel(d, 240, -180, 40, 1280, 76, WOOD[1], 2, True))
    o.append(panel(d, 1000, -180, 40, 1280, 77, WOOD[2], 2, True))
    o.append(rect(222, -200, 836, 40, d.lg([(0, "#c08a5d"), (0.3, WOOD[0]), (0.31, WOOD[1]), (1, WOOD[3])]), 5))
    o.append(rect(230, 1060, 820, 46, d.lg([(0, WOOD[1]), (1, WOOD[3])]), 3))
    # No contact shadow for Box 2 here: the shelf stays when the box is taken, and the box's own
    # drawing brings its shadow with it.
    return "".join(o)


# ---------------------------------------------------------------- the birdhouse (f26)

BIRD_HINGE = 560


def bird_body(d):
    o = [ellipse_shadow(d, 660, 546, 260, 14, 0.5, 8)]
    o.append(soft_poly([(450, 282), (640, 118), (830, 282), (830, 528), (450, 528)], 0.4, 12, 22, 12))
    body = "M450,282 L640,118 L830,282 L830,528 L450,528 Z"
    o.append(f'<path d="{body}" fill="{d.lg([(0, CREAM[0]), (0.6, CREAM[1]), (1, "#c9b791")], 0, 0, 1, 0)}"/>')
    cl = d.clip(f'<path d="{body}"/>')
    o.append(f'<g clip-path="{cl}">' + "".join(rect(x, 120, 2, 408, "#b9a47a", 0, 'fill-opacity="0.5"') for x in range(470, 830, 38)) + "</g>")
    o.append(f'<path d="{body}" fill="{d.lg([(0, "#000000", 0), (0.7, "#000000", 0), (1, "#000000", 0.18)], 0, 0, 1, 0)}"/>')
    # round window in the gable
    o.append(f'<circle cx="640" cy="214" r="38" fill="{d.lg([(0, WOOD[0]), (1, WOOD[3])], 0, 0, 1, 1)}"/>')
    o.append(f'<circle cx="640" cy="214" r="28" fill="#140c07"/>')
    o.append(f'<path d="M614,206 A28,28 0 0 1 660,192" fill="none" stroke="#000" stroke-width="8" stroke-opacity="0.4"/>')
    # the door's frame and sill
    o.append(rect(546, 288, 188, 202, d.lg([(0, WOOD[1]), (1, WOOD[3])], 0, 0, 1, 1), 10))
    o.append(rect(540, 488, 200, 14, d.lg([(0, WOOD[0]), (1, WOOD[2])]), 3))
    # perch
    o.append(rect(628, 500, 24, 10, WOOD[2]))
    o.append(f'<ellipse cx="640" cy="512" rx="14" ry="7" fill="{BRASS[1]}"/>')
    # roof of plum shingles
    for side in (-1, 1):
        x2 = 640 + side * 252
        o.append(f'<path d="M640,84 L{x2},304 L{x2 - side * 24},320 L640,118 Z" fill="{d.lg([(0, "#83597f"), (1, PLUM[1])], 0, 0, 1, 1)}"/>')
        for k in range(1, 6):
            t = k / 6
            xa, ya = 640 + side * 252 * t, 84 + 220 * t
            o.append(f'<path d="M{fmt(xa)},{fmt(ya)} L{fmt(xa - side * 24)},{fmt(ya + 16)}" stroke="#3e2740" stroke-width="3" stroke-opacity="0.6"/>')
        o.append(f'<path d="M640,84 L{x2},304" stroke="#9a7096" stroke-width="3" stroke-opacity="{0.8 if side < 0 else 0.3}"/>')
    for side in (-1, 1):
        for k in range(7):
            t0 = (k + 0.6) / 8
            xa, ya = 640 + side * 220 * t0, 118 + 192 * t0
            o.append(f'<circle cx="{fmt(xa)}" cy="{fmt(ya + 6)}" r="9" fill="{CREAM[0]}" stroke="{PLUM[1]}" stroke-width="2"/>')
    for fx, fy, fc in ((498, 470, "#d2453a"), (784, 470, "#3f72c4")):
        o.append(f'<path d="M{fx},{fy + 40} Q{fx - 6},{fy + 20} {fx},{fy}" fill="none" stroke="#3e7a4a" stroke-width="3"/>')
        o.append(f'<path d="M{fx},{fy + 24} q-14,-4 -16,-14 q12,-2 16,14" fill="#3e9a4e"/>')
        for a in range(5):
            ang = a * 72 * math.pi / 180
            o.append(f'<circle cx="{fmt(fx + 9 * math.cos(ang))}" cy="{fmt(fy + 9 * math.sin(ang))}" r="7" fill="{fc}" fill-opacity="0.85"/>')
        o.append(f'<circle cx="{fx}" cy="{fy}" r="5" fill="{BRASS[0]}"/>')
    o.append(f'<circle cx="640" cy="84" r="12" fill="{d.rg([(0, BRASS[0]), (1, BRASS[2])], 0.35, 0.3, 0.7)}"/>')
    o.append(rect(430, 524, 420, 22, d.lg([(0, WOOD[0]), (1, WOOD[3])]), 4))
    return "".join(o)


def bird_inside(d):
    o = [rect(556, 298, 168, 188, d.rg([(0, "#3b2616"), (1, "#120a05")], 0.5, 0.35, 0.7), 8)]
    for k in range(14):
        a = k * 0.45
        o.append(f'<path d="M{fmt(566 + k * 11)},{fmt(486 - 6 * math.sin(a))} q{fmt(12 + 4 * math.cos(a))},-22 {fmt(28)},-6" fill="none" stroke="#c9a24a" stroke-width="2.5" stroke-opacity="0.75"/>')
    o.append(rect(556, 298, 168, 20, "#000", 8, 'fill-opacity="0.4"'))
    return "".join(o)


def bird_door(d):
    o = [rect(560, 300, 160, 184, d.lg([(0, "#b77d52"), (0.6, WOOD[0]), (1, WOOD[1])], 0, 0, 1, 1), 8)]
    for x in (600, 640, 680):
        o.append(rect(x, 302, 2, 180, WOOD[3], 0, 'fill-opacity="0.6"'))
    o.append(wavy_grain(564, 304, 152, 176, 81, vertical=True, n=8))
    o.append(bevel(561, 301, 158, 182, 8))
    for hy in (318, 446):
        o.append(rect(558, hy, 30, 14, d.lg([(0, BRASS[0]), (1, BRASS[2])]), 3))
    o.append(f'<path d="M600,330 Q640,318 680,330" fill="none" stroke="{WOOD[3]}" stroke-width="4" stroke-opacity="0.5"/>')
    o.append(brass_knob(d, 696, 394, 14))
    return "".join(o)


def bird_shade(d):
    return rect(560, 300, 160, 184, "#140c07", 8)


# ---------------------------------------------------------------- the butterfly board (f30)

BOARD_HINGE = 300
FLY_AT = [(492, 214), (788, 214), (492, 408), (788, 408)]
FLY_S = 1.5


def fly_outline(d, cx, cy, s, col):
    """A butterfly's place: the butterfly's own wings (items.svg), pale and dashed, so that the
    butterfly put here covers it exactly; its colour dot below."""
    wings = (f'<path d="{BTRFLY_UPPER}"/><path d="{BTRFLY_LOWER}"/>'
             f'<path d="{BTRFLY_UPPER}" transform="scale(-1 1)"/><path d="{BTRFLY_LOWER}" transform="scale(-1 1)"/>')
    dark = mix(col, "#000000", 0.45)
    return (f'<g transform="translate({fmt(cx)} {fmt(cy)}) scale({fmt(s)}) rotate({BTRFLY_TILT})">'
            f'<g fill="{col}" fill-opacity="0.32">{wings}</g>'
            f'<g fill="none" stroke="{dark}" stroke-width="1.4" stroke-dasharray="4.5 3.2" stroke-linejoin="round">{wings}</g>'
            f'<ellipse cx="0" cy="2" rx="3" ry="15" fill="{dark}" fill-opacity="0.5"/>'
            f'<path d="M -1 -15 C -4 -24 -8 -30 -12 -32 M 1 -15 C 4 -24 8 -30 12 -32" fill="none" stroke="{dark}" stroke-width="1" stroke-opacity="0.6"/>'
            '</g>'
            f'<circle cx="{fmt(cx)}" cy="{fmt(cy + 48 * s)}" r="{fmt(4 * s)}" fill="{col}"/>'
            f'<circle cx="{fmt(cx)}" cy="{fmt(cy + 48 * s)}" r="{fmt(4 * s)}" fill="none" stroke="{BRASS[2]}" stroke-width="1.5"/>')


def board_niche(d):
    o = [rect(318, 88, 644, 444, "#15272a", 6)]
    o.append(two(rect(318, 88, 644, 444, "FILL", 6), d.glow([(0, "#2e4f52"), (1, "#0f1c1e")], 0.55, 0.5, 0.7)))
    o.append(f'<path d="M318,88 L962,88 L936,114 L344,114 Z" fill="#000" fill-opacity="0.45"/><path d="M318,88 L344,114 L344,506 L318,532 Z" fill="#000" fill-opacity="0.5"/>')
    o.append(f'<path d="M962,88 L936,114 L936,506 L962,532 Z" fill="#5a8486" fill-opacity="0.25"/><path d="M318,532 L344,506 L936,506 L962,532 Z" fill="#5a8486" fill-opacity="0.3"/>')
    # a plum cushion for the picture piece
    o.append(ellipse_shadow(d, 650, 470, 150, 14, 0.6, 7))
    o.append(f'<path d="M500,430 Q640,404 780,430 Q792,470 780,480 Q640,496 500,480 Q488,470 500,430 Z" fill="{d.rg([(0, "#9a7396"), (0.6, PLUM[0]), (1, PLUM[1])], 0.4, 0.3, 0.8)}"/>')
    return "".join(o)


def board_leaf(d):
    o = [shadow(d, 300, 70, 680, 480, 6, 0.5, 12, 20, 12)]
    o.append(two(rect(300, 70, 680, 480, "FILL", 6), d.lit([(0, "#7a4d30"), (0.5, WOOD[2]), (1, WOOD[3])])))
    o.append(wavy_grain(306, 76, 668, 468, 91, n=30, op=0.3))
    o.append(bevel(301, 71, 678, 478, 6, "#ffd8b0", "#000000", 0.35, 0.5, 3))
    o.append(two(rect(332, 102, 616, 416, "FILL", 3), d.lit([(0, BRASS[0]), (0.5, BRASS[1]), (1, BRASS[2])])))
    o.append(two(rect(340, 110, 600, 400, "FILL", 2), d.lit([(0, "#fbf4e2"), (0.5, CREAM[0]), (1, CREAM[1])])))
    rnd = random.Random(92)
    for _ in range(60):
        x, y = rnd.uniform(345, 935), rnd.uniform(115, 505)
        o.append(f'<path d="M{fmt(x)},{fmt(y)} l{fmt(rnd.uniform(8, 30))},0" stroke="#c9b48c" stroke-width="1" stroke-opacity="0.35"/>')
    o.append(f'<path d="M340,110 L940,110 L940,118 L348,118 L348,510 L340,510 Z" fill="#000" fill-opacity="0.18"/>')
    for i, (x, y) in enumerate(FLY_AT):
        o.append(fly_outline(d, x, y, FLY_S, FLY_COL[i]))
    for hy in (120, 480):
        o.append(rect(298, hy, 12, 40, d.lg([(0, BRASS[0]), (1, BRASS[2])], 0, 0, 1, 0), 3))
    return "".join(o)


def board_shade(d):
    return rect(300, 70, 680, 480, "#0d0805", 6)


def board_latch(d):
    return rect(966, 286, 16, 48, d.lg([(0, BRASS[0]), (1, BRASS[2])], 0, 0, 1, 0), 4)


def board_hook(d):
    return (f'<path d="M470,72 L640,16 L810,72" fill="none" stroke="{BRASS[2]}" stroke-width="3"/>'
            f'<circle cx="640" cy="16" r="7" fill="{BRASS[1]}"/>')


# ---------------------------------------------------------------- the colour painting (f31)

def painting(d):
    o = [f'<path d="M500,66 L640,8 L780,66" fill="none" stroke="{BRASS[2]}" stroke-width="3"/><circle cx="640" cy="8" r="7" fill="{BRASS[1]}"/>']
    o.append(shadow(d, 250, 60, 780, 470, 4, 0.5, 14, 24, 14))
    o.append(rect(250, 60, 780, 470, d.lg([(0, "#f0d58c"), (0.35, BRASS[1]), (0.7, BRASS[2]), (1, "#6e5420")], 0, 0, 1, 1), 4))
    for inset, col, op in ((14, BRASS[0], 0.7), (30, "#6e5420", 0.8), (38, BRASS[0], 0.5)):
        o.append(rect(250 + inset, 60 + inset, 780 - 2 * inset, 470 - 2 * inset, "none", 3, f'stroke="{col}" stroke-width="3" stroke-opacity="{op}"'))
    for k in range(40):
        x = 262 + k * 19.4
        o.append(f'<circle cx="{fmt(x)}" cy="82" r="3.5" fill="{BRASS[0]}" fill-opacity="0.8"/><circle cx="{fmt(x)}" cy="508" r="3.5" fill="{BRASS[2]}" fill-opacity="0.8"/>')
    cx0, cy0, cw, ch = 300, 110, 680, 370
    o.append(rect(cx0, cy0, cw, ch, d.lg([(0, "#f6ecd2"), (0.6, "#e9d9b4"), (1, "#cdb88d")], 0, 0, 1, 1)))
    # a soft painted horizon behind the swatches
    o.append(f'<path d="M300,380 Q480,350 640,372 Q820,394 980,360 L980,480 L300,480 Z" fill="#b99a6a" fill-opacity="0.45"/>')
    o.append(f'<path d="M300,420 Q520,400 700,424 Q860,444 980,416 L980,480 L300,480 Z" fill="#8a6d44" fill-opacity="0.35"/>')
    rnd = random.Random(101)
    for i, (light, mid, dark) in enumerate(SWATCH):
        x, y, w, h = 330 + i * 160, 150, 140, 270
        wob = []
        for t in range(0, 21):
            wob.append((x + w * t / 20, y + rnd.uniform(-4, 4)))
        for t in range(1, 21):
            wob.append((x + w + rnd.uniform(-4, 4), y + h * t / 20))
        for t in range(19, -1, -1):
            wob.append((x + w * t / 20, y + h + rnd.uniform(-5, 5)))
        for t in range(19, 0, -1):
            wob.append((x + rnd.uniform(-4, 4), y + h * t / 20))
        path = "M" + " L".join(f"{fmt(a)},{fmt(b)}" for a, b in wob) + " Z"
        o.append(soft_rect(d, x + 8, y + 8, w, h, 0.3, 5, "#3b2a14"))
        o.append(two(f'<path d="{path}" fill="FILL"/>', d.lit([(0, light), (0.45, mid), (1, dark)])))
        cl = d.clip(f'<path d="{path}"/>')
        strokes = []
        for k in range(16):
            sx = x + rnd.uniform(-20, w)
            sy = y + rnd.uniform(0, h)
            col = light if rnd.random() > 0.45 else dark
            strokes.append(f'<path d="M{fmt(sx)},{fmt(sy)} q{fmt(rnd.uniform(30, 60))},{fmt(rnd.uniform(-30, -10))} {fmt(rnd.uniform(60, 110))},{fmt(rnd.uniform(-20, 10))}" '
                           f'fill="none" stroke="{col}" stroke-width="{fmt(rnd.uniform(6, 16))}" stroke-linecap="round" stroke-opacity="{fmt(rnd.uniform(0.25, 0.5))}"/>')
        o.append(f'<g clip-path="{cl}">{"".join(strokes)}</g>')
        o.append(f'<path d="M{x + 10},{y + 14} L{x + w - 30},{y + 8}" stroke="#fff" stroke-width="4" stroke-opacity="0.35" stroke-linecap="round"/>')
        # a drip of paint under each swatch, as a painter's study would have
        o.append(f'<path d="M{x + 30 + i * 17},{y + h} q-4,18 0,28 q6,6 8,-2 q2,-12 -2,-26 Z" fill="{mid}"/>')
        # the swatch's mark, painted in cream, the same mark the lock's cell shows for this colour
        m = colour_mark(SWATCH_COLOUR[i], 34)
        mx, my = x + w / 2, y + h / 2
        o.append(f'<path d="{m}" transform="translate({fmt(mx + 3)} {fmt(my + 4)})" fill="#000" fill-opacity="0.3"/>'
                 f'<path d="{m}" transform="translate({fmt(mx)} {fmt(my)})" fill="#fbf3dc" stroke="{dark}" stroke-width="3" stroke-linejoin="round"/>')
    o.append(f'<path d="M880,462 q14,-16 26,-2 q10,10 22,-6 q8,-8 20,2" fill="none" stroke="#5b4424" stroke-width="2.5" stroke-opacity="0.7"/>')
    o.append(rect(cx0, cy0, cw, 10, "#000", 0, 'fill-opacity="0.2"'))
    o.append(rect(cx0, cy0, 10, ch, "#000", 0, 'fill-opacity="0.15"'))
    o.append(rect(580, 500, 120, 24, d.lg([(0, BRASS[0]), (1, BRASS[2])]), 4))
    o.append(rect(596, 509, 88, 4, "#6e5420", 2, 'fill-opacity="0.6"'))
    o.append(rect(596, 516, 60, 3, "#6e5420", 2, 'fill-opacity="0.5"'))
    return "".join(o)


# ---------------------------------------------------------------- documents

def write_art():
    # close-ups: each its own object at identity, on the same room
    d = Doc("f5_")
    d.add("f5_bg", room_bg(d, 5) + chest_body(d))
    d.add("door1_back", chest_back(d))
    d.add("door1_drop", chest_drop(d))
    d.add("door1_front", chest_front(d))
    x, y, w, h = DRAWER
    d.add("door1_hit", hit(x - 10, y - 10, w + 20, h + 20))
    oh = h * DRAWER_GROW
    d.add("door1_hit_open", hit(640 - w * DRAWER_GROW / 2 - 10, DRAWER_MID + DRAWER_DY - oh / 2 - 10, w * DRAWER_GROW + 20, oh + 20))
    d.write("f5.svg")

    d = Doc("f9_")
    d.add("f9_bg", room_bg(d, 9) + dolls_body(d))
    d.add("dolls_leaf", dolls_leaf(d))
    d.write("f9.svg")

    d = Doc("f10_")
    d.add("f10_bg", room_bg(d, 9) + dolls_body(d))
    d.add("cab_inside", dolls_inside(d))
    d.add("cab_leaf", dolls_leaf(d))
    d.add("cab_shade", dolls_shade(d))
    d.add("cab_hit_open", hit(214, 110, 150, 400))
    d.add("cab_hit", hit(230, 112, 820, 392))
    d.write("f10.svg")

    d = Doc("f13_")
    d.add("f13_bg", room_bg(d, 13) + stool_body(d))
    d.add("stool_inside", stool_inside(d))
    d.add("stool_lid", stool_lid(d))
    d.add("stool_lid_open", stool_lid_open(d))
    d.add("stool_hit", hit(290, 180, 700, 176))
    d.add("stool_hit_open", hit(320, 36, 640, 196))
    d.write("f13.svg")

    d = Doc("f17_")
    d.add("f17_bg", room_bg(d, 17) + shelf(d))
    d.write("f17.svg")

    d = Doc("f26_")
    sb, sx, sy = OBJ["bird"]
    ss, stx, sty = OBJ["shelf"]
    # the bookshelf under the birdhouse, seen through the birdhouse's close-up transform
    under = f'<g transform="scale({1 / sb}) translate({-sx},{-sy})"><g transform="{T("shelf")}">{shelf(d)}</g></g>'
    d.add("f26_bg", room_bg(d, 26) + under + bird_body(d))
    d.add("bird_inside", bird_inside(d))
    d.add("bird_door", bird_door(d))
    d.add("bird_shade", bird_shade(d))
    d.add("bird_hit", hit(550, 290, 180, 204))
    d.add("bird_hit_open", hit(520, 286, 110, 210))
    d.write("f26.svg")

    d = Doc("f30_")
    d.add("f30_bg", room_bg(d, 30) + board_hook(d))
    d.add("board_niche", board_niche(d))
    d.add("board_leaf", board_leaf(d))
    d.add("board_shade", board_shade(d))
    d.add("board_hit", hit(292, 62, 696, 496))
    d.add("board_hit_open", hit(270, 60, 140, 500))
    d.write("f30.svg")

    d = Doc("f31_")
    d.add("f31_bg", room_bg(d, 31) + painting(d))
    d.write("f31.svg")

    # the overview: the same drawings, placed small
    d = Doc("f1_")
    rug = (ellipse_shadow(d, 500, 600, 330, 30, 0.4, 8)
           + f'<ellipse cx="496" cy="592" rx="320" ry="34" fill="{d.rg([(0, "#8a6687"), (0.7, PLUM[0]), (1, PLUM[1])], 0.45, 0.4, 0.6)}"/>'
           + f'<ellipse cx="496" cy="592" rx="290" ry="26" fill="none" stroke="{CREAM[1]}" stroke-width="3" stroke-dasharray="10 6" stroke-opacity="0.7"/>'
           + f'<ellipse cx="496" cy="592" rx="240" ry="19" fill="none" stroke="{BRASS[1]}" stroke-width="2" stroke-opacity="0.6"/>')
    sconce = (f'<path d="M898,290 q-10,30 0,60" fill="none" stroke="{BRASS[2]}" stroke-width="5"/>'
              f'<ellipse cx="898" cy="290" rx="70" ry="90" fill="{d.rg([(0, "#ffd9a0", 0.35), (1, "#ffd9a0", 0)])}"/>'
              f'<path d="M880,282 L916,282 L906,250 L890,250 Z" fill="{CREAM[0]}"/><rect x="893" y="282" width="10" height="10" fill="{BRASS[1]}"/>')
    portrait = (ellipse_shadow(d, 241, 161, 40, 50, 0.4, 4) +
                f'<ellipse cx="236" cy="156" rx="40" ry="50" fill="{d.lg([(0, BRASS[0]), (1, BRASS[2])], 0, 0, 1, 1)}"/>'
                f'<ellipse cx="236" cy="156" rx="32" ry="42" fill="{CREAM[0]}"/>'
                f'<path d="M218,196 Q214,174 228,166 Q220,156 226,140 Q236,126 248,138 Q252,148 246,156 L254,160 L248,164 Q262,178 256,196 Z" fill="{PLUM[1]}"/>'
                f'<path d="M236,106 L236,88" stroke="{BRASS[2]}" stroke-width="2"/><circle cx="236" cy="86" r="3" fill="{BRASS[1]}"/>')
    bg = [room_bg(d, 1), rug, sconce, portrait]
    bg.append(f'<g transform="{T("chest")}">{chest_body(d)}</g>')
    bg.append(f'<g transform="{T("dolls")}">{dolls_body(d)}</g>')
    bg.append(f'<g transform="{T("stool")}">{stool_body(d)}</g>')
    bg.append(f'<g transform="{T("shelf")}">{shelf(d)}</g>')
    bg.append(f'<g transform="{T("bird")}">{bird_body(d)}</g>')
    bg.append(f'<g transform="{T("board")}">{board_hook(d)}</g>')
    bg.append(f'<g transform="{T("paint")}">{painting(d)}</g>')
    d.add("f1_bg", "".join(bg))
    d.add("m_chest_back", chest_back(d), T("chest"))
    d.add("m_chest_drop", chest_drop(d), T("chest"))
    d.add("m_chest_front", chest_front(d), T("chest"))
    d.add("m_cab_inside", dolls_inside(d), T("dolls"))
    d.add("m_cab_leaf", dolls_leaf(d), T("dolls"))
    d.add("m_cab_shade", dolls_shade(d), T("dolls"))
    d.add("m_stool_inside", stool_inside(d), T("stool"))
    d.add("m_stool_lid", stool_lid(d), T("stool"))
    d.add("m_stool_lid_open", stool_lid_open(d), T("stool"))
    d.add("m_bird_inside", bird_inside(d), T("bird"))
    d.add("m_bird_door", bird_door(d), T("bird"))
    d.add("m_bird_shade", bird_shade(d), T("bird"))
    d.add("m_board_niche", board_niche(d), T("board"))
    d.add("m_board_leaf", board_leaf(d), T("board"))
    d.add("m_board_shade", board_shade(d), T("board"))
    d.add("m_board_latch", board_latch(d), T("board"))
    # hotspots: generous, and not overlapping one another
    hots = {
        9: hit(*box("chest", 212, 110, 1070, 595)),
        10: hit(*box("dolls", 170, 16, 1110, 580)),
        11: hit(*box("stool", 280, 170, 1000, 600)),
        12: hit(940, 196, 260, 390),
        13: hit(*box("bird", 380, 60, 900, 548)),
        14: hit(*box("board", 280, 50, 1000, 570)),
        15: hit(*box("paint", 230, 0, 1050, 570)),
    }
    check_hotspots("f1", hots)
    for n, shape in hots.items():
        d.add(f"hot{n}", shape)
    d.write("f1.svg")


def box(name, x0, y0, x1, y1):
    a, b = tp(name, x0, y0)
    c, e = tp(name, x1, y1)
    return a, b, c - a, e - b


# ---------------------------------------------------------------- timelines

def swing_keys(frames_scales, hx, px, base=1.0):
    """Keys that keep a child riding on a leaf that swings on the vertical hinge x = hx."""
    return [{"frame": f, "x": float(hx + (px - hx) * s), "scaleX": float(base * s)} for f, s in frames_scales]


def write_clips():
    t = common.Timelines("The left wall (\"f1\") and its close-ups.\n"
                         "Generated by tools/art/wall_f1.py; edit the script, not this file.", common.real_hundredths_point0)
    ov = "f1.svg#"

    # ---- hotspots
    for n in HOTSPOTS:
        t.symbol(f"Hot{n}", 1)
        t.child(f"Hot{n}", art=f"{ov}hot{n}")

    # ---- f5: the chest, its top drawer holds doll2
    t.symbol("DoorDoll2", 12, {"open": 6, "close": 12}, [1, 6, 12])
    t.child("DoorDoll2", name="back", art="f5.svg#door1_back")
    t.child("DoorDoll2", name="doll2", art="items.svg#doll2", x=DOLL2_AT[0], y=DOLL2_AT[1], scale=DOLL2_SCALE)
    t.child("DoorDoll2", name="drop", art="f5.svg#door1_drop", keys=[{"frame": 1, "alpha": 0.0}, {"frame": 6, "alpha": 1.0}, {"frame": 12, "alpha": 0.0}])
    t.child("DoorDoll2", name="leaf", art="f5.svg#door1_front", origin=[640, DRAWER_MID], x=640, y=DRAWER_MID,
            keys=[{"frame": 1, "y": DRAWER_MID, "scale": 1.0}, {"frame": 6, "y": DRAWER_MID + DRAWER_DY, "scale": DRAWER_GROW},
                  {"frame": 12, "y": DRAWER_MID, "scale": 1.0}])
    t.child("DoorDoll2", name="Door1", art="f5.svg#door1_hit", frames=[1, 1])
    t.child("DoorDoll2", name="doll2close", art="f5.svg#door1_hit_open", frames=[6, 6])
    t.child("DoorDoll2", name="doll2open", art="f5.svg#door1_hit", frames=[12, 12])

    # ---- f9: the doll door and its slots
    t.symbol("DollDoor", 1)
    t.child("DollDoor", name="leaf", art="f9.svg#dolls_leaf")
    for i in range(5):
        n = i + 1
        t.symbol(f"SlotDoll{n}", 10, {"end": 10}, [1, 10])
        t.child(f"SlotDoll{n}", name=f"doll{n}", art=f"items.svg#doll{n}", frames=[2, 10],
                keys=[{"frame": 2, "scale": DOLL_S * 1.35, "alpha": 0.0, "y": -30.0}, {"frame": 8, "scale": DOLL_S * 1.02, "alpha": 1.0, "y": 2.0},
                      {"frame": 10, "scale": DOLL_S, "alpha": 1.0, "y": 0.0}])
        t.child("DollDoor", name=f"d{n}", symbol=f"SlotDoll{n}", x=DOLL_X[i], y=DOLL_Y)

    # ---- f10: the same cabinet, opening by itself onto piece1
    sw = [(1, 1.0), (6, 0.1), (11, 1.0)]
    t.symbol("DoorPiece1", 11, {"open": 6, "close": 11}, [1, 6, 11])
    t.child("DoorPiece1", name="back", art="f10.svg#cab_inside")
    t.child("DoorPiece1", name="piece1", art="items.svg#piece1", x=640, y=330, scale=2.6)
    t.child("DoorPiece1", name="leaf", art="f10.svg#cab_leaf", origin=[HINGE_D, 300], x=HINGE_D, y=300,
            keys=[{"frame": f, "scaleX": s} for f, s in sw])
    for i in range(5):
        t.child("DoorPiece1", name=f"dollIn{i + 1}", art=f"items.svg#doll{i + 1}", y=DOLL_Y, x=DOLL_X[i], scaleY=DOLL_S,
                keys=swing_keys(sw, HINGE_D, DOLL_X[i], DOLL_S))
    t.child("DoorPiece1", name="shade", art="f10.svg#cab_shade", origin=[HINGE_D, 300], x=HINGE_D, y=300,
            keys=[{"frame": 1, "scaleX": 1.0, "alpha": 0.0}, {"frame": 6, "scaleX": 0.1, "alpha": 0.55}, {"frame": 11, "scaleX": 1.0, "alpha": 0.0}])
    t.child("DoorPiece1", name="piece1close", art="f10.svg#cab_hit_open", frames=[6, 6])
    t.child("DoorPiece1", name="piece1open", art="f10.svg#cab_hit", frames=[11, 11])

    # ---- f13: the footstool, its lid lifts onto wood2
    H = STOOL_HINGE
    t.symbol("DoorWood2", 13, {"open": 7, "close": 13}, [1, 7, 13])
    t.child("DoorWood2", name="back", art="f13.svg#stool_inside")
    t.child("DoorWood2", name="wood2", art="items.svg#wood2", x=640, y=292, scale=1.75)
    t.child("DoorWood2", name="lid", art="f13.svg#stool_lid", origin=[640, H], x=640, y=H, frames=[1, 4],
            keys=[{"frame": 1, "scaleY": 1.0}, {"frame": 4, "scaleY": 0.2}])
    t.child("DoorWood2", name="lidUp", art="f13.svg#stool_lid_open", origin=[640, H], x=640, y=H, frames=[4, 10],
            keys=[{"frame": 4, "scaleY": 0.15}, {"frame": 7, "scaleY": 1.0}, {"frame": 10, "scaleY": 0.15}])
    t.child("DoorWood2", name="lid", art="f13.svg#stool_lid", origin=[640, H], x=640, y=H, frames=[10, 13],
            keys=[{"frame": 10, "scaleY": 0.2}, {"frame": 13, "scaleY": 1.0}])
    t.child("DoorWood2", name="Door3", art="f13.svg#stool_hit", frames=[1, 1])
    t.child("DoorWood2", name="wood2close", art="f13.svg#stool_hit_open", frames=[7, 7])
    t.child("DoorWood2", name="wood2open", art="f13.svg#stool_hit", frames=[13, 13])

    # ---- f17: Box 2 on the bookshelf
    t.symbol("PickBox2", 1)
    t.child("PickBox2", name="box2", art="items.svg#box2", scale=BOX2_S)

    # ---- f26: the birdhouse door onto btrfly1
    sw = [(1, 1.0), (5, 0.1), (10, 1.0)]
    t.symbol("DoorBtrfly1", 10, {"open": 5, "close": 10}, [1, 5, 10])
    t.child("DoorBtrfly1", name="back", art="f26.svg#bird_inside")
    t.child("DoorBtrfly1", name="btrfly1", art="items.svg#btrfly1", x=640, y=392, scale=1.45)
    t.child("DoorBtrfly1", name="leaf", art="f26.svg#bird_door", origin=[BIRD_HINGE, 392], x=BIRD_HINGE, y=392,
            keys=[{"frame": f, "scaleX": s} for f, s in sw])
    t.child("DoorBtrfly1", name="shade", art="f26.svg#bird_shade", origin=[BIRD_HINGE, 392], x=BIRD_HINGE, y=392,
            keys=[{"frame": 1, "scaleX": 1.0, "alpha": 0.0}, {"frame": 5, "scaleX": 0.1, "alpha": 0.6}, {"frame": 10, "scaleX": 1.0, "alpha": 0.0}])
    t.child("DoorBtrfly1", name="btrfyDoor1", art="f26.svg#bird_hit", frames=[1, 1])
    t.child("DoorBtrfly1", name="btrfly1close", art="f26.svg#bird_hit_open", frames=[5, 5])
    t.child("DoorBtrfly1", name="btrfly1open", art="f26.svg#bird_hit", frames=[10, 10])

    # ---- f30: the butterfly board, itself the door of piece2
    sw = [(1, 1.0), (6, 0.1), (11, 1.0)]
    t.symbol("BtrflyDoor", 11, {"open": 6, "close": 11}, [1, 6, 11])
    t.child("BtrflyDoor", name="back", art="f30.svg#board_niche")
    t.child("BtrflyDoor", name="piece2", art="items.svg#piece2", x=640, y=352, scale=2.4)
    t.child("BtrflyDoor", name="leaf", art="f30.svg#board_leaf", origin=[BOARD_HINGE, 310], x=BOARD_HINGE, y=310,
            keys=[{"frame": f, "scaleX": s} for f, s in sw])
    for i, (x, y) in enumerate(FLY_AT):
        n = i + 1
        t.symbol(f"SlotBtrfly{n}", 10, {"end": 10}, [1, 10])
        t.child(f"SlotBtrfly{n}", name=f"btrfly{n}", art=f"items.svg#btrfly{n}", frames=[2, 10],
                keys=[{"frame": 2, "scale": FLY_S * 1.4, "alpha": 0.0, "rotation": -12.0}, {"frame": 8, "scale": FLY_S * 1.03, "alpha": 1.0, "rotation": 2.0},
                      {"frame": 10, "scale": FLY_S, "alpha": 1.0, "rotation": 0.0}])
        t.child("BtrflyDoor", name=f"fly{n}", symbol=f"SlotBtrfly{n}", x=x, y=y, keys=swing_keys(sw, BOARD_HINGE, x))
    t.child("BtrflyDoor", name="shade", art="f30.svg#board_shade", origin=[BOARD_HINGE, 310], x=BOARD_HINGE, y=310,
            keys=[{"frame": 1, "scaleX": 1.0, "alpha": 0.0}, {"frame": 6, "scaleX": 0.1, "alpha": 0.6}, {"frame": 11, "scaleX": 1.0, "alpha": 0.0}])
    t.child("BtrflyDoor", name="piece2close", art="f30.svg#board_hit_open", frames=[6, 6])
    t.child("BtrflyDoor", name="piece2open", art="f30.svg#board_hit", frames=[11, 11])

    # ---- the overview's mirrors
    def opening(o, c):
        return [(1, 1.0), (o, 0.1), (c, 1.0)]

    # the chest drawer
    s, _, _ = OBJ["chest"]
    px, py = tp("chest", 640, DRAWER_MID)
    t.symbol("Mirrordoll2_Door", 20, {"open": 10, "close": 20}, [1, 10, 20])
    t.child("Mirrordoll2_Door", name="back", art=ov + "m_chest_back")
    dx, dy = tp("chest", *DOLL2_AT)
    t.child("Mirrordoll2_Door", name="doll2", art="items.svg#doll2", x=dx, y=dy, scale=DOLL2_SCALE * s)
    t.child("Mirrordoll2_Door", name="drop", art=ov + "m_chest_drop", keys=[{"frame": 1, "alpha": 0.0}, {"frame": 10, "alpha": 1.0}, {"frame": 20, "alpha": 0.0}])
    t.child("Mirrordoll2_Door", name="leaf", art=ov + "m_chest_front", origin=[px, py], x=px, y=py,
            keys=[{"frame": 1, "y": py, "scale": 1.0}, {"frame": 10, "y": py + DRAWER_DY * s, "scale": DRAWER_GROW}, {"frame": 20, "y": py, "scale": 1.0}])

    # the doll cabinet: marks e1..e5 ride on its door
    s, _, _ = OBJ["dolls"]
    hx, hy = tp("dolls", HINGE_D, 300)
    sw = opening(10, 20)
    t.symbol("Mirrordolls_Door", 20, {"open": 10, "close": 20}, [1, 10, 20])
    t.child("Mirrordolls_Door", name="back", art=ov + "m_cab_inside")
    qx, qy = tp("dolls", 640, 330)
    t.child("Mirrordolls_Door", name="piece1", art="items.svg#piece1", x=qx, y=qy, scale=2.6 * s)
    t.child("Mirrordolls_Door", name="leaf", art=ov + "m_cab_leaf", origin=[hx, hy], x=hx, y=hy, keys=[{"frame": f, "scaleX": k} for f, k in sw])
    for i in range(5):
        ex, ey = tp("dolls", DOLL_X[i], DOLL_Y)
        t.child("Mirrordolls_Door", name=f"e{i + 1}", art=f"items.svg#doll{i + 1}", x=ex, y=ey, scaleY=DOLL_S * s, visible=SHOW_MARKS,
                keys=swing_keys(sw, hx, ex, DOLL_S * s))
    t.child("Mirrordolls_Door", name="shade", art=ov + "m_cab_shade", origin=[hx, hy], x=hx, y=hy,
            keys=[{"frame": 1, "scaleX": 1.0, "alpha": 0.0}, {"frame": 10, "scaleX": 0.1, "alpha": 0.55}, {"frame": 20, "scaleX": 1.0, "alpha": 0.0}])

    # the footstool lid
    s, _, _ = OBJ["stool"]
    lx, ly = tp("stool", 640, STOOL_HINGE)
    t.symbol("Mirrorwood2_Door", 18, {"open": 9, "close": 18}, [1, 9, 18])
    t.child("Mirrorwood2_Door", name="back", art=ov + "m_stool_inside")
    wx, wy = tp("stool", 640, 292)
    t.child("Mirrorwood2_Door", name="wood2", art="items.svg#wood2", x=wx, y=wy, scale=1.75 * s)
    t.child("Mirrorwood2_Door", name="lid", art=ov + "m_stool_lid", origin=[lx, ly], x=lx, y=ly, frames=[1, 5],
            keys=[{"frame": 1, "scaleY": 1.0}, {"frame": 5, "scaleY": 0.2}])
    t.child("Mirrorwood2_Door", name="lidUp", art=ov + "m_stool_lid_open", origin=[lx, ly], x=lx, y=ly, frames=[5, 14],
            keys=[{"frame": 5, "scaleY": 0.15}, {"frame": 9, "scaleY": 1.0}, {"frame": 14, "scaleY": 0.15}])
    t.child("Mirrorwood2_Door", name="lid", art=ov + "m_stool_lid", origin=[lx, ly], x=lx, y=ly, frames=[14, 18],
            keys=[{"frame": 14, "scaleY": 0.2}, {"frame": 18, "scaleY": 1.0}])

    # the birdhouse door
    s, _, _ = OBJ["bird"]
    hx, hy = tp("bird", BIRD_HINGE, 392)
    sw = opening(8, 16)
    t.symbol("Mirrorbtrfly1_Door", 16, {"open": 8, "close": 16}, [1, 8, 16])
    t.child("Mirrorbtrfly1_Door", name="back", art=ov + "m_bird_inside")
    bx, by = tp("bird", 640, 392)
    t.child("Mirrorbtrfly1_Door", name="btrfly1", art="items.svg#btrfly1", x=bx, y=by, scale=1.45 * s)
    t.child("Mirrorbtrfly1_Door", name="leaf", art=ov + "m_bird_door", origin=[hx, hy], x=hx, y=hy, keys=[{"frame": f, "scaleX": k} for f, k in sw])
    t.child("Mirrorbtrfly1_Door", name="shade", art=ov + "m_bird_shade", origin=[hx, hy], x=hx, y=hy,
            keys=[{"frame": 1, "scaleX": 1.0, "alpha": 0.0}, {"frame": 8, "scaleX": 0.1, "alpha": 0.6}, {"frame": 16, "scaleX": 1.0, "alpha": 0.0}])

    # the butterfly board, with display copies of its slots
    s, _, _ = OBJ["board"]
    hx, hy = tp("board", BOARD_HINGE, 310)
    sw = opening(9, 17)
    t.symbol("Mirrorbutterfly_Door", 17, {"open": 9, "close": 17}, [1, 9, 17])
    t.child("Mirrorbutterfly_Door", name="back", art=ov + "m_board_niche")
    qx, qy = tp("board", 640, 352)
    t.child("Mirrorbutterfly_Door", name="piece2", art="items.svg#piece2", x=qx, y=qy, scale=2.4 * s)
    t.child("Mirrorbutterfly_Door", name="leaf", art=ov + "m_board_leaf", origin=[hx, hy], x=hx, y=hy, keys=[{"frame": f, "scaleX": k} for f, k in sw])
    for i, (x, y) in enumerate(FLY_AT):
        n = i + 1
        t.symbol(f"SlotBtrflyCopy{n}", 10, {"end": 10}, [1, 10])
        t.child(f"SlotBtrflyCopy{n}", name=f"btrfly{n}", art=f"items.svg#btrfly{n}", frames=[2, 10],
                keys=[{"frame": 2, "scale": FLY_S * 1.4, "alpha": 0.0}, {"frame": 10, "scale": FLY_S, "alpha": 1.0}])
        fx, fy = tp("board", x, y)
        t.child("Mirrorbutterfly_Door", name=f"fly{n}", symbol=f"SlotBtrflyCopy{n}", x=fx, y=fy, scaleY=s, keys=swing_keys(sw, hx, fx, s))
    t.child("Mirrorbutterfly_Door", name="shade", art=ov + "m_board_shade", origin=[hx, hy], x=hx, y=hy,
            keys=[{"frame": 1, "scaleX": 1.0, "alpha": 0.0}, {"frame": 9, "scaleX": 0.1, "alpha": 0.6}, {"frame": 17, "scaleX": 1.0, "alpha": 0.0}])
    # the closed board's latch, the picture of the close-up's reopen control
    t.child("Mirrorbutterfly_Door", name="piece2open", art=ov + "m_board_latch", frames=[17, 17])

    # ---- Box 2 seen on the shelf from afar
    s, _, _ = OBJ["shelf"]
    t.symbol("SeenBox2", 1)
    t.child("SeenBox2", name="box2", art="items.svg#box2", scale=BOX2_S * s)

    # ---- the views on the scene
    def view(frame, *kids):
        for k in kids:
            t.child("Scene", frames=[frame, frame], z=0, **k)

    view(FRAME["f1"], dict(art=ov + "f1_bg"),
         dict(name="Mirrordoll2_Door", symbol="Mirrordoll2_Door"),
         dict(name="Mirrordolls_Door", symbol="Mirrordolls_Door"),
         dict(name="Mirrorwood2_Door", symbol="Mirrorwood2_Door"),
         dict(name="Mirrorbtrfly1_Door", symbol="Mirrorbtrfly1_Door"),
         dict(name="Mirrorbutterfly_Door", symbol="Mirrorbutterfly_Door"),
         dict(name="SeenBox2", symbol="SeenBox2", x=tp("shelf", *BOX2_AT)[0], y=tp("shelf", *BOX2_AT)[1]),
         *[dict(name=f"mc{n}", symbol=f"Hot{n}") for n in HOTSPOTS])
    view(FRAME["f5"], dict(art="f5.svg#f5_bg"), dict(name="DoorDoll2", symbol="DoorDoll2"))
    view(FRAME["f9"], dict(art="f9.svg#f9_bg"), dict(name="dollDoor", symbol="DollDoor"))
    view(FRAME["f10"], dict(art="f10.svg#f10_bg"), dict(name="DoorPiece1", symbol="DoorPiece1"))
    view(FRAME["f13"], dict(art="f13.svg#f13_bg"), dict(name="DoorWood2", symbol="DoorWood2"))
    view(FRAME["f17"], dict(art="f17.svg#f17_bg"), dict(name="PickBox2", symbol="PickBox2", x=BOX2_AT[0], y=BOX2_AT[1]))
    view(FRAME["f26"], dict(art="f26.svg#f26_bg"), dict(name="DoorBtrfly1", symbol="DoorBtrfly1"))
    view(FRAME["f30"], dict(art="f30.svg#f30_bg"), dict(name="btrflyDoor", symbol="BtrflyDoor"))
    view(FRAME["f31"], dict(art="f31.svg#f31_bg"))
    t.write("view_f1.toml")


if __name__ == "__main__":
    write_art()
    write_clips()
    print("wrote f1, f5, f9, f10, f13, f17, f26, f30, f31 and view_f1.toml")
