"""Shared drawing helpers for the interface art: palette, gradients, shadows, buttons, text.

Light comes from the top left; shadows fall to the lower right. Every helper returns SVG markup
as a string; a Doc collects the gradient and filter definitions it needs.
"""
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ART = ROOT / "assets" / "art"
CLIPS = ROOT / "assets" / "clips"

# Palette of the room (docs/room.md)
WALL = ("#3e6a6c", "#335a5c", "#284a4c")
WAINSCOT = "#2a4446"
WOOD = ("#a8714a", "#8a5a3b", "#6b4329", "#4e301d")
BRASS = ("#e2c275", "#c9a24a", "#9c7a2e")
CREAM = ("#f4ead3", "#e6d7b5")
PLUM = ("#6e4a6b", "#55385a")
INK = "#1f2a2b"
ACCENT = "#ff8a3d"
GLOW = "#ffb070"
DARK_TEAL = "#1c3436"

FONT = "DejaVu Sans"
SERIF = "DejaVu Serif"


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


class Doc:
    """An SVG document of 1280 x 720 with shared definitions."""

    def __init__(self, prefix):
        self.prefix = prefix
        self.defs = {}
        self.keys = {}
        self.body = []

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

    def blur(self, sd):
        gid = f"{self.prefix}_blur{str(sd).replace('.', '_')}"
        if gid not in self.defs:
            self.defs[gid] = (f'<filter id="{gid}" x="-50%" y="-50%" width="200%" height="200%">'
                              f'<feGaussianBlur stdDeviation="{sd}"/></filter>')
        return f"url(#{gid})"

    def clip(self, cid, content):
        self.defs[cid] = f'<clipPath id="{cid}">{content}</clipPath>'
        return f"url(#{cid})"

    def add(self, eid, content, transform=None):
        t = f' transform="{transform}"' if transform else ""
        self.body.append(f'<g id="{eid}"{t}>{content}</g>')

    def write(self, name, w=1280, h=720):
        path = ART / name
        out = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
               f'width="{w}" height="{h}" viewBox="0 0 {w} {h}">', "<defs>"]
        out += list(self.defs.values())
        out.append("</defs>")
        out += self.body
        out.append("</svg>")
        path.write_text("\n".join(out) + "\n")
        return path


