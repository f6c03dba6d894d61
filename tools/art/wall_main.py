#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""The front wall ("main") and its close-ups: art in assets/art, timelines in assets/clips/view_main.toml.

Each object of the wall is drawn once, in its own local coordinates, and placed by a transform:
small on the overview, large in its close-up. So the sofa of "f4" is the sofa of "main", only
nearer, and the colours cannot drift apart. Light comes from the top left.

    python3 tools/art/wall_main.py
"""
import math
import random
import re
from pathlib import Path

from ui_items import PH, define, picture_source  # noqa: E402 - the board shows the pieces' own picture
import view_table  # noqa: E402
from common import SvgDoc, Timelines, check_hotspots, fine_grain, phi, real_short, write_art  # noqa: E402
from palette import ROOT, ART, CLIPS, WALL, WAINSCOT, WOOD, BRASS, CREAM, PLUM, INK, ACCENT, GLOW  # noqa: F401 - shared with the other generators


# The frames of this wall's views in the scene clip, from the view table.
FRAME = view_table.wall_frames("main")

HIT = 'fill="#ffffff" fill-opacity="0.004"'


# --------------------------------------------------------------------------------------------
# SVG documents


class Doc(SvgDoc):
    """A 1280 x 720 document; gradients and filters are shared and deduplicated."""

    def __init__(self, name):
        super().__init__()
        self.name = name
        self.prefix = name.replace(".svg", "").replace("_", "")
        self.keys = {}

    def _def(self, key, make):
        if key not in self.keys:
            gid = f"{self.prefix}_d{len(self.keys) + 1}"
            self.keys[key] = gid
            self.define(gid, make(gid))
        return self.keys[key]

    @staticmethod
    def _stops(stops):
        out = []
        for s in stops:
            op = f' stop-opacity="{s[2]}"' if len(s) > 2 else ""
            out.append(f'<stop offset="{s[0]}" stop-color="{s[1]}"{op}/>')
        return "".join(out)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        """A linear gradient, in the box of the shape it fills (or in user space when user is set)."""
        key = ("lin", tuple(map(tuple, stops)), x1, y1, x2, y2, user)
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        gid = self._def(key, lambda i: f'<linearGradient id="{i}" x1="{x1:g}" y1="{y1:g}" x2="{x2:g}" y2="{y2:g}"{units}>'
                        f'{self._stops(stops)}</linearGradient>')
        return f"url(#{gid})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
        fx = cx if fx is None else fx
        fy = cy if fy is None else fy
        key = ("rad", tuple(map(tuple, stops)), cx, cy, r, fx, fy, user)
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        gid = self._def(key, lambda i: f'<radialGradient id="{i}" cx="{cx:g}" cy="{cy:g}" r="{r:g}" fx="{fx:g}" fy="{fy:g}"{units}>'
                        f'{self._stops(stops)}</radialGradient>')
        return f"url(#{gid})"

    def write(self):
        self.body = [flat_opacity(b) for b in self.body]
        write_art(self.name, self.text(defs_on_one_line=True))


_SHAPE = re.compile(r'<(rect|path|circle|ellipse|polyline|polygon|line|text)\b([^>]*?)(/?)>')
_ATTR = re.compile(r'\s([\w-]+)="([^"]*)"')


def flat_opacity(markup):
    """Write a shape's opacity as fill-opacity and stroke-opacity.

    librsvg draws every shape that has its own opacity through an offscreen layer, which is what
    made the wall slow to rasterize. For a shape that is only filled or only stroked the two are the
    same picture; where both are painted the stroke's inner half now sits on the faded fill, which
    at these sizes does not show. Opacity stays on groups, where it fades the group as one.
    """
    def one(m):
        tag, attrs, close = m.group(1), m.group(2), m.group(3)
        a = dict(_ATTR.findall(attrs))
        if "opacity" not in a:
            return m.group(0)
        op = float(a.pop("opacity"))
        if a.get("fill", "#000") != "none":
            a["fill-opacity"] = f'{float(a.get("fill-opacity", 1)) * op:.3g}'
        if a.get("stroke", "none") != "none":
            a["stroke-opacity"] = f'{float(a.get("stroke-opacity", 1)) * op:.3g}'
        return f'<{tag}' + "".join(f' {k}="{v}"' for k, v in a.items()) + f'{close}>'
    return _SHAPE.sub(one, markup)


def tr(x, y, s=1.0):
    return f"translate({x:g} {y:g}) scale({s:g})"


# Soft shadows and glows are shapes filled with gradients that fade to nothing, shaped like a
# Gaussian blur of the silhouette (sd its standard deviation); no filters, which are slow to draw.


def _edge_stops(colour, op, n=9):
    """A blurred edge across 4 sd, from fully inside (offset 0) to fully outside (offset 1)."""
    lo, hi = phi(-2), phi(2)
    return [(round(k / (n - 1), 4), colour, round(op * (phi(2 - 4 * k / (n - 1)) - lo) / (hi - lo), 4)) for k in range(n)]


def soft_rect(d, x, y, w, h, sd, op, dx=0, dy=0, colour="#000"):
    """A blurred rectangle: a flat core, four fading edges and four round fading corners."""
    e = 2 * sd
    x0, y0, x1, y1 = x + dx, y + dy, x + dx + w, y + dy + h
    st = _edge_stops(colour, op)
    o = [f'<rect x="{x0 + e:g}" y="{y0 + e:g}" width="{w - 2 * e:g}" height="{h - 2 * e:g}" fill="{colour}" fill-opacity="{st[0][2]}"/>']
    for (rx, ry, rw, rh, g) in ((x0 + e, y0 - e, w - 2 * e, 2 * e, (0, 1, 0, 0)), (x0 + e, y1 - e, w - 2 * e, 2 * e, (0, 0, 0, 1)),
                                (x0 - e, y0 + e, 2 * e, h - 2 * e, (1, 0, 0, 0)), (x1 - e, y0 + e, 2 * e, h - 2 * e, (0, 0, 1, 0))):
        o.append(f'<rect x="{rx:g}" y="{ry:g}" width="{rw:g}" height="{rh:g}" fill="{d.lin(st, *g)}"/>')
    for (cx, cy) in ((0, 0), (1, 0), (0, 1), (1, 1)):
        o.append(f'<rect x="{(x1 - e if cx == 0 else x0 - e):g}" y="{(y1 - e if cy == 0 else y0 - e):g}" width="{2 * e:g}" height="{2 * e:g}" '
                 f'fill="{d.rad(st, cx, cy, 1)}"/>')
    return "".join(o)


def soft_copies(path, cx, cy, dx, dy, op, colour="#000"):
    """The shadow of a small silhouette: offset copies of it, growing about (cx, cy) and fading."""
    o = []
    for (s, a) in ((1.12, 0.16), (1.07, 0.18), (1.02, 0.2), (0.97, 0.22), (0.92, 0.24)):  # together about op in the middle
        o.append(f'<path d="{path}" transform="translate({cx + dx:g} {cy + dy:g}) scale({s:g}) translate({-cx:g} {-cy:g})" '
                 f'fill="{colour}" fill-opacity="{op * a:.3g}"/>')
    return "".join(o)


def _disc_blur(R, sd, r):
    """The value at distance r from the centre of a disc of radius R blurred by sd."""
    n = 80
    tot = 0.0
    for i in range(n):
        yy = -R + (i + 0.5) * 2 * R / n
        half = math.sqrt(max(R * R - yy * yy, 0))
        tot += (phi((half - r) / sd) - phi((-half - r) / sd)) * math.exp(-yy * yy / (2 * sd * sd))
    return tot * (2 * R / n) / (sd * math.sqrt(2 * math.pi))


def soft_ellipse(d, cx, cy, rx, ry, sd, op, dx=0, dy=0, colour="#000"):
    """A blurred ellipse (or disc): an ellipse 2 sd larger, its radial gradient fading out."""
    R = (rx + ry) / 2
    out = R + 2 * sd
    st = [(round(k / 8, 4), colour, round(op * _disc_blur(R, sd, out * k / 8), 4)) for k in range(9)]
    return f'<ellipse cx="{cx + dx:g}" cy="{cy + dy:g}" rx="{rx + 2 * sd:g}" ry="{ry + 2 * sd:g}" fill="{d.rad(st)}"/>'


def wood_fill(d, light=0):
    cols = [WOOD[0], WOOD[1], WOOD[2]] if light else [WOOD[1], WOOD[2], WOOD[3]]
    return d.lin([(0, cols[0]), (0.55, cols[1]), (1, cols[2])], 0, 0, 1, 1)


def brass_knob(d, cx, cy, r, accent=False):
    out = [soft_ellipse(d, cx, cy, r, r, r * 0.25, 0.5, r * 0.2, r * 0.3)]
    if accent:
        out.append(soft_ellipse(d, cx, cy, r * 1.45, r * 1.45, r * 0.25, 0.35, colour=GLOW))
    out.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{d.rad([(0, "#fff3c8"), (0.35, BRASS[0]), (0.75, BRASS[1]), (1, BRASS[2])], 0.35, 0.3, 0.75)}" '
               f'stroke="#6d5420" stroke-width="{r * 0.08:.2f}"/>')
    if accent:
        out.append(f'<circle cx="{cx}" cy="{cy}" r="{r * 1.08}" fill="none" stroke="{ACCENT}" stroke-width="{r * 0.14:.2f}"/>')
    out.append(f'<ellipse cx="{cx - r * 0.3}" cy="{cy - r * 0.35}" rx="{r * 0.3}" ry="{r * 0.18}" fill="#fffbe8" opacity="0.8" '
               f'transform="rotate(-30 {cx - r * 0.3} {cy - r * 0.35})"/>')
    return "".join(out)


def screw(d, cx, cy, r):
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{d.rad([(0, BRASS[0]), (1, BRASS[2])], 0.35, 0.3, 0.8)}" stroke="#5a4418" stroke-width="{r * 0.15:.2f}"/>'
            f'<path d="M {cx - r * 0.6} {cy + r * 0.3} L {cx + r * 0.6} {cy - r * 0.3}" stroke="#5a4418" stroke-width="{r * 0.25:.2f}"/>')


# --------------------------------------------------------------------------------------------
# The room around every view: wall, wainscot, floor, cornice


def room(d, panel=160, seed=1, wall_only=False):
    """The wall behind a view, from the cornice down to the floor; with wall_only, a stretch of the
    upper wall alone (for what hangs high, far above the chair rail and the floor)."""
    out = []
    wh = 680 if wall_only else 360
    out.append(f'<rect x="0" y="0" width="1280" height="720" fill="{WALL[1]}"/>')
    out.append(f'<rect x="0" y="40" width="1280" height="{wh}" fill="{d.lin([(0, WALL[0]), (0.7, WALL[1]), (1, WALL[2])])}"/>')
    # wallpaper: soft stripes and a small diamond motif
    sw = panel / 4
    i = 0
    x = -sw / 2
    while x < 1280:
        out.append(f'<rect x="{x:.1f}" y="40" width="{sw * 0.42:.1f}" height="{wh}" fill="#4a7678" opacity="0.18"/>')
        for yy in range(70, 40 + wh, int(panel * 0.5)):
            cx = x + sw * 0.21 + (sw / 2 if (yy // int(panel * 0.5)) % 2 else 0)
            r = panel * 0.035
            out.append(f'<path d="M {cx:.1f} {yy - r:.1f} L {cx + r * 0.7:.1f} {yy} L {cx:.1f} {yy + r:.1f} L {cx - r * 0.7:.1f} {yy} Z" fill="#5d8a8a" opacity="0.22"/>')
        x += sw
        i += 1
    # light from the top left
    out.append(f'<rect x="0" y="40" width="1280" height="{680 if wall_only else 500}" fill="{d.rad([(0, "#fff6dc", 0.20), (0.55, "#fff6dc", 0.04), (1, "#000000", 0.22)], 0.15, 0.0, 1.1)}"/>')
    if wall_only:
        return "".join(out) + cornice(d)
    # wainscot
    out.append(f'<rect x="0" y="400" width="1280" height="140" fill="{d.lin([(0, "#31504f"), (1, WAINSCOT)])}"/>')
    x = 12
    while x < 1280:
        w = panel - 24
        out.append(f'<rect x="{x}" y="420" width="{w}" height="96" rx="3" fill="{d.lin([(0, "#2f4b4c"), (1, "#253c3e")])}" stroke="#1c3234" stroke-width="2"/>')
        out.append(f'<path d="M {x} 516 L {x} 420 L {x + w} 420" fill="none" stroke="#18292a" stroke-width="2.5" opacity="0.8"/>')
        out.append(f'<path d="M {x + w} 420 L {x + w} 516 L {x} 516" fill="none" stroke="#4f7475" stroke-width="2" opacity="0.7"/>')
        x += panel
    # chair rail
    out.append(f'<rect x="0" y="392" width="1280" height="14" fill="{d.lin([(0, "#5a8080"), (0.4, "#3c6163"), (1, "#1e3436")])}"/>')
    rail = [(round(k / 10, 2), "#000", round(0.18 * (phi((4 - abs(k * 2 - 10)) / 3) - phi((-4 - abs(k * 2 - 10)) / 3)), 4)) for k in range(11)]
    out.append(f'<rect x="0" y="400" width="1280" height="20" fill="{d.lin(rail)}"/>')
    # skirting
    out.append(f'<rect x="0" y="522" width="1280" height="20" fill="{d.lin([(0, "#3b5c5d"), (0.3, "#2a4446"), (1, "#182a2c")])}"/>')
    # floor: boards running towards the viewer, converging on the middle of the room
    out.append(f'<rect x="0" y="540" width="1280" height="180" fill="{d.lin([(0, WOOD[2]), (0.35, WOOD[1]), (1, WOOD[0])])}"/>')
    rnd = random.Random(seed)
    for k in range(-14, 15):
        x0 = 640 + k * 70
        x1 = 640 + k * 170
        out.append(f'<path d="M {x0} 540 L {x1} 720" stroke="{WOOD[3]}" stroke-width="2" opacity="0.55"/>')
        out.append(f'<path d="M {x0 + 2} 540 L {x1 + 3} 720" stroke="#c48a5c" stroke-width="1" opacity="0.35"/>')
        for _ in range(2):
            t = rnd.uniform(0.1, 0.9)
            ya = 540 + 180 * t
            xa = x0 + (x1 - x0) * t
            xb = x0 + 70 + (x1 + 170 - x0 - 70) * t
            out.append(f'<path d="M {xa:.1f} {ya:.1f} L {xb:.1f} {ya + 4 * t:.1f}" stroke="{WOOD[3]}" stroke-width="1.5" opacity="0.45"/>')
        for _ in range(3):
            t = rnd.uniform(0.05, 0.95)
            ya = 540 + 180 * t
            xa = x0 + (x1 - x0) * t + 10 + 60 * rnd.random() * (1 + t)
            out.append(f'<path d="M {xa:.1f} {ya:.1f} q 20 2 40 0" stroke="{WOOD[3]}" stroke-width="1" fill="none" opacity="0.25"/>')
    out.append(f'<rect x="0" y="540" width="1280" height="40" fill="{d.lin([(0, "#000", 0.35), (1, "#000", 0)])}"/>')
    out.append(f'<rect x="0" y="540" width="1280" height="180" fill="{d.rad([(0, "#fff0d0", 0.12), (1, "#000", 0.15)], 0.2, 0.0, 1.0)}"/>')
    out.append(cornice(d))
    return "".join(out)


def cornice(d):
    """The plum cornice along the top of every view."""
    out = []
    out.append(f'<rect x="0" y="40" width="1280" height="26" fill="{d.lin([(0, "#000", 0.35), (1, "#000", 0)])}"/>')
    out.append(f'<rect x="0" y="0" width="1280" height="40" fill="{d.lin([(0, "#7d5779"), (0.45, PLUM[0]), (1, PLUM[1])])}"/>')
    out.append('<rect x="0" y="10" width="1280" height="3" fill="#9a7696" opacity="0.7"/>')
    out.append('<rect x="0" y="26" width="1280" height="4" fill="#3f2843" opacity="0.8"/>')
    out.append('<rect x="0" y="31" width="1280" height="2" fill="#8d6a89" opacity="0.8"/>')
    for x in range(8, 1280, 28):
        out.append(f'<rect x="{x}" y="15" width="14" height="9" rx="1.5" fill="#5c3d5c" stroke="#8a6787" stroke-width="0.8" opacity="0.9"/>')
    out.append('<rect x="0" y="38" width="1280" height="2" fill="#2e1c30"/>')
    return "".join(out)


# --------------------------------------------------------------------------------------------
# The objects of the wall, each in its own local coordinates


def floor_shadow(d, cx, cy, rx, ry, op=0.45):
    """The soft dark pad under a piece of furniture: a long flat ellipse, blurred by an eighth of its length.

    Drawn as a band fading up and down with rounded fading ends, in the piece's own coordinates; it
    keeps to the floor, no higher than 2.5 ry above its middle.
    """
    sd = max(rx, ry) * 0.12
    by = 2.5 * ry
    bx = 2.5 * sd
    half = max(rx - 2 * sd, 0)

    def v(t):  # t = 0 in the middle, 1 at the top and bottom edges
        y = t * by
        return 0.8 * op * (phi((ry - y) / sd) - phi((-ry - y) / sd)) * (1 - t * t)

    band = [(round(k / 16, 4), "#000", round(v(abs(k / 8 - 1)), 4)) for k in range(17)]
    end = [(round(k / 8, 4), "#000", round(v(k / 8), 4)) for k in range(9)]
    o = [f'<rect x="{cx - half:g}" y="{cy - by:g}" width="{2 * half:g}" height="{2 * by:g}" fill="{d.lin(band)}"/>']
    # the ends: a radial gradient of radii (bx, by) centred on the inner edge of a rect 2 bx long
    o.append(f'<rect x="{cx + half:g}" y="{cy - by:g}" width="{2 * bx:g}" height="{2 * by:g}" fill="{d.rad(end, 0, 0.5, 0.5)}"/>')
    o.append(f'<rect x="{cx - half - 2 * bx:g}" y="{cy - by:g}" width="{2 * bx:g}" height="{2 * by:g}" fill="{d.rad(end, 1, 0.5, 0.5)}"/>')
    return "".join(o)


def sofa(d):
    """A plum sofa, 340 x 190, with a cream throw cushion on its right seat."""
    up = d.lin([(0, "#86608a"), (0.5, PLUM[0]), (1, PLUM[1])], 0, 0, 0.4, 1)
    up_dark = d.lin([(0, PLUM[0]), (1, "#3f2843")], 0, 0, 0, 1)
    o = [floor_shadow(d, 175, 192, 185, 12, 0.55)]
    for lx in (28, 302):
        o.append(f'<path d="M {lx} 172 L {lx + 12} 172 L {lx + 9} 192 L {lx + 3} 192 Z" fill="{wood_fill(d)}"/>')
    o.append(f'<rect x="8" y="138" width="324" height="38" rx="8" fill="{up_dark}"/>')
    o.append('<path d="M 14 150 L 326 150" stroke="#8d6a89" stroke-width="1.5" opacity="0.5"/>')
    # back rest with buttoned tufting
    o.append(f'<path d="M 30 110 L 30 30 Q 30 4 70 4 L 270 4 Q 310 4 310 30 L 310 110 Z" fill="{up}"/>')
    o.append('<path d="M 34 28 Q 36 8 70 8 L 270 8" fill="none" stroke="#a889a5" stroke-width="3" opacity="0.6"/>')
    for row, yy in enumerate((30, 62)):
        for k in range(6):
            bx = 62 + k * 44 + (22 if row else 0)
            if bx > 290:
                continue
            o.append(f'<path d="M {bx - 14} {yy - 8} L {bx} {yy} L {bx + 14} {yy - 8} M {bx} {yy} L {bx} {yy + 14}" stroke="#43294a" stroke-width="1.2" opacity="0.55" fill="none"/>')
            o.append(f'<circle cx="{bx}" cy="{yy}" r="3" fill="#3f2843"/><circle cx="{bx - 0.8}" cy="{yy - 0.8}" r="1.2" fill="#a889a5"/>')
    # seats
    for sx in (46, 170):
        o.append(f'<rect x="{sx}" y="96" width="124" height="52" rx="14" fill="{up}" stroke="#43294a" stroke-width="1.5"/>')
        o.append(f'<path d="M {sx + 10} 100 Q {sx + 62} 94 {sx + 114} 100" stroke="#b497b0" stroke-width="3" fill="none" opacity="0.55"/>')
    # arms (scroll arms)
    for side in (0, 1):
        if side == 0:
            path = "M 4 176 L 4 70 Q 4 44 28 44 Q 52 44 52 70 L 52 176 Z"
            roll = (28, 66)
        else:
            path = "M 288 176 L 288 70 Q 288 44 312 44 Q 336 44 336 70 L 336 176 Z"
            roll = (312, 66)
        o.append(f'<path d="{path}" fill="{up}" stroke="#43294a" stroke-width="1.5"/>')
        o.append(f'<ellipse cx="{roll[0]}" cy="{roll[1]}" rx="17" ry="18" fill="{d.rad([(0, "#a07c9c"), (1, PLUM[1])], 0.4, 0.35, 0.7)}" stroke="#43294a" stroke-width="1"/>')
        o.append(f'<path d="M {roll[0]} {roll[1]} m -6 0 a 6 6 0 1 1 6 6" fill="none" stroke="#3f2843" stroke-width="1.5" opacity="0.6"/>')
    # the throw cushion: cream with brass piping and a diamond pattern
    cush = "M 186 40 Q 232 30 282 40 Q 290 82 282 124 Q 232 132 186 124 Q 178 82 186 40 Z"
    o.append(soft_rect(d, 183, 37, 102, 90, 5, 0.45, 5, 5))
    o.append(f'<path d="{cush}" fill="{d.lin([(0, "#fbf3df"), (0.6, CREAM[1]), (1, "#c9b68f")], 0, 0, 1, 1)}" stroke="{BRASS[2]}" stroke-width="3"/>')
    for k in range(4):
        for j in range(3):
            cx = 200 + k * 22 + (11 if j % 2 else 0)
            cy = 58 + j * 28
            if cx > 272:
                continue
            o.append(f'<path d="M {cx} {cy - 10} L {cx + 8} {cy} L {cx} {cy + 10} L {cx - 8} {cy} Z" fill="{PLUM[0]}" opacity="0.35"/>')
            o.append(f'<circle cx="{cx}" cy="{cy}" r="2" fill="{BRASS[1]}" opacity="0.8"/>')
    o.append(f'<path d="{cush}" fill="{d.rad([(0, "#fff", 0.35), (1, "#fff", 0)], 0.3, 0.25, 0.6)}"/>')
    for (tx, ty) in ((186, 40), (282, 40), (282, 124), (186, 124)):
        o.append(f'<path d="M {tx} {ty} l {-5 if tx < 230 else 5} {5 if ty > 80 else -5}" stroke="{BRASS[1]}" stroke-width="4" stroke-linecap="round"/>')
    o.append(f'<path d="{cush}" fill="none" stroke="{BRASS[0]}" stroke-width="1" opacity="0.8" transform="translate(-1 -1)"/>')
    return "".join(o)


def ribbon(d, cx, cy, s=1.0):
    """A red satin ribbon tied in a bow, lying beside the doll."""
    red = d.lin([(0, "#ff6b5a"), (0.5, "#d0342c"), (1, "#8e1d1d")], 0, 0, 1, 1)
    p = (f'<g transform="translate({cx} {cy}) scale({s})">'
         + soft_copies('M -30 -10 Q -14 -2 0 0 Q 14 -2 30 -10 Q 36 4 30 14 Q 14 6 0 2 Q -14 6 -30 14 Q -36 4 -30 -10 Z', 0, 2, 2, 3, 0.45)
         + f'<path d="M 0 2 Q 8 14 6 30 L 14 28 Q 14 12 4 0 Z" fill="{red}" stroke="#6e1414" stroke-width="0.8"/>'
         + f'<path d="M 0 2 Q -10 14 -16 28 L -8 30 Q -4 14 -2 0 Z" fill="{red}" stroke="#6e1414" stroke-width="0.8"/>'
         + f'<path d="M -30 -10 Q -14 -2 0 0 Q -14 6 -30 14 Q -36 4 -30 -10 Z" fill="{red}" stroke="#6e1414" stroke-width="0.8"/>'
         + f'<path d="M 30 -10 Q 14 -2 0 0 Q 14 6 30 14 Q 36 4 30 -10 Z" fill="{red}" stroke="#6e1414" stroke-width="0.8"/>'
         + '<path d="M -26 -6 Q -14 0 -4 1" stroke="#ffc2b4" stroke-width="1.6" fill="none" opacity="0.8"/>'
         + '<path d="M 26 -6 Q 14 0 4 1" stroke="#ffc2b4" stroke-width="1.2" fill="none" opacity="0.6"/>'
         + f'<ellipse cx="0" cy="1" rx="6" ry="5" fill="{red}" stroke="#6e1414" stroke-width="0.8"/>'
         + '<ellipse cx="-1.5" cy="-0.5" rx="2.5" ry="1.5" fill="#ffc2b4" opacity="0.8"/>'
         + '</g>')
    return p


def side_table(d):
    """A small side table, 130 wide, its top at y 94..112, a drawer in its apron, a vase at x 48.

    The table top stands at the eye's height, so its upper face is a thin sliver and the lace doily
    under the vase shows as a flat oval whose scallops hang over the front edge.
    """
    o = [floor_shadow(d, 68, 232, 70, 7, 0.5)]
    legs = wood_fill(d)
    for lx in (12, 108):
        o.append(f'<path d="M {lx} 132 L {lx + 12} 132 L {lx + 9} 232 L {lx + 4} 232 Z" fill="{legs}"/>')
        o.append(f'<path d="M {lx + 2} 134 L {lx + 5} 230" stroke="#c48a5c" stroke-width="1.2" opacity="0.5"/>')
        o.append(f'<path d="M {lx + 10} 134 L {lx + 8} 230" stroke="#3a2214" stroke-width="1" opacity="0.45"/>')
    o.append(f'<rect x="16" y="196" width="96" height="7" rx="2" fill="{legs}"/>')
    o.append('<path d="M 17 197 L 111 197" stroke="#c48a5c" stroke-width="0.8" opacity="0.5"/>')
    # the apron, shaded under the top's overhang, with a drawer in a moulded frame
    o.append(f'<rect x="6" y="110" width="118" height="26" rx="2" fill="{wood_fill(d, 1)}"/>')
    o.append(fine_grain(6, 110, 118, 26, 11))
    o.append(f'<rect x="6" y="112" width="118" height="5" fill="{d.lin([(0, "#000", 0.35), (1, "#000", 0)])}"/>')
    o.append('<path d="M 6 136 L 124 136" stroke="#3a2214" stroke-width="1.2" opacity="0.7"/>')
    o.append(f'<rect x="40" y="115" width="50" height="16" rx="2" fill="{d.lin([(0, "#b27a50"), (1, WOOD[2])], 0, 0, 1, 1)}" stroke="{WOOD[3]}" stroke-width="1.4"/>')
    o.append('<path d="M 41 130 L 41 116 L 89 116" fill="none" stroke="#3a2214" stroke-width="0.9" opacity="0.8"/>')
    o.append('<path d="M 89 116 L 89 130 L 41 130" fill="none" stroke="#d9a274" stroke-width="0.9" opacity="0.8"/>')
    o.append(brass_knob(d, 65, 123, 3.2))
    # the top: a moulded front edge and the thin sliver of its upper face
    o.append(f'<path d="M -4 100 L 134 100 L 132 112 L -2 112 Z" fill="{d.lin([(0, "#b27a50"), (0.5, WOOD[1]), (1, WOOD[3])])}"/>')
    o.append('<path d="M -3 106 L 133 106" stroke="#3a2214" stroke-width="0.8" opacity="0.5"/>')
    o.append('<path d="M -3 107 L 133 107" stroke="#d9a274" stroke-width="0.6" opacity="0.5"/>')
    o.append(f'<path d="M 2 94 L 128 94 L 134 100 L -4 100 Z" fill="{d.lin([(0, "#d49a6a"), (0.6, "#c08558"), (1, WOOD[0])], 0, 0, 1, 0)}"/>')
    o.append(fine_grain(0, 94, 130, 6, 12, op=0.25, n=2))
    o.append('<path d="M -4 100 L 134 100" stroke="#e8b888" stroke-width="1" opacity="0.9"/>')
    o.append(doily(d, 50, 97.5, 38, 3.6))
    o.append(dried_flowers(d))
    o.append(vase(d))
    return "".join(o)


def doily(d, cx, cy, rx, ry):
    """A round lace doily lying flat, seen at the eye's height: an oval with a scalloped rim whose
    front scallops hang over the table's edge, rings of openwork and a fine thread pattern."""
    n = 26
    pts = []
    for k in range(n + 1):
        a = k / n * 2 * math.pi
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    path = [f"M {pts[0][0]:.2f} {pts[0][1]:.2f}"]
    for k in range(n):
        (x0, y0), (x1, y1) = pts[k], pts[k + 1]
        am = (k + 0.5) / n * 2 * math.pi
        bulge = 1.25 if math.sin(am) > 0 else 1.08  # the front ones droop over the edge
        mx, my = cx + rx * 1.06 * math.cos(am), cy + ry * bulge * math.sin(am) + (1.6 if math.sin(am) > 0.3 else 0)
        path.append(f"Q {mx:.2f} {my:.2f} {x1:.2f} {y1:.2f}")
    outline = " ".join(path) + " Z"
    o = [soft_ellipse(d, cx + 2, cy + 1.5, rx, ry, 1.2, 0.35)]
    o.append(f'<path d="{outline}" fill="{d.lin([(0, "#fffaf0"), (1, CREAM[1])], 0, 0, 1, 1)}" fill-opacity="0.96" stroke="#c9b68f" stroke-width="0.4"/>')
    # openwork: two rings of small holes that let the wood show through
    for ring, (fr, m, hr) in enumerate(((0.82, 22, 1.3), (0.55, 14, 1.1))):
        for k in range(m):
            a = (k + 0.5 * ring) / m * 2 * math.pi
            hx, hy = cx + rx * fr * math.cos(a), cy + ry * fr * math.sin(a)
            o.append(f'<ellipse cx="{hx:.2f}" cy="{hy:.2f}" rx="{hr:.2f}" ry="{hr * ry / rx * 2.2:.2f}" fill="{WOOD[1]}" fill-opacity="0.55"/>')
    o.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx * 0.68:.2f}" ry="{ry * 0.68:.2f}" fill="none" stroke="#c9b68f" stroke-width="0.35"/>')
    o.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx * 0.4:.2f}" ry="{ry * 0.4:.2f}" fill="none" stroke="#c9b68f" stroke-width="0.35"/>')
    # the hanging scallops' shaded undersides
    o.append(f'<path d="M {cx - rx * 0.9:.2f} {cy + ry * 0.9:.2f} Q {cx} {cy + ry * 1.9:.2f} {cx + rx * 0.9:.2f} {cy + ry * 0.9:.2f}" '
             f'fill="none" stroke="#a8946a" stroke-width="0.5" opacity="0.6"/>')
    return "".join(o)


