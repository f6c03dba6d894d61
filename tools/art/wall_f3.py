#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""The back wall ("f3") and its close-ups, and the two box close-ups.

Writes assets/art/f3.svg, f7.svg, f23.svg, f24.svg, f28.svg, f29.svg, f33.svg, f15.svg, f18.svg
and the timelines assets/clips/view_f3.toml. Run from anywhere: python3 tools/art/wall_f3.py

Each object of the wall is drawn once, in its close-up's coordinates; the overview view draws the
same drawing through a placing transform (scale + offset), so the wall and the close-ups agree.
"""
import math
import random
import re
import xml.etree.ElementTree as ET
from pathlib import Path

import view_table  # noqa: E402
from common import SvgDoc, Timelines, check_hotspots, num, phi, real_hundredths, two_tone_grain, write_art  # noqa: E402
from palette import ROOT, ART, CLIPS, WALL, WAINSCOT, WOOD, BRASS, CREAM, PLUM, INK, ACCENT, GLOW  # noqa: F401 - shared with the other generators
WAIN = WAINSCOT

# palette

# The frames of this wall's views in the scene clip, from the view table.
VIEW_FRAME = view_table.wall_frames("f3")


f = num


class Doc(SvgDoc):
    """One SVG document: shared defs (gradients, patterns, clips) and top-level elements."""

    def __init__(self, name):
        super().__init__()
        self.name = name

    _def = SvgDoc.define

    def lin(self, gid, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        # a slanted gradient is computed pixel by pixel, an upright or level one row by row (many times
        # faster): run each along its main direction only
        if x1 != x2 and y1 != y2:
            if abs(y2 - y1) >= abs(x2 - x1):
                x2 = x1
            else:
                y2 = y1
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        st = "".join(self._stop(s) for s in stops)
        return self._def(gid, f'<linearGradient id="{gid}" x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}"{units}>{st}</linearGradient>')

    def rad(self, gid, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        fx = cx if fx is None else fx
        fy = cy if fy is None else fy
        st = "".join(self._stop(s) for s in stops)
        return self._def(gid, f'<radialGradient id="{gid}" cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fx="{f(fx)}" fy="{f(fy)}"{units}>{st}</radialGradient>')

    @staticmethod
    def _stop(s):
        off, col = s[0], s[1]
        op = s[2] if len(s) > 2 else 1
        return f'<stop offset="{f(off)}" stop-color="{col}" stop-opacity="{f(op)}"/>'

    def raw_def(self, gid, text):
        return self._def(gid, text)

    def write(self):
        write_art(f"{self.name}.svg", self.text())


# ---------------------------------------------------------------- shape helpers

def rect(x, y, w, h, fill, rx=0, extra=""):
    r = f' rx="{f(rx)}"' if rx else ""
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"{r} fill="{fill}"{extra}/>'


def ell(cx, cy, rx, ry, fill, extra=""):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}"{extra}/>'


def path(d, fill="none", extra=""):
    return f'<path d="{d}" fill="{fill}"{extra}/>'


def poly(pts, fill, extra=""):
    return f'<polygon points="{" ".join(f(x) + "," + f(y) for x, y in pts)}" fill="{fill}"{extra}/>'


def line(x1, y1, x2, y2, stroke, w=1, extra=""):
    return f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" stroke="{stroke}" stroke-width="{f(w)}"{extra}/>'


def g(content, transform=None, extra=""):
    tr = f' transform="{transform}"' if transform else ""
    return f"<g{tr}{extra}>{content}</g>"


def shadow(d, cx, cy, rx, ry, op=0.35, sd=8):
    return soft_ell(d, cx, cy, rx, ry, op, sd)


# ---------------------------------------------------------------- soft shapes
#
# Shadows and glows are drawn soft by themselves (gradients that fade to nothing) rather than through
# blur filters: a blurred shape costs the renderer an offscreen layer and a convolution at every
# scale, a gradient costs no more than a flat fill. "sd" is the softness, the width of the old blur.

def _bump(half, sd, u):
    """How much of a band of half-width `half`, softened by sd, covers the point u from its middle."""
    return phi((half - u) / sd) - phi((-half - u) / sd)


def _key(color, *nums):
    return color.lstrip("#") + "".join("_" + f(n).replace(".", "p") for n in nums)


def _stops(color, values):
    n = len(values) - 1
    return [(i / n, color, max(0.0, min(1.0, v))) for i, v in enumerate(values)]


def soft_ell(d, cx, cy, rx, ry, op, sd, color="#000"):
    """An ellipse softened at its edge: one shape with a radial gradient, no filter."""
    a = min(rx, ry)
    q = round(2 * a / sd) / 2 * sd          # the gradient is shared by shadows of about the same softness
    reach = q + 2 * sd
    vals = [_bump(q, sd, reach * i / 8) for i in range(9)]
    vals[-1] = 0
    gid = "softe_" + _key(color, q / sd)
    grad = d.rad(gid, _stops(color, vals))
    return ell(cx, cy, rx + 2 * sd, ry + 2 * sd, grad, f' fill-opacity="{f(op)}"')


def soft_rect(d, x, y, w, h, op, sd, color="#000"):
    """A rectangle softened at its edges, as a blur of sd would: a solid middle, gradient edges and corners."""
    e = 2 * sd
    fo = f' fill-opacity="{f(op)}"'
    wide_x, wide_y = w > 2 * e, h > 2 * e
    if not wide_x and not wide_y:
        return soft_ell(d, x + w / 2, y + h / 2, w / 2, h / 2, op, sd, color)
    if wide_x and wide_y:
        ramp = [phi(-2 + 4 * i / 8) for i in range(9)]
        ramp[0], ramp[-1] = 0, 1
        up = _stops(color, ramp)
        down = _stops(color, ramp[::-1])
        k = _key(color)
        gl = d.lin("softl_" + k, up, 0, 0, 1, 0)
        gr = d.lin("softr_" + k, up, 1, 0, 0, 0)
        gt = d.lin("softt_" + k, up, 0, 0, 0, 1)
        gb = d.lin("softb_" + k, up, 0, 1, 0, 0)
        c = {(cx, cy): d.rad(f"softc{cx}{cy}_" + k, down, cx, cy, 1) for cx in (0, 1) for cy in (0, 1)}
        x0, x1, x2, x3 = x - e, x + e, x + w - e, x + w + e
        y0, y1, y2, y3 = y - e, y + e, y + h - e, y + h + e
        return "".join((
            rect(x1, y1, x2 - x1, y2 - y1, color, 0, fo),
            rect(x0, y1, x1 - x0, y2 - y1, gl, 0, fo), rect(x2, y1, x3 - x2, y2 - y1, gr, 0, fo),
            rect(x1, y0, x2 - x1, y1 - y0, gt, 0, fo), rect(x1, y2, x2 - x1, y3 - y2, gb, 0, fo),
            rect(x0, y0, e * 2, e * 2, c[(1, 1)], 0, fo), rect(x2, y0, e * 2, e * 2, c[(0, 1)], 0, fo),
            rect(x0, y2, e * 2, e * 2, c[(1, 0)], 0, fo), rect(x2, y2, e * 2, e * 2, c[(0, 0)], 0, fo)))
    # a band: narrow one way, long the other; a soft middle and two rounded soft ends
    thin = h if wide_x else w
    q = round(2 * (thin / 2) / sd) / 2 * sd
    reach = q + e
    across = [_bump(q, sd, abs(i / 10 - 0.5) * 2 * reach) for i in range(11)]
    across[0] = across[-1] = 0
    out_ = [_bump(q, sd, reach * i / 8) for i in range(9)]
    out_[-1] = 0
    k = _key(color, q / sd)
    mid = y + h / 2 if wide_x else x + w / 2
    if wide_x:
        gm = d.lin("softbv_" + k, _stops(color, across), 0, 0, 0, 1)
        ga = d.raw_def("softbl_" + k, _radial_t("softbl_" + k, _stops(color, out_), 1, 1, "scale(1,0.5)"))
        gz = d.raw_def("softbr_" + k, _radial_t("softbr_" + k, _stops(color, out_), 0, 1, "scale(1,0.5)"))
        y0, hh = mid - reach, 2 * reach
        return (rect(x + e, y0, w - 2 * e, hh, gm, 0, fo) + rect(x - e, y0, 2 * e, hh, ga, 0, fo) +
                rect(x + w - e, y0, 2 * e, hh, gz, 0, fo))
    gm = d.lin("softbh_" + k, _stops(color, across), 0, 0, 1, 0)
    ga = d.raw_def("softbt_" + k, _radial_t("softbt_" + k, _stops(color, out_), 1, 1, "scale(0.5,1)"))
    gz = d.raw_def("softbb_" + k, _radial_t("softbb_" + k, _stops(color, out_), 1, 0, "scale(0.5,1)"))
    x0, ww = mid - reach, 2 * reach
    return (rect(x0, y + e, ww, h - 2 * e, gm, 0, fo) + rect(x0, y - e, ww, 2 * e, ga, 0, fo) +
            rect(x0, y + h - e, ww, 2 * e, gz, 0, fo))


def _radial_t(gid, stops, cx, cy, transform):
    st = "".join(Doc._stop(s) for s in stops)
    return (f'<radialGradient id="{gid}" cx="{f(cx)}" cy="{f(cy)}" r="1" fx="{f(cx)}" fy="{f(cy)}" '
            f'gradientTransform="{transform}">{st}</radialGradient>')


def soft_copies(shape, cx, cy, grow, op, n=3, color="#000", dx=0, dy=0):
    """A soft silhouette: n translucent copies of a path, growing about (cx, cy) by `grow` units each side
    from the smallest to the largest, which together reach the opacity op in the middle."""
    a = 1 - (1 - op) ** (1 / n)
    out = []
    for i in range(n):
        s = 1 + grow * (i - (n - 1) / 2)
        tr_ = f"translate({f(cx + dx)},{f(cy + dy)}) scale({'%.4g' % s}) translate({f(-cx)},{f(-cy)})"
        out.append(path(shape, color, f' fill-opacity="{f(a)}" transform="{tr_}"'))
    return "".join(out)


def dots(items, fill, extra=""):
    """Many ellipses (cx, cy, rx, ry) of one colour as a single path: one shape to draw, not many."""
    dd = "".join(f"M{f(cx - rx)},{f(cy)}a{f(rx)},{f(ry)} 0 1 0 {f(2 * rx)},0a{f(rx)},{f(ry)} 0 1 0 {f(-2 * rx)},0Z" for cx, cy, rx, ry in items)
    return path(dd, fill, extra)


def segs(items, stroke, w, extra=""):
    """Many straight strokes (x1, y1, x2, y2) of one style as a single path."""
    dd = "".join(f"M{f(x1)},{f(y1)}L{f(x2)},{f(y2)}" for x1, y1, x2, y2 in items)
    return path(dd, "none", f' stroke="{stroke}" stroke-width="{f(w)}"{extra}')


def hit(shape_pts=None, box=None):
    """An invisible tap area."""
    if box:
        x, y, w, h = box
        return rect(x, y, w, h, "#ffffff", 0, ' fill-opacity="0.004"')
    return poly(shape_pts, "#ffffff", ' fill-opacity="0.004"')


def brass_grad(d):
    return d.lin("brass", [(0, "#f6e3a6"), (0.35, BRASS[0]), (0.7, BRASS[1]), (1, BRASS[2])], 0, 0, 0.4, 1)


def wood_grad(d):
    return d.lin("wood", [(0, WOOD[0]), (0.55, WOOD[1]), (1, WOOD[2])], 0, 0, 0.5, 1)


def dwood_grad(d):
    return d.lin("dwood", [(0, WOOD[1]), (0.5, WOOD[2]), (1, WOOD[3])], 0, 0, 0.4, 1)


# ---------------------------------------------------------------- the room around

def room_bg(d, floor_y=540, wain_top=430, plank=1.0, seed=1):
    """Wall, cornice, wainscot and floor, 1280 x 720, as every view of the room shows them."""
    out = []
    wall = d.lin("wallg", [(0, WALL[0]), (0.55, WALL[1]), (1, WALL[2])], 0, 0, 0.6, 1)
    out.append(rect(0, 0, 1280, floor_y, wall))
    # a faint damask wallpaper
    d.raw_def("wp", '<pattern id="wp" width="96" height="96" patternUnits="userSpaceOnUse">'
              '<path d="M48 14 C58 30 70 38 82 48 C70 58 58 66 48 82 C38 66 26 58 14 48 C26 38 38 30 48 14Z" '
              'fill="none" stroke="#d7efe9" stroke-opacity="0.07" stroke-width="2"/>'
              '<circle cx="48" cy="48" r="5" fill="#d7efe9" fill-opacity="0.06"/>'
              '<circle cx="0" cy="0" r="3" fill="#d7efe9" fill-opacity="0.06"/><circle cx="96" cy="0" r="3" fill="#d7efe9" fill-opacity="0.06"/>'
              '<circle cx="0" cy="96" r="3" fill="#d7efe9" fill-opacity="0.06"/><circle cx="96" cy="96" r="3" fill="#d7efe9" fill-opacity="0.06"/>'
              '</pattern>')
    out.append(rect(0, 40, 1280, wain_top - 40, "url(#wp)"))
    # light from the top left
    # light from the top left: a fade from the left and one from the top (level and upright gradients
    # cost next to nothing, a wall-sized radial one costs more than all the rest of the wall)
    out.append(rect(0, 0, 1280, floor_y, d.lin("walllight", [(0, "#fff6e0", 0.1), (0.1, "#fff6e0", 0.1), (0.9, "#fff6e0", 0)], 0, 0, 1, 0)))
    out.append(rect(0, 0, 1280, floor_y, d.lin("walllightv", [(0, "#fff6e0", 0.07), (0.8, "#fff6e0", 0)])))
    # cornice in plum trim
    out.append(soft_rect(d, -40, 40, 1360, 22, 0.28, 6))
    out.append(rect(0, 0, 1280, 40, d.lin("cornice", [(0, "#7d5879"), (0.45, PLUM[0]), (1, PLUM[1])])))
    out.append(rect(0, 28, 1280, 6, "#47304a"))
    out.append(rect(0, 34, 1280, 6, d.lin("cornice2", [(0, "#8a6486"), (1, PLUM[1])])))
    out.append(rect(0, 8, 1280, 3, "#9b7597", 0, ' fill-opacity="0.6"'))
    # wainscot
    out.append(rect(0, wain_top, 1280, floor_y - wain_top, d.lin("wain", [(0, "#30504f"), (1, "#223a3c")])))
    out.append(soft_rect(d, -40, wain_top + 12, 1360, 10, 0.25, 4))
    out.append(rect(0, wain_top - 6, 1280, 14, d.lin("rail", [(0, "#4b7372"), (0.5, WAIN), (1, "#1d3234")])))
    out.append(rect(0, wain_top - 6, 1280, 2, "#6f9998", 0, ' fill-opacity="0.7"'))
    ph = floor_y - wain_top - 44
    if ph > 20:
        pw = 150 * plank
        x = 20
        frames, lights = [], []
        y0, r = wain_top + 22, 4
        while x < 1280:
            frames.append(f"M{f(x + r)},{f(y0)}H{f(x + pw - r)}a{r},{r} 0 0 1 {r},{r}V{f(y0 + ph - r)}a{r},{r} 0 0 1 {-r},{r}"
                          f"H{f(x + r)}a{r},{r} 0 0 1 {-r},{-r}V{f(y0 + r)}a{r},{r} 0 0 1 {r},{-r}Z")
            lights.append(f"M{f(x + 2)},{f(wain_top + 22 + ph)} L{f(x + pw)},{f(wain_top + 22 + ph)} L{f(x + pw)},{f(wain_top + 24)}")
            x += pw + 24
        out.append(path("".join(frames), "none", ' stroke="#1a2e30" stroke-width="3"'))
        out.append(path("".join(lights), "none", ' stroke="#4a6f6e" stroke-width="2" stroke-opacity="0.6"'))
    # skirting
    out.append(rect(0, floor_y - 16, 1280, 16, d.lin("skirt", [(0, WOOD[2]), (1, WOOD[3])])))
    out.append(rect(0, floor_y - 16, 1280, 2, WOOD[1]))
    # floor
    fl = d.lin("floorg", [(0, WOOD[3]), (0.25, WOOD[2]), (0.7, WOOD[1]), (1, WOOD[0])], 0, 0, 0, 1)
    out.append(rect(0, floor_y, 1280, 720 - floor_y, fl))
    vx, vy = 640, floor_y - 900 / plank
    rnd = random.Random(seed)
    seams, lit, joints = [], [], []
    for i in range(-24, 25):
        x0 = 640 + i * 64 * plank
        t = (720 - vy) / (floor_y - vy)
        x1 = vx + (x0 - vx) * t
        seams.append((x0, floor_y, x1, 720))
        lit.append((x0 + 2, floor_y, x1 + 3, 720))
        # a staggered butt joint
        jy = floor_y + rnd.uniform(0.15, 0.85) * (720 - floor_y)
        tj = (jy - vy) / (floor_y - vy)
        xa = vx + (x0 - vx) * tj
        xb = vx + (x0 + 64 * plank - vx) * tj
        joints.append((xa, jy, xb, jy))
    # only the boards that reach the picture
    keep = [k for k, (a, _, b, _) in enumerate(seams) if max(a, b) > -80 and min(a, b) < 1360]
    out.append(segs([seams[k] for k in keep], "#3a2314", 2, ' stroke-opacity="0.55"'))
    out.append(segs([lit[k] for k in keep], "#c48a5e", 1, ' stroke-opacity="0.25"'))
    out.append(segs([joints[k] for k in keep], "#3a2314", 1.5, ' stroke-opacity="0.45"'))
    out.append(soft_rect(d, -40, floor_y, 1360, 30, 0.25, 8))
    out.append(vignette(d))
    return "".join(out)


def vignette(d):
    """The corners of the picture in shade, strongest at the bottom right, away from the light."""
    return (rect(0, 560, 1280, 160, d.lin("vignb", [(0, "#000", 0), (1, "#000", 0.14)])) +
            rect(0, 0, 1280, 110, d.lin("vignt", [(0, "#000", 0.07), (1, "#000", 0)])) +
            rect(760, 0, 520, 720, d.lin("vignr", [(0, "#000", 0), (1, "#000", 0.14)], 0, 0, 1, 0)) +
            rect(0, 0, 260, 720, d.lin("vignl", [(0, "#000", 0.06), (1, "#000", 0)], 0, 0, 1, 0)))


# ---------------------------------------------------------------- the lamp table (f7)

def side_table(d, leg_bottom=720):
    """A round side table, front view, top at y 430, centre x 640."""
    out = []
    out.append(shadow(d, 680, leg_bottom - 4, 330, 22, 0.45, 10))
    legc = dwood_grad(d)
    for lx in (330, 930):
        out.append(path(f"M{lx - 16},470 L{lx + 16},470 L{lx + 10},{leg_bottom - 14} L{lx - 10},{leg_bottom - 14}Z", legc))
        out.append(rect(lx - 14, leg_bottom - 16, 28, 14, WOOD[3], 4))
        out.append(rect(lx - 12, 470, 5, leg_bottom - 490, "#c48a5e", 0, ' fill-opacity="0.35"'))
    # lower shelf
    sh = 470 + (leg_bottom - 470) * 0.62
    out.append(rect(320, sh, 620, 16, dwood_grad(d), 4))
    out.append(rect(320, sh, 620, 3, "#c48a5e", 0, ' fill-opacity="0.5"'))
    # apron
    out.append(path("M270,452 L1010,452 L990,500 L290,500Z", d.lin("apron", [(0, WOOD[1]), (1, WOOD[3])])))
    out.append(path("M300,470 Q640,492 980,470", "none", ' stroke="#c9a24a" stroke-width="2" stroke-opacity="0.6"'))
    # top: edge and surface
    out.append(ell(640, 448, 390, 30, d.lin("tedge", [(0, WOOD[1]), (1, WOOD[3])])))
    out.append(ell(640, 430, 390, 34, wood_grad(d)))
    out.append(g(two_tone_grain(260, 404, 760, 52, 9, WOOD[3], 0.35, 7), None, ' clip-path="url(#ttopclip)"'))
    d.raw_def("ttopclip", '<clipPath id="ttopclip"><ellipse cx="640" cy="430" rx="388" ry="32"/></clipPath>')
    out.append(path("M300,420 Q460,400 640,398", "none", ' stroke="#f0c9a0" stroke-width="3" stroke-opacity="0.35" stroke-linecap="round"'))
    return "".join(out)


def lamp(d):
    """A table lamp standing at (520, 430): brass foot, ceramic body, pleated shade."""
    out = []
    out.append(ell(700, 200, 420, 260, d.rad("lampglow", [(0, "#ffd99a", 0.45), (0.5, "#ffcf80", 0.12), (1, "#ffcf80", 0)])))
    out.append(shadow(d, 560, 432, 120, 14, 0.45, 6))
    # doily
    out.append(ell(520, 430, 150, 18, CREAM[0], ' fill-opacity="0.9"'))
    out.append(ell(520, 430, 150, 18, "none", ' stroke="#d9c9a4" stroke-width="3" stroke-dasharray="4 5"'))
    br = brass_grad(d)
    out.append(ell(520, 424, 86, 16, br))
    out.append(path("M450,424 Q520,392 590,424Z", br))
    # body: a plum glazed vase
    body = d.lin("lampbody", [(0, "#8d6689"), (0.4, PLUM[0]), (1, "#3d2840")], 0, 0, 1, 0)
    out.append(path("M485,410 C430,380 420,320 470,280 L490,262 L550,262 L570,280 C620,320 610,380 555,410Z", body))
    out.append(path("M468,330 C470,300 482,290 492,282", "none", ' stroke="#fff" stroke-opacity="0.35" stroke-width="6" stroke-linecap="round"'))
    out.append(rect(488, 252, 64, 14, br, 4))
    out.append(rect(514, 200, 12, 54, br))
    out.append(rect(516, 200, 3, 54, "#fff6cf", 0, ' fill-opacity="0.6"'))
    # shade
    shade = d.lin("shade", [(0, "#fff3da"), (0.5, CREAM[0]), (1, "#d6c196")], 0, 0, 1, 0)
    out.append(path("M420,70 L620,70 L720,230 L320,230Z", shade))
    for i in range(1, 12):
        xt = 420 + 200 * i / 12
        xb = 320 + 400 * i / 12
        out.append(line(xt, 72, xb, 228, "#c9b285", 1.5, ' stroke-opacity="0.45"'))
    out.append(path("M420,70 L620,70 L720,230 L320,230Z", d.rad("shadeglow", [(0, "#fff7d8", 0.7), (1, "#fff7d8", 0)], 0.5, 1, 0.7)))
    out.append(rect(316, 226, 408, 10, PLUM[0], 3))
    out.append(rect(416, 64, 208, 8, PLUM[0], 3))
    out.append(path("M330,236 Q520,250 710,236", "none", ' stroke="#ffdca0" stroke-width="3" stroke-opacity="0.6"'))
    return "".join(out)


DOLL4_AT = (805, 350)   # the yellow doll between the lamp and the books


def books(d):
    """A stack of three books lying on the table top, right of the doll, wholly inside the top's
    ellipse (centre 640, 430, 390 x 34): at its right end, x 1002, the top still spans y 417 to 443."""
    out = [shadow(d, 942, 432, 70, 9, 0.4, 5)]
    cols = [("#55385a", "#3e2842"), ("#3e6a6c", "#244244"), ("#8a5a3b", "#5a3a22")]
    y = 433
    for i, (a, b) in enumerate(cols):
        h = 22 - i * 2
        x = 872 + i * 7
        w = 130 - i * 15
        out.append(rect(x, y - h, w, h, d.lin(f"book{i}", [(0, a), (1, b)]), 3))
        out.append(rect(x + w - 14, y - h + 3, 12, h - 6, CREAM[1], 2))
        out.append(rect(x + 12, y - h + 6, 34, 3, BRASS[0], 0, ' fill-opacity="0.8"'))
        y -= h
    return "".join(out)


# ---------------------------------------------------------------- the window (f23)

def window(d, sea_light=True):
    """A sash window, frame x 200..1080, y 36..452, sill y 452..500, view over the sea."""
    out = [soft_rect(d, 214, 52, 880, 416, 0.35, 12)]
    sky = d.lin("sky", [(0, "#7fa9c4"), (0.55, "#c9d6d2"), (1, "#f3d9b0")])
    out.append(rect(236, 66, 808, 356, sky))
    # clouds
    for cx, cy, s in ((380, 130, 1.0), (760, 110, 1.3), (930, 170, 0.8)):
        out.append(g(ell(0, 0, 70, 16, "#fff", ' fill-opacity="0.55"') + ell(-30, -10, 36, 16, "#fff", ' fill-opacity="0.55"') + ell(25, -14, 44, 20, "#fff", ' fill-opacity="0.5"'),
                     f"translate({cx},{cy}) scale({s})"))
    out.append(rect(236, 300, 808, 122, d.lin("sea", [(0, "#4f8396"), (1, "#2d5a6b")])))
    for i in range(10):
        yy = 310 + i * 11
        out.append(line(236, yy, 1044, yy, "#e9f1ef", 1.2, f' stroke-opacity="{f(0.05 + 0.02 * (i % 3))}" stroke-dasharray="{20 + i * 3} {30 + i * 5}"'))
    # headland with a small lighthouse
    out.append(path("M236,300 L236,270 Q300,250 360,262 Q420,268 470,300Z", "#3d5a4f"))
    out.append(path("M820,300 Q880,266 960,272 Q1010,276 1044,262 L1044,300Z", "#4a6757"))
    out.append(rect(935, 212, 12, 60, CREAM[0]))
    out.append(rect(935, 228, 12, 8, "#b5523b"))
    out.append(rect(935, 250, 12, 8, "#b5523b"))
    out.append(rect(931, 204, 20, 10, INK))
    out.append(ell(941, 206, 22, 8, "#fff4c0", ' fill-opacity="0.6"'))
    # glass sheen
    out.append(rect(236, 66, 808, 356, d.lin("glass", [(0, "#fff", 0.18), (0.4, "#fff", 0), (0.6, "#fff", 0.07), (1, "#fff", 0)], 0, 0, 1, 1)))
    for x0 in (300, 700):
        out.append(poly([(x0, 66), (x0 + 60, 66), (x0 - 80, 422), (x0 - 140, 422)], "#fff", ' fill-opacity="0.06"'))
    # frame
    fr = d.lin("wframe", [(0, "#fbf4e2"), (0.5, CREAM[1]), (1, "#bfae88")], 0, 0, 1, 1)
    frame = "M200,36 L1080,36 L1080,452 L200,452Z M236,66 L236,422 L1044,422 L1044,66Z"
    out.append(path(frame, fr, ' fill-rule="evenodd"'))
    out.append(rect(200, 36, 880, 4, "#fff", 0, ' fill-opacity="0.6"'))
    # sashes and muntins
    out.append(rect(236, 236, 808, 18, fr))
    out.append(rect(236, 236, 808, 3, "#fff", 0, ' fill-opacity="0.6"'))
    for x in (436, 631, 830):
        out.append(rect(x, 66, 14, 356, fr))
        out.append(rect(x, 66, 3, 356, "#fff", 0, ' fill-opacity="0.5"'))
    out.append(soft_rect(d, 236, 66, 808, 8, 0.18, 3))
    out.append(soft_rect(d, 236, 254, 808, 6, 0.15, 3))
    # latch
    out.append(rect(620, 226, 40, 10, brass_grad(d), 3))
    # sill
    out.append(soft_rect(d, 170, 470, 940, 40, 0.35, 8))
    out.append(path("M176,452 L1104,452 L1120,470 L160,470Z", d.lin("silltop", [(0, "#fffaf0"), (1, CREAM[1])])))
    out.append(rect(160, 470, 960, 30, d.lin("sillfront", [(0, CREAM[1]), (1, "#b8a57e")]), 3))
    out.append(rect(160, 470, 960, 2, "#fff", 0, ' fill-opacity="0.7"'))
    # curtains, drawn back clear of the glass: their inner edges hang beside the frame's outer edge
    # (x 200 and 1080) and never reach the glass (x 236 to 1044), nor do their shadows
    for side in (0, 1):
        def mx(x, side=side):
            return x if side == 0 else 1280 - x
        sgn = 1 if side == 0 else -1
        cur = d.lin(f"curt{side}", [(0, "#7d5879"), (0.5, PLUM[0]), (1, "#3c2740")], 0, 0, 1, 0)
        pts = (f"M{mx(60)},20 L{mx(208)},20 Q{mx(202)},200 {mx(190)},330 Q{mx(196)},440 {mx(214)},560 "
               f"L{mx(60)},560 Q{mx(44)},440 {mx(70)},330 Q{mx(52)},200 {mx(60)},20Z")
        for (ox, oy), a in (((4, 3), 0.07), ((9, 7), 0.06), ((15, 11), 0.045)):
            # a shadow falls on the wall only, away from the light; the left curtain's would fall
            # on the frame, so it is kept to the curtain's outer side
            dx = ox if side == 1 else -ox * 0.4
            out.append(path(pts, "#000", f' fill-opacity="{f(a)}" transform="translate({f(dx)},{oy})"'))
        out.append(path(pts, cur))
        for k in range(4):
            xx = 84 + k * 30
            out.append(path(f"M{mx(xx)},24 Q{mx(xx + 4)},200 {mx(xx + 26 - k * 4)},330 Q{mx(xx + 18)},450 {mx(xx + 2 + k * 4)},556", "none",
                            ' stroke="#2d1d31" stroke-opacity="0.4" stroke-width="5"'))
            out.append(path(f"M{mx(xx + 12)},24 Q{mx(xx + 16)},200 {mx(xx + 30 - k * 4)},330", "none",
                            ' stroke="#a27d9e" stroke-opacity="0.35" stroke-width="3"'))
        # the tie-back gathers the curtain at its waist
        out.append(ell(mx(130), 330, 68, 10, brass_grad(d)))
        out.append(ell(mx(130), 327, 60, 3, "#fff6cf", ' fill-opacity="0.45"'))
        del sgn
    # curtain rod
    out.append(rect(60, 14, 1160, 12, brass_grad(d), 6))
    out.append(ell(60, 20, 16, 16, brass_grad(d)))
    out.append(ell(1220, 20, 16, 16, brass_grad(d)))
    return "".join(out)


def candle(d):
    out = [shadow(d, 420, 458, 50, 8, 0.4, 4)]
    out.append(ell(410, 452, 44, 9, brass_grad(d)))
    out.append(path("M392,450 Q410,436 428,450Z", brass_grad(d)))
    out.append(rect(398, 360, 24, 84, d.lin("wax", [(0, "#fffaf0"), (1, CREAM[1])], 0, 0, 1, 0), 4))
    out.append(line(410, 360, 410, 350, INK, 2))
    return "".join(out)


# ---------------------------------------------------------------- the tapestry (f24)

TAPESTRY_SLOTS = [(324, "icon1"), (482, "icon3"), (640, "icon4"), (798, "icon5"), (956, "icon2")]
TAPESTRY_Y = 300


def tapestry(d):
    """A woven wall hanging, rod y 50, cloth x 200..1080, y 60..520, fringe to 560."""
    out = []
    out.append(soft_rect(d, 210, 80, 880, 480, 0.35, 12))
    cloth = d.lin("cloth", [(0, "#6d8a7c"), (0.5, "#5a776b"), (1, "#3f5a52")], 0, 0, 0.6, 1)
    out.append(path("M200,60 L1080,60 L1080,520 Q640,532 200,520Z", cloth))
    # weave texture
    d.raw_def("weave", '<pattern id="weave" width="8" height="8" patternUnits="userSpaceOnUse">'
              '<rect width="8" height="8" fill="none"/><path d="M0 2H8M0 6H8" stroke="#000" stroke-opacity="0.09" stroke-width="1"/>'
              '<path d="M2 0V8M6 0V8" stroke="#fff" stroke-opacity="0.05" stroke-width="1"/></pattern>')
    out.append(path("M200,60 L1080,60 L1080,520 Q640,532 200,520Z", "url(#weave)"))
    # borders
    for y0 in (78, 470):
        out.append(rect(218, y0, 844, 34, PLUM[1]))
        out.append(rect(218, y0, 844, 3, BRASS[0], 0, ' fill-opacity="0.8"'))
        out.append(rect(218, y0 + 31, 844, 3, BRASS[0], 0, ' fill-opacity="0.8"'))
        xs = [230 + k * 38.5 for k in range(22)]
        out.append(path("".join(f"M{f(x)},{y0 + 17}L{f(x + 12)},{y0 + 7}L{f(x + 24)},{y0 + 17}L{f(x + 12)},{y0 + 27}Z" for x in xs), BRASS[1], ' fill-opacity="0.9"'))
        out.append(dots([(x + 12, y0 + 17, 3, 3) for x in xs], CREAM[0]))
    out.append(rect(218, 78, 14, 426, PLUM[1]))
    out.append(rect(1048, 78, 14, 426, PLUM[1]))
    # a woven path of thread joining the medallions, read left to right
    out.append(path("M230,300 C260,260 270,340 300,300", "none"))
    wave = "M218,%d " % TAPESTRY_Y
    for i, (x, _) in enumerate(TAPESTRY_SLOTS):
        wave += f"Q{x - 40},{TAPESTRY_Y - 60 if i % 2 == 0 else TAPESTRY_Y + 60} {x},{TAPESTRY_Y} "
    wave += f"Q1030,{TAPESTRY_Y + 60} 1062,{TAPESTRY_Y}"
    out.append(path(wave, "none", f' stroke="{BRASS[1]}" stroke-width="6" stroke-opacity="0.75"'))
    out.append(path(wave, "none", f' stroke="{CREAM[0]}" stroke-width="2" stroke-opacity="0.5" stroke-dasharray="6 6"'))
    # little arrows between the medallions
    for (x1, _), (x2, _) in zip(TAPESTRY_SLOTS, TAPESTRY_SLOTS[1:]):
        mx = (x1 + x2) / 2
        out.append(poly([(mx - 9, 392), (mx + 9, 400), (mx - 9, 408)], CREAM[0], ' fill-opacity="0.85"'))
    # leaves and flowers woven in
    for x, y, r in ((280, 170, 0), (420, 200, 30), (560, 160, -20), (720, 190, 10), (860, 165, -30), (1000, 195, 20),
                    (330, 430, 200), (560, 440, 160), (780, 428, 190), (990, 436, 170)):
        out.append(g(path("M0,0 C12,-22 34,-22 44,0 C34,22 12,22 0,0Z", "#8fae7a", ' fill-opacity="0.8"') +
                     line(0, 0, 44, 0, "#4d6b45", 2), f"translate({x},{y}) rotate({r})"))
        out.append(dots([(x + 58 + 10 * math.cos(a), y + 18 + 10 * math.sin(a), 7, 7) for a in (0, 1.26, 2.51, 3.77, 5.03)], "#c98a8a", ' fill-opacity="0.85"')
                   + ell(x + 58, y + 18, 5, 5, BRASS[0]))
    # medallion rings (the icons sit inside them)
    for x, _ in TAPESTRY_SLOTS:
        out.append(soft_ell(d, x + 4, TAPESTRY_Y + 6, 72, 72, 0.3, 5))
        out.append(ell(x, TAPESTRY_Y, 70, 70, PLUM[1]))
        out.append(ell(x, TAPESTRY_Y, 70, 70, "none", f' stroke="{BRASS[1]}" stroke-width="5"'))
        out.append(ell(x, TAPESTRY_Y, 62, 62, "none", f' stroke="{CREAM[0]}" stroke-width="2" stroke-dasharray="3 4" stroke-opacity="0.8"'))
        out.append(dots([(x + 78 * math.cos(k * math.pi / 6), TAPESTRY_Y + 78 * math.sin(k * math.pi / 6), 4, 4) for k in range(12)], BRASS[0]))
    # fringe
    out.append(segs([(204 + k * 10, 520 + 2 * math.sin(k), 205 + k * 10, 556 + 3 * math.sin(k * 1.7)) for k in range(89)], CREAM[1], 3, ' stroke-linecap="round"'))
    out.append(path("M200,520 Q640,532 1080,520 L1080,528 Q640,540 200,528Z", "#3b2a3e"))
    # rod
    out.append(rect(160, 44, 960, 16, brass_grad(d), 8))
    out.append(rect(170, 46, 940, 3, "#fff6cf", 0, ' fill-opacity="0.6"'))
    out.append(ell(158, 52, 18, 18, brass_grad(d)))
    out.append(ell(1122, 52, 18, 18, brass_grad(d)))
    out.append(path("M640,44 L560,8 M640,44 L720,8", "none", f' stroke="{INK}" stroke-width="2"'))
    out.append(ell(640, 8, 6, 6, brass_grad(d)))
    return "".join(out)


# ---------------------------------------------------------------- the music box (f28)

MB_HINGE = (640, 140)


def sideboard(d, bottom=720):
    out = []
    out.append(shadow(d, 680, bottom - 2, 520, 20, 0.45, 10))
    out.append(rect(140, 482, 1000, bottom - 482, dwood_grad(d)))
    out.append(g(two_tone_grain(140, 490, 1000, bottom - 500, 14, WOOD[3], 0.3, 11), None))
    for x in (160, 650):
        out.append(rect(x, 500, 470, 90, "none", 5, f' stroke="{WOOD[3]}" stroke-width="4"'))
        out.append(rect(x + 2, 502, 468, 3, "#c48a5e", 0, ' fill-opacity="0.4"'))
        out.append(ell(x + 235, 545, 20, 10, brass_grad(d)))
        out.append(rect(x + 215, 541, 40, 6, BRASS[2], 3))
    out.append(path("M120,462 L1160,462 L1150,484 L130,484Z", wood_grad(d)))
    out.append(rect(120, 458, 1040, 8, d.lin("sbtop", [(0, "#c48a5e"), (1, WOOD[0])]), 3))
    return "".join(out)


def mb_back(d):
    """Music box body and its open interior (below the item)."""
    out = []
    out.append(shadow(d, 665, 470, 290, 16, 0.5, 8))
    br = brass_grad(d)
    # interior: velvet floor seen from above
    out.append(poly([(420, 150), (860, 150), (892, 304), (388, 304)], d.lin("mbinner", [(0, "#2a1a2c"), (1, "#4a2f4c")])))
    out.append(poly([(452, 178), (828, 178), (850, 292), (430, 292)], d.lin("velvet", [(0, "#6e4a6b"), (0.6, PLUM[1]), (1, "#3e2842")], 0, 0, 0.3, 1)))
    out.append(poly([(436, 162), (452, 178), (430, 292), (410, 300)], d.lin("mbwall", [(0, WOOD[2]), (1, WOOD[3])], 0, 0, 1, 0)))
    out.append(poly([(844, 162), (828, 178), (850, 292), (870, 300)], d.lin("mbwallr", [(0, WOOD[3]), (1, WOOD[2])], 0, 0, 1, 0)))
    out.append(poly([(436, 162), (844, 162), (828, 178), (452, 178)], WOOD[3]))
    out.append(path("M420,150 L860,150 L892,304 L388,304Z M436,162 L410,300 L870,300 L844,162Z", d.lin("mbrim", [(0, "#c48a5e"), (1, WOOD[1])]), ' fill-rule="evenodd"'))
    # a brass comb and cylinder at the back
    out.append(rect(474, 184, 332, 20, br, 10))
    for k in range(30):
        out.append(ell(484 + k * 10.8, 194, 2, 2, BRASS[2]))
    # body front
    out.append(rect(388, 300, 504, 166, d.lin("mbfront", [(0, "#8a5a3b"), (0.5, "#6b4329"), (1, "#4e301d")], 0, 0, 0.3, 1)))
    out.append(g(two_tone_grain(392, 306, 496, 156, 10, WOOD[3], 0.35, 5)))
    out.append(rect(408, 318, 464, 130, "none", 6, f' stroke="{BRASS[1]}" stroke-width="3" stroke-opacity="0.9"'))
    out.append(rect(420, 330, 440, 106, "none", 4, f' stroke="{BRASS[0]}" stroke-width="1.5" stroke-opacity="0.6"'))
    # inlaid rosette
    rose = "".join(g(path("M0,0 C8,-14 22,-14 30,0 C22,14 8,14 0,0Z", CREAM[1], ' fill-opacity="0.85"'), f"rotate({a})") for a in range(0, 360, 45))
    out.append(g(rose + ell(0, 0, 8, 8, BRASS[0]), "translate(640,383) scale(1.1)"))
    out.append(g(rose, "translate(500,383) scale(0.6)"))
    out.append(g(rose, "translate(780,383) scale(0.6)"))
    for x in (388, 860):
        out.append(rect(x, 300, 32, 32, br, 3))
        out.append(rect(x, 434, 32, 32, br, 3))
    for x in (404, 876):
        out.append(ell(x, 472, 16, 8, br))
    # winding key on the side
    out.append(rect(892, 360, 26, 12, br, 3))
    out.append(path("M918,340 C950,330 960,350 940,366 C960,382 950,402 918,392Z", br))
    out.append(rect(388, 300, 504, 4, "#c48a5e", 0, ' fill-opacity="0.5"'))
    return "".join(out)


def mb_lid(d):
    """The closed lid: its top surface from the hinge (y 140) to the front band (y 318)."""
    out = []
    br = brass_grad(d)
    out.append(poly([(410, 140), (870, 140), (904, 298), (376, 298)], d.lin("lidtop", [(0, "#a8714a"), (0.6, "#8a5a3b"), (1, "#6b4329")], 0, 0, 0.4, 1)))
    out.append(g(two_tone_grain(400, 146, 480, 148, 9, WOOD[3], 0.35, 9), None, ' clip-path="url(#lidclip)"'))
    d.raw_def("lidclip", '<clipPath id="lidclip"><polygon points="410,140 870,140 904,298 376,298"/></clipPath>')
    out.append(poly([(430, 156), (850, 156), (876, 284), (404, 284)], "none", f' stroke="{BRASS[1]}" stroke-width="3"'))
    # marquetry star
    star = []
    for k in range(16):
        a = k * math.pi / 8
        r = 52 if k % 2 == 0 else 20
        star.append((640 + r * math.cos(a) * 1.5, 220 + r * math.sin(a) * 0.75))
    out.append(poly(star, CREAM[1], ' fill-opacity="0.9"'))
    out.append(ell(640, 220, 14, 8, BRASS[0]))
    out.append(path("M420,150 L860,150", "none", ' stroke="#f0c9a0" stroke-width="3" stroke-opacity="0.5"'))
    # front band
    out.append(rect(372, 296, 536, 26, d.lin("lidband", [(0, "#8a5a3b"), (1, "#4e301d")]), 4))
    out.append(rect(372, 296, 536, 3, "#c48a5e", 0, ' fill-opacity="0.6"'))
    for x in (372, 876):
        out.append(rect(x, 294, 32, 30, br, 3))
    # the catch that lifts the lid, the thing to tap: a brass lip with a knob in the accent colour
    # (no keyhole: nothing is unlocked here)
    out.append(soft_ell(d, 642, 326, 24, 20, 0.45, 5))
    out.append(path("M620,298 L660,298 L656,324 Q640,332 624,324Z", br))
    out.append(path("M620,298 L660,298 L656,324 Q640,332 624,324Z", "none", f' stroke="{BRASS[2]}" stroke-width="1.5"'))
    out.append(soft_ell(d, 640, 326, 22, 18, 0.5, 5, GLOW))
    out.append(ell(640, 326, 15, 13, d.rad("mbknob", [(0, "#ffd2a8"), (0.45, ACCENT), (1, "#b4501a")], 0.38, 0.32, 0.7)))
    out.append(ell(640, 326, 15, 13, "none", f' stroke="{BRASS[2]}" stroke-width="2"'))
    out.append(ell(635, 321, 5, 3.5, "#fff", ' fill-opacity="0.6"'))
    return "".join(out)


def mb_lid_inside(d):
    """The open lid seen from the front: its padded inside, standing up behind the box."""
    out = []
    br = brass_grad(d)
    out.append(poly([(432, 40), (848, 40), (870, 140), (410, 140)], d.lin("lidin", [(0, "#6b4329"), (1, "#4e301d")])))
    out.append(poly([(448, 52), (832, 52), (850, 130), (430, 130)], d.lin("lidpad", [(0, "#7d5879"), (1, PLUM[1])])))
    for k in range(1, 5):
        x = 446 + k * 78
        out.append(line(x, 54, x + 3 * (k - 2.5), 128, "#3e2842", 2, ' stroke-opacity="0.5"'))
    # a small oval mirror
    out.append(ell(640, 91, 70, 32, br))
    out.append(ell(640, 91, 62, 26, d.lin("mirror", [(0, "#e9f2f1"), (0.5, "#9fb9bb"), (1, "#5f7f82")], 0, 0, 1, 1)))
    out.append(path("M598,84 Q612,72 640,70", "none", ' stroke="#fff" stroke-width="5" stroke-opacity="0.7" stroke-linecap="round"'))
    out.append(rect(410, 134, 460, 8, br, 3))
    return "".join(out)


# ---------------------------------------------------------------- the plant (f29)

def plant(d):
    """A leafy plant in a glazed pot standing on the floor, pot x 470..810, y 340..590."""
    out = []
    out.append(shadow(d, 680, 588, 210, 18, 0.5, 10))
    rnd = random.Random(4)
    leaves = [(-70, 330, 250, 1.05), (-40, 300, 160, 1.0), (-15, 280, 90, 1.1), (12, 290, 40, 1.0), (40, 300, 110, 1.05),
              (72, 330, 250, 1.1), (-95, 230, 330, 0.8), (95, 240, 330, 0.85), (-58, 200, 240, 0.8), (60, 210, 200, 0.8),
              (-5, 150, 180, 0.9), (25, 190, 240, 0.75)]
    base = (640, 360)
    stems, blades = [], []
    for i, (ang, length, _h, sc) in enumerate(leaves):
        a = math.radians(ang - 90)
        tx = base[0] + length * math.cos(a) * 1.35
        ty = base[1] + length * math.sin(a)
        cx = base[0] + (tx - base[0]) * 0.4
        cy = base[1] + (ty - base[1]) * 0.7 - 20
        stems.append(path(f"M{base[0] + rnd.uniform(-30, 30)},{base[1]} Q{f(cx)},{f(cy)} {f(tx)},{f(ty)}", "none",
                          ' stroke="#3f6b38" stroke-width="7" stroke-linecap="round"'))
        rot = ang * 0.9
        col = ("#6e9e58", "#5a8a48", "#4a7a3e")[i % 3]
        lg = d.lin(f"leaf{i % 3}", [(0, "#8cbb70"), (0.5, col), (1, "#2f5530")], 0, 0, 1, 1)
        blade = ("M0,0 C-60,-30 -70,-120 0,-170 C70,-120 60,-30 0,0Z")
        notches = path("".join(f"M{s * 8},{-30 - k * 28} L{s * 58},{-52 - k * 26}" for k in range(4) for s in (-1, 1)), "none",
                       ' stroke="#2f5530" stroke-width="4" stroke-opacity="0.45"')
        blades.append(g(path(blade, lg) + line(0, 0, 0, -160, "#2f5530", 3, ' stroke-opacity="0.55"') + notches +
                        path("M-30,-40 C-45,-90 -30,-130 -8,-150", "none", ' stroke="#d8f0c0" stroke-opacity="0.25" stroke-width="4"'),
                        f"translate({f(tx)},{f(ty)}) rotate({f(rot)}) scale({sc}) translate(0,60)"))
    out += stems + blades
    # pot
    pot = d.lin("pot", [(0, "#5c8e8a"), (0.35, "#3e6a6c"), (1, "#1f3a3c")], 0, 0, 1, 0)
    out.append(path("M476,372 L804,372 L770,584 Q640,596 510,584Z", pot))
    out.append(path("M500,392 C505,450 515,520 530,575", "none", ' stroke="#fff" stroke-opacity="0.25" stroke-width="10" stroke-linecap="round"'))
    out.append(path("M486,440 Q640,456 794,440 L790,462 Q640,478 490,462Z", PLUM[0]))
    for k in range(9):
        out.append(ell(510 + k * 33, 452 + 6 * math.sin(k * 0.9) * 0, 5, 5, BRASS[0]))
    out.append(ell(640, 362, 176, 22, "#2b1d14"))
    out.append(path("M458,350 L822,350 L816,382 Q640,396 464,382Z", d.lin("potrim", [(0, "#6fa09b"), (1, "#2b4d4f")])))
    out.append(ell(640, 350, 182, 18, "#4d7f7c"))
    out.append(ell(640, 352, 164, 13, d.lin("soil", [(0, "#3a2618"), (1, "#5a3a22")])))
    return "".join(out)


def plant_front_leaves(d):
    """Two leaves in front of the pot rim, so the plant reads as a bush."""
    out = []
    for tx, ty, rot, sc in ((520, 372, -60, 0.55), (770, 376, 64, 0.5)):
        lg = d.lin("leaf1", [(0, "#8cbb70"), (0.5, "#5a8a48"), (1, "#2f5530")], 0, 0, 1, 1)
        out.append(g(path("M0,0 C-60,-30 -70,-120 0,-170 C70,-120 60,-30 0,0Z", lg) + line(0, 0, 0, -160, "#2f5530", 3, ' stroke-opacity="0.55"'),
                     f"translate({tx},{ty}) rotate({rot}) scale({sc})"))
    return "".join(out)


# ---------------------------------------------------------------- the tile frame (f33)

GRID_X, GRID_Y, TW, TH = 360, 100, 140, 128
CELLS = [(GRID_X + (k % 4) * TW + TW / 2, GRID_Y + (k // 4) * TH + TH / 2) for k in range(12)]
# where tile k (1..11) lies at the start: an even derangement, so the picture is solvable by swaps or slides
SCRAMBLE = {1: 6, 2: 9, 3: 1, 4: 11, 5: 3, 6: 8, 7: 2, 8: 10, 9: 4, 10: 7, 11: 5}
FLAGS = [(648, 196, "A"), (716, 214, "D"), (784, 228, "F"), (852, 238, "G")]


def _box(el, m=(1, 0, 0, 1, 0, 0)):
    """A rough bounding box (x0, y0, x1, y1) of a drawn element, with room for its stroke."""
    a, b, c, d_, e, f_ = m
    tr_ = el.get("transform", "")
    for op_, args in re.findall(r"(translate|scale)\(([^)]*)\)", tr_):
        v = [float(t) for t in re.split(r"[ ,]+", args.strip())]
        if op_ == "translate":
            e, f_ = e + a * v[0] + c * (v[1] if len(v) > 1 else 0), f_ + b * v[0] + d_ * (v[1] if len(v) > 1 else 0)
        else:
            sx, sy = v[0], v[1] if len(v) > 1 else v[0]
            a, b, c, d_ = a * sx, b * sx, c * sy, d_ * sy
    m = (a, b, c, d_, e, f_)
    tag = el.tag
    num = lambda k: float(el.get(k, 0))
    if tag == "g":
        boxes = [_box(ch, m) for ch in el]
        return (min(q[0] for q in boxes), min(q[1] for q in boxes), max(q[2] for q in boxes), max(q[3] for q in boxes))
    if tag == "rect":
        pts = [(num("x"), num("y")), (num("x") + num("width"), num("y") + num("height"))]
    elif tag == "ellipse":
        pts = [(num("cx") - num("rx"), num("cy") - num("ry")), (num("cx") + num("rx"), num("cy") + num("ry"))]
    elif tag == "line":
        pts = [(num("x1"), num("y1")), (num("x2"), num("y2"))]
    elif tag == "text":
        sz = num("font-size")
        pts = [(num("x") - 2 * sz, num("y") - sz), (num("x") + 2 * sz, num("y") + sz / 2)]
    else:
        v = [float(t) for t in re.findall(r"-?\d+(?:\.\d+)?", el.get("points") or el.get("d"))]
        pts = list(zip(v[0::2], v[1::2]))
    pts = [(a * x + c * y + e, b * x + d_ * y + f_) for x, y in pts]
    pad = float(el.get("stroke-width", 0)) + 2
    return (min(p[0] for p in pts) - pad, min(p[1] for p in pts) - pad, max(p[0] for p in pts) + pad, max(p[1] for p in pts) + pad)


# The second tile puzzle: the same painting on a 7 x 6 grid of 42 tiles over the same frame.
BIG_COLS, BIG_ROWS = 7, 6
BTW, BTH = 4 * TW / BIG_COLS, 3 * TH / BIG_ROWS
BIG_CELLS = [(GRID_X + (k % BIG_COLS) * BTW + BTW / 2, GRID_Y + (k // BIG_COLS) * BTH + BTH / 2) for k in range(42)]
# where tile k (1..42) lies at the start: k -> 5k + 3 (mod 42) moves every tile (4k = -3 has no
# solution mod 42), so no tile starts home
BIG_SCRAMBLE = {k: (5 * (k - 1) + 3) % 42 + 1 for k in range(1, 43)}


def tile_pictures(d, cells=None, size=None, prefix="lhpic"):
    """The picture once whole ("lhpic") and, for each tile, only the parts of it that reach the tile:
    a tile then draws a dozen shapes, not the whole painting cut down to its square."""
    cells = cells or CELLS[:11]
    tw, th = size or (TW, TH)
    parts = lighthouse_picture(d, False, True)
    d.raw_def("lhpic", '<g id="lhpic">' + "".join(parts) + "</g>")
    boxes = [_box(ET.fromstring(p_)) for p_ in parts]
    for k in range(1, len(cells) + 1):
        cx, cy = cells[k - 1]
        x0, y0, x1, y1 = cx - tw / 2, cy - th / 2, cx + tw / 2, cy + th / 2
        mine = [p_ for p_, bx in zip(parts, boxes) if bx[0] < x1 and bx[2] > x0 and bx[1] < y1 and bx[3] > y0]
        d.raw_def(f"{prefix}{k}", f'<g id="{prefix}{k}">' + "".join(mine) + "</g>")


def lighthouse_picture(d, letters, as_parts=False):
    """The painting: a lighthouse by the sea at sunset, on the 4 x 3 grid (cell 12 left out)."""
    out = []
    x0, y0, w, h = GRID_X, GRID_Y, 4 * TW, 3 * TH
    out.append(rect(x0, y0, w, h, d.lin("psky", [(0, "#5d7fa3"), (0.45, "#d99b7a"), (0.62, "#f6d58e"), (1, "#f6d58e")])))
    out.append(ell(470, 275, 60, 60, d.rad("psun", [(0, "#fff3c4"), (0.6, "#ffd27a"), (1, "#ffb060", 0)])))
    for cx, cy, s in ((440, 150, 1.2), (820, 140, 1.0), (600, 120, 0.7)):
        out.append(g(ell(0, 0, 60, 12, "#fbe3cf", ' fill-opacity="0.8"') + ell(-24, -8, 30, 12, "#fbe3cf", ' fill-opacity="0.8"') + ell(20, -10, 34, 14, "#ffeede", ' fill-opacity="0.75"'),
                     f"translate({cx},{cy}) scale({s})"))
    # gulls
    for gx, gy in ((420, 200), (455, 185), (760, 170)):
        out.append(path(f"M{gx - 10},{gy} Q{gx - 5},{gy - 7} {gx},{gy} Q{gx + 5},{gy - 7} {gx + 10},{gy}", "none", f' stroke="{INK}" stroke-width="2"'))
    # sea
    out.append(rect(x0, 300, w, y0 + h - 300, d.lin("psea", [(0, "#3f7890"), (1, "#234a5c")])))
    out.append(rect(440, 302, 60, 80, d.lin("psunpath", [(0, "#ffe2a0", 0.7), (1, "#ffe2a0", 0)])))
    for i in range(12):
        yy = 312 + i * 14
        out.append(line(x0, yy, x0 + w, yy, "#dff0ef", 1.5, f' stroke-opacity="0.18" stroke-dasharray="{14 + i * 3} {24 + i * 4}"'))
    # rocks and the lighthouse
    out.append(path("M500,428 L530,330 Q580,300 640,310 Q680,318 700,360 L720,428Z", d.lin("prock", [(0, "#6f6a5e"), (1, "#3a3a34")])))
    out.append(path("M360,400 Q390,370 430,380 Q450,400 470,428 L360,428Z", "#4c4a42"))
    out.append(poly([(582, 320), (634, 320), (626, 176), (590, 176)], d.lin("ptower", [(0, "#fffaf0"), (0.6, CREAM[1]), (1, "#b8a57e")], 0, 0, 1, 0)))
    for yb in (196, 236, 276):
        t0 = (yb - 176) / 144
        t1 = (yb + 18 - 176) / 144
        out.append(poly([(590 - 8 * t0, yb), (626 + 8 * t0, yb), (626 + 8 * t1, yb + 18), (590 - 8 * t1, yb + 18)], "#b5523b"))
    out.append(rect(582, 168, 52, 10, INK))
    out.append(rect(590, 146, 36, 22, "#fff1b0"))
    out.append(ell(608, 157, 46, 16, d.rad("beam", [(0, "#fff1b0", 0.8), (1, "#fff1b0", 0)])))
    out.append(path("M586,146 L608,126 L630,146Z", "#b5523b"))
    out.append(rect(600, 288, 16, 30, INK))
    # boat with a mast, the flag line runs from the lighthouse to it
    # (afloat above the grid's gilt corner, not resting on it)
    out.append(path("M790,322 L900,322 L880,342 L806,342Z", "#5a3a22"))
    out.append(line(850, 210, 850, 322, INK, 3))
    out.append(poly([(854, 226), (854, 314), (896, 314)], CREAM[0]))
    # flag line
    out.append(path("M626,176 Q740,236 850,222", "none", f' stroke="{INK}" stroke-width="2"'))
    for fx, fy, letter in FLAGS:
        out.append(poly([(fx - 26, fy), (fx + 26, fy), (fx, fy + 64)], d.lin("pflag", [(0, "#fffaf0"), (1, CREAM[1])])))
        out.append(poly([(fx - 26, fy), (fx + 26, fy), (fx, fy + 64)], "none", f' stroke="{PLUM[1]}" stroke-width="2"'))
        if letters:
            out.append(f'<text x="{fx}" y="{fy + 34}" font-family="DejaVu Serif, serif" font-weight="bold" font-size="30" '
                       f'text-anchor="middle" fill="{PLUM[1]}">{letter}</text>')
    return out if as_parts else "".join(out)


def tile_frame(d):
    """The frame around the grid and the empty bed of the grid."""
    out = []
    x0, y0, w, h = GRID_X, GRID_Y, 4 * TW, 3 * TH
    out.append(soft_rect(d, x0 - 44, y0 - 40, w + 100, h + 96, 0.4, 12))
    fr = d.lin("tframe", [(0, "#f1d894"), (0.3, BRASS[1]), (0.7, BRASS[2]), (1, "#6e5420")], 0, 0, 1, 1)
    out.append(path(f"M{x0 - 50},{y0 - 50} L{x0 + w + 50},{y0 - 50} L{x0 + w + 50},{y0 + h + 50} L{x0 - 50},{y0 + h + 50}Z "
                    f"M{x0 - 14},{y0 - 14} L{x0 - 14},{y0 + h + 14} L{x0 + w + 14},{y0 + h + 14} L{x0 + w + 14},{y0 - 14}Z", fr, ' fill-rule="evenodd"'))
    out.append(rect(x0 - 40, y0 - 40, w + 80, h + 80, "none", 0, f' stroke="#fff2c0" stroke-width="2" stroke-opacity="0.6"'))
    out.append(rect(x0 - 22, y0 - 22, w + 44, h + 44, "none", 0, f' stroke="{BRASS[2]}" stroke-width="4"'))
    for cx, cy in ((x0 - 32, y0 - 32), (x0 + w + 32, y0 - 32), (x0 - 32, y0 + h + 32), (x0 + w + 32, y0 + h + 32)):
        out.append(ell(cx, cy, 12, 12, "#f6e3a6"))
        out.append(ell(cx, cy, 6, 6, BRASS[2]))
    out.append(rect(x0 - 14, y0 - 14, w + 28, h + 28, "#1c2526"))
    out.append(soft_rect(d, x0 - 14, y0 - 14, w + 28, 10, 0.5, 4))
    return "".join(out)


def cell12(d):
    """The grid's twelfth cell, which no tile fills: the gilt frame comes in to fill the corner and
    carries the maker's plaque, so that the corner reads as frame, scrambled and solved alike."""
    cx, cy = CELLS[11]
    x, y = cx - TW / 2, cy - TH / 2
    gilt = d.lin("tframe", [(0, "#f1d894"), (0.3, BRASS[1]), (0.7, BRASS[2]), (1, "#6e5420")], 0, 0, 1, 1)
    return (rect(x, y, TW, TH, gilt) +
            # its inner edges, where it meets the painting, lit on the left and shaded at the top
            path(f"M{f(x)},{f(y + TH)} L{f(x)},{f(y)} L{f(x + TW)},{f(y)}", "none", f' stroke="{BRASS[2]}" stroke-width="4"') +
            path(f"M{f(x + 3)},{f(y + TH)} L{f(x + 3)},{f(y + 3)} L{f(x + TW)},{f(y + 3)}", "none", ' stroke="#fff2c0" stroke-width="1.5" stroke-opacity="0.6"') +
            rect(x + 14, y + 14, TW - 28, TH - 28, "none", 4, f' stroke="{BRASS[2]}" stroke-width="2" stroke-opacity="0.7"') +
            rect(x + 16, y + 16, TW - 28, TH - 28, "none", 4, ' stroke="#fff2c0" stroke-width="1" stroke-opacity="0.45"') +
            soft_rect(d, cx - 44, cy - 15, 92, 36, 0.35, 3) +
            rect(cx - 46, cy - 18, 92, 36, d.lin("plaque", [(0, "#fbecb8"), (0.5, BRASS[0]), (1, BRASS[1])]), 4) +
            rect(cx - 46, cy - 18, 92, 36, "none", 4, f' stroke="{BRASS[2]}" stroke-width="1.5"') +
            f'<text x="{f(cx)}" y="{f(cy + 7)}" font-family="DejaVu Serif, serif" font-size="18" text-anchor="middle" fill="{BRASS[2]}">~ * ~</text>')


