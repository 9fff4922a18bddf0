#!/usr/bin/env python3
"""Synthesises the game's audio clips into data/audio/ (16-bit mono WAV, 24 kHz).

Standard library only. Everything is deterministic (a fixed-seed generator for noise), so a
re-run writes the same bytes. Usage: python3 tools/audio/make_audio.py [output dir]
"""
import math
import os
import struct
import sys
import wave

RATE = 24000  # exactly half the mixer's rate: the engine's 2x conversion is clean
TAU = 2.0 * math.pi


class Noise:
    """Small LCG: reproducible white noise in [-1, 1]."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def add(buf, start, samples, wrap):
    """Mixes samples into buf at start; with wrap, tails past the end continue at the start."""
    n = len(buf)
    for i, v in enumerate(samples):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += v


def envelope(i, length, attack, release):
    """Linear attack, then a release to zero over the last `release` samples."""
    if i < attack:
        return i / attack
    if i > length - release:
        return max(0.0, (length - i) / release)
    return 1.0


def tone(freq, seconds, amp, attack=0.01, release=0.1, harmonics=((1, 1.0),), vibrato=0.0):
    length = int(seconds * RATE)
    a, r = max(1, int(attack * RATE)), max(1, int(release * RATE))
    out = []
    for i in range(length):
        t = i / RATE
        f = freq * (1.0 + vibrato * math.sin(TAU * 5.0 * t))
        s = sum(w * math.sin(TAU * f * h * t) for h, w in harmonics)
        out.append(amp * s * envelope(i, length, a, r))
    return out


def kick(amp, seconds=0.22, f0=110.0, f1=42.0, noise_amp=0.0, seed=1):
    """A pitch-swept sine: the thud of a kick drum or of a foot."""
    length = int(seconds * RATE)
    rng = Noise(seed)
    out, phase = [], 0.0
    for i in range(length):
        t = i / RATE
        f = f1 + (f0 - f1) * math.exp(-t * 28.0)
        phase += TAU * f / RATE
        body = math.sin(phase) * math.exp(-t * 14.0)
        click = rng.next() * math.exp(-t * 400.0) * noise_amp
        out.append(amp * (body + click))
    return out


def hat(amp, seconds=0.05, seed=7):
    """High noise tick: noise minus its one-pole low-passed self."""
    length = int(seconds * RATE)
    rng = Noise(seed)
    low, out = 0.0, []
    for i in range(length):
        n = rng.next()
        low += 0.35 * (n - low)
        out.append(amp * (n - low) * math.exp(-i / RATE * 70.0))
    return out


def music():
    """Four bars at 100 bpm of C - G - Am - F: pad, bass, a soft lead and a light beat."""
    bpm = 100.0
    beat = 60.0 / bpm
    bars = [(48, [60, 64, 67]), (43, [59, 62, 67]), (45, [57, 60, 64]), (41, [57, 60, 65])]
    length = int(round(len(bars) * 4 * beat * RATE))
    buf = [0.0] * length
    at = lambda beats: int(round(beats * beat * RATE))

    pad_harm = ((1, 1.0), (2, 0.18), (3, 0.05))
    for b, (root, chord) in enumerate(bars):
        for note in chord:  # a slow swell per bar, tail wrapping into the next
            add(buf, at(b * 4), tone(midi_hz(note), 4 * beat + 0.3, 0.055, attack=0.35, release=0.6,
                                     harmonics=pad_harm), wrap=True)
        for k in range(4):  # bass on every beat, root and fifth
            note = root if k % 2 == 0 else root + 7
            add(buf, at(b * 4 + k), tone(midi_hz(note), beat * 0.9, 0.12, attack=0.01, release=0.25,
                                         harmonics=((1, 1.0), (2, 0.3))), wrap=True)

    # Lead in eighths and quarters: (start beat, length in beats, midi note).
    lead = [(0, 1, 72), (1, 0.5, 74), (1.5, 0.5, 76), (2, 1.5, 79), (3.5, 0.5, 76),
            (4, 1, 74), (5, 0.5, 71), (5.5, 0.5, 74), (6, 2, 79),
            (8, 1, 76), (9, 0.5, 72), (9.5, 0.5, 76), (10, 1.5, 81), (11.5, 0.5, 79),
            (12, 1, 77), (13, 0.5, 76), (13.5, 0.5, 74), (14, 2, 72)]
    lead_harm = ((1, 1.0), (2, 0.25), (3, 0.08))
    for start, beats, note in lead:
        add(buf, at(start), tone(midi_hz(note), beats * beat, 0.085, attack=0.02, release=0.12,
                                 harmonics=lead_harm, vibrato=0.003), wrap=True)

    for k in range(len(bars) * 4):
        if k % 2 == 0:
            add(buf, at(k), kick(0.32, f0=95.0, f1=45.0, noise_amp=0.1, seed=k + 3), wrap=True)
        add(buf, at(k + 0.5), hat(0.05, seed=100 + k), wrap=True)
    return buf


def ui_click():
    length = int(0.045 * RATE)
    out = []
    for i in range(length):
        t = i / RATE
        out.append(math.sin(TAU * 1750.0 * t) * math.exp(-t * 120.0) +
                   0.4 * math.sin(TAU * 2600.0 * t) * math.exp(-t * 200.0))
    return out


def splash():
    """Noise shaped by a quick rise and a long fall, with a few falling bubble chirps."""
    length = int(0.75 * RATE)
    rng = Noise(42)
    low, band, out = 0.0, 0.0, []
    for i in range(length):
        t = i / RATE
        n = rng.next()
        low += 0.25 * (n - low)          # takes the hiss off
        band += 0.6 * (low - band)
        env = min(1.0, t / 0.015) * math.exp(-t * 5.5)
        out.append(band * env * 1.6)
    for k, (start, f) in enumerate([(0.02, 900.0), (0.09, 1200.0), (0.16, 760.0), (0.25, 1050.0)]):
        s0 = int(start * RATE)
        for i in range(int(0.07 * RATE)):
            t = i / RATE
            if s0 + i < length:
                out[s0 + i] += 0.25 * math.sin(TAU * f * t * (1.0 + 3.0 * t)) * math.exp(-t * 45.0) * (1 - 0.15 * k)
    return out


def kick_thud():
    return kick(1.0, seconds=0.25, f0=140.0, f1=48.0, noise_amp=0.35, seed=9)


def normalise(samples, peak):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


def write(path, samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "audio")
    os.makedirs(out_dir, exist_ok=True)
    clips = {
        "music_loop": (music, 0.5),
        "ui_click": (ui_click, 0.6),
        "splash": (splash, 0.7),
        "kick_thud": (kick_thud, 0.8),
    }
    for name, (make, peak) in clips.items():
        samples = normalise(make(), peak)
        path = os.path.join(out_dir, name + ".wav")
        write(path, samples)
        print("%s: %.2f s" % (os.path.normpath(path), len(samples) / RATE))


if __name__ == "__main__":
    main()
