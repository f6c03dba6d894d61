#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""Draws the shell screens (title, instructions, how-to, congratulations), their buttons and the
overlays (volume panel, exit dialog, loading sign), and writes assets/clips/shell.toml and
assets/clips/root.toml. Generated; edit this script, not the outputs.
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from ui_common import (ACCENT, BRASS, CREAM, GLOW, INK, PLUM, SERIF, WAINSCOT, WALL, WOOD, Doc, Toml,  # noqa: E402
                       button, rrect, round_button, shade, shadow_circle, shadow_rrect, soft_disc, soft_ellipse, soft_polygon,
                       text)
from common import combed_grain  # noqa: E402
from ui_scene import close_x, loader, paper_panel  # noqa: E402

FLOOR_Y = 640


# ------------------------------------------------------------------ the room behind the screens

def room(doc, dim=0.0, wall_id=None):
    """The room behind a screen; wall_id names its wall, the box of the screen's free texts."""
    wall = doc.lin([(0, WALL[0]), (0.6, WALL[1]), (1, WALL[2])], 0, 0, 0, 1)
    wains = doc.lin([(0, "#335254"), (1, WAINSCOT)], 0, 0, 0, 1)
    floor = doc.lin([(0, WOOD[2]), (1, WOOD[3])], 0, 0, 0, 1)
    idattr = f' id="{wall_id}"' if wall_id else ""
    out = [f'<rect{idattr} width="1280" height="720" fill="{wall}"/>']
    # a quiet damask of diamonds on the wall, all in one path (they never overlap)
    diamonds = " ".join(f"M {xx} {yy - 14} l 10 14 l -10 14 l -10 -14 Z"
                        for yy in range(40, 470, 70) for xx in range(0 if (yy // 70) % 2 else 35, 1300, 70))
    out.append(f'<path d="{diamonds}" fill="#4a7a7c" fill-opacity="0.25"/>')
    out += [f'<rect y="470" width="1280" height="{FLOOR_Y - 470}" fill="{wains}"/>',
            f'<rect y="462" width="1280" height="12" fill="{WOOD[1]}"/><rect y="462" width="1280" height="3" fill="#c89064"/>']
    for px in range(30, 1280, 160):
        out.append(rrect(px, 490, 130, 130, 6, 'fill="none" stroke="#1f3537" stroke-width="3"'))
        out.append(rrect(px + 2, 492, 130, 130, 6, 'fill="none" stroke="#4a6e70" stroke-width="1" stroke-opacity="0.6"'))
    out.append(f'<rect y="{FLOOR_Y}" width="1280" height="{720 - FLOOR_Y}" fill="{floor}"/>')
    out.append(f'<rect y="{FLOOR_Y - 8}" width="1280" height="10" fill="{WOOD[3]}"/>')
    for k, px in enumerate(range(-40, 1320, 120)):
        out.append(f'<path d="M {px + (k % 2) * 60} {FLOOR_Y} L {px + (k % 2) * 60 - 30} 720" stroke="{WOOD[3]}" stroke-width="2" stroke-opacity="0.6"/>')
    out.append(f'<path d="M 0 {FLOOR_Y + 38} L 1280 {FLOOR_Y + 38}" stroke="{WOOD[3]}" stroke-width="1.5" stroke-opacity="0.5"/>')
    out.append(vignette(doc))
    if dim:
        out.append(f'<rect width="1280" height="720" fill="{INK}" fill-opacity="{dim}"/>')
    return "".join(out)


def vignette(doc, dark=0.45, cx=0.5, cy=0.45, r=0.75, power=1.4):
    """The room darkening towards the edges of the screen. A full-screen radial gradient is slow to
    rasterize, so this is two linear ones, across and down, each darkest at its edges; where they
    overlap, towards the corners, they come close to the round falloff."""
    def stops(c):
        return [(round(k / 10, 2), "#000", round(dark * (abs(k / 10 - c) / r) ** power, 3)) for k in range(11)]
    across = doc.lin(stops(cx), 0, 0, 1, 0)
    down = doc.lin(stops(cy), 0, 0, 0, 1)
    return f'<rect width="1280" height="720" fill="{across}"/><rect width="1280" height="720" fill="{down}"/>'


def door(doc, cx, top, w, lit=True):
    """The exit door, closed, with light leaking through the keyhole."""
    x0, x1, bot = cx - w / 2, cx + w / 2, FLOOR_Y
    frame = doc.lin([(0, WOOD[1]), (1, WOOD[3])], 0, 0, 1, 0)
    leaf = doc.lin([(0, "#9a6542"), (0.5, WOOD[1]), (1, "#5e3a24")], 0, 0, 1, 1)
    panel = doc.lin([(0, "#7a4c30"), (1, "#a06a45")], 0, 0, 1, 1)
    brass = doc.lin([(0, "#f6e2a0"), (0.45, BRASS[1]), (1, BRASS[2])], 0, 0, 1, 1)
    out = [shadow_rrect(x0 - 26, top - 26, w + 52, bot - top + 26, 6, 10, 6, 10, 0.5, spread=True),
           rrect(x0 - 26, top - 26, w + 52, bot - top + 26, 6, f'fill="{frame}" stroke="{WOOD[3]}" stroke-width="2"'),
           f'<path d="M {x0 - 22} {top - 22} L {x1 + 22} {top - 22}" stroke="#c89064" stroke-width="3" stroke-opacity="0.7"/>',
           f'<rect x="{x0}" y="{top}" width="{w}" height="{bot - top}" fill="#140c08"/>']
    if lit:  # a thin crack of light round the leaf
        out.append(f'<rect x="{x0 + 1}" y="{top + 1}" width="{w - 2}" height="{bot - top - 1}" fill="none" stroke="#ffd27a" stroke-width="2.5" stroke-opacity="0.7"/>')
        out.append(f'<rect x="{x0}" y="{bot - 3}" width="{w}" height="3" fill="#fff0b0"/>')
    out.append(f'<rect x="{x0 + 3}" y="{top + 3}" width="{w - 6}" height="{bot - top - 5}" fill="{leaf}" stroke="#3a2212" stroke-width="1.5"/>')
    cid = doc.clip(f"doorclip{int(cx)}", f'<rect x="{x0 + 3}" y="{top + 3}" width="{w - 6}" height="{bot - top - 5}"/>')
    out.append(f'<g clip-path="{cid}">{combed_grain(x0, x1, top, bot, 26, WOOD[3], 0.25, 3)}</g>')
    ph = (bot - top - 90) / 2
    for k in range(2):
        for j in range(2):
            px, py = x0 + 28 + j * (w - 56) / 2 + j * 6, top + 30 + k * (ph + 30)
            pw = (w - 56) / 2 - 6
            out.append(rrect(px, py, pw, ph, 6, f'fill="{panel}" stroke="#3a2212" stroke-width="2"'))
            out.append(rrect(px + 8, py + 8, pw - 16, ph - 16, 4, f'fill="none" stroke="#c0895e" stroke-width="1.5" stroke-opacity="0.6"'))
            out.append(f'<path d="M {px + 2} {py + ph - 2} L {px + pw - 2} {py + ph - 2} L {px + pw - 2} {py + 2}" fill="none" stroke="#d9a676" stroke-width="1.5" stroke-opacity="0.6"/>')
    # the keyhole plate and knob on the right
    kx, ky = x1 - 42, top + (bot - top) * 0.52
    out.append(shadow_rrect(kx - 14, ky - 60, 28, 110, 12, 3, 4, 3, 0.5, spread=True))
    out.append(rrect(kx - 14, ky - 60, 28, 110, 12, f'fill="{brass}" stroke="#6d5420" stroke-width="1.5"'))
    out.append(f'<circle cx="{kx}" cy="{ky - 34}" r="13" fill="{brass}" stroke="#6d5420" stroke-width="1.5"/>'
               f'<circle cx="{kx - 4}" cy="{ky - 38}" r="4" fill="#fff" fill-opacity="0.6"/>')
    hole = f'<circle cx="{kx}" cy="{ky + 8}" r="5"/><path d="M {kx - 3} {ky + 10} L {kx + 3} {ky + 10} L {kx + 4.5} {ky + 26} L {kx - 4.5} {ky + 26} Z"/>'
    if lit:
        glow = doc.rad([(0, "#fff6c8", 0.95), (0.25, "#ffd27a", 0.55), (1, "#ffb070", 0)], 0.5, 0.5, 0.5)
        beam = [doc.lin([(0, "#ffe6a0", 0.55), (1, "#ffe6a0", 0)], kx - 2.6 * k, ky + 1.5 * k, kx - 520 - 2.6 * k, ky + 300 + 1.5 * k, "user")
                for k in range(6)]
        # the beam and the pool of light it throws on the floor, their edges softened by stacked copies
        out.append(soft_polygon([(kx - 2, ky + 6), (kx - 560, bot + 80), (kx - 330, bot + 80)], beam, 6, 0.55, n=6, bottom=720))
        out.append(f'<circle cx="{kx}" cy="{ky + 15}" r="60" fill="{glow}"/>')
        out.append(f'<g fill="#fff8d8">{hole}</g>')
        out.append(soft_ellipse(kx - 430, bot + 50, 120, 22, 5, "#ffd27a", 0.25))
    else:
        out.append(f'<g fill="{INK}">{hole}</g>')
    return "".join(out)


def open_door(doc, cx, top, w):
    """The door open onto daylight: the leaf swung in on its left hinge."""
    x0, x1, bot = cx - w / 2, cx + w / 2, FLOOR_Y
    frame = doc.lin([(0, WOOD[1]), (1, WOOD[3])], 0, 0, 1, 0)
    sky = doc.lin([(0, "#8fc8ee"), (0.6, "#d8eef6"), (1, "#fff6da")], 0, 0, 0, 1)
    leaf = doc.lin([(0, "#5e3a24"), (1, WOOD[1])], 0, 0, 1, 0)
    out = [shadow_rrect(x0 - 26, top - 26, w + 52, bot - top + 26, 6, 10, 6, 10, 0.5, spread=True),
           rrect(x0 - 26, top - 26, w + 52, bot - top + 26, 6, f'fill="{frame}" stroke="{WOOD[3]}" stroke-width="2"'),
           f'<rect x="{x0}" y="{top}" width="{w}" height="{bot - top}" fill="{sky}"/>']
    cid = doc.clip("dayclip", f'<rect x="{x0}" y="{top}" width="{w}" height="{bot - top}"/>')
    out.append(f'<g clip-path="{cid}">'
               + soft_disc(doc, x1 - 60, top + 110, 80, 12, "#fffbe8", 0.6) +
               f'<circle cx="{x1 - 60}" cy="{top + 110}" r="30" fill="#fffdf0"/>'
               f'<ellipse cx="{x0 + 60}" cy="{top + 90}" rx="50" ry="14" fill="#fff" fill-opacity="0.9"/>'
               f'<ellipse cx="{x0 + 90}" cy="{top + 80}" rx="34" ry="14" fill="#fff" fill-opacity="0.9"/>'
               f'<path d="M {x0} {bot - 150} Q {cx - 40} {bot - 220} {x1} {bot - 160} L {x1} {bot} L {x0} {bot} Z" fill="#8cc46a"/>'
               f'<path d="M {x0} {bot - 100} Q {cx + 60} {bot - 170} {x1} {bot - 110} L {x1} {bot} L {x0} {bot} Z" fill="#5fa350"/>'
               f'<path d="M {cx - 20} {bot} Q {cx} {bot - 60} {cx + 10} {bot - 120} L {cx + 22} {bot - 120} Q {cx + 30} {bot - 60} {cx + 70} {bot} Z" fill="#e9d6a8"/>'
               f'<circle cx="{x0 + 50}" cy="{bot - 170}" r="30" fill="#4c8a44"/><rect x="{x0 + 46}" y="{bot - 150}" width="8" height="40" fill="#5e3a24"/>'
               '</g>')
    # the leaf seen edge-on against the left jamb
    out.append(f'<path d="M {x0} {top} L {x0 + 60} {top + 40} L {x0 + 60} {bot + 20} L {x0} {bot} Z" fill="{leaf}" stroke="#3a2212" stroke-width="2"/>')
    out.append(f'<path d="M {x0 + 8} {top + 60} L {x0 + 52} {top + 85} L {x0 + 52} {top + 250} L {x0 + 8} {top + 235} Z" fill="none" stroke="#3a2212" stroke-width="2" stroke-opacity="0.6"/>')
    out.append(f'<circle cx="{x0 + 50}" cy="{(top + bot) / 2 + 30}" r="7" fill="{BRASS[1]}"/>')
    # daylight on the floor and in the room
    spill = doc.lin([(0, "#fff6d0", 0.75), (1, "#fff6d0", 0)], 0, bot, 0, 720, "user")
    out.append(f'<path d="M {x0} {bot} L {x1} {bot} L {x1 + 160} 720 L {x0 - 60} 720 Z" fill="{spill}"/>')
    rays = doc.lin([(0, "#fffbe0", 0.22), (1, "#fffbe0", 0)], 0, 0, 1, 0)
    return "".join(out)


def title_text(doc, x, y, s, size, box, drawn=False):
    """Brass lettering with its shadow; drawn=True for the game's name, the same in every language."""
    fill = doc.lin([(0, "#fff6dc"), (0.55, "#f2d89a"), (1, BRASS[1])], 0, 0, 0, 1)
    return (text(x + 4, y + 6, s, size, "#000", family=SERIF, extra='fill-opacity="0.45" letter-spacing="4"', box=box, drawn=drawn)
            + text(x, y, s, size, fill, family=SERIF, extra=f'stroke="{BRASS[2]}" stroke-width="1.5" letter-spacing="4"', box=box,
                   drawn=drawn))


def draw_screens():
    doc = Doc("sc")
    # title
    t = [room(doc, wall_id="title_wall"), door(doc, 870, 110, 300)]
    t.append(f'<rect x="80" y="110" width="520" height="200" fill="{INK}" fill-opacity="0.0"/>')
    t.append(title_text(doc, 345, 230, "Keyhole", 118, "title_wall", drawn=True))
    t.append(f'<path d="M 150 262 L 540 262" stroke="{BRASS[1]}" stroke-width="2.5"/>'
             f'<path d="M 345 254 l 8 8 l -8 8 l -8 -8 Z" fill="{BRASS[0]}"/>')
    t.append(text(345, 302, "an escape from one locked room", 24, CREAM[1], weight="normal", family=SERIF, extra='font-style="italic"',
                  box="title_wall"))
    doc.add("title", "".join(t))
    # instructions screen
    lines = [("Look", "Tap anything that catches your eye to look at it closely."),
             ("Collect", "Tap an item to pick it up: it goes into the bar at the bottom."),
             ("Use", "Drag an item from the bar onto the place where it belongs."),
             ("Turn", "Swipe, or use the arrows, to turn to the other walls."),
             ("Back", "Swipe up, or tap the down arrow, to step back from a close-up."),
             ("Think", "Numbers, colours, symbols and letters in the room open the locks.")]
    ins = [room(doc, 0.35), paper_panel(doc, 120, 50, 1040, 540, title="How to play", box_id="ins_box")]
    for k, (head, body) in enumerate(lines):
        y = 196 + k * 60
        ins.append(f'<circle id="ins_num{k + 1}" cx="190" cy="{y - 9}" r="16" fill="{ACCENT}"/>'
                   + text(190, y - 1, str(k + 1), 20, "#fffaf0", box=f"ins_num{k + 1}"))
        ins.append(text(222, y, head, 24, PLUM[1], anchor="start", family=SERIF, box="ins_box", width=120))
        ins.append(text(350, y, body, 22, INK, anchor="start", weight="normal", box="ins_box"))
    doc.add("ins", "".join(ins))
    # how-to: three illustrated steps
    how = [room(doc, 0.45, wall_id="how_wall"), text(640, 80, "Three things to know", 44, CREAM[0], family=SERIF, box="how_wall"),
           f'<path d="M 470 100 L 810 100" stroke="{BRASS[1]}" stroke-width="2"/>']
    caps = [("Tap things", "to look closer"), ("Drag items from the bar", "onto where they belong"),
            ("Swipe or use the arrows", "to turn; swipe up to step back")]
    for k, (a, b) in enumerate(caps):
        x = 80 + k * 380
        card = f"how_card{k + 1}"
        how.append(paper_panel(doc, x, 130, 360, 430, box_id=card))
        how.append(f'<circle id="how_num{k + 1}" cx="{x + 40}" cy="{170}" r="20" fill="{ACCENT}"/>'
                   + text(x + 40, 179, str(k + 1), 24, "#fffaf0", box=f"how_num{k + 1}"))
        how.append(f'<g transform="translate({x + 180} 310)">{how_picture(doc, k)}</g>')
        how.append(text(x + 180, 480, a, 23, PLUM[1], box=card))
        how.append(text(x + 180, 512, b, 20, INK, weight="normal", box=card))
    doc.add("how", "".join(how))
    # congratulations
    cg = [room(doc, wall_id="cong_wall"), open_door(doc, 640, 175, 300)]
    cg.append(title_text(doc, 640, 112, "You escaped!", 88, "cong_wall"))
    cg.append(text(640, 700, "The door is open and the day is waiting.", 24, CREAM[0], weight="normal", family=SERIF, extra='font-style="italic"',
                   box="cong_wall"))
    doc.add("cong", "".join(cg))
    doc.write("screens.svg")


def how_picture(doc, k):
    """Small illustrations for the how-to cards, centred on (0, 0), about 260 x 200."""
    brass = doc.lin([(0, "#f6e2a0"), (0.45, BRASS[1]), (1, BRASS[2])], 0, 0, 1, 1)
    wood = doc.lin([(0, WOOD[0]), (1, WOOD[2])], 0, 0, 0, 1)
    hand = ('<path d="M 0 0 L 0 -34 Q 0 -42 7 -42 Q 14 -42 14 -34 L 14 -12 L 30 -9 Q 40 -7 40 4 L 38 26 Q 36 40 22 40 L 6 40 Q -4 40 -10 30 L -22 10 Q -26 2 -18 0 Q -10 -2 0 8 Z" '
            f'fill="#fbe0c6" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>')
    if k == 0:  # a little chest with a glowing knob and a tapping finger
        return (f'<rect x="-100" y="-70" width="200" height="150" rx="8" fill="{wood}" stroke="{WOOD[3]}" stroke-width="3"/>'
                f'<rect x="-86" y="-56" width="172" height="56" rx="5" fill="{WOOD[1]}" stroke="{WOOD[3]}" stroke-width="2"/>'
                f'<rect x="-86" y="8" width="172" height="56" rx="5" fill="{WOOD[1]}" stroke="{WOOD[3]}" stroke-width="2"/>'
                f'<circle cx="0" cy="-28" r="9" fill="{ACCENT}" stroke="#8a3a10" stroke-width="2"/><circle cx="0" cy="36" r="9" fill="{brass}"/>'
                f'<circle cx="0" cy="-28" r="22" fill="none" stroke="{GLOW}" stroke-width="3" stroke-opacity="0.9"/>'
                f'<circle cx="0" cy="-28" r="34" fill="none" stroke="{GLOW}" stroke-width="2" stroke-opacity="0.5"/>'
                f'<g transform="translate(6 -14) rotate(-20)">{hand}</g>')
    if k == 1:  # a cubby with a doll, a dashed arrow from it down to its recess
        felt = doc.rad([(0, "#2f5557"), (1, "#142729")], 0.4, 0.35, 0.75)
        return (f'<rect x="-120" y="30" width="110" height="90" rx="8" fill="{brass}" stroke="#6d5420" stroke-width="2"/>'
                f'<rect x="-112" y="38" width="94" height="74" rx="6" fill="{felt}"/>'
                                f'<path d="M 60 -90 q 30 0 30 30 l 0 70 q 0 30 -30 30 l -20 0 q -30 0 -30 -30 l 0 -70 q 0 -30 30 -30 Z" fill="#3a2818" stroke="{WOOD[3]}" stroke-width="3"/>'
                f'<path d="M 34 -50 C 0 -80 -60 -60 -60 8" fill="none" stroke="{ACCENT}" stroke-width="5" stroke-dasharray="10 8" stroke-linecap="round"/>'
                f'<path d="M -73 6 L -47 6 L -60 26 Z" fill="{ACCENT}"/>'
                + doll_mini(doc))
    # k == 2: turning arrows round a little room plan, and a swipe up
    return (f'<rect x="-70" y="-60" width="140" height="110" rx="6" fill="{WALL[1]}" stroke="{WAINSCOT}" stroke-width="3"/>'
            f'<rect x="-70" y="20" width="140" height="30" fill="{WOOD[2]}"/>'
            f'<rect x="-25" y="-40" width="50" height="80" fill="{WOOD[1]}" stroke="{WOOD[3]}" stroke-width="2"/>'
            f'<circle cx="15" cy="2" r="4" fill="{BRASS[0]}"/>'
            f'<g transform="translate(-108 -5) scale(0.6)">{arrow_glyph(doc, 180)}</g>'
            f'<g transform="translate(108 -5) scale(0.6)">{arrow_glyph(doc, 0)}</g>'
            f'<path d="M 0 110 L 0 66" stroke="{ACCENT}" stroke-width="6" stroke-linecap="round"/>'
            f'<path d="M -14 74 L 0 58 L 14 74" fill="none" stroke="{ACCENT}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>')


def arrow_glyph(doc, rot):
    d = "M -16 -26 L 14 -3 Q 18 0 14 3 L -16 26 Q -22 30 -22 22 L -22 -22 Q -22 -30 -16 -26 Z"
    return (f'<circle r="44" fill="{INK}" fill-opacity="0.42"/>'
            f'<path d="{d}" transform="rotate({rot})" fill="{ACCENT}" stroke="{shade(ACCENT, -0.45)}" stroke-width="2.5"/>')


def doll_mini(doc):
    c = "#4b9a48"
    body = doc.rad([(0, shade(c, 0.45)), (0.5, c), (1, shade(c, -0.45))], 0.32, 0.25, 0.85)
    return (f'<g transform="translate(50 -50) scale(0.95)">'
            f'<path d="M 0 -40 C 10 -40 16 -33 16 -24 C 16 -16 13 -13 13 -10 C 21 -6 25 6 25 16 C 25 28 20 36 0 36 C -20 36 -25 28 -25 16 C -25 6 -21 -6 -13 -10 C -13 -13 -16 -16 -16 -24 C -16 -33 -10 -40 0 -40 Z" fill="{body}" stroke="#1e3a1c" stroke-width="2"/>'
            f'<ellipse cx="0" cy="-23" rx="10.5" ry="10" fill="#fbe6d0"/><ellipse id="how_doll_belly" cx="0" cy="12" rx="15" ry="15.5" fill="#fffaf0"/>'
            + text(0, 19, "3", 18, "#1e3a1c", box="how_doll_belly") + '</g>')


def draw_buttons():
    doc = Doc("bt")
    star = ('<path d="M 0 -13 L 3.8 -4.2 L 13 -4 L 6 2.2 L 8.2 11.5 L 0 6.5 L -8.2 11.5 L -6 2.2 L -13 -4 L -3.8 -4.2 Z" '
            'fill="#fff3b0" stroke="#8a3a10" stroke-width="1.2"/>')
    buttons = [("btn_play", 280, 76, "Play", 36, ""), ("btn_ins", 280, 62, "Instructions", 26, ""),
             ("btn_rate", 200, 56, "Rate", 24, f'<g transform="translate(-52 0)">{star}</g>'),
             ("btn_back", 220, 60, "Back", 26, ""), ("btn_start", 260, 70, "Start", 32, ""),
             ("btn_again", 260, 66, "Play again", 28, ""), ("btn_quit", 200, 56, "Quit", 24, ""),
             ("btn_continue", 200, 58, "Continue", 24, ""), ("btn_exit", 200, 58, "Exit", 24, "")]
    for eid, w, h, lab, size, icon in buttons:
        colour = "#8a6a8a" if eid in ("btn_exit", "btn_quit") else ACCENT
        # the rate label starts right of its star, where the English word began
        left = -33 if eid == "btn_rate" else None
        doc.add(eid, button(doc, w, h, lab, icon=icon, size=size, colour=colour, label_left=left))
    # a logo card of another game of ours
    night = doc.lin([(0, "#1d2a4a"), (1, "#47416e")], 0, 0, 0, 1)
    doc.add("logo_card", shadow_rrect(-100, -70, 200, 140, 12, 3, 6, 5, 0.5)
            + rrect(-100, -70, 200, 140, 12, f'id="logo_plate" fill="{BRASS[1]}" stroke="#6d5420" stroke-width="2"')
            + rrect(-94, -64, 188, 104, 8, f'id="logo_night" fill="{night}"')
            + '<circle cx="50" cy="-40" r="10" fill="#fff6d0"/><circle cx="50" cy="-40" r="20" fill="#fff6d0" fill-opacity="0.2"/>'
            + '<path d="M -94 30 Q -40 0 10 20 Q 60 36 94 14 L 94 40 L -94 40 Z" fill="#1a1430"/>'
            + '<path d="M -36 24 L -32 -26 L -22 -26 L -18 24 Z" fill="#e9d8c4"/><path d="M -35 -4 L -19 -4 L -19 4 L -35 4 Z" fill="#c23a3a"/>'
            + '<path d="M -27 -30 L 30 -52 L 30 -20 Z" fill="#fff2b0" fill-opacity="0.3"/><circle cx="-27" cy="-30" r="5" fill="#fff7d0"/>'
            + text(30, 33, "Lighthouse", 18, CREAM[0], family=SERIF, box="logo_night", drawn=True)
            + text(0, 60, "More from us", 17, INK, box="logo_plate"))
    doc.write("ui_buttons.svg")


# volume track and knob, in the track's own coordinates
TRACK_X, TRACK_W, TRACK_H, KNOB_W = 430, 420, 40, 60


def speaker(cx, cy, waves):
    """A small speaker glyph, quiet (no waves) or loud (three), marking a track's ends."""
    body = (f'<path d="M {cx - 9} {cy - 4} L {cx - 4} {cy - 4} L {cx + 2} {cy - 10} L {cx + 2} {cy + 10} '
            f'L {cx - 4} {cy + 4} L {cx - 9} {cy + 4} Z" fill="{PLUM[1]}"/>')
    arcs = "".join(f'<path d="M {cx + 5 + 4 * k} {cy - 4 - 2 * k} Q {cx + 9 + 5 * k} {cy} {cx + 5 + 4 * k} {cy + 4 + 2 * k}" '
                   f'fill="none" stroke="{PLUM[1]}" stroke-width="2" stroke-linecap="round"/>' for k in range(waves))
    return body + arcs


def draw_overlays():
    doc = Doc("ov")
    # volume panel 640 x 380, centred. The code takes each track's drag range from the track's own
    # bounds, slider included, so nothing of a track may reach beyond its groove's box: the readout
    # rides on the knob itself, and the knob spans the track's full height, so its top is the top of
    # the range (TRACK_W - KNOB_W = 360 of travel).
    doc.add("sound_panel", f'<rect width="1280" height="720" fill="{INK}" fill-opacity="0.6"/>'
            + paper_panel(doc, 320, 170, 640, 380, title="Music & sound", box_id="sound_box")
            + text(TRACK_X, 306, "Music", 24, PLUM[1], anchor="start", family=SERIF, box="sound_box")
            + text(TRACK_X, 416, "Effects", 24, PLUM[1], anchor="start", family=SERIF, box="sound_box")
            + speaker(TRACK_X - 26, 338, 0) + speaker(TRACK_X + TRACK_W + 26, 338, 3)
            + speaker(TRACK_X - 26, 448, 0) + speaker(TRACK_X + TRACK_W + 26, 448, 3))
    groove = doc.lin([(0, "#3a2818"), (1, "#6b4329")], 0, 0, 0, 1)
    fill = doc.lin([(0, GLOW), (1, ACCENT)], 0, 0, 0, 1)
    mid = TRACK_H / 2
    doc.add("track", f'<rect x="0" y="0" width="{TRACK_W}" height="{TRACK_H}" fill="#000" fill-opacity="0.004"/>'
            + rrect(0.75, mid - 7, TRACK_W - 1.5, 14, 7, f'fill="{groove}" stroke="{WOOD[3]}" stroke-width="1.5"')
            + rrect(2, mid - 5, TRACK_W - 4, 4, 2, 'fill="#000" fill-opacity="0.3"')
            # eleven ticks at the knob centre's stops 0, 10 ... 100
            + "".join(f'<rect x="{KNOB_W / 2 + 36 * k - 1}" y="{TRACK_H - 6}" width="2" height="6" fill="{WOOD[2]}"/>'
                      for k in range(11)))
    knob = doc.lin([(0, "#f8e6a8"), (0.5, BRASS[1]), (1, BRASS[2])], 0, 0, 0, 1)
    doc.add("knob", rrect(2, 3, KNOB_W - 2, TRACK_H - 3, 10, 'fill="#000" fill-opacity="0.28"')
            + rrect(0.75, 0.75, KNOB_W - 3.5, TRACK_H - 4.5, 10, f'fill="{knob}" stroke="#6d5420" stroke-width="1.5"')
            + rrect(7, 7, KNOB_W - 16, TRACK_H - 17, 6, f'fill="{INK}" fill-opacity="0.88" stroke="{ACCENT}" stroke-width="1.5"')
            + rrect(4, 2, KNOB_W - 10, 4, 2, 'fill="#fff" fill-opacity="0.45"'))
    # exit dialog
    doc.add("exit_panel", f'<rect width="1280" height="720" fill="{INK}" fill-opacity="0.65"/>'
            + paper_panel(doc, 340, 220, 600, 280, box_id="exit_box")
            + text(640, 312, "Leave the room?", 40, PLUM[1], family=SERIF, box="exit_box")
            + text(640, 356, "Nothing is saved: the room starts afresh next time.", 20, INK, weight="normal", box="exit_box"))
    # loading sign
    # The game goes on under the loading sign, so it dims nothing around its plate.
    doc.add("loader_plate", ''
            + rrect(-110, -90, 220, 180, 20, f'fill="{INK}" fill-opacity="0.85" stroke="{BRASS[1]}" stroke-width="2"'))
    doc.add("loader_ring", loader(doc))
    doc.add("loader_key", '<g transform="scale(0.55) rotate(35)">'
            '<path d="M -38 0 A 14 14 0 1 1 -10 0 A 14 14 0 1 1 -38 0 Z M -10 -3.4 L 28 -3.4 L 28 3.4 L -10 3.4 Z '
            'M 18 3 L 33 3 L 33 16 L 29 16 L 29 11 L 25 11 L 25 16 L 18 16 Z" fill="#e2c275" stroke="#6d5420" stroke-width="1.5"/>'
            '<circle cx="-24" cy="0" r="6.5" fill="#1f2a2b"/></g>')
    doc.add("root_rect", f'<rect width="1280" height="720" fill="{WALL[2]}"/>')
    doc.write("ui_shell.svg")


# The rating prompt the runtime shows for the rating service (runtime/rating.h): drawn like the
# game's own dialogs. Its texts come from the service's set-up, so each is a field fitted to its
# box; buttons are drawn from their top-left corner.
RP_PANEL = (340, 150, 600, 420)
RP_RATE = (280, 64)
RP_PLAIN = (236, 54)


def rating_star(cx, cy, r, fill):
    pts = []
    for k in range(10):
        a = math.radians(-90 + 36 * k)
        rr = r if k % 2 == 0 else r * 0.45
        pts.append(f"{cx + rr * math.cos(a):.2f} {cy + rr * math.sin(a):.2f}")
    return f'<path d="M {" L ".join(pts)} Z" fill="{fill}" stroke="#6d5420" stroke-width="2" stroke-linejoin="round"/>'


def draw_rating():
    doc = Doc("rp")
    x, y, w, h = RP_PANEL
    star = doc.lin([(0, "#f8e6a8"), (0.5, BRASS[1]), (1, BRASS[2])], 0, 0, 0, 1)
    doc.add("rp_dim", f'<rect width="1280" height="720" fill="{INK}" fill-opacity="0.6"/>')
    doc.add("rp_panel", paper_panel(doc, x, y, w, h)
            + rating_star(590, 222, 22, star) + rating_star(640, 212, 30, star) + rating_star(690, 222, 22, star))
    doc.add("rp_btn_accent", button(doc, *RP_RATE, "", cx=RP_RATE[0] / 2, cy=RP_RATE[1] / 2))
    doc.add("rp_btn_plain", button(doc, *RP_PLAIN, "", colour="#8a6a8a", cx=RP_PLAIN[0] / 2, cy=RP_PLAIN[1] / 2))
    # The soft cursor a pad's stick moves: a brass arrow whose tip is the symbol's origin, outlined
    # in ink so it reads on the light walls and the dark floor alike.
    brass = doc.lin([(0, "#f8e6a8"), (0.5, BRASS[1]), (1, BRASS[2])], 0, 0, 1, 1)
    doc.add("pad_cursor", f'<path d="M 0 0 L 0 34 L 8.5 26 L 14.5 39.5 L 21 36.5 L 15 23.5 L 26 23.5 Z" fill="{brass}"'
            f' stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>')
    doc.write("runtime.svg")


def write_rating_toml():
    t = Toml("The runtime's own rating prompt, shown above everything when the rating service asks for it.\n"
             "Generated by tools/art/ui_shell.py; edit the script, not this file.")
    x, y, w, h = RP_PANEL
    inner = w - 2 * 40  # the texts keep clear of the panel's dotted rule
    P = "RuntimeRatingPrompt"
    t.symbol(P, frames=1)
    t.child(P, name="dim", art="runtime.svg#rp_dim")
    t.child(P, art="runtime.svg#rp_panel")
    t.child(P, name="title", text="", font=34, minFont=22, serif=True, bold=True, color=PLUM[1], width=inner, height=46,
            align="center", x=x + 40, y=y + 108)
    t.child(P, name="message", text="", font=22, minFont=16, lines=2, color=INK, width=inner, height=60,
            align="center", x=x + 40, y=y + 158)
    t.child(P, name="rateBtn", symbol="RuntimeRatingAccent", x=640 - RP_RATE[0] / 2, y=y + 232)
    t.child(P, name="laterBtn", symbol="RuntimeRatingPlain", x=640 - 14 - RP_PLAIN[0], y=y + 322)
    t.child(P, name="neverBtn", symbol="RuntimeRatingPlain", x=640 + 14, y=y + 322)
    for sym, art, (bw, bh), size in [("RuntimeRatingAccent", "rp_btn_accent", RP_RATE, 26),
                                     ("RuntimeRatingPlain", "rp_btn_plain", RP_PLAIN, 20)]:
        t.symbol(sym, frames=1)
        t.child(sym, art=f"runtime.svg#{art}")
        t.child(sym, name="label", text="", font=size, minFont=13, bold=True, color="#fffaf0", width=bw - 36,
                height=bh - 12, align="center", x=18, y=6)
    t.symbol("RuntimePadCursor", frames=1)
    t.child("RuntimePadCursor", art="runtime.svg#pad_cursor")
    t.write("runtime.toml")


def simple(t, sym, art, comment=""):
    t.symbol(sym, frames=1, comment=comment)
    t.child(sym, art=art)


def write_toml():
    t = Toml("The shell gameAll: title, instructions, how-to, game and congratulations screens, and the\n"
             "overlays above them. Generated by tools/art/ui_shell.py; edit the script, not this file.")
    S = "Shell"
    t.symbol(S, frames=20, labels={"start": 2, "ins": 6, "how": 10, "game": 15, "cong": 20})
    t.child(S, art="screens.svg#title", frames=[2, 5])
    t.child(S, name="playbtn", symbol="UiBtnPlay", frames=[2, 5], x=345, y=400)
    t.child(S, name="insbtn", symbol="UiBtnIns", frames=[2, 5], x=345, y=490)
    t.child(S, name="wmc", symbol="UiBtnRate", frames=[2, 5], x=345, y=570)
    t.child(S, art="screens.svg#ins", frames=[6, 9])
    t.child(S, name="backBut", symbol="UiBtnBack", frames=[6, 9], x=640, y=650)
    t.child(S, art="screens.svg#how", frames=[10, 14])
    t.child(S, name="skipbtn", symbol="UiBtnStart", frames=[10, 14], x=640, y=640)
    t.child(S, name="games", symbol="Scene", frames=[15, 19])
    t.child(S, art="screens.svg#cong", frames=[20, 20])
    t.child(S, name="plyAgain", symbol="UiBtnAgain", frames=[20, 20], x=250, y=420)
    t.child(S, name="wmc", symbol="UiBtnRate", frames=[20, 20], x=250, y=510)
    t.child(S, name="logoMc", symbol="UiLogoCard", frames=[20, 20], x=1030, y=380)
    t.child(S, name="QuitBtn", symbol="UiBtnQuit", frames=[20, 20], x=1030, y=520)
    # overlays, every frame, hidden until the code shows them
    t.child(S, name="soundMc", symbol="UiSoundPanel", frames=[1, 20], visible=False)
    t.child(S, name="exitBg", symbol="UiExitDialog", frames=[1, 20], visible=False)
    t.child(S, name="bLoader", symbol="UiShellLoader", frames=[1, 20], x=640, y=360, visible=False)

    for sym, eid in [("UiBtnPlay", "btn_play"), ("UiBtnIns", "btn_ins"), ("UiBtnRate", "btn_rate"), ("UiBtnBack", "btn_back"),
                     ("UiBtnStart", "btn_start"), ("UiBtnAgain", "btn_again"), ("UiBtnQuit", "btn_quit"),
                     ("UiBtnContinue", "btn_continue"), ("UiBtnExit", "btn_exit"), ("UiLogoCard", "logo_card")]:
        simple(t, sym, f"ui_buttons.svg#{eid}")

    P = "UiSoundPanel"
    t.symbol(P, frames=1, comment="volume panel; each track's (0, 0) is the left end of the knob's travel")
    t.child(P, art="ui_shell.svg#sound_panel")
    t.child(P, name="track_mc", symbol="UiTrack", x=TRACK_X, y=318)
    t.child(P, name="sound_mc", symbol="UiTrack", x=TRACK_X, y=428)
    t.child(P, name="cls", symbol="UiCloseBtn", x=948, y=182)
    t.symbol("UiTrack", frames=1, comment=f"a track {TRACK_W} x {TRACK_H}; the knob ({KNOB_W} wide) starts at mid-travel, "
             f"x = ({TRACK_W} - {KNOB_W}) / 2, on the track's top")
    t.child("UiTrack", art="ui_shell.svg#track")
    t.child("UiTrack", name="slider_mc", symbol="UiKnob", x=(TRACK_W - KNOB_W) // 2, y=0)
    t.symbol("UiKnob", frames=1, comment=f"the knob, {KNOB_W} x {TRACK_H} from its top-left, its value on its face")
    t.child("UiKnob", art="ui_shell.svg#knob")
    t.child("UiKnob", name="txt", text="50", font=16, color=CREAM[0], width=KNOB_W - 16, align="center", bold=True,
            x=8, y=10)

    E = "UiExitDialog"
    t.symbol(E, frames=1, comment="leave the room?")
    t.child(E, art="ui_shell.svg#exit_panel")
    t.child(E, name="conBtn", symbol="UiBtnContinue", x=530, y=430)
    t.child(E, name="exitBtn", symbol="UiBtnExit", x=750, y=430)

    L = "UiShellLoader"
    t.symbol(L, frames=12, comment="loading sign: a ring of dots turning round a brass key, looping")
    t.child(L, art="ui_shell.svg#loader_plate")
    t.child(L, art="ui_shell.svg#loader_ring", y=-15, keys=[{"frame": 1, "rotation": 0}, {"frame": 12, "rotation": 330}])
    t.child(L, art="ui_shell.svg#loader_key", y=-15)
    t.child(L, text="Loading", font=22, color=CREAM[0], width=200, align="center", bold=True, x=-100, y=40)
    t.write("shell.toml")

    r = Toml("The root: the design-size reference rectangle and the shell.\nGenerated by tools/art/ui_shell.py.")
    r.symbol("AppRoot", frames=1)
    r.child("AppRoot", name="game1", art="ui_shell.svg#root_rect")
    r.child("AppRoot", name="gameAll", symbol="Shell")
    # With display.aspect = "fit" the layout lays these over what lies outside the design
    # rectangle, so panels parked off the screen stay out of sight in the bands.
    r.child("AppRoot", name="letterbox1", symbol="UiLetterbox", visible=False)
    r.child("AppRoot", name="letterbox2", symbol="UiLetterbox", visible=False)
    r.symbol("UiLetterbox", frames=1, comment="a band of the room's wall colour beside the fitted game")
    r.child("UiLetterbox", art="ui_shell.svg#root_rect")
    r.write("root.toml")


def main():
    draw_screens()
    draw_buttons()
    draw_overlays()
    draw_rating()
    write_toml()
    write_rating_toml()


if __name__ == "__main__":
    main()