def cell_slot(d, k):
    """The bed of place k, seen while a tile is lifted: a sunken square with its number cut in."""
    cx, cy = CELLS[k - 1]
    x, y, w, h = cx - TW / 2 + 3, cy - TH / 2 + 3, TW - 6, TH - 6
    return (rect(x, y, w, h, "#243032", 3) +
            path(f"M{f(x)},{f(y + h)} L{f(x)},{f(y)} L{f(x + w)},{f(y)} L{f(x + w - 4)},{f(y + 4)} L{f(x + 4)},{f(y + 4)} L{f(x + 4)},{f(y + h - 4)}Z",
                 "#000", ' fill-opacity="0.45"') +
            path(f"M{f(x + w)},{f(y)} L{f(x + w)},{f(y + h)} L{f(x)},{f(y + h)} L{f(x + 4)},{f(y + h - 4)} L{f(x + w - 4)},{f(y + h - 4)} L{f(x + w - 4)},{f(y + 4)}Z",
                 "#8fa9a6", ' fill-opacity="0.25"') +
            f'<text x="{f(cx)}" y="{f(cy + 36)}" font-family="DejaVu Serif, serif" font-size="20" text-anchor="middle" fill="#8fa9a6" fill-opacity="0.3">{k}</text>')


def tile_art(d, k, pic_id="lhpic", cells=None, size=None):
    """Tile k: its part of the picture, with a bevel, drawn at its own cell. Its edge is one clean
    rectangle, so the ring round a held tile fits it."""
    cx, cy = (cells or CELLS)[k - 1]
    tw, th = size or (TW, TH)
    x, y = cx - tw / 2 + 2, cy - th / 2 + 2
    w, h = tw - 4, th - 4
    d.raw_def(f"{pic_id}clip{k}", f'<clipPath id="{pic_id}clip{k}"><rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="3"/></clipPath>')
    out = [soft_rect(d, x + 3, y + 5, w, h, 0.45, 3)]
    out.append(g(f'<use xlink:href="#{pic_id}{k}"/>', None, f' clip-path="url(#{pic_id}clip{k})"'))
    out.append(path(f"M{f(x)},{f(y + h)} L{f(x)},{f(y)} L{f(x + w)},{f(y)}", "none", ' stroke="#fff" stroke-opacity="0.55" stroke-width="3"'))
    out.append(path(f"M{f(x + w)},{f(y)} L{f(x + w)},{f(y + h)} L{f(x)},{f(y + h)}", "none", ' stroke="#000" stroke-opacity="0.45" stroke-width="3"'))
    out.append(rect(x, y, w, h, "none", 3, ' stroke="#3a2a1a" stroke-opacity="0.6" stroke-width="1"'))
    return "".join(out)


