#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Keyhole developers
# SPDX-License-Identifier: MIT
"""Synthesizes Keyhole's music and sound effects into assets/sounds/.

The outputs are committed, so the game build never runs this. It needs python3 (stdlib only) and
sox with Vorbis support: sox adds the room reverb to the music and encodes it as OGG.

    python3 tools/sounds/make_sounds.py [--out DIR] [--only ID ...]

Everything is seeded, so a rerun writes the same sounds.
"""

import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

EFFECT_RATE = 44100
MUSIC_RATE = 32000
TAU = 2.0 * math.pi
TABLE_BITS = 12
TABLE_SIZE = 1 << TABLE_BITS
TABLE_MASK = TABLE_SIZE - 1


# ---------------------------------------------------------------------------------------------
# Small DSP kit. Buffers are plain lists of floats in -1..1.

def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def cents(c):
    return 2.0 ** (c / 1200.0)


def silence(seconds, rate):
    return [0.0] * int(round(seconds * rate))


def add_into(dst, src, at, gain=1.0, wrap=False):
    """Mixes src into dst from sample `at`; with wrap the overhang comes round to the start,
    which is how the music keeps its ringing tails across the loop point."""
    n = len(dst)
    for i, v in enumerate(src):
        j = at + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain


def wavetable(harmonics):
    """One cycle holding the given (harmonic, amplitude) pairs, peak-normalised."""
    t = [0.0] * TABLE_SIZE
    for k, a in harmonics:
        for i in range(TABLE_SIZE):
            t[i] += a * math.sin(TAU * k * i / TABLE_SIZE)
    peak = max(abs(v) for v in t) or 1.0
    return [v / peak for v in t]


def osc_table(table, hz, n, rate, phase=0.0):
    inc = hz * TABLE_SIZE / rate
    ph = phase * TABLE_SIZE
    out = [0.0] * n
    for i in range(n):
        out[i] = table[int(ph) & TABLE_MASK]
        ph += inc
    return out


def biquad(x, kind, f0, q, rate):
    """RBJ cookbook biquad: 'lp', 'hp' or 'bp' (constant 0 dB peak)."""
    w = TAU * f0 / rate
    cw, sw = math.cos(w), math.sin(w)
    alpha = sw / (2.0 * q)
    if kind == 'lp':
        b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
    elif kind == 'hp':
        b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
    else:
        b0, b1, b2 = alpha, 0.0, -alpha
    a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    y = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x):
        o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, o
        y[i] = o
    return y


def one_pole_lp(x, cutoff, rate):
    a = math.exp(-TAU * cutoff / rate)
    y, s = [0.0] * len(x), 0.0
    for i, v in enumerate(x):
        s = v + a * (s - v)
        y[i] = s
    return y


def svf_sweep(x, f_start, f_end, q, rate):
    """State-variable band-pass whose centre glides exponentially from f_start to f_end."""
    n = len(x)
    low = band = 0.0
    damp = 1.0 / q
    y = [0.0] * n
    for i, v in enumerate(x):
        f = f_start * (f_end / f_start) ** (i / max(1, n - 1))
        g = 2.0 * math.sin(math.pi * min(f, rate / 6.0) / rate)
        low += g * band
        high = v - low - damp * band
        band += g * high
        y[i] = band
    return y


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def exp_decay(n, tau, rate):
    k = math.exp(-1.0 / (tau * rate))
    out, e = [0.0] * n, 1.0
    for i in range(n):
        out[i] = e
        e *= k
    return out


def fade_edges(x, rate, fade_in=0.002, fade_out=0.02):
    """Raised-cosine edges so no sound starts or stops on a step (which clicks)."""
    n = len(x)
    a = max(1, int(fade_in * rate))
    b = max(1, int(fade_out * rate))
    for i in range(min(a, n)):
        x[i] *= 0.5 - 0.5 * math.cos(math.pi * i / a)
    for i in range(min(b, n)):
        x[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / b)
    return x


