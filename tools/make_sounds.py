#!/usr/bin/env python3
"""Generates the game's sound effects into assets/audio/*.wav.

Every clip is synthesised from simple waves and seeded noise, so the output is the
same on every run: 16-bit mono PCM at 22050 Hz. Run from anywhere:

    python3 tools/make_sounds.py [output-folder]
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def envelope(t, length, attack, release):
    """Linear attack, hold, then linear release; t and times in seconds."""
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def lowpass(samples, amount):
    """One-pole low-pass filter; amount in 0..1, smaller is darker."""
    out, y = [], 0.0
    for x in samples:
        y += amount * (x - y)
        out.append(y)
    return out


def explosion(rng):
    length = 1.2
    noise = [rng.uniform(-1.0, 1.0) for _ in range(int(RATE * length))]
    dark = lowpass(noise, 0.08)
    out = []
    for i, x in enumerate(dark):
        t = i / RATE
        rumble = math.sin(2 * math.pi * (55 - 25 * t) * t)
        out.append((3.2 * x + 0.5 * rumble) * math.exp(-3.2 * t) * envelope(t, length, 0.005, 0.1))
    return out


def shoot(rng):
    length = 0.16
    out = []
    phase = 0.0
    for i in range(int(RATE * length)):
        t = i / RATE
        freq = 1400 * math.exp(-14 * t) + 180
        phase += 2 * math.pi * freq / RATE
        square = 1.0 if math.sin(phase) >= 0 else -1.0
        out.append((0.55 * square + 0.35 * rng.uniform(-1, 1)) * math.exp(-18 * t))
    return out


def tone_sequence(notes, note_length, waveform, decay):
    out = []
    for freq in notes:
        for i in range(int(RATE * note_length)):
            t = i / RATE
            x = waveform(2 * math.pi * freq * t)
            out.append(0.6 * x * math.exp(-decay * t) * envelope(t, note_length, 0.004, 0.03))
    return out


def level_complete(_rng):
    # A rising major arpeggio ending on a held octave.
    def bright(p):
        return 0.7 * math.sin(p) + 0.3 * math.sin(2 * p)
    return tone_sequence([523.25, 659.25, 783.99], 0.14, bright, 4.0) + \
        tone_sequence([1046.5], 0.6, bright, 3.0)


def game_over(_rng):
    # A falling minor line, slower and darker.
    def dull(p):
        return 0.8 * math.sin(p) + 0.2 * math.sin(3 * p)
    return tone_sequence([392.0, 349.23, 311.13], 0.25, dull, 2.0) + \
        tone_sequence([261.63], 0.7, dull, 2.5)


def click(_rng):
    length = 0.03
    return [math.sin(2 * math.pi * 2200 * i / RATE) * math.exp(-220 * i / RATE)
            for i in range(int(RATE * length))]


def bike_engine(rng):
    # One second made of whole cycles of the firing frequency so it loops without a seam.
    length = 1.0
    firing = 45.0  # Hz, a whole number of cycles in one second
    wobble = 5.0   # Hz, also whole
    count = int(RATE * length)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(count)], 0.2)
    out = []
    for i in range(count):
        t = i / RATE
        p = 2 * math.pi * firing * t
        saw = ((firing * t) % 1.0) * 2 - 1
        x = 0.45 * saw + 0.3 * math.sin(2 * p) + 0.15 * math.sin(3 * p)
        x *= 0.8 + 0.2 * math.sin(2 * math.pi * wobble * t)
        out.append(0.7 * x + 0.2 * noise[i])
    # Cross-fade the noise seam: blend the last few milliseconds toward the first sample.
    fade = int(RATE * 0.005)
    for k in range(fade):
        w = (k + 1) / fade
        out[count - fade + k] = (1 - w) * out[count - fade + k] + w * out[0]
    return out


def transform(rng):
    length = 0.7
    out = []
    phase = 0.0
    for i in range(int(RATE * length)):
        t = i / RATE
        freq = 200 + 900 * (t / length) ** 2
        phase += 2 * math.pi * freq / RATE
        whine = 0.4 * math.sin(phase) + 0.2 * math.sin(2.01 * phase)
        clank = 0.0
        for hit in (0.05, 0.3, 0.55):
            if t >= hit:
                dt = t - hit
                clank += math.sin(2 * math.pi * 1800 * dt) * math.exp(-60 * dt) * 0.6
        grit = 0.08 * rng.uniform(-1, 1)
        out.append((whine + clank + grit) * envelope(t, length, 0.01, 0.08))
    return out


def hit(rng):
    length = 0.22
    noise = lowpass([rng.uniform(-1, 1) for _ in range(int(RATE * length))], 0.25)
    out = []
    for i, n in enumerate(noise):
        t = i / RATE
        thud = math.sin(2 * math.pi * (160 - 300 * t) * t)
        out.append((0.8 * thud + 1.2 * n) * math.exp(-22 * t))
    return out


def game_play(rng):
    # Four seconds of driving loop music: a bass line on whole beats, a pulsing
    # lead and a noise hat; 120 beats a minute, so it loops on a bar line.
    beat = 0.5
    length = 4.0
    bass_notes = [110.0, 110.0, 130.81, 98.0, 110.0, 110.0, 146.83, 130.81]
    lead_notes = [440.0, 523.25, 587.33, 523.25, 440.0, 392.0, 440.0, 523.25]
    count = int(RATE * length)
    hat = lowpass([rng.uniform(-1, 1) for _ in range(count)], 0.6)
    out = []
    for i in range(count):
        t = i / RATE
        n = int(t / beat) % len(bass_notes)
        tb = t - int(t / beat) * beat
        bass = math.sin(2 * math.pi * bass_notes[n] * t) * math.exp(-3.0 * tb)
        half = beat / 2
        th = tb % half
        lead = 0.35 * (1.0 if math.sin(2 * math.pi * lead_notes[n] * t) >= 0 else -1.0) * math.exp(-9.0 * th)
        hats = 0.25 * hat[i] * math.exp(-60.0 * th)
        out.append(0.6 * bass + lead + hats)
    return out


def level_failed(_rng):
    # A slow falling line over a low drone.
    def dull(p):
        return 0.7 * math.sin(p) + 0.3 * math.sin(2 * p)
    return tone_sequence([440.0, 415.3, 392.0, 349.23], 0.22, dull, 2.5) + \
        tone_sequence([220.0], 0.8, dull, 2.0)


def button(_rng):
    # A short bright blip for UI buttons.
    length = 0.06
    out = []
    for i in range(int(RATE * length)):
        t = i / RATE
        freq = 1200 + 600 * t / length
        out.append(math.sin(2 * math.pi * freq * t) * math.exp(-50 * t))
    return out


CLIPS = {
    "levelComplete": level_complete,
    "levelFailed": level_failed,
    "gamePlay": game_play,
    "button": button,
    "explosion": explosion,
    "shoot": shoot,
    "levelcomplete": level_complete,
    "gameover": game_over,
    "click": click,
    "bike_engine": bike_engine,
    "transform": transform,
    "hit": hit,
}


# Noise seed of each clip, fixed per name so that adding a clip changes no other.
SEEDS = {
    "bike_engine": 1000, "click": 1001, "explosion": 1002, "gameover": 1003,
    "hit": 1004, "levelcomplete": 1005, "shoot": 1006, "transform": 1007,
    "button": 2000, "gamePlay": 2001, "levelComplete": 2002, "levelFailed": 2003,
}


def normalise(samples, peak=0.9):
    top = max(1e-9, max(abs(x) for x in samples))
    return [x * peak / top for x in samples]


def write_wav(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(round(x * 32767))) for x in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(here, "..", "assets", "audio"))
    os.makedirs(folder, exist_ok=True)
    for name, make in sorted(CLIPS.items()):
        samples = normalise(make(random.Random(SEEDS[name])))
        path = os.path.join(folder, name + ".wav")
        write_wav(path, samples)
        print(f"{path}: {len(samples) / RATE:.3f} s")


if __name__ == "__main__":
    main()
