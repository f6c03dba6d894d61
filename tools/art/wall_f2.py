#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""Draws the right wall ("f2") and its close-ups, and writes their timelines.

The wall is modelled once as a "world" in the overview's own coordinates (1280 x 720). Every
object is drawn in the coordinates of its own close-up ("native") and placed into the world by a
uniform scale and offset. A close-up is then the world seen through a camera that maps the
object's native coordinates back onto the screen, so neighbours, the wainscot and the floor line
up across all views.

  python3 tools/art/wall_f2.py      writes assets/art/f2.svg, f6.svg ... f32.svg and
                                    assets/clips/view_f2.toml
"""
import math
import random
import re
import xml.etree.ElementTree as ET
from pathlib import Path

from palette import colour_mark  # noqa: E402 - the cells and the clue of "f31" share their marks
import view_table  # noqa: E402
from common import SvgDoc, Timelines, check_hotspots, knotted_grain, knotted_grain_in, phi, real_short_point0, write_art  # noqa: E402
from palette import ROOT, ART, CLIPS, WALL, WAINSCOT, WOOD, BRASS, CREAM, PLUM, INK, ACCENT, GLOW  # noqa: F401 - shared with the other generators
WAINS = WAINSCOT

# palette

# native -> world placements (scale, tx, ty)
CUP = (0.525, 304.0, 262.9)
SAFE = (0.25, 585.0, 203.0)
JBOX = (0.2, 412.0, 225.0)
CAL = (0.27, 387.2, 58.8)
CAB = (0.3, 28.0, 236.0)
TOOL = (0.25, 790.0, 432.5)
POT = (0.45, 852.0, 318.25)


def to_world(p, x, y):
    s, tx, ty = p
    return x * s + tx, y * s + ty


def place(p):
    s, tx, ty = p
    return f'matrix({s:g} 0 0 {s:g} {tx:g} {ty:g})'


def camera(p):
    s, tx, ty = p
    return f'matrix({1/s:.6g} 0 0 {1/s:.6g} {-tx/s:.6g} {-ty/s:.6g})'


# ----------------------------------------------------------------------------------------------
# SVG document helpers

DEFS = """
<linearGradient id="gWall" gradientUnits="userSpaceOnUse" x1="0" y1="-400" x2="0" y2="540"><stop offset="0" stop-color="#41706f"/><stop offset="0.6" stop-color="#3e6a6c"/><stop offset="1" stop-color="#335a5c"/></linearGradient>
<linearGradient id="gWains" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2f4b4d"/><stop offset="1" stop-color="#223839"/></linearGradient>
<linearGradient id="gPanel" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#31504f"/><stop offset="1" stop-color="#263e40"/></linearGradient>
<linearGradient id="gCornice" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#55385a"/><stop offset="0.45" stop-color="#7a5577"/><stop offset="0.7" stop-color="#6e4a6b"/><stop offset="1" stop-color="#4a304e"/></linearGradient>
<linearGradient id="gUnderCornice" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#000" stop-opacity="0.35"/><stop offset="1" stop-color="#000" stop-opacity="0"/></linearGradient>
<linearGradient id="gRail" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#7a4d31"/><stop offset="0.4" stop-color="#6b4329"/><stop offset="1" stop-color="#3e2616"/></linearGradient>
<linearGradient id="gBase" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2a3a3a"/><stop offset="1" stop-color="#1a2425"/></linearGradient>
<linearGradient id="gFloor" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#6b4329"/><stop offset="0.25" stop-color="#8a5a3b"/><stop offset="1" stop-color="#a8714a"/></linearGradient>
<linearGradient id="gFloorAO" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#000" stop-opacity="0.45"/><stop offset="1" stop-color="#000" stop-opacity="0"/></linearGradient>
<linearGradient id="gWoodV" x1="0" y1="0" x2="1" y2="0.35"><stop offset="0" stop-color="#b27b51"/><stop offset="0.45" stop-color="#9a6541"/><stop offset="1" stop-color="#6b4329"/></linearGradient>
<linearGradient id="gWoodL" x1="0" y1="0" x2="1" y2="0.6"><stop offset="0" stop-color="#c08a5e"/><stop offset="1" stop-color="#8a5a3b"/></linearGradient>
<linearGradient id="gWoodD" x1="0" y1="0" x2="1" y2="0.4"><stop offset="0" stop-color="#7a4d31"/><stop offset="1" stop-color="#4e301d"/></linearGradient>
<linearGradient id="gWoodTop" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8a5a3b"/><stop offset="1" stop-color="#c08a5e"/></linearGradient>
<linearGradient id="gWoodEdge" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#c89366"/><stop offset="0.3" stop-color="#a8714a"/><stop offset="1" stop-color="#6b4329"/></linearGradient>
<linearGradient id="gInnerWood" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#8a5a3b"/><stop offset="1" stop-color="#5a371f"/></linearGradient>
<linearGradient id="gInterior" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#3b2516"/><stop offset="0.5" stop-color="#5a3a24"/><stop offset="1" stop-color="#3b2516"/></linearGradient>
<linearGradient id="gInteriorV" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#000" stop-opacity="0.38"/><stop offset="0.55" stop-color="#000" stop-opacity="0"/><stop offset="1" stop-color="#000" stop-opacity="0.3"/></linearGradient>
<linearGradient id="gBrass" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#f6e3a6"/><stop offset="0.35" stop-color="#e2c275"/><stop offset="0.7" stop-color="#c9a24a"/><stop offset="1" stop-color="#9c7a2e"/></linearGradient>
<radialGradient id="gBrassR" cx="0.35" cy="0.3" r="0.75"><stop offset="0" stop-color="#fff1c4"/><stop offset="0.35" stop-color="#e2c275"/><stop offset="0.8" stop-color="#c9a24a"/><stop offset="1" stop-color="#7d6024"/></radialGradient>
<radialGradient id="gAccent" cx="0.35" cy="0.3" r="0.75"><stop offset="0" stop-color="#ffd2a6"/><stop offset="0.35" stop-color="#ffb070"/><stop offset="0.75" stop-color="#ff8a3d"/><stop offset="1" stop-color="#c2571c"/></radialGradient>
<radialGradient id="gGlow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffb070" stop-opacity="0.55"/><stop offset="1" stop-color="#ffb070" stop-opacity="0"/></radialGradient>
<linearGradient id="gSteel" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#5f7372"/><stop offset="0.4" stop-color="#465a5a"/><stop offset="1" stop-color="#253233"/></linearGradient>
<linearGradient id="gSteelD" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#3c4d4e"/><stop offset="1" stop-color="#1f2a2b"/></linearGradient>
<linearGradient id="gSteelIn" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#212b2c"/><stop offset="0.5" stop-color="#3a4748"/><stop offset="1" stop-color="#212b2c"/></linearGradient>
<linearGradient id="gSteelInV" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#000" stop-opacity="0.43"/><stop offset="0.5" stop-color="#000" stop-opacity="0"/><stop offset="1" stop-color="#000" stop-opacity="0.43"/></linearGradient>
<linearGradient id="gGlass" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#0c1415"/><stop offset="1" stop-color="#263536"/></linearGradient>
<linearGradient id="gPlum" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#8c6489"/><stop offset="0.45" stop-color="#6e4a6b"/><stop offset="1" stop-color="#45293f"/></linearGradient>
<linearGradient id="gVelvet" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#4a2440"/><stop offset="1" stop-color="#6e3a5e"/></linearGradient>
<radialGradient id="gCushion" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#9a5a86"/><stop offset="1" stop-color="#5a2d4e"/></radialGradient>
<linearGradient id="gPot" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#9a7096"/><stop offset="0.3" stop-color="#7d5679"/><stop offset="0.75" stop-color="#55385a"/><stop offset="1" stop-color="#3c2540"/></linearGradient>
<linearGradient id="gPotRim" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#a07a9c"/><stop offset="1" stop-color="#5a3b5d"/></linearGradient>
<radialGradient id="gSoil" cx="0.5" cy="0.5" r="0.6"><stop offset="0" stop-color="#3f2a19"/><stop offset="1" stop-color="#1e130b"/></radialGradient>
<linearGradient id="gLeaf" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#86ad68"/><stop offset="0.5" stop-color="#5b8a4c"/><stop offset="1" stop-color="#355e35"/></linearGradient>
<linearGradient id="gLeafD" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#5d8750"/><stop offset="1" stop-color="#2b4a2c"/></linearGradient>
<linearGradient id="gPaper" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#faf2de"/><stop offset="0.6" stop-color="#f4ead3"/><stop offset="1" stop-color="#e6d7b5"/></linearGradient>
<linearGradient id="gSky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8fb8bb"/><stop offset="0.55" stop-color="#f2c98a"/><stop offset="1" stop-color="#ee9f6a"/></linearGradient>
<linearGradient id="gHill1" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#6e8f6a"/><stop offset="1" stop-color="#4b6b4d"/></linearGradient>
<linearGradient id="gHill2" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#557a5a"/><stop offset="1" stop-color="#35553e"/></linearGradient>
<radialGradient id="gBalR" cx="0.35" cy="0.3" r="0.8"><stop offset="0" stop-color="#e98a7a"/><stop offset="1" stop-color="#a63d3a"/></radialGradient>
<radialGradient id="gBalT" cx="0.35" cy="0.3" r="0.8"><stop offset="0" stop-color="#7fb0b2"/><stop offset="1" stop-color="#2f5f61"/></radialGradient>
<radialGradient id="gBalP" cx="0.35" cy="0.3" r="0.8"><stop offset="0" stop-color="#a783a3"/><stop offset="1" stop-color="#55385a"/></radialGradient>
<radialGradient id="gShadowE" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#000" stop-opacity="0.5"/><stop offset="1" stop-color="#000" stop-opacity="0"/></radialGradient>
<radialGradient id="gGloss" cx="0.4" cy="0.25" r="0.6"><stop offset="0" stop-color="#fff" stop-opacity="0.75"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient>
<radialGradient id="gMirror" cx="0.35" cy="0.3" r="0.8"><stop offset="0" stop-color="#d9ecea"/><stop offset="0.6" stop-color="#8fb3b2"/><stop offset="1" stop-color="#4f7473"/></radialGradient>
<linearGradient id="gSoftE" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#000" stop-opacity="1"/><stop offset="0.25" stop-color="#000" stop-opacity="0.84"/><stop offset="0.5" stop-color="#000" stop-opacity="0.5"/><stop offset="0.75" stop-color="#000" stop-opacity="0.16"/><stop offset="1" stop-color="#000" stop-opacity="0"/></linearGradient>
<linearGradient id="gSoftW" x1="1" y1="0" x2="0" y2="0"><stop offset="0" stop-color="#000" stop-opacity="1"/><stop offset="0.25" stop-color="#000" stop-opacity="0.84"/><stop offset="0.5" stop-color="#000" stop-opacity="0.5"/><stop offset="0.75" stop-color="#000" stop-opacity="0.16"/><stop offset="1" stop-color="#000" stop-opacity="0"/></linearGradient>
<linearGradient id="gSoftS" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#000" stop-opacity="1"/><stop offset="0.25" stop-color="#000" stop-opacity="0.84"/><stop offset="0.5" stop-color="#000" stop-opacity="0.5"/><stop offset="0.75" stop-color="#000" stop-opacity="0.16"/><stop offset="1" stop-color="#000" stop-opacity="0"/></linearGradient>
<linearGradient id="gSoftN" x1="0" y1="1" x2="0" y2="0"><stop offset="0" stop-color="#000" stop-opacity="1"/><stop offset="0.25" stop-color="#000" stop-opacity="0.84"/><stop offset="0.5" stop-color="#000" stop-opacity="0.5"/><stop offset="0.75" stop-color="#000" stop-opacity="0.16"/><stop offset="1" stop-color="#000" stop-opacity="0"/></linearGradient>
<radialGradient id="gSoftSE" cx="0" cy="0" r="1"><stop offset="0" stop-color="#000" stop-opacity="1"/><stop offset="0.25" stop-color="#000" stop-opacity="0.84"/><stop offset="0.5" stop-color="#000" stop-opacity="0.5"/><stop offset="0.75" stop-color="#000" stop-opacity="0.16"/><stop offset="1" stop-color="#000" stop-opacity="0"/></radialGradient>
<radialGradient id="gSoftSW" cx="1" cy="0" r="1"><stop offset="0" stop-color="#000" stop-opacity="1"/><stop offset="0.25" stop-color="#000" stop-opacity="0.84"/><stop offset="0.5" stop-color="#000" stop-opacity="0.5"/><stop offset="0.75" stop-color="#000" stop-opacity="0.16"/><stop offset="1" stop-color="#000" stop-opacity="0"/></radialGradient>
<radialGradient id="gSoftNE" cx="0" cy="1" r="1"><stop offset="0" stop-color="#000" stop-opacity="1"/><stop offset="0.25" stop-color="#000" stop-opacity="0.84"/><stop offset="0.5" stop-color="#000" stop-opacity="0.5"/><stop offset="0.75" stop-color="#000" stop-opacity="0.16"/><stop offset="1" stop-color="#000" stop-opacity="0"/></radialGradient>
<radialGradient id="gSoftNW" cx="1" cy="1" r="1"><stop offset="0" stop-color="#000" stop-opacity="1"/><stop offset="0.25" stop-color="#000" stop-opacity="0.84"/><stop offset="0.5" stop-color="#000" stop-opacity="0.5"/><stop offset="0.75" stop-color="#000" stop-opacity="0.16"/><stop offset="1" stop-color="#000" stop-opacity="0"/></radialGradient>
"""

def light_gradient():
    """The lamp light washing the wall from the top left, as a linear gradient.

    It is meant as a radial glow (centre (-300, -360), radii 2250 x 720 in world units; cream 0.16 at
    the centre, cream 0.04 at 0.55, black 0.12 at the rim), but a radial gradient over the whole page
    is slow to rasterize. On the page the glow's distance from its centre is nearly a plane, so the
    plane that fits it best over the wall (least squares) drives a linear gradient with the same stops.
    """
    def dist(x, y):
        return math.hypot((x + 300) / 2250, (y + 360) / 720)
    pts = [(x, y) for x in range(0, 1281, 32) for y in range(40, 401, 16)]
    # normal equations for dist ~ a + b x + c y
    rows = [[1, x, y] for x, y in pts]
    m = [[sum(r[i] * r[j] for r in rows) for j in range(3)] + [sum(r[i] * dist(*p) for r, p in zip(rows, pts))]
         for i in range(3)]
    for i in range(3):
        for k in range(3):
            if k != i:
                f = m[k][i] / m[i][i]
                m[k] = [u - f * v for u, v in zip(m[k], m[i])]
    a, b, c = (m[i][3] / m[i][i] for i in range(3))
    n2 = b * b + c * c
    x1, y1 = -a * b / n2, -a * c / n2          # where the plane is 0 ...
    x2, y2 = x1 + b / n2, y1 + c / n2          # ... and where it is 1
    return (f'<linearGradient id="gLight" gradientUnits="userSpaceOnUse" x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}">'
            '<stop offset="0" stop-color="#fff6dc" stop-opacity="0.16"/><stop offset="0.55" stop-color="#fff6dc" stop-opacity="0.04"/>'
            '<stop offset="1" stop-color="#000" stop-opacity="0.12"/></linearGradient>\n')


DEFS += light_gradient()

CELL_COLOURS = [  # red, orange, yellow, green, blue, purple: (light, mid, dark)
    ("#f08a7c", "#d8463a", "#8e2420"),
    ("#ffc27a", "#f28a2e", "#a9521a"),
    ("#fff0a0", "#f2cf3a", "#a88a1a"),
    ("#a8dc8a", "#4fa048", "#25602a"),
    ("#9cc8f0", "#3f7ed0", "#1e4785"),
    ("#caa2e0", "#8a4fb8", "#4e2670"),
]
for _i, (_l, _m, _d) in enumerate(CELL_COLOURS):
    DEFS += (f'<radialGradient id="gCell{_i}" cx="0.38" cy="0.32" r="0.72"><stop offset="0" stop-color="{_l}"/>'
             f'<stop offset="0.55" stop-color="{_m}"/><stop offset="1" stop-color="{_d}"/></radialGradient>\n')


class Doc(SvgDoc):
    """One of the wall's SVG files: its elements come finished (see g()), its definitions are the
    ones of DEFS that it uses."""

    def __init__(self, name):
        super().__init__()
        self.name = name
        self.n = 0

    def uid(self, p):
        self.n += 1
        return f"{p}{self.n}"

    def add(self, element):
        """A finished top-level element: this wall wraps its drawings itself (g(), view_bg())."""
        self.append(element)

    def write(self):
        body = "\n".join(self.body)
        assert "data-merge" not in body, "merged() used outside a view background"
        # only the paint servers this file uses (fewer to parse when the game loads it)
        used = set(re.findall(r"url\(#([^)]+)\)", body))
        for line in DEFS.strip().split("\n"):
            gid = re.match(r'<\w+ id="([^"]+)"', line).group(1)
            if gid in used:
                self.define(gid, line)
        write_art(self.name, self.text(xlink=False))


def R(x, y, w, h, fill, rx=0, extra=""):
    return f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" rx="{rx:g}" fill="{fill}" {extra}/>'


def P(d, fill, extra=""):
    return f'<path d="{d}" fill="{fill}" {extra}/>'


def poly(pts, fill, extra=""):
    return f'<polygon points="{" ".join(f"{x:g},{y:g}" for x, y in pts)}" fill="{fill}" {extra}/>'


def C(x, y, r, fill, extra=""):
    return f'<circle cx="{x:g}" cy="{y:g}" r="{r:g}" fill="{fill}" {extra}/>'


def E(x, y, rx, ry, fill, extra=""):
    return f'<ellipse cx="{x:g}" cy="{y:g}" rx="{rx:g}" ry="{ry:g}" fill="{fill}" {extra}/>'


def L(x1, y1, x2, y2, col, w, extra=""):
    return f'<line x1="{x1:g}" y1="{y1:g}" x2="{x2:g}" y2="{y2:g}" stroke="{col}" stroke-width="{w:g}" {extra}/>'


def shadow(x, y, rx, ry, op=0.55):
    return E(x, y, rx, ry, "url(#gShadowE)", f'fill-opacity="{op}"')


# Soft shadows are built from plain shapes rather than blur filters (a blur makes librsvg render the
# whole group offscreen, which is what made these views slow to rasterize). s is the softness: the
# standard deviation of the blur the shadow stands for, in the drawing's own units.

def soft_layers(shape_at, s, op, n=4):
    """A soft shadow as n nested copies of a silhouette, from grown by 2s to shrunk by 2s.
    shape_at(d, alpha) draws the silhouette grown by d (shrunk when d < 0) with fill-opacity alpha.
    The layers' opacities are chosen so that the stack darkens like a blurred edge."""
    out, prev = [], 0.0
    for k in range(n):
        d = s * (2 - 4 * (k + 0.5) / n)
        target = op * (1.0 if k == n - 1 else phi((2 * s / n - d) / s))
        a = 1 - (1 - target) / (1 - prev)
        prev = target
        if a > 0.002:
            out.append(shape_at(d, f'{a:.3f}'))
    return "".join(out)


