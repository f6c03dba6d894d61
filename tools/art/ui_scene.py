#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""Writes assets/clips/scene.toml (the scene symbol, 37 frames, and the interface drawn above the
views) and its art, assets/art/ui_scene.svg and assets/art/ui_panels.svg.

The wall artists add each view's content to Scene from their own files (z = 0); everything here
sits at z = 10, stacked by file order: buttons and bar, then the pause panel, then the help
overlay and its panels. Generated; edit this script, not the TOML.
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from ui_common import (ACCENT, BRASS, CREAM, GLOW, INK, PLUM, SERIF, WALL, WOOD, Doc, Toml, brass_plate,  # noqa: E402
                       button, rrect, round_button, shade, shadow_circle, shadow_rrect, soft_shadow, text)
import view_table  # noqa: E402
from ui_items import BAR_X, BAR_Y, SLOT_Y, SLOTS  # noqa: E402

UI_Z = 10
ALL = [1, max(view_table.frames().values())]  # every frame of the scene clip


def scene_header(t):
    labels = view_table.frames()
    t.symbol("Scene", frames=max(labels.values()), labels=labels,
             comment="1 start-up, 2 main (front wall), 3..37 = f1..f35 (view fN is frame N + 2)")


# ------------------------------------------------------------------ art

def arrow_shape(kind):
    """A fat rounded arrow pointing right / left / down, centred on (0, 0)."""
    d = "M -16 -26 L 14 -3 Q 18 0 14 3 L -16 26 Q -22 30 -22 22 L -22 -22 Q -22 -30 -16 -26 Z"
    rot = {"right": 0, "left": 180, "down": 90}[kind]
    return d, rot


# Where the light catches each arrow: the upper part of the triangle, as lit from the top left.
GLOSS = {"right": (-7, -11, 13, 5), "left": (7, -11, 13, 5), "down": (-2, -11, 16, 5)}


def big_arrow(doc, kind):
    d, rot = arrow_shape(kind)
    body = doc.lin([(0, shade(ACCENT, 0.35)), (0.5, ACCENT), (1, shade(ACCENT, -0.3))], 0, 0, 0, 1)
    turn = f"rotate({rot}) translate(3 0)"
    # The gloss is cut to the triangle, so it never shines on the disc around it.
    inside = doc.clip(f"ui_arrow_{kind}_clip", f'<path d="{d}" transform="{turn}"/>')
    gx, gy, rx, ry = GLOSS[kind]
    return "".join([
        f'<circle r="44" fill="{INK}" fill-opacity="0.42"/>',
        f'<circle r="44" fill="none" stroke="{GLOW}" stroke-opacity="0.35" stroke-width="2"/>',
        f'<g transform="{turn}">',
        soft_shadow(f'<path d="{d}"/>', (-22, -30, 18, 30), 2, 3, 3, 0.5, spread=True),
        f'<path d="{d}" fill="{GLOW}" fill-opacity="0.35" transform="scale(1.18)"/>',
        f'<path d="{d}" fill="{body}" stroke="{shade(ACCENT, -0.45)}" stroke-width="2.2" stroke-linejoin="round"/>',
        '</g>',
        f'<g clip-path="{inside}"><ellipse cx="{gx}" cy="{gy}" rx="{rx}" ry="{ry}" fill="#fff" fill-opacity="0.3" '
        f'transform="rotate(-20 {gx} {gy})"/></g>',
    ])


def brass_arrow(doc, kind):
    d, rot = arrow_shape(kind)
    ring = doc.lin([(0, "#f6e2a0"), (0.45, BRASS[1]), (1, BRASS[2])], 0, 0, 1, 1)
    face = doc.rad([(0, "#3a5e60"), (1, "#1a3234")], 0.35, 0.3, 0.8)
    body = doc.lin([(0, shade(ACCENT, 0.35)), (1, shade(ACCENT, -0.2))], 0, 0, 0, 1)
    return "".join([
        shadow_circle(doc, 0, 0, 21, 2, 3, 2.5, 0.5),
        f'<circle r="21" fill="{ring}" stroke="#6d5420" stroke-width="1.5"/>',
        f'<circle r="16" fill="{face}"/>',
        f'<g transform="rotate({rot}) translate(1.5 0) scale(0.42)"><path d="{d}" fill="{body}" stroke="{shade(ACCENT, -0.45)}" stroke-width="3"/></g>',
        '<path d="M -17 -6 A 18 18 0 0 1 -6 -17" fill="none" stroke="#fffbe8" stroke-width="2" stroke-opacity="0.8" stroke-linecap="round"/>',
    ])


def pause_glyph():
    return ('<rect x="-8.5" y="-11" width="6" height="22" rx="2" fill="#fffaf0"/>'
            '<rect x="2.5" y="-11" width="6" height="22" rx="2" fill="#fffaf0"/>')