def short_term_rms(x, rate, window=0.05):
    """Loudest RMS over any 50 ms window: short effects of different lengths sound about as loud
    when this matches, where a whole-file RMS would punish the ones that ring out."""
    w = max(1, int(window * rate))
    acc = sum(v * v for v in x[:w])
    best = acc
    for i in range(w, len(x)):
        acc += x[i] * x[i] - x[i - w] * x[i - w]
        best = max(best, acc)
    return math.sqrt(max(best, 0.0) / w)


def scaled_to(x, rms):
    now = math.sqrt(sum(v * v for v in x) / max(1, len(x))) or 1.0
    return [v * rms / now for v in x]


def normalise(x, rate, target_rms, peak_limit=0.891):
    rms = short_term_rms(x, rate)
    peak = max(abs(v) for v in x) or 1.0
    g = min(target_rms / (rms or 1.0), peak_limit / peak)
    return [v * g for v in x]


def write_wav(path, x, rate):
    frames = bytearray()
    for v in x:
        frames += struct.pack('<h', int(round(max(-1.0, min(1.0, v)) * 32767)))
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def read_wav(path):
    with wave.open(path, 'rb') as w:
        assert w.getnchannels() == 1 and w.getsampwidth() == 2
        raw = w.readframes(w.getnframes())
    return [s / 32768.0 for (s,) in struct.iter_unpack('<h', raw)]


def bell(hz, seconds, rate, partials, attack=0.003):
    """Inharmonic struck partials, each (ratio, amplitude, decay tau)."""
    n = int(seconds * rate)
    out = [0.0] * n
    for ratio, amp, tau in partials:
        f = hz * ratio
        if f >= rate / 2.2:
            continue
        inc = TAU * f / rate
        k = math.exp(-1.0 / (tau * rate))
        e = amp
        for i in range(n):
            out[i] += e * math.sin(inc * i)
            e *= k
    a = int(attack * rate)
    for i in range(min(a, n)):
        out[i] *= i / a
    # Whatever still rings when the note is cut must fade, or the cut clicks.
    return fade_edges(out, rate, 0.0005, 0.03)


# ---------------------------------------------------------------------------------------------
# Effects

CHIME = [(1.0, 1.0, 0.45), (2.0, 0.30, 0.25), (2.76, 0.22, 0.18), (5.40, 0.07, 0.08)]
GLASS = [(1.0, 1.0, 0.6), (2.0, 0.35, 0.3), (3.01, 0.12, 0.2), (4.17, 0.06, 0.1)]


def knock(rate, rng, seconds, modes, body_hz, body_tau, level=1.0):
    """A struck piece of wood: a tiny noise impulse ringing a few damped resonances, plus the
    pitched thud of the body itself."""
    n = int(seconds * rate)
    burst = [v * e for v, e in zip(noise(n, rng), exp_decay(n, 0.004, rate))]
    out = [0.0] * n
    for f, q, g in modes:
        for i, v in enumerate(biquad(burst, 'bp', f, q, rate)):
            out[i] += v * g
    env = exp_decay(n, body_tau, rate)
    ph = 0.0
    for i in range(n):
        # The thud sags a little in pitch as it dies, as real knocks do.
        ph += TAU * body_hz * (1.0 + 0.25 * env[i]) / rate
        out[i] += 0.9 * env[i] * math.sin(ph)
    return [v * level for v in out]


def fx_fix(rate, rng):
    n = int(0.75 * rate)
    out = [0.0] * n
    add_into(out, knock(rate, rng, 0.25, [(190, 6, 1.2), (430, 8, 0.8), (910, 10, 0.35)], 160, 0.03), 0)
    add_into(out, bell(midi_hz(88), 0.7, rate, CHIME), int(0.035 * rate), 0.22)
    add_into(out, bell(midi_hz(95), 0.5, rate, CHIME), int(0.060 * rate), 0.08)
    return fade_edges(out, rate, 0.001, 0.05)


