#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""Checks the assets and composes a frame of a symbol into a PNG, without the game.

  tools/assets.py check                     every timeline parses, every reference resolves
  tools/assets.py compose SYMBOL FRAME OUT.png [--at NAME=FRAME ...] [--width W]

compose follows the rules of docs/assets.md (children by z then file order, keyframes interpolated,
origin, nested symbols on their frame 1 unless --at names them). It is a preview for artists; the
game's own renderer is the reference.
"""
import copy
import math
import re
import shutil
import subprocess
import sys
import tomllib
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ART = ROOT / "assets" / "art"
CLIPS = ROOT / "assets" / "clips"
SVG_NS = "http://www.w3.org/2000/svg"
XLINK = "http://www.w3.org/1999/xlink"
ET.register_namespace("", SVG_NS)
ET.register_namespace("xlink", XLINK)

PROPS = ("x", "y", "scaleX", "scaleY", "rotation", "alpha")


def load_symbols():
    symbols, errors = {}, []
    for path in sorted(CLIPS.glob("*.toml")):
        try:
            data = tomllib.loads(path.read_text())
        except Exception as e:  # noqa: BLE001 - report every file, not just the first
            errors.append(f"{path.name}: {e}")
            continue
        for name, sym in data.get("symbol", {}).items():
            entry = symbols.setdefault(name, {"frames": None, "labels": {}, "children": [], "files": []})
            entry["files"].append(path.name)
            if "frames" in sym:
                if entry["frames"] is not None:
                    errors.append(f"{path.name}: symbol {name}: frames given twice")
                entry["frames"] = sym["frames"]
            entry["labels"].update(sym.get("labels", {}))
            for i, ch in enumerate(sym.get("child", [])):
                ch = dict(ch)
                ch["_file"] = path.name
                ch["_order"] = len(entry["children"])
                entry["children"].append(ch)
    return symbols, errors


_svg_cache = {}


def svg_ids(file):
    if file not in _svg_cache:
        path = ART / file
        tree = ET.parse(path)
        _svg_cache[file] = tree
    tree = _svg_cache[file]
    return {el.get("id"): el for el in tree.iter() if el.get("id")}


def check():
    symbols, errors = load_symbols()
    for name, sym in symbols.items():
        if sym["frames"] is None:
            errors.append(f"symbol {name} ({', '.join(sym['files'])}): no frames")
            continue
        n = sym["frames"]
        for label, f in sym["labels"].items():
            if not 1 <= f <= n:
                errors.append(f"symbol {name}: label {label} = {f} outside 1..{n}")
        for ch in sym["children"]:
            where = f"{ch['_file']}: symbol {name} child {ch.get('name', '(unnamed)')}"
            kinds = [k for k in ("art", "symbol", "text") if k in ch]
            if len(kinds) > 1:
                errors.append(f"{where}: more than one of art/symbol/text")
            span = ch.get("frames", [1, n])
            if len(span) != 2 or not 1 <= span[0] <= span[1] <= n:
                errors.append(f"{where}: frames {span} outside 1..{n}")
            for key in ch.get("keys", []):
                if not span[0] <= key.get("frame", 0) <= span[1]:
                    errors.append(f"{where}: key frame {key.get('frame')} outside its span {span}")
            if "symbol" in ch and ch["symbol"] not in symbols:
                errors.append(f"{where}: no symbol {ch['symbol']}")
            if "art" in ch:
                file, _, eid = ch["art"].partition("#")
                if not (ART / file).exists():
                    errors.append(f"{where}: no file assets/art/{file}")
                else:
                    try:
                        if eid and eid not in svg_ids(file):
                            errors.append(f"{where}: no element #{eid} in {file}")
                    except ET.ParseError as e:
                        errors.append(f"{file}: {e}")
    for e in errors:
        print(e)
    print(f"{len(symbols)} symbols, {len(errors)} problems")
    return 1 if errors else 0


def value_at(ch, prop, frame):
    base = ch.get(prop)
    if base is None and prop in ("scaleX", "scaleY"):
        base = ch.get("scale", 1.0)
    if base is None:
        base = {"alpha": 1.0}.get(prop, 0.0)
    keys = [k for k in ch.get("keys", []) if prop in k or (prop in ("scaleX", "scaleY") and "scale" in k)]
    if not keys:
        return base

    def kv(k):
        return k.get(prop, k.get("scale"))

    keys.sort(key=lambda k: k["frame"])
    if frame <= keys[0]["frame"]:
        return kv(keys[0])
    for a, b in zip(keys, keys[1:]):
        if a["frame"] <= frame <= b["frame"]:
            t = (frame - a["frame"]) / (b["frame"] - a["frame"])
            return kv(a) + (kv(b) - kv(a)) * t
    return kv(keys[-1])


def mat_mul(a, b):
    return (a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1],
            a[0] * b[2] + a[2] * b[3], a[1] * b[2] + a[3] * b[3],
            a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5])


def local_matrix(ch, frame):
    x, y = value_at(ch, "x", frame), value_at(ch, "y", frame)
    sx, sy = value_at(ch, "scaleX", frame), value_at(ch, "scaleY", frame)
    r = math.radians(value_at(ch, "rotation", frame))
    ox, oy = ch.get("origin", [0, 0])
    c, s = math.cos(r), math.sin(r)
    m = (c * sx, s * sx, -s * sy, c * sy, x, y)
    return mat_mul(m, (1, 0, 0, 1, -ox, -oy))


def prefixed(file):
    """A copy of the file's tree with every id prefixed, so documents can be mixed."""
    tree = copy.deepcopy(svg_ids(file) and _svg_cache[file])
    stem = re.sub(r"\W", "_", file)
    for el in tree.iter():
        if el.get("id"):
            el.set("id", f"{stem}__{el.get('id')}")
        for attr, val in list(el.attrib.items()):
            if "url(#" in val:
                el.set(attr, val.replace("url(#", f"url(#{stem}__"))
            if attr.endswith("href") and val.startswith("#"):
                el.set(attr, f"#{stem}__{val[1:]}")
        if el.tag == f"{{{SVG_NS}}}style" and el.text:
            el.text = el.text.replace("url(#", f"url(#{stem}__")
    return tree, stem