def soft_rect(x, y, w, h, rx=0, s=12, op=0.4, dx=0, dy=0):
    """A blurred dark rectangle. Wide blurs are nine patches with fading gradients (a solid middle,
    four edges, four corners); narrow ones are a few nested rounded rectangles."""
    x, y = x + dx, y + dy
    e = 2 * s
    if s <= 4 or rx > e or w < 2 * e or h < 2 * e:
        return soft_layers(lambda d, a: R(x - d, y - d, w + 2 * d, h + 2 * d, "#000", max(rx + d, 0),
                                          f'fill-opacity="{a}"') if w + 2 * d > 0 and h + 2 * d > 0 else "",
                           s, op)
    xi, yi, wi, hi = x + e, y + e, w - 2 * e, h - 2 * e
    fo = f'fill-opacity="{op:g}"'
    e2 = 2 * e
    return "".join([
        R(xi, yi, wi, hi, "#000", 0, fo),
        R(xi, y - e, wi, e2, "url(#gSoftN)", 0, fo), R(xi, yi + hi, wi, e2, "url(#gSoftS)", 0, fo),
        R(x - e, yi, e2, hi, "url(#gSoftW)", 0, fo), R(xi + wi, yi, e2, hi, "url(#gSoftE)", 0, fo),
        R(x - e, y - e, e2, e2, "url(#gSoftNW)", 0, fo), R(xi + wi, y - e, e2, e2, "url(#gSoftNE)", 0, fo),
        R(x - e, yi + hi, e2, e2, "url(#gSoftSW)", 0, fo), R(xi + wi, yi + hi, e2, e2, "url(#gSoftSE)", 0, fo)])


def soft_circle(x, y, r, s=2, op=0.35):
    return soft_layers(lambda d, a: C(x, y, r + d, "#000", f'fill-opacity="{a}"'), s, op)


def soft_ellipse(x, y, rx, ry, s=2, op=0.35):
    return soft_layers(lambda d, a: E(x, y, rx + d, ry + d, "#000", f'fill-opacity="{a}"'), s, op)


def grow_convex(pts, d, steps=4):
    """A convex polygon (clockwise on screen) grown by d, with rounded corners; shrunk when d < 0."""
    n = len(pts)
    normals = []
    for i in range(n):
        (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % n]
        ln = math.hypot(x1 - x0, y1 - y0)
        normals.append(((y1 - y0) / ln, -(x1 - x0) / ln))   # outward for a clockwise polygon
    out = []
    for i in range(n):
        px, py = pts[i]
        na, nb = normals[i - 1], normals[i]
        if d >= 0:
            a0, a1 = math.atan2(na[1], na[0]), math.atan2(nb[1], nb[0])
            while a1 < a0:
                a1 += 2 * math.pi
            for k in range(steps + 1):
                a = a0 + (a1 - a0) * k / steps
                out.append((px + d * math.cos(a), py + d * math.sin(a)))
        else:
            # the corner of two edges each moved inwards by -d
            bx, by = na[0] + nb[0], na[1] + nb[1]
            k = d / (1 + na[0] * nb[0] + na[1] * nb[1])
            out.append((px + bx * k, py + by * k))
    return out


def soft_poly(pts, s=12, op=0.4, dx=0, dy=0, n=4):
    """A blurred dark convex polygon (points clockwise on screen)."""
    pts = [(x + dx, y + dy) for x, y in pts]
    return soft_layers(lambda d, a: poly([(round(x, 1), round(y, 1)) for x, y in grow_convex(pts, d)], "#000",
                                         f'fill-opacity="{a}"'), s, op, n)


def bevel(x, y, w, h, t=6, light=0.22, dark=0.35):
    """Raised edges: light on top/left, dark on bottom/right."""
    return (poly([(x, y), (x + w, y), (x + w - t, y + t), (x + t, y + t)], "#fff", f'fill-opacity="{light}"') +
            poly([(x, y), (x + t, y + t), (x + t, y + h - t), (x, y + h)], "#fff", f'fill-opacity="{light * 0.7}"') +
            poly([(x, y + h), (x + t, y + h - t), (x + w - t, y + h - t), (x + w, y + h)], "#000", f'fill-opacity="{dark}"') +
            poly([(x + w, y), (x + w, y + h), (x + w - t, y + h - t), (x + w - t, y + t)], "#000", f'fill-opacity="{dark * 0.8}"'))


def inset(x, y, w, h, t=5, dark=0.35, light=0.18):
    """Sunken edges: dark on top/left, light on bottom/right."""
    return (poly([(x, y), (x + w, y), (x + w - t, y + t), (x + t, y + t)], "#000", f'fill-opacity="{dark}"') +
            poly([(x, y), (x + t, y + t), (x + t, y + h - t), (x, y + h)], "#000", f'fill-opacity="{dark * 0.8}"') +
            poly([(x, y + h), (x + t, y + h - t), (x + w - t, y + h - t), (x + w, y + h)], "#fff", f'fill-opacity="{light}"') +
            poly([(x + w, y), (x + w, y + h), (x + w - t, y + h - t), (x + w - t, y + t)], "#fff", f'fill-opacity="{light * 0.7}"'))


def knob(x, y, r, accent=True):
    out = [soft_circle(x + r * 0.25, y + r * 0.35, r * 1.05, 2, 0.35)]
    if accent:
        out.append(C(x, y, r * 2.0, "url(#gGlow)"))
    out.append(C(x, y, r, "url(#gBrassR)"))
    out.append(C(x, y, r * 0.62, "url(#gAccent)" if accent else "url(#gBrass)"))
    out.append(E(x - r * 0.25, y - r * 0.3, r * 0.25, r * 0.16, "#fff", 'fill-opacity="0.8"'))
    return "".join(out)


def screw(x, y, r=3):
    return C(x, y, r, "url(#gBrassR)") + L(x - r * 0.7, y - r * 0.7, x + r * 0.7, y + r * 0.7, "#7d6024", r * 0.35)


def text(x, y, s, size, fill, weight="bold", anchor="middle", extra="", family="DejaVu Sans"):
    return (f'<text x="{x:g}" y="{y:g}" font-family="{family}" font-size="{size:g}" font-weight="{weight}" '
            f'fill="{fill}" text-anchor="{anchor}" {extra}>{s}</text>')


# ----------------------------------------------------------------------------------------------
# the wall itself, in world coordinates

def backdrop(doc):
    o = []
    X0, X1 = -600, 1900
    # the wall shows only between the cornice (y 40) and the dado rail (y 391)
    o.append(R(X0, 36, X1 - X0, 364, "url(#gWall)"))
    # wallpaper: soft stripes with a small diamond between
    st = []
    for i in range(int((X1 - X0) / 32)):
        x = X0 + i * 32
        st.append(R(x + 10, 40, 12, 352, "#ffffff", 0, 'fill-opacity="0.035"'))
        for yy in range(64, 392, 48):
            st.append(poly([(x + 26, yy - 5), (x + 30, yy), (x + 26, yy + 5), (x + 22, yy)], "#d9efe8", 'fill-opacity="0.06"'))
    o.append(merged("".join(st)))
    o.append(R(X0, 36, X1 - X0, 364, "url(#gLight)"))   # see light_gradient()
    # cornice
    o.append(R(X0, 40, X1 - X0, 26, "url(#gUnderCornice)"))
    o.append(R(X0, -400, X1 - X0, 440, "url(#gCornice)"))
    o.append(R(X0, 30, X1 - X0, 4, "#8e6a8b", 0, 'fill-opacity="0.8"'))
    o.append(R(X0, 36, X1 - X0, 4, "#3e2642"))
    dent = []
    for i in range(int((X1 - X0) / 20)):
        dent.append(R(X0 + i * 20 + 4, 18, 11, 9, "#4f3351", 1))
        dent.append(R(X0 + i * 20 + 4, 18, 11, 2, "#8e6a8b", 0, 'fill-opacity="0.7"'))
    o.append(merged("".join(dent)))
    o.append(R(X0, 6, X1 - X0, 3, "#8e6a8b", 0, 'fill-opacity="0.6"'))
    # wainscot
    o.append(R(X0, 400, X1 - X0, 130, "url(#gWains)"))
    pan = []
    for i in range(int((X1 - X0) / 170) + 1):
        x = X0 + i * 170 + 14
        o.append(R(x, 418, 142, 92, "url(#gPanel)", 2))
        pan.append(inset(x, 418, 142, 92, 4, 0.35, 0.12))
        pan.append(R(x + 12, 430, 118, 68, "none", 1, 'stroke="#1f3334" stroke-width="1.5" stroke-opacity="0.7"'))
        pan.append(R(x + 13, 431, 118, 68, "none", 1, 'stroke="#5d8080" stroke-width="1" stroke-opacity="0.35"'))
    o.append(merged("".join(pan)))
    o.append(R(X0, 404, X1 - X0, 10, "#000", 0, 'fill-opacity="0.18"'))
    o.append(R(X0, 391, X1 - X0, 13, "url(#gRail)"))
    o.append(R(X0, 392, X1 - X0, 2, "#b07a52", 0, 'fill-opacity="0.8"'))
    # baseboard
    o.append(R(X0, 518, X1 - X0, 24, "url(#gBase)"))
    o.append(R(X0, 518, X1 - X0, 3, "#47605f"))
    o.append(R(X0, 523, X1 - X0, 2, "#000", 0, 'fill-opacity="0.25"'))
    # floor: boards running towards the viewer, vanishing at (640, 250)
    o.append(R(X0, 540, X1 - X0, 900, "url(#gFloor)"))
    rnd = random.Random(7)
    vx, vy = 640, 250
    fl, edges, joints = [], [], []   # all boards, then their edges, then the joints over them
    for i in range(-40, 41):
        xa = 640 + i * 46
        xb = 640 + (i + 1) * 46

        def at(x, y):
            return vx + (x - vx) * (y - vy) / (540 - vy)
        y2 = 1440
        pts = [(xa, 540), (xb, 540), (at(xb, y2), y2), (at(xa, y2), y2)]
        tone = rnd.choice(["#000", "#fff", "#3a2010", "#fff"])
        fl.append(poly(pts, tone, f'fill-opacity="{rnd.uniform(0.02, 0.08):.2f}"'))
        edges.append(L(xa, 540, at(xa, y2), y2, "#4e301d", 1.2, 'stroke-opacity="0.55"'))
        # butt joints
        for k in range(3):
            yj = 560 + rnd.uniform(0, 1) * 600
            xl, xr = at(xa, yj), at(xb, yj)
            joints.append(L(xl, yj, xr, yj, "#4e301d", 1.0, 'stroke-opacity="0.45"'))
    o.append(merged("".join(fl + edges + joints)))
    o.append(R(X0, 540, X1 - X0, 60, "url(#gFloorAO)"))
    o.append(R(X0, 540, X1 - X0, 2, "#000", 0, 'fill-opacity="0.4"'))
    return "".join(o)