def fx_correct(rate, rng):
    notes = [76, 81, 85, 88, 93]  # E5 A5 C#6 E6 A6: the minor room answers in major
    step = 0.075
    n = int(1.45 * rate)
    out = [0.0] * n
    for i, m in enumerate(notes):
        last = i == len(notes) - 1
        ring = [(r, a, t * (1.8 if last else 1.0)) for r, a, t in GLASS]
        add_into(out, bell(midi_hz(m), 1.4 - i * step, rate, ring), int(i * step * rate), 0.9 if last else 0.7)
        # A faint detuned twin shimmers against each note.
        add_into(out, bell(midi_hz(m) * cents(7), 1.0 - i * step, rate, ring[:2]), int(i * step * rate), 0.15)
    return fade_edges(out, rate, 0.001, 0.12)


def fx_type(rate, rng):
    n = int(0.11 * rate)
    out = [0.0] * n
    # Key press: a hard click on a small spring-loaded button, then the softer release click.
    for at, level in ((0.0, 1.0), (0.042, 0.35)):
        m = int(0.05 * rate)
        burst = [v * e for v, e in zip(noise(m, rng), exp_decay(m, 0.0012, rate))]
        click = [0.6 * a + 1.0 * b for a, b in zip(biquad(burst, 'hp', 1800, 0.7, rate),
                                                     biquad(burst, 'bp', 3300, 12, rate))]
        env = exp_decay(m, 0.009, rate)
        for i in range(m):
            click[i] += 0.35 * env[i] * math.sin(TAU * 620 * i / rate)
        add_into(out, click, int(at * rate), level)
    return fade_edges(out, rate, 0.0005, 0.02)


def fx_collect(rate, rng):
    n = int(0.75 * rate)
    out = [0.0] * n
    sweep_len = int(0.32 * rate)
    ph = 0.0
    for i in range(sweep_len):
        t = i / sweep_len
        f = 650.0 * (4.0 ** t)
        ph += TAU * f / rate
        env = math.sin(math.pi * min(1.0, t * 1.15)) ** 2 if t < 0.87 else 0.0
        out[i] += 0.35 * env * (math.sin(ph) + 0.25 * math.sin(2 * ph))
    # Sparkles climb with the sweep and ring on a little after it.
    for k in range(11):
        at = 0.02 + k * 0.038 + rng.uniform(-0.008, 0.008)
        hz = 1900.0 * (2.6 ** (k / 10.0)) * rng.uniform(0.97, 1.03)
        add_into(out, bell(hz, 0.3, rate, [(1.0, 1.0, 0.07), (2.3, 0.3, 0.03)], 0.002),
                 int(at * rate), 0.22 + 0.02 * k)
    add_into(out, bell(midi_hz(93), 0.4, rate, GLASS), int(0.30 * rate), 0.18)
    return fade_edges(out, rate, 0.002, 0.1)


def fx_door(rate, rng):
    n = int(1.35 * rate)
    out = [0.0] * n
    # The creak is stick-slip friction: a jittery train of tiny impulses whose rate wanders,
    # each ringing the panel's wooden resonances.
    creak_len = int(0.85 * rate)
    pulses = [0.0] * creak_len
    t = 0.0
    while t < 0.85:
        u = t / 0.85
        hz = 45 + 70 * math.sin(math.pi * u) + 15 * math.sin(TAU * 3.1 * u)
        idx = int(t * rate)
        if idx < creak_len:
            pulses[idx] = rng.uniform(0.6, 1.0)
        t += (1.0 / hz) * rng.uniform(0.8, 1.2)
    creak = [0.0] * creak_len
    for f, q, g in ((520, 9, 1.0), (1150, 12, 0.7), (1850, 14, 0.4), (290, 6, 0.5)):
        for i, v in enumerate(biquad(pulses, 'bp', f, q, rate)):
            creak[i] += v * g
    # Single-sample impulses reach up to Nyquist; wood passes nothing that bright.
    creak = biquad(biquad(creak, 'lp', 2600, 0.7, rate), 'lp', 2600, 0.7, rate)
    for i in range(creak_len):
        u = i / creak_len
        creak[i] *= math.sin(math.pi * min(1.0, u * 1.05)) ** 1.5 if u < 0.95 else 0.0
    add_into(out, scaled_to(creak, 0.05), 0)
    thump = knock(rate, rng, 0.45, [(95, 4, 1.5), (210, 5, 1.0), (480, 7, 0.35)], 68, 0.09)
    add_into(out, scaled_to(one_pole_lp(thump, 1500, rate), 0.09), int(0.86 * rate))
    return fade_edges(out, rate, 0.005, 0.08)