def lift_ring(tw, th):
    """The ring round a held tile, centred on (0, 0) as the tile is: a crisp accent line just outside
    its edge with a pale inner hairline, so that the tile reads as picked up, not as hovered."""
    x, y, w, h = -tw / 2 + 2, -th / 2 + 2, tw - 4, th - 4
    return (rect(x - 1.75, y - 1.75, w + 3.5, h + 3.5, "none", 4.5, f' stroke="{ACCENT}" stroke-width="3.5"') +
            rect(x + 0.5, y + 0.5, w - 1, h - 1, "none", 2.5, ' stroke="#ffe7b0" stroke-opacity="0.85" stroke-width="1"'))


# ---------------------------------------------------------------- the box close-ups

# Box 1 seen from above: x, y, w, h; its lid, standing open behind it, reaches 84 above y and
# stays on the cloth
B1 = (370, 150, 540, 360)
B1_HINGE = 150
RECESS = [(490, 262, "tri"), (640, 262, "moon"), (790, 262, "sq")]
KEYBOX = (515, 362, 250, 104)   # the key compartment under the recesses
B2 = (420, 150, 440, 320)
B2_HINGE = 150


def table_cloth(d):
    out = []
    out.append(rect(0, 0, 1280, 720, d.lin("tabletop", [(0, WOOD[1]), (0.6, WOOD[2]), (1, WOOD[3])], 0, 0, 1, 1)))
    out.append(segs([(k * 140, 0, k * 140, 720) for k in range(10)], WOOD[3], 3, ' stroke-opacity="0.6"'))
    # the grain of the table boards at the left edge: half as many lines, a little stronger (long upright
    # strokes are the slowest thing to draw here)
    out.append(g(two_tone_grain(0, 10, 720, 120, 6, WOOD[3], 0.42, 30, more=range(31, 35), each=True), "translate(140,0) rotate(90)"))
    out.append(soft_rect(d, 120, 40, 1040, 600, 0.45, 14))
    out.append(rect(110, 30, 1060, 600, d.lin("linen", [(0, "#fbf4e3"), (0.6, CREAM[0]), (1, "#d9c8a2")], 0, 0, 1, 1), 18))
    d.raw_def("linenweave", '<pattern id="linenweave" width="6" height="6" patternUnits="userSpaceOnUse">'
              '<path d="M0 3H6" stroke="#a8916a" stroke-opacity="0.12"/><path d="M3 0V6" stroke="#fff" stroke-opacity="0.2"/></pattern>')
    out.append(rect(110, 30, 1060, 600, "url(#linenweave)", 18))
    out.append(g(cloth_folds(d), None, ' clip-path="url(#clothclip)"'))
    d.raw_def("clothclip", '<clipPath id="clothclip"><rect x="110" y="30" width="1060" height="600" rx="18"/></clipPath>')
    out.append(rect(140, 60, 1000, 540, "none", 10, f' stroke="{PLUM[0]}" stroke-width="3" stroke-opacity="0.55"'))
    out.append(rect(154, 74, 972, 512, "none", 8, f' stroke="{PLUM[0]}" stroke-width="1.5" stroke-dasharray="2 6" stroke-opacity="0.6"'))
    for cx, cy in ((170, 90), (170, 570), (1110, 570)):
        out.append(g("".join(g(path("M0,0 C6,-12 16,-12 22,0 C16,12 6,12 0,0Z", PLUM[0], ' fill-opacity="0.55"'), f"rotate({a})") for a in range(0, 360, 60)),
                     f"translate({cx},{cy})"))
    # scalloped lace edge
    out.append(dots([(128 + k * 29.5, 630, 15, 8) for k in range(36)], "#fbf4e3"))
    # lamp light from the top left, shade towards the bottom right
    out.append(rect(0, 0, 1280, 720, d.lin("lampl", [(0, "#fff3d0", 0.1), (0.3, "#fff3d0", 0.1), (1, "#000", 0.13)], 0, 0, 1, 0)))
    out.append(rect(0, 0, 1280, 720, d.lin("lamplv", [(0, "#fff3d0", 0.08), (0.2, "#fff3d0", 0.08), (1, "#000", 0.14)])))
    return "".join(out)