def shade(hexcol, f):
    """Lighten (f > 0) towards white or darken (f < 0) towards black."""
    h = hexcol.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    if f >= 0:
        r, g, b = (int(c + (255 - c) * f) for c in (r, g, b))
    else:
        r, g, b = (int(c * (1 + f)) for c in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"


def text(x, y, s, size, fill, anchor="middle", weight="bold", family=FONT, extra=""):
    return (f'<text x="{x}" y="{y}" font-family="{family}" font-size="{size}" font-weight="{weight}" '
            f'fill="{fill}" text-anchor="{anchor}" {extra}>{esc(s)}</text>')


def soft_shadow(doc, shape, dx=4, dy=6, sd=5, op=0.35):
    """A blurred dark copy of `shape` (markup without fill) offset to the lower right."""
    return (f'<g transform="translate({dx} {dy})" filter="{doc.blur(sd)}" opacity="{op}">'
            f'<g fill="#000" stroke="none">{shape}</g></g>')


def rrect(x, y, w, h, r, attrs=""):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" ry="{r}" {attrs}/>'


def button(doc, w, h, label, icon="", size=None, colour=ACCENT, cx=0, cy=0):
    """A rounded accent button centred on (cx, cy): soft shadow, gradient body, glossy top, label."""
    x, y, r = cx - w / 2, cy - h / 2, min(h / 2, 22)
    size = size or min(h * 0.42, 30)
    body = doc.lin([(0, shade(colour, 0.25)), (0.5, colour), (1, shade(colour, -0.25))])
    rim = shade(colour, -0.45)
    gloss = doc.lin([(0, "#ffffff", 0.55), (1, "#ffffff", 0.0)])
    out = [soft_shadow(doc, rrect(x, y, w, h, r), 3, 5, 4, 0.45),
           rrect(x, y, w, h, r, f'fill="{body}" stroke="{rim}" stroke-width="2.5"'),
           rrect(x + 5, y + 3, w - 10, h * 0.45, r * 0.8, f'fill="{gloss}"'),
           rrect(x + 1.5, y + 1.5, w - 3, h - 3, r - 1.5, f'fill="none" stroke="{GLOW}" stroke-opacity="0.6" stroke-width="1.5"')]
    ty = cy + size * 0.36
    tx = cx
    if icon:
        out.append(icon)
    if label:
        out.append(text(tx + 1.5, ty + 2, label, size, shade(colour, -0.6), extra='opacity="0.55"'))
        out.append(text(tx, ty, label, size, "#fffaf0"))
    return "".join(out)


def round_button(doc, r, glyph, colour=ACCENT, cx=0, cy=0, dark_disc=False):
    """A round button (glyph drawn as markup centred on cx, cy)."""
    body = doc.rad([(0, shade(colour, 0.45)), (0.55, colour), (1, shade(colour, -0.35))], 0.35, 0.3, 0.8)
    out = []
    if dark_disc:
        out.append(f'<circle cx="{cx}" cy="{cy}" r="{r + 10}" fill="{INK}" fill-opacity="0.45"/>')
    out += [soft_shadow(doc, f'<circle cx="{cx}" cy="{cy}" r="{r}"/>', 2, 4, 3, 0.5),
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{body}" stroke="{shade(colour, -0.5)}" stroke-width="2.5"/>',
            f'<ellipse cx="{cx - r * 0.15}" cy="{cy - r * 0.45}" rx="{r * 0.6}" ry="{r * 0.32}" fill="#fff" fill-opacity="0.35"/>',
            glyph]
    return "".join(out)


def brass_plate(doc, x, y, w, h, r=10):
    g = doc.lin([(0, BRASS[0]), (0.45, BRASS[1]), (1, BRASS[2])])
    return (soft_shadow(doc, rrect(x, y, w, h, r), 3, 5, 4, 0.4)
            + rrect(x, y, w, h, r, f'fill="{g}" stroke="#6d5420" stroke-width="2"')
            + rrect(x + 3, y + 3, w - 6, h * 0.4, r * 0.7, 'fill="#fff" fill-opacity="0.22"'))


def toml_str(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, (int, float)):
        return repr(round(v, 3)) if isinstance(v, float) else str(v)
    if isinstance(v, str):
        return '"' + v.replace("\\", "\\\\").replace('"', '\\"') + '"'
    if isinstance(v, (list, tuple)):
        return "[" + ", ".join(toml_str(x) for x in v) + "]"
    if isinstance(v, dict):
        return "{ " + ", ".join(f"{k} = {toml_str(x)}" for k, x in v.items()) + " }"
    raise TypeError(v)


class Toml:
    """Writes symbol timelines."""

    def __init__(self, header=""):
        self.lines = [f"# {line}" for line in header.splitlines()] + [""]

    def symbol(self, name, frames=None, labels=None, stops=None, comment=""):
        if comment:
            self.lines.append(f"# {comment}")
        self.lines.append(f"[symbol.{name}]")
        if frames is not None:
            self.lines.append(f"frames = {frames}")
        if labels:
            self.lines.append(f"labels = {toml_str(labels)}")
        if stops:
            self.lines.append(f"stops = {toml_str(stops)}")
        self.lines.append("")

    def child(self, sym, **kw):
        self.lines.append(f"[[symbol.{sym}.child]]")
        for k, v in kw.items():
            if k == "keys":
                self.lines.append("keys = [")
                for key in v:
                    self.lines.append(f"  {toml_str(key)},")
                self.lines.append("]")
            else:
                self.lines.append(f"{k} = {toml_str(v)}")
        self.lines.append("")

    def write(self, name):
        (CLIPS / name).write_text("\n".join(self.lines))