def fx_arrow(rate, rng):
    n = int(0.30 * rate)
    air = svf_sweep(noise(n, rng), 350, 2200, 4.0, rate)
    # Soft air, not hiss: take the top off what the band-pass lets through.
    air = biquad(biquad(air, 'lp', 3200, 0.7, rate), 'lp', 3200, 0.7, rate)
    out = [0.0] * n
    for i in range(n):
        u = i / n
        out[i] = air[i] * math.sin(math.pi * u) ** 2.2
    add_into(out, bell(2400, 0.05, rate, [(1.0, 1.0, 0.008)], 0.0008), int(0.12 * rate), 0.12)
    return fade_edges(out, rate, 0.003, 0.03)


def fx_return(rate, rng):
    """A refused item sliding back onto the bar: a short felt brush falling in pitch, then a
    soft wooden settle. Quieter than the rest: it says "not here", never "wrong"."""
    n = int(0.26 * rate)
    brush = svf_sweep(noise(n, rng), 1500, 420, 2.5, rate)
    brush = biquad(biquad(brush, 'lp', 1800, 0.7, rate), 'lp', 1800, 0.7, rate)
    out = [0.0] * n
    slide = int(0.17 * rate)
    for i in range(slide):
        u = i / slide
        out[i] = brush[i] * math.sin(math.pi * u) ** 1.6 * 0.8
    add_into(out, knock(rate, rng, 0.09, [(240, 9, 1.0), (520, 12, 0.35)], 150, 0.025, 0.5), int(0.16 * rate), 0.6)
    return fade_edges(out, rate, 0.003, 0.03)


def fx_wrong(rate, rng):
    """A try a lock refuses: two low, muffled thuds, a latch that will not give. Short and below
    the others, so a player trying many codes is not nagged; it says "not so", never what is."""
    n = int(0.26 * rate)
    out = [0.0] * n
    for at, hz, level in ((0.0, 118, 1.0), (0.115, 96, 0.7)):
        thud = knock(rate, rng, 0.16, [(140, 4, 1.0), (300, 6, 0.35)], hz, 0.032)
        # Felt over wood: nothing bright gets through.
        thud = one_pole_lp(one_pole_lp(thud, 650, rate), 650, rate)
        add_into(out, thud, int(at * rate), level)
    return fade_edges(out, rate, 0.002, 0.04)