def dried_flowers(d):
    """A bunch of dried flowers standing in the vase's neck: seed heads, small daisies, lavender and
    two ears of wheat on curved stems, all drawn behind the vase's lip."""
    rnd = random.Random(5)
    o = []
    stems = [  # (angle of the stem's end from upright, length, kind)
        (-0.78, 50, "wheat"), (-0.52, 60, "daisy"), (-0.3, 52, "ball"), (-0.12, 64, "lavender"), (0.06, 58, "daisy"),
        (0.24, 62, "ball"), (0.42, 50, "lavender"), (0.6, 56, "daisy"), (0.82, 46, "wheat"), (-0.64, 40, "ball"), (0.72, 38, "ball"),
        (-0.4, 44, "lavender"), (0.14, 46, "daisy"), (-0.9, 34, "leaf"), (0.95, 32, "leaf"), (-0.2, 36, "leaf"), (0.5, 34, "leaf")]
    for (ang, ln, kind) in stems:
        bx, by = 48 + ang * 5, 10
        ex, ey = bx + math.sin(ang) * ln, by - math.cos(ang) * ln
        qx, qy = bx + math.sin(ang * 0.5) * ln * 0.45, by - ln * 0.55
        o.append(f'<path d="M {bx:.1f} {by} Q {qx:.1f} {qy:.1f} {ex:.1f} {ey:.1f}" stroke="#6f6434" stroke-width="1.1" fill="none" stroke-linecap="round"/>')
        if kind == "ball":
            r = rnd.uniform(3.2, 4.2)
            o.append(f'<circle cx="{ex:.1f}" cy="{ey:.1f}" r="{r:.1f}" fill="{d.rad([(0, "#f0d27a"), (0.7, BRASS[1]), (1, "#8a6a2a")], 0.35, 0.3, 0.8)}"/>')
            for k in range(7):
                a = k / 7 * 2 * math.pi + rnd.random()
                o.append(f'<circle cx="{ex + r * 0.55 * math.cos(a):.1f}" cy="{ey + r * 0.55 * math.sin(a):.1f}" r="0.6" fill="#8a6a2a" opacity="0.6"/>')
            o.append(f'<circle cx="{ex - r * 0.35:.1f}" cy="{ey - r * 0.35:.1f}" r="{r * 0.3:.1f}" fill="#fff6d0" opacity="0.7"/>')
        elif kind == "daisy":
            col = ("#f4e6cc", "#e3a98a", "#f0dcc0")[rnd.randrange(3)]
            for k in range(8):
                a = k / 8 * 360 + rnd.uniform(-8, 8)
                o.append(f'<ellipse cx="{ex:.1f}" cy="{ey - 3.2:.1f}" rx="1.3" ry="3.2" fill="{col}" stroke="#a88a60" stroke-width="0.3" '
                         f'transform="rotate({a:.0f} {ex:.1f} {ey:.1f})"/>')
            o.append(f'<circle cx="{ex:.1f}" cy="{ey:.1f}" r="1.8" fill="{d.rad([(0, "#e2b050"), (1, "#8a5a20")], 0.35, 0.3, 0.8)}"/>')
        elif kind == "lavender":
            o.append(spike(ex, ey, ang, 7, 14, (1.2, 1.8), 25, 1.2, "#8a6aa8", "#5a4070"))
        elif kind == "leaf":  # a sprig of grey-green eucalyptus leaves
            for k in range(4):
                t = 0.3 + k * 0.22
                lx, ly = bx + (ex - bx) * t, by + (ey - by) * t
                for side in (-1, 1):
                    rot = math.degrees(ang) + side * 55
                    o.append(f'<ellipse cx="{lx:.1f}" cy="{ly - 3:.1f}" rx="1.8" ry="3.4" fill="{d.lin([(0, "#9fb49a"), (1, "#5f7a62")], 0, 0, 1, 1)}" '
                             f'stroke="#4a6050" stroke-width="0.3" transform="rotate({rot:.0f} {lx:.1f} {ly:.1f})"/>')
        else:  # wheat
            o.append(spike(ex, ey, ang, 6, 12, (1.1, 2.4), 28, 0, d.lin([(0, "#f0d890"), (1, "#b89040")], 0, 0, 1, 1), "#8a6a2a", 1))
            o.append(f'<path d="M {ex:.1f} {ey:.1f} l {math.sin(ang) * 8:.1f} {-math.cos(ang) * 8 - 2:.1f}" stroke="#c9a860" stroke-width="0.4"/>')
    return "".join(o)