_prefixed = {}


def element_with_ancestors(file, eid):
    if file not in _prefixed:
        _prefixed[file] = prefixed(file)
    tree, stem = _prefixed[file]
    parents = {c: p for p in tree.iter() for c in p}
    target = None
    for el in tree.iter():
        if el.get("id") == f"{stem}__{eid}":
            target = el
    if target is None:
        raise SystemExit(f"no #{eid} in {file}")
    node = copy.deepcopy(target)
    p = parents.get(target)
    while p is not None and p is not tree.getroot():
        wrap = ET.Element(f"{{{SVG_NS}}}g")
        if p.get("transform"):
            wrap.set("transform", p.get("transform"))
        wrap.append(node)
        node = wrap
        p = parents.get(p)
    defs = [copy.deepcopy(d) for d in tree.getroot().iter(f"{{{SVG_NS}}}defs")]
    styles = [copy.deepcopy(d) for d in tree.getroot().iter(f"{{{SVG_NS}}}style")]
    return node, defs + styles


def compose(symbol, frame, out, overrides, width):
    symbols, errors = load_symbols()
    if errors:
        print("\n".join(errors))
    root = ET.Element(f"{{{SVG_NS}}}svg", {"width": "1280", "height": "720", "viewBox": "0 0 1280 720"})
    defs_done = set()

    def emit(sym_name, fr, matrix, alpha, parent):
        sym = symbols[sym_name]
        kids = [c for c in sym["children"] if c.get("frames", [1, sym["frames"]])[0] <= fr <= c.get("frames", [1, sym["frames"]])[1]]
        kids.sort(key=lambda c: (c.get("z", 0), c["_order"]))
        for ch in kids:
            if not ch.get("visible", True):
                continue
            m = mat_mul(matrix, local_matrix(ch, fr))
            a = alpha * value_at(ch, "alpha", fr)
            g = ET.SubElement(parent, f"{{{SVG_NS}}}g", {"transform": "matrix(%g %g %g %g %g %g)" % m, "opacity": "%g" % a})
            if "art" in ch:
                file, _, eid = ch["art"].partition("#")
                if eid:
                    node, defs = element_with_ancestors(file, eid)
                    if file not in defs_done:
                        defs_done.add(file)
                        for d in defs:
                            root.insert(0, d)
                    g.append(node)
                else:
                    if file not in _prefixed:
                        _prefixed[file] = prefixed(file)
                    for el in list(_prefixed[file][0].getroot()):
                        g.append(copy.deepcopy(el))
            elif "symbol" in ch:
                f2 = overrides.get(ch.get("name"), 1)
                emit(ch["symbol"], f2, (1, 0, 0, 1, 0, 0), 1.0, g)
            elif "text" in ch:
                anchor = {"left": "start", "center": "middle", "right": "end"}[ch.get("align", "left")]
                w = ch.get("width", 0)
                tx = {"start": 0, "middle": w / 2, "end": w}[anchor]
                t = ET.SubElement(g, f"{{{SVG_NS}}}text", {
                    "x": str(tx), "y": str(ch.get("font", 20)), "font-size": str(ch.get("font", 20)),
                    "fill": ch.get("color", "#000"), "text-anchor": anchor, "font-family": "DejaVu Sans",
                    "font-weight": "bold" if ch.get("bold") else "normal"})
                t.text = ch["text"]

    if isinstance(frame, str) and not frame.isdigit():
        frame = symbols[symbol]["labels"][frame]
    emit(symbol, int(frame), (1, 0, 0, 1, 0, 0), 1.0, root)
    tmp = Path(out).with_suffix(".svg")
    ET.ElementTree(root).write(tmp)
    if shutil.which("rsvg-convert") is None:
        sys.exit("compose needs rsvg-convert (tools/setup.sh installs it: librsvg2-bin)")
    subprocess.run(["rsvg-convert", "-w", str(width), "-o", out, str(tmp)], check=True)
    print(f"wrote {out}")


def main(argv):
    if len(argv) >= 2 and argv[1] == "check":
        return check()
    if len(argv) >= 5 and argv[1] == "compose":
        overrides, width, rest = {}, 1280, argv[5:]
        while rest:
            if rest[0] == "--at":
                k, _, v = rest[1].partition("=")
                overrides[k] = int(v)
                rest = rest[2:]
            elif rest[0] == "--width":
                width = int(rest[1])
                rest = rest[2:]
            else:
                raise SystemExit(f"unknown option {rest[0]}")
        compose(argv[2], argv[3], argv[4], overrides, width)
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