def sconce(cx, cy):
    """A brass wall lamp with a cream shade, in world coordinates (about 70 x 110)."""
    o = [E(cx, cy - 10, 110, 120, "url(#gGlow)", 'fill-opacity="0.55"')]
    o.append(soft_ellipse(cx + 4, cy + 40, 12, 22, 2, 0.3))
    o.append(E(cx, cy + 36, 11, 21, "url(#gBrassR)"))
    o.append(P(f"M{cx},{cy + 30} C{cx + 22},{cy + 30} {cx + 4},{cy + 2} {cx},{cy - 4}", "none",
               'stroke="#9c7a2e" stroke-width="5" stroke-linecap="round"'))
    o.append(P(f"M{cx},{cy + 30} C{cx + 22},{cy + 30} {cx + 4},{cy + 2} {cx},{cy - 4}", "none",
               'stroke="#e2c275" stroke-width="2.5" stroke-linecap="round"'))
    o.append(R(cx - 6, cy - 10, 12, 10, "url(#gBrass)", 2))
    o.append(soft_poly([(cx - 16, cy - 48), (cx + 16, cy - 48), (cx + 28, cy - 8), (cx - 28, cy - 8)], 2.5, 0.35, 5, 6))
    o.append(poly([(cx - 16, cy - 48), (cx + 16, cy - 48), (cx + 28, cy - 8), (cx - 28, cy - 8)], "url(#gPaper)"))
    o.append(poly([(cx + 4, cy - 48), (cx + 16, cy - 48), (cx + 28, cy - 8), (cx + 10, cy - 8)], "#c9b896", 'fill-opacity="0.5"'))
    o.append(R(cx - 28, cy - 10, 56, 3, PLUM[0], 1) + R(cx - 16, cy - 49, 32, 3, PLUM[0], 1))
    o.append(E(cx, cy - 6, 22, 4, "#fff3d0", 'fill-opacity="0.8"'))
    return "".join(o)


# ----------------------------------------------------------------------------------------------
# the low cupboard (native: f11). Door opening 280..630 x 195..530, hinge at x 280.

CUP_DOOR = (280, 195, 350, 335)


def cup_body(doc):
    o = []
    o.append(shadow(660, 590, 470, 26, 0.7))
    o.append(soft_rect(240, 150, 800, 412, 0, 12, 0.35, 14, 12))
    for lx in (262, 984):
        o.append(P(f"M{lx},560 L{lx + 34},560 L{lx + 28},588 L{lx + 6},588 Z", "url(#gWoodD)"))
    o.append(R(240, 168, 800, 394, "url(#gWoodV)"))
    o.append(knotted_grain(doc, 240, 168, 800, 394, 11, n=22, op=0.18))
    o.append(R(240, 168, 20, 394, "#fff", 0, 'fill-opacity="0.06"'))
    o.append(R(1020, 168, 20, 394, "#000", 0, 'fill-opacity="0.18"'))
    # plinth
    o.append(R(240, 540, 800, 22, "url(#gWoodD)"))
    o.append(R(240, 540, 800, 2, "#c08a5e", 0, 'fill-opacity="0.5"'))
    # top: surface plane and front edge
    o.append(poly([(236, 112), (1044, 112), (1058, 142), (222, 142)], "url(#gWoodTop)"))
    o.append(knotted_grain(doc, 222, 112, 836, 30, 12, n=5, op=0.2))
    o.append(R(222, 142, 836, 30, "url(#gWoodEdge)", 3))
    o.append(R(222, 144, 836, 2, "#e0aa7a", 0, 'fill-opacity="0.6"'))
    o.append(R(222, 172, 836, 8, "#000", 0, 'fill-opacity="0.25"'))
    # door recess frame and centre stile
    o.append(R(CUP_DOOR[0] - 6, CUP_DOOR[1] - 6, CUP_DOOR[2] + 12, CUP_DOOR[3] + 12, "#3a2212", 3))
    # drawers
    for (y, h) in ((195, 160), (370, 160)):
        o.append(R(654, y - 6, 362, h + 12, "#3a2212", 3))
        o.append(R(660, y, 350, h, "url(#gWoodL)", 3))
        o.append(knotted_grain(doc, 660, y, 350, h, y, n=6, op=0.2))
        o.append(bevel(660, y, 350, h, 7))
        o.append(R(690, y + 25, 290, h - 50, "none", 3, 'stroke="#5a371f" stroke-width="2.5" stroke-opacity="0.6"'))
        o.append(R(692, y + 27, 290, h - 50, "none", 3, 'stroke="#d9a271" stroke-width="1.2" stroke-opacity="0.4"'))
        cx, cy = 835, y + h / 2
        o.append(R(cx - 50, cy - 9, 100, 18, "url(#gBrass)", 9, 'stroke="#7d6024" stroke-width="1.5"'))
        o.append(R(cx - 44, cy - 6, 88, 4, "#fff", 2, 'fill-opacity="0.45"'))
        o.append(screw(cx - 38, cy + 1, 3) + screw(cx + 38, cy + 1, 3))
    return "".join(o)


def cup_back(doc):
    x, y, w, h = CUP_DOOR
    o = [R(x, y, w, h, "url(#gInterior)"), R(x, y, w, h, "url(#gInteriorV)")]
    # side walls and floor of the inside, in perspective
    o.append(poly([(x, y), (x + 34, y + 26), (x + 34, y + h - 44), (x, y + h)], "#2a180d", 'fill-opacity="0.9"'))
    o.append(poly([(x + w, y), (x + w - 34, y + 26), (x + w - 34, y + h - 44), (x + w, y + h)], "#6b4329", 'fill-opacity="0.55"'))
    o.append(poly([(x, y + h), (x + 34, y + h - 44), (x + w - 34, y + h - 44), (x + w, y + h)], "#7a4d31"))
    o.append(knotted_grain(doc, x, y + h - 44, w, 44, 31, n=4, op=0.25))
    o.append(poly([(x, y), (x + w, y), (x + w - 34, y + 26), (x + 34, y + 26)], "#1a0f08"))
    o.append(R(x + 34, y + 26, w - 68, 30, "#000", 0, 'fill-opacity="0.25"'))
    return "".join(o)


def cup_leaf_outer(doc):
    x, y, w, h = CUP_DOOR
    o = [R(x, y, w, h, "url(#gWoodV)", 3)]
    o.append(knotted_grain(doc, x, y, w, h, 41, n=10, op=0.2, vertical=True))
    o.append(bevel(x, y, w, h, 7))
    px, py, pw, ph = x + 34, y + 34, w - 68, h - 68
    o.append(R(px, py, pw, ph, "url(#gWoodL)", 2))
    o.append(knotted_grain(doc, px, py, pw, ph, 42, n=8, op=0.18, vertical=True))
    o.append(inset(px, py, pw, ph, 9, 0.3, 0.22))
    o.append(bevel(px + 18, py + 18, pw - 36, ph - 36, 8, 0.18, 0.25))
    for hy in (y + 36, y + h - 76):
        o.append(R(x - 4, hy, 12, 40, "url(#gBrass)", 2) + screw(x + 2, hy + 8, 2.2) + screw(x + 2, hy + 32, 2.2))
    o.append(knob(x + w - 38, y + h / 2, 15))
    return "".join(o)


def cup_leaf_inner(doc):
    x, y, w, h = CUP_DOOR
    o = [R(x, y, w, h, "url(#gInnerWood)", 3)]
    o.append(knotted_grain(doc, x, y, w, h, 43, n=10, op=0.22, vertical=True))
    o.append(R(x + 18, y + 18, w - 36, h - 36, "none", 2, 'stroke="#4e301d" stroke-width="5" stroke-opacity="0.6"'))
    o.append(R(x, y, 10, h, "#000", 0, 'fill-opacity="0.3"'))
    return "".join(o)


def cup_leaf_shape(doc):
    x, y, w, h = CUP_DOOR
    return R(x - 6, y, w + 6, h, "#000", 3)


def cupboard(doc, door=True):
    o = [cup_body(doc)]
    if door:
        o += [cup_back(doc), cup_leaf_outer(doc)]
    return "".join(o)


# ----------------------------------------------------------------------------------------------
# the small safe (native: f20 / f21). Door 435..845 x 115..485, hinge at x 435.

SAFE_DOOR = (435, 115, 410, 370)
SAFE_WIN = [(560, 262), (640, 262), (720, 262)]   # digit window centres, 68 x 84


def safe_body(doc):
    o = [shadow(660, 528, 300, 22, 0.8)]
    o.append(soft_rect(400, 80, 480, 440, 22, 12, 0.45, 16, 10))
    o.append(R(400, 80, 480, 440, "url(#gSteel)", 22))
    o.append(R(404, 84, 472, 10, "#fff", 6, 'fill-opacity="0.12"'))
    o.append(R(862, 96, 14, 410, "#000", 6, 'fill-opacity="0.25"'))
    # door recess
    x, y, w, h = SAFE_DOOR
    o.append(R(x - 10, y - 10, w + 20, h + 20, "#151d1e", 12))
    # feet
    for fx in (420, 820):
        o.append(R(fx, 512, 40, 14, "#1a2223", 4))
    # brass rivets around the frame
    for i in range(9):
        xx = 420 + i * 55
        o.append(C(xx, 97, 4, "url(#gBrassR)") + C(xx, 503, 4, "url(#gBrassR)"))
    return "".join(o)


def safe_back(doc):
    x, y, w, h = SAFE_DOOR
    o = [R(x, y, w, h, "url(#gSteelIn)", 8), R(x, y, w, h, "url(#gSteelInV)", 8)]
    d = 40
    o.append(poly([(x, y), (x + d, y + d), (x + d, y + h - d), (x, y + h)], "#0e1415", 'fill-opacity="0.8"'))
    o.append(poly([(x + w, y), (x + w - d, y + d), (x + w - d, y + h - d), (x + w, y + h)], "#4a5a5b", 'fill-opacity="0.5"'))
    o.append(poly([(x, y), (x + w, y), (x + w - d, y + d), (x + d, y + d)], "#0a0f10"))
    o.append(poly([(x, y + h), (x + d, y + h - d), (x + w - d, y + h - d), (x + w, y + h)], "#56696a"))
    # a velvet pad for the token
    o.append(E(x + w / 2, y + h - d - 10, 120, 18, "#000", 'fill-opacity="0.35"'))
    o.append(R(x + w / 2 - 118, y + h - d - 40, 236, 34, "url(#gVelvet)", 10))
    o.append(R(x + w / 2 - 112, y + h - d - 38, 224, 6, "#fff", 3, 'fill-opacity="0.12"'))
    return "".join(o)


def safe_plate(doc, digits=None, accent=True):
    o = []
    o.append(soft_rect(500, 206, 280, 114, 12, 2.5, 0.4, 4, 5))
    o.append(R(500, 206, 280, 114, "url(#gBrass)", 12))
    o.append(R(504, 210, 272, 6, "#fff", 3, 'fill-opacity="0.35"'))
    for i, (cx, cy) in enumerate(SAFE_WIN):
        if accent:
            o.append(R(cx - 40, cy - 48, 80, 96, ACCENT, 9, 'fill-opacity="0.9"'))
            o.append(R(cx - 40, cy - 48, 80, 4, GLOW, 3))
        o.append(R(cx - 36, cy - 44, 72, 88, "#7d6024", 7))
        o.append(R(cx - 33, cy - 41, 66, 82, "url(#gGlass)", 5))
        o.append(R(cx - 33, cy - 41, 66, 14, "#000", 5, 'fill-opacity="0.35"'))
        o.append(R(cx - 28, cy - 37, 10, 70, "#fff", 4, 'fill-opacity="0.05"'))
        if digits:
            o.append(text(cx, cy + 17, digits[i], 48, CREAM[0]))
        # No chevron over the window: the digits are typed, never turned, and a mark that looks
        # like a button must be one.
    return "".join(o)