def spike(ex, ey, ang, n, length, radii, splay, apart, fill, stroke, pivot_dy=0):
    """An ear of grain or a lavender spike: pairs of small seeds along the last stretch of a stem
    that ends at (ex, ey), leaning by ang, each pair splayed either side of it."""
    o = []
    for k in range(n):
        t = k / (n - 1)
        sx, sy = ex - math.sin(ang) * t * length, ey + math.cos(ang) * t * length
        for side in (-1, 1):
            o.append(f'<ellipse cx="{sx + side * apart:.1f}" cy="{sy:.1f}" rx="{radii[0]}" ry="{radii[1]}" fill="{fill}" stroke="{stroke}" stroke-width="0.25" '
                     f'transform="rotate({math.degrees(ang) + side * splay:.0f} {sx:.1f} {sy + pivot_dy:.1f})"/>')
    return "".join(o)


def vase(d):
    """The vase: cream glaze on a round body, a teal band dotted with brass and a plum one, a lipped neck.

    Its base stands at the eye's height and the rest rises above it, so the bands bow gently upwards
    and the rolled lip is seen from a little below.
    """
    body = "M 41 10 L 55 10 L 55 16 Q 54 21 62 26 Q 82 42 80 64 Q 78 86 62 94 L 34 94 Q 18 86 16 64 Q 14 42 34 26 Q 42 21 41 16 Z"
    o = [soft_ellipse(d, 48, 64, 32, 30, 4, 0.4, 5, 3) + soft_rect(d, 40, 4, 16, 24, 3, 0.4, 4, 3)]
    glaze = d.lin([(0, "#fffaf0"), (0.45, CREAM[0]), (0.8, CREAM[1]), (1, "#a8966f")], 0, 0, 1, 0.25)
    o.append(f'<path d="{body}" fill="{glaze}" stroke="#8a7a5a" stroke-width="0.9"/>')

    def band(y0, y1, fill):
        # the body's half width at a height, so a band ends on its outline
        def half(y):
            return 32 * math.sqrt(max(0.0, 1 - ((y - 62) / 33) ** 2)) + (0.6 if y < 62 else 0)
        a0, a1 = half(y0), half(y1)
        return (f'<path d="M {48 - a0:.1f} {y0} Q 48 {y0 - 3.5} {48 + a0:.1f} {y0} L {48 + a1:.1f} {y1} Q 48 {y1 - 3.5} {48 - a1:.1f} {y1} Z" '
                f'fill="{fill}"/>')
    o.append(band(51, 60, d.lin([(0, "#5d8a8a"), (0.5, WALL[0]), (1, WALL[2])], 0, 0, 1, 0)))
    o.append(band(70, 76, d.lin([(0, "#8d6a89"), (0.5, PLUM[0]), (1, PLUM[1])], 0, 0, 1, 0)))
    for k in range(7):
        x = 22 + k * 8.6
        t = (x - 48) / 30
        y = 55.5 - 1.75 * (1 - t * t)
        o.append(f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{2 * max(0.35, 1 - abs(t) ** 3):.2f}" ry="2" fill="{BRASS[0]}" stroke="{BRASS[2]}" stroke-width="0.4"/>')
    # shade to the lower right and a glint on the upper left
    o.append(f'<path d="{body}" fill="{d.rad([(0, "#000", 0), (0.55, "#000", 0), (1, "#000", 0.32)], 0.3, 0.3, 0.8)}"/>')
    o.append('<path d="M 31 32 Q 21 46 23 66" stroke="#fff" stroke-width="3.5" fill="none" opacity="0.6" stroke-linecap="round"/>')
    o.append('<path d="M 44 13 L 44 22" stroke="#fff" stroke-width="1.6" fill="none" opacity="0.55" stroke-linecap="round"/>')
    # a low foot ring where the body meets the doily
    o.append(f'<path d="M 33 94 L 34.5 90.5 Q 48 88.6 61.5 90.5 L 63 94 Z" fill="{d.lin([(0, CREAM[1]), (1, "#8a7a5a")], 0, 0, 1, 0)}" stroke="#8a7a5a" stroke-width="0.6"/>')
    # the rolled lip, its underside towards us
    o.append(f'<path d="M 38 9.5 Q 48 5.5 58 9.5 Q 58.6 12.6 55 13 Q 48 10.6 41 13 Q 37.4 12.6 38 9.5 Z" '
             f'fill="{d.lin([(0, "#fffaf0"), (0.5, CREAM[1]), (1, "#9f8e6a")], 0, 0, 0, 1)}" stroke="#8a7a5a" stroke-width="0.7"/>')
    o.append('<path d="M 40 9.2 Q 48 6.3 56 9.2" stroke="#fff" stroke-width="0.8" fill="none" opacity="0.8"/>')
    return "".join(o)


def basket(d):
    """A round wicker basket of yarn, 130 wide, its rim an oval round (65, 6), standing on the floor at y 90.

    It stands below the eye, so the rim shows its opening and every row of the weave bows down at
    the front. The weave is stakes and weavers: each row passes in front of every other stake and
    behind the ones between, and the next row the other way round.
    """
    cx, top, bot = 65.0, 6.0, 86.0
    rx0, ry0, rx1, ry1 = 66.0, 11.0, 54.0, 7.5
    rows, stakes = 12, 15

    def at(t, th):
        """A point of the body's surface: t from the rim (0) to the foot (1), th the angle round it (0 at the front)."""
        rx, ry = rx0 + (rx1 - rx0) * t, ry0 + (ry1 - ry0) * t
        return cx + rx * math.sin(th), top + (bot - top) * t + ry * math.cos(th)

    def strip(t0, t1, th0, th1, n=10):
        """The outline of the piece of surface between two heights and two angles."""
        up = [at(t0, th0 + (th1 - th0) * k / n) for k in range(n + 1)]
        dn = [at(t1, th1 - (th1 - th0) * k / n) for k in range(n + 1)]
        return "M " + " L ".join(f"{x:.2f} {y:.2f}" for (x, y) in up + dn) + " Z"

    half = math.pi / 2
    o = [floor_shadow(d, 70, 91, 70, 7, 0.55)]
    # the opening: the inside of the far wall, dark, then the yarn that fills it
    o.append(f'<ellipse cx="{cx}" cy="{top}" rx="{rx0 - 2}" ry="{ry0 - 2}" fill="{d.lin([(0, "#3a2412"), (1, "#1e130a")])}"/>')
    o.append(rim(d, cx, top, rx0, ry0, front=False))
    for (bx, by, r, c1, c2) in ((34, -4, 26, "#e8704a", "#a83a22"), (78, -12, 28, WALL[0], "#1f3f42"),
                                (108, 2, 20, CREAM[0], "#b8a57c")):
        o.append(f'<circle cx="{bx}" cy="{by}" r="{r}" fill="{d.rad([(0, c1), (1, c2)], 0.35, 0.3, 0.8)}"/>')
        for k in range(6):
            a = -60 + k * 22
            o.append(f'<ellipse cx="{bx}" cy="{by}" rx="{r * 0.95:.1f}" ry="{r * 0.35:.1f}" transform="rotate({a} {bx} {by})" '
                     f'fill="none" stroke="{c2}" stroke-width="1" opacity="0.45"/>')
        o.append(f'<path d="M {bx - r * 0.7:.1f} {by - r * 0.3:.1f} A {r} {r} 0 0 1 {bx + r * 0.1:.1f} {by - r * 0.85:.1f}" '
                 f'fill="none" stroke="#fff" stroke-width="2" opacity="0.4"/>')
    # knitting needles, pushed into the yarn
    for (x0, y0, x1, y1) in ((58, 4, 24, -40), (68, 2, 46, -46)):
        o.append(f'<path d="M {x0} {y0} L {x1} {y1}" stroke="{d.lin([(0, BRASS[0]), (1, BRASS[2])])}" stroke-width="3" stroke-linecap="round"/>')
        o.append(f'<circle cx="{x1}" cy="{y1}" r="3.5" fill="{d.rad([(0, "#9a7696"), (1, PLUM[1])], 0.35, 0.3, 0.8)}"/>')
    # the body: dark between the canes, then the weavers, then each stake where it lies over a weaver
    o.append(f'<path d="{strip(0, 1, -half, half, 24)}" fill="#3a2412"/>')
    ths = [-half + math.pi * (k + 0.5) / stakes for k in range(-1, stakes + 1)]
    gap = math.pi / stakes
    cane = d.lin([(0, "#f0d29c"), (0.4, "#d4a86a"), (1, "#8a5a34")], 0, 0, 0, 1)
    rod = d.lin([(0, "#e2bc84"), (0.5, "#c0905a"), (1, "#7e5230")], 0, 0, 1, 0)

    def clip_th(x):
        return max(-half, min(half, x))

    for i in range(rows):
        t0, t1 = (i + 0.04) / rows, (i + 0.96) / rows
        tm = (t0 + t1) / 2
        for j, th in enumerate(ths):
            if (i + j) % 2:
                continue
            a, b = th - gap, th + gap
            if b <= -half or a >= half:
                continue
            # one weaver passing in front of this stake, from behind one neighbour to behind the other:
            # round in section, thinning only where it turns behind
            n = 12
            up, dn = [], []
            for k in range(n + 1):
                sk = k / n
                thk = clip_th(a + (b - a) * sk)
                pinch = 0.55 + 0.45 * math.sin(math.pi * sk) ** 0.5
                hw = (t1 - t0) / 2 * pinch
                up.append(at(tm - hw, thk))
                dn.append(at(tm + hw, thk))
            pts = up + dn[::-1]
            o.append('<path d="M ' + " L ".join(f"{x:.2f} {y:.2f}" for (x, y) in pts) + f' Z" fill="{cane}" stroke="#5a3820" stroke-width="0.3"/>')
            hx0, hy0 = at(t0 + (t1 - t0) * 0.28, clip_th(a + (b - a) * 0.22))
            hx1, hy1 = at(t0 + (t1 - t0) * 0.28, clip_th(a + (b - a) * 0.78))
            o.append(f'<path d="M {hx0:.2f} {hy0:.2f} Q {(hx0 + hx1) / 2:.2f} {max(hy0, hy1) + 0.5:.2f} {hx1:.2f} {hy1:.2f}" '
                     f'stroke="#fff4d8" stroke-width="0.6" fill="none" opacity="0.55" stroke-linecap="round"/>')
        for j, th in enumerate(ths):
            if not (i + j) % 2 or abs(th) >= half:
                continue
            # the stake crossing in front of the two weavers that meet behind it
            w = gap * 0.2
            o.append(f'<path d="{strip((i - 0.02) / rows, (i + 1.02) / rows, clip_th(th - w), clip_th(th + w), 2)}" fill="{rod}" stroke="#5a3820" stroke-width="0.3"/>')
    # round-body light: bright on the left, falling away to the right and towards the foot
    body = strip(0, 1, -half, half, 24)
    o.append(f'<path d="{body}" fill="{d.lin([(0, "#fff", 0.14), (0.35, "#fff", 0), (0.7, "#000", 0.12), (1, "#000", 0.42)], 0, 0, 1, 0)}"/>')
    o.append(f'<path d="{body}" fill="{d.lin([(0, "#000", 0), (0.7, "#000", 0.08), (1, "#000", 0.3)])}"/>')
    # the foot: a plaited band round the bottom
    o.append(f'<path d="{strip(0.97, 1.02, -half, half, 24)}" fill="{d.lin([(0, "#8a5a34"), (1, "#4e301d")])}"/>')
    o.append(rim(d, cx, top, rx0, ry0, front=True))
    # a strand of red yarn over the rim
    o.append('<path d="M 30 14 Q 26 40 40 60 Q 50 74 44 96" stroke="#c84a30" stroke-width="2.2" fill="none"/>')
    o.append('<path d="M 30 14 Q 26 40 40 60 Q 50 74 44 96" stroke="#ff9a7a" stroke-width="0.7" fill="none" opacity="0.6" transform="translate(-0.6 -0.4)"/>')
    # two looped side handles, wrapped like the rim
    for sgn in (-1, 1):
        ex = cx + sgn * (rx0 + 1)
        p = f"M {ex - sgn * 6:.1f} {top + 2:.1f} Q {ex + sgn * 12:.1f} {top - 4:.1f} {ex + sgn * 2:.1f} {top - 20:.1f}"
        o.append(f'<path d="{p}" stroke="#5a3820" stroke-width="6" fill="none" stroke-linecap="round"/>')
        o.append(f'<path d="{p}" stroke="{d.lin([(0, "#d8b07a"), (1, "#8a5a34")])}" stroke-width="4.4" fill="none" stroke-linecap="round"/>')
        o.append(f'<path d="{p}" stroke="#5a3820" stroke-width="4.4" fill="none" stroke-dasharray="0.9 2.2" opacity="0.6"/>')
    return "".join(o)


def rim(d, cx, cy, rx, ry, front):
    """The basket's rolled rim, a thick oval of canes wrapped with a binder: its far half (drawn
    behind the yarn) or its near half (in front of it)."""
    n = 24
    a0, a1 = (-math.pi / 2, math.pi / 2) if front else (math.pi / 2, 3 * math.pi / 2)
    angs = [a0 + (a1 - a0) * k / n for k in range(n + 1)]
    out = [(cx + (rx + 3.5) * math.sin(a), cy + (ry + 4) * math.cos(a)) for a in angs]
    inn = [(cx + (rx - 4) * math.sin(a), cy + (ry - 4) * math.cos(a)) for a in angs]
    path = "M " + " L ".join(f"{x:.2f} {y:.2f}" for (x, y) in out + inn[::-1]) + " Z"
    fill = d.lin([(0, "#e8c288"), (0.5, "#b07a46"), (1, "#6b4329")], 0, 0, 0.3, 1) if front else d.lin([(0, "#a87446"), (1, "#4e301d")])
    o = []
    if front:  # the rim's shadow on the weave below it
        sh = [(cx + (rx + 1) * math.sin(a), cy + (ry + 7) * math.cos(a)) for a in angs]
        o.append('<path d="M ' + " L ".join(f"{x:.2f} {y:.2f}" for (x, y) in out + sh[::-1]) + ' Z" fill="#2a1a0c" fill-opacity="0.45"/>')
    o.append(f'<path d="{path}" fill="{fill}" stroke="#4e301d" stroke-width="0.7" stroke-linejoin="round"/>')
    for k in range(27):
        a = a0 + (a1 - a0) * (k + 0.5) / 27
        x0, y0 = cx + (rx - 3.6) * math.sin(a), cy + (ry - 3.6) * math.cos(a)
        x1, y1 = cx + (rx + 3.1) * math.sin(a + 0.08), cy + (ry + 3.6) * math.cos(a + 0.08)
        o.append(f'<path d="M {x0:.2f} {y0:.2f} L {x1:.2f} {y1:.2f}" stroke="#4e301d" stroke-width="1.1" opacity="0.6" stroke-linecap="round"/>')
        o.append(f'<path d="M {x0 + 1.2:.2f} {y0:.2f} L {x1 + 1.2:.2f} {y1:.2f}" stroke="#f8e0b0" stroke-width="0.7" opacity="0.55" stroke-linecap="round"/>')
    return "".join(o)


def bracket_path(bx):
    """One of the two carved brackets under the wall cupboard, face on: a tapering scroll, 16 wide."""
    return (f"M {bx} 130 L {bx + 16} 130 L {bx + 16} 133 Q {bx + 12} 139 {bx + 10} 150 L {bx + 6} 150 "
            f"Q {bx + 4} 139 {bx} 133 Z")


def cupboard_body(d):
    """A small cupboard hung on the wall, 110 x 130 with two carved brackets under it (to y 150);
    the door opening is x 12..98, y 18..118. Its shadow falls on the wall to the lower right."""
    o = [soft_rect(d, -4, 2, 118, 130, 6, 0.5, 7, 9)]
    for bx in (4, 90):
        o.append(soft_copies(bracket_path(bx), bx + 8, 140, 6, 8, 0.32))
    o.append(f'<rect x="0" y="8" width="110" height="114" fill="{wood_fill(d, 1)}"/>')
    o.append(fine_grain(0, 8, 110, 114, 21, vertical=True))
    o.append('<path d="M 1 120 L 1 10" stroke="#d9a274" stroke-width="1" opacity="0.6"/>')
    o.append('<path d="M 109 10 L 109 120" stroke="#3a2214" stroke-width="1.2" opacity="0.6"/>')
    # a moulded crown, lit from above
    o.append(f'<path d="M -6 0 L 116 0 L 112 12 L -2 12 Z" fill="{d.lin([(0, "#d49a6a"), (0.5, "#b27a50"), (1, WOOD[2])])}"/>')
    o.append('<path d="M -6 0 L 116 0" stroke="#f0c090" stroke-width="1.5"/>')
    o.append('<path d="M -3 8 L 113 8" stroke="#3a2214" stroke-width="0.8" opacity="0.5"/>')
    o.append(f'<rect x="-2" y="12" width="114" height="4" fill="{d.lin([(0, "#000", 0.35), (1, "#000", 0)])}"/>')
    # the bottom board and the two brackets it rests on
    o.append(f'<path d="M -2 120 L 112 120 L 114 130 L -4 130 Z" fill="{d.lin([(0, WOOD[1]), (1, WOOD[3])])}"/>')
    o.append('<path d="M -2 120 L 112 120" stroke="#d9a274" stroke-width="1" opacity="0.7"/>')
    for bx in (4, 90):
        o.append(f'<path d="{bracket_path(bx)}" fill="{d.lin([(0, "#b27a50"), (1, WOOD[3])], 0, 0, 1, 1)}" stroke="#3a2214" stroke-width="0.8"/>')
        o.append(f'<path d="M {bx + 2} 133 Q {bx + 5} 140 {bx + 6.4} 148" stroke="#e0ac7c" stroke-width="0.8" fill="none" opacity="0.7"/>')
        o.append(f'<circle cx="{bx + 8}" cy="137.5" r="2.2" fill="{WOOD[3]}"/>')
        o.append(f'<circle cx="{bx + 7.5}" cy="137" r="0.8" fill="#e0ac7c" opacity="0.6"/>')
    o.append(f'<rect x="11" y="17" width="88" height="102" fill="{WOOD[3]}"/>')
    return "".join(o)


def jar(d, x, y, w, h):
    """A glass jar of buttons with a brass screw lid, standing with its foot at (x .. x + w, y).

    Seen from a little below, as everything in the cupboard is: its round edges bow upwards, and the
    lid shows the underside of its rim."""
    cx, ry = x + w / 2, w * 0.045
    o = [soft_rect(d, x, y - h, w, h, 1.2, 0.45, 2, 1)]
    # the glass body, with the buttons inside seen through it
    body = f"M {x} {y - h + 4} L {x + w} {y - h + 4} L {x + w} {y - 1} Q {cx} {y - 1 - 2 * ry} {x} {y - 1} Z"
    o.append(f'<path d="{body}" fill="{d.lin([(0, "#a9cfc6"), (0.5, "#7fa8a0"), (1, "#3e625e")], 0, 0, 1, 0)}" fill-opacity="0.85"/>')
    rnd = random.Random(16)
    cols = ("#e8704a", BRASS[0], CREAM[0], PLUM[0], "#5d8a8a", "#c84a30")
    for k in range(int(w * 2.6)):  # filled to three quarters, the top ones lying loosest
        bx = x + 2.2 + rnd.random() * (w - 4.4)
        by = y - 2.8 - (rnd.random() ** 0.8) * (h * 0.62)
        r = rnd.uniform(1.3, 2.1)
        o.append(f'<circle cx="{bx:.2f}" cy="{by:.2f}" r="{r:.2f}" fill="{rnd.choice(cols)}" stroke="#2a1a10" stroke-width="0.25"/>')
        o.append(f'<circle cx="{bx - r * 0.25:.2f}" cy="{by:.2f}" r="{r * 0.22:.2f}" fill="#2a1a10" fill-opacity="0.5"/>')
    o.append(f'<path d="M {x} {y - h * 0.58:.2f} Q {cx} {y - h * 0.58 - 2 * ry:.2f} {x + w} {y - h * 0.58:.2f}" stroke="#fff" stroke-width="0.4" fill="none" opacity="0.4"/>')
    # a paper label round the glass
    ly0, ly1 = y - h * 0.5, y - h * 0.22
    o.append(f'<path d="M {x + 2} {ly0:.2f} Q {cx} {ly0 - 2 * ry:.2f} {x + w - 2} {ly0:.2f} L {x + w - 2} {ly1:.2f} Q {cx} {ly1 - 2 * ry:.2f} {x + 2} {ly1:.2f} Z" '
             f'fill="{d.lin([(0, "#fffaf0"), (0.6, CREAM[0]), (1, "#c9b68f")], 0, 0, 1, 0)}" stroke="#a8946a" stroke-width="0.3"/>')
    for k, lw in enumerate((0.7, 0.4)):  # a hand-written name on it, too small to read
        lm = ly0 + (ly1 - ly0) * (0.4 + 0.3 * k)
        o.append(f'<path d="M {x + 4 + k * 1.5} {lm:.2f} q 1 -0.9 2 0 t 2 0 t 2 0{"" if k else " t 2 0"}" transform="translate(0 {-2 * ry:.2f})" '
                 f'stroke="{PLUM[1]}" stroke-width="{lw}" fill="none" opacity="0.8"/>')
    # the glass: a bright streak on the left, a dark edge on the right, the curve of its foot
    o.append(f'<rect x="{x + w * 0.14:.2f}" y="{y - h + 6}" width="{w * 0.12:.2f}" height="{h - 9}" rx="{w * 0.06:.2f}" fill="#fff" fill-opacity="0.55"/>')
    o.append(f'<rect x="{x + w * 0.32:.2f}" y="{y - h + 6}" width="{w * 0.05:.2f}" height="{h - 9}" fill="#fff" fill-opacity="0.3"/>')
    o.append(f'<path d="{body}" fill="none" stroke="#2e4a47" stroke-width="0.6"/>')
    o.append(f'<path d="M {x + w - 1.2} {y - h + 5} L {x + w - 1.2} {y - 2}" stroke="#1e3432" stroke-width="1.4" opacity="0.5"/>')
    # the lid: a brass band with a ridged edge, the underside of its rim towards us
    lt, lb = y - h, y - h + 6
    o.append(f'<path d="M {x - 1} {lt} L {x + w + 1} {lt} L {x + w + 1} {lb} Q {cx} {lb - 2 * ry} {x - 1} {lb} Z" '
             f'fill="{d.lin([(0, "#fff3c8"), (0.3, BRASS[0]), (0.7, BRASS[1]), (1, BRASS[2])], 0, 0, 1, 0)}" stroke="#6d5420" stroke-width="0.5"/>')
    for k in range(1, int(w / 1.6)):
        gx = x - 1 + k * 1.6
        o.append(f'<path d="M {gx:.2f} {lt + 1} L {gx:.2f} {lb - 0.6 - 2 * ry * (1 - ((gx - cx) / (w / 2 + 1)) ** 2):.2f}" stroke="#6d5420" stroke-width="0.3" opacity="0.6"/>')
    o.append(f'<path d="M {x - 0.5} {lt + 0.6} L {x + w + 0.5} {lt + 0.6}" stroke="#fffbe8" stroke-width="0.6" opacity="0.8"/>')
    return "".join(o)


def tin(d, x, y, w, h, side=4):
    """A lacquered tin with a hinged lid, its foot at (x .. x + w, y), seen a little from below and
    from the left: its right side shows as a narrow face in shade."""
    o = [soft_rect(d, x, y - h, w + side, h, 1.2, 0.45, 2, 1)]
    lid = 4.5
    # the right side, in shade, running back into the cupboard
    o.append(f'<path d="M {x + w} {y - h + lid} L {x + w + side} {y - h + lid + 1.2} L {x + w + side} {y - 0.6} L {x + w} {y} Z" '
             f'fill="{d.lin([(0, PLUM[1]), (1, "#2e1c30")], 0, 0, 1, 0)}"/>')
    o.append(f'<path d="M {x + w + 0.6} {y - h} L {x + w + side} {y - h + 1.2} L {x + w + side} {y - h + lid + 1.2} L {x + w + 0.6} {y - h + lid} Z" '
             f'fill="{d.lin([(0, BRASS[2]), (1, "#5a4418")], 0, 0, 1, 0)}"/>')
    # the front, lit from the upper left, with a painted brass border and a medallion
    o.append(f'<rect x="{x}" y="{y - h + lid}" width="{w}" height="{h - lid}" fill="{d.lin([(0, "#8d6a89"), (0.5, PLUM[0]), (1, PLUM[1])], 0, 0, 1, 1)}"/>')
    o.append(f'<rect x="{x + 1.5}" y="{y - h + lid + 1.5}" width="{w - 3}" height="{h - lid - 3}" fill="none" stroke="{BRASS[1]}" stroke-width="0.6"/>')
    mx, my = x + w / 2, y - (h - lid) / 2
    o.append(f'<ellipse cx="{mx}" cy="{my}" rx="{w * 0.18:.2f}" ry="{(h - lid) * 0.28:.2f}" fill="{CREAM[0]}" stroke="{BRASS[1]}" stroke-width="0.5"/>')
    o.append(f'<path d="M {mx} {my - (h - lid) * 0.18:.2f} q -2 2 0 {(h - lid) * 0.36:.2f} q 2 -2 0 {-(h - lid) * 0.36:.2f} Z" fill="#c84a30"/>')
    o.append(f'<path d="M {x} {y - h + lid + 0.5} L {x + w} {y - h + lid + 0.5}" stroke="#000" stroke-width="0.8" opacity="0.35"/>')
    # the lid, a little wider, brass edged
    o.append(f'<rect x="{x - 0.6}" y="{y - h}" width="{w + 1.2}" height="{lid}" rx="0.6" fill="{d.lin([(0, "#fff3c8"), (0.4, BRASS[0]), (1, BRASS[2])])}" stroke="#6d5420" stroke-width="0.4"/>')
    o.append(f'<path d="M {x} {y - h + 0.7} L {x + w} {y - h + 0.7}" stroke="#fffbe8" stroke-width="0.5" opacity="0.8"/>')
    o.append(f'<rect x="{x + w / 2 - 2}" y="{y - h + lid - 0.5}" width="4" height="3" rx="0.5" fill="{BRASS[1]}" stroke="#6d5420" stroke-width="0.3"/>')
    o.append(f'<rect x="{x}" y="{y - h + lid}" width="{w}" height="{h - lid}" fill="{d.rad([(0, "#fff", 0.18), (1, "#fff", 0)], 0.2, 0.15, 0.6)}"/>')
    return "".join(o)


def cupboard_inside(d):
    """The cupboard's inside: plank back, the ceiling and the left wall in shade (it hangs above the
    eye and left of the middle of the room), two shelves seen from below, a jar and a tin on the upper."""
    o = [f'<rect x="12" y="18" width="86" height="100" fill="{d.lin([(0, "#3a2214"), (1, "#5a3822")])}"/>']
    for k in range(1, 5):
        px = 20 + k * 15.6
        o.append(f'<path d="M {px:.1f} 26 L {px:.1f} 118" stroke="#1e100a" stroke-width="0.8" opacity="0.7"/>')
        o.append(f'<path d="M {px + 0.8:.1f} 26 L {px + 0.8:.1f} 118" stroke="#7a5030" stroke-width="0.5" opacity="0.4"/>')
    o.append(fine_grain(20, 26, 78, 92, 26, vertical=True, op=0.2))
    o.append('<path d="M 12 18 L 98 18 L 90 26 L 20 26 Z" fill="#1c100a"/>')
    o.append('<path d="M 12 18 L 20 26 L 20 110 L 12 118 Z" fill="#2a170c"/>')
    for (sy, th) in ((58, 5), (98, 6)):
        # the shelf's underside towards us, then its lit front edge
        o.append(f'<path d="M 20 {sy + th} L 98 {sy + th} L 98 {sy + th + 3} L 12 {sy + th + 4.5} Z" fill="#24140a"/>')
        o.append(f'<path d="M 12 {sy + 1} L 20 {sy} L 20 {sy + th} L 12 {sy + th + 1} Z" fill="#4a2c1a"/>')
        o.append(f'<rect x="12" y="{sy}" width="86" height="{th}" fill="{d.lin([(0, "#c08a5a"), (0.5, "#a8714a"), (1, "#6b4329")])}"/>')
        o.append(f'<path d="M 12 {sy + 0.5} L 98 {sy + 0.5}" stroke="#e0ac7c" stroke-width="0.8" opacity="0.8"/>')
        o.append(f'<rect x="12" y="{sy + th + 4.5}" width="86" height="5" fill="{d.lin([(0, "#000", 0.35), (1, "#000", 0)])}"/>')
    o.append(jar(d, 26, 58.6, 16, 21))
    o.append(tin(d, 58, 58.6, 24, 13))
    o.append(f'<path d="M 12 18 L 98 18 L 98 118 L 12 118 Z" fill="{d.rad([(0, "#000", 0), (1, "#000", 0.45)], 0.5, 0.6, 0.7)}"/>')
    return "".join(o)


def cupboard_leaf(d, back=False):
    """The cupboard door, hinged on its left edge (x 12)."""
    if back:
        o = [f'<rect x="12" y="18" width="86" height="100" fill="{d.lin([(0, WOOD[2]), (1, WOOD[3])], 0, 0, 1, 0)}" stroke="#3a2214" stroke-width="1.2"/>']
        o.append(fine_grain(12, 18, 86, 100, 23, vertical=True, op=0.25))
        o.append('<rect x="20" y="26" width="70" height="84" fill="none" stroke="#3a2214" stroke-width="1" opacity="0.6"/>')
        return "".join(o)
    o = [f'<rect x="12" y="18" width="86" height="100" rx="1" fill="{wood_fill(d, 1)}" stroke="#4e301d" stroke-width="1.2"/>']
    o.append(fine_grain(12, 18, 86, 100, 24, vertical=True))
    o.append(f'<rect x="22" y="28" width="66" height="80" rx="2" fill="{d.lin([(0, "#b27a50"), (1, WOOD[2])], 0, 0, 1, 1)}"/>')
    o.append('<path d="M 22 108 L 22 28 L 88 28" fill="none" stroke="#d9a274" stroke-width="1.5"/>')
    o.append('<path d="M 88 28 L 88 108 L 22 108" fill="none" stroke="#3a2214" stroke-width="1.5"/>')
    o.append(f'<rect x="30" y="36" width="50" height="64" rx="2" fill="none" stroke="{WOOD[3]}" stroke-width="1" opacity="0.6"/>')
    o.append(f'<path d="M 55 52 q -8 8 0 16 q 8 -8 0 -16 Z" fill="{BRASS[1]}" opacity="0.7"/>')
    for hy in (30, 104):
        o.append(f'<rect x="10" y="{hy - 5}" width="5" height="12" rx="1" fill="{BRASS[1]}" stroke="#6d5420" stroke-width="0.5"/>')
    o.append(brass_knob(d, 90, 70, 4.2, accent=True))
    return "".join(o)


# where the sun coin stands on the clock's shelf, leaning on the wall (centre, in the clock's coordinates)
COIN_AT = (112, 165.6)


def clock(d):
    """A pendulum wall clock, 90 wide; dial at (45, 56), standing on a wall shelf at y 180 that runs on to
    x 132, where the sun coin stands (COIN_AT)."""
    case = wood_fill(d, 1)
    o = [soft_rect(d, 0, 14, 90, 86, 5, 0.5, 6, 8) + soft_rect(d, 10, 100, 70, 84, 5, 0.5, 6, 8)]
    # crown
    o.append(f'<path d="M 4 16 Q 45 -14 86 16 Z" fill="{case}" stroke="#4e301d" stroke-width="1.2"/>')
    o.append(f'<circle cx="45" cy="-2" r="4" fill="{BRASS[1]}" stroke="#6d5420" stroke-width="0.8"/>')
    o.append(f'<rect x="0" y="14" width="90" height="88" rx="4" fill="{case}" stroke="#4e301d" stroke-width="1.2"/>')
    o.append(fine_grain(0, 14, 90, 88, 31, vertical=True, op=0.14))
    o.append(f'<rect x="10" y="100" width="70" height="82" fill="{d.lin([(0, WOOD[1]), (1, WOOD[3])], 0, 0, 1, 0)}" stroke="#4e301d" stroke-width="1.2"/>')
    o.append(fine_grain(10, 100, 70, 82, 32, vertical=True, op=0.2))
    # pendulum window
    o.append(f'<rect x="20" y="108" width="50" height="44" rx="22" fill="#1c1410"/>')
    o.append(f'<path d="M 45 108 L 48 140" stroke="{BRASS[1]}" stroke-width="1.6"/>')
    o.append(f'<circle cx="48.5" cy="142" r="7" fill="{d.rad([(0, "#fff3c8"), (0.4, BRASS[0]), (1, BRASS[2])], 0.35, 0.3, 0.8)}"/>')
    o.append(f'<rect x="20" y="108" width="50" height="44" rx="22" fill="{d.lin([(0, "#fff", 0.35), (0.4, "#fff", 0.05), (1, "#fff", 0)], 0, 0, 1, 1)}" stroke="{BRASS[1]}" stroke-width="2"/>')
    # dial
    o.append(f'<circle cx="45" cy="56" r="38" fill="{d.rad([(0, "#fff3c8"), (0.5, BRASS[0]), (1, BRASS[2])], 0.3, 0.25, 0.9)}" stroke="#6d5420" stroke-width="1"/>')
    o.append(f'<circle cx="45" cy="56" r="33" fill="{d.rad([(0, "#fffaf0"), (0.8, CREAM[0]), (1, CREAM[1])], 0.4, 0.35, 0.8)}"/>')
    romans = ["XII", "I", "II", "III", "IIII", "V", "VI", "VII", "VIII", "IX", "X", "XI"]
    for k in range(60):
        a = k / 60 * math.pi * 2
        r0 = 31 if k % 5 else 28.5
        o.append(f'<path d="M {45 + r0 * math.sin(a):.2f} {56 - r0 * math.cos(a):.2f} L {45 + 32.5 * math.sin(a):.2f} {56 - 32.5 * math.cos(a):.2f}" '
                 f'stroke="{INK}" stroke-width="{0.9 if k % 5 == 0 else 0.4}"/>')
    # upright numerals, so each reads as it is, the wide ones a little further in
    for k, rn in enumerate(romans):
        a = k / 12 * math.pi * 2
        r = 22.4 - 1.3 * max(0, len(rn) - 2) * abs(math.sin(a))
        o.append(f'<text x="{45 + r * math.sin(a):.2f}" y="{56 - r * math.cos(a) + 2.2:.2f}" font-family="DejaVu Serif" font-size="6.2" '
                 f'text-anchor="middle" fill="{INK}">{rn}</text>')
    # hands at seven and a half past ten: the minute hand runs between I and II, the short hour hand
    # stops inside the ring of numerals, so no numeral is hidden
    for (deg, ln, w) in ((303.75, 15, 2.2), (45, 27, 1.4)):
        ex, ey = 45 + ln * math.sin(math.radians(deg)), 56 - ln * math.cos(math.radians(deg))
        tx, ty = 45 - 5 * math.sin(math.radians(deg)), 56 + 5 * math.cos(math.radians(deg))
        o.append(f'<path d="M {tx:.2f} {ty:.2f} L {ex:.2f} {ey:.2f}" stroke="{INK}" stroke-width="{w}" stroke-linecap="round"/>')
    o.append(f'<circle cx="45" cy="56" r="2.2" fill="{BRASS[2]}"/>')
    o.append(f'<path d="M 20 36 A 32 32 0 0 1 50 24" stroke="#fff" stroke-width="3" fill="none" opacity="0.5" stroke-linecap="round"/>')
    # the wall shelf on two carved brackets
    o.append(soft_rect(d, -8, 180, 140, 10, 2, 0.45, 3, 5))
    for bx in (8, 116):
        o.append(soft_copies(f"M {bx - 12} 190 L {bx + 12} 190 Q {bx + 10} 204 {bx} 210 Q {bx - 10} 204 {bx - 12} 190 Z", bx, 198, 3, 4, 0.35))
        o.append(f'<path d="M {bx - 12} 190 L {bx + 12} 190 Q {bx + 10} 204 {bx} 210 Q {bx - 10} 204 {bx - 12} 190 Z" '
                 f'fill="{d.lin([(0, "#b27a50"), (1, WOOD[3])], 0, 0, 1, 1)}" stroke="#3a2214" stroke-width="0.6"/>')
        o.append(f'<path d="M {bx - 9} 192 Q {bx - 6} 203 {bx} 207" stroke="#e0ac7c" stroke-width="0.7" fill="none" opacity="0.7"/>')
    o.append(f'<path d="M -8 180 L 132 180 L 130 190 L -6 190 Z" fill="{d.lin([(0, "#c08558"), (1, WOOD[3])])}"/>')
    o.append('<path d="M -8 180 L 132 180" stroke="#e0ac7c" stroke-width="1.2"/>')
    o.append(fine_grain(-8, 181, 140, 9, 33, op=0.2, n=2))
    return "".join(o)


def safe_frame(d):
    """The steel surround of the wall safe, 200 x 170; its door is x 14..186, y 14..156."""
    o = [soft_rect(d, -6, -6, 212, 182, 6, 0.55, 6, 8)]
    o.append(f'<rect x="-6" y="-6" width="212" height="182" rx="8" fill="{d.lin([(0, "#7e8a86"), (0.5, "#4c5856"), (1, "#2a3333")], 0, 0, 1, 1)}"/>')
    o.append('<rect x="-6" y="-6" width="212" height="182" rx="8" fill="none" stroke="#1a2222" stroke-width="2"/>')
    o.append('<rect x="8" y="8" width="184" height="154" rx="4" fill="#151c1c"/>')
    for (x, y) in ((2, 2), (198, 2), (2, 168), (198, 168), (100, 2), (100, 168)):
        o.append(screw(d, x, y, 3))
    return "".join(o)


HOLES = [(36 + 32 * k, 88) for k in range(5)]


def safe_face(d, holes=True):
    """The safe door (hinge at x 14): steel with a brass trim and a row of five round holes."""
    o = [f'<rect x="14" y="14" width="172" height="142" rx="4" fill="{d.lin([(0, "#8f9c98"), (0.45, "#66736f"), (1, "#3c4645")], 0, 0, 1, 1)}" stroke="#1a2222" stroke-width="1.5"/>']
    o.append(f'<rect x="22" y="22" width="156" height="126" rx="3" fill="none" stroke="{BRASS[1]}" stroke-width="2.2"/>')
    o.append(f'<rect x="25" y="25" width="150" height="120" rx="2" fill="none" stroke="{BRASS[2]}" stroke-width="0.8" opacity="0.8"/>')
    o.append('<path d="M 20 20 L 180 20" stroke="#c9d4d0" stroke-width="1.5" opacity="0.7"/>')
    # brushed metal
    for k in range(12):
        o.append(f'<path d="M 26 {32 + k * 10} L 174 {33 + k * 10}" stroke="#fff" stroke-width="0.5" opacity="0.07"/>')
    # the brass strip the holes sit in
    o.append(f'<rect x="18" y="70" width="164" height="36" rx="18" fill="{d.lin([(0, BRASS[0]), (0.5, BRASS[1]), (1, BRASS[2])])}" stroke="#6d5420" stroke-width="1"/>')
    o.append('<path d="M 30 72 L 170 72" stroke="#fff6d0" stroke-width="1" opacity="0.7"/>')
    if holes:
        # each hole a round recess sunk into the brass: a turned bezel, lit on its upper left and in
        # shade on its lower right, a chamfer down into the dark, an engraved ring round it
        bezel = d.lin([(0, "#fff3c8"), (0.35, BRASS[0]), (0.7, BRASS[1]), (1, "#6d5420")], 0, 0, 1, 1)
        chamfer = d.lin([(0, "#4a3a14"), (0.5, "#7a5e22"), (1, "#e2c275")], 0, 0, 1, 1)
        for (hx, hy) in HOLES:
            o.append(f'<circle cx="{hx}" cy="{hy}" r="15.6" fill="none" stroke="#6d5420" stroke-width="0.5" opacity="0.9"/>')
            o.append(f'<circle cx="{hx + 0.35}" cy="{hy + 0.35}" r="15.6" fill="none" stroke="#fff3c8" stroke-width="0.35" opacity="0.7"/>')
            o.append(f'<circle cx="{hx}" cy="{hy}" r="14.6" fill="{bezel}" stroke="#5a4418" stroke-width="0.6"/>')
            o.append(f'<circle cx="{hx}" cy="{hy}" r="13.2" fill="{chamfer}"/>')
            o.append(f'<circle cx="{hx}" cy="{hy}" r="12" fill="{d.rad([(0, "#0a0d0d"), (0.75, "#1c2424"), (1, "#34403e")], 0.6, 0.65, 0.65)}"/>')
            o.append(f'<path d="M {hx - 8.5} {hy - 8.5} A 12 12 0 0 1 {hx + 8.5} {hy - 8.5}" stroke="#000" stroke-width="2.5" fill="none" opacity="0.6"/>')
            o.append(f'<path d="M {hx - 10} {hy - 7} A 14 14 0 0 1 {hx + 3} {hy - 13.6}" stroke="#fffbe8" stroke-width="0.8" fill="none" opacity="0.75" stroke-linecap="round"/>')
    # a heavy brass lever handle on the right and hinges on the left
    o.append(f'<circle cx="100" cy="128" r="9" fill="{d.rad([(0, "#fff3c8"), (0.4, BRASS[0]), (1, BRASS[2])], 0.35, 0.3, 0.8)}" stroke="#6d5420" stroke-width="1"/>')
    o.append(f'<path d="M 100 128 L 132 128" stroke="{BRASS[2]}" stroke-width="6" stroke-linecap="round"/>')
    o.append(f'<path d="M 100 127 L 131 127" stroke="{BRASS[0]}" stroke-width="2" stroke-linecap="round"/>')
    o.append(f'<rect x="86" y="32" width="28" height="12" rx="2" fill="{d.lin([(0, BRASS[0]), (1, BRASS[2])])}" stroke="#6d5420" stroke-width="0.8"/>')
    for k in range(5):
        o.append(f'<circle cx="{90 + k * 5}" cy="38" r="1.3" fill="#5a4418"/>')
    for hy in (32, 138):
        o.append(f'<rect x="9" y="{hy - 9}" width="8" height="18" rx="3" fill="{d.lin([(0, "#a8b4b0"), (1, "#3a4444")], 0, 0, 1, 0)}" stroke="#1a2222" stroke-width="0.8"/>')
    o.append(f'<rect x="14" y="14" width="172" height="142" rx="4" fill="{d.rad([(0, "#fff", 0.18), (1, "#fff", 0)], 0.2, 0.1, 0.7)}"/>')
    return "".join(o)


def safe_back(d):
    o = [f'<rect x="14" y="14" width="172" height="142" rx="4" fill="{d.lin([(0, "#4c5856"), (1, "#262e2e")], 0, 0, 1, 0)}" stroke="#1a2222" stroke-width="1.5"/>']
    o.append('<rect x="30" y="30" width="140" height="110" rx="3" fill="none" stroke="#1a2222" stroke-width="2" opacity="0.7"/>')
    for (x, y) in ((36, 36), (164, 36), (36, 134), (164, 134)):
        o.append(f'<circle cx="{x}" cy="{y}" r="3" fill="#6e7a76"/>')
    o.append(f'<rect x="170" y="60" width="14" height="10" fill="{BRASS[2]}"/><rect x="170" y="100" width="14" height="10" fill="{BRASS[2]}"/>')
    return "".join(o)


def safe_inside(d):
    o = [f'<rect x="14" y="14" width="172" height="142" fill="#0e1313"/>']
    o.append(f'<path d="M 14 14 L 186 14 L 166 34 L 34 34 Z" fill="#1d2626"/>')
    o.append(f'<path d="M 14 14 L 34 34 L 34 124 L 14 156 Z" fill="#161d1d"/>')
    o.append(f'<path d="M 186 14 L 166 34 L 166 124 L 186 156 Z" fill="#232d2d"/>')
    o.append(f'<path d="M 34 124 L 166 124 L 186 156 L 14 156 Z" fill="{d.lin([(0, "#4a2e4a"), (1, PLUM[0])])}"/>')
    o.append(f'<rect x="34" y="34" width="132" height="90" fill="{d.lin([(0, "#141a1a"), (1, "#253030")])}"/>')
    o.append(f'<path d="M 14 14 L 186 14 L 186 156 L 14 156 Z" fill="{d.rad([(0, "#ffd9a0", 0.12), (1, "#000", 0.35)], 0.5, 0.8, 0.8)}"/>')
    return "".join(o)


def desk(d):
    """A writing desk, 320 x 200; the lock compartment is x 100..220, y 30..150."""
    o = [floor_shadow(d, 165, 200, 170, 9, 0.55)]
    top = d.lin([(0, "#c08558"), (1, WOOD[1])])
    body = wood_fill(d, 1)
    for lx in (8, 296):
        o.append(f'<path d="M {lx} 170 L {lx + 16} 170 L {lx + 13} 200 L {lx + 3} 200 Z" fill="{wood_fill(d)}"/>')
        o.append(f'<ellipse cx="{lx + 8}" cy="182" rx="10" ry="4" fill="{WOOD[2]}"/>')
    o.append(f'<rect x="0" y="12" width="320" height="160" fill="{body}" stroke="#4e301d" stroke-width="1.2"/>')
    o.append(fine_grain(0, 12, 320, 160, 41, op=0.16))
    o.append(f'<rect x="0" y="160" width="320" height="12" fill="{d.lin([(0, WOOD[2]), (1, WOOD[3])])}"/>')
    # drawers either side
    for (x0, x1) in ((8, 92), (228, 312)):
        for (y0, y1) in ((24, 88), (96, 154)):
            o.append(f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="2" fill="{d.lin([(0, "#b27a50"), (1, WOOD[2])], 0, 0, 1, 1)}" stroke="#3a2214" stroke-width="1.2"/>')
            o.append(f'<path d="M {x0} {y1} L {x0} {y0} L {x1} {y0}" fill="none" stroke="#d9a274" stroke-width="1" opacity="0.8"/>')
            cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
            o.append(f'<path d="M {cx - 12} {cy} Q {cx} {cy + 7} {cx + 12} {cy}" stroke="{BRASS[2]}" stroke-width="3" fill="none" stroke-linecap="round"/>')
            o.append(f'<path d="M {cx - 12} {cy - 0.8} Q {cx} {cy + 6} {cx + 12} {cy - 0.8}" stroke="{BRASS[0]}" stroke-width="1" fill="none"/>')
            o.append(f'<circle cx="{cx - 12}" cy="{cy}" r="2.2" fill="{BRASS[1]}"/><circle cx="{cx + 12}" cy="{cy}" r="2.2" fill="{BRASS[1]}"/>')
    # compartment surround
    o.append(f'<rect x="98" y="28" width="124" height="124" rx="2" fill="{WOOD[3]}"/>')
    o.append('<path d="M 98 152 L 222 152 L 222 28" fill="none" stroke="#d9a274" stroke-width="1.2" opacity="0.7"/>')
    # top with a moulded edge
    o.append(f'<path d="M -8 -6 L 328 -6 L 328 12 L -8 12 Z" fill="{top}"/>')
    o.append('<path d="M -8 -6 L 328 -6" stroke="#e0ac7c" stroke-width="1.5"/>')
    o.append(f'<path d="M -8 8 L 328 8 L 328 12 L -8 12 Z" fill="{WOOD[3]}" opacity="0.6"/>')
    o.append('<rect x="-8" y="12" width="336" height="5" fill="#000" opacity="0.3"/>')
    # on the top: books, an ink pot and a quill, a candle
    books = [(18, 18, 10, "#55385a"), (16, 22, 9, "#3e6a6c"), (20, 16, 8, "#8e2a2a")]
    y = -6
    for (x, w2, h, c) in books:
        w = 60
        o.append(f'<rect x="{x}" y="{y - h}" width="{w}" height="{h}" rx="1.5" fill="{c}" stroke="#1f1410" stroke-width="0.6"/>')
        o.append(f'<rect x="{x + w - 4}" y="{y - h + 1.5}" width="3" height="{h - 3}" fill="{CREAM[1]}"/>')
        o.append(f'<path d="M {x + 4} {y - h / 2} L {x + 40} {y - h / 2}" stroke="{BRASS[0]}" stroke-width="1" opacity="0.8"/>')
        y -= h
    o.append(f'<path d="M 246 -6 L 246 -20 Q 246 -26 252 -26 L 264 -26 Q 270 -26 270 -20 L 270 -6 Z" fill="{d.lin([(0, "#3a4a5a"), (1, "#141c24")], 0, 0, 1, 0)}"/>')
    o.append(f'<rect x="252" y="-30" width="12" height="5" rx="1" fill="{BRASS[1]}"/>')
    o.append('<path d="M 258 -28 Q 270 -60 292 -78 Q 282 -56 262 -30 Z" fill="#f4ead3" stroke="#b8a57c" stroke-width="0.6"/>')
    o.append('<path d="M 258 -28 L 290 -76" stroke="#8a7a5a" stroke-width="0.6"/>')
    # a few loose sheets, skewed a little but lying on the top, never sunk into it
    o.append(f'<rect x="120" y="-13.4" width="80" height="5" fill="{CREAM[0]}" transform="rotate(-2 160 -9)"/>')
    o.append(f'<rect x="126" y="-11" width="76" height="4" fill="{CREAM[1]}" transform="rotate(1.4 164 -8)"/>')
    return "".join(o)


LETTER_X = [124 + 24 * k for k in range(4)]


def desk_inside(d):
    o = [f'<rect x="100" y="30" width="120" height="120" fill="{d.lin([(0, "#24140c"), (1, "#4a2c1a")])}"/>']
    o.append('<path d="M 100 30 L 220 30 L 210 40 L 110 40 Z" fill="#150b06"/>')
    o.append('<path d="M 100 30 L 110 40 L 110 140 L 100 150 Z" fill="#1c0f08"/>')
    o.append(f'<path d="M 110 140 L 210 140 L 220 150 L 100 150 Z" fill="{d.lin([(0, WOOD[2]), (1, WOOD[1])])}"/>')
    o.append(f'<path d="M 100 30 L 220 30 L 220 150 L 100 150 Z" fill="{d.rad([(0, "#000", 0), (1, "#000", 0.4)], 0.5, 0.7, 0.7)}"/>')
    return "".join(o)


def desk_leaf(d, back=False, code=None):
    """The compartment door with its letter lock, hinged at x 102; with code, the wheels show it
    (the leaf as it swings open once the code is in: the fields stay behind on the first frame)."""
    if back:
        o = [f'<rect x="102" y="32" width="116" height="116" fill="{d.lin([(0, WOOD[2]), (1, WOOD[3])], 0, 0, 1, 0)}" stroke="#3a2214" stroke-width="1"/>']
        o.append(fine_grain(102, 32, 116, 116, 43, op=0.25))
        return "".join(o)
    o = [f'<rect x="102" y="32" width="116" height="116" rx="1" fill="{wood_fill(d, 1)}" stroke="#3a2214" stroke-width="1.2"/>']
    o.append(fine_grain(102, 32, 116, 116, 44, op=0.18))
    o.append('<path d="M 108 142 L 108 38 L 212 38" fill="none" stroke="#d9a274" stroke-width="1.2"/>')
    o.append('<path d="M 212 38 L 212 142 L 108 142" fill="none" stroke="#3a2214" stroke-width="1.2"/>')
    # brass lock plate with four letter windows
    o.append(soft_rect(d, 108, 54, 104, 50, 2, 0.5, 2, 3))
    o.append(f'<rect x="108" y="54" width="104" height="50" rx="5" fill="{d.lin([(0, "#f0d690"), (0.4, BRASS[1]), (1, BRASS[2])], 0, 0, 0.3, 1)}" stroke="#6d5420" stroke-width="1"/>')
    o.append('<path d="M 112 56 L 208 56" stroke="#fffbe8" stroke-width="1" opacity="0.7"/>')
    for cx in LETTER_X:
        o.append(f'<rect x="{cx - 10}" y="63" width="20" height="32" rx="2" fill="{d.lin([(0, "#cdbd98"), (0.2, CREAM[0]), (0.8, CREAM[0]), (1, "#b8a57c")])}" stroke="#5a4418" stroke-width="1"/>')
        o.append(f'<path d="M {cx - 10} 64 L {cx + 10} 64" stroke="#000" stroke-width="1.5" opacity="0.25"/>')
    for cx, ch in zip(LETTER_X, code or ""):
        o.append(f'<text x="{cx}" y="83.6" font-family="DejaVu Sans" font-size="12.5" font-weight="bold" '
                 f'fill="{INK}" text-anchor="middle">{ch}</text>')
    for (x, y) in ((112, 58), (208, 58), (112, 100), (208, 100)):
        o.append(screw(d, x, y, 1.6))
    # a brass ring pull: it wears the accent only once the code has unlocked the door, when a tap
    # on the door opens it again; before that only the letter windows take input
    o.append(brass_knob(d, 160, 124, 5, accent=code is not None))
    o.append(f'<path d="M 154 128 Q 160 140 166 128" stroke="{BRASS[2]}" stroke-width="2" fill="none"/>')
    for hy in (40, 140):
        o.append(f'<rect x="100" y="{hy - 5}" width="4" height="10" rx="1" fill="{BRASS[1]}"/>')
    return "".join(o)


# The exit door: a leaf of 200 x 430 (local), the board on it centred at (100, 147).
BOARD_C = (100, 147)
BOARD_W, BOARD_H = 176, 64
PITCH = 33
# a card (52 wide with its torn edges, 78 high) at this scale leaves a hair of board between
# neighbours at the pitch, so a placed piece never spills into the next place
PIECE_S = 0.56


def door_frame(d):
    """The architrave round the doorway, in the overview's coordinates (leaf at x 540..740, y 118..548)."""
    o = [soft_rect(d, 516, 92, 248, 456, 8, 0.5, 8, 6)]
    fr = d.lin([(0, "#7e5233"), (0.5, WOOD[2]), (1, WOOD[3])], 0, 0, 1, 0)
    o.append(f'<rect x="520" y="104" width="240" height="446" fill="{fr}"/>')
    o.append('<path d="M 520 550 L 520 104 L 760 104" fill="none" stroke="#c48a5c" stroke-width="2"/>')
    for x in (528, 748):
        o.append(f'<path d="M {x} 118 L {x} 548" stroke="#3a2214" stroke-width="1.5" opacity="0.8"/>')
    o.append(f'<path d="M 508 88 L 772 88 L 766 104 L 514 104 Z" fill="{d.lin([(0, "#c08558"), (1, WOOD[3])])}"/>')
    o.append(f'<rect x="504" y="80" width="272" height="9" rx="2" fill="{d.lin([(0, "#d9a274"), (1, WOOD[2])])}"/>')
    o.append('<rect x="540" y="118" width="200" height="430" fill="#1a1410"/>')
    return "".join(o)


def door_leaf(d):
    """The exit door leaf in local coordinates (0..200 x 0..430), hinge on the left."""
    o = [f'<rect x="0" y="0" width="200" height="430" fill="{d.lin([(0, "#9a6642"), (0.5, WOOD[1]), (1, WOOD[2])], 0, 0, 1, 1)}" stroke="#3a2214" stroke-width="1.5"/>']
    o.append(fine_grain(0, 0, 200, 430, 51, vertical=True, op=0.16, n=30))

    def panel(x, y, w, h):
        p = [f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{d.lin([(0, "#a87048"), (1, WOOD[2])], 0, 0, 1, 1)}"/>']
        p.append(f'<path d="M {x} {y + h} L {x} {y} L {x + w} {y}" fill="none" stroke="#3a2214" stroke-width="2"/>')
        p.append(f'<path d="M {x + w} {y} L {x + w} {y + h} L {x} {y + h}" fill="none" stroke="#d9a274" stroke-width="1.5"/>')
        p.append(f'<rect x="{x + 8}" y="{y + 8}" width="{w - 16}" height="{h - 16}" fill="{d.lin([(0, "#b27a50"), (1, "#7c4c2f")], 0, 0, 1, 1)}"/>')
        p.append(f'<path d="M {x + 8} {y + h - 8} L {x + 8} {y + 8} L {x + w - 8} {y + 8}" fill="none" stroke="#e0ac7c" stroke-width="1.2"/>')
        p.append(f'<path d="M {x + w - 8} {y + 8} L {x + w - 8} {y + h - 8} L {x + 8} {y + h - 8}" fill="none" stroke="#3a2214" stroke-width="1.2"/>')
        return "".join(p)

    o.append(panel(20, 18, 160, 76))
    o.append(panel(20, 200, 70, 210))
    o.append(panel(110, 200, 70, 210))
    # the board's mount: a darker recess behind the board
    o.append(f'<rect x="6" y="108" width="188" height="80" rx="3" fill="#3a2214" opacity="0.5"/>')
    # lock and handle
    o.append(f'<rect x="170" y="226" width="18" height="44" rx="8" fill="{d.lin([(0, BRASS[0]), (1, BRASS[2])], 0, 0, 1, 0)}" stroke="#6d5420" stroke-width="1"/>')
    o.append(brass_knob(d, 179, 240, 7))
    o.append('<path d="M 179 254 m -2.5 0 a 2.5 2.5 0 1 1 5 0 l 1 8 l -7 0 Z" fill="#1a1410"/>')
    for hy in (40, 215, 390):
        o.append(f'<rect x="-4" y="{hy - 14}" width="9" height="28" rx="2" fill="{d.lin([(0, BRASS[0]), (1, BRASS[2])], 0, 0, 1, 0)}" stroke="#6d5420" stroke-width="0.8"/>')
    o.append(f'<rect x="0" y="0" width="200" height="430" fill="{d.rad([(0, "#fff", 0.12), (1, "#000", 0.18)], 0.15, 0.05, 1.1)}"/>')
    return "".join(o)


def board(d, numbers=True):
    """The picture board on the exit door, centred at BOARD_C, with five card places."""
    cx, cy = BOARD_C
    x0, y0 = cx - BOARD_W / 2, cy - BOARD_H / 2
    o = [soft_rect(d, x0, y0, BOARD_W, BOARD_H, 2.5, 0.55, 2.5, 3.5)]
    o.append(f'<rect x="{x0}" y="{y0}" width="{BOARD_W}" height="{BOARD_H}" rx="3" fill="{d.lin([(0, "#e0ac7c"), (0.3, WOOD[2]), (1, WOOD[3])], 0, 0, 1, 1)}" stroke="#2a170c" stroke-width="1"/>')
    o.append(f'<rect x="{x0 + 4}" y="{y0 + 4}" width="{BOARD_W - 8}" height="{BOARD_H - 8}" rx="1.5" fill="{d.lin([(0, "#2b3a3b"), (1, "#172223")], 0, 0, 1, 1)}"/>')
    o.append(f'<path d="M {x0 + 4} {y0 + BOARD_H - 4} L {x0 + 4} {y0 + 4} L {x0 + BOARD_W - 4} {y0 + 4}" fill="none" stroke="#0a1010" stroke-width="1.5"/>')
    # five carved places, each a recess the size of its card with that card's part of the picture
    # pressed faintly into its floor, so the player sees which piece goes where
    w, h = 52 * PIECE_S + 1.6, 78 * PIECE_S + 1.6
    # the picture shows through a clip, not a pattern: a pattern is drawn off-screen once per place
    src = picture_source(d)
    for k in range(5):
        sx = cx + (k - 2) * PITCH
        rx, ry = sx - w / 2, cy - h / 2
        o.append(f'<rect x="{rx:.2f}" y="{ry:.2f}" width="{w:.2f}" height="{h:.2f}" rx="1.2" fill="#101919"/>')
        cid = define(d, f"board_clip{k}", lambda i: f'<clipPath id="{i}"><rect x="{50 * k + 1}" y="1" width="48" height="{PH - 2}"/></clipPath>')
        o.append(f'<g transform="translate({sx - (50 * k + 25) * PIECE_S:.3f} {cy - PH / 2 * PIECE_S:.3f}) scale({PIECE_S})">'
                 f'<g clip-path="url(#{cid})"><use xlink:href="#{src}"/></g></g>')
        o.append(f'<rect x="{rx + 0.8:.2f}" y="{ry + 0.8:.2f}" width="{w - 1.6:.2f}" height="{h - 1.6:.2f}" fill="#1d2b2c" fill-opacity="0.8"/>')
        # the carving: shade under the top and left lips, light on the lower and right ones
        o.append(f'<path d="M {rx:.2f} {ry + h:.2f} L {rx:.2f} {ry:.2f} L {rx + w:.2f} {ry:.2f} L {rx + w - 1.6:.2f} {ry + 1.6:.2f} '
                 f'L {rx + 1.6:.2f} {ry + 1.6:.2f} L {rx + 1.6:.2f} {ry + h - 1.6:.2f} Z" fill="#000" fill-opacity="0.55"/>')
        o.append(f'<path d="M {rx + w:.2f} {ry:.2f} L {rx + w:.2f} {ry + h:.2f} L {rx:.2f} {ry + h:.2f} L {rx + 1.6:.2f} {ry + h - 1.6:.2f} '
                 f'L {rx + w - 1.6:.2f} {ry + h - 1.6:.2f} L {rx + w - 1.6:.2f} {ry + 1.6:.2f} Z" fill="#8fb0a8" fill-opacity="0.35"/>')
        if numbers:
            o.append(f'<circle cx="{sx}" cy="{ry + h - 5}" r="3.2" fill="{BRASS[2]}" fill-opacity="0.7"/>'
                     f'<text x="{sx}" y="{ry + h - 3.6}" font-family="DejaVu Serif" font-weight="bold" font-size="4" text-anchor="middle" fill="{INK}">{k + 1}</text>')
    for (x, y) in ((x0 + 2.5, y0 + 2.5), (x0 + BOARD_W - 2.5, y0 + 2.5), (x0 + 2.5, y0 + BOARD_H - 2.5), (x0 + BOARD_W - 2.5, y0 + BOARD_H - 2.5)):
        o.append(screw(d, x, y, 1.6))
    return "".join(o)


def key_plate(d):
    """A brass escutcheon with a key hole, at the centre of the board."""
    cx, cy = BOARD_C
    o = [soft_ellipse(d, cx, cy, 12, 18, 1.5, 0.6, 1.5, 2)]
    o.append(f'<ellipse cx="{cx}" cy="{cy}" rx="12" ry="18" fill="{d.rad([(0, "#fff3c8"), (0.35, BRASS[0]), (0.8, BRASS[1]), (1, BRASS[2])], 0.35, 0.3, 0.8)}" stroke="#6d5420" stroke-width="0.8"/>')
    o.append(f'<ellipse cx="{cx}" cy="{cy}" rx="9" ry="14.5" fill="none" stroke="#9c7a2e" stroke-width="0.6"/>')
    o.append(f'<circle cx="{cx}" cy="{cy - 3}" r="3.6" fill="#0c0806"/><path d="M {cx - 2} {cy - 2} L {cx - 3.2} {cy + 8} L {cx + 3.2} {cy + 8} L {cx + 2} {cy - 2} Z" fill="#0c0806"/>')
    o.append(f'<circle cx="{cx}" cy="{cy - 3}" r="5.5" fill="none" stroke="{ACCENT}" stroke-width="0.7" opacity="0.8"/>')
    o.append(f'<path d="M {cx - 7} {cy - 11} Q {cx - 3} {cy - 15} {cx + 2} {cy - 14}" stroke="#fffbe8" stroke-width="1.2" fill="none" opacity="0.8"/>')
    for yy in (cy - 14, cy + 14):
        o.append(screw(d, cx, yy, 1.1))
    return "".join(o)


def board_surface(d):
    """The board's inside without the card places: what the key hole sits on once the picture is aside."""
    cx, cy = BOARD_C
    x0, y0 = cx - BOARD_W / 2, cy - BOARD_H / 2
    return (f'<rect x="{x0 + 4}" y="{y0 + 4}" width="{BOARD_W - 8}" height="{BOARD_H - 8}" rx="1.5" fill="{d.lin([(0, "#2b3a3b"), (1, "#172223")], 0, 0, 1, 1)}"/>'
            f'<path d="M {x0 + 4} {y0 + BOARD_H - 4} L {x0 + 4} {y0 + 4} L {x0 + BOARD_W - 4} {y0 + 4}" fill="none" stroke="#0a1010" stroke-width="1.5"/>'
            + f'<ellipse cx="{cx}" cy="{cy}" rx="40" ry="24" fill="{d.rad([(0, "#ffd27a", 0.18), (1, "#ffd27a", 0)])}"/>')


def daylight(d):
    """What lies beyond the exit door: a bright garden in the sun, in overview coordinates."""
    o = [f'<rect x="540" y="118" width="200" height="430" fill="{d.lin([(0, "#8fc4e8"), (0.5, "#cfe8f4"), (0.72, "#fff8e0")])}"/>']
    o.append(f'<circle cx="590" cy="190" r="70" fill="{d.rad([(0, "#fffbe8"), (0.3, "#fff3c0", 0.9), (1, "#fff3c0", 0)])}"/>')
    o.append(f'<path d="M 540 420 Q 600 390 660 405 Q 710 395 740 410 L 740 548 L 540 548 Z" fill="{d.lin([(0, "#9cc27a"), (1, "#5d8a48")])}"/>')
    o.append(f'<path d="M 540 445 Q 620 425 740 450 L 740 548 L 540 548 Z" fill="{d.lin([(0, "#b6d88a"), (1, "#6e9a52")])}"/>')
    o.append(f'<path d="M 625 548 Q 640 470 648 440 L 656 440 Q 664 480 700 548 Z" fill="{d.lin([(0, "#f4ead3"), (1, "#d9c49a")])}"/>')
    for (x, y, r) in ((560, 402, 22), (720, 396, 28), (700, 410, 18)):
        o.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#5d8a48"/><circle cx="{x - r * 0.3}" cy="{y - r * 0.3}" r="{r * 0.5}" fill="#86b064"/>')
    o.append('<path d="M 600 160 q 8 -6 16 0 q 8 -6 16 0" stroke="#fff" stroke-width="6" fill="none" opacity="0.8" stroke-linecap="round"/>')
    o.append(f'<rect x="540" y="118" width="200" height="430" fill="{d.rad([(0, "#ffffff", 0.5), (1, "#ffffff", 0)], 0.3, 0.2, 0.8)}"/>')
    return "".join(o)


def light_spill(d):
    o = [f'<path d="M 540 548 L 740 548 L 980 720 L 380 720 Z" fill="{d.lin([(0, "#fff3c8", 0.75), (1, "#fff3c8", 0.05)])}"/>']
    o.append(f'<ellipse cx="640" cy="330" rx="190" ry="270" fill="{d.rad([(0, "#fff6dc", 0.45), (0.6, "#fff6dc", 0.12), (1, "#fff6dc", 0)])}"/>')
    return "".join(o)


# --------------------------------------------------------------------------------------------
# Timelines


class Clips:
    """The symbols of view_main.toml, named in any order: a child can join a symbol named earlier,
    and write() puts each symbol's children under it."""

    def __init__(self):
        self.syms = {}
        self.order = []

    def sym(self, name, frames, labels=None, stops=None, comment=None):
        assert name not in self.syms, name
        self.syms[name] = {"frames": frames, "labels": labels or {}, "stops": stops, "children": [], "comment": comment}
        self.order.append(name)
        return self.syms[name]["children"]

    def child(self, sym_name, **kw):
        if sym_name not in self.syms:
            self.syms[sym_name] = {"frames": None, "labels": {}, "stops": None, "children": []}
            self.order.append(sym_name)
        self.syms[sym_name]["children"].append(kw)

    def write(self, file, header):
        """Every symbol, its children after it, in the order each was first named."""
        t = Timelines(header, real_short, in_key_order=True)
        for name in self.order:
            s = self.syms[name]
            t.symbol(name, s["frames"], s["labels"], s["stops"], s.get("comment"))
            for ch in s["children"]:
                t.child(name, **ch)
        t.write(file)


def swing(frames_total, r1, r2, max_deg):
    """Per-frame leaf angles of a door: shut on 1, open on r1, shut again on r2."""
    ang = {}
    for f in range(1, frames_total + 1):
        if f <= r1:
            t = (f - 1) / (r1 - 1)
        elif f <= r2:
            t = 1 - (f - r1) / (r2 - r1)
        else:
            t = 0
        t = 0.5 - 0.5 * math.cos(math.pi * t)  # ease in and out
        ang[f] = t * max_deg
    return ang


def leaf_children(art_front, art_back, art_shade, hinge, frames_total, r1, r2, max_deg, z=2, span=None, sy=1.0):
    """The leaf as seen straight on: the front narrows to the hinge, then the back swings out past it."""
    span = span or [1, frames_total]
    ang = swing(frames_total, r1, r2, max_deg)
    fk, bk, sk = [], [], []
    for f in range(span[0], span[1] + 1):
        c = math.cos(math.radians(ang[f]))
        front = c > 0.02
        fk.append({"frame": f, "scaleX": round(max(c, 0.02), 4), "alpha": 1.0 if front else 0.0})
        sk.append({"frame": f, "scaleX": round(max(c, 0.02), 4), "alpha": round((1 - c) * 0.55, 3) if front else 0.0})
        bk.append({"frame": f, "scaleX": round(min(c, -0.02), 4), "alpha": 0.0 if front else 1.0})
    hx, hy = hinge
    out = [dict(art=art_front, origin=[hx, hy], frames=span, x=hx, y=hy, keys=fk, z=z)]
    if art_shade:
        out.append(dict(art=art_shade, origin=[hx, hy], frames=span, x=hx, y=hy, keys=sk, z=z))
    if art_back:
        out.append(dict(art=art_back, origin=[hx, hy], frames=span, x=hx, y=hy, keys=bk, z=z))
    return out


def front_with_code(lc, art_code):
    """Splits the front leaf of leaf_children: as drawn on frame 1, art_code on every later frame."""
    front = lc[0]
    later = dict(front, art=art_code, frames=[2, front["frames"][1]],
                 keys=[k for k in front["keys"] if k["frame"] >= 2])
    later.pop("name", None)
    front["frames"] = [front["frames"][0], 1]
    front["keys"] = [k for k in front["keys"] if k["frame"] <= 1]
    lc.insert(1, later)
    return lc


def leaf_symbol_children(symbol, hinge, frames_total, r1, r2, max_deg, z=2, art_shade=None, art_back=None):
    """Like leaf_children, with the front leaf an instance of a symbol (a face with things on it)."""
    ch = leaf_children("x", art_back, art_shade, hinge, frames_total, r1, r2, max_deg, z)
    ch[0].pop("art")
    ch[0]["symbol"] = symbol
    return ch


def item(name):
    return f"items.svg#{name}"


# --------------------------------------------------------------------------------------------
# Main


def main():
    C = Clips()
    scene = "Scene"

    def add_scene(view, **kw):
        kw.setdefault("frames", [FRAME[view], FRAME[view]])
        kw.setdefault("z", 0)
        C.child(scene, **kw)

    # placements of the objects on the overview (translate x, y; scale 1)
    P = {"sofa": (20, 356), "table": (372, 322), "basket": (784, 460), "cup": (382, 106),
         "clock": (150, 108), "safe": (975, 118), "desk": (940, 350), "leaf": (540, 118)}

    # ---------------- the overview "main"
    m = Doc("main.svg")
    bg = [room(m, 160, 1)]
    bg.append(f'<ellipse cx="640" cy="600" rx="420" ry="40" fill="{m.rad([(0, PLUM[1]), (0.8, "#4a2f4c"), (1, "#3a2540")])}" opacity="0.95"/>')
    bg.append('<ellipse cx="640" cy="600" rx="400" ry="34" fill="none" stroke="#c9a24a" stroke-width="2" opacity="0.5"/>')
    bg.append('<ellipse cx="640" cy="600" rx="360" ry="28" fill="none" stroke="#e6d7b5" stroke-width="1.5" opacity="0.25"/>')
    bg.append(f'<g transform="{tr(*P["sofa"])}">{sofa(m)}</g>')
    bg.append(f'<g transform="{tr(*P["table"])}">{side_table(m)}</g>')
    bg.append(f'<g transform="{tr(*P["cup"])}">{cupboard_body(m)}</g>')
    bg.append(f'<g transform="{tr(*P["clock"])}">{clock(m)}</g>')
    bg.append(f'<g transform="{tr(*P["safe"])}">{safe_frame(m)}</g>')
    bg.append(f'<g transform="{tr(*P["desk"])}">{desk(m)}</g>')
    bg.append(f'<g transform="{tr(*P["basket"])}">{basket(m)}</g>')
    # a small framed picture between the safe and the door, for a lived-in wall
    bg.append(soft_rect(m, 820, 170, 90, 110, 4, 0.5, 5, 6))
    bg.append(f'<rect x="820" y="170" width="90" height="110" fill="{m.lin([(0, BRASS[0]), (1, BRASS[2])], 0, 0, 1, 1)}"/>')
    bg.append(f'<rect x="830" y="180" width="70" height="90" fill="{m.lin([(0, "#e8b070"), (0.6, "#c46a4a"), (1, "#5a3050")])}"/>')
    bg.append('<path d="M 830 250 Q 860 236 900 248 L 900 270 L 830 270 Z" fill="#3a2540"/>')
    bg.append('<circle cx="872" cy="224" r="9" fill="#fff0c0" opacity="0.9"/>')
    bg.append('<path d="M 826 176 L 904 176" stroke="#fff6d0" stroke-width="1" opacity="0.7"/>')
    m.add("main_bg", "".join(bg))
    m.add("main_frame", door_frame(m))
    m.add("main_leaf", door_leaf(m), tr(*P["leaf"]))
    m.add("main_board", board(m, numbers=False), tr(*P["leaf"]))
    m.add("main_boardsurf", board_surface(m), tr(*P["leaf"]))
    m.add("main_keyplate", key_plate(m), tr(*P["leaf"]))
    m.add("main_leafshade", '<rect x="0" y="0" width="200" height="430" fill="#000"/>', tr(*P["leaf"]))
    m.add("main_daylight", daylight(m))
    m.add("main_lightspill", light_spill(m))
    m.add("main_cupinside", cupboard_inside(m), tr(*P["cup"]))
    m.add("main_cupleaf", cupboard_leaf(m), tr(*P["cup"]))
    m.add("main_cupback", cupboard_leaf(m, back=True), tr(*P["cup"]))
    m.add("main_cupshade", '<rect x="12" y="18" width="86" height="100" fill="#000"/>', tr(*P["cup"]))
    m.add("main_safeinside", safe_inside(m), tr(*P["safe"]))
    m.add("main_safeface", safe_face(m), tr(*P["safe"]))
    m.add("main_safeback", safe_back(m), tr(*P["safe"]))
    m.add("main_safeshade", '<rect x="14" y="14" width="172" height="142" rx="4" fill="#000"/>', tr(*P["safe"]))
    m.add("main_ribbon", ribbon(m, 0, 0, 0.45))
    # hotspots over the objects, generous
    hots = {
        1: '<path d="M 40 362 L 350 362 L 350 540 L 40 540 Z"/>',
        2: '<path d="M 366 262 L 510 262 L 510 556 L 366 556 Z"/>',
        3: '<path d="M 770 400 L 930 400 L 930 560 L 770 560 Z"/>',
        4: '<path d="M 370 98 L 502 98 L 502 260 L 370 260 Z"/>',
        5: '<path d="M 136 96 L 290 96 L 290 322 L 136 322 Z"/>',
        6: '<path d="M 962 106 L 1188 106 L 1188 300 L 962 300 Z"/>',
        7: '<path d="M 934 330 L 1262 330 L 1262 556 L 934 556 Z"/>',
        8: '<path d="M 544 212 L 736 212 L 736 318 L 544 318 Z"/>',
    }
    check_hotspots("main", hots)
    for n, shp in hots.items():
        m.add(f"hot{n}", shp.replace("/>", f' {HIT}/>'))
        C.sym(f"Hot{n}", 1)
        C.child(f"Hot{n}", art=f"main.svg#hot{n}")

    add_scene("main", art="main.svg#main_bg")

    # the cupboard and the safe as seen from the overview
    cup = P["cup"]
    ch = C.sym("MirrorgrnIcon_Door", 18, {"open": 9, "close": 18}, [1, 9, 18])
    ch.append(dict(name="inside", art="main.svg#main_cupinside", z=0))
    ch.append(dict(name="icon1", art=item("icon1"), x=cup[0] + 55, y=cup[1] + 83, scale=0.4, z=1))
    for c in leaf_children("main.svg#main_cupleaf", "main.svg#main_cupback", "main.svg#main_cupshade",
                           (cup[0] + 12, cup[1] + 18), 18, 9, 18, 125):
        ch.append(c)
    ch[2]["name"] = "leaf"
    sf = P["safe"]
    ch = C.sym("Mirroricons_Door", 18, {"open": 9, "close": 18}, [1, 9, 18])
    ch.append(dict(name="inside", art="main.svg#main_safeinside", z=0))
    ch.append(dict(name="piece4", art=item("piece4"), x=sf[0] + 100, y=sf[1] + 96, scale=0.8, rotation=-8, z=1))
    ch.extend(leaf_symbol_children("MainSafeFace", (sf[0] + 14, sf[1] + 85), 18, 9, 18, 115,
                                   art_shade="main.svg#main_safeshade", art_back="main.svg#main_safeback"))
    ch[2]["name"] = "leaf"
    add_scene("main", name="MirrorgrnIcon_Door", symbol="MirrorgrnIcon_Door")
    add_scene("main", name="Mirroricons_Door", symbol="Mirroricons_Door")

    dk = P["desk"]
    m.add("main_deskinside", desk_inside(m), tr(*dk))
    m.add("main_deskleaf", desk_leaf(m), tr(*dk))
    m.add("main_deskleaf_code", desk_leaf(m, code="ADFG"), tr(*dk))
    m.add("main_deskback", desk_leaf(m, back=True), tr(*dk))
    m.add("main_deskshade", '<rect x="102" y="32" width="116" height="116" fill="#000"/>', tr(*dk))
    ch = C.sym("LetterLockCopy", 13, {"open": 7, "close": 13}, [1, 7, 13])
    ch.append(dict(name="inside", art="main.svg#main_deskinside", z=0))
    ch.append(dict(name="piece5", art=item("piece5"), x=dk[0] + 160, y=dk[1] + 92, scale=0.8, rotation=5, z=1))
    lc = leaf_children("main.svg#main_deskleaf", "main.svg#main_deskback", "main.svg#main_deskshade",
                       (dk[0] + 102, dk[1] + 90), 13, 7, 13, 122)
    lc[0]["name"] = "leaf"
    ch.extend(front_with_code(lc, "main.svg#main_deskleaf_code"))
    add_scene("main", name="LetterLockCopy", symbol="LetterLockCopy")

    # the exit door and its picture
    lx, ly = P["leaf"]
    bcx, bcy = lx + BOARD_C[0], ly + BOARD_C[1]
    C.sym("ExitDoor", 1)
    C.child("ExitDoor", name="frame", art="main.svg#main_frame")
    C.child("ExitDoor", name="dr2", symbol="ExitPicture")
    keyanim(C, "KeyAnimCopy", "main.svg", (bcx, bcy), PIECE_S, PITCH, copy=True)
    C.sym("MainExitLeaf", 1)
    C.child("MainExitLeaf", art="main.svg#main_leaf")
    C.child("MainExitLeaf", art="main.svg#main_board")
    C.child("MainExitLeaf", art="main.svg#main_boardsurf")
    C.child("MainExitLeaf", art="main.svg#main_keyplate")
    C.child("MainExitLeaf", name="key1", art=item("key1"), origin=KEY_TIP, x=bcx, y=bcy - 1, scale=0.45, rotation=215)
    ch = C.sym("ExitPicture", 31, None, [1, 2, 31])
    ch.append(dict(name="daylight", art="main.svg#main_daylight", frames=[3, 31], z=0))
    ch.append(dict(art="main.svg#main_leaf", frames=[1, 2], z=1))
    ch.append(dict(art="main.svg#main_board", frames=[1, 2], z=1))
    for k in range(5):
        ch.append(dict(name=f"q{k + 1}", art=item(f"piece{k + 1}"), frames=[1, 1], x=bcx + (k - 2) * PITCH, y=bcy,
                       scale=PIECE_S, visible=False, z=2))
    ch.append(dict(name="keyAnim", symbol="KeyAnimCopy", frames=[1, 1], z=3))
    ch.append(dict(art="main.svg#main_boardsurf", frames=[2, 2], z=2))
    ch.append(dict(art="main.svg#main_keyplate", frames=[2, 2], z=2))
    ang = {f: (f - 3) / 28 for f in range(3, 32)}
    lk, sk = [], []
    for f in range(3, 32):
        t = ang[f]
        t = 0.5 - 0.5 * math.cos(math.pi * t)
        c = math.cos(math.radians(t * 84))
        lk.append({"frame": f, "scaleX": round(c, 4)})
        sk.append({"frame": f, "scaleX": round(c, 4), "alpha": round((1 - c) * 0.6, 3)})
    ch.append(dict(name="door", symbol="MainExitLeaf", origin=[lx, ly], frames=[3, 31], x=lx, y=ly, keys=lk, z=1))
    ch.append(dict(art="main.svg#main_leafshade", origin=[lx, ly], frames=[3, 31], x=lx, y=ly, keys=sk, z=1))
    ch.append(dict(name="light", art="main.svg#main_lightspill", frames=[3, 31], z=4,
                   keys=[{"frame": 3, "alpha": 0.0}, {"frame": 31, "alpha": 1.0}]))
    add_scene("main", name="dr1", symbol="ExitDoor")

    # pictures of the items that can be seen from here
    sx, sy = P["sofa"]
    doll1_at = (sx + 228, sy + 88)
    ribbon_at = (sx + 268, sy + 114)
    C.sym("SeenDoll1", 1)
    C.child("SeenDoll1", name="doll1", art=item("doll1"), scale=0.5)
    C.sym("SeenDoll1b", 1)
    C.child("SeenDoll1b", name="doll1", art=item("doll1"), scale=0.5)
    C.child("SeenDoll1b", name="a", art="main.svg#main_ribbon", x=ribbon_at[0] - doll1_at[0], y=ribbon_at[1] - doll1_at[1])
    add_scene("main", name="SeenDoll1", symbol="SeenDoll1", x=doll1_at[0], y=doll1_at[1])
    add_scene("main", name="SeenDoll1b", symbol="SeenDoll1b", x=doll1_at[0], y=doll1_at[1])
    tx, ty = P["table"]
    C.sym("SeenDoll5", 1)
    C.child("SeenDoll5", name="doll5", art=item("doll5"), scale=0.45)
    add_scene("main", name="SeenDoll5", symbol="SeenDoll5", x=tx + 100, y=ty + 77)
    bx_, by_ = P["basket"]
    C.sym("SeenWood1", 1)
    C.child("SeenWood1", name="wood1", art=item("wood1"), scale=0.46, rotation=-12)
    add_scene("main", name="SeenWood1", symbol="SeenWood1", x=bx_ + 66, y=by_ - 14)
    cx_, cy_ = P["clock"]
    C.sym("SeenIcon4", 1)
    C.child("SeenIcon4", name="icon4", art=item("icon4"), scale=0.42)
    add_scene("main", name="SeenIcon4", symbol="SeenIcon4", x=cx_ + COIN_AT[0], y=cy_ + COIN_AT[1])
    for n in hots:
        add_scene("main", name=f"mc{n}", symbol=f"Hot{n}")

    m.write()

    # ---------------- "f4": the sofa cushion with the red doll
    S4 = 3.6
    o4 = (620 - 228 * S4, 330 - 88 * S4)
    d = Doc("f4.svg")
    d.add("f4_bg", room(d, 260, 4) + f'<g transform="{tr(o4[0], o4[1], S4)}">{sofa(d)}</g>')
    rib = (o4[0] + 268 * S4, o4[1] + 114 * S4)
    d.add("f4_ribbon", ribbon(d, rib[0], rib[1], 0.45 * S4))
    d.write()
    add_scene("f4", art="f4.svg#f4_bg")
    C.sym("PickDoll1", 1)
    dp = (620, 330)
    C.child("PickDoll1", name="a", art="f4.svg#f4_ribbon", origin=[rib[0], rib[1]], x=rib[0] - dp[0], y=rib[1] - dp[1])
    C.child("PickDoll1", name="doll1", art=item("doll1"), scale=0.5 * S4)
    add_scene("f4", name="PickDoll1", symbol="PickDoll1", x=dp[0], y=dp[1])

    # ---------------- "f8": the vase on the side table
    # Near enough for the doll, far enough that the flowers stay whole under the cornice and the
    # drawer stays above the down arrow, which stands between the legs.
    S8 = 2.35
    o8 = (640 - 65 * S8, 196)
    d = Doc("f8.svg")
    d.add("f8_bg", room(d, 260, 8) + f'<g transform="{tr(o8[0], o8[1], S8)}">{side_table(d)}</g>')
    d.write()
    add_scene("f8", art="f8.svg#f8_bg")
    C.sym("PickDoll5", 1)
    C.child("PickDoll5", name="doll5", art=item("doll5"), scale=0.45 * S8)
    add_scene("f8", name="PickDoll5", symbol="PickDoll5", x=o8[0] + 100 * S8, y=o8[1] + 77 * S8)

    # ---------------- "f12": the basket of yarn
    # the whole basket on the floor, the needles' tips clear of the cornice
    S12 = 3.6
    o12 = (640 - 65 * S12, 588 - 92 * S12)
    d = Doc("f12.svg")
    d.add("f12_bg", room(d, 260, 12) + f'<g transform="{tr(o12[0], o12[1], S12)}">{basket(d)}</g>')
    d.write()
    add_scene("f12", art="f12.svg#f12_bg")
    C.sym("PickWood1", 1)
    C.child("PickWood1", name="wood1", art=item("wood1"), scale=0.46 * S12, rotation=-12)
    add_scene("f12", name="PickWood1", symbol="PickWood1", x=o12[0] + 66 * S12, y=o12[1] - 14 * S12)

    # ---------------- "f16": the small wall cupboard
    # It hangs high on the wall: only wallpaper round it, its brackets clear of the down arrow.
    S16 = 3.2
    o16 = (640 - 55 * S16, 62)
    d = Doc("f16.svg")
    T = tr(o16[0], o16[1], S16)
    d.add("f16_bg", room(d, 260, 16, wall_only=True) + f'<g transform="{T}">{cupboard_body(d)}</g>')
    d.add("f16_inside", cupboard_inside(d), T)
    d.add("f16_leaf", cupboard_leaf(d), T)
    d.add("f16_back", cupboard_leaf(d, back=True), T)
    d.add("f16_shade", '<rect x="12" y="18" width="86" height="100" fill="#000"/>', T)
    d.add("f16_hitclosed", f'<rect x="12" y="18" width="86" height="100" {HIT}/>', T)
    d.add("f16_hitopen", f'<rect x="-62" y="14" width="78" height="108" {HIT}/>', T)
    d.write()
    add_scene("f16", art="f16.svg#f16_bg")
    ch = C.sym("DoorIcon1", 13, {"open": 7, "close": 13}, [1, 7, 13])
    ch.append(dict(name="inside", art="f16.svg#f16_inside", z=0))
    ch.append(dict(name="icon1", art=item("icon1"), x=o16[0] + 55 * S16, y=o16[1] + 81 * S16, scale=0.4 * S16, z=1))
    for c in leaf_children("f16.svg#f16_leaf", "f16.svg#f16_back", "f16.svg#f16_shade",
                           (o16[0] + 12 * S16, o16[1] + 18 * S16), 13, 7, 13, 125):
        ch.append(c)
    ch[2]["name"] = "leaf"
    ch.append(dict(name="Door4", art="f16.svg#f16_hitclosed", frames=[1, 1], z=3))
    ch.append(dict(name="icon1close", art="f16.svg#f16_hitopen", frames=[7, 7], z=3))
    ch.append(dict(name="icon1open", art="f16.svg#f16_hitclosed", frames=[13, 13], z=3))
    add_scene("f16", name="DoorIcon1", symbol="DoorIcon1")

    # ---------------- "f22": the clock
    # the clock whole, its shelf's brackets either side of the down arrow, the coin to its right
    S22 = 2.3
    o22 = (640 - 62 * S22, 76)
    d = Doc("f22.svg")
    deco = []
    d.add("f22_bg", room(d, 260, 22, wall_only=True) + f'<g transform="{tr(o22[0], o22[1], S22)}">{clock(d)}</g>' + "".join(deco))
    d.write()
    add_scene("f22", art="f22.svg#f22_bg")
    C.sym("PickIcon4", 1)
    C.child("PickIcon4", name="icon4", art=item("icon4"), scale=0.42 * S22)
    add_scene("f22", name="PickIcon4", symbol="PickIcon4", x=o22[0] + COIN_AT[0] * S22, y=o22[1] + COIN_AT[1] * S22)

    # ---------------- "f25": the safe with the icon lock
    S25 = 3.4
    o25 = (640 - 100 * S25, 320 - 85 * S25)
    T = tr(o25[0], o25[1], S25)
    d = Doc("f25.svg")
    d.add("f25_bg", room(d, 260, 25) + f'<g transform="{T}">{safe_frame(d)}</g>')
    d.add("f25_face", safe_face(d), T)
    d.add("f25_inside", safe_inside(d), T)
    d.add("f25_back", safe_back(d), T)
    d.add("f25_shade", '<rect x="14" y="14" width="172" height="142" rx="4" fill="#000"/>', T)
    d.add("f25_hitclosed", f'<rect x="14" y="14" width="172" height="142" {HIT}/>', T)
    d.add("f25_hitopen", f'<rect x="-80" y="10" width="100" height="150" {HIT}/>', T)
    for k, (hx, hy) in enumerate(HOLES):
        d.add(f"f25_ht{k + 1}", f'<circle cx="{hx}" cy="{hy}" r="15" {HIT}/>', T)
    d.write()
    add_scene("f25", art="f25.svg#f25_bg")
    holes = [(o25[0] + hx * S25, o25[1] + hy * S25) for (hx, hy) in HOLES]
    ICON_S = 1.15
    order = [1, 3, 4, 5, 2]  # the icon each hole takes
    for n in range(1, 6):
        C.sym(f"Hole{n}", 1)
        for li, letter in enumerate("ABCDE"):
            sym = f"HoleIcon{letter}{n}"
            C.sym(sym, 10, {"end": 10}, [1, 10])
            C.child(sym, name="icon", art=item(f"icon{li + 1}"), frames=[2, 10], keys=[
                {"frame": 2, "scale": ICON_S * 1.35, "alpha": 0.0, "y": -10.0},
                {"frame": 7, "scale": ICON_S * 1.05, "alpha": 1.0, "y": 0.0},
                {"frame": 10, "scale": ICON_S}])
            C.child(f"Hole{n}", name=f"{letter.lower()}{n}", symbol=sym)
    C.sym("BtnRow", 1)
    for n in range(1, 6):
        C.child("BtnRow", name=f"ht{n}", art=f"f25.svg#f25_ht{n}")
    for n in range(1, 6):
        C.child("BtnRow", name=f"h{n}", symbol=f"Hole{n}", x=holes[n - 1][0], y=holes[n - 1][1])
    C.sym("MainSafeLeaf", 1)
    C.child("MainSafeLeaf", art="f25.svg#f25_face")
    for n in range(1, 6):
        C.child("MainSafeLeaf", art=item(f"icon{order[n - 1]}"), x=holes[n - 1][0], y=holes[n - 1][1], scale=ICON_S)
    ch = C.sym("DoorPiece4", 11, {"open": 6, "close": 11}, [1, 6, 11])
    ch.append(dict(name="inside", art="f25.svg#f25_inside", z=0))
    ch.append(dict(name="piece4", art=item("piece4"), x=640, y=o25[1] + 98 * S25, scale=2.6, rotation=-6, z=1))
    hinge = (o25[0] + 14 * S25, o25[1] + 85 * S25)
    lc = leaf_symbol_children("MainSafeLeaf", hinge, 11, 6, 11, 118, art_shade="f25.svg#f25_shade", art_back="f25.svg#f25_back")
    lc[0]["name"] = "leaf"
    ch.extend(lc)
    ch.append(dict(name="piece4close", art="f25.svg#f25_hitopen", frames=[6, 6], z=3))
    ch.append(dict(name="piece4open", art="f25.svg#f25_hitclosed", frames=[11, 11], z=3))
    C.sym("BtnDoor", 2, None, [1, 2])
    C.child("BtnDoor", name="face", art="f25.svg#f25_face", frames=[1, 1])
    C.child("BtnDoor", name="btn1", symbol="BtnRow", frames=[1, 1])
    C.child("BtnDoor", name="DoorPiece4", symbol="DoorPiece4", frames=[2, 2])
    add_scene("f25", name="btnDoor", symbol="BtnDoor")

    # ---------------- "f34": the writing desk with the letter lock
    S34 = 3.2
    o34 = (640 - 160 * S34, 320 - 95 * S34)
    T = tr(o34[0], o34[1], S34)
    d = Doc("f34.svg")
    d.add("f34_bg", room(d, 260, 34) + f'<g transform="{T}">{desk(d)}</g>')
    d.add("f34_inside", desk_inside(d), T)
    d.add("f34_leaf", desk_leaf(d), T)
    d.add("f34_leaf_code", desk_leaf(d, code="ADFG"), T)
    d.add("f34_back", desk_leaf(d, back=True), T)
    d.add("f34_shade", '<rect x="102" y="32" width="116" height="116" fill="#000"/>', T)
    d.add("f34_hitclosed", f'<rect x="102" y="32" width="116" height="116" {HIT}/>', T)
    d.add("f34_hitopen", f'<rect x="40" y="28" width="66" height="124" {HIT}/>', T)
    d.write()
    add_scene("f34", art="f34.svg#f34_bg")
    ch = C.sym("LetterLock", 13, {"open": 7, "close": 13}, [1, 7, 13])
    ch.append(dict(name="inside", art="f34.svg#f34_inside", z=0))
    ch.append(dict(name="piece5", art=item("piece5"), x=o34[0] + 160 * S34, y=o34[1] + 92 * S34, scale=2.6, rotation=5, z=1))
    lc = leaf_children("f34.svg#f34_leaf", "f34.svg#f34_back", "f34.svg#f34_shade",
                       (o34[0] + 102 * S34, o34[1] + 90 * S34), 13, 7, 13, 122)
    lc[0]["name"] = "leaf"
    ch.extend(front_with_code(lc, "f34.svg#f34_leaf_code"))
    for k, lxp in enumerate(LETTER_X):
        cxp = o34[0] + lxp * S34
        cyp = o34[1] + 79 * S34
        ch.append(dict(name=f"txt{k + 1}", text="", font=40, color=INK, width=64, align="center", bold=True,
                       frames=[1, 1], x=round(cxp - 32, 1), y=round(cyp - 25, 1), z=3))
    ch.append(dict(name="piece5close", art="f34.svg#f34_hitopen", frames=[7, 7], z=3))
    ch.append(dict(name="piece5open", art="f34.svg#f34_hitclosed", frames=[13, 13], z=3))
    add_scene("f34", name="LetterLock", symbol="LetterLock")

    # ---------------- "f35": the board on the exit door
    S35 = 6.0
    o35 = (640 - BOARD_C[0] * S35, 300 - BOARD_C[1] * S35)
    T = tr(o35[0], o35[1], S35)
    d = Doc("f35.svg")
    fr = []
    fr.append(f'<rect x="0" y="0" width="1280" height="720" fill="{WOOD[3]}"/>')
    d.add("f35_bg", "".join(fr) + f'<g transform="{T}">{door_leaf(d)}</g>'
          + f'<rect x="0" y="0" width="1280" height="720" fill="{d.rad([(0, "#000", 0), (0.7, "#000", 0.05), (1, "#000", 0.4)], 0.45, 0.4, 0.75)}"/>')
    d.add("f35_board", board(d), T)
    d.add("f35_boardsurf", board_surface(d), T)
    d.add("f35_keyplate", key_plate(d), T)
    cx0, cy0 = BOARD_C
    d.add("f35_piecehit", f'<rect x="{cx0 - BOARD_W / 2}" y="{cy0 - BOARD_H / 2}" width="{BOARD_W}" height="{BOARD_H}" {HIT}/>', T)
    d.add("f35_keyhit", f'<ellipse cx="{cx0}" cy="{cy0}" rx="30" ry="28" {HIT}/>', T)
    d.write()
    add_scene("f35", art="f35.svg#f35_bg")
    bc = (640, 300)
    ps = PIECE_S * S35
    pp = PITCH * S35
    for k in range(5):
        sym = f"SlotPiece{k + 1}"
        C.sym(sym, 10, {"end": 10}, [1, 10])
        C.child(sym, name=f"piece{k + 1}", art=item(f"piece{k + 1}"), frames=[2, 10], keys=[
            {"frame": 2, "scale": ps * 1.25, "alpha": 0.0, "rotation": -6.0 + 3 * k, "y": -30.0},
            {"frame": 7, "scale": ps * 1.04, "alpha": 1.0, "rotation": 1.0, "y": 0.0},
            {"frame": 10, "scale": ps, "rotation": 0.0}])
    keyanim(C, "KeyAnim", "f35.svg", bc, ps, pp, copy=False)
    ch = C.sym("KeyAnim1", 31, None, [1, 31])
    ks = 3.0
    ch.append(dict(name="key1", art=item("key1"), origin=KEY_TIP, frames=[2, 31], x=bc[0], y=bc[1] - 6, keys=[
        {"frame": 2, "scale": ks * 1.6, "alpha": 0.0, "rotation": 125.0, "x": bc[0] + 120.0, "y": bc[1] - 180.0},
        {"frame": 8, "scale": ks * 1.2, "alpha": 1.0, "x": bc[0] + 30.0, "y": bc[1] - 50.0},
        {"frame": 14, "scale": ks, "rotation": 125.0, "x": float(bc[0]), "y": bc[1] - 6.0},
        {"frame": 26, "rotation": 215.0},
        {"frame": 31, "rotation": 215.0}]))
    ch.append(dict(name="glint", art="f35.svg#f35_glint", frames=[26, 31], keys=[
        {"frame": 26, "alpha": 0.0}, {"frame": 28, "alpha": 1.0}, {"frame": 31, "alpha": 0.0}]))
    d.add("f35_glint", f'<circle cx="{bc[0]}" cy="{bc[1] - 6}" r="90" fill="{d.rad([(0, "#fff6d0", 0.8), (1, "#fff6d0", 0)])}"/>')
    d.write()
    C.sym("PieceDoor", 3, None, [1, 2, 3])
    C.child("PieceDoor", name="board", art="f35.svg#f35_board")
    C.child("PieceDoor", name="pieceHit", art="f35.svg#f35_piecehit", frames=[1, 1])
    for k in range(5):
        C.child("PieceDoor", name=f"p{k + 1}", symbol=f"SlotPiece{k + 1}", frames=[1, 1], x=bc[0] + (k - 2) * pp, y=bc[1])
    C.child("PieceDoor", name="keyAnim", symbol="KeyAnim", frames=[2, 2])
    C.child("PieceDoor", art="f35.svg#f35_boardsurf", frames=[3, 3])
    C.child("PieceDoor", art="f35.svg#f35_keyplate", frames=[3, 3])
    C.child("PieceDoor", name="keyHit", art="f35.svg#f35_keyhit", frames=[3, 3])
    C.child("PieceDoor", name="keyAnim1", symbol="KeyAnim1", frames=[3, 3])
    add_scene("f35", name="pieceDoor", symbol="PieceDoor")

    C.sym("MainSafeFace", 1, comment="the safe's face as \"main\" sees it: its five holes show what the lock of \"f25\" holds, through\n"
          "display copies of the 25 hole clips (never played: empty, or the icon in place)")
    C.child("MainSafeFace", art="main.svg#main_safeface")
    for n, (hx, hy) in enumerate(HOLES, 1):
        for letter in "abcde":
            C.child("MainSafeFace", name=f"{letter}{n}", symbol=f"HoleCopy{letter.upper()}{n}", x=sf[0] + hx, y=sf[1] + hy)
    for n in range(1, 6):
        for li, letter in enumerate("ABCDE"):
            C.sym(f"HoleCopy{letter}{n}", 10, None, [1, 10])
            C.child(f"HoleCopy{letter}{n}", name="icon", art=item(f"icon{li + 1}"), frames=[10, 10], scale=round(ICON_S / S25, 2))

    C.write("view_main.toml",
            "The front wall \"main\" and its close-ups: hotspots, loose items, doors, locks and the exit.\n"
            "Generated by tools/art/wall_main.py; edit the script, not this file.")


# The key of items.svg points up-right at -35 degrees; its tip is the hole end.
KEY_TIP = [29.0, -19.0]


def keyanim(C, name, svg, centre, s, pitch, copy):
    """The finished picture parting to uncover the key hole: outer pieces slide out, the middle one lifts."""
    cx, cy = centre
    pre = svg.replace(".svg", "")
    ch = C.sym(name, 24, {"end": 24}, [1, 24] if copy else [24])
    first = 2 if copy else 1
    # the copy on the door shows nothing until it runs, so the board's own pictures q1..q5 show through
    ch.append(dict(art=f"{svg}#{pre}_boardsurf", frames=[first, 24], z=0))
    ch.append(dict(name="hole", art=f"{svg}#{pre}_keyplate", frames=[first, 24], z=0))
    for k in range(5):
        dx = (k - 2) * pitch
        away = {0: -2.2, 1: -1.6, 2: 0.0, 3: 1.6, 4: 2.2}[k] * pitch
        lift = -1.6 * pitch if k == 2 else -0.2 * pitch
        ch.append(dict(name=f"piece{k + 1}", art=item(f"piece{k + 1}"), frames=[first, 24], x=cx + dx, y=cy, scale=s, z=1, keys=[
            {"frame": first, "x": float(cx + dx), "y": float(cy), "alpha": 1.0, "rotation": 0.0},
            {"frame": 5, "x": float(cx + dx), "y": float(cy), "alpha": 1.0, "rotation": 0.0},
            {"frame": 20, "x": float(cx + dx + away), "y": float(cy + lift), "alpha": 0.0, "rotation": (k - 2) * 6.0}]))


if __name__ == "__main__":
    main()
