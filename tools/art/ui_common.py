# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""Shared drawing helpers for the interface art: palette, gradients, shadows, buttons, text.

Light comes from the top left; shadows fall to the lower right. Every helper returns SVG markup
as a string; a Doc collects the gradient and filter definitions it needs.
"""
import math
import re
from pathlib import Path
from statistics import NormalDist

from common import SvgDoc, Timelines, num, phi, real_repr, write_art
from palette import ROOT, ART, CLIPS, WALL, WAINSCOT, WOOD, BRASS, CREAM, PLUM, INK, ACCENT, GLOW  # noqa: F401 - shared with the other generators

# Palette of the room (docs/room.md)
DARK_TEAL = "#1c3436"

FONT = "DejaVu Sans"
SERIF = "DejaVu Serif"


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


class Doc(SvgDoc):
    """An SVG document of 1280 x 720 with shared definitions, keyed by their ids."""

    def __init__(self, prefix):
        super().__init__()
        self.prefix = prefix
        self.keys = {}
        self.fields = {}

    def uid(self, kind):
        """A fresh element id for this document (the plate a text sits on, say)."""
        self.serial = getattr(self, "serial", 0) + 1
        return f"{self.prefix}_{kind}{self.serial}"

    def _id(self, kind, key):
        if key not in self.keys:
            self.keys[key] = f"{self.prefix}_{kind}{len(self.keys) + 1}"
        return self.keys[key]

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, units="bbox"):
        """A linear gradient; stops = [(offset, colour[, opacity]), ...]. Returns url(#id)."""
        key = ("lin", tuple(map(tuple, stops)), x1, y1, x2, y2, units)
        gid = self._id("lg", key)
        if gid not in self.defs:
            su = ' gradientUnits="userSpaceOnUse"' if units == "user" else ""
            s = "".join(
                f'<stop offset="{st[0]}" stop-color="{st[1]}"'
                + (f' stop-opacity="{st[2]}"' if len(st) > 2 else "") + "/>" for st in stops)
            self.defs[gid] = (f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}"{su}>'
                              f"{s}</linearGradient>")
        return f"url(#{gid})"

    def rad(self, stops, cx=0.35, cy=0.3, r=0.75, fx=None, fy=None, units="bbox"):
        key = ("rad", tuple(map(tuple, stops)), cx, cy, r, fx, fy, units)
        gid = self._id("rg", key)
        if gid not in self.defs:
            su = ' gradientUnits="userSpaceOnUse"' if units == "user" else ""
            f = f' fx="{fx}" fy="{fy}"' if fx is not None else ""
            s = "".join(
                f'<stop offset="{st[0]}" stop-color="{st[1]}"'
                + (f' stop-opacity="{st[2]}"' if len(st) > 2 else "") + "/>" for st in stops)
            self.defs[gid] = (f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}"{f}{su}>'
                              f"{s}</radialGradient>")
        return f"url(#{gid})"

    def clip(self, cid, content):
        self.defs[cid] = f'<clipPath id="{cid}">{content}</clipPath>'
        return f"url(#{cid})"

    def add(self, eid, content, transform=None):
        if PENDING:
            assert not transform, f"{eid}: the words over a transformed element would not follow it"
            everything = "".join(self.body) + content
            self.fields[eid] = [field_of(p, everything) for p in PENDING]
            PENDING.clear()
        super().add(eid, content, transform)

    def write(self, name, w=1280, h=720):
        assert not PENDING, "words drawn outside any element"
        for eid, fs in self.fields.items():
            FIELDS[f"{name}#{eid}"] = fs
        out = SvgDoc.text(self, w, h)
        # A text that names its box gets an id of its own, so a test can draw it alone and hold
        # its ink against the box it must stay inside.
        serial = iter(range(1, 1 << 30))
        out = re.sub(r"<text data-box=", lambda m: f'<text id="{self.prefix}_text{next(serial)}" data-box=', out)
        return write_art(name, out)


