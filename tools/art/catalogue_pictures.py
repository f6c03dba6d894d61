#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""The more-games catalogue: the fictional games keyhole-server lists, and one picture for each.

Writes server/data/catalogue.toml and server/data/pictures/<id>-<slug>.png (150 x 100, the size of
the catalogue panel's picture frames: its captions sit 102 units below each frame's top). Each
picture is drawn as SVG in the room's palette (flat shapes, soft gradients, light from the top
left, brass and cream) and rasterized with rsvg-convert.

    python3 tools/art/catalogue_pictures.py [--sheet FILE.png]

--sheet also writes a contact sheet of every picture, for looking them over.
"""
import argparse
import base64
import math
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from common import SERVER_DATA, toml_string
from palette import WOOD, BRASS, CREAM, PLUM, INK, ACCENT

OUT = SERVER_DATA
W, H = 150, 100
SERIF = "DejaVu Serif"
SANS = "DejaVu Sans"

# Backdrops: (top, bottom) of the wall gradient, and the floor or band colour.
BACKS = {
    "teal": ("#4a7a7c", "#284a4c", "#1c3436"),
    "plum": ("#7e5a7b", "#4a304d", "#33213a"),
    "wood": ("#b07c55", "#6b4329", "#4e301d"),
    "night": ("#2f4a66", "#141f33", "#0d1422"),
    "cream": ("#f4ead3", "#d8c6a0", "#a8916a"),
    "rose": ("#c98a8c", "#7a4a5a", "#55303f"),
    "moss": ("#6f8a5a", "#3c5236", "#2a3a26"),
    "dusk": ("#d9925a", "#6e4a6b", "#3e2a40"),
}

# id, name, category, motif, backdrop, lettering style
GAMES = [
    # Escape_Game
    (101, "Lantern Cellar", "Escape_Game", "lantern", "wood", "serif"),
    (102, "The Brass Key", "Escape_Game", "key", "teal", "serif"),
    (103, "Clockmaker's Attic", "Escape_Game", "clock", "plum", "serif"),
    (104, "Locked Greenhouse", "Escape_Game", "dome", "moss", "sans"),
    (105, "Lighthouse Keep", "Escape_Game", "lighthouse", "night", "serif"),
    (106, "The Quiet Library", "Escape_Game", "books", "wood", "sans"),
    (107, "Velvet Study", "Escape_Game", "door", "plum", "italic"),
    (108, "Moonlit Observatory", "Escape_Game", "telescope", "night", "italic"),
    (109, "Tidewater Cabin", "Escape_Game", "cabin", "dusk", "serif"),
    (110, "Cipher Tower", "Escape_Game", "tower", "teal", "sans"),
    (111, "Hollow Oak Lodge", "Escape_Game", "tree", "moss", "serif"),
    (112, "Candlewick Vault", "Escape_Game", "candle", "night", "sans"),
    # Dress_up_Game
    (201, "Tea Party Wardrobe", "Dress_up_Game", "teacup", "rose", "italic"),
    (202, "Velvet Ballroom", "Dress_up_Game", "dress", "plum", "italic"),
    (203, "Winter Coats", "Dress_up_Game", "coat", "teal", "sans"),
    (204, "The Milliner", "Dress_up_Game", "hat", "cream", "serif"),
    (205, "Garden Gala", "Dress_up_Game", "dress", "moss", "serif"),
    (206, "Masquerade Night", "Dress_up_Game", "mask", "night", "italic"),
    (207, "Seaside Stripes", "Dress_up_Game", "coat", "dusk", "sans"),
    (208, "Tailor's Ribbon", "Dress_up_Game", "spool", "wood", "serif"),
    (209, "Autumn Scarves", "Dress_up_Game", "scarf", "dusk", "italic"),
    (210, "Paper Dolls", "Dress_up_Game", "doll", "cream", "sans"),
    (211, "Festival Crowns", "Dress_up_Game", "crown", "plum", "serif"),
    (212, "Silk and Lace", "Dress_up_Game", "hat", "rose", "italic"),
    # Kissing_Game
    (301, "Rooftop Serenade", "Kissing_Game", "moon", "night", "italic"),
    (302, "Love Letters", "Kissing_Game", "letter", "cream", "italic"),
    (303, "The Garden Gate", "Kissing_Game", "gate", "moss", "serif"),
    (304, "Rose Balcony", "Kissing_Game", "rose", "rose", "italic"),
    (305, "Lantern Bridge", "Kissing_Game", "bridge", "dusk", "serif"),
    (306, "Picnic Hearts", "Kissing_Game", "hearts", "moss", "sans"),
    (307, "Starlit Waltz", "Kissing_Game", "hearts", "night", "italic"),
    (308, "Secret Valentine", "Kissing_Game", "letter", "rose", "serif"),
    (309, "Cafe for Two", "Kissing_Game", "teacup", "wood", "sans"),
    (310, "Carousel Evening", "Kissing_Game", "carousel", "plum", "serif"),
    (311, "Moon Swing", "Kissing_Game", "moon", "dusk", "sans"),
    (312, "Umbrella Rain", "Kissing_Game", "umbrella", "teal", "italic"),
    # Hidden_Objects
    (401, "Cabinet of Curios", "Hidden_Objects", "magnifier", "wood", "serif"),
    (402, "The Market Hall", "Hidden_Objects", "basket", "cream", "sans"),
    (403, "Toy Shop Shelves", "Hidden_Objects", "doll", "teal", "serif"),
    (404, "Sunken Galleon", "Hidden_Objects", "ship", "night", "serif"),
    (405, "Attic Treasures", "Hidden_Objects", "chest", "plum", "sans"),
    (406, "Apothecary Jars", "Hidden_Objects", "jars", "moss", "italic"),
    (407, "The Map Room", "Hidden_Objects", "compass", "cream", "serif"),
    (408, "Bakery Morning", "Hidden_Objects", "basket", "dusk", "italic"),
    (409, "Potting Shed", "Hidden_Objects", "pot", "wood", "sans"),
    (410, "Museum After Dark", "Hidden_Objects", "magnifier", "night", "sans"),
    (411, "The Junk Drawer", "Hidden_Objects", "key", "rose", "sans"),
    (412, "Winter Station", "Hidden_Objects", "lantern", "teal", "italic"),
]


def slug(name):
    return re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-")


class Pic:
    """One 150 x 100 SVG picture with its own gradient definitions."""

    def __init__(self):
        self.defs, self.body = [], []

    def grad(self, top, bottom, x2=0, y2=1):
        gid = f"g{len(self.defs)}"
        self.defs.append(f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
                         f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
                         '</linearGradient>')
        return f"url(#{gid})"

    def rgrad(self, inner, outer, opacity=1):
        gid = f"g{len(self.defs)}"
        self.defs.append(f'<radialGradient id="{gid}" cx="0.5" cy="0.5" r="0.5">'
                         f'<stop offset="0" stop-color="{inner}" stop-opacity="{opacity}"/>'
                         f'<stop offset="1" stop-color="{outer}" stop-opacity="0"/></radialGradient>')
        return f"url(#{gid})"

    def add(self, s):
        self.body.append(s)

    def svg(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">'
                f'<defs>{"".join(self.defs)}</defs>{"".join(self.body)}</svg>')


def shadow(cx, cy, rx, ry=3):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#000" fill-opacity="0.28"/>'


def brass(p):
    return p.grad(BRASS[0], BRASS[2], 1, 1)


def wood(p):
    return p.grad(WOOD[0], WOOD[2], 1, 1)


# ------------------------------------------------------------------ motifs, drawn around (75, 46)

def m_lantern(p, c):
    b = brass(p)
    p.add(f'<circle cx="75" cy="44" r="26" fill="{p.rgrad(ACCENT, ACCENT, 0.55)}"/>')
    p.add(shadow(76, 70, 16))
    p.add(f'<path d="M70 18 Q75 10 80 18" fill="none" stroke="{BRASS[1]}" stroke-width="2.5"/>')
    p.add(f'<rect x="64" y="18" width="22" height="6" rx="2" fill="{b}"/>')
    p.add(f'<rect x="66" y="24" width="18" height="36" fill="#ffd9a0" fill-opacity="0.85" stroke="{BRASS[2]}" stroke-width="2"/>')
    p.add('<path d="M75 34 Q80 42 75 50 Q70 42 75 34 Z" fill="#ff9a4a"/>')
    p.add(f'<rect x="62" y="60" width="26" height="7" rx="2" fill="{b}"/>')


def m_key(p, c):
    b = brass(p)
    p.add(shadow(78, 66, 38))
    p.add(f'<g transform="rotate(-18 75 46)"><circle cx="48" cy="46" r="15" fill="{b}" stroke="{BRASS[2]}" stroke-width="2"/>'
          f'<circle cx="48" cy="46" r="6" fill="{c[1]}"/>'
          f'<rect x="60" y="42" width="50" height="8" rx="2" fill="{b}"/>'
          f'<rect x="94" y="50" width="6" height="11" fill="{b}"/><rect x="103" y="50" width="6" height="8" fill="{b}"/></g>')


def m_clock(p, c):
    p.add(shadow(75, 72, 26))
    p.add(f'<circle cx="75" cy="44" r="27" fill="{wood(p)}"/>')
    p.add(f'<circle cx="75" cy="44" r="21" fill="{CREAM[0]}" stroke="{BRASS[1]}" stroke-width="2.5"/>')
    for k in range(12):
        a = k * math.pi / 6
        p.add(f'<circle cx="{75 + 17 * math.cos(a):.1f}" cy="{44 + 17 * math.sin(a):.1f}" r="1.3" fill="{INK}"/>')
    p.add(f'<path d="M75 44 L75 30 M75 44 L85 49" stroke="{INK}" stroke-width="2.5" stroke-linecap="round"/>')
    p.add(f'<circle cx="75" cy="44" r="2.5" fill="{BRASS[2]}"/>')


def m_dome(p, c):
    p.add(shadow(75, 72, 28))
    p.add(f'<rect x="48" y="64" width="54" height="7" rx="2" fill="{wood(p)}"/>')
    p.add('<path d="M75 64 Q70 50 62 44 M75 64 Q78 46 88 38 M75 64 L75 40" stroke="#3c6a3a" stroke-width="2.5" fill="none"/>')
    for x, y in [(62, 44), (88, 38), (75, 38), (68, 52), (84, 50)]:
        p.add(f'<ellipse cx="{x}" cy="{y}" rx="6" ry="3.5" fill="#6fa05a" transform="rotate(-30 {x} {y})"/>')
    p.add(f'<circle cx="75" cy="36" r="4" fill="{ACCENT}"/>')
    p.add('<path d="M52 64 L52 38 Q52 14 75 14 Q98 14 98 38 L98 64" fill="#dff2ee" fill-opacity="0.22" stroke="#eafaf6" stroke-opacity="0.7" stroke-width="2"/>')
    p.add('<path d="M58 40 Q58 22 70 19" stroke="#ffffff" stroke-opacity="0.6" stroke-width="2.5" fill="none"/>')


def m_lighthouse(p, c):
    p.add(f'<path d="M80 24 L150 4 L150 30 Z" fill="#ffe7a8" fill-opacity="0.35"/>')
    p.add('<path d="M0 66 Q40 60 75 68 T150 64 L150 100 L0 100 Z" fill="#1a2c40"/>')
    p.add(f'<path d="M66 68 L70 28 L84 28 L88 68 Z" fill="{CREAM[0]}"/>')
    p.add('<path d="M67.4 56 L86.6 56 L85.6 48 L68.4 48 Z M69 40 L85 40 L84.5 34 L69.5 34 Z" fill="#b8484a"/>')
    p.add(f'<rect x="68" y="18" width="18" height="10" fill="#ffd070"/><path d="M66 18 L77 10 L88 18 Z" fill="{BRASS[2]}"/>')


def m_books(p, c):
    p.add(f'<rect x="30" y="66" width="90" height="6" fill="{wood(p)}"/>')
    cols = ["#8a3b3b", "#3e6a6c", PLUM[0], "#c9a24a", "#4e6a3a", "#8a5a3b", "#55385a"]
    x = 36
    for k, col in enumerate(cols):
        w, h = 9 + (k % 3) * 2, 32 + (k * 7) % 14
        tilt = ' transform="rotate(12 %d 66)"' % (x + w) if k == 5 else ""
        p.add(f'<g{tilt}><rect x="{x}" y="{66 - h}" width="{w}" height="{h}" fill="{col}"/>'
              f'<rect x="{x}" y="{66 - h + 6}" width="{w}" height="2" fill="{BRASS[0]}"/></g>')
        x += w + 2


def m_door(p, c):
    p.add(shadow(75, 74, 26))
    p.add(f'<path d="M55 74 L55 30 Q55 14 75 14 Q95 14 95 30 L95 74 Z" fill="{wood(p)}" stroke="{WOOD[3]}" stroke-width="2"/>')
    p.add(f'<path d="M61 40 L61 30 Q61 21 75 21 Q89 21 89 30 L89 40 Z M61 46 L89 46 L89 68 L61 68 Z" fill="none" stroke="{WOOD[3]}" stroke-width="1.5"/>')
    p.add(f'<circle cx="88" cy="50" r="3" fill="{BRASS[0]}"/>')
    p.add('<path d="M75 54 m-2 0 a2 2 0 1 1 4 0 l1 6 h-6 Z" fill="#1a1010"/>')


def m_telescope(p, c):
    for x, y in [(20, 20), (40, 12), (118, 18), (132, 40), (100, 10), (28, 44)]:
        p.add(f'<circle cx="{x}" cy="{y}" r="1.3" fill="{CREAM[0]}"/>')
    p.add(f'<circle cx="108" cy="28" r="12" fill="{CREAM[0]}"/><circle cx="113" cy="24" r="10" fill="{c[0]}"/>')
    p.add(f'<g transform="rotate(-28 70 50)"><rect x="40" y="44" width="56" height="11" rx="3" fill="{brass(p)}"/>'
          f'<rect x="90" y="42" width="10" height="15" rx="2" fill="{BRASS[2]}"/></g>')
    p.add(f'<path d="M66 52 L54 76 M66 52 L78 76 M66 52 L66 76" stroke="{WOOD[2]}" stroke-width="3"/>')


def m_cabin(p, c):
    p.add('<path d="M0 70 Q75 62 150 70 L150 100 L0 100 Z" fill="#2c4c4e"/>')
    p.add(f'<rect x="50" y="42" width="50" height="28" fill="{wood(p)}"/>')
    for y in range(46, 70, 6):
        p.add(f'<rect x="50" y="{y}" width="50" height="1.2" fill="{WOOD[3]}" fill-opacity="0.6"/>')
    p.add(f'<path d="M44 44 L75 22 L106 44 Z" fill="{PLUM[1]}"/>')
    p.add('<rect x="58" y="50" width="12" height="10" fill="#ffd070"/><rect x="80" y="52" width="10" height="18" fill="#3a2414"/>')
    p.add(f'<rect x="88" y="26" width="6" height="12" fill="{WOOD[3]}"/>')


def m_tower(p, c):
    p.add(f'<rect x="62" y="26" width="26" height="50" fill="{CREAM[1]}"/>')
    p.add(f'<path d="M60 26 L60 18 L65 18 L65 22 L70 22 L70 18 L75 18 L75 22 L80 22 L80 18 L85 18 L85 22 L90 22 L90 18 L90 26 Z" fill="{CREAM[1]}"/>')
    p.add(f'<rect x="62" y="26" width="26" height="50" fill="{p.grad("#ffffff", "#000000", 1, 0)}" fill-opacity="0.15"/>')
    p.add('<path d="M70 44 L70 38 Q75 33 80 38 L80 44 Z" fill="#1a1a22"/>')
    for k, ch in enumerate("A7Q"):
        p.add(f'<text x="{66 + k * 9}" y="62" font-family="{SANS}" font-size="8" font-weight="bold" fill="{ACCENT}">{ch}</text>')


def m_tree(p, c):
    p.add(shadow(75, 74, 34))
    p.add(f'<path d="M66 74 Q70 56 68 44 L82 44 Q80 56 86 74 Z" fill="{wood(p)}"/>')
    p.add('<ellipse cx="76" cy="60" rx="4" ry="6" fill="#2a180c"/>')
    for x, y, r in [(62, 36, 16), (88, 34, 17), (75, 24, 18), (75, 40, 14)]:
        p.add(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#5a7f44"/>')
    p.add('<circle cx="68" cy="22" r="8" fill="#7aa060" fill-opacity="0.8"/>')


def m_candle(p, c):
    p.add(f'<circle cx="75" cy="28" r="22" fill="{p.rgrad("#ffc070", "#ffc070", 0.6)}"/>')
    p.add(shadow(75, 72, 22))
    p.add(f'<ellipse cx="75" cy="68" rx="20" ry="5" fill="{brass(p)}"/>')
    p.add(f'<rect x="68" y="34" width="14" height="32" fill="{CREAM[0]}"/><path d="M68 36 Q72 40 70 46" stroke="{CREAM[1]}" stroke-width="2" fill="none"/>')
    p.add('<path d="M75 18 Q81 26 75 32 Q69 26 75 18 Z" fill="#ffb040"/><path d="M75 23 Q78 27 75 31 Q72 27 75 23 Z" fill="#fff2c0"/>')


def m_teacup(p, c):
    p.add(shadow(75, 70, 30))
    p.add(f'<ellipse cx="75" cy="66" rx="30" ry="6" fill="{CREAM[1]}"/>')
    p.add(f'<path d="M52 38 L98 38 Q96 64 75 64 Q54 64 52 38 Z" fill="{CREAM[0]}"/>')
    p.add(f'<path d="M98 44 Q110 44 106 52 Q102 58 94 56" fill="none" stroke="{CREAM[0]}" stroke-width="4"/>')
    p.add(f'<ellipse cx="75" cy="38" rx="23" ry="4" fill="#8a5a3b"/><path d="M56 46 Q75 52 94 46" stroke="{c[1]}" stroke-width="2.5" fill="none"/>')
    p.add(f'<path d="M68 30 Q64 24 70 18 M80 30 Q76 22 82 16" stroke="{CREAM[0]}" stroke-opacity="0.6" stroke-width="2" fill="none"/>')


def m_dress(p, c):
    p.add(f'<path d="M75 10 L75 16" stroke="{BRASS[1]}" stroke-width="2"/><path d="M60 20 L75 14 L90 20" stroke="{BRASS[1]}" stroke-width="2" fill="none"/>')
    p.add(f'<path d="M66 20 L84 20 L82 36 Q100 56 104 76 L46 76 Q50 56 68 36 Z" fill="{p.grad(c[0], c[2])}" stroke="{CREAM[0]}" stroke-opacity="0.5"/>')
    p.add(f'<rect x="67" y="34" width="16" height="4" fill="{BRASS[0]}"/>')
    p.add(f'<path d="M52 70 Q60 66 68 70 T84 70 T100 70" stroke="{CREAM[0]}" stroke-width="1.5" fill="none"/>')


def m_coat(p, c):
    p.add(f'<path d="M62 16 Q75 8 88 16" stroke="{BRASS[1]}" stroke-width="2.5" fill="none"/>')
    p.add(f'<path d="M60 20 L90 20 L102 34 L96 40 L94 76 L56 76 L54 40 L48 34 Z" fill="{p.grad(ACCENT, "#b5562a") if c[0] != BACKS["dusk"][0] else p.grad("#3e6a6c", "#1c3436")}"/>')
    p.add(f'<path d="M75 22 L75 76" stroke="{INK}" stroke-opacity="0.4" stroke-width="1.5"/>')
    for y in (34, 46, 58):
        p.add(f'<circle cx="79" cy="{y}" r="2" fill="{BRASS[0]}"/>')
    p.add(f'<path d="M60 20 L75 36 L90 20" fill="none" stroke="{CREAM[0]}" stroke-width="2"/>')


def m_hat(p, c):
    p.add(shadow(75, 70, 36))
    p.add(f'<ellipse cx="75" cy="62" rx="38" ry="9" fill="{p.grad(PLUM[0], PLUM[1])}"/>')
    p.add(f'<path d="M55 60 Q55 30 75 30 Q95 30 95 60 Z" fill="{p.grad(PLUM[0], PLUM[1])}"/>')
    p.add(f'<path d="M55 54 Q75 58 95 54 L95 60 Q75 64 55 60 Z" fill="{BRASS[1]}"/>')
    p.add(f'<path d="M90 52 Q112 30 100 20 Q98 38 88 50 Z" fill="{CREAM[0]}"/>')


def m_mask(p, c):
    p.add(f'<path d="M40 40 Q58 30 75 40 Q92 30 110 40 Q110 62 92 62 Q80 62 75 52 Q70 62 58 62 Q40 62 40 40 Z" fill="{p.grad(BRASS[0], BRASS[2], 1, 1)}"/>')
    p.add(f'<ellipse cx="58" cy="46" rx="8" ry="5" fill="{c[2]}"/><ellipse cx="92" cy="46" rx="8" ry="5" fill="{c[2]}"/>')
    p.add(f'<path d="M110 40 Q122 28 118 14 M112 42 Q128 34 130 22" stroke="{ACCENT}" stroke-width="3" fill="none"/>')
    p.add(f'<path d="M75 62 L75 84" stroke="{WOOD[1]}" stroke-width="3"/>')


def m_spool(p, c):
    p.add(shadow(75, 72, 24))
    p.add(f'<rect x="56" y="22" width="38" height="6" rx="2" fill="{wood(p)}"/><rect x="56" y="64" width="38" height="6" rx="2" fill="{wood(p)}"/>')
    p.add(f'<rect x="62" y="28" width="26" height="36" fill="{ACCENT}"/>')
    for y in range(31, 64, 4):
        p.add(f'<path d="M62 {y} L88 {y + 2}" stroke="#c45a20" stroke-width="1"/>')
    p.add(f'<path d="M88 46 Q110 50 104 70 Q100 82 120 84" stroke="{ACCENT}" stroke-width="2" fill="none"/>')
    p.add(f'<path d="M30 30 L46 76" stroke="{CREAM[1]}" stroke-width="1.8"/><ellipse cx="31" cy="33" rx="1.5" ry="3" fill="none" stroke="{CREAM[1]}"/>')


def m_scarf(p, c):
    p.add(f'<path d="M40 24 Q75 40 110 24 L112 34 Q75 52 38 34 Z" fill="{ACCENT}"/>')
    p.add(f'<path d="M84 40 L96 80 L84 82 L76 44 Z" fill="#d26a2c"/>')
    for y in (52, 62, 72):
        p.add(f'<path d="M{80 + (y - 40) * 0.3:.1f} {y} L{92 + (y - 40) * 0.1:.1f} {y - 2}" stroke="{CREAM[0]}" stroke-width="2"/>')
    for x in range(85, 97, 3):
        p.add(f'<path d="M{x} 81 L{x} 87" stroke="#d26a2c" stroke-width="1.5"/>')
    for x, y in [(32, 60), (50, 70), (118, 58)]:
        p.add(f'<path d="M{x} {y} q6 -8 12 0 q-6 8 -12 0 Z" fill="#c9702a" transform="rotate(30 {x} {y})"/>')


def m_doll(p, c):
    for k, (x, col) in enumerate([(48, "#b8484a"), (75, "#3e6a6c"), (102, PLUM[0])]):
        p.add(f'<circle cx="{x}" cy="30" r="8" fill="{CREAM[0]}"/>')
        p.add(f'<path d="M{x - 8} 28 Q{x} 16 {x + 8} 28" fill="{WOOD[2]}"/>')
        p.add(f'<path d="M{x - 6} 38 L{x + 6} 38 L{x + 12} 68 L{x - 12} 68 Z" fill="{col}"/>')
        p.add(f'<path d="M{x - 6} 42 L{x - 18} 48 M{x + 6} 42 L{x + 18} 48" stroke="{CREAM[0]}" stroke-width="3" stroke-linecap="round"/>')
        p.add(f'<path d="M{x - 4} 68 L{x - 4} 76 M{x + 4} 68 L{x + 4} 76" stroke="{CREAM[0]}" stroke-width="3"/>')


def m_crown(p, c):
    p.add(shadow(75, 68, 30))
    p.add(f'<path d="M46 62 L42 28 L58 44 L75 20 L92 44 L108 28 L104 62 Z" fill="{brass(p)}" stroke="{BRASS[2]}" stroke-width="1.5"/>')
    p.add(f'<rect x="46" y="56" width="58" height="8" fill="{BRASS[2]}"/>')
    for x, col in [(60, "#b8484a"), (75, "#3e8a8c"), (90, "#b8484a")]:
        p.add(f'<circle cx="{x}" cy="60" r="3" fill="{col}"/>')
    for x, y in [(42, 28), (75, 20), (108, 28)]:
        p.add(f'<circle cx="{x}" cy="{y}" r="3" fill="{CREAM[0]}"/>')


def m_moon(p, c):
    p.add(f'<circle cx="98" cy="30" r="20" fill="{CREAM[0]}"/><circle cx="106" cy="24" r="17" fill="{c[0]}"/>')
    for x, y in [(20, 16), (38, 30), (130, 60), (60, 12)]:
        p.add(f'<circle cx="{x}" cy="{y}" r="1.2" fill="{CREAM[0]}"/>')
    p.add(f'<path d="M90 12 L90 52 M106 12 L106 46" stroke="{CREAM[1]}" stroke-width="1"/>')
    p.add(f'<rect x="84" y="50" width="28" height="4" rx="1" fill="{wood(p)}"/>')
    p.add(f'<path d="M0 72 L30 72 L30 60 L46 60 L46 72 L150 72 L150 100 L0 100 Z" fill="{INK}"/>')
    p.add(f'<circle cx="92" cy="44" r="3.5" fill="#f0c8a0"/><path d="M89 48 L95 48 L96 50 L88 50 Z" fill="{ACCENT}"/>')


def m_letter(p, c):
    p.add(shadow(75, 72, 34))
    p.add(f'<g transform="rotate(-8 75 46)"><rect x="42" y="26" width="66" height="42" rx="2" fill="{CREAM[0]}"/>'
          f'<path d="M42 26 L75 52 L108 26" fill="none" stroke="{CREAM[1]}" stroke-width="2"/>'
          f'<path d="M75 48 m0 6 l-8 -8 a4 4 0 0 1 8 -5 a4 4 0 0 1 8 5 Z" fill="#b8484a"/></g>')


def m_gate(p, c):
    p.add(f'<rect x="40" y="20" width="8" height="56" fill="{WOOD[2]}"/><rect x="102" y="20" width="8" height="56" fill="{WOOD[2]}"/>')
    p.add(f'<path d="M48 30 Q75 10 102 30" stroke="{INK}" stroke-width="3" fill="none"/>')
    for x in range(54, 100, 8):
        p.add(f'<path d="M{x} 76 L{x} 32" stroke="{INK}" stroke-width="2"/>')
    p.add(f'<path d="M48 52 L102 52" stroke="{INK}" stroke-width="2"/>')
    for x, y in [(44, 22), (50, 34), (38, 44), (106, 24), (100, 36), (112, 48)]:
        p.add(f'<circle cx="{x}" cy="{y}" r="4" fill="#d87a8a"/>')
    for x, y in [(40, 30), (108, 32)]:
        p.add(f'<ellipse cx="{x}" cy="{y}" rx="5" ry="3" fill="#6fa05a"/>')


def m_rose(p, c):
    p.add(f'<path d="M75 78 Q72 60 75 44" stroke="#3c6a3a" stroke-width="3" fill="none"/>')
    p.add('<path d="M74 62 Q62 56 58 62 Q66 68 74 64 Z" fill="#6fa05a"/>')
    p.add(f'<circle cx="75" cy="34" r="16" fill="#b8484a"/>')
    p.add('<path d="M63 34 Q75 20 87 34 Q75 44 63 34 Z" fill="#d0606a"/><path d="M69 32 Q75 24 81 32 Q75 38 69 32 Z" fill="#8a2f3a"/>')
    p.add(f'<path d="M30 80 L30 50 M30 50 L120 50 M120 50 L120 80" stroke="{CREAM[1]}" stroke-width="2" fill="none"/>')
    for x in range(36, 118, 8):
        p.add(f'<path d="M{x} 50 L{x} 80" stroke="{CREAM[1]}" stroke-width="1.2"/>')


def m_bridge(p, c):
    p.add('<path d="M0 74 L150 74 L150 100 L0 100 Z" fill="#1c3436"/>')
    p.add(f'<path d="M10 74 Q75 30 140 74" stroke="{WOOD[1]}" stroke-width="6" fill="none"/>')
    for x in range(24, 130, 14):
        y = 74 - 44 * (1 - ((x - 75) / 65) ** 2) * 0.98
        p.add(f'<path d="M{x} {y + 2:.1f} L{x} 74" stroke="{WOOD[2]}" stroke-width="2"/>')
    for x in (44, 75, 106):
        y = 74 - 44 * (1 - ((x - 75) / 65) ** 2) * 0.98
        p.add(f'<circle cx="{x}" cy="{y - 10:.1f}" r="8" fill="{p.rgrad(ACCENT, ACCENT, 0.6)}"/>')
        p.add(f'<rect x="{x - 3}" y="{y - 14:.1f}" width="6" height="8" rx="2" fill="#ffcf70"/>')


def m_hearts(p, c):
    def heart(x, y, s, col):
        return (f'<path transform="translate({x} {y}) scale({s})" d="M0 6 C-12 -4 -8 -14 0 -8 C8 -14 12 -4 0 6 Z" fill="{col}"/>')
    p.add(heart(62, 42, 2.0, "#b8484a"))
    p.add(heart(92, 34, 1.4, ACCENT))
    p.add(heart(100, 62, 0.9, CREAM[0]))
    p.add(heart(44, 22, 0.8, "#d87a8a"))
    p.add(f'<path d="M30 78 L120 78" stroke="{CREAM[1]}" stroke-width="1" stroke-dasharray="3 3"/>')


def m_carousel(p, c):
    p.add(f'<path d="M40 30 L75 12 L110 30 Z" fill="{p.grad("#b8484a", PLUM[1])}"/>')
    for k, x in enumerate(range(42, 110, 11)):
        p.add(f'<path d="M{x} 30 q5.5 6 11 0" fill="{CREAM[0] if k % 2 else BRASS[1]}"/>')
    for x in (50, 75, 100):
        p.add(f'<path d="M{x} 34 L{x} 70" stroke="{BRASS[0]}" stroke-width="2"/>')
    p.add(f'<path d="M44 52 q6 -8 12 0 l0 6 l-12 0 Z M94 48 q6 -8 12 0 l0 6 l-12 0 Z" fill="{CREAM[0]}"/>')
    p.add(f'<ellipse cx="75" cy="72" rx="38" ry="6" fill="{wood(p)}"/>')
    p.add(f'<circle cx="75" cy="12" r="3" fill="{BRASS[0]}"/>')


def m_umbrella(p, c):
    for x in range(10, 150, 12):
        p.add(f'<path d="M{x} {8 + (x * 7) % 20} l-3 8" stroke="{CREAM[1]}" stroke-opacity="0.6" stroke-width="1.2"/>')
    p.add(f'<path d="M40 44 Q75 4 110 44 Q104 38 98 44 Q92 38 86 44 Q80 38 75 44 Q70 38 64 44 Q58 38 52 44 Q46 38 40 44 Z" fill="{p.grad("#b8484a", "#7a2f3a")}"/>')
    p.add(f'<path d="M75 18 L75 74 Q75 80 69 78" stroke="{INK}" stroke-width="2.5" fill="none"/>')
    p.add(f'<circle cx="66" cy="60" r="5" fill="#f0c8a0"/><circle cx="84" cy="60" r="5" fill="#e0b890"/>')
    p.add(f'<path d="M60 66 L72 66 L72 80 L60 80 Z" fill="{PLUM[0]}"/><path d="M78 66 L90 66 L90 80 L78 80 Z" fill="#3e6a6c"/>')


def m_magnifier(p, c):
    p.add(f'<rect x="20" y="64" width="110" height="6" fill="{wood(p)}"/>')
    p.add(f'<circle cx="40" cy="56" r="7" fill="#3e8a8c"/><rect x="96" y="46" width="14" height="18" fill="{PLUM[0]}"/>')
    p.add(f'<path d="M30 64 L36 50 L42 64 Z" fill="{BRASS[1]}"/>')
    p.add(f'<path d="M86 56 L104 76" stroke="{WOOD[3]}" stroke-width="7" stroke-linecap="round"/>')
    p.add(f'<circle cx="72" cy="40" r="20" fill="#dff2ee" fill-opacity="0.3" stroke="{brass(p)}" stroke-width="5"/>')
    p.add(f'<path d="M60 32 Q64 24 72 22" stroke="#ffffff" stroke-opacity="0.7" stroke-width="2.5" fill="none"/>')
    p.add(f'<text x="66" y="48" font-family="{SERIF}" font-size="18" font-weight="bold" fill="{ACCENT}">?</text>')


def m_basket(p, c):
    p.add(shadow(75, 74, 36))
    p.add(f'<path d="M48 44 Q75 6 102 44" stroke="{WOOD[1]}" stroke-width="4" fill="none"/>')
    for x, y, col in [(60, 40, "#c87a3a"), (76, 36, "#d8a050"), (90, 40, "#b8484a"), (68, 32, "#e2b060")]:
        p.add(f'<ellipse cx="{x}" cy="{y}" rx="10" ry="7" fill="{col}"/>')
    p.add(f'<path d="M40 44 L110 44 L102 72 L48 72 Z" fill="{wood(p)}"/>')
    for y in (52, 60, 68):
        p.add(f'<path d="M42 {y} L108 {y}" stroke="{WOOD[3]}" stroke-width="1.2"/>')


def m_ship(p, c):
    p.add('<path d="M0 0 L150 0 L150 100 L0 100 Z" fill="#0a2a3a" fill-opacity="0.4"/>')
    p.add(f'<path d="M30 64 L120 58 L108 78 L44 80 Z" fill="{wood(p)}" transform="rotate(-6 75 70)"/>')
    p.add(f'<path d="M72 62 L74 18 M96 60 L96 28" stroke="{WOOD[3]}" stroke-width="3"/>')
    p.add(f'<path d="M74 22 Q90 34 74 50 Z M96 32 Q108 40 96 52 Z" fill="{CREAM[1]}" fill-opacity="0.7"/>')
    for x, y, r in [(30, 30, 3), (40, 18, 2), (120, 26, 2.5), (128, 12, 1.8)]:
        p.add(f'<circle cx="{x}" cy="{y}" r="{r}" fill="none" stroke="#a8dce0" stroke-width="1"/>')
    p.add(f'<path d="M0 86 Q20 80 40 86 T80 86 T120 86 T160 86 L150 100 L0 100 Z" fill="#c9b080" fill-opacity="0.6"/>')
    p.add(f'<rect x="112" y="80" width="14" height="9" fill="{BRASS[1]}"/>')


def m_chest(p, c):
    p.add(shadow(75, 74, 34))
    p.add(f'<path d="M44 44 Q44 26 75 26 Q106 26 106 44 Z" fill="{wood(p)}"/>')
    p.add(f'<rect x="44" y="44" width="62" height="28" fill="{wood(p)}"/>')
    p.add(f'<path d="M44 44 L106 44" stroke="{BRASS[2]}" stroke-width="3"/>')
    for x in (52, 98):
        p.add(f'<rect x="{x - 2}" y="28" width="4" height="44" fill="{BRASS[1]}"/>')
    p.add(f'<rect x="70" y="40" width="10" height="12" rx="1" fill="{BRASS[0]}"/><circle cx="75" cy="46" r="1.5" fill="{INK}"/>')
    for x, y in [(40, 30), (112, 36), (108, 22)]:
        p.add(f'<path d="M{x} {y - 5} L{x + 1.5} {y - 1.5} L{x + 5} {y} L{x + 1.5} {y + 1.5} L{x} {y + 5} L{x - 1.5} {y + 1.5} L{x - 5} {y} L{x - 1.5} {y - 1.5} Z" fill="#fff2c0"/>')


def m_jars(p, c):
    p.add(f'<rect x="24" y="70" width="102" height="5" fill="{wood(p)}"/>')
    for x, w, h, col in [(32, 22, 34, "#6fa05a"), (58, 26, 44, "#b8484a"), (88, 20, 28, "#c9a24a"), (110, 14, 22, "#3e8a8c")]:
        p.add(f'<rect x="{x}" y="{70 - h}" width="{w}" height="{h}" rx="4" fill="#dff2ee" fill-opacity="0.35" stroke="#eafaf6" stroke-opacity="0.6"/>')
        p.add(f'<rect x="{x + 2}" y="{70 - h * 0.6:.1f}" width="{w - 4}" height="{h * 0.6 - 2:.1f}" rx="3" fill="{col}"/>')
        p.add(f'<rect x="{x + 2}" y="{66 - h}" width="{w - 4}" height="5" fill="{WOOD[2]}"/>')
        p.add(f'<rect x="{x + 3}" y="{74 - h * 0.9:.1f}" width="{w - 6}" height="6" fill="{CREAM[0]}"/>')


def m_compass(p, c):
    p.add(f'<rect x="24" y="20" width="102" height="58" fill="{CREAM[1]}" transform="rotate(-4 75 48)"/>')
    p.add(f'<path d="M34 66 Q50 40 70 52 T116 30" stroke="#b8484a" stroke-width="1.5" stroke-dasharray="4 3" fill="none"/>')
    p.add('<path d="M40 40 q6 -10 14 -4 q4 8 -6 10 Z M92 60 q8 -6 14 0 q-2 8 -14 0 Z" fill="#8aa070"/>')
    p.add(f'<circle cx="104" cy="58" r="15" fill="{brass(p)}"/><circle cx="104" cy="58" r="11" fill="{CREAM[0]}"/>')
    p.add(f'<path d="M104 48 L107 58 L104 68 L101 58 Z" fill="#b8484a"/><path d="M104 58 L107 58 L104 68 L101 58 Z" fill="{INK}"/>')


def m_pot(p, c):
    p.add(f'<rect x="20" y="70" width="110" height="5" fill="{WOOD[2]}"/>')
    p.add(f'<path d="M58 50 L92 50 L88 70 L62 70 Z" fill="#c0663a"/><rect x="56" y="46" width="38" height="6" rx="1" fill="#d07a4a"/>')
    p.add('<path d="M75 46 L75 26 M75 34 Q64 26 60 14 M75 30 Q88 22 90 12" stroke="#3c6a3a" stroke-width="2.5" fill="none"/>')
    for x, y in [(60, 14), (90, 12), (75, 24), (66, 30), (84, 28)]:
        p.add(f'<ellipse cx="{x}" cy="{y}" rx="6" ry="3.5" fill="#6fa05a" transform="rotate(35 {x} {y})"/>')
    p.add(f'<path d="M104 70 L104 40 L118 36" stroke="{WOOD[1]}" stroke-width="3" fill="none"/><path d="M112 34 L124 30 L126 40 L114 42 Z" fill="#8a9aa0"/>')
    p.add(f'<path d="M28 70 Q30 56 40 56 Q48 56 46 70 Z" fill="#9a7048"/>')


MOTIFS = {name[2:]: fn for name, fn in globals().items() if name.startswith("m_")}


def lettering(p, name, style, back):
    """The title on a band at the foot of the picture, fitted to its width."""
    band_top = 78
    p.add(f'<rect x="0" y="{band_top}" width="{W}" height="{H - band_top}" fill="{back[2]}" fill-opacity="0.9"/>')
    p.add(f'<rect x="0" y="{band_top}" width="{W}" height="1.5" fill="{BRASS[1]}"/>')
    family = SANS if style == "sans" else SERIF
    extra = ' font-style="italic"' if style == "italic" else ""
    weight = "bold"
    size = 13.0
    # DejaVu's average advance is about 0.6 em; leave a margin on both sides.
    while size > 8 and len(name) * size * (0.62 if style == "sans" else 0.6) > W - 12:
        size -= 0.5
    colour = CREAM[0] if back[2] != BACKS["cream"][2] else INK
    text = name.replace("&", "&amp;")
    p.add(f'<text x="{W / 2}" y="{band_top + 15.5}" text-anchor="middle" font-family="{family}" font-size="{size}"'
          f' font-weight="{weight}"{extra} fill="#000" fill-opacity="0.35" dx="0.8" dy="0.8">{text}</text>')
    p.add(f'<text x="{W / 2}" y="{band_top + 15.5}" text-anchor="middle" font-family="{family}" font-size="{size}"'
          f' font-weight="{weight}"{extra} fill="{colour}">{text}</text>')


def window(p, c):
    """A small arched window on the right, so a motif drawn a second time sits in a room of its own."""
    p.add(f'<path d="M112 60 L112 26 Q112 14 124 14 Q136 14 136 26 L136 60 Z" fill="{WOOD[2]}"/>')
    p.add(f'<path d="M115 58 L115 27 Q115 17 124 17 Q133 17 133 27 L133 58 Z" fill="{p.grad(CREAM[0], c[0])}"/>')
    p.add(f'<path d="M124 17 L124 58 M115 38 L133 38" stroke="{WOOD[2]}" stroke-width="2"/>')
    p.add(f'<rect x="109" y="58" width="30" height="4" fill="{WOOD[1]}"/>')


def picture(game, repeat=False):
    gid, name, cat, motif, back, style = game
    c = BACKS[back]
    p = Pic()
    p.add(f'<rect width="{W}" height="{H}" fill="{p.grad(c[0], c[1])}"/>')
    # Light from the top left, a vignette toward the lower right.
    p.add(f'<rect width="{W}" height="{H}" fill="{p.grad("#ffffff", "#000000", 1, 1)}" fill-opacity="0.12"/>')
    if repeat:
        window(p, c)
        p.add('<g transform="translate(-24 6) scale(0.92)">')
    MOTIFS[motif](p, c)
    if repeat:
        p.add('</g>')
    lettering(p, name, style, c)
    p.add(f'<rect x="0.5" y="0.5" width="{W - 1}" height="{H - 1}" fill="none" stroke="#000" stroke-opacity="0.35"/>')
    return p.svg()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sheet", help="also write a contact sheet of every picture")
    args = ap.parse_args()
    if not shutil.which("rsvg-convert"):
        sys.exit("rsvg-convert is missing (Debian: librsvg2-bin; tools/setup.sh installs it)")
    ids = [g[0] for g in GAMES]
    assert len(set(ids)) == len(ids), "ids must be unique"
    assert len({(g[3], g[4]) for g in GAMES}) == len(GAMES), "each picture needs its own motif and backdrop"
    pics = OUT / "pictures"
    pics.mkdir(parents=True, exist_ok=True)
    for old in pics.glob("*.png"):
        old.unlink()
    lines = ["# The games of the more-games catalogue, served by keyhole-server as its feed.",
             "# Generated by tools/art/catalogue_pictures.py with the pictures beside it; edit the script.",
             "# All of them are made up for this project; their store pages are placeholders.", ""]
    seen = set()
    with tempfile.TemporaryDirectory() as tmp:
        for g in GAMES:
            gid, name, cat = g[0], g[1], g[2]
            file = f"{gid}-{slug(name)}.png"
            svg = Path(tmp) / f"{gid}.svg"
            svg.write_text(picture(g, repeat=g[3] in seen))
            seen.add(g[3])
            subprocess.run(["rsvg-convert", "-w", str(W), "-h", str(H), "-o", str(pics / file), str(svg)], check=True)
            lines += ["[[game]]", f"id = {gid}", f"name = {toml_string(name)}", f"category = {toml_string(cat)}",
                      f"picture = {toml_string(file)}",
                      f"store = {toml_string('https://keyhole.example/games/' + slug(name))}", ""]
        if args.sheet:
            cols = 8
            rows = math.ceil(len(GAMES) / cols)
            sheet = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                     f'width="{cols * (W + 10) + 10}" height="{rows * (H + 10) + 10}">'
                     f'<rect width="100%" height="100%" fill="#142426"/>']
            for k, g in enumerate(GAMES):
                file = pics / f"{g[0]}-{slug(g[1])}.png"
                sheet.append(f'<image x="{10 + (k % cols) * (W + 10)}" y="{10 + (k // cols) * (H + 10)}" '
                             f'width="{W}" height="{H}" xlink:href="data:image/png;base64,'
                             f'{base64.b64encode(file.read_bytes()).decode()}"/>')
            sheet.append("</svg>")
            sp = Path(tmp) / "sheet.svg"
            sp.write_text("".join(sheet))
            subprocess.run(["rsvg-convert", "-o", args.sheet, str(sp)], check=True)
    (OUT / "catalogue.toml").write_text("\n".join(lines))


if __name__ == "__main__":
    main()