def sconce(d, x, y):
    """A small brass wall light (decoration of the back wall)."""
    br = brass_grad(d)
    return (ell(x, y + 20, 90, 110, d.rad("sconceglow", [(0, "#ffe0a0", 0.35), (1, "#ffe0a0", 0)])) +
            soft_ell(d, x + 4, y + 44, 16, 30, 0.3, 4) +
            ell(x, y + 40, 14, 26, br) +
            path(f"M{x},{y + 30} C{x - 30},{y + 20} {x - 30},{y - 10} {x},{y - 14}", "none", f' stroke="{BRASS[1]}" stroke-width="5"') +
            rect(x - 6, y - 20, 12, 12, br, 3) +
            path(f"M{x - 20},{y - 20} L{x + 20},{y - 20} L{x + 30},{y - 58} L{x - 30},{y - 58}Z".replace("L", "L"), "none") +
            path(f"M{x - 30},{y - 22} L{x + 30},{y - 22} L{x + 18},{y - 62} L{x - 18},{y - 62}Z", d.lin("sconceshade", [(0, "#fff6dc"), (1, CREAM[1])], 0, 0, 1, 0)) +
            rect(x - 31, y - 25, 62, 5, PLUM[0], 2))


def cloth_folds(d):
    """Soft light and shade along the folds: each a few wide translucent strokes, widest faintest."""
    out = []

    def soft_stroke(dd, color, w, op, sd):
        widths = [w + 2 * sd, max(w - sd, w * 0.35)]
        a = 1 - (1 - op) ** (1 / len(widths))
        return "".join(path(dd, "none", f' stroke="{color}" stroke-width="{f(ww)}" stroke-opacity="{f(a)}"') for ww in widths)

    for x0, w, op in ((300, 90, 0.05), (760, 140, 0.06), (980, 70, 0.05)):
        out.append(soft_stroke(f"M{x0},30 C{x0 + 60},220 {x0 - 40},420 {x0 + 30},630", "#fff", w, op * 2, 20))
        out.append(soft_stroke(f"M{x0 + w * 0.6},30 C{x0 + 60 + w * 0.6},220 {x0 - 40 + w * 0.6},420 {x0 + 30 + w * 0.6},630",
                               "#7a6440", w * 0.5, op, 18))
    return "".join(out)