def safe_leaf_outer(doc, digits=None, plate=True, accent=True):
    x, y, w, h = SAFE_DOOR
    o = [R(x, y, w, h, "url(#gSteel)", 10)]
    o.append(bevel(x, y, w, h, 8, 0.18, 0.4))
    o.append(R(x + 26, y + 26, w - 52, h - 52, "none", 6, 'stroke="#1f2a2b" stroke-width="3" stroke-opacity="0.6"'))
    o.append(R(x + 28, y + 28, w - 52, h - 52, "none", 6, 'stroke="#8aa0a0" stroke-width="1.5" stroke-opacity="0.35"'))
    for hy in (y + 40, y + h - 100):
        o.append(R(x - 14, hy, 22, 60, "url(#gSteelD)", 5) + R(x - 12, hy + 4, 5, 52, "#fff", 2, 'fill-opacity="0.2"'))
    if plate:
        o.append(safe_plate(doc, digits, accent))
    # the lever handle (brass spokes)
    hx, hy = 640, 408
    o.append(soft_circle(hx + 4, hy + 6, 42, 2, 0.3))
    for a in (30, 150, 270):
        r = math.radians(a)
        ex, ey = hx + 44 * math.cos(r), hy + 44 * math.sin(r)
        o.append(L(hx, hy, ex, ey, "#9c7a2e", 11, 'stroke-linecap="round"'))
        o.append(L(hx, hy, ex, ey, "#e2c275", 6, 'stroke-linecap="round"'))
        o.append(C(ex, ey, 9, "url(#gBrassR)"))
    o.append(C(hx, hy, 22, "url(#gBrassR)"))
    o.append(C(hx, hy, 9, "#9c7a2e"))
    o.append(E(hx - 7, hy - 8, 6, 4, "#fff", 'fill-opacity="0.6"'))
    return "".join(o)


def safe_leaf_inner(doc):
    x, y, w, h = SAFE_DOOR
    o = [R(x, y, w, h, "url(#gSteelD)", 10)]
    o.append(R(x + 40, y + 60, w - 80, h - 120, "#2b3738", 6))
    o.append(R(x + 40, y + 60, w - 80, h - 120, "none", 6, 'stroke="#5f7372" stroke-width="2"'))
    # bolt bar and bolts (seen from the inside, bolts on the far edge)
    o.append(R(x + 60, y + h / 2 - 10, w - 100, 20, "url(#gBrass)", 4))
    for by in (y + 80, y + h / 2, y + h - 80):
        o.append(R(x + w - 50, by - 13, 60, 26, "url(#gBrass)", 8))
    o.append(C(x + w / 2, y + h / 2, 30, "url(#gBrassR)") + C(x + w / 2, y + h / 2, 12, "#7d6024"))
    o.append(R(x, y, 12, h, "#000", 0, 'fill-opacity="0.35"'))
    return "".join(o)


def safe_leaf_shape(doc):
    x, y, w, h = SAFE_DOOR
    return R(x - 14, y, w + 14, h, "#000", 10)


def safe(doc, door=True):
    o = [safe_body(doc)]
    if door:
        o += [safe_back(doc), safe_leaf_outer(doc, None, True, False)]
    return "".join(o)


# ----------------------------------------------------------------------------------------------
# the jewellery box (native: f27). Lid hinge at y 250.

JB_HINGE = 250


def jbox_body(doc):
    o = [shadow(660, 545, 330, 20, 0.8)]
    o.append(soft_rect(360, 380, 560, 160, 8, 12, 0.45, 14, 8))
    # feet
    for fx in (372, 866):
        o.append(E(fx + 21, 538, 24, 10, "url(#gBrassR)"))
    o.append(R(360, 380, 560, 152, "url(#gWoodD)", 8))
    o.append(knotted_grain(doc, 360, 380, 560, 152, 51, col="#2b1a0e", n=8, op=0.3))
    # plum inlay band and brass stringing
    o.append(R(384, 430, 512, 74, "url(#gPlum)", 6))
    o.append(R(384, 430, 512, 74, "none", 6, f'stroke="{BRASS[1]}" stroke-width="3"'))
    for i in range(7):
        cx = 420 + i * 73
        o.append(poly([(cx, 452), (cx + 12, 467), (cx, 482), (cx - 12, 467)], CREAM[1], 'fill-opacity="0.75"'))
        o.append(C(cx, 467, 3, BRASS[0]))
    # brass corners
    for cx, flip in ((360, 1), (920, -1)):
        o.append(poly([(cx, 420), (cx + 40 * flip, 420), (cx, 460)], "url(#gBrass)"))
        o.append(poly([(cx, 532), (cx + 40 * flip, 532), (cx, 492)], "url(#gBrass)"))
    o.append(R(360, 380, 560, 6, "#000", 0, 'fill-opacity="0.3"'))
    return "".join(o)


def jbox_back(doc):
    o = [poly([(395, JB_HINGE), (885, JB_HINGE), (910, 380), (370, 380)], "url(#gVelvet)")]
    o.append(poly([(395, JB_HINGE), (885, JB_HINGE), (875, 268), (405, 268)], "#2a1226"))
    # ring rolls and a cushion
    for i in range(2):
        y = 300 + i * 34
        o.append(R(420 + i * 10, y, 120, 26, "url(#gCushion)", 13))
        o.append(R(740 - i * 10, y, 120, 26, "url(#gCushion)", 13))
    o.append(E(640, 330, 110, 40, "url(#gCushion)"))
    o.append(E(625, 316, 50, 12, "#fff", 'fill-opacity="0.12"'))
    # a ring and a pearl string as decoration
    o.append(C(480, 305, 12, "none", f'stroke="{BRASS[0]}" stroke-width="4"') + C(480, 293, 6, "#cfe6f2"))
    for i in range(9):
        o.append(C(760 + i * 11, 345 + 4 * math.sin(i * 0.8), 5, "#f4ead3", 'stroke="#c9b896" stroke-width="1"'))
    o.append(poly([(370, 380), (910, 380), (904, 372), (376, 372)], "#000", 'fill-opacity="0.35"'))
    return "".join(o)


def jbox_lid_outer(doc, accent=True):
    o = [poly([(390, JB_HINGE - 4), (890, JB_HINGE - 4), (922, 372), (358, 372)], "url(#gWoodTop)")]
    o.append(poly([(390, JB_HINGE - 4), (890, JB_HINGE - 4), (922, 372), (358, 372)], "url(#gWoodD)", 'fill-opacity="0.55"'))
    o.append(knotted_grain_in(doc, [(390, JB_HINGE - 4), (890, JB_HINGE - 4), (922, 372), (358, 372)], 358, JB_HINGE, 564, 122, 61, col="#2b1a0e", n=8, op=0.3))
    # inlaid plum panel with a mother-of-pearl butterfly
    o.append(poly([(440, 266), (840, 266), (860, 356), (420, 356)], "url(#gPlum)"))
    o.append(poly([(440, 266), (840, 266), (860, 356), (420, 356)], "none", f'stroke="{BRASS[1]}" stroke-width="3"'))
    bx, by = 640, 311
    for sx in (-1, 1):
        o.append(P(f"M{bx},{by} C{bx + sx * 30},{by - 40} {bx + sx * 70},{by - 26} {bx + sx * 54},{by - 2} "
                   f"C{bx + sx * 70},{by + 18} {bx + sx * 34},{by + 34} {bx},{by + 6} Z", CREAM[0], 'fill-opacity="0.85"'))
    o.append(E(bx, by, 4, 16, "#c9b896"))
    # front band
    o.append(R(356, 370, 568, 52, "url(#gWoodEdge)", 6))
    o.append(R(356, 372, 568, 3, "#e8b98c", 0, 'fill-opacity="0.6"'))
    o.append(R(356, 412, 568, 10, "#000", 0, 'fill-opacity="0.3"'))
    # the clasp
    cx = 640
    if accent:
        o.append(E(cx, 410, 46, 36, "url(#gGlow)"))
    o.append(R(cx - 24, 376, 48, 50, "url(#gBrass)", 8, 'stroke="#7d6024" stroke-width="2"'))
    o.append(C(cx, 404, 11, "url(#gAccent)" if accent else "url(#gBrassR)"))
    o.append(R(cx - 20, 380, 40, 5, "#fff", 2, 'fill-opacity="0.5"'))
    return "".join(o)


def jbox_lid_inner(doc):
    o = [poly([(390, JB_HINGE - 4), (890, JB_HINGE - 4), (922, 422), (358, 422)], "url(#gWoodD)")]
    o.append(poly([(408, JB_HINGE + 10), (872, JB_HINGE + 10), (896, 404), (384, 404)], "url(#gVelvet)"))
    # the oval mirror (drawn upside down: the clip flips it)
    o.append(E(640, 330, 120, 56, "url(#gBrass)"))
    o.append(E(640, 330, 110, 48, "url(#gMirror)"))
    o.append(P("M560,350 Q600,300 700,296", "none", 'stroke="#fff" stroke-width="6" stroke-opacity="0.5" stroke-linecap="round"'))
    return "".join(o)


def jbox_lid_shape(doc):
    return poly([(390, JB_HINGE - 4), (890, JB_HINGE - 4), (924, 372), (924, 422), (356, 422), (356, 372)], "#000")


def jbox(doc, lid=True):
    o = [jbox_body(doc)]
    if lid:
        o += [jbox_back(doc), jbox_lid_outer(doc, False)]
    return "".join(o)


# ----------------------------------------------------------------------------------------------
# the tool box (native: f14). Lid hinge at y 190.

TB_HINGE = 190


def tool_body(doc):
    o = [shadow(665, 574, 400, 24, 0.8)]
    o.append(soft_rect(300, 330, 680, 232, 6, 12, 0.45, 16, 10))
    for fx in (318, 922):
        o.append(R(fx, 556, 40, 16, "#2b1a0e", 3))
    o.append(R(300, 330, 680, 232, "url(#gWoodV)", 6))
    # planks
    for i, yy in enumerate((330, 407, 484)):
        o.append(knotted_grain(doc, 300, yy, 680, 77, 70 + i, n=5, op=0.22))
        o.append(R(300, yy + 75, 680, 3, "#4e301d", 0, 'fill-opacity="0.6"'))
        o.append(R(300, yy + 78, 680, 2, "#d29a6a", 0, 'fill-opacity="0.35"'))
    # brass corner straps
    for cx, flip in ((300, 1), (980, -1)):
        xs = cx if flip == 1 else cx - 44
        o.append(R(xs, 330, 44, 232, "url(#gBrass)", 3, 'fill-opacity="0.95"'))
        for yy in (350, 446, 542):
            o.append(screw(xs + 22, yy, 4))
    # side rope handles
    for cx in (300, 980):
        o.append(P(f"M{cx},{410} q{(-1 if cx == 300 else 1) * 34},30 0,60", "none",
                   'stroke="#3a2415" stroke-width="12" stroke-linecap="round"'))
        o.append(P(f"M{cx},{410} q{(-1 if cx == 300 else 1) * 34},30 0,60", "none",
                   'stroke="#c9a070" stroke-width="6" stroke-linecap="round"'))
    # a painted number plate (decor)
    o.append(R(560, 460, 160, 56, CREAM[1], 4, 'fill-opacity="0.85"'))
    o.append(R(568, 468, 144, 40, "none", 3, 'stroke="#6b4329" stroke-width="2"'))
    o.append(P("M590,488 l20,-10 l20,10 l20,-10 l20,10 l20,-10", "none", 'stroke="#6b4329" stroke-width="3"'))
    return "".join(o)


def tool_back(doc):
    o = [poly([(340, TB_HINGE), (940, TB_HINGE), (980, 330), (300, 330)], "#3a2415")]
    o.append(poly([(340, TB_HINGE), (940, TB_HINGE), (926, 214), (354, 214)], "#1e120a"))
    # the tray with three compartments
    o.append(poly([(360, 224), (920, 224), (950, 322), (330, 322)], "url(#gInnerWood)"))
    for xa, xb in ((540, 530), (740, 750)):
        o.append(poly([(xa - 6, 224), (xa + 6, 224), (xb + 6, 322), (xb - 6, 322)], "#c08a5e"))
        o.append(poly([(xa + 6, 224), (xa + 10, 224), (xb + 10, 322), (xb + 6, 322)], "#4e301d", 'fill-opacity="0.6"'))
    o.append(poly([(360, 224), (920, 224), (916, 236), (364, 236)], "#000", 'fill-opacity="0.3"'))
    # tools: a screwdriver and a pencil in the left, nails and a tape in the right
    o.append(R(380, 262, 110, 14, "#d8463a", 7) + R(488, 266, 40, 6, "#bfc7c6", 2))
    o.append(R(396, 290, 96, 10, "#f2cf3a", 2) + poly([(492, 290), (512, 295), (492, 300)], "#e6d7b5"))
    o.append(C(840, 276, 34, "#f2cf3a") + C(840, 276, 14, "#3a2415") + R(840, 300, 48, 10, "#e6d7b5", 2))
    for i in range(5):
        o.append(L(770 + i * 8, 300, 776 + i * 8, 316, "#9aa5a4", 3))
    o.append(poly([(300, 330), (980, 330), (970, 322), (310, 322)], "#000", 'fill-opacity="0.4"'))
    return "".join(o)