def fx_escape(rate, rng):
    n = int(2.8 * rate)
    out = [0.0] * n
    # Deep rumble of the heavy door: low-passed noise under a sagging sub tone.
    rum = biquad(biquad(noise(n, rng), 'lp', 140, 0.8, rate), 'lp', 140, 0.8, rate)
    ph = 0.0
    for i in range(n):
        t = i / rate
        env = min(1.0, t / 0.25) * math.exp(-max(0.0, t - 0.25) / 0.7)
        ph += TAU * (52 - 8 * min(1.0, t / 1.5)) / rate
        out[i] += env * (3.0 * rum[i] + 0.45 * math.sin(ph))
    add_into(out, fx_door(rate, rng)[:int(0.85 * rate)], 0, 0.35)
    # Swelling A major chord of bright, slightly detuned saw voices.
    saw = wavetable([(k, 1.0 / k) for k in range(1, 14)])
    chord = [0.0] * n
    for m in (57, 61, 64, 69, 73):
        for det in (-6, 0, 6):
            for i, v in enumerate(osc_table(saw, midi_hz(m) * cents(det), n, rate, rng.random())):
                chord[i] += v
    # The filter opens as the chord swells, like brass growing brighter as it gets louder.
    y = 0.0
    for i in range(n):
        t = i / rate
        swell = min(1.0, (t / 1.3) ** 1.6) * (1.0 if t < 2.1 else math.exp(-(t - 2.1) / 0.25))
        cut = 250 + 3200 * min(1.0, t / 1.6)
        a = math.exp(-TAU * cut / rate)
        y = chord[i] + a * (y - chord[i])
        out[i] += 0.055 * swell * y
    for k, m in enumerate((81, 85, 88, 93)):
        add_into(out, bell(midi_hz(m), 1.6, rate, GLASS), int((1.05 + 0.11 * k) * rate), 0.22)
    return fade_edges(out, rate, 0.01, 0.35)


EFFECTS = {
    'fix': fx_fix,
    'correct': fx_correct,
    'type': fx_type,
    'collect': fx_collect,
    'door': fx_door,
    'Arrowsnd': fx_arrow,
    'escp': fx_escape,
    'return': fx_return,
    'wrong': fx_wrong,
}
EFFECT_RMS = 0.20  # about -14 dBFS short-term, leaving the music (quieter) underneath
SOFTER = {'return': 0.45, 'wrong': 0.4}  # effects that should sit below the others


# ---------------------------------------------------------------------------------------------
# Music: 16 bars of 4/4 in A minor at 76 bpm (about 50 s). Everything is rendered into a
# circular buffer, so tails cross the loop point; the reverb is run over three copies and the
# middle copy kept, so its start already carries the end's reverb.

BPM = 76.0
BEAT = 60.0 / BPM
BEATS = 64

# (start beat, length in beats, bass note, pad voicing)
CHORDS = [
    (0, 8, 45, [57, 60, 64, 67, 71]),   # Am9
    (8, 8, 41, [53, 60, 64, 69]),       # Fmaj7
    (16, 8, 38, [53, 57, 60, 64]),      # Dm9
    (24, 4, 40, [52, 57, 59, 62]),      # E7sus4
    (28, 4, 40, [52, 56, 59, 62]),      # E7
    (32, 8, 45, [57, 60, 64, 67, 71]),  # Am9
    (40, 8, 41, [53, 57, 60, 64, 67]),  # Fmaj9
    (48, 4, 36, [55, 60, 64, 71]),      # Cmaj7
    (52, 4, 43, [55, 59, 62, 64]),      # G6
    (56, 4, 47, [53, 57, 59, 62]),      # Bm7b5
    (60, 4, 40, [53, 56, 59, 62]),      # E7b9, which falls back into Am at the top
]

# (beat, length, note): the first eight bars ask, the second eight climb and answer.
MELODY = [
    (0, 1.5, 76), (1.5, 0.5, 74), (2, 1, 72), (3, 1, 71),
    (4, 0.5, 72), (4.5, 0.5, 74), (5, 2, 76), (7, 1, 79),
    (8, 1.5, 81), (9.5, 0.5, 79), (10, 1, 76), (11, 1, 72),
    (12, 1.5, 74), (13.5, 0.5, 72), (14, 2, 69),
    (16, 1, 77), (17, 0.5, 76), (17.5, 0.5, 74), (18, 1, 72), (19, 1, 74),
    (20, 1.5, 76), (21.5, 0.5, 77), (22, 2, 81),
    (24, 1.5, 83), (25.5, 0.5, 81), (26, 2, 76),
    (28, 1, 80), (29, 0.5, 76), (29.5, 0.5, 74), (30, 2, 71),
    (32, 1, 84), (33, 0.5, 83), (33.5, 0.5, 81), (34, 2, 76),
    (36, 0.5, 79), (36.5, 0.5, 81), (37, 1, 83), (38, 1, 84), (39, 1, 83),
    (40, 2, 81), (42, 0.5, 77), (42.5, 0.5, 76), (43, 1, 72),
    (44, 1.5, 76), (45.5, 0.5, 77), (46, 1, 76), (47, 1, 74),
    (48, 1.5, 76), (49.5, 0.5, 79), (50, 2, 83),
    (52, 1, 81), (53, 1, 79), (54, 2, 74),
    (56, 1, 77), (57, 0.5, 74), (57.5, 0.5, 77), (58, 1, 81), (59, 1, 77),
    (60, 1.5, 76), (61.5, 0.5, 77), (62, 2, 80),
]