CLOSE_AT = (1096, 104)   # the centre of the close button of the box windows


def close_button(d):
    cx, cy = CLOSE_AT
    return (soft_ell(d, cx + 3, cy + 5, 34, 34, 0.4, 4) +
            ell(cx, cy, 34, 34, brass_grad(d)) +
            ell(cx, cy, 27, 27, d.lin("closeg", [(0, GLOW), (1, "#e0641c")])) +
            path(f"M{cx - 11},{cy - 11} L{cx + 11},{cy + 11} M{cx + 11},{cy - 11} L{cx - 11},{cy + 11}", "none",
                 ' stroke="#fff" stroke-width="6" stroke-linecap="round"') +
            ell(cx - 8, cy - 14, 10, 5, "#fff", ' fill-opacity="0.35"'))


# Each box's silhouette as the bar draws it (items.svg, item units, centred near (0, 0)), and the
# lines of its faces: the place a box goes is cut to exactly this shape, so the player sees the box
# they carry in the hollow and drags it there.
BOX_SIL = {
    1: "M-34,-8 L-26,-26 L42,-26 L42,14 L34,32 L-34,32Z",
    2: ("M-32,32 L-32,2 L-35,2 L-35,-10 Q-35,-24 -20,-26 L-4,-26 Q-2,-28 -0.6,-28.6 A4,4 0 1 1 6.6,-28.6 "
        "Q8,-28 10,-26 L24,-26 Q34,-25 41,-18 L41,-7 L38,-3.6 L38,24 L30,32Z"),
}
BOX_BOUNDS = {1: (-34, -26, 42, 32), 2: (-35, -33, 41, 32)}
BOX_EDGES = {
    # top face, the front's upper edge, the front corner, the lid's seam
    1: "M-34,-8 L34,-8 L42,-26 M34,-8 L34,32 M-34,3 L34,3 L42,-15",
    # the lid's lower edge, its front corner, the body's corner, the gold band at the foot
    2: "M-35,2 L33,2 L41,-7 M33,2 L33,-10 M30,2 L30,32 M-32,27 L30,27 L38,19",
}
# the box's fittings, pressed into the lining as small hollows: Box 1's brass corners and clasp,
# Box 2's gold flower
BOX_MARKS = {
    1: "".join(f"M{x},{y} l{sx * 8},0 l0,{sy * 3} l{-sx * 5},0 l0,{sy * 5} l{-sx * 3},0Z"
               for x, y, sx, sy in [(-34, -8, 1, 1), (34, -8, -1, 1), (-34, 32, 1, -1), (34, 32, -1, -1)]) +
       "M-6,-8 h12 v9 h-12Z M-4.5,1 L4.5,1 L4.5,8 Q0,12 -4.5,8Z",
    2: "".join("M" + " L".join(f"{f(-1 + x * math.cos(r) - y * math.sin(r))},{f(-9 + x * math.sin(r) + y * math.cos(r))}"
                               for t in range(16) for x, y in [(2.6 * math.cos(t * math.pi / 8), -4 + 4 * math.sin(t * math.pi / 8))]) + "Z"
               for r in (math.radians(a) for a in range(0, 360, 60))),
}
# where the box's hollow lies in each close-up: the item's scale and the point its (0, 0) goes to
PLACE_AT = {1: (5.0, 620.0, 315.0), 2: (4.2, 627.4, 312.1)}
# the wooden stand the hollow is cut into: x, y, w, h; it lies inside the opened box's footprint,
# so the opened box covers it entirely before the stand leaves the picture
STAND = {1: (388, 160, 504, 340), 2: (438, 156, 404, 308)}


def box_place(d, kind):
    """The place of a box: a walnut stand with a hollow cut to the box's own silhouette, lined with
    the bar's dark felt, the edges of the box's faces pressed into the lining."""
    s, ox, oy = PLACE_AT[kind]
    sx, sy, sw, sh = STAND[kind]
    key = f"stand{kind}"
    out = [soft_rect(d, sx + 10, sy + 14, sw, sh, 0.42, 10)]
    # the stand: a thick board, its top face and its front edge
    out.append(rect(sx, sy + 10, sw, sh, WOOD[3], 20))
    out.append(rect(sx, sy, sw, sh, d.lin(key + "top", [(0, "#b57d53"), (0.4, WOOD[1]), (1, WOOD[2])], 0, 0, 1, 1), 20))
    out.append(g(two_tone_grain(sx + 6, sy + 6, sw - 12, sh - 12, 10, WOOD[3], 0.3, 40 + kind)))
    out.append(rect(sx + 14, sy + 14, sw - 28, sh - 28, "none", 12, f' stroke="{WOOD[3]}" stroke-width="2" stroke-opacity="0.55"'))
    out.append(rect(sx + 16, sy + 16, sw - 28, sh - 28, "none", 12, ' stroke="#f0c9a0" stroke-width="1.5" stroke-opacity="0.3"'))
    out.append(path(f"M{sx + 22},{sy + 3} L{sx + sw - 22},{sy + 3}", "none", ' stroke="#ffe2bf" stroke-opacity="0.5" stroke-width="3" stroke-linecap="round"'))
    out.append(rect(sx, sy, sw, sh + 10, "none", 20, ' stroke="#2e1a0e" stroke-width="2"'))
    place = f"translate({f(ox)},{f(oy)}) scale({f(s)})"
    sil = BOX_SIL[kind]
    x0, y0, x1, y1 = BOX_BOUNDS[kind]
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    # the hollow: its walls in shade, and its felt floor seen a little lower and to the right, as a
    # hollow lit from the top left shows itself
    depth = 9 / s
    floor = f"translate({f(cx + depth * 0.6)},{f(cy + depth)}) scale(0.965) translate({f(-cx)},{f(-cy)})"
    felt = d.lin(key + "felt", [(0, "#1e3b3d"), (0.5, "#27494b"), (1, "#2f5557")], 0, 0, 0.5, 1)
    hollow = [path(sil, "#0d1819")]
    d.raw_def(key + "cut", f'<clipPath id="{key}cut"><path d="{sil}"/></clipPath>')
    hollow.append(g(g(path(sil, felt) +
                    path(BOX_EDGES[kind], "none", f' stroke="#0b1516" stroke-width="{f(3.2 / s)}" stroke-opacity="0.8" stroke-linecap="round" stroke-linejoin="round"') +
                    path(BOX_MARKS[kind], "#6f9a98", f' fill-opacity="0.3" transform="translate({f(1.2 / s)},{f(1.4 / s)})"') +
                    path(BOX_MARKS[kind], "#0b1516", ' fill-opacity="0.5"') +
                    path(BOX_EDGES[kind], "none", f' stroke="#6f9a98" stroke-width="{f(1.6 / s)}" stroke-opacity="0.35" stroke-linecap="round" '
                         f'stroke-linejoin="round" transform="translate({f(1.6 / s)},{f(1.8 / s)})"'),
                    floor), None, f' clip-path="url(#{key}cut)"'))
    # the far lips of the cut catch the light, the near ones stay dark
    hollow.append(path(sil, "none", f' stroke="#2a1709" stroke-width="{f(3 / s)}" stroke-linejoin="round"'))
    hollow.append(path(sil, "none", f' stroke="#e7b98c" stroke-opacity="0.45" stroke-width="{f(2 / s)}" stroke-linejoin="round" '
                            f'transform="translate({f(1.4 / s)},{f(1.6 / s)})"'))
    out.append(g("".join(hollow), place))
    return "".join(out)


