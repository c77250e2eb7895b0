#!/usr/bin/env python3
"""Generates the game's sound effects into assets/audio/*.wav.

Every clip is synthesised from simple waves and seeded noise, so the output is the
same on every run: 16-bit mono PCM, effects at 22050 Hz and the two music loops (menus
and play, over 30 s each) at 16000 Hz to keep them small. The loops are mixed into a
ring: a note that rings past the end continues at the start, so they repeat without a
click. Run from anywhere:

    python3 tools/make_sounds.py [output-folder]
"""

import math
import os
import random
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_levels  # noqa: E402

RATE = 22050
MUSIC_RATE = 16000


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


def saturate(samples, drive):
    """Soft clipping (tanh): rounds off the loudest peaks so a burst of noise carries more
    body for its peak, as a compressor on an explosion would."""
    top = max(1e-9, max(abs(x) for x in samples))
    scale = math.tanh(drive)
    return [math.tanh(drive * x / top) / scale for x in samples]


def explosion(rng):
    length = 1.2
    noise = [rng.uniform(-1.0, 1.0) for _ in range(int(RATE * length))]
    dark = lowpass(noise, 0.08)
    out = []
    for i, x in enumerate(dark):
        t = i / RATE
        rumble = math.sin(2 * math.pi * (55 - 25 * t) * t)
        out.append((3.2 * x + 0.5 * rumble) * math.exp(-3.2 * t) * envelope(t, length, 0.005, 0.1))
    return saturate(out, 3.0)


def zap(rng, length, sweep, floor, drop, wave, tone, grit, decay):
    """A gun shot: a wave whose pitch falls from sweep + floor toward floor, with noise."""
    out = []
    phase = 0.0
    for i in range(int(RATE * length)):
        t = i / RATE
        freq = sweep * math.exp(-drop * t) + floor
        phase += 2 * math.pi * freq / RATE
        out.append((tone * wave(phase) + grit * rng.uniform(-1, 1)) * math.exp(-decay * t))
    return out


def shoot(rng):
    return zap(rng, 0.16, 1400, 180, 14, lambda p: 1.0 if math.sin(p) >= 0 else -1.0, 0.55, 0.35, 18)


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
    length = 0.04
    return [math.sin(2 * math.pi * 2200 * i / RATE) * math.exp(-140 * i / RATE)
            for i in range(int(RATE * length))]


def close_seam(out):
    """Cross-fades a loop's noise seam: the last few milliseconds blend toward the first sample."""
    count = len(out)
    fade = int(RATE * 0.005)
    for k in range(fade):
        w = (k + 1) / fade
        out[count - fade + k] = (1 - w) * out[count - fade + k] + w * out[0]
    return out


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
    return close_seam(out)


# Firing frequencies of the engine loops, idle to top speed; the bike picks the loop by
# its speed. Each is even, so a half-second loop holds whole cycles and repeats cleanly.
ENGINE_FIRING = [28, 38, 50, 64, 80, 98]


def engine_loop(firing):
    """Half a second of the engine at `firing` Hz that starts at zero (the saw starts
    mid-ramp) and holds a whole number of cycles of every partial, so it loops cleanly."""
    def make(rng):
        length = 0.5
        count = int(RATE * length)
        wobble = 4.0  # Hz, two whole cycles in the loop
        noise = lowpass([rng.uniform(-1, 1) for _ in range(count)], 0.25)
        out = []
        for i in range(count):
            t = i / RATE
            p = 2 * math.pi * firing * t
            saw = ((firing * t + 0.5) % 1.0) * 2 - 1
            x = 0.45 * saw + 0.3 * math.sin(2 * p) + 0.15 * math.sin(3 * p) + 0.1 * math.sin(0.5 * p)
            x *= 0.8 + 0.2 * math.sin(2 * math.pi * wobble * t)
            out.append(0.75 * x + 0.15 * noise[i])
        return close_seam(out)
    return make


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
        out.append((0.8 * thud + 1.2 * n) * math.exp(-14 * t))
    return saturate(out, 2.5)


class Loop:
    """A music loop of `bars` bars mixed into a ring buffer at MUSIC_RATE: every sample lands
    at its index modulo the loop's length, so the end flows into the start."""

    def __init__(self, bpm, bars, beats_per_bar=4):
        self.beat = 60.0 / bpm
        self.count = int(round(MUSIC_RATE * self.beat * beats_per_bar * bars))
        self.samples = [0.0] * self.count

    def note(self, start_beat, beats, voice, volume, attack=0.01, release=0.08, decay=0.0):
        """Adds voice(t) from `start_beat` for `beats` beats (plus its release), enveloped so
        it starts and ends at silence."""
        start = int(round(start_beat * self.beat * MUSIC_RATE))
        hold = beats * self.beat
        length = hold + release
        for i in range(int(length * MUSIC_RATE)):
            t = i / MUSIC_RATE
            if t < attack:
                env = t / attack
            elif t < hold:
                env = math.exp(-decay * (t - attack))
            else:
                env = math.exp(-decay * (hold - attack)) * (1.0 - (t - hold) / release)
            self.samples[(start + i) % self.count] += volume * env * voice(t)