def epiano_note(hz, seconds, rate, velocity):
    """A soft tine piano: two-operator FM whose brightness dies faster than its body, plus a
    second slightly detuned tine so the note gently chorus-beats."""
    n = int(seconds * rate)
    out = [0.0] * n
    body = math.exp(-1.0 / (1.6 * rate))
    bright = math.exp(-1.0 / (0.35 * rate))
    for det, g in ((0.0, 1.0), (4.0, 0.45)):
        w = TAU * hz * cents(det) / rate
        e, idx = velocity * g, 1.3 * velocity
        for i in range(n):
            out[i] += e * math.sin(w * i + idx * math.sin(w * i))
            e *= body
            idx *= bright
    a = int(0.006 * rate)
    for i in range(min(a, n)):
        out[i] *= i / a
    r = int(0.25 * rate)
    for i in range(min(r, n)):
        out[n - 1 - i] *= i / r
    return out


def music_box_note(hz, seconds, rate):
    return bell(hz, seconds, rate, [(1.0, 1.0, 0.55), (2.0, 0.22, 0.2), (4.16, 0.07, 0.06)], 0.004)


def pad_voice(table, hz, seconds, rate, attack, release, rng):
    n = int(seconds * rate)
    out = osc_table(table, hz, n, rate, rng.random())
    a, r = int(attack * rate), int(release * rate)
    lfo_hz, lfo_ph = rng.uniform(0.15, 0.35), rng.random() * TAU
    for i in range(n):
        env = 1.0
        if i < a:
            env = math.sin(0.5 * math.pi * i / a) ** 2
        elif i > n - r:
            env = math.sin(0.5 * math.pi * (n - i) / r) ** 2
        out[i] *= env * (0.85 + 0.15 * math.sin(TAU * lfo_hz * i / rate + lfo_ph))
    return out


def circular_echo(x, rate, delay, feedback, damp_hz):
    """Feedback delay with a darkening loop, run round the buffer until the wrapped echoes
    have settled so the loop point carries them like anywhere else."""
    n = len(x)
    d = int(delay * rate)
    y = list(x)
    a = math.exp(-TAU * damp_hz / rate)
    s = 0.0
    for _ in range(4):
        for i in range(n):
            fb = y[(i - d) % n]
            s = fb + a * (s - fb)
            y[i] = x[i] + feedback * s
    return y