def b1_base(d):
    """Box 1 opened, seen from above: walls and floor, no lid."""
    x, y, w, h = B1
    out = [soft_rect(d, x + 14, y + 20, w, h, 0.45, 12)]
    out.append(rect(x, y, w, h, wood_grad(d), 14))
    out.append(g(two_tone_grain(x, y, w, h, 16, WOOD[3], 0.35, 21)))
    out.append(rect(x + 26, y + 26, w - 52, h - 52, d.lin("b1floor", [(0, WOOD[3]), (0.2, WOOD[2]), (1, WOOD[1])]), 6))
    out.append(soft_rect(d, x + 26, y + 26, w - 52, 18, 0.35, 5))
    out.append(rect(x, y, w, 3, "#f0c9a0", 0, ' fill-opacity="0.5"'))
    br = brass_grad(d)
    for cx, cy in ((x, y), (x + w - 30, y), (x, y + h - 30), (x + w - 30, y + h - 30)):
        out.append(rect(cx, cy, 30, 30, br, 6))
    # clasp on the front wall
    out.append(rect(x + w / 2 - 22, y + h - 22, 44, 26, br, 5))
    return "".join(out)


def b1_tray(d):
    """The tray with three shaped recesses and the opening of the key compartment."""
    x, y, w, h = B1
    out = [rect(x + 30, y + 30, w - 60, h - 60, d.lin("tray", [(0, "#b98259"), (1, WOOD[1])], 0, 0, 1, 1), 4)]
    out.append(g(two_tone_grain(x + 30, y + 30, w - 60, h - 60, 12, WOOD[3], 0.25, 23)))
    out.append(rect(x + 30, y + 30, w - 60, 3, "#f3d2ae", 0, ' fill-opacity="0.6"'))
    for cx, cy, kind in RECESS:
        out.append(recess(d, cx, cy, kind))
    kx, ky, kw, kh = KEYBOX
    out.append(rect(kx - 8, ky - 8, kw + 16, kh + 16, WOOD[3], 8))
    return "".join(out)


def recess_shape(cx, cy, kind, s=1.6):
    if kind == "tri":
        return f"M{f(cx)},{f(cy - 36 * s)} L{f(cx + 38 * s)},{f(cy + 31 * s)} L{f(cx - 38 * s)},{f(cy + 31 * s)}Z"
    if kind == "moon":
        return (f"M{f(cx - 39 * s)},{f(cy + 20 * s)} A{f(39 * s)},{f(40 * s)} 0 0 1 {f(cx + 39 * s)},{f(cy + 20 * s)}Z")
    return f"M{f(cx - 31 * s)},{f(cy - 31 * s)} L{f(cx + 31 * s)},{f(cy - 31 * s)} L{f(cx + 31 * s)},{f(cy + 31 * s)} L{f(cx - 31 * s)},{f(cy + 31 * s)}Z"


def recess(d, cx, cy, kind):
    dd = recess_shape(cx, cy, kind)
    return (path(dd, d.lin("recess", [(0, "#2a180c"), (1, "#5a3a22")])) +
            path(dd, "none", ' stroke="#f3d2ae" stroke-opacity="0.5" stroke-width="2"') +
            soft_copies(dd, cx, cy, 4 / (38 * 1.6), 0.5, 3, dy=4))


def b1_lid(d):
    """The closed lid of Box 1 from above (hinge along the top edge)."""
    x, y, w, h = B1
    out = [rect(x - 4, y - 4, w + 8, h + 8, d.lin("b1lid", [(0, "#b98259"), (0.5, WOOD[1]), (1, WOOD[2])], 0, 0, 1, 1), 16)]
    out.append(g(two_tone_grain(x, y, w, h, 18, WOOD[3], 0.35, 25)))
    out.append(rect(x + 24, y + 24, w - 48, h - 48, "none", 10, f' stroke="{BRASS[1]}" stroke-width="4"'))
    out.append(rect(x + 36, y + 36, w - 72, h - 72, "none", 8, f' stroke="{WOOD[3]}" stroke-width="2" stroke-opacity="0.6"'))
    rose = "".join(g(path("M0,0 C14,-24 40,-24 54,0 C40,24 14,24 0,0Z", CREAM[1], ' fill-opacity="0.85"'), f"rotate({a})") for a in range(0, 360, 45))
    out.append(g(rose + ell(0, 0, 14, 14, BRASS[0]), f"translate({x + w / 2},{y + h / 2})"))
    out.append(rect(x - 4, y - 4, w + 8, 4, "#fff", 0, ' fill-opacity="0.35"'))
    br = brass_grad(d)
    for cx, cy in ((x - 4, y - 4), (x + w - 30, y - 4), (x - 4, y + h - 30), (x + w - 30, y + h - 30)):
        out.append(rect(cx, cy, 34, 34, br, 6))
    out.append(rect(x + w / 2 - 24, y + h - 34, 48, 40, br, 6))
    out.append(ell(x + w / 2, y + h - 14, 7, 7, BRASS[2]))
    out.append(ell(x + w / 2 - 2, y + h - 16, 3, 3, "#fff7d0", ' fill-opacity="0.7"'))
    return "".join(out)


def b1_lid_inside(d):
    """Box 1's lid standing open behind the box: its inside, foreshortened, above the hinge."""
    x, y, w, h = B1
    return (poly([(x + 20, y - 84), (x + w - 20, y - 84), (x + w, y), (x, y)], d.lin("b1lidin", [(0, WOOD[2]), (1, WOOD[1])])) +
            poly([(x + 44, y - 74), (x + w - 44, y - 74), (x + w - 26, y - 10), (x + 26, y - 10)], d.lin("b1lidpad", [(0, "#7d5879"), (1, PLUM[1])])) +
            rect(x, y - 6, w, 8, brass_grad(d), 3))


def keybox_back(d):
    kx, ky, kw, kh = KEYBOX
    return (rect(kx, ky, kw, kh, d.lin("kvel", [(0, "#2a1a2c"), (0.3, "#4a2f4c"), (1, PLUM[0])]), 6) +
            soft_rect(d, kx, ky, kw, 12, 0.45, 4))


def keybox_lid(d):
    kx, ky, kw, kh = KEYBOX
    br = brass_grad(d)
    return (rect(kx - 4, ky - 4, kw + 8, kh + 8, br, 8) +
            rect(kx + 10, ky + 10, kw - 20, kh - 20, "none", 5, f' stroke="{BRASS[2]}" stroke-width="3"') +
            # engraved with the three shapes that open it, not a keyhole: no key fits here
            "".join(path(recess_shape(kx + kw / 2 + dx, ky + kh / 2 + 2, kind, 0.34), BRASS[2], ' fill-opacity="0.85"') +
                    path(recess_shape(kx + kw / 2 + dx + 1.2, ky + kh / 2 + 3.4, kind, 0.34), "none", ' stroke="#fff7d0" stroke-opacity="0.5" stroke-width="1.2"')
                    for dx, kind in ((-44, "tri"), (0, "moon"), (44, "sq"))) +
            rect(kx - 4, ky - 4, kw + 8, 4, "#fff7d0", 0, ' fill-opacity="0.7"') +
            ell(kx + 30, ky + kh / 2, 6, 6, BRASS[2]) + ell(kx + kw - 30, ky + kh / 2, 6, 6, BRASS[2]))


def keybox_lid_inside(d):
    kx, ky, kw, kh = KEYBOX
    return (rect(kx - 4, ky - 70, kw + 8, 74, d.lin("klidin", [(0, BRASS[2]), (1, BRASS[1])]), 6) +
            rect(kx + 8, ky - 60, kw - 16, 54, "none", 4, f' stroke="{BRASS[0]}" stroke-width="2"'))


def b2_base(d):
    x, y, w, h = B2
    out = [soft_rect(d, x + 12, y + 18, w, h, 0.45, 12)]
    lac = d.lin("lacq", [(0, "#8d6689"), (0.4, PLUM[0]), (1, "#3a2440")], 0, 0, 1, 1)
    out.append(rect(x, y, w, h, lac, 12))
    out.append(rect(x + 3, y + 3, w - 6, h - 6, "none", 10, f' stroke="{BRASS[1]}" stroke-width="2" stroke-opacity="0.8"'))
    ix, iy, iw, ih = x + 22, y + 22, w - 44, h - 44
    d.raw_def("b2inner", f'<clipPath id="b2inner"><rect x="{ix}" y="{iy}" width="{iw}" height="{ih}" rx="6"/></clipPath>')
    sat = [rect(ix, iy, iw, ih, d.lin("satin", [(0, "#d9c8a2"), (0.35, CREAM[0]), (1, "#fffaf0")], 0, 0, 1, 1))]
    step = 46
    quilt = []
    for k in range(-8, 14):
        x0 = ix + k * step
        quilt += [(x0, iy, x0 + ih, iy + ih), (x0 + ih, iy, x0, iy + ih)]
    sat.append(segs(quilt, "#bca977", 2, ' stroke-opacity="0.35"'))
    sat.append(dots([(ix + c * step + (r % 2) * step / 2, iy + r * step / 2, 3.5, 3.5) for r in range(0, 8) for c in range(-4, 12)], "#cdb98a"))
    sat.append(rect(ix, iy, iw, ih, d.rad("satinsheen", [(0, "#fff", 0.35), (1, "#fff", 0)], 0.35, 0.3, 0.6)))
    # the inner walls: the back wall face lit, the sides in shade
    sat.append(poly([(ix, iy), (ix + iw, iy), (ix + iw - 16, iy + 20), (ix + 16, iy + 20)], "#4a2f4c"))
    sat.append(poly([(ix, iy), (ix + 16, iy + 20), (ix + 16, iy + ih), (ix, iy + ih)], "#3a2440", ' fill-opacity="0.8"'))
    sat.append(poly([(ix + iw, iy), (ix + iw - 16, iy + 20), (ix + iw - 16, iy + ih), (ix + iw, iy + ih)], "#5b3c5d", ' fill-opacity="0.8"'))
    sat.append(soft_rect(d, ix + 16, iy + 20, iw - 32, 14, 0.25, 5))
    out.append(g("".join(sat), None, ' clip-path="url(#b2inner)"'))
    cx, cy = x + w / 2, y + h / 2 + 10
    out.append(soft_ell(d, cx + 2, cy + 3, 96, 96, 0.25, 5))
    out.append(ell(cx, cy, 92, 92, d.rad("nest", [(0, "#55385a"), (0.8, "#3e2842"), (1, "#2a1a2c")])))
    out.append(ell(cx, cy, 92, 92, "none", f' stroke="{BRASS[1]}" stroke-width="4"'))
    out.append(rect(x, y, w, 3, "#c89fc4", 0, ' fill-opacity="0.5"'))
    return "".join(out)


def b2_lid(d):
    x, y, w, h = B2
    lac = d.lin("lacqlid", [(0, "#9a7096"), (0.45, PLUM[0]), (1, "#3a2440")], 0, 0, 1, 1)
    out = [rect(x - 6, y - 6, w + 12, h + 12, lac, 14)]
    out.append(rect(x + 18, y + 18, w - 36, h - 36, "none", 8, f' stroke="{BRASS[1]}" stroke-width="4"'))
    flower = "".join(g(ell(22, 0, 20, 10, BRASS[0]), f"rotate({a})") for a in range(0, 360, 60))
    out.append(g(flower + ell(0, 0, 10, 10, "#f6e3a6"), f"translate({x + w / 2},{y + h / 2 - 10})"))
    for cx, cy in ((x + 40, y + 40), (x + w - 40, y + 40), (x + 40, y + h - 40), (x + w - 40, y + h - 40)):
        out.append(g(flower, f"translate({cx},{cy}) scale(0.4)"))
    out.append(path(f"M{x},{y + 30} Q{x + 60},{y - 4} {x + w * 0.6},{y + 10}", "none", ' stroke="#fff" stroke-opacity="0.3" stroke-width="8" stroke-linecap="round"'))
    # the knob to lift the lid: brass with the accent glow
    kx, ky = x + w / 2, y + h - 6
    out.append(soft_ell(d, kx, ky, 40, 26, 0.55, 6, GLOW))
    out.append(ell(kx, ky, 28, 18, brass_grad(d)))
    out.append(ell(kx, ky, 28, 18, "none", f' stroke="{ACCENT}" stroke-width="4"'))
    out.append(ell(kx - 7, ky - 6, 8, 4, "#fff", ' fill-opacity="0.6"'))
    return "".join(out)


def b2_lid_inside(d):
    x, y, w, h = B2
    return (poly([(x + 14, y - 100), (x + w - 14, y - 100), (x + w + 6, y), (x - 6, y)], d.lin("b2lidin", [(0, "#3a2440"), (1, PLUM[0])])) +
            poly([(x + 36, y - 86), (x + w - 36, y - 86), (x + w - 18, y - 14), (x + 18, y - 14)], d.lin("b2lidsat", [(0, CREAM[1]), (1, "#fffaf0")])) +
            rect(x - 6, y - 6, w + 12, 8, brass_grad(d), 3))


# ---------------------------------------------------------------- overview placement

# where each object stands on the back wall: (scale, tx, ty) maps close-up coordinates to the wall
PLACE = {
    "table": (0.29, 235 - 640 * 0.29, 392 - 430 * 0.29),
    "window": (0.33, 500 - 640 * 0.33, 92 - 36 * 0.33),
    "tapestry": (0.25, 835 - 640 * 0.25, 64 - 44 * 0.25),
    "sideboard": (0.28, 820 - 640 * 0.28, 428 - 462 * 0.28),
    "mbox": (0.24, 820 - 640 * 0.24, 431 - 470 * 0.24),
    "frame": (0.33, 1060 - 640 * 0.33, 84 - 50 * 0.33),
    "plant": (0.36, 1085 - 640 * 0.36, 572 - 588 * 0.36),
}


def tr(name):
    s, tx, ty = PLACE[name]
    return f"translate({f(tx)},{f(ty)}) scale({s})"


def at(name, x, y):
    s, tx, ty = PLACE[name]
    return tx + x * s, ty + y * s