def tool_lid_outer(doc, accent=True):
    o = [poly([(336, TB_HINGE - 4), (944, TB_HINGE - 4), (990, 322), (290, 322)], "url(#gWoodTop)")]
    for i in range(4):
        ya = TB_HINGE + i * 33
        o.append(knotted_grain_in(doc, [(336, TB_HINGE - 4), (944, TB_HINGE - 4), (990, 322), (290, 322)], 290, ya, 700, 33, 80 + i, n=3, op=0.22))
        o.append(L(336 - i * 11.5, ya + 33, 944 + i * 11.5, ya + 33, "#4e301d", 1.5, 'stroke-opacity="0.5"'))
    # brass strap over the lid
    o.append(poly([(600, TB_HINGE - 4), (680, TB_HINGE - 4), (684, 322), (596, 322)], "url(#gBrass)"))
    # carry handle on the lid
    o.append(P("M560,262 Q560,222 640,222 Q720,222 720,262", "none", 'stroke="#2b1a0e" stroke-width="20" stroke-linecap="round"'))
    o.append(P("M560,262 Q560,222 640,222 Q720,222 720,262", "none", 'stroke="#4e301d" stroke-width="12" stroke-linecap="round"'))
    o.append(P("M566,256 Q568,230 640,230", "none", 'stroke="#8a5a3b" stroke-width="3" stroke-linecap="round"'))
    for hx in (560, 720):
        o.append(R(hx - 14, 252, 28, 20, "url(#gBrass)", 4))
    # front band
    o.append(R(288, 320, 704, 54, "url(#gWoodEdge)", 5))
    o.append(R(288, 322, 704, 3, "#e8b98c", 0, 'fill-opacity="0.6"'))
    o.append(R(288, 366, 704, 8, "#000", 0, 'fill-opacity="0.3"'))
    for cx in (288, 948):
        o.append(R(cx, 320, 44, 54, "url(#gBrass)", 4))
    # the latch
    cx = 640
    if accent:
        o.append(E(cx, 360, 60, 44, "url(#gGlow)"))
    o.append(R(cx - 30, 326, 60, 70, "url(#gBrass)", 8, 'stroke="#7d6024" stroke-width="2"'))
    o.append(R(cx - 12, 372, 24, 30, "#7d6024", 6))
    o.append(C(cx, 350, 12, "url(#gAccent)" if accent else "url(#gBrassR)"))
    o.append(R(cx - 25, 330, 50, 5, "#fff", 2, 'fill-opacity="0.5"'))
    return "".join(o)


def tool_lid_inner(doc):
    o = [poly([(336, TB_HINGE - 4), (944, TB_HINGE - 4), (992, 374), (288, 374)], "url(#gInnerWood)")]
    for i in range(5):
        ya = TB_HINGE + 10 + i * 36
        o.append(knotted_grain_in(doc, [(336, TB_HINGE - 4), (944, TB_HINGE - 4), (992, 374), (288, 374)], 300, ya, 680, 36, 90 + i, n=3, op=0.25))
    o.append(poly([(370, 214), (910, 214), (948, 352), (332, 352)], "none", 'stroke="#4e301d" stroke-width="6" stroke-opacity="0.6"'))
    # a paper label glued inside the lid
    o.append(poly([(560, 250), (720, 250), (728, 320), (552, 320)], CREAM[1], 'fill-opacity="0.8"'))
    o.append(L(580, 272, 700, 272, "#6b4329", 3, 'stroke-opacity="0.6"') + L(580, 296, 690, 296, "#6b4329", 3, 'stroke-opacity="0.6"'))
    return "".join(o)


def tool_lid_shape(doc):
    return poly([(336, TB_HINGE - 4), (944, TB_HINGE - 4), (992, 320), (992, 374), (288, 374), (288, 320)], "#000")


def toolbox(doc, lid=True):
    o = [tool_body(doc)]
    if lid:
        o += [tool_back(doc), tool_lid_outer(doc, False)]
    return "".join(o)


# ----------------------------------------------------------------------------------------------
# the calendar (native: f19): three balloons carry the digits 3, 2, 4

def calendar(doc):
    o = []
    # nail and string
    o.append(L(520, 92, 640, 40, "#2b1a0e", 3) + L(760, 92, 640, 40, "#2b1a0e", 3))
    o.append(C(640, 40, 8, "url(#gBrassR)"))
    o.append(soft_rect(400, 80, 480, 510, 6, 12, 0.45, 14, 14))
    # backing board and pages
    o.append(R(400, 80, 480, 510, "#d9c7a0", 6))
    o.append(R(404, 84, 472, 500, "url(#gPaper)", 4))
    o.append(R(404, 578, 472, 6, "#cbb68c"))
    # binding
    o.append(R(400, 80, 480, 34, "url(#gPlum)", 6))
    for i in range(15):
        x = 420 + i * 30
        o.append(R(x, 70, 8, 34, "url(#gBrass)", 4))
    # the picture: sunset over hills, three balloons
    px, py, pw, ph = 426, 128, 428, 262
    cid = doc.uid("clip")
    o.append(f'<clipPath id="{cid}"><rect x="{px}" y="{py}" width="{pw}" height="{ph}"/></clipPath>')
    g = [R(px, py, pw, ph, "url(#gSky)")]
    g.append(C(700, 330, 46, "#fbe3a6", 'fill-opacity="0.9"'))
    g.append(P(f"M{px},{py + 210} Q520,300 620,320 T{px + pw},{py + 190} L{px + pw},{py + ph} L{px},{py + ph} Z", "url(#gHill1)"))
    g.append(P(f"M{px},{py + 240} Q560,330 700,355 T{px + pw},{py + 230} L{px + pw},{py + ph} L{px},{py + ph} Z", "url(#gHill2)"))
    for cx0, cy0 in ((470, 170), (770, 160), (600, 150)):
        g.append(E(cx0, cy0, 26, 8, "#fff", 'fill-opacity="0.5"'))
    balloons = [(520, 216, "3", "url(#gBalR)"), (640, 196, "2", "url(#gBalT)"), (760, 224, "4", "url(#gBalP)")]
    for bx, by, dg, fill in balloons:
        r = 44
        g.append(E(bx + 6, by + 8, r, r * 1.12, "#000", 'fill-opacity="0.15"'))
        g.append(P(f"M{bx - r},{by} A{r},{r * 1.12} 0 1 1 {bx + r},{by} C{bx + r},{by + 30} {bx + 12},{by + 50} {bx + 10},{by + 62} "
                   f"L{bx - 10},{by + 62} C{bx - 12},{by + 50} {bx - r},{by + 30} {bx - r},{by} Z", fill))
        g.append(P(f"M{bx},{by - r * 1.12} C{bx - 20},{by - 20} {bx - 16},{by + 30} {bx - 4},{by + 62}", "none",
                   'stroke="#000" stroke-width="1.5" stroke-opacity="0.2"'))
        g.append(P(f"M{bx},{by - r * 1.12} C{bx + 20},{by - 20} {bx + 16},{by + 30} {bx + 4},{by + 62}", "none",
                   'stroke="#000" stroke-width="1.5" stroke-opacity="0.2"'))
        g.append(E(bx - 16, by - 22, 11, 15, "#fff", 'fill-opacity="0.35"'))
        # ropes and basket
        g.append(L(bx - 9, by + 62, bx - 7, by + 78, "#4e301d", 1.5) + L(bx + 9, by + 62, bx + 7, by + 78, "#4e301d", 1.5))
        g.append(R(bx - 10, by + 78, 20, 16, "#8a5a3b", 3) + R(bx - 10, by + 78, 20, 4, "#c08a5e", 2))
        # the digit, big and clear, on a cream disc
        g.append(C(bx, by + 2, 29, CREAM[0], 'stroke="#4e301d" stroke-width="2"'))
        g.append(text(bx, by + 20, dg, 48, INK))
    o.append(f'<g clip-path="url(#{cid})">{"".join(g)}</g>')
    o.append(R(px, py, pw, ph, "none", 2, f'stroke="{PLUM[1]}" stroke-width="4"'))
    # month band and grid (small, faint: the picture is what matters)
    o.append(R(426, 402, 428, 34, "url(#gPlum)", 3))
    for i in range(7):
        o.append(C(470 + i * 57, 419, 5, CREAM[1], 'fill-opacity="0.8"'))
    rows, cols = 4, 7
    for r in range(rows):
        for c in range(cols):
            x = 430 + c * 60
            y = 444 + r * 33
            o.append(R(x, y, 56, 29, "#e6d7b5", 2, 'fill-opacity="0.6"'))
            o.append(R(x + 6, y + 8, 16, 3, "#8a7a5a", 1, 'fill-opacity="0.45"'))
    o.append(R(426, 440, 428, 138, "none", 2, 'stroke="#c9b896" stroke-width="2"'))
    return "".join(o)


# ----------------------------------------------------------------------------------------------
# the tall cabinet with the colour lock (native: f32). Door 360..920 x 90..560, hinge at x 360.

CAB_DOOR = (360, 90, 560, 470)
CELLS = [(467, 330), (582, 330), (697, 330), (812, 330)]
CELL_TARGET = [3, 5, 1, 4]   # green, purple, orange, blue


def cab_body(doc):
    o = [shadow(680, 1125, 380, 30, 0.8)]
    o.append(soft_rect(320, 50, 640, 1060, 0, 12, 0.45, 18, 14))
    o.append(R(320, 62, 640, 1050, "url(#gWoodV)"))
    o.append(knotted_grain(doc, 320, 62, 640, 1050, 101, n=30, op=0.16, vertical=True))
    o.append(R(320, 62, 24, 1050, "#fff", 0, 'fill-opacity="0.06"'))
    o.append(R(936, 62, 24, 1050, "#000", 0, 'fill-opacity="0.2"'))
    # crown moulding in plum trim
    o.append(R(300, 22, 680, 16, "url(#gCornice)", 3))
    o.append(R(310, 38, 660, 24, "url(#gWoodEdge)", 2))
    o.append(R(300, 22, 680, 3, "#a07a9c", 0, 'fill-opacity="0.7"'))
    o.append(R(310, 62, 660, 8, "#000", 0, 'fill-opacity="0.3"'))
    # door recess
    x, y, w, h = CAB_DOOR
    o.append(R(x - 8, y - 8, w + 16, h + 16, "#3a2212", 4))
    # rail and two drawers below
    o.append(R(330, 585, 620, 22, "url(#gWoodEdge)", 2))
    for yy in (625, 835):
        o.append(R(354, yy - 6, 572, 192, "#3a2212", 4))
        o.append(R(360, yy, 560, 180, "url(#gWoodL)", 3))
        o.append(knotted_grain(doc, 360, yy, 560, 180, yy, n=6, op=0.2))
        o.append(bevel(360, yy, 560, 180, 8))
        cx, cy = 640, yy + 90
        o.append(R(cx - 70, cy - 12, 140, 24, "url(#gBrass)", 12, 'stroke="#7d6024" stroke-width="2"'))
        o.append(R(cx - 62, cy - 8, 124, 5, "#fff", 2, 'fill-opacity="0.45"'))
    o.append(R(320, 1040, 640, 60, "url(#gWoodD)"))
    for fx in (334, 900):
        o.append(P(f"M{fx},1100 L{fx + 46},1100 L{fx + 38},1122 L{fx + 8},1122 Z", "url(#gWoodD)"))
    return "".join(o)


def cab_back(doc):
    x, y, w, h = CAB_DOOR
    o = [R(x, y, w, h, "url(#gInterior)"), R(x, y, w, h, "url(#gInteriorV)")]
    d = 44
    o.append(poly([(x, y), (x + d, y + d), (x + d, y + h - d), (x, y + h)], "#2a180d", 'fill-opacity="0.9"'))
    o.append(poly([(x + w, y), (x + w - d, y + d), (x + w - d, y + h - d), (x + w, y + h)], "#6b4329", 'fill-opacity="0.55"'))
    o.append(poly([(x, y), (x + w, y), (x + w - d, y + d), (x + d, y + d)], "#1a0f08"))
    o.append(poly([(x, y + h), (x + d, y + h - d), (x + w - d, y + h - d), (x + w, y + h)], "#7a4d31"))
    # a small plate stand for the picture piece
    o.append(poly([(560, 470), (720, 470), (740, 490), (540, 490)], "#c08a5e"))
    o.append(R(540, 490, 200, 12, "#6b4329"))
    o.append(E(640, 470, 130, 12, "#000", 'fill-opacity="0.3"'))
    return "".join(o)


def cell_art(i, r=38):
    """A colour window drawn at (0, 0): the colour glass with its colour's mark etched in cream."""
    m = colour_mark(i, r * 0.46)
    return (C(0, 0, r, f"url(#gCell{i})")
            + f'<path d="{m}" transform="translate(1.5 2)" fill="#000" fill-opacity="0.35"/>'
            + f'<path d="{m}" fill="#fbf3dc" stroke="{CELL_COLOURS[i][2]}" stroke-width="2" stroke-linejoin="round"/>')


def cell_bezel(r=38):
    return (soft_circle(4, 6, r + 10, 2, 0.35) + C(0, 0, r + 10, "url(#gBrassR)") +
            C(0, 0, r + 10, "none", f'stroke="{ACCENT}" stroke-width="3" stroke-opacity="0.85"') +
            C(0, 0, r + 3, "#7d6024"))


def cell_gloss(r=38):
    return (E(-r * 0.25, -r * 0.4, r * 0.55, r * 0.32, "url(#gGloss)") +
            C(0, 0, r, "none", 'stroke="#000" stroke-width="3" stroke-opacity="0.25"'))