def close_x(doc, r=20):
    g = ('<path d="M -7 -7 L 7 7 M 7 -7 L -7 7" stroke="#fffaf0" stroke-width="4.5" stroke-linecap="round"/>')
    return round_button(doc, r, g, ACCENT)


def paper_panel(doc, x, y, w, h, r=18, title=None, dark=False, box_id=None):
    """A cream (or dark teal) panel with a brass frame and a soft shadow. box_id names its dotted
    rule, the edge its texts keep inside."""
    if dark:
        fill = doc.lin([(0, "#2c4c4e"), (1, "#16282a")], 0, 0, 0, 1)
        inner = "#0f1d1e"
    else:
        fill = doc.lin([(0, "#fbf5e6"), (0.6, CREAM[0]), (1, CREAM[1])], 0, 0, 0.3, 1)
        inner = "#c9b690"
    frame = doc.lin([(0, "#f0d890"), (0.4, BRASS[1]), (1, BRASS[2])], 0, 0, 1, 1)
    out = [shadow_rrect(x, y, w, h, r, 6, 10, 10, 0.55, spread=True),
           rrect(x, y, w, h, r, f'fill="{frame}" stroke="#6d5420" stroke-width="2"'),
           rrect(x + 7, y + 7, w - 14, h - 14, r - 5, f'fill="{fill}" stroke="{inner}" stroke-width="1.5"'),
           rrect(x + 14, y + 14, w - 28, h - 28, r - 9, (f'id="{box_id}" ' if box_id else "")
                 + f'fill="none" stroke="{inner}" stroke-width="1" stroke-dasharray="2 4" stroke-opacity="0.8"')]
    for cx, cy in [(x + 7, y + 7), (x + w - 7, y + 7), (x + 7, y + h - 7), (x + w - 7, y + h - 7)]:
        out.append(f'<circle cx="{cx}" cy="{cy}" r="4" fill="{BRASS[2]}" stroke="#6d5420"/><circle cx="{cx - 1}" cy="{cy - 1}" r="1.4" fill="#fff" fill-opacity="0.8"/>')
    if title:
        col = CREAM[0] if dark else PLUM[1]
        out.append(text(x + w / 2, y + 62, title, 36, col, family=SERIF, box=box_id))
        out.append(f'<path d="M {x + w / 2 - 120} {y + 78} L {x + w / 2 + 120} {y + 78}" stroke="{BRASS[1]}" stroke-width="2"/>')
        out.append(f'<path d="M {x + w / 2} {y + 72} l 6 6 l -6 6 l -6 -6 Z" fill="{BRASS[1]}"/>')
    return "".join(out)


def loader(doc):
    dots = "".join(
        f'<circle cx="{26 * math.cos(math.radians(a - 90)):.2f}" cy="{26 * math.sin(math.radians(a - 90)):.2f}" '
        f'r="{3 + 3.5 * (k / 11):.2f}" fill="{ACCENT if k == 11 else BRASS[0]}" fill-opacity="{0.25 + 0.75 * k / 11:.2f}"/>'
        for k, a in enumerate(range(-330, 1, 30)))
    return dots


def draw_scene_art():
    doc = Doc("ui")
    doc.add("arrow_left", big_arrow(doc, "left"))
    doc.add("arrow_right", big_arrow(doc, "right"))
    doc.add("arrow_down", big_arrow(doc, "down").replace('r="44"', 'r="36"'))
    doc.add("bar_arrow_left", brass_arrow(doc, "left"))
    doc.add("bar_arrow_right", brass_arrow(doc, "right"))
    doc.add("pause_btn", round_button(doc, 24, pause_glyph(), ACCENT, dark_disc=False))
    disc = doc.uid("disc")
    doc.add("help_btn", round_button(doc, 24, text(0, 10, "?", 30, "#fffaf0", family=SERIF, box=disc), ACCENT, box_id=disc))
    doc.add("ref_marker", '<rect x="0" y="0" width="4" height="4" fill="#000" fill-opacity="0"/>')
    # the clock plaque
    doc.add("times_plaque", rrect(1054, 16, 144, 42, 12, f'fill="{INK}" fill-opacity="0.72" stroke="{BRASS[1]}" stroke-width="2"')
            + rrect(1058, 20, 136, 14, 7, 'fill="#fff" fill-opacity="0.07"'))
    # pause panel
    doc.add("pause_panel", f'<rect width="1280" height="720" fill="{INK}" fill-opacity="0.72"/>'
            + paper_panel(doc, 440, 230, 400, 230, dark=True, box_id="pause_box")
            + text(640, 318, "Paused", 56, CREAM[0], family=SERIF, box="pause_box")
            + f'<path d="M 520 340 L 760 340" stroke="{BRASS[1]}" stroke-width="2"/>'
            # a tap anywhere on the panel goes on, as the pause button's second tap does
            + f'<circle cx="640" cy="384" r="24" fill="{ACCENT}" stroke="{BRASS[1]}" stroke-width="2"/>'
            + '<path d="M 632 371 L 653 384 L 632 397 Z" fill="#fffaf0"/>'
            + text(640, 440, "Tap anywhere to go on", 22, GLOW, weight="normal", box="pause_box"))
    doc.add("loader", loader(doc))
    doc.write("ui_scene.svg")