# ---------------------------------------------------------------- TOML

def flip_keys(r1, r2):
    """A leaf turning about its hinge: the front side thins to the hinge, then the back side grows."""
    m1 = (1 + r1) // 2 + (1 if r1 > 6 else 0)
    m2 = (r1 + r2) // 2
    front = [{"frame": 1, "scaleY": 1, "alpha": 1}, {"frame": m1, "scaleY": 0.04, "alpha": 1}, {"frame": m1 + 1, "alpha": 0},
             {"frame": m2 - 1, "alpha": 0}, {"frame": m2, "scaleY": 0.04, "alpha": 1}, {"frame": r2, "scaleY": 1, "alpha": 1}]
    back = [{"frame": 1, "scaleY": 0.04, "alpha": 0}, {"frame": m1, "scaleY": 0.04, "alpha": 0}, {"frame": m1 + 1, "alpha": 1},
            {"frame": r1, "scaleY": 1}, {"frame": m2 - 1, "alpha": 1}, {"frame": m2, "scaleY": 0.04, "alpha": 0}, {"frame": r2, "alpha": 0}]
    return front, back


def open_keys(last_open, n):
    """A lid that only opens (frames 1..last_open), then stays open."""
    m = (1 + last_open) // 2
    front = [{"frame": 1, "scaleY": 1, "alpha": 1}, {"frame": m, "scaleY": 0.04, "alpha": 1}, {"frame": m + 1, "alpha": 0}]
    back = [{"frame": 1, "scaleY": 0.04, "alpha": 0}, {"frame": m, "scaleY": 0.04, "alpha": 0}, {"frame": m + 1, "alpha": 1},
            {"frame": last_open, "scaleY": 1}]
    return front, back


def shift(keys, df):
    return [dict(k, frame=k["frame"] + df) for k in keys]


# ---------------------------------------------------------------- build