def cab_leaf_outer(doc, colours=None):
    x, y, w, h = CAB_DOOR
    o = [R(x, y, w, h, "url(#gWoodV)", 3)]
    o.append(knotted_grain(doc, x, y, w, h, 111, n=12, op=0.18, vertical=True))
    o.append(bevel(x, y, w, h, 8))
    px, py, pw, ph = x + 36, y + 36, w - 72, h - 72
    o.append(R(px, py, pw, ph, "url(#gWoodL)", 2))
    o.append(inset(px, py, pw, ph, 10, 0.3, 0.22))
    # plum lacquered band that holds the four colour windows
    o.append(R(x + 60, 262, w - 120, 136, "url(#gPlum)", 12))
    o.append(R(x + 60, 262, w - 120, 136, "none", 12, f'stroke="{BRASS[1]}" stroke-width="4"'))
    o.append(R(x + 66, 268, w - 132, 6, "#fff", 3, 'fill-opacity="0.2"'))
    for i, (cx, cy) in enumerate(CELLS):
        o.append(f'<g transform="translate({cx} {cy})">{cell_bezel()}'
                 + (cell_art(colours[i]) + cell_gloss() if colours else C(0, 0, 38, "#1f1418")) + '</g>')
    # carved rosettes above and below
    for cy in (170, 480):
        o.append(C(640, cy, 30, "url(#gWoodD)") + C(640, cy, 22, "url(#gWoodL)") + C(640, cy, 8, "url(#gBrassR)"))
        for a in range(0, 360, 45):
            r = math.radians(a)
            o.append(E(640 + 26 * math.cos(r), cy + 26 * math.sin(r), 6, 6, "#6b4329", 'fill-opacity="0.6"'))
    for hy in (y + 40, y + h - 90):
        o.append(R(x - 4, hy, 12, 50, "url(#gBrass)", 2) + screw(x + 2, hy + 10, 2.4) + screw(x + 2, hy + 40, 2.4))
    return "".join(o)


def cab_leaf_inner(doc):
    x, y, w, h = CAB_DOOR
    o = [R(x, y, w, h, "url(#gInnerWood)", 3)]
    o.append(knotted_grain(doc, x, y, w, h, 112, n=12, op=0.22, vertical=True))
    o.append(R(x + 24, y + 24, w - 48, h - 48, "none", 2, 'stroke="#4e301d" stroke-width="6" stroke-opacity="0.6"'))
    o.append(R(x, y, 12, h, "#000", 0, 'fill-opacity="0.3"'))
    return "".join(o)


def cab_leaf_shape(doc):
    x, y, w, h = CAB_DOOR
    return R(x - 6, y, w + 6, h, "#000", 3)


def cabinet(doc, door=True):
    o = [cab_body(doc)]
    if door:
        o += [cab_back(doc), cab_leaf_outer(doc, None)]
    return "".join(o)


# ----------------------------------------------------------------------------------------------
# the flower pot (native: f6)

def leaf_blade(ln, wdt, d=0):
    """A leaf blade along +x from the stem at (0, 0), length ln + 20, half width about 0.61 wdt;
    grown by d all round (shrunk when d < 0), for its soft shadow."""
    x0, x1, w = -d, ln + 20 + (d * 0.5 if d > 0 else d), max(wdt + d / 0.61, 1)   # a blurred tip stays pointed
    return (f"M{x0:.1f},0 C{ln * 0.3:.1f},{-w:.1f} {ln * 0.8:.1f},{-w * 0.6:.1f} {x1:.1f},0 "
            f"C{ln * 0.8:.1f},{w * 0.6:.1f} {ln * 0.3:.1f},{w:.1f} {x0:.1f},0 Z")


def pot_back(doc):
    """Leaves behind the doll, soil, pot."""
    o = [shadow(660, 578, 210, 22, 0.8)]
    rnd = random.Random(5)
    leaves = [(-62, 300, 1.0), (-35, 250, 1.0), (-10, 330, 0.9), (20, 280, 1.0), (48, 240, 0.95), (75, 310, 0.9),
              (-85, 210, 0.8), (95, 200, 0.8), (-110, 150, 0.7), (115, 140, 0.7), (0, 360, 0.8), (-20, 200, 0.75)]
    lv = []
    sil = []   # (stem, blade transform, length, width) of each leaf, for the shadow
    for ang, length, k in leaves:
        a = math.radians(-90 + ang)
        bx, by = 640, 400
        tx, ty = bx + length * math.cos(a), by + length * math.sin(a)
        # stem
        stem = f"M{bx},{by} Q{bx + (tx - bx) * 0.3},{by + (ty - by) * 0.6} {tx - (tx - bx) * 0.45:.1f},{ty - (ty - by) * 0.45:.1f}"
        lv.append(P(stem, "none", 'stroke="#3f6435" stroke-width="6" stroke-linecap="round"'))
        # leaf blade around the outer part of the stem
        mx, my = tx - (tx - bx) * 0.45, ty - (ty - by) * 0.45
        ln = math.hypot(tx - mx, ty - my)
        wdt = 70 * k
        deg = math.degrees(math.atan2(ty - my, tx - mx))
        fill = "url(#gLeaf)" if rnd.random() < 0.6 else "url(#gLeafD)"
        tf = f"translate({mx:.1f} {my:.1f}) rotate({deg:.1f})"
        blade = leaf_blade(ln, wdt)
        sil.append((stem, tf, ln, wdt))
        lv.append(f'<g transform="{tf}">'
                  + P(blade, fill)
                  + P(f"M0,0 C{ln * 0.3:.1f},{-wdt:.1f} {ln * 0.8:.1f},{-wdt * 0.6:.1f} {ln + 20:.1f},0", "none",
                      'stroke="#a8cc88" stroke-width="2" stroke-opacity="0.5"')
                  + L(4, 0, ln + 10, 0, "#2b4a2c", 2.5, 'stroke-opacity="0.7"')
                  + "".join(L(ln * t, 0, ln * t + 24, (-1) ** j * wdt * 0.45 * (1 - t * 0.6), "#2b4a2c", 1.4, 'stroke-opacity="0.5"')
                            for j, t in enumerate((0.2, 0.35, 0.5, 0.65, 0.8, 0.25, 0.45, 0.7)))
                  + "</g>")
    # their shadow on the wall: nested copies of the silhouettes, grown and shrunk a little for a
    # soft edge (where two leaves' shadows overlap they darken a little more, which reads fine)
    def silhouettes(d, a):
        out = []
        for stem, tf, ln, wdt in sil:
            if 6 + 2 * d > 1:
                out.append(P(stem, "none", f'stroke="#000" stroke-width="{6 + 2 * d:g}" stroke-linecap="round" stroke-opacity="{a}"'))
            out.append(f'<g transform="{tf}">' + P(leaf_blade(ln, wdt, d), "#000", f'fill-opacity="{a}"') + '</g>')
        return "".join(out)
    o.append(f'<g transform="translate(12 14)">{soft_layers(silhouettes, 6, 0.35, 6)}</g>')
    o.append("".join(lv))
    # pot
    o.append(soft_poly([(500, 380), (780, 380), (748, 572), (532, 572)], 12, 0.45, 14, 10, n=8))
    o.append(P("M508,400 L772,400 L746,570 Q640,584 534,570 Z", "url(#gPot)"))
    o.append(P("M520,452 Q640,470 760,452", "none", f'stroke="{BRASS[1]}" stroke-width="5" stroke-opacity="0.8"'))
    o.append(P("M524,470 Q640,490 756,470", "none", f'stroke="{BRASS[2]}" stroke-width="2" stroke-opacity="0.8"'))
    for i in range(6):
        cx = 560 + i * 32
        o.append(C(cx, 515 + 4 * math.sin(i), 6, CREAM[1], 'fill-opacity="0.55"'))
    o.append(P("M530,410 Q536,500 548,562", "none", 'stroke="#fff" stroke-width="10" stroke-opacity="0.12" stroke-linecap="round"'))
    # rim and soil
    o.append(R(494, 372, 292, 38, "url(#gPotRim)", 10))
    o.append(R(500, 375, 280, 5, "#fff", 3, 'fill-opacity="0.3"'))
    o.append(E(640, 380, 136, 14, "url(#gSoil)"))
    return "".join(o)


def pot(doc):
    return pot_back(doc)


# ----------------------------------------------------------------------------------------------
# the world, the views and the hot spots

def world(doc, skip=()):
    o = [backdrop(doc), sconce(220, 150), sconce(1140, 150)]
    for name, p, fn in (("cal", CAL, calendar), ("cab", CAB, cabinet), ("cup", CUP, cupboard),
                        ("jbox", JBOX, jbox), ("safe", SAFE, safe), ("tool", TOOL, toolbox), ("pot", POT, pot)):
        if name in skip and skip[name] == "omit":
            continue
        if name in skip:
            body = fn(doc, False)
        else:
            body = fn(doc) if name in ("cal", "pot") else fn(doc, True)
        o.append(f'<g transform="{place(p)}">{body}</g>')
    return "".join(o)


# ----------------------------------------------------------------------------------------------
# leaving out what a view cannot see: a close-up is the whole wall through a zoomed camera, so
# most of its objects lie far off the page. Anything whose box, seen through the camera, misses the
# page and a margin is dropped from that view's drawing (the game cuts a drawing this large to the
# page and 160 units around it anyway).

PAGE = (0.0, 0.0, 1280.0, 720.0)
CULL_MARGIN = 160.0
_NUM = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


def _mul(m, n):
    a, b, c, d, e, f = m
    A, B, C_, D, E_, F = n
    return (a * A + c * B, b * A + d * B, a * C_ + c * D, b * C_ + d * D, a * E_ + c * F + e, b * E_ + d * F + f)


def _transform(t):
    m = (1, 0, 0, 1, 0, 0)
    for name, args in re.findall(r"(\w+)\s*\(([^)]*)\)", t or ""):
        v = [float(x) for x in _NUM.findall(args)]
        if name == "matrix":
            n = tuple(v)
        elif name == "translate":
            n = (1, 0, 0, 1, v[0], v[1] if len(v) > 1 else 0)
        elif name == "scale":
            n = (v[0], 0, 0, v[1] if len(v) > 1 else v[0], 0, 0)
        elif name == "rotate":
            r = math.radians(v[0])
            n = (math.cos(r), math.sin(r), -math.sin(r), math.cos(r), 0, 0)
            if len(v) == 3:
                n = _mul(_mul((1, 0, 0, 1, v[1], v[2]), n), (1, 0, 0, 1, -v[1], -v[2]))
        else:
            raise ValueError(f"transform {name} not handled")
        m = _mul(m, n)
    return m


def _path_points(d):
    """Points whose hull holds the path: ends and control points (arcs: their ends, padded later)."""
    pts, pad = [], 0.0
    x = y = sx = sy = 0.0
    last, lc = "", (0.0, 0.0)
    for cmd, args in re.findall(r"([MmLlHhVvCcSsQqTtAaZz])([^MmLlHhVvCcSsQqTtAaZz]*)", d):
        v = [float(n) for n in _NUM.findall(args)]
        rel = cmd.islower()
        c = cmd.upper()
        if c == "Z":
            x, y = sx, sy
            last = c
            continue
        step = {"M": 2, "L": 2, "T": 2, "H": 1, "V": 1, "C": 6, "S": 4, "Q": 4, "A": 7}[c]
        for k in range(0, len(v), step):
            a = v[k:k + step]
            ox, oy = (x, y) if rel else (0.0, 0.0)
            if c == "H":
                x = a[0] + (x if rel else 0)
            elif c == "V":
                y = a[0] + (y if rel else 0)
            elif c == "A":
                pad = max(pad, 2 * max(abs(a[0]), abs(a[1])))
                pts.append((x, y))
                x, y = a[5] + ox, a[6] + oy
            else:
                if c in "ST":   # the implied control point: last one mirrored (or the point itself)
                    pts.append((2 * x - lc[0], 2 * y - lc[1]) if last in (("C", "S") if c == "S" else ("Q", "T")) else (x, y))
                for j in range(0, step - 2, 2):
                    pts.append((a[j] + ox, a[j + 1] + oy))
                if c in "CSQT":
                    lc = pts[-1]
                x, y = a[step - 2] + ox, a[step - 1] + oy
            pts.append((x, y))
            last = c
            if c == "M" and k == 0:
                sx, sy = x, y
    return pts, pad


def _local_box(el):
    """The element's own box (x0, y0, x1, y1) in its user space, stroke included; None if unknown."""
    tag, a = el.tag, el.attrib
    f = lambda k, dflt=0.0: float(a.get(k, dflt))
    pad = f("stroke-width", 1) / 2 if a.get("stroke", "none") != "none" else 0.0
    if tag == "rect":
        x0, y0, x1, y1 = f("x"), f("y"), f("x") + f("width"), f("y") + f("height")
    elif tag == "circle":
        x0, y0, x1, y1 = f("cx") - f("r"), f("cy") - f("r"), f("cx") + f("r"), f("cy") + f("r")
    elif tag == "ellipse":
        x0, y0, x1, y1 = f("cx") - f("rx"), f("cy") - f("ry"), f("cx") + f("rx"), f("cy") + f("ry")
    elif tag == "line":
        x0, x1 = sorted((f("x1"), f("x2")))
        y0, y1 = sorted((f("y1"), f("y2")))
        pad = f("stroke-width", 1)
    elif tag in ("polygon", "polyline"):
        v = [float(n) for n in _NUM.findall(a["points"])]
        xs, ys = v[0::2], v[1::2]
        x0, y0, x1, y1 = min(xs), min(ys), max(xs), max(ys)
    elif tag == "path":
        pts, arc = _path_points(a["d"])
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        x0, y0, x1, y1 = min(xs) - arc, min(ys) - arc, max(xs) + arc, max(ys) + arc
    elif tag == "text":
        size = f("font-size", 16)
        w = size * len(el.text or "")
        x0, y0, x1, y1 = f("x") - w, f("y") - size, f("x") + w, f("y") + size * 0.5
    else:
        return None
    pad += 2   # stroke joins, caps and anti-aliasing
    return x0 - pad, y0 - pad, x1 + pad, y1 + pad


def _seen(m, box, page):
    x0, y0, x1, y1 = box
    a, b, c, d, e, f = m
    xs = [a * x + c * y + e for x in (x0, x1) for y in (y0, y1)]
    ys = [b * x + d * y + f for x in (x0, x1) for y in (y0, y1)]
    return max(xs) >= page[0] and min(xs) <= page[2] and max(ys) >= page[1] and min(ys) <= page[3]