def shade(hexcol, f):
    """Lighten (f > 0) towards white or darken (f < 0) towards black."""
    h = hexcol.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    if f >= 0:
        r, g, b = (int(c + (255 - c) * f) for c in (r, g, b))
    else:
        r, g, b = (int(c * (1 + f)) for c in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"


# Words are not drawn into the art: they are text fields over it, in the timelines, so that the
# game shows them in the player's language (po/) and fits each to its box. Only what reads the
# same in every language stays drawn: digits, the help button's "?", the info "i", names.
# DejaVu's ascent and line height, as the game's font renderer measures them, per unit of size.
ASCENT = 0.928
LINE = 1.164
PAD = 4  # the room a field keeps from its box's edge


def translatable(s):
    return any(c.isalpha() for c in s) and len(s) > 1


def text(x, y, s, size, fill, anchor="middle", weight="bold", family=FONT, extra="", box=None, drawn=False, width=None,
         lines=1, leading=None):
    """box: the id of the drawn element (a plate, a panel's rule, the wall) the text must stay inside.
    Words become a text field over the element being drawn (see Doc.add); drawn=True keeps them
    in the art. width: the field's width, centred on x (or from x, for anchor="start"), where
    its box would reach under something else drawn beside it; else the box's, less PAD."""
    if translatable(s) and not drawn:
        alpha = re.search(r'fill-opacity="([0-9.]+)"', extra)
        colour = fill if fill.startswith("#") else TITLE_FILL
        if len(colour) == 4:  # "#000": a field's colour is written out in full
            colour = "#" + "".join(c * 2 for c in colour[1:])
        PENDING.append(dict(x=x, y=y, s=s, size=size, color=colour, anchor=anchor, bold=weight == "bold",
                            serif=family == SERIF, italic='font-style="italic"' in extra,
                            alpha=float(alpha.group(1)) if alpha else 1.0, box=box, width=width))
        return ""
    at = f'data-box="{box}" ' if box else ""
    return (f'<text {at}x="{x}" y="{y}" font-family="{family}" font-size="{size}" font-weight="{weight}" '
            f'fill="{fill}" text-anchor="{anchor}" {extra}>{esc(s)}</text>')


# The brass of the title lettering, for a field (a field has one colour, not the gradient).
TITLE_FILL = "#f2d89a"
# Texts made since the last Doc.add, and the fields of every element written: "file.svg#id" ->
# [field, ...] in the element's own coordinates.
PENDING = []
FIELDS = {}


def _box_of(markup, box):
    """x0, y0, x1, y1 of the rect or circle with id box in markup."""
    m = re.search(r'<(rect|circle)([^>]*\bid="' + re.escape(box) + r'"[^>]*)/?>', markup)
    if not m:
        raise ValueError(f"no rect or circle with id {box} to fit a text to")
    attrs = dict(re.findall(r'(\w[\w-]*)="([^"]*)"', m.group(2)))
    if m.group(1) == "circle":
        cx, cy, r = (float(attrs.get(k, 0)) for k in ("cx", "cy", "r"))
        return cx - r, cy - r, cx + r, cy + r
    x, y = float(attrs.get("x", 0)), float(attrs.get("y", 0))
    return x, y, x + float(attrs["width"]), y + float(attrs["height"])


def field_of(t, markup):
    """A text field for a pending text: its box is the element it names, its font size the
    drawn one; it may shrink to 70 % to fit a longer translation."""
    x0, y0, x1, y1 = _box_of(markup, t["box"])
    x, size = t["x"], t["size"]
    if t["anchor"] == "start":
        w = t["width"] or (x1 - PAD - x)
        left = x
        align = "left"
    else:
        w = t["width"] or 2 * min(x - x0 - PAD, x1 - PAD - x)
        left = x - w / 2
        align = "center"
    f = dict(text=t["s"], font=size, minFont=round(max(11, size * 0.7), 1), color=t["color"], width=round(w, 2),
             height=round(size * LINE, 2), align=align, bold=t["bold"], serif=t["serif"],
             x=round(left, 2), y=round(t["y"] - size * ASCENT, 2))
    # the field's box inside the element it was drawn on, so a text fitted to it stays there too
    assert x0 <= f["x"] and f["x"] + f["width"] <= x1 and y0 <= f["y"] and f["y"] + f["height"] <= y1, \
        f'"{t["s"]}" would reach out of {t["box"]}'
    if t["italic"]:
        f["italic"] = True
    if t["alpha"] != 1.0:
        f["alpha"] = t["alpha"]
    return f


# ------------------------------------------------------------------ soft shadows and glows
#
# No blur filters here: librsvg renders a filter (and an opacity on a shape) through an offscreen
# surface, which made the art far too slow to rasterize. A shadow is a stack of translucent copies
# of the silhouette, inset or grown step by step so that together they fall off like a blur; a
# round shadow or glow is one disc with a radial gradient.
#
# By default a shadow stays inside the silhouette it is cast from (the shape moved by dx, dy), so
# the drawing's ink box, which the game uses for hit tests and drops, is the same as the shape's
# and its offset copy. spread=True lets it fall off outside as well, for drawings whose box is
# the whole screen anyway.

def _phi_inv(q):
    return NormalDist().inv_cdf(q)


# how far inside its silhouette an inset shadow is centred, in blur radii
INSET = 0.6


def shadow_levels(sd, op, spread=False, n=None):
    """[(grow, fill-opacity), ...] for a stack of n copies: grow > 0 is outward. Together the
    copies reach `op` where all overlap, falling off over about 2.5 sd at the edge."""
    n = n or max(4, min(12, math.ceil(sd * 1.2) + 2))
    a = 1 - (1 - op) ** (1 / n)
    out = {}
    for k in range(n):
        z = _phi_inv((k + 0.5) / n)
        e = -sd * z if spread else min(0.0, -sd * (INSET + z))
        e = round(e, 2)
        out[e] = out.get(e, 0) + 1
    return [(e, round(1 - (1 - a) ** m, 4)) for e, m in sorted(out.items(), reverse=True)]


def shadow_rrect(x, y, w, h, r, dx=4, dy=6, sd=5, op=0.35, spread=False):
    """The soft shadow of a rounded rectangle, cast by (dx, dy)."""
    out = ['<g fill="#000" stroke="none">']
    for e, a in shadow_levels(sd, op, spread):
        ww, hh = w + 2 * e, h + 2 * e
        if ww <= 0 or hh <= 0:
            continue
        rr = max(0.0, min(r + e, ww / 2, hh / 2))
        out.append(f'<rect x="{num(x + dx - e)}" y="{num(y + dy - e)}" width="{num(ww)}" height="{num(hh)}"'
                   + (f' rx="{num(rr)}"' if rr > 0 else "") + f' fill-opacity="{a}"/>')
    out.append("</g>")
    return "".join(out)


def _disc_stops(r, sd, op, spread):
    """Radial stops for a soft disc of radius r; returns (outer radius, stops)."""
    if spread:
        R = r + 2.5 * sd
        ds = [-2.5 * sd + 5 * sd * k / 8 for k in range(9)]
        pts = [(r + d, op * (1 - phi(d / sd))) for d in ds]
    else:
        R = r
        ts = [(INSET + 2.5) * sd * k / 8 for k in range(9)]
        pts = [(r - t, op * phi((t - INSET * sd) / sd)) for t in ts]
        pts.append((r + 0.001, 0.0))
    pts = sorted((max(0.0, rho), v) for rho, v in pts)
    stops = [(0, "#000", round(pts[0][1], 3))] + [(round(min(1.0, rho / R), 4), "#000", round(v, 3)) for rho, v in pts]
    return R, stops


def soft_disc(doc, cx, cy, r, sd, colour="#000", op=0.35, spread=True):
    """A disc of radius r blurred by sd: one circle with a radial gradient."""
    R, stops = _disc_stops(r, sd, op, spread)
    g = doc.rad([(o, colour, v) for o, _, v in stops], 0.5, 0.5, 0.5)
    return f'<circle cx="{num(cx)}" cy="{num(cy)}" r="{num(R)}" fill="{g}"/>'


def shadow_circle(doc, cx, cy, r, dx=2, dy=4, sd=3, op=0.5, spread=False):
    return soft_disc(doc, cx + dx, cy + dy, r, sd, "#000", op, spread)


def offset_polygon(pts, e):
    """A convex polygon (points in either turning order) grown by e (shrunk when e < 0): each
    side moved outward by e, the corners where the moved sides meet; grown, each corner is cut
    off at e beyond the original one, so that a sharp corner does not shoot out."""
    n = len(pts)
    area = sum(pts[i][0] * pts[(i + 1) % n][1] - pts[(i + 1) % n][0] * pts[i][1] for i in range(n))
    sgn = 1 if area > 0 else -1
    lines = []
    for i in range(n):
        (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % n]
        dx, dy = x1 - x0, y1 - y0
        ln = math.hypot(dx, dy)
        nx, ny = sgn * dy / ln, -sgn * dx / ln  # outward normal
        lines.append(((x0 + nx * e, y0 + ny * e), (dx, dy)))
    out = []
    for i in range(n):
        (p, d), (q, f) = lines[i - 1], lines[i]
        den = d[0] * f[1] - d[1] * f[0]
        t = ((q[0] - p[0]) * f[1] - (q[1] - p[1]) * f[0]) / den
        out.append((p[0] + d[0] * t, p[1] + d[1] * t))
    if e <= 0:
        return out
    normals = [(sgn * d[1] / math.hypot(*d), -sgn * d[0] / math.hypot(*d)) for _, d in lines]
    for i, (vx, vy) in enumerate(pts):  # cut each corner by the line at e beyond it, across its bisector
        bx, by = normals[i - 1][0] + normals[i][0], normals[i - 1][1] + normals[i][1]
        ln = math.hypot(bx, by)
        bx, by = bx / ln, by / ln
        out = clip_polygon(out, bx, by, vx * bx + vy * by + e)
    return out


def clip_polygon(pts, nx, ny, lim):
    """The part of a convex polygon where x * nx + y * ny <= lim."""
    cut = []
    for i in range(len(pts)):
        a, b = pts[i], pts[(i + 1) % len(pts)]
        da, db = a[0] * nx + a[1] * ny - lim, b[0] * nx + b[1] * ny - lim
        if da <= 0:
            cut.append(a)
        if (da < 0) != (db < 0) and da != db:
            t = da / (da - db)
            cut.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
    return cut


def soft_polygon(pts, fill, sd, peak=1.0, n=3, bottom=None):
    """A convex polygon with edges softened by about sd: stacked grown and shrunk copies, each
    with a share of the opacity. `peak` is the fill's own strongest opacity (a gradient's first
    stop, say): where all the copies overlap they come to that again. `fill` may be a list, one
    per copy: a faint gradient is quantized in each copy, and gradients a little shifted from
    copy to copy keep the steps from lining up into bands."""
    out = []
    fills = fill if isinstance(fill, (list, tuple)) else [fill] * n
    for k, (e, a) in enumerate(shadow_levels(sd, peak, spread=True, n=n)):
        q = offset_polygon(pts, e)
        if bottom is not None:  # nothing below the page
            q = clip_polygon(q, 0, 1, bottom)
        out.append('<path d="M ' + " L ".join(f"{num(x)} {num(y)}" for x, y in q)
                   + f' Z" fill="{fills[k % len(fills)]}" fill-opacity="{round(a / peak, 4)}"/>')
    return "".join(out)


def soft_ellipse(cx, cy, rx, ry, sd, fill, op):
    """An ellipse blurred by sd: stacked grown and shrunk copies."""
    out = []
    for e, a in shadow_levels(sd, op, spread=True):
        if rx + e > 0 and ry + e > 0:
            out.append(f'<ellipse cx="{num(cx)}" cy="{num(cy)}" rx="{num(rx + e)}" ry="{num(ry + e)}" fill="{fill}" fill-opacity="{a}"/>')
    return "".join(out)


def soft_shadow(shape, box, dx=4, dy=6, sd=5, op=0.35, spread=False, transform=""):
    """The soft shadow of any silhouette (markup without fill): copies of it scaled about the
    centre of its box (x0, y0, x1, y1, in the shape's own units), each a little smaller or larger.
    `transform` is applied to the shape first (in the same units as box)."""
    x0, y0, x1, y1 = box
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
    t = f" {transform}" if transform else ""
    out = [f'<g transform="translate({dx} {dy}){t}" fill="#000" stroke="none">']
    for e, a in shadow_levels(sd, op, spread):
        sx, sy = 1 + e / hx, 1 + e / hy
        if sx <= 0.05 or sy <= 0.05:
            continue
        if e == 0:
            out.append(f'<g fill-opacity="{a}">{shape}</g>')
        else:
            out.append(f'<g fill-opacity="{a}" transform="translate({num(cx)} {num(cy)}) scale({sx:.4f} {sy:.4f}) '
                       f'translate({num(-cx)} {num(-cy)})">{shape}</g>')
    out.append("</g>")
    return "".join(out)


def rrect(x, y, w, h, r, attrs=""):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" ry="{r}" {attrs}/>'


def button(doc, w, h, label, icon="", size=None, colour=ACCENT, cx=0, cy=0, label_width=None, label_left=None):
    """A rounded accent button centred on (cx, cy): soft shadow, gradient body, glossy top, label.
    label_width keeps the label clear of an icon on both sides; label_left starts it to the right
    of one, running to the button's right end."""
    x, y, r = cx - w / 2, cy - h / 2, min(h / 2, 22)
    size = size or min(h * 0.42, 30)
    body = doc.lin([(0, shade(colour, 0.25)), (0.5, colour), (1, shade(colour, -0.25))])
    rim = shade(colour, -0.45)
    gloss = doc.lin([(0, "#ffffff", 0.55), (1, "#ffffff", 0.0)])
    plate = doc.uid("btn")
    out = [shadow_rrect(x, y, w, h, r, 3, 5, 4, 0.45),
           rrect(x, y, w, h, r, f'id="{plate}" fill="{body}" stroke="{rim}" stroke-width="2.5"'),
           rrect(x + 5, y + 3, w - 10, h * 0.45, r * 0.8, f'fill="{gloss}"'),
           rrect(x + 1.5, y + 1.5, w - 3, h - 3, r - 1.5, f'fill="none" stroke="{GLOW}" stroke-opacity="0.6" stroke-width="1.5"')]
    ty = cy + size * 0.36
    tx = cx
    if icon:
        out.append(icon)
    if label and label_left is not None:
        lw = cx + w / 2 - 14 - label_left  # clear of the rounded end
        out.append(text(label_left + 1.5, ty + 2, label, size, shade(colour, -0.6), anchor="start", extra='fill-opacity="0.55"',
                        box=plate, width=lw))
        out.append(text(label_left, ty, label, size, "#fffaf0", anchor="start", box=plate, width=lw))
    elif label:
        out.append(text(tx + 1.5, ty + 2, label, size, shade(colour, -0.6), extra='fill-opacity="0.55"', box=plate,
                        width=label_width))
        out.append(text(tx, ty, label, size, "#fffaf0", box=plate, width=label_width))
    return "".join(out)


def round_button(doc, r, glyph, colour=ACCENT, cx=0, cy=0, dark_disc=False, box_id=None):
    """A round button (glyph drawn as markup centred on cx, cy); box_id names its disc."""
    body = doc.rad([(0, shade(colour, 0.45)), (0.55, colour), (1, shade(colour, -0.35))], 0.35, 0.3, 0.8)
    idattr = f' id="{box_id}"' if box_id else ""
    out = []
    if dark_disc:
        out.append(f'<circle cx="{cx}" cy="{cy}" r="{r + 10}" fill="{INK}" fill-opacity="0.45"/>')
    out += [shadow_circle(doc, cx, cy, r, 2, 4, 3, 0.5),
            f'<circle{idattr} cx="{cx}" cy="{cy}" r="{r}" fill="{body}" stroke="{shade(colour, -0.5)}" stroke-width="2.5"/>',
            f'<ellipse cx="{cx - r * 0.15}" cy="{cy - r * 0.45}" rx="{r * 0.6}" ry="{r * 0.32}" fill="#fff" fill-opacity="0.35"/>',
            glyph]
    return "".join(out)


def brass_plate(doc, x, y, w, h, r=10):
    g = doc.lin([(0, BRASS[0]), (0.45, BRASS[1]), (1, BRASS[2])])
    return (shadow_rrect(x, y, w, h, r, 3, 5, 4, 0.4)
            + rrect(x, y, w, h, r, f'fill="{g}" stroke="#6d5420" stroke-width="2"')
            + rrect(x + 3, y + 3, w - 6, h * 0.4, r * 0.7, 'fill="#fff" fill-opacity="0.22"'))


class Toml(Timelines):
    """The timelines of the interface: floats as Python writes them, keys in the order given, and
    the words of an art (FIELDS) as children over it."""

    def __init__(self, header=""):
        super().__init__(header, real_repr)

    def child(self, sym, **kw):
        super().child(sym, **kw)
        # the words of the art, over it, on the same frames
        for f in FIELDS.get(kw.get("art"), []):
            assert not ({"origin", "keys", "scale", "scaleX", "scaleY", "rotation"} & kw.keys()), \
                f"{kw['art']}: its words would not follow its transform"
            g = dict(f, x=round(f["x"] + kw.get("x", 0), 2), y=round(f["y"] + kw.get("y", 0), 2))
            for k in ("frames", "z", "visible"):
                if k in kw:
                    g[k] = kw[k]
            super().child(sym, **g)