def render_music(rate, rng):
    n = int(round(BEATS * BEAT * rate))
    pad, bass, keys, box = [0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n
    warm = wavetable([(k, 1.0 / (k ** 1.8)) for k in range(1, 9)])
    round_bass = wavetable([(1, 1.0), (2, 0.35), (3, 0.08)])

    for start, beats, root, voicing in CHORDS:
        at = int(start * BEAT * rate)
        length = beats * BEAT
        # Chords overlap by their release, so one chord melts into the next.
        for m in voicing:
            for det in (-8, 0, 7):
                v = pad_voice(warm, midi_hz(m) * cents(det + rng.uniform(-1, 1)), length + 1.6,
                              rate, 1.4, 1.8, rng)
                add_into(pad, v, at, 1.0, wrap=True)
        # Bass breathes on the first and third beats of each bar.
        for b in range(0, beats, 2):
            v = pad_voice(round_bass, midi_hz(root), 2 * BEAT + 0.6, rate, 0.08, 0.9, rng)
            add_into(bass, v, at + int(b * BEAT * rate), 1.0 if b % 4 == 0 else 0.7, wrap=True)
        # Music box: quarter notes up the chord in the first half, eighths in the second.
        step = 1.0 if start < 32 else 0.5
        tones = [m + 12 for m in voicing[1:]] + [voicing[1] + 24]
        k, b = 0, 0.0
        while b < beats - 1e-9:
            m = tones[k % len(tones)] if (k // len(tones)) % 2 == 0 else tones[-1 - k % len(tones)]
            v = music_box_note(midi_hz(m), 1.4, rate)
            add_into(box, v, at + int(b * BEAT * rate), 0.9 if k % 2 == 0 else 0.65, wrap=True)
            k += 1
            b += step

    for beat, beats, m in MELODY:
        ring = beats * BEAT + 1.0
        swing = 0.012 if (beat * 2) % 2 == 1 else 0.0  # off-beats lag a hair, played by hand
        vel = 0.85 + 0.15 * (1.0 if beat % 1 == 0 else 0.0) + rng.uniform(-0.05, 0.05)
        add_into(keys, epiano_note(midi_hz(m), ring, rate, vel),
                 int((beat * BEAT + swing) * rate), 1.0, wrap=True)

    keys = circular_echo(keys, rate, 0.75 * BEAT, 0.32, 2500)
    mix = [0.0] * n
    for i in range(n):
        mix[i] = 0.045 * pad[i] + 0.16 * bass[i] + 0.24 * keys[i] + 0.10 * box[i]
    return mix


def make_music(out_path, rng):
    dry = render_music(MUSIC_RATE, rng)
    n = len(dry)
    with tempfile.TemporaryDirectory() as tmp:
        three = os.path.join(tmp, 'dry3.wav')
        wet = os.path.join(tmp, 'wet.wav')
        write_wav(three, [v * 0.5 for v in dry] * 3, MUSIC_RATE)
        subprocess.run(['sox', three, wet, 'reverb', '45', '55', '85', '100', '15', '-3',
                        'trim', '%ds' % n, '%ds' % n], check=True)
        loop = read_wav(wet)
        peak = max(abs(v) for v in loop) or 1.0
        # Background music sits well under the effects.
        g = min(0.17 / math.sqrt(sum(v * v for v in loop) / len(loop)), 0.8 / peak)
        final = os.path.join(tmp, 'bg.wav')
        write_wav(final, [v * g for v in loop], MUSIC_RATE)
        if out_path.endswith('.ogg'):
            subprocess.run(['sox', final, '-C', '4', out_path], check=True)
        else:
            shutil.copyfile(final, out_path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--out', default=os.path.join(here, '..', '..', 'assets', 'sounds'))
    ap.add_argument('--only', nargs='*', help='ids to rebuild (default: all)')
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    wanted = set(args.only or list(EFFECTS) + ['bg'])

    for name, fn in EFFECTS.items():
        if name not in wanted:
            continue
        # Each sound has its own seed, so changing one leaves the others byte-identical.
        rng = random.Random('keyhole-' + name)
        x = normalise(fn(EFFECT_RATE, rng), EFFECT_RATE, EFFECT_RMS * SOFTER.get(name, 1.0))
        write_wav(os.path.join(args.out, name + '.wav'), x, EFFECT_RATE)
        print('wrote', name + '.wav')

    if 'bg' in wanted:
        if shutil.which('sox') is None:
            sys.exit('sox is needed for the music (reverb and Vorbis encoding)')
        make_music(os.path.join(args.out, 'bg.ogg'), random.Random('keyhole-bg'))
        print('wrote bg.ogg')


if __name__ == '__main__':
    main()