def _prune(el, m, page):
    """Drops el's children that cannot be seen; returns whether el itself is still drawn."""
    for ch in list(el):
        if ch.tag == "clipPath":
            continue
        cm = _mul(m, _transform(ch.get("transform")))
        if ch.tag == "g":
            keep = _prune(ch, cm, page)
        else:
            box = _local_box(ch)
            keep = box is None or _seen(cm, box, page)
        if not keep:
            el.remove(ch)
    return any(ch.tag != "clipPath" for ch in el)


def cull(inner, transform=None):
    """inner (an SVG fragment drawn under transform) without the shapes that fall off the page."""
    root = ET.fromstring(f"<g>{inner}</g>")
    x0, y0, x1, y1 = PAGE
    page = (x0 - CULL_MARGIN, y0 - CULL_MARGIN, x1 + CULL_MARGIN, y1 + CULL_MARGIN)
    _prune(root, _transform(transform), page)
    # clip paths nobody uses any more go too
    used = set(re.findall(r"url\(#([^)]+)\)", "".join(ET.tostring(ch, encoding="unicode") for ch in root)))

    def drop_clips(el):
        for ch in list(el):
            if ch.tag == "clipPath" and ch.get("id") not in used:
                el.remove(ch)
            else:
                drop_clips(ch)
    drop_clips(root)
    _merge(root)
    return "".join(ET.tostring(ch, encoding="unicode") for ch in root)


_GEOMETRY = {"x", "y", "width", "height", "rx", "ry", "cx", "cy", "r", "points", "x1", "y1", "x2", "y2", "d"}


def _outline(el):
    """Path data for a plain shape (None when it cannot be merged)."""
    a = el.attrib
    f = lambda k: float(a.get(k, 0))
    if el.tag == "rect":
        x, y, w, h, r = f("x"), f("y"), f("width"), f("height"), min(f("rx"), f("width") / 2, f("height") / 2)
        if r <= 0:
            return f"M{x:g},{y:g}h{w:g}v{h:g}h{-w:g}Z"
        return (f"M{x + r:g},{y:g}h{w - 2 * r:g}a{r:g},{r:g} 0 0 1 {r:g},{r:g}v{h - 2 * r:g}a{r:g},{r:g} 0 0 1 {-r:g},{r:g}"
                f"h{2 * r - w:g}a{r:g},{r:g} 0 0 1 {-r:g},{-r:g}v{2 * r - h:g}a{r:g},{r:g} 0 0 1 {r:g},{-r:g}Z")
    if el.tag == "circle":
        x, y, r = f("cx"), f("cy"), f("r")
        return f"M{x - r:g},{y:g}a{r:g},{r:g} 0 1 0 {2 * r:g},0a{r:g},{r:g} 0 1 0 {-2 * r:g},0Z"
    if el.tag == "ellipse":
        x, y, rx, ry = f("cx"), f("cy"), f("rx"), f("ry")
        return f"M{x - rx:g},{y:g}a{rx:g},{ry:g} 0 1 0 {2 * rx:g},0a{rx:g},{ry:g} 0 1 0 {-2 * rx:g},0Z"
    if el.tag == "polygon":
        v = _NUM.findall(a["points"])
        return "M" + " ".join(f"{v[i]},{v[i + 1]}" for i in range(0, len(v), 2)) + "Z"
    if el.tag == "line":
        return f"M{a['x1']},{a['y1']} {a['x2']},{a['y2']}"
    return None


def _merge(el):
    """In each group marked by merged(): one path per paint instead of many shapes (same look, as
    the shapes do not overlap; gradients in bounding-box units are left alone)."""
    for ch in list(el):
        _merge(ch)
    if el.get("data-merge") is None:
        return
    del el.attrib["data-merge"]
    runs = {}
    order = []
    for ch in list(el):
        paint = tuple(sorted((k, v) for k, v in ch.attrib.items() if k not in _GEOMETRY))
        d = _outline(ch)
        if d is None or "url(" in ch.get("fill", "") + ch.get("stroke", "") or ch.get("transform") or ch.get("id"):
            raise ValueError(f"merged() holds a shape that cannot be merged: {ET.tostring(ch, encoding='unicode')[:120]}")
        if paint not in runs:
            runs[paint] = []
            order.append(paint)   # paints are drawn in the order they first appear
        runs[paint].append((ch, d))
        el.remove(ch)
    for key in order:
        items = runs[key]
        if len(items) == 1:
            el.append(items[0][0])
            continue
        attrs = dict(key)
        if items[0][0].tag == "line":
            attrs.setdefault("fill", "none")
        path = ET.SubElement(el, "path", {"d": "".join(d for _, d in items)})
        path.attrib.update(attrs)


def ceiling_strip():
    """The plum cornice across the top of the screen, as the wall's own cornice is drawn at its
    own scale: for a close-up whose camera sits below the ceiling, so it is framed like the rest."""
    X0, X1 = 0, 1280
    o = [R(X0, 40, X1 - X0, 26, "url(#gUnderCornice)"),
         R(X0, 0, X1 - X0, 40, "url(#gCornice)"),
         R(X0, 30, X1 - X0, 4, "#8e6a8b", 0, 'fill-opacity="0.8"'),
         R(X0, 36, X1 - X0, 4, "#3e2642")]
    dent = []
    for i in range(int((X1 - X0) / 20)):
        dent.append(R(X0 + i * 20 + 4, 18, 11, 9, "#4f3351", 1))
        dent.append(R(X0 + i * 20 + 4, 18, 11, 2, "#8e6a8b", 0, 'fill-opacity="0.7"'))
    o.append(merged("".join(dent)))
    o.append(R(X0, 6, X1 - X0, 3, "#8e6a8b", 0, 'fill-opacity="0.6"'))
    return "".join(o)


def view_bg(id_, inner, transform=None):
    """A view's background: the drawing seen through its camera, less what falls off the page."""
    return g(id_, cull(inner, transform), transform)


def merged(inner):
    """Marks a run of shapes that never overlap and may be drawn as one path per paint (see cull)."""
    return f'<g data-merge="1">{inner}</g>'


def g(id_, inner, transform=None):
    t = f' transform="{transform}"' if transform else ""
    return f'<g id="{id_}"{t}>{inner}</g>'


def hit_rect(x, y, w, h, rx=10):
    return R(x, y, w, h, "#ffffff", rx, 'fill-opacity="0.004"')


def hit_poly(pts):
    return poly(pts, "#ffffff", 'fill-opacity="0.004"')


# ----------------------------------------------------------------------------------------------
# timelines

def swing_profile(n, r1, r2, kmax):
    """Per frame signed scale of a leaf turning on its hinge: + its outside, - its inside."""
    amax = math.acos(-kmax)
    out = {}
    for f in range(1, n + 1):
        if f <= r1:
            t = (f - 1) / (r1 - 1)
        else:
            t = 1 - (f - r1) / (r2 - r1)
        t = 0.5 - 0.5 * math.cos(math.pi * t)          # ease in and out
        c = math.cos(t * amax)
        if abs(c) < 0.05:
            c = 0.05 if c >= 0 else -0.05
        out[f] = c
    return out


def door_leaf(tl, sym, n, r1, r2, kmax, axis, hinge, arts, outer_art_at=None):
    """Children for a swinging leaf or lifting lid: outside when the profile is +, inside when -.
    arts: dict with outer, inner, shade (art refs). axis 'x' -> scaleX, 'y' -> scaleY."""
    prof = swing_profile(n, r1, r2, kmax)
    prop = "scaleX" if axis == "x" else "scaleY"
    runs = []
    f = 1
    while f <= n:
        sign = prof[f] > 0
        g0 = f
        while f + 1 <= n and (prof[f + 1] > 0) == sign:
            f += 1
        runs.append((g0, f, sign))
        f += 1
    for a, b, sign in runs:
        # split outside runs where the art changes (the colour lock paints its windows after frame 1)
        segs = [(a, b)]
        if sign and outer_art_at:
            segs = []
            cur = a
            for fr in range(a, b + 1):
                if fr == b or outer_art_at(fr) != outer_art_at(fr + 1):
                    segs.append((cur, fr))
                    cur = fr + 1
        for s0, s1 in segs:
            art = outer_art_at(s0) if (sign and outer_art_at) else (arts["outer"] if sign else arts["inner"])
            keys = [{"frame": fr, prop: round(prof[fr], 3)} for fr in range(s0, s1 + 1)]
            if all(abs(k[prop] - 1) < 1e-6 for k in keys):
                keys = None
            tl.child(sym, art=art, origin=list(hinge), x=hinge[0], y=hinge[1], frames=[s0, s1], keys=keys)
            shade = []
            for fr in range(s0, s1 + 1):
                c = prof[fr]
                shade.append({"frame": fr, prop: round(c, 3), "alpha": round(0.5 * (1 - abs(c)) + (0.05 if c < 0 else 0), 3)})
            if any(k["alpha"] > 0.001 for k in shade):
                tl.child(sym, art=arts["shade"], origin=list(hinge), x=hinge[0], y=hinge[1], frames=[s0, s1], keys=shade)