def build():
    T = Timelines("The back wall (\"f3\"), its close-ups and the two box close-ups.\n"
                  "Generated by tools/art/wall_f3.py; edit the script, not this file.", real_hundredths, in_key_order=True)
    scene = "Scene"

    # ===== f7: the lamp on a table
    d = Doc("f7")
    d.add("f7_bg", room_bg(d) + side_table(d, 760) + books(d) + lamp(d))
    d.add("f7_dollshadow", shadow(d, 834, 432, 60, 9, 0.45, 4))
    d.write()
    fr = VIEW_FRAME["f7"]
    T.child(scene, art="f7.svg#f7_bg", frames=[fr, fr], z=0)
    T.symbol("PickDoll4", 1, comment="f7: the yellow doll beside the lamp")
    T.child("PickDoll4", name="doll4", art="items.svg#doll4", scale=2.0)
    T.child(scene, name="PickDoll4", symbol="PickDoll4", frames=[fr, fr], x=DOLL4_AT[0], y=DOLL4_AT[1], z=0)

    # ===== f23: the window sill
    d = Doc("f23")
    # the window a little smaller than the wall's drawing of it, so that its rod and frame stay
    # below the clock in the top right corner
    win = "translate(640,500) scale(0.88) translate(-640,-500)"
    d.add("f23_bg", room_bg(d, 600, 530) + g(window(d) + candle(d), win))
    d.write()
    fr = VIEW_FRAME["f23"]
    T.child(scene, art="f23.svg#f23_bg", frames=[fr, fr], z=0)
    T.symbol("PickIcon5", 1, comment="f23: the purple moon token on the sill")
    T.child("PickIcon5", name="icon5", art="items.svg#icon5", scale=1.45 * 0.88)
    T.child(scene, name="PickIcon5", symbol="PickIcon5", frames=[fr, fr], x=640 + (780 - 640) * 0.88, y=500 + (402 - 500) * 0.88, z=0)

    # ===== f24: the tapestry, the icon clue
    d = Doc("f24")
    d.add("f24_bg", room_bg(d, 600, 540) + tapestry(d))
    d.write()
    fr = VIEW_FRAME["f24"]
    T.child(scene, art="f24.svg#f24_bg", frames=[fr, fr], z=0)
    for x, icon in TAPESTRY_SLOTS:
        T.child(scene, art=f"items.svg#{icon}", frames=[fr, fr], x=x, y=TAPESTRY_Y, scale=1.35, z=0)

    # ===== f28: the music box
    d = Doc("f28")
    d.add("f28_bg", room_bg(d, 600, 500) + sideboard(d))
    d.add("mb_back", mb_back(d))
    d.add("mb_lid", mb_lid(d))
    d.add("mb_lidin", mb_lid_inside(d))
    # tap areas the shape of the lid, closed and open, so that its highlight follows the lid
    d.add("mb_hit_closed", hit([(410, 138), (870, 138), (904, 294), (910, 294), (910, 326), (662, 326), (656, 342),
                                (624, 342), (618, 326), (370, 326), (370, 294), (376, 294)]))
    d.add("mb_hit_open", hit([(432, 38), (848, 38), (872, 144), (408, 144)]))
    d.write()
    fr = VIEW_FRAME["f28"]
    T.child(scene, art="f28.svg#f28_bg", frames=[fr, fr], z=0)
    T.symbol("DoorBtrfly3", 12, {"open": 6, "close": 12}, [1, 6, 12], "f28: the music box; its lid lifts on the hinge at the back")
    front, back = flip_keys(6, 12)
    T.child("DoorBtrfly3", name="back", art="f28.svg#mb_back")
    T.child("DoorBtrfly3", name="btrfly3", art="items.svg#btrfly3", x=640, y=226, scale=1.3)
    T.child("DoorBtrfly3", name="lidin", art="f28.svg#mb_lidin", origin=list(MB_HINGE), x=MB_HINGE[0], y=MB_HINGE[1], keys=back)
    T.child("DoorBtrfly3", name="lid", art="f28.svg#mb_lid", origin=list(MB_HINGE), x=MB_HINGE[0], y=MB_HINGE[1], keys=front)
    T.child("DoorBtrfly3", name="btrfyDoor3", art="f28.svg#mb_hit_closed", frames=[1, 1])
    T.child("DoorBtrfly3", name="btrfly3close", art="f28.svg#mb_hit_open", frames=[6, 6])
    T.child("DoorBtrfly3", name="btrfly3open", art="f28.svg#mb_hit_closed", frames=[12, 12])
    T.child(scene, name="DoorBtrfly3", symbol="DoorBtrfly3", frames=[fr, fr], z=0)

    # ===== f29: the plant
    d = Doc("f29")
    d.add("f29_bg", room_bg(d, 540, 430) + plant(d))
    d.add("f29_front", plant_front_leaves(d))
    d.add("f29_flyshadow", shadow(d, 820, 240, 50, 10, 0.3, 6))
    d.write()
    fr = VIEW_FRAME["f29"]
    T.child(scene, art="f29.svg#f29_bg", frames=[fr, fr], z=0)
    T.child(scene, art="f29.svg#f29_front", frames=[fr, fr], z=0)
    T.symbol("PickBtrfly4", 1, comment="f29: the pink butterfly resting on a leaf")
    T.child("PickBtrfly4", name="btrfly4", art="items.svg#btrfly4", scale=1.5, rotation=-8)
    T.child(scene, name="PickBtrfly4", symbol="PickBtrfly4", frames=[fr, fr], x=800, y=222, z=0)

    # ===== f33: the tile puzzle
    d = Doc("f33")
    tile_pictures(d)
    d.add("f33_bg", room_bg(d, 640, 600) + tile_frame(d))
    for k in range(1, 12):
        d.add(f"place{k}", cell_slot(d, k))
        d.add(f"tile{k}", tile_art(d, k))
    d.add("cell12", cell12(d))
    d.add("ss_dot", ell(0, 0, 3, 3, "#e9f2ef", ' fill-opacity="0.35"'))
    d.add("lift_ring", lift_ring(TW, TH))
    d.add("big_lift_ring", lift_ring(BTW, BTH))
    d.add("solved", g(lighthouse_picture(d, True), None, ' clip-path="url(#solvedclip)"') + cell12(d))
    d.raw_def("solvedclip", f'<clipPath id="solvedclip"><path d="M{GRID_X},{GRID_Y} h{4 * TW} v{2 * TH} h{-TW} v{TH} h{-3 * TW}Z"/></clipPath>')
    # the second puzzle: 42 tiles of the same painting in the same frame
    tile_pictures(d, BIG_CELLS, (BTW, BTH), "lhbig")
    d.add("big_frame", tile_frame(d))
    for k in range(1, 43):
        d.add(f"big_tile{k}", tile_art(d, k, "lhbig", BIG_CELLS, (BTW, BTH)))
    d.add("big_place", rect(-BTW / 2 + 2, -BTH / 2 + 2, BTW - 4, BTH - 4, "#2a3536", 3) +
          rect(-BTW / 2 + 2, -BTH / 2 + 2, BTW - 4, BTH - 4, "none", 3, ' stroke="#8fa9a6" stroke-opacity="0.3" stroke-width="1.5"'))
    d.write()
    T.symbol("TilePuzzle42", 1, comment="the second tile puzzle: places n1..n42 (each with its marker ss) under the tiles m1..m42, "
             "scrambled k -> 5k + 3 (mod 42); drawn in the coordinates of \"f33\", frame included")
    T.child("TilePuzzle42", name="frame", art="f33.svg#big_frame")
    T.symbol("BigTileLift", 1, comment="the ring round a held tile of the 42-tile puzzle, centred on (0, 0)")
    T.child("BigTileLift", name="ring", art="f33.svg#big_lift_ring")
    T.symbol("BigPlace", 1, comment="a place of the 42-tile puzzle, centred on (0, 0), with its marker ss")
    T.child("BigPlace", name="slot", art="f33.svg#big_place")
    T.child("BigPlace", name="ss", art="f33.svg#ss_dot")
    for k in range(1, 43):
        cx, cy = BIG_CELLS[k - 1]
        T.child("TilePuzzle42", name=f"n{k}", symbol="BigPlace", x=round(cx, 3), y=round(cy, 3))
    for k in range(1, 43):
        cx, cy = BIG_CELLS[k - 1]
        px, py = BIG_CELLS[BIG_SCRAMBLE[k] - 1]
        T.symbol(f"BigTile{k}", 1)
        T.child(f"BigTile{k}", name="pic", art=f"f33.svg#big_tile{k}", origin=[round(cx, 3), round(cy, 3)])
        T.child("TilePuzzle42", name=f"m{k}", symbol=f"BigTile{k}", x=round(px, 3), y=round(py, 3))
    fr = VIEW_FRAME["f33"]
    T.child(scene, art="f33.svg#f33_bg", frames=[fr, fr], z=0)
    T.symbol("ClueHolder", 2, stops=[1, 2], comment="f33: 1 the tile puzzle, 2 the solved picture with the letters")
    T.child("ClueHolder", name="TilePuzzle", symbol="TilePuzzle", frames=[1, 1])
    T.child("ClueHolder", name="solved", art="f33.svg#solved", frames=[2, 2])
    T.symbol("TilePuzzle", 1, comment="places n1..n11 (each with its marker ss) under the tiles m1..m11, scrambled")
    T.child("TilePuzzle", name="cell12", art="f33.svg#cell12")
    T.symbol("TileLift", 1, comment="the ring round a held tile, centred on (0, 0)")
    T.child("TileLift", name="ring", art="f33.svg#lift_ring")
    for k in range(1, 12):
        cx, cy = CELLS[k - 1]
        T.symbol(f"Place{k}", 1)
        T.child(f"Place{k}", name="slot", art=f"f33.svg#place{k}", origin=[cx, cy])
        T.child(f"Place{k}", name="ss", art="f33.svg#ss_dot")
        T.child("TilePuzzle", name=f"n{k}", symbol=f"Place{k}", x=cx, y=cy)
    for k in range(1, 12):
        cx, cy = CELLS[k - 1]
        px, py = CELLS[SCRAMBLE[k] - 1]
        T.symbol(f"Tile{k}", 1)
        T.child(f"Tile{k}", name="pic", art=f"f33.svg#tile{k}", origin=[cx, cy])
        T.child("TilePuzzle", name=f"m{k}", symbol=f"Tile{k}", x=px, y=py)
    T.child(scene, name="ClueHolder", symbol="ClueHolder", frames=[fr, fr], z=0)

    # ===== f15: Box 1 opened from the bar
    d = Doc("f15")
    d.add("f15_bg", table_cloth(d))
    d.add("f15_close", close_button(d))
    x, y, w, h = B1
    d.add("b1_outline", box_place(d, 1))
    sx, sy, sw, sh = STAND[1]
    d.add("b1_hit", hit(box=(sx - 30, sy - 30, sw + 60, sh + 60)))
    d.add("b1_base", b1_base(d))
    d.add("b1_shadow", soft_rect(d, x + 14, y + 20, w, h, 0.45, 12))
    d.add("b1_tray", b1_tray(d))
    d.add("b1_floor", rect(x + 30, y + 30, w - 60, h - 60, d.lin("b1f2", [(0, WOOD[2]), (1, WOOD[1])]), 4) +
          g(two_tone_grain(x + 30, y + 30, w - 60, h - 60, 10, WOOD[3], 0.3, 27)) +
          rect(KEYBOX[0] - 8, KEYBOX[1] - 8, KEYBOX[2] + 16, KEYBOX[3] + 16, WOOD[3], 8))
    d.add("b1_lid", b1_lid(d))
    d.add("b1_lidin", b1_lid_inside(d))
    for cx, cy, kind in RECESS:
        d.add(f"wshadow_{kind}", soft_copies(recess_shape(cx, cy, kind, 1.45), cx, cy, 3 / (38 * 1.45), 0.35, 3, dx=3, dy=4))
    d.add("kb_back", keybox_back(d))
    d.add("kb_lid", keybox_lid(d))
    d.add("kb_lidin", keybox_lid_inside(d))
    kx, ky, kw, kh = KEYBOX
    d.add("kb_hit_open", hit(box=(kx - 10, ky - 76, kw + 20, 78)))
    d.add("kb_hit_closed", hit(box=(kx - 10, ky - 10, kw + 20, kh + 20)))
    d.write()
    fr = VIEW_FRAME["f15"]
    T.child(scene, art="f15.svg#f15_bg", frames=[fr, fr], z=0)
    T.child(scene, name="boxWin", symbol="BoxWin", frames=[fr, fr], z=0)
    T.child(scene, name="closebtn", symbol="BoxCloseBtn", frames=[fr, fr], x=CLOSE_AT[0], y=CLOSE_AT[1], z=0)
    T.symbol("BoxCloseBtn", 1, comment="f15: the close button of the Box 1 window, its registration point at its centre")
    T.child("BoxCloseBtn", art="f15.svg#f15_close", origin=list(CLOSE_AT))
    T.symbol("BoxWin", 1, comment="f15: the window of Box 1")
    T.child("BoxWin", name="b1", symbol="BoxB1")
    T.symbol("BoxB1", 2, stops=[1, 2], comment="1 the place of Box 1 on the cloth; 2 the opened box")
    T.child("BoxB1", name="outline", art="f15.svg#b1_outline", frames=[1, 1])
    T.child("BoxB1", name="bHit", art="f15.svg#b1_hit", frames=[1, 1])
    T.child("BoxB1", name="bb1", symbol="SlotBox1", frames=[1, 1])
    T.child("BoxB1", name="base", art="f15.svg#b1_base", frames=[2, 2])
    T.child("BoxB1", name="lidin", art="f15.svg#b1_lidin", frames=[2, 2])
    T.child("BoxB1", name="bWin", symbol="BoxBWin", frames=[2, 2])
    bc = (x + w / 2, y + h / 2)
    T.symbol("SlotBox1", 18, {"end": 18}, [1, 18], "Box 1 settles into its outline (2..11), then its lid lifts (12..18)")
    ps, px_, py_ = PLACE_AT[1]
    T.child("SlotBox1", name="box1", art="items.svg#box1", frames=[2, 12], x=px_, y=py_,
            keys=[{"frame": 2, "scale": ps * 1.2, "alpha": 0, "y": py_ - 40}, {"frame": 8, "scale": ps, "alpha": 1, "y": py_},
                  {"frame": 10, "alpha": 1}, {"frame": 12, "alpha": 0}])
    T.child("SlotBox1", name="shadow", art="f15.svg#b1_shadow", frames=[10, 11], keys=[{"frame": 10, "alpha": 0}, {"frame": 11, "alpha": 0.6}])
    T.child("SlotBox1", name="base", art="f15.svg#b1_base", frames=[12, 18])
    T.child("SlotBox1", name="tray", art="f15.svg#b1_tray", frames=[12, 18])
    T.child("SlotBox1", name="keylid", art="f15.svg#kb_lid", frames=[12, 18])
    T.child("SlotBox1", name="lidin", art="f15.svg#b1_lidin", frames=[12, 18], origin=[640, B1_HINGE], x=640, y=B1_HINGE,
            keys=[{"frame": 12, "scaleY": 0.04, "alpha": 0}, {"frame": 15, "scaleY": 0.04, "alpha": 0}, {"frame": 16, "alpha": 1},
                  {"frame": 18, "scaleY": 1}])
    T.child("SlotBox1", name="lid", art="f15.svg#b1_lid", frames=[10, 18], origin=[640, B1_HINGE], x=640, y=B1_HINGE,
            keys=[{"frame": 10, "alpha": 0, "scaleY": 1}, {"frame": 12, "alpha": 1, "scaleY": 1}, {"frame": 15, "alpha": 1, "scaleY": 0.04},
                  {"frame": 16, "alpha": 0}])
    T.symbol("BoxBWin", 2, stops=[1, 2], comment="inside Box 1: 1 the tray with three recesses; 2 the bare floor; the key compartment on both")
    T.child("BoxBWin", name="tray", art="f15.svg#b1_tray", frames=[1, 1])
    T.child("BoxBWin", name="floor", art="f15.svg#b1_floor", frames=[2, 2])
    T.child("BoxBWin", name="bx", symbol="DoorKey1", frames=[1, 2])
    for i, (cx, cy, kind) in enumerate(RECESS, 1):
        T.symbol(f"SlotWood{i}", 17, {"end": 17}, [1, 17], f"wood {i} settles into its recess")
        T.child(f"SlotWood{i}", name="shadow", art=f"f15.svg#wshadow_{kind}", frames=[10, 17], keys=[{"frame": 10, "alpha": 0}, {"frame": 16, "alpha": 1}])
        T.child(f"SlotWood{i}", name=f"wood{i}", art=f"items.svg#wood{i}", frames=[2, 17], x=cx, y=cy,
                keys=[{"frame": 2, "scale": 2.2, "alpha": 0, "y": cy - 30}, {"frame": 9, "alpha": 1}, {"frame": 16, "scale": 1.55, "y": cy}])
        T.child("BoxBWin", name=f"w{i}", symbol=f"SlotWood{i}", frames=[1, 1])
    T.symbol("DoorKey1", 20, {"open": 10, "close": 20}, [1, 10, 20], "the brass-lidded key compartment; the lid flips up on its back edge")
    front, back = flip_keys(10, 20)
    T.child("DoorKey1", name="back", art="f15.svg#kb_back")
    T.child("DoorKey1", name="key1", art="items.svg#key1", x=kx + kw / 2, y=ky + kh / 2, scale=1.5, rotation=-10)
    T.child("DoorKey1", name="lidin", art="f15.svg#kb_lidin", origin=[640, ky], x=640, y=ky, keys=back)
    T.child("DoorKey1", name="lid", art="f15.svg#kb_lid", origin=[640, ky], x=640, y=ky, keys=front)
    T.child("DoorKey1", name="key1close", art="f15.svg#kb_hit_open", frames=[10, 10])
    T.child("DoorKey1", name="key1open", art="f15.svg#kb_hit_closed", frames=[20, 20])

    # ===== f18: Box 2
    d = Doc("f18")
    d.add("f18_bg", table_cloth(d))
    d.add("f18_close", close_button(d))
    x, y, w, h = B2
    d.add("b2_outline", box_place(d, 2))
    sx, sy, sw, sh = STAND[2]
    d.add("b2_hit", hit(box=(sx - 50, sy - 50, sw + 100, sh + 100)))
    d.add("b2_base", b2_base(d))
    d.add("b2_shadow", soft_rect(d, x + 12, y + 18, w, h, 0.45, 12))
    d.add("b2_lid", b2_lid(d))
    d.add("b2_lidin", b2_lid_inside(d))
    # the lid's own shape and its knob, so that the highlight follows the lid
    # (one path, both parts turning the same way: their overlap is filled once, so the tap area has
    # one alpha throughout and the highlight stays outside it)
    lx, ly, lw, lh, r = x - 6, y - 6, w + 12, h + 12, 14
    kx, ky, krx, kry = x + w / 2, y + h - 6, 30, 20
    d.add("b2_hit_lid", path(f"M{lx + r},{ly} H{lx + lw - r} A{r},{r} 0 0 1 {lx + lw},{ly + r} V{ly + lh - r} "
                             f"A{r},{r} 0 0 1 {lx + lw - r},{ly + lh} H{lx + r} A{r},{r} 0 0 1 {lx},{ly + lh - r} V{ly + r} "
                             f"A{r},{r} 0 0 1 {lx + r},{ly}Z M{kx - krx},{ky} A{krx},{kry} 0 1 1 {kx + krx},{ky} "
                             f"A{krx},{kry} 0 1 1 {kx - krx},{ky}Z", "#ffffff", ' fill-opacity="0.004"'))
    d.write()
    fr = VIEW_FRAME["f18"]
    T.child(scene, art="f18.svg#f18_bg", frames=[fr, fr], z=0)
    T.child(scene, name="box2Win", symbol="Box2Win", frames=[fr, fr], z=0)
    T.child(scene, name="closebtn", symbol="Box2CloseBtn", frames=[fr, fr], x=CLOSE_AT[0], y=CLOSE_AT[1], z=0)
    T.symbol("Box2CloseBtn", 1, comment="f18: the close button of the Box 2 window, its registration point at its centre")
    T.child("Box2CloseBtn", art="f18.svg#f18_close", origin=list(CLOSE_AT))
    T.symbol("Box2Win", 2, stops=[1, 2], comment="f18: 1 the place of Box 2 on the cloth; 2 the box with its lid")
    T.child("Box2Win", name="outline", art="f18.svg#b2_outline", frames=[1, 1])
    T.child("Box2Win", name="b2Hit", art="f18.svg#b2_hit", frames=[1, 1])
    T.child("Box2Win", name="bx2", symbol="SlotBox2", frames=[1, 1])
    T.child("Box2Win", name="lid", symbol="Box2Lid", frames=[2, 2])
    bc = (x + w / 2, y + h / 2)
    T.symbol("SlotBox2", 25, {"end": 25}, [1, 25], "Box 2 settles into its place and turns to show its lid")
    ps, px_, py_ = PLACE_AT[2]
    T.child("SlotBox2", name="box2", art="items.svg#box2", frames=[2, 21], x=px_, y=py_,
            keys=[{"frame": 2, "scale": ps * 1.25, "alpha": 0, "y": py_ - 50}, {"frame": 12, "scale": ps, "alpha": 1, "y": py_},
                  {"frame": 18, "alpha": 1}, {"frame": 21, "alpha": 0}])
    T.child("SlotBox2", name="shadow", art="f18.svg#b2_shadow", frames=[18, 25], keys=[{"frame": 18, "alpha": 0}, {"frame": 21, "alpha": 1}])
    T.child("SlotBox2", name="closed", art="f18.svg#b2_lid", frames=[18, 25], keys=[{"frame": 18, "alpha": 0}, {"frame": 21, "alpha": 1}])
    T.symbol("Box2Lid", 19, {"end": 19}, [1, 19], "the lid of Box 2 lifts on its back edge; icon2 waits inside")
    front, back = open_keys(18, 19)
    T.child("Box2Lid", name="base", art="f18.svg#b2_base")
    T.child("Box2Lid", name="a", symbol="Box2Icon", x=bc[0], y=bc[1] + 10)
    T.child("Box2Lid", name="lidin", art="f18.svg#b2_lidin", origin=[640, B2_HINGE], x=640, y=B2_HINGE, keys=back)
    T.child("Box2Lid", name="closedlid", art="f18.svg#b2_lid", origin=[640, B2_HINGE], x=640, y=B2_HINGE, keys=front)
    T.child("Box2Lid", name="bxDoor", art="f18.svg#b2_hit_lid", frames=[1, 1])
    T.symbol("Box2Icon", 1, comment="the part a of Box2Lid: the blue drop token")
    T.child("Box2Icon", name="icon2", art="items.svg#icon2", scale=1.6)

    # ===== f3: the back wall
    d = Doc("f3")
    parts = [room_bg(d, 540, 430)]
    parts.append(sconce(d, 150, 150))
    parts.append(g(side_table(d, 1040) + books(d) + lamp(d), tr("table")))
    parts.append(g(window(d) + candle(d), tr("window")))
    parts.append(g(tapestry(d), tr("tapestry")))
    parts.append(g(sideboard(d, 920), tr("sideboard")))
    parts.append(g(mb_back(d), tr("mbox")))
    parts.append(g(tile_frame(d) + "".join(cell_slot(d, k) for k in range(1, 12)) + cell12(d), tr("frame")))
    parts.append(g(plant(d), tr("plant")))
    d.add("f3_bg", "".join(parts))
    # the small tile picture, scrambled as the puzzle starts
    tile_pictures(d)
    tiles = []
    for k in range(1, 12):
        cx, cy = CELLS[k - 1]
        px, py = CELLS[SCRAMBLE[k] - 1]
        tiles.append(g(tile_art(d, k), f"translate({f(px - cx)},{f(py - cy)})"))
    d.add("f3_tiles", g("".join(tiles), tr("frame")))
    d.add("f3_solved", g(g(lighthouse_picture(d, True), None, ' clip-path="url(#f3solvedclip)"'), tr("frame")))
    d.raw_def("f3solvedclip", f'<clipPath id="f3solvedclip"><path d="M{GRID_X + 2},{GRID_Y + 2} h{4 * TW - 4} v{2 * TH - 4} h{-TW} v{TH} h{-3 * TW + 4}Z"/></clipPath>')
    d.add("f3_plantfront", g(plant_front_leaves(d), tr("plant")))
    d.add("mb_lid", mb_lid(d), tr("mbox"))
    d.add("mb_lidin", mb_lid_inside(d), tr("mbox"))
    # hotspots
    hx = {}
    tb = at("table", 120, 40), at("table", 1020, 1040)
    hx[23] = (tb[0][0], tb[0][1], tb[1][0] - tb[0][0], tb[1][1] - tb[0][1])
    wa = at("window", 70, 0), at("window", 1210, 560)
    hx[24] = (wa[0][0], wa[0][1], wa[1][0] - wa[0][0], wa[1][1] - wa[0][1])
    ta = at("tapestry", 150, 0), at("tapestry", 1100, 570)
    hx[25] = (ta[0][0], ta[0][1], ta[1][0] - ta[0][0], ta[1][1] - ta[0][1])
    mb = at("mbox", 340, 0), at("mbox", 960, 490)
    hx[26] = (mb[0][0], mb[0][1], mb[1][0] - mb[0][0], mb[1][1] - mb[0][1])
    pa = at("plant", 240, 0), at("plant", 1040, 600)
    hx[27] = (pa[0][0], pa[0][1], pa[1][0] - pa[0][0], pa[1][1] - pa[0][1])
    fa = at("frame", 280, 30), at("frame", 1000, 580)
    hx[28] = (fa[0][0], fa[0][1], fa[1][0] - fa[0][0], fa[1][1] - fa[0][1])
    check_hotspots("f3", hx)
    for k, b in hx.items():
        d.add(f"hot{k}", hit(box=b))
    d.write()
    fr = VIEW_FRAME["f3"]
    T.child(scene, art="f3.svg#f3_bg", frames=[fr, fr], z=0)
    T.symbol("TilePictureCopy", 2, stops=[1, 2], comment="f3: the small tile picture on the wall: 1 scrambled, 2 solved")
    T.child("TilePictureCopy", art="f3.svg#f3_tiles", frames=[1, 1])
    T.child("TilePictureCopy", art="f3.svg#f3_solved", frames=[2, 2])
    T.child(scene, name="TilePictureCopy", symbol="TilePictureCopy", frames=[fr, fr], z=0)
    s = PLACE["tapestry"][0]
    for x, icon in TAPESTRY_SLOTS:
        px, py = at("tapestry", x, TAPESTRY_Y)
        T.child(scene, art=f"items.svg#{icon}", frames=[fr, fr], x=px, y=py, scale=1.35 * s, z=0)
    # the music box seen from the wall
    T.symbol("Mirrorbtrfly3_Door", 12, {"open": 6, "close": 12}, [1, 6, 12], "the music box lid as the back wall shows it")
    front, back = flip_keys(6, 12)
    hinge = at("mbox", *MB_HINGE)
    ms = PLACE["mbox"][0]
    bx_, by_ = at("mbox", 640, 226)
    T.child("Mirrorbtrfly3_Door", name="btrfly3", art="items.svg#btrfly3", x=bx_, y=by_, scale=1.3 * ms)
    T.child("Mirrorbtrfly3_Door", name="lidin", art="f3.svg#mb_lidin", origin=list(hinge), x=hinge[0], y=hinge[1], keys=back)
    T.child("Mirrorbtrfly3_Door", name="lid", art="f3.svg#mb_lid", origin=list(hinge), x=hinge[0], y=hinge[1], keys=front)
    T.child(scene, name="btrfly3_Door", symbol="Mirrorbtrfly3_Door", frames=[fr, fr], z=0)
    # items seen from afar
    seen = [("SeenDoll4", "doll4", "table", DOLL4_AT[0], DOLL4_AT[1], 2.0, 0), ("SeenIcon5", "icon5", "window", 780, 402, 1.45, 0),
            ("SeenBtrfly4", "btrfly4", "plant", 800, 222, 1.5, -8)]
    for sym, item, obj, x, y, sc, rot in seen:
        px, py = at(obj, x, y)
        T.symbol(sym, 1)
        T.child(sym, name=item, art=f"items.svg#{item}", x=px, y=py, scale=sc * PLACE[obj][0], rotation=rot)
        if obj == "plant":
            T.child(scene, art="f3.svg#f3_plantfront", frames=[fr, fr], z=0)
        T.child(scene, name=sym, symbol=sym, frames=[fr, fr], z=0)
    for k in range(23, 29):
        T.symbol(f"Hot{k}", 1)
        T.child(f"Hot{k}", art=f"f3.svg#hot{k}")
        T.child(scene, name=f"mc{k}", symbol=f"Hot{k}", frames=[fr, fr], z=0)

    T.write("view_f3.toml")


if __name__ == "__main__":
    build()
    print("wrote f3, f7, f15, f18, f23, f24, f28, f29, f33 and view_f3.toml")