def square(freq):
    return lambda t: 1.0 if (freq * t) % 1.0 < 0.5 else -1.0


def saw(freq):
    return lambda t: 2.0 * ((freq * t) % 1.0) - 1.0


def sine(freq):
    return lambda t: math.sin(2 * math.pi * freq * t)


def pad(freq):
    # Three slightly detuned sines: a soft, wide chord voice.
    return lambda t: (math.sin(2 * math.pi * freq * t) + 0.6 * math.sin(2 * math.pi * freq * 1.003 * t)
                      + 0.4 * math.sin(2 * math.pi * freq * 2.0 * t)) / 2.0


def noise_voice(rng, seconds, amount):
    values = lowpass([rng.uniform(-1, 1) for _ in range(int(seconds * MUSIC_RATE) + 1)], amount)
    return lambda t: values[min(len(values) - 1, int(t * MUSIC_RATE))]


def kick(t):
    return math.sin(2 * math.pi * (50 + 90 * math.exp(-30 * t)) * t)


def note_hz(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12.0)


# Chords as semitones from A4: A minor, F major, C major, G major.
PROGRESSION = [(-12, -9, -5), (-16, -12, -9), (-21, -17, -14), (-14, -10, -7)]


def game_play(rng):
    # The level's music: 120 beats a minute, 16 bars (32 s) over the four-chord loop, with a
    # driving bass, a square-wave lead, kick, snare and hats.
    loop = Loop(bpm=120, bars=16)
    hat = noise_voice(rng, 0.1, 0.7)
    snare = noise_voice(rng, 0.25, 0.35)
    lead_pattern = [0, 2, 1, 2, 0, 2, 1, 3]
    for bar in range(16):
        chord = PROGRESSION[(bar // 2) % 4]
        root = chord[0] - 12
        base = bar * 4
        for eighth in range(8):
            b = base + eighth * 0.5
            loop.note(b, 0.4, saw(note_hz(root + (12 if eighth % 4 == 3 else 0))), 0.30, decay=2.0, release=0.05)
            loop.note(b, 0.05, hat, 0.10 if eighth % 2 else 0.16, attack=0.002, release=0.04, decay=30.0)
        for beat in range(4):
            loop.note(base + beat, 0.2, kick, 0.55, attack=0.002, release=0.1, decay=8.0)
            if beat % 2:
                loop.note(base + beat, 0.15, snare, 0.30, attack=0.002, release=0.1, decay=14.0)
        if bar >= 4:  # the lead comes in after the first four bars
            for step in range(8):
                pitch = chord[lead_pattern[step] % 3] + (12 if lead_pattern[step] == 3 else 0)
                loop.note(base + step * 0.5, 0.35, square(note_hz(pitch + 12)), 0.12, decay=3.0, release=0.06)
    return loop.samples


def menu_music(rng):
    # The menus' music: calm, 84 beats a minute, 12 bars (about 34 s): pad chords, a soft
    # bell arpeggio and a heartbeat bass, over the same four chords as the level.
    loop = Loop(bpm=84, bars=12)
    air = noise_voice(rng, 1.0, 0.05)
    arpeggio = [0, 1, 2, 1, 2, 0, 1, 2]
    for bar in range(12):
        chord = PROGRESSION[bar % 4]
        base = bar * 4
        for pitch in chord:
            loop.note(base, 3.8, pad(note_hz(pitch)), 0.16, attack=0.6, release=0.6)
        loop.note(base, 1.5, sine(note_hz(chord[0] - 24)), 0.35, attack=0.02, release=0.3, decay=1.0)
        loop.note(base + 2, 1.5, sine(note_hz(chord[0] - 24)), 0.25, attack=0.02, release=0.3, decay=1.0)
        for step, k in enumerate(arpeggio):
            bell = chord[k] + 12 + (12 if bar % 4 == 3 and step >= 6 else 0)
            loop.note(base + step * 0.5, 0.45, sine(note_hz(bell)), 0.12, attack=0.005, release=0.2, decay=4.0)
        loop.note(base, 4.0, air, 0.05, attack=1.0, release=0.5)
    return loop.samples


def footstep(rng):
    # A heavy metal foot: a low thump and a short clank.
    length = 0.18
    noise = lowpass([rng.uniform(-1, 1) for _ in range(int(RATE * length))], 0.15)
    out = []
    for i, n in enumerate(noise):
        t = i / RATE
        thump = math.sin(2 * math.pi * (90 - 120 * t) * t) * math.exp(-28 * t)
        clank = 0.35 * math.sin(2 * math.pi * 1300 * t) * math.exp(-70 * t)
        out.append(thump + clank + 0.6 * n * math.exp(-35 * t))
    return out


def enemy_shoot(rng):
    # The enemy's gun: lower and buzzier than the player's, so a shot at you reads as one.
    return zap(rng, 0.22, 700, 90, 10, lambda p: 2.0 * ((p / (2 * math.pi)) % 1.0) - 1.0, 0.6, 0.3, 12)


def locked(_rng):
    # A refused tap: two short low buzzes.
    def dull(p):
        return 1.0 if math.sin(p) >= 0 else -1.0
    return tone_sequence([180.0, 140.0], 0.09, dull, 12.0)


def purchase(_rng):
    # A bought item: a bright two-note chime.
    def bell(p):
        return 0.7 * math.sin(p) + 0.3 * math.sin(3 * p)
    return tone_sequence([987.77], 0.08, bell, 10.0) + tone_sequence([1318.5], 0.3, bell, 7.0)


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


class Sound:
    """One clip of the table: how it is made, what kind of sound it is (tools/sound_levels.py
    gives each kind its loudness and limits) and its noise seed, fixed per name so that
    adding a clip changes no other."""

    def __init__(self, make, kind, seed):
        self.make, self.kind, self.seed = make, kind, seed


CLIPS = {
    "levelComplete": Sound(level_complete, "jingle", 2002),
    "levelFailed": Sound(level_failed, "jingle", 2003),
    "gamePlay": Sound(game_play, "music", 2001),
    "button": Sound(button, "ui", 2000),
    "explosion": Sound(explosion, "explosion", 1002),
    "shoot": Sound(shoot, "gun", 1006),
    "levelcomplete": Sound(level_complete, "jingle", 1005),
    "gameover": Sound(game_over, "jingle", 1003),
    "click": Sound(click, "ui", 1001),
    "bike_engine": Sound(bike_engine, "engine", 1000),
    "transform": Sound(transform, "transform", 1007),
    "hit": Sound(hit, "hit", 1004),
    "menuMusic": Sound(menu_music, "music", 3000),
    "footstep": Sound(footstep, "steps", 3001),
    "enemy_shoot": Sound(enemy_shoot, "gun", 3002),
    "locked": Sound(locked, "ui", 3003),
    "purchase": Sound(purchase, "ui", 3004),
}
CLIPS.update({"bike_engine_%d" % i: Sound(engine_loop(f), "engine", 4000 + i) for i, f in enumerate(ENGINE_FIRING)})


def remove_dc(samples, loop):
    """A loop loses its mean (a constant shift keeps its seam whole); a one-shot goes through
    a 10 Hz high pass, which starts from silence as the clip does."""
    if loop:
        mean = sum(samples) / len(samples)
        return [x - mean for x in samples]
    r = 1.0 - 2.0 * math.pi * 10.0 / RATE
    out, x1, y1 = [], 0.0, 0.0
    for x in samples:
        y1 = x - x1 + r * y1
        x1 = x
        out.append(y1)
    return out


def fade_out(samples, rate, seconds=0.01):
    """Eases a one-shot's last moments to silence, so it never stops on a click."""
    n = min(len(samples), int(rate * seconds))
    out = list(samples)
    for k in range(n):
        out[len(out) - n + k] *= 0.5 * (1.0 + math.cos(math.pi * (k + 1) / n))
    return out


def finish(samples, kind, rate):
    """A clip as it ships: no DC offset, a one-shot faded at its end, and the loudness of its
    kind (tools/sound_levels.py), its peak kept under the ceiling."""
    spec = sound_levels.KINDS[kind]
    samples = remove_dc(samples, spec.loop)
    if not spec.loop:
        samples = fade_out(samples, rate)
    gain = 10.0 ** (sound_levels.gain_db(sound_levels.Clip(None, rate, samples, 1, 16, 0), spec) / 20.0)
    return [x * gain for x in samples]


def write_wav(path, samples, rate):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"".join(struct.pack("<h", int(round(x * 32767))) for x in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(here, "..", "assets", "audio"))
    os.makedirs(folder, exist_ok=True)
    for name, sound in sorted(CLIPS.items()):
        rate = MUSIC_RATE if sound.kind == "music" else RATE
        samples = finish(sound.make(random.Random(sound.seed)), sound.kind, rate)
        path = os.path.join(folder, name + ".wav")
        write_wav(path, samples, rate)
        print(f"{path}: {len(samples) / rate:.3f} s")


if __name__ == "__main__":
    main()