def main():
    ART.mkdir(parents=True, exist_ok=True)
    CLIPS.mkdir(parents=True, exist_ok=True)
    tl = Timelines("Right wall (\"f2\") and its close-ups. Written by tools/art/wall_f2.py; edit the script, not this file.",
                   real_short_point0)
    VIEW = view_table.wall_frames("f2")

    # ---------------- the overview "f2"
    d = Doc("f2.svg")
    d.add(view_bg("f2_bg", world(d, skip={"cup": "nodoor", "jbox": "nodoor", "safe": "nodoor", "tool": "nodoor",
                                      "cab": "nodoor"})))
    # mirrors: the door parts again, placed into the world
    d.add(g("m_box1_back", cup_back(d), place(CUP)))
    d.add(g("m_box1_outer", cup_leaf_outer(d), place(CUP)))
    d.add(g("m_box1_inner", cup_leaf_inner(d), place(CUP)))
    d.add(g("m_box1_shade", cup_leaf_shape(d), place(CUP)))
    d.add(g("m_wood3_back", tool_back(d), place(TOOL)))
    d.add(g("m_wood3_outer", tool_lid_outer(d, False), place(TOOL)))
    d.add(g("m_wood3_inner", tool_lid_inner(d), place(TOOL)))
    d.add(g("m_wood3_shade", tool_lid_shape(d), place(TOOL)))
    d.add(g("m_icon3_back", safe_back(d), place(SAFE)))
    d.add(g("m_icon3_outer", safe_leaf_outer(d, None, True, False), place(SAFE)))
    d.add(g("m_icon3_inner", safe_leaf_inner(d), place(SAFE)))
    d.add(g("m_icon3_shade", safe_leaf_shape(d), place(SAFE)))
    d.add(g("m_btrfly2_back", jbox_back(d), place(JBOX)))
    d.add(g("m_btrfly2_outer", jbox_lid_outer(d, False), place(JBOX)))
    d.add(g("m_btrfly2_inner", jbox_lid_inner(d), place(JBOX)))
    d.add(g("m_btrfly2_shade", jbox_lid_shape(d), place(JBOX)))
    d.add(g("m_cl_back", cab_back(d), place(CAB)))
    d.add(g("m_cl_outer", cab_leaf_outer(d, None), place(CAB)))
    d.add(g("m_cl_outer_solved", cab_leaf_outer(d, CELL_TARGET), place(CAB)))
    d.add(g("m_cl_inner", cab_leaf_inner(d), place(CAB)))
    d.add(g("m_cl_shade", cab_leaf_shape(d), place(CAB)))
    # hot spots (world coordinates)
    hots = {
        16: hit_rect(1048, 330, 222, 255, 30),                    # flower pot
        17: hit_rect(420, 338, 440, 240, 10),                     # low cupboard (below what stands on it)
        18: hit_rect(855, 470, 190, 112, 10),                     # tool box
        19: hit_rect(485, 62, 152, 166, 8),                       # calendar
        20: hit_rect(676, 214, 140, 124, 10),                     # safe
        21: hit_rect(474, 270, 134, 68, 10),                      # jewellery box
        22: hit_rect(110, 238, 222, 340, 10),                     # colour cabinet
    }
    check_hotspots("f2", hots)
    for k, shape in hots.items():
        d.append(g(f"hot{k}", shape))
    d.write()

    fr = VIEW["f2"]
    tl.note(f"---- the overview \"f2\" (Scene frame {fr})")
    tl.child("Scene", art="f2.svg#f2_bg", frames=[fr, fr], z=0)
    for k in hots:
        tl.symbol(f"Hot{k}", 1)
        tl.child(f"Hot{k}", art=f"f2.svg#hot{k}")
    # mirrors
    mirrors = [
        ("Mirrorbox1_Door", "box1", 8, 16, 0.42, "x", to_world(CUP, CUP_DOOR[0], 362), CUP, (455, 430, 2.3)),
        ("Mirrorwood3_Door", "wood3", 9, 18, 0.75, "y", to_world(TOOL, 640, TB_HINGE), TOOL, (640, 262, 1.5)),
        ("Mirroricon3_Door", "icon3", 9, 17, 0.45, "x", to_world(SAFE, SAFE_DOOR[0], 300), SAFE, (640, 330, 1.7)),
        ("Mirrorbtrfly2_Door", "btrfly2", 8, 16, 0.8, "y", to_world(JBOX, 640, JB_HINGE), JBOX, (640, 318, 1.4)),
    ]
    for sym, item, op, cl, kmax, axis, hinge, p, (ix, iy, isc) in mirrors:
        tl.symbol(sym, cl, {"open": op, "close": cl}, [1, op, cl])
        tl.child(sym, art=f"f2.svg#m_{item}_back")
        wx, wy = to_world(p, ix, iy)
        tl.child(sym, name=item, art=f"items.svg#{item}", x=round(wx, 2), y=round(wy, 2), scale=round(isc * p[0], 4))
        door_leaf(tl, sym, cl, op, cl, kmax, axis, (round(hinge[0], 3), round(hinge[1], 3)),
                  {"outer": f"f2.svg#m_{item}_outer", "inner": f"f2.svg#m_{item}_inner", "shade": f"f2.svg#m_{item}_shade"})
    # the colour lock as seen from the wall
    tl.symbol("ColourLockCopy", 11, {"open": 6, "close": 11}, [1, 6, 11])
    tl.child("ColourLockCopy", art="f2.svg#m_cl_back")
    wx, wy = to_world(CAB, 640, 377)
    tl.child("ColourLockCopy", name="piece3", art="items.svg#piece3", x=round(wx, 2), y=round(wy, 2), scale=round(2.0 * CAB[0], 4))
    hinge = to_world(CAB, CAB_DOOR[0], 325)
    door_leaf(tl, "ColourLockCopy", 11, 6, 11, 0.4, "x", (round(hinge[0], 3), round(hinge[1], 3)),
              {"outer": "f2.svg#m_cl_outer", "inner": "f2.svg#m_cl_inner", "shade": "f2.svg#m_cl_shade"},
              outer_art_at=lambda f: "f2.svg#m_cl_outer" if f == 1 else "f2.svg#m_cl_outer_solved")
    for i, (cx, cy) in enumerate(CELLS):
        wx, wy = to_world(CAB, cx, cy)
        tl.child("ColourLockCopy", name=f"n{i + 1}", symbol=f"ColourCell{i + 1}", frames=[1, 1],
                 x=round(wx, 2), y=round(wy, 2), scale=CAB[0])
    # seen from afar: the green doll in the flower pot
    tl.symbol("SeenDoll3", 1)
    tl.child("SeenDoll3", name="doll3", art="items.svg#doll3", scale=round(DOLL3[2] * POT[0], 4))
    for sym, *_ in mirrors:
        tl.child("Scene", name=sym, symbol=sym, frames=[fr, fr], z=0)
    tl.child("Scene", name="ColourLockCopy", symbol="ColourLockCopy", frames=[fr, fr], z=0)
    wx, wy = to_world(POT, DOLL3[0], DOLL3[1])
    tl.child("Scene", name="SeenDoll3", symbol="SeenDoll3", frames=[fr, fr], x=round(wx, 2), y=round(wy, 2), z=0)
    for k in hots:
        tl.child("Scene", name=f"mc{k}", symbol=f"Hot{k}", frames=[fr, fr], z=0)

    # ---------------- "f6": the flower pot and the green doll
    d = Doc("f6.svg")
    d.add(view_bg("f6_bg", world(d), camera(POT)))
    d.write()
    fr = VIEW["f6"]
    tl.note("---- \"f6\": the flower pot")
    tl.child("Scene", art="f6.svg#f6_bg", frames=[fr, fr], z=0)
    tl.symbol("PickDoll3", 1)
    tl.child("PickDoll3", name="doll3", art="items.svg#doll3", scale=DOLL3[2])
    tl.child("Scene", name="PickDoll3", symbol="PickDoll3", frames=[fr, fr], x=DOLL3[0], y=DOLL3[1], z=0)

    # ---------------- "f11": the low cupboard, Box 1 inside
    d = Doc("f11.svg")
    d.add(view_bg("f11_bg", world(d, skip={"cup": "nodoor"}), camera(CUP)))
    d.add(g("box1_back", cup_back(d)))
    d.add(g("box1_outer", cup_leaf_outer(d)))
    d.add(g("box1_inner", cup_leaf_inner(d)))
    d.add(g("box1_shade", cup_leaf_shape(d)))
    x, y, w, h = CUP_DOOR
    d.add(g("box1_hit", hit_rect(x - 10, y - 10, w + 20, h + 20)))
    d.add(g("box1_closehit", hit_rect(x - w * 0.42 - 30, y - 10, w * 0.42 + 50, h + 20)))
    d.write()
    fr = VIEW["f11"]
    tl.note("---- \"f11\": the low cupboard")
    tl.child("Scene", art="f11.svg#f11_bg", frames=[fr, fr], z=0)
    door_clip(tl, "DoorBox1", "box1", "Door2", 7, 13, 0.42, "x", (CUP_DOOR[0], 362), "f11.svg", (455, 430, 2.3))
    tl.child("Scene", name="DoorBox1", symbol="DoorBox1", frames=[fr, fr], z=0)

    # ---------------- "f14": the tool box, wood 3 inside
    d = Doc("f14.svg")
    d.add(view_bg("f14_bg", world(d, skip={"tool": "nodoor"}), camera(TOOL)))
    d.add(g("wood3_back", tool_back(d)))
    d.add(g("wood3_outer", tool_lid_outer(d, True)))
    d.add(g("wood3_inner", tool_lid_inner(d)))
    d.add(g("wood3_shade", tool_lid_shape(d)))
    d.add(g("wood3_hit", hit_rect(280, 176, 720, 236)))
    d.add(g("wood3_closehit", hit_rect(280, 40, 720, 160)))
    d.write()
    fr = VIEW["f14"]
    tl.note("---- \"f14\": the tool box")
    tl.child("Scene", art="f14.svg#f14_bg", frames=[fr, fr], z=0)
    door_clip(tl, "DoorWood3", "wood3", "Door4", 7, 13, 0.75, "y", (640, TB_HINGE), "f14.svg", (640, 262, 1.5))
    tl.child("Scene", name="DoorWood3", symbol="DoorWood3", frames=[fr, fr], z=0)

    # ---------------- "f19": the calendar (the number clue)
    d = Doc("f19.svg")
    d.add(view_bg("f19_bg", world(d), camera(CAL)))
    d.write()
    fr = VIEW["f19"]
    tl.note("---- \"f19\": the calendar, the number clue 3 2 4")
    tl.child("Scene", art="f19.svg#f19_bg", frames=[fr, fr], z=0)

    # ---------------- "f20": the safe with the number lock
    d = Doc("f20.svg")
    world_bg = world(d, skip={"safe": "nodoor"})
    d.add(view_bg("f20_bg", world_bg + f'<g transform="{place(SAFE)}">{safe_back(d)}{safe_leaf_outer(d, None, False, False)}</g>',
            camera(SAFE)))
    d.add(g("nl_plate", safe_plate(d, None, True)))
    d.write()
    fr = VIEW["f20"]
    tl.note("---- \"f20\": the safe, locked by three digits")
    tl.child("Scene", art="f20.svg#f20_bg", frames=[fr, fr], z=0)
    tl.symbol("NumberLock", 1)
    tl.child("NumberLock", art="f20.svg#nl_plate")
    for i, (cx, cy) in enumerate(SAFE_WIN):
        tl.child("NumberLock", name=f"txt{i + 1}", text="", font=48, color=CREAM[0], width=70, align="center", bold=True,
                 x=cx - 35, y=cy - 29)
    tl.child("Scene", name="NumberLock", symbol="NumberLock", frames=[fr, fr], z=0)

    # ---------------- "f21": the same safe, unlocked: icon 3 inside
    d = Doc("f21.svg")
    d.add(view_bg("f21_bg", world(d, skip={"safe": "nodoor"}), camera(SAFE)))
    d.add(g("icon3_back", safe_back(d)))
    d.add(g("icon3_outer", safe_leaf_outer(d, "324", True, False)))
    d.add(g("icon3_inner", safe_leaf_inner(d)))
    d.add(g("icon3_shade", safe_leaf_shape(d)))
    x, y, w, h = SAFE_DOOR
    d.add(g("icon3_hit", hit_rect(x - 14, y - 10, w + 28, h + 20)))
    d.add(g("icon3_closehit", hit_rect(x - w * 0.45 - 30, y - 10, w * 0.45 + 50, h + 20)))
    d.write()
    fr = VIEW["f21"]
    tl.note("---- \"f21\": the safe, unlocked")
    tl.child("Scene", art="f21.svg#f21_bg", frames=[fr, fr], z=0)
    door_clip(tl, "DoorIcon3", "icon3", None, 6, 11, 0.45, "x", (SAFE_DOOR[0], 300), "f21.svg", (640, 330, 1.7))
    tl.child("Scene", name="DoorIcon3", symbol="DoorIcon3", frames=[fr, fr], z=0)

    # ---------------- "f27": the jewellery box, butterfly 2 inside
    d = Doc("f27.svg")
    d.add(g("f27_bg", view_bg("f27_room", world(d, skip={"jbox": "nodoor"}), camera(JBOX)) + cull(ceiling_strip())))
    d.add(g("btrfly2_back", jbox_back(d)))
    d.add(g("btrfly2_outer", jbox_lid_outer(d, True)))
    d.add(g("btrfly2_inner", jbox_lid_inner(d)))
    d.add(g("btrfly2_shade", jbox_lid_shape(d)))
    d.add(g("btrfly2_hit", hit_rect(346, 236, 588, 200)))
    d.add(g("btrfly2_closehit", hit_rect(346, 90, 588, 164)))
    d.write()
    fr = VIEW["f27"]
    tl.note("---- \"f27\": the jewellery box")
    tl.child("Scene", art="f27.svg#f27_bg", frames=[fr, fr], z=0)
    door_clip(tl, "DoorBtrfly2", "btrfly2", "btrfyDoor2", 5, 10, 0.8, "y", (640, JB_HINGE), "f27.svg", (640, 318, 1.4))
    tl.child("Scene", name="DoorBtrfly2", symbol="DoorBtrfly2", frames=[fr, fr], z=0)

    # ---------------- "f32": the cabinet with the colour lock, piece 3 inside
    d = Doc("f32.svg")
    d.add(view_bg("f32_bg", world(d, skip={"cab": "nodoor"}), camera(CAB)))
    d.add(g("cl_back", cab_back(d)))
    d.add(g("cl_outer", cab_leaf_outer(d, None)))
    d.add(g("cl_outer_solved", cab_leaf_outer(d, CELL_TARGET)))
    d.add(g("cl_inner", cab_leaf_inner(d)))
    d.add(g("cl_shade", cab_leaf_shape(d)))
    x, y, w, h = CAB_DOOR
    d.add(g("cl_hit", hit_rect(x - 10, y - 10, w + 20, h + 20)))
    d.add(g("cl_closehit", hit_rect(x - w * 0.4 - 30, y - 10, w * 0.4 + 50, h + 20)))
    for i in range(6):
        d.append(g(f"cell_c{i}", cell_art(i)))
    d.add(g("cell_bezel", cell_bezel()))
    d.add(g("cell_gloss", cell_gloss()))
    d.write()
    fr = VIEW["f32"]
    tl.note("---- \"f32\": the cabinet with the colour lock")
    tl.child("Scene", art="f32.svg#f32_bg", frames=[fr, fr], z=0)
    tl.symbol("ColourLock", 11, {"open": 6, "close": 11}, [1, 6, 11])
    tl.child("ColourLock", art="f32.svg#cl_back")
    tl.child("ColourLock", name="piece3", art="items.svg#piece3", x=640, y=377, scale=2.0)
    door_leaf(tl, "ColourLock", 11, 6, 11, 0.4, "x", (CAB_DOOR[0], 325),
              {"outer": "f32.svg#cl_outer", "inner": "f32.svg#cl_inner", "shade": "f32.svg#cl_shade"},
              outer_art_at=lambda f: "f32.svg#cl_outer" if f == 1 else "f32.svg#cl_outer_solved")
    for i, (cx, cy) in enumerate(CELLS):
        tl.child("ColourLock", name=f"n{i + 1}", symbol=f"ColourCell{i + 1}", frames=[1, 1], x=cx, y=cy)
    tl.child("ColourLock", name="piece3close", art="f32.svg#cl_closehit", frames=[6, 6])
    tl.child("ColourLock", name="piece3open", art="f32.svg#cl_hit", frames=[11, 11])
    tl.child("Scene", name="ColourLock", symbol="ColourLock", frames=[fr, fr], z=0)
    # the colour cells: rest frames 1 red, 5 orange, 9 yellow, 13 green, 17 blue, 21 purple
    targets = {1: 13, 2: 21, 3: 5, 4: 17}
    for i in range(1, 5):
        n = 25 if i in (1, 3) else 26
        labels = {"b1": 2, "b2": 6, "b3": 10, "b4": 14, "b5": 18, "b6": 22, "a6": targets[i]}
        sym = f"ColourCell{i}"
        tl.symbol(sym, n, labels, [1, 5, 9, 13, 17, 21])
        tl.child(sym, art="f32.svg#cell_bezel")
        for c in range(6):
            r = 1 + 4 * c
            last = n - 1 if c == 5 else r + 3
            tl.child(sym, art=f"f32.svg#cell_c{c}", frames=[r, last])
            steps = last - r + 1
            keys = [{"frame": r + j, "alpha": round(j / steps, 3)} for j in range(steps)]
            tl.child(sym, art=f"f32.svg#cell_c{(c + 1) % 6}", frames=[r, last], keys=keys)
        tl.child(sym, art="f32.svg#cell_c0", frames=[n, n])
        tl.child(sym, art="f32.svg#cell_gloss")

    tl.write("view_f2.toml")


# where the green doll sits in "f6": x, y, scale
DOLL3 = (640, 306, 1.7)


def door_clip(tl, sym, item, handle, r1, r2, kmax, axis, hinge, svg, itempos):
    tl.symbol(sym, r2, {"open": r1, "close": r2}, [1, r1, r2])
    tl.child(sym, art=f"{svg}#{item}_back")
    ix, iy, isc = itempos
    tl.child(sym, name=item, art=f"items.svg#{item}", x=ix, y=iy, scale=isc)
    door_leaf(tl, sym, r2, r1, r2, kmax, axis, hinge,
              {"outer": f"{svg}#{item}_outer", "inner": f"{svg}#{item}_inner", "shade": f"{svg}#{item}_shade"})
    if handle:
        tl.child(sym, name=handle, art=f"{svg}#{item}_hit", frames=[1, 1])
    tl.child(sym, name=f"{item}close", art=f"{svg}#{item}_closehit", frames=[r1, r1])
    tl.child(sym, name=f"{item}open", art=f"{svg}#{item}_hit", frames=[r2, r2])


if __name__ == "__main__":
    main()