def menu_button(doc, label, glyph):
    icon = f'<g transform="translate(-112 0)">{glyph}</g>'
    return button(doc, 300, 60, label, size=24) .replace("</text>", "</text>", 1) + icon


# The help overlay's card; its close button sits on the card's top-right corner.
HELP_Y = 140
HELP_CLOSE = (868, HELP_Y + 12)
# The category menu is drawn below y = 120 of its own space, so at its hidden y = 600 nothing of
# it reaches the screen (720 high); shown at y = 0 its card covers the help card and its close.
CAT_CARD = (340, 132, 600, 480)
CATEGORIES = [("Escape games", "key"), ("Dress-up games", "hanger"), ("Kissing games", "heart"),
              ("Hidden objects", "lens")]
# The catalogue's ten slots: a picture is 150 x 100 from its slot's origin, its caption 10 left
# of the slot and 102 below it.
# The caption's plate in the caption's own space, and the box its name is fitted to: names come
# from the catalogue server, so a long one shrinks, then wraps onto a second line, then is cut.
CAPTION_PLATE = (4, 6, 162, 30)
CAPTION_BOX = (10, 8, 150, 26)
SLOT_XY = [(125 + (k % 5) * 220, 150 + (k // 5) * 195) for k in range(10)]


def finger(x, y, rot=0, scale=1.0):
    """A pointing hand, fingertip at (x, y)."""
    skin, rim = "#f3d2b3", "#8a5a3b"
    return (f'<g transform="translate({x} {y}) rotate({rot}) scale({scale})">'
            + rrect(-9, 0, 18, 52, 9, f'fill="{skin}" stroke="{rim}" stroke-width="2"')
            + rrect(-22, 34, 48, 50, 16, f'fill="{skin}" stroke="{rim}" stroke-width="2"')
            + rrect(-9, 0, 18, 40, 9, f'fill="{skin}"')
            + '<path d="M -4 8 A 5 5 0 0 1 4 8" fill="none" stroke="#c79d7a" stroke-width="2"/>'
            + f'<path d="M 9 44 L 9 56 M 18 46 L 18 58" stroke="{rim}" stroke-width="1.6" stroke-linecap="round"/>'
            + '</g>')


def category_glyph(kind):
    w = "#fffaf0"
    if kind == "key":
        return (f'<circle cx="-6" cy="0" r="6" fill="none" stroke="{w}" stroke-width="3"/>'
                f'<path d="M 0 0 L 12 0 M 8 0 L 8 5 M 12 0 L 12 6" stroke="{w}" stroke-width="3" stroke-linecap="round"/>')
    if kind == "hanger":
        return (f'<path d="M 0 -4 L -12 6 L 12 6 Z" fill="none" stroke="{w}" stroke-width="2.6" stroke-linejoin="round"/>'
                f'<path d="M 0 -4 L 0 -7 A 3 3 0 1 0 -3 -10" fill="none" stroke="{w}" stroke-width="2.2" stroke-linecap="round"/>')
    if kind == "heart":
        return f'<path d="M 0 9 C -14 0 -11 -10 -5 -10 C -2 -10 0 -7 0 -5 C 0 -7 2 -10 5 -10 C 11 -10 14 0 0 9 Z" fill="{w}"/>'
    return (f'<circle cx="-3" cy="-3" r="7" fill="none" stroke="{w}" stroke-width="3"/>'
            f'<path d="M 2 2 L 10 10" stroke="{w}" stroke-width="4" stroke-linecap="round"/>')


def inst_pictures(doc):
    """The four lessons of the instructions panel, each a small picture in a frame of its own."""
    wood = doc.lin([(0, WOOD[0]), (1, WOOD[2])], 0, 0, 0, 1)
    wall = doc.lin([(0, WALL[0]), (1, WALL[2])], 0, 0, 0, 1)
    out = []

    def card(cx, inner):
        return (f'<g transform="translate({cx - 110} {top})">'
                + rrect(0, 0, 220, 150, 12, f'fill="{wall}" stroke="{BRASS[2]}" stroke-width="2"') + inner + '</g>')

    # 1 tap: a little cabinet, its door ajar, and a finger on its knob
    top = 140
    cx = 190
    out.append(card(cx, ''
               + rrect(66, 22, 88, 110, 6, f'fill="{wood}" stroke="{WOOD[3]}" stroke-width="2"')
               + rrect(76, 32, 68, 90, 4, f'fill="none" stroke="{WOOD[3]}" stroke-width="1.5"')
               + f'<circle cx="136" cy="78" r="5" fill="{BRASS[0]}" stroke="#6d5420"/>'
               + f'<circle cx="136" cy="78" r="14" fill="none" stroke="{GLOW}" stroke-width="2.5"/>'
               + f'<circle cx="136" cy="78" r="23" fill="none" stroke="{GLOW}" stroke-width="2" stroke-opacity="0.5"/>'
               ) + finger(cx + 26, top + 80, -18, 0.8))
    # 2 swipe: two walls, a finger's trail between them and the arrows that do the same
    cx = 490
    out.append(card(cx, ''
               + f'<path d="M 110 0 L 110 150" stroke="{INK}" stroke-opacity="0.35" stroke-width="3"/>'
               + f'<path d="M 170 58 L 60 58" stroke="{GLOW}" stroke-width="5" stroke-linecap="round" stroke-dasharray="2 12"/>'
               + f'<path d="M 62 44 L 40 58 L 62 72 Z" fill="{ACCENT}"/>'
               ) + finger(cx + 64, top + 60, -8, 0.8))
    # 3 drag: an item leaves its cubby on the bar for the place where it fits
    cx = 790
    out.append(card(cx, ''
               + rrect(28, 22, 64, 48, 6, f'fill="none" stroke="{CREAM[0]}" stroke-width="2.5" stroke-dasharray="6 5"')
               + rrect(0, 104, 220, 46, 10, f'fill="{wood}" stroke="{WOOD[3]}" stroke-width="2"')
               + "".join(rrect(14 + k * 66, 110, 60, 34, 5, f'fill="{WALL[2]}" stroke="{BRASS[1]}" stroke-width="1.5"') for k in range(3))
               + f'<path d="M 160 112 C 164 84 150 70 132 68" fill="none" stroke="{GLOW}" stroke-width="4" stroke-dasharray="3 9" stroke-linecap="round"/>'
               + f'<path d="M 104 60 C 96 56 92 52 90 48" fill="none" stroke="{GLOW}" stroke-width="4" stroke-dasharray="3 9" stroke-linecap="round"/>'
               + f'<path d="M 96 38 L 84 52 L 102 54 Z" fill="{ACCENT}"/>'
               # the item, a small brass key, on its way from its cubby to its place
               + '<g transform="translate(124 66) rotate(-30)">'
               + f'<circle cx="-10" cy="0" r="7" fill="none" stroke="{BRASS[0]}" stroke-width="4"/>'
               + f'<path d="M -3 0 L 16 0 M 12 0 L 12 6 M 16 0 L 16 7" stroke="{BRASS[0]}" stroke-width="4" stroke-linecap="round"/></g>'
               ) + finger(cx + 22, top + 70, -20, 0.6))
    # 4 the clock: the plaque in the corner, and help or pause stopping it
    cx = 1090
    out.append(card(cx, ''
               + rrect(38, 26, 144, 42, 12, f'id="inst_plaque" fill="{INK}" fill-opacity="0.85" stroke="{BRASS[1]}" stroke-width="2"')
               + text(110, 58, "03:25", 28, CREAM[0], box="inst_plaque")
               + f'<circle id="inst_help" cx="78" cy="110" r="22" fill="{ACCENT}" stroke="{shade(ACCENT, -0.45)}" stroke-width="2"/>'
               + text(78, 120, "?", 28, "#fffaf0", family=SERIF, box="inst_help")
               + f'<circle cx="142" cy="110" r="22" fill="{ACCENT}" stroke="{shade(ACCENT, -0.45)}" stroke-width="2"/>'
               + '<rect x="134" y="99" width="6" height="22" rx="2" fill="#fffaf0"/><rect x="145" y="99" width="6" height="22" rx="2" fill="#fffaf0"/>'
               ))
    return "".join(out)


def draw_panels():
    doc = Doc("pn")
    # help overlay
    doc.add("help_panel", f'<rect width="1280" height="720" fill="{INK}" fill-opacity="0.6"/>'
            + paper_panel(doc, 400, HELP_Y, 480, 460, title="Help", box_id="help_box"))
    glyphs = {
        "how": '<circle id="help_how_disc" r="13" fill="#fffaf0" fill-opacity="0.25"/>'
               + text(0, 7, "i", 20, "#fffaf0", family=SERIF, box="help_how_disc"),
        "walk": '<circle r="13" fill="#fffaf0" fill-opacity="0.25"/><path d="M -4 -7 L 7 0 L -4 7 Z" fill="#fffaf0"/>',
        "music": '<circle r="13" fill="#fffaf0" fill-opacity="0.25"/><path d="M -2 5 L -2 -8 L 7 -10 L 7 3" fill="none" stroke="#fffaf0" stroke-width="2"/>'
                 '<circle cx="-4.5" cy="5" r="3" fill="#fffaf0"/><circle cx="4.5" cy="3" r="3" fill="#fffaf0"/>',
        "more": '<circle r="13" fill="#fffaf0" fill-opacity="0.25"/>' + "".join(
            f'<rect x="{x}" y="{y}" width="7" height="7" rx="1.5" fill="#fffaf0"/>' for x in (-8, 1) for y in (-8, 1)),
    }
    for eid, label, g in [("btn_how", "How to play", "how"), ("btn_walk", "Walkthrough", "walk"),
                          ("btn_music", "Music & sound", "music"), ("btn_more", "More games", "more")]:
        doc.add(eid, button(doc, 300, 60, label, size=24, label_width=190) + f'<g transform="translate(-118 0)">{glyphs[g]}</g>')
    doc.add("btn_close", close_x(doc))
    # instructions panel (1280 x 470, drawn from its own top-left; nothing below y = 470, so at
    # its hidden y = -470 none of it is on the screen)
    lessons = [(190, "Tap", ["Tap to look closer,", "open doors and", "pick things up."]),
               (490, "Swipe", ["Swipe or tap the arrows", "to turn; the down arrow", "steps back."]),
               (790, "Drag", ["Drag an item from", "the bar onto the place", "where it fits."]),
               (1090, "The clock", ["It counts your time;", "help and pause", "stop it."])]
    inst = [f'<rect width="1280" height="470" fill="{doc.lin([(0, "#fbf5e6"), (1, CREAM[1])], 0, 0, 0, 1)}"/>',
            f'<rect x="0" y="458" width="1280" height="12" fill="{doc.lin([(0, BRASS[0]), (1, BRASS[2])], 0, 0, 0, 1)}"/>',
            rrect(30, 20, 1220, 426, 14, 'id="inst_box" fill="none" stroke="#c9b690" stroke-width="2" stroke-dasharray="3 5"'),
            text(640, 74, "How to play", 44, PLUM[1], family=SERIF, box="inst_box"),
            f'<path d="M 470 92 L 810 92" stroke="{BRASS[1]}" stroke-width="2"/>',
            text(640, 124, "Find the way to open the door and get out of the room.", 24, INK, weight="normal", box="inst_box"),
            inst_pictures(doc)]
    for cx, title, lines in lessons:
        # each lesson keeps to its column, 300 wide
        inst.append(text(cx, 328, title, 28, PLUM[1], family=SERIF, box="inst_box", width=284))
        for k, line in enumerate(lines):
            inst.append(text(cx, 362 + k * 28, line, 21, INK, weight="normal", box="inst_box", width=284))
    doc.add("inst_panel", "".join(inst))
    # category menu: a card over the help card, all of it below y = 120 of its own space
    x, y, w, h = CAT_CARD
    doc.add("cat_panel", paper_panel(doc, x, y, w, h, title="More games", box_id="cat_box")
            + text(640, y + 114, "Choose a kind of game", 22, INK, weight="normal", box="cat_box"))
    for k, (label, glyph) in enumerate(CATEGORIES, 1):
        icon = (f'<g transform="translate(-160 0)"><circle r="17" fill="#fffaf0" fill-opacity="0.25"/>'
                f'{category_glyph(glyph)}</g>')
        doc.add(f"cat_it{k}", button(doc, 400, 62, label, size=25, colour=PLUM[0] if k % 2 else PLUM[1], label_width=274) + icon)
    # catalogue (1280 x 600; nothing above y = 0, so at its hidden y = -600 it is off the screen)
    more = doc.lin([(0, "#2c4c4e"), (1, "#142426")], 0, 0, 0, 1)
    doc.add("more_panel", f'<rect id="more_box" width="1280" height="600" fill="{more}"/>'
            + f'<rect y="594" width="1280" height="6" fill="{BRASS[1]}"/>'
            + text(640, 70, "More games", 42, CREAM[0], family=SERIF, box="more_box")
            + f'<path d="M 480 90 L 800 90" stroke="{BRASS[1]}" stroke-width="2"/>'
            + text(640, 122, "Tap a picture to see the game in its store.", 20, CREAM[1], weight="normal", box="more_box"))
    doc.add("thumb_frame", shadow_rrect(0, 0, 150, 100, 0, 3, 5, 4, 0.5)
            + f'<rect x="-6" y="-6" width="162" height="112" rx="6" fill="{doc.lin([(0, "#f0d890"), (0.4, BRASS[1]), (1, BRASS[2])], 0, 0, 1, 1)}" stroke="#6d5420" stroke-width="1.5"/>'
            + f'<rect width="150" height="100" fill="#0f1d1e"/>'
            + '<path d="M 55 62 L 70 44 L 84 58 L 92 50 L 110 70 L 40 70 Z" fill="#2a4446"/><circle cx="100" cy="34" r="7" fill="#2a4446"/>')
    doc.add("caption_plate", rrect(*CAPTION_PLATE, 8, f'fill="{INK}" fill-opacity="0.55" stroke="{BRASS[1]}" stroke-opacity="0.6" stroke-width="1"'))
    # walkthrough (video 650 x 450 at 315, 115)
    doc.add("walk_panel", f'<rect width="1280" height="720" fill="{INK}" fill-opacity="0.7"/>'
            + paper_panel(doc, 285, 20, 710, 620, dark=True, box_id="walk_box")
            + text(640, 84, "Walkthrough", 32, CREAM[0], family=SERIF, box="walk_box")
            + '<rect x="313" y="113" width="654" height="454" fill="#000" stroke="#c9a24a" stroke-width="2"/>'
            + '<rect x="315" y="115" width="650" height="450" fill="#080d0e"/>'
            # until the first picture comes: a quiet film frame, no words that could turn out wrong
            + '<g transform="translate(640 340)" fill="none" stroke="#2a4446" stroke-width="6" stroke-linejoin="round">'
            + rrect(-70, -48, 140, 96, 12, '') + '<path d="M -16 -22 L 24 0 L -16 22 Z" fill="#2a4446"/></g>')
    draw_video_controls(doc)
    doc.write("ui_panels.svg")


# The player's own controls, in the video's coordinates (the picture is 650 x 450 from 0, 0): a
# big play button over the picture, and under it a bar with play/pause, the seek track, the time
# and the player's state.
VIDEO_W, VIDEO_H = 650, 450
CONTROL_Y = 480                # the bar's middle line
TRACK_X, TRACK_W = 58, 336     # the seek track, from its left end


def play_glyph(s=1.0):
    return (f'<path d="M {-7 * s} {-11 * s} L {12 * s} 0 L {-7 * s} {11 * s} Z" fill="#fffaf0" '
            f'stroke="#fffaf0" stroke-width="{2.5 * s}" stroke-linejoin="round"/>')


def draw_video_controls(doc):
    doc.add("video_bar", shadow_rrect(0, CONTROL_Y - 22, VIDEO_W, 44, 12, 2, 3, 3, 0.4)
            + rrect(0, CONTROL_Y - 22, VIDEO_W, 44, 12, f'fill="{INK}" fill-opacity="0.85" stroke="{BRASS[2]}" stroke-width="1.5"'))
    doc.add("video_play", round_button(doc, 16, play_glyph(0.75)))
    doc.add("video_pause", round_button(doc, 16, f'<g transform="scale(0.75)">{pause_glyph()}</g>'))
    doc.add("video_big_play", f'<circle r="58" fill="{INK}" fill-opacity="0.45"/>' + round_button(doc, 44, play_glyph(2.0)))
    groove = doc.lin([(0, "#0c1516"), (1, "#2a4446")])
    # The faint band around the groove makes the whole height of the bar a place to tap.
    doc.add("video_track", rrect(0, -12, TRACK_W, 24, 12, f'fill="{CREAM[0]}" fill-opacity="0.06"')
            + rrect(0, -4, TRACK_W, 8, 4, f'fill="{groove}" stroke="#000" stroke-opacity="0.5" stroke-width="1"'))
    fill = doc.lin([(0, shade(ACCENT, 0.3)), (1, shade(ACCENT, -0.2))])
    doc.add("video_fill", rrect(0, -4, TRACK_W, 8, 4, f'fill="{fill}"'))
    ring = doc.lin([(0, "#f6e2a0"), (0.45, BRASS[1]), (1, BRASS[2])], 0, 0, 1, 1)
    doc.add("video_knob", shadow_circle(doc, 0, 0, 9, 1, 2, 2, 0.5)
            + f'<circle r="9" fill="{ring}" stroke="#6d5420" stroke-width="1.5"/>'
            + '<circle cx="-2.5" cy="-3" r="3" fill="#fffbe8" fill-opacity="0.7"/>')


# ------------------------------------------------------------------ timelines

def simple(t, sym, art, frames=1, comment=""):
    t.symbol(sym, frames=frames, comment=comment)
    t.child(sym, art=art)


def write_scene_toml():
    t = Toml("The scene clip `games`: its timeline and the interface above the views.\n"
             "Generated by tools/art/ui_scene.py; edit the script, not this file.")
    scene_header(t)
    S = "Scene"

    def ui(**kw):
        kw.setdefault("frames", ALL)
        kw["z"] = UI_Z
        t.child(S, **kw)

    ui(name="leftbtn", symbol="UiArrowLeft", x=58, y=300)
    # The right arrow stands high in "main" and "f1", beside the safe and above the bookcase, so
    # it never sits on the inkwell or the books; elsewhere it is at mid height.
    high = {"x": 1232, "y": 124}
    ui(name="rightbtn", symbol="UiArrowRight", x=1222, y=300,
       keys=[{"frame": 1, "x": 1222, "y": 300}, {"frame": 2, **high}, {"frame": 3, **high},
             {"frame": 4, "x": 1222, "y": 300}])
    # In "f8" the down arrow sits lower, below the drawer's knob.
    ui(name="downbtn", symbol="UiArrowDown", x=640, y=556,
       keys=[{"frame": 9, "y": 556}, {"frame": 10, "y": 574}, {"frame": 11, "y": 556}])
    ui(name="refInvMc", symbol="UiRefMarker", x=BAR_X, y=BAR_Y)
    ui(name="invmc", symbol="UiInvEmpty")
    ui(name="speedControl", symbol="Bar", x=BAR_X, y=BAR_Y)
    # dimmed from the start, as the set-up leaves them with four items or fewer
    ui(name="Larrow", symbol="UiBarArrowLeft", x=SLOTS[0] - 84, y=SLOT_Y, alpha=0.5)
    ui(name="Rarrow", symbol="UiBarArrowRight", x=SLOTS[-1] + 84, y=SLOT_Y, alpha=0.5)
    # Hidden from the start: the bar's own help button takes over once the bar is set up, so
    # these two would only flash up during the loading wait.
    ui(name="helpBut", symbol="UiHelpBtn", x=1234, y=100, visible=False)
    ui(art="ui_scene.svg#times_plaque")
    ui(name="times", text="00:00", font=28, color=CREAM[0], width=140, align="center", bold=True, x=1056, y=22)
    ui(name="pausemc", symbol="UiPausePanel", visible=False)
    ui(name="pausebut", symbol="UiPauseBtn", x=1234, y=38, visible=False)
    ui(name="HelpMc", symbol="UiHelpPanel", visible=False)
    ui(name="instMc", symbol="UiInstPanel", x=0, y=-470)
    ui(name="moreMc", symbol="UiMorePanel", x=0, y=-600)
    ui(name="catMc", symbol="UiCatPanel", x=0, y=600)
    ui(name="wthrough1", symbol="UiWalkPanel", visible=False)
    ui(name="vidLoader", symbol="UiLoader", x=640, y=340, visible=False)

    simple(t, "UiArrowLeft", "ui_scene.svg#arrow_left", comment="turn left")
    simple(t, "UiArrowRight", "ui_scene.svg#arrow_right", comment="turn right")
    simple(t, "UiArrowDown", "ui_scene.svg#arrow_down", comment="step back")
    simple(t, "UiRefMarker", "ui_scene.svg#ref_marker", comment="marks where the bar stands")
    t.symbol("UiInvEmpty", frames=1, comment="the empty tray shown before the bar is set up")
    t.child("UiInvEmpty", art="ui_bar.svg#bar_bg", alpha=0.6)
    simple(t, "UiBarArrowLeft", "ui_scene.svg#bar_arrow_left", comment="bar scroll arrows")
    simple(t, "UiBarArrowRight", "ui_scene.svg#bar_arrow_right")
    simple(t, "UiHelpBtn", "ui_scene.svg#help_btn")
    simple(t, "UiPauseBtn", "ui_scene.svg#pause_btn")
    simple(t, "UiPausePanel", "ui_scene.svg#pause_panel")
    simple(t, "UiCloseBtn", "ui_panels.svg#btn_close", comment="round close button")

    t.symbol("UiLoader", frames=12, comment="a ring of dots turning, 12 frames, looping")
    t.child("UiLoader", art="ui_scene.svg#loader", keys=[{"frame": 1, "rotation": 0}, {"frame": 12, "rotation": 330}])
    t.child("UiLoader", text="Loading", font=20, color=CREAM[0], width=160, align="center", bold=True, x=-80, y=40)

    H = "UiHelpPanel"
    t.symbol(H, frames=1, comment="help overlay")
    t.child(H, art="ui_panels.svg#help_panel")
    t.child(H, name="clsBtn", symbol="UiCloseBtn", x=HELP_CLOSE[0], y=HELP_CLOSE[1])
    for k, (name, sym, eid) in enumerate([("instMc", "UiHelpHow", "btn_how"), ("wthrwMc", "UiHelpWalk", "btn_walk"),
                                          ("musicMc", "UiHelpMusic", "btn_music"), ("mgame", "UiHelpMore", "btn_more")]):
        t.child(H, name=name, symbol=sym, x=640, y=HELP_Y + 132 + k * 82)
    for sym, eid in [("UiHelpHow", "btn_how"), ("UiHelpWalk", "btn_walk"), ("UiHelpMusic", "btn_music"), ("UiHelpMore", "btn_more")]:
        simple(t, sym, f"ui_panels.svg#{eid}")

    t.symbol("UiInstPanel", frames=1, comment="instructions, 1280 x 470 from its top-left; shown by sliding down to y = 0")
    t.child("UiInstPanel", art="ui_panels.svg#inst_panel")
    t.child("UiInstPanel", name="clsBtn", symbol="UiCloseBtn", x=1226, y=54)

    x, y, w, h = CAT_CARD
    t.symbol("UiCatPanel", frames=1,
             comment="category menu; item itN chooses category N: 1 escape, 2 dress-up, 3 kissing, 4 hidden objects")
    t.child("UiCatPanel", art="ui_panels.svg#cat_panel")
    for k in range(1, 5):
        t.child("UiCatPanel", name=f"it{k}", symbol=f"UiCatItem{k}", x=640, y=y + 180 + (k - 1) * 80)
        simple(t, f"UiCatItem{k}", f"ui_panels.svg#cat_it{k}")
    t.child("UiCatPanel", name="closeBtn", symbol="UiCloseBtn", x=x + w - 14, y=y + 14)

    M = "UiMorePanel"
    t.symbol(M, frames=1, comment="the catalogue, 1280 x 600 from its top-left")
    t.child(M, art="ui_panels.svg#more_panel")
    for k in range(10):
        t.child(M, name=f"refMc{k + 1}", symbol="UiThumb", x=125 + (k % 5) * 220, y=140 + (k // 5) * 180)
    # captions are placed in nameCont by their slot's position in the panel, so it sits at the origin
    t.child(M, name="nameCont")
    t.child(M, name="loadingMc", symbol="UiLoader", x=640, y=500)
    t.child(M, name="closeBtn", symbol="UiCloseBtn", x=1230, y=50)
    simple(t, "UiThumb", "ui_panels.svg#thumb_frame", comment="an empty picture frame, 150 x 100 from its top-left")
    t.symbol("nameMc", frames=1, comment="a game's name under its picture, on a plate 170 wide from the slot's x - 10, below the frame")
    t.child("nameMc", art="ui_panels.svg#caption_plate")
    bx, by, bw, bh = CAPTION_BOX
    t.child("nameMc", name="imgTxt", text="", font=15, minFont=11, lines=2, color=CREAM[0], width=bw, height=bh,
            align="center", bold=True, x=bx, y=by)

    W = "UiWalkPanel"
    t.symbol(W, frames=1, comment="walkthrough video panel; the video area is 650 x 450 at (315, 115)")
    t.child(W, art="ui_panels.svg#walk_panel")
    t.child(W, name="vLoad", x=315, y=115)
    t.child(W, name="wclsBtn", symbol="UiCloseBtn", x=982, y=36)

    V = "UiVideoPlayer"
    t.symbol(V, frames=1, comment="the walkthrough player's controls, put into vLoad with the player; the picture goes under them")
    t.child(V, name="bigPlay", symbol="UiVideoBigPlay", x=VIDEO_W / 2, y=VIDEO_H / 2)
    t.child(V, art="ui_panels.svg#video_bar")
    t.child(V, name="playBtn", symbol="UiVideoPlay", x=28, y=CONTROL_Y)
    t.child(V, name="pauseBtn", symbol="UiVideoPause", x=28, y=CONTROL_Y, visible=False)
    t.child(V, name="track", symbol="UiVideoTrack", x=TRACK_X, y=CONTROL_Y)
    t.child(V, name="trackFill", symbol="UiVideoFill", x=TRACK_X, y=CONTROL_Y, scaleX=0)
    t.child(V, name="knob", symbol="UiVideoKnob", x=TRACK_X, y=CONTROL_Y)
    # a video of two hours or more still fits its place beside the track
    t.child(V, name="timeTxt", text="0:00 / 0:00", font=15, minFont=11, color=CREAM[0], width=112, align="left", bold=True,
            x=TRACK_X + TRACK_W + 14, y=CONTROL_Y - 9)
    t.child(V, name="stateTxt", text="", font=14, color=CREAM[1], width=120, align="right", bold=False,
            x=VIDEO_W - 132, y=CONTROL_Y - 8)
    simple(t, "UiVideoBigPlay", "ui_panels.svg#video_big_play", comment="play, over the picture while it stands still")
    simple(t, "UiVideoPlay", "ui_panels.svg#video_play")
    simple(t, "UiVideoPause", "ui_panels.svg#video_pause")
    simple(t, "UiVideoTrack", "ui_panels.svg#video_track", comment=f"the seek track, {TRACK_W} wide from its left end")
    simple(t, "UiVideoFill", "ui_panels.svg#video_fill", comment="the part played, scaled along the track")
    simple(t, "UiVideoKnob", "ui_panels.svg#video_knob")
    t.write("scene.toml")


def main():
    draw_scene_art()
    draw_panels()
    write_scene_toml()


if __name__ == "__main__":
    main()
