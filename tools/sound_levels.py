"""Measures sound clips the way a mixing engineer's meters would, with the standard library
only: peak, DC offset, loudness (ITU-R BS.1770 K-weighting: integrated LUFS with its gates,
and the loudest 400 ms "momentary" window), when a clip starts, how it ends, and for a loop
how its last samples run into its first. tools/make_sounds.py sets each clip's level with
it and tools/check_sounds.py holds every committed sound to the limits of its kind.
"""

import array
import math
import os
import subprocess
import sys
import wave

# The loudness of silence, reported where a measure finds no sound at all.
SILENT = -120.0


class Kind:
    """What a sound is for, and the limits a clip of that kind is held to."""

    def __init__(self, name, target, window, seconds, loop=False, start_ms=10.0, max_bytes=256 * 1024):
        self.name = name
        # Loudness the generator aims at, in LUFS, and the checker's range around it.
        self.target = target
        self.low, self.high = target - 3.0, target + 3.0
        # "integrated" for sounds that last (music, the engine, voices), "momentary" (the
        # loudest 400 ms) for one-shots, whose integrated figure would depend on their tail.
        self.window = window
        self.min_seconds, self.max_seconds = seconds
        self.loop = loop
        # A one-shot must be sounding this soon after it is started (no late start).
        self.start_ms = start_ms
        self.max_bytes = max_bytes


# From quietest to loudest as a player should hear them: the music sits under everything,
# steps and clicks are small sounds, guns and hits carry the fight, explosions top it.
KINDS = {k.name: k for k in [
    Kind("music", -23.0, "integrated", (30.0, 60.0), loop=True, max_bytes=1536 * 1024),
    # Small sounds repeated quickly: the robot's footsteps, the typewriter's keys.
    Kind("steps", -24.0, "momentary", (0.02, 0.5)),
    Kind("ui", -21.0, "momentary", (0.02, 1.0)),
    Kind("engine", -19.0, "integrated", (0.25, 2.0), loop=True),
    Kind("voice", -20.0, "integrated", (0.5, 10.0), start_ms=120.0),
    Kind("jingle", -17.0, "momentary", (0.3, 3.0)),
    Kind("transform", -16.0, "momentary", (0.3, 2.0)),
    Kind("hit", -15.0, "momentary", (0.05, 1.0)),
    Kind("gun", -14.0, "momentary", (0.05, 1.0)),
    Kind("explosion", -12.0, "momentary", (0.5, 3.0)),
]}

# Kinds a player hears as the fight's effects: the music must stay under every one of them.
EFFECT_KINDS = ("gun", "hit", "explosion")
# Music at least this many dB under the quietest of them.
MUSIC_HEADROOM_DB = 6.0
# No clip more than this many dB louder than another of its kind.
SPREAD_DB = 20.0
# Sample peaks stay at or under this (dBFS), leaving room for the resampler and the mix.
PEAK_LIMIT_DB = -1.0
# Mean sample value (a DC offset) at most this, in dBFS.
DC_LIMIT_DB = -50.0
# A one-shot counts as started once a sample reaches this level (dBFS).
START_LEVEL_DB = -40.0
# A one-shot ends quietly: its last 5 ms stay under this (dBFS), or it stops with a click.
END_LEVEL_DB = -30.0
# At a loop's seam the sample step and the change of slope may be at most this many
# times the 99th percentile of those near the seam (50 ms either side).
SEAM_RATIO = 2.0
# The sound around a loop's seam is no more than this many dB under the loop's own level
# (a loop that fades out and in again has a gap each time round).
SEAM_GAP_DB = 20.0


class Clip:
    """A clip's samples as floats in -1..1 (channels mixed to one) and its file facts."""

    def __init__(self, path, rate, samples, channels, bits, size):
        self.path = path
        self.rate = rate
        self.samples = samples
        self.channels = channels
        self.bits = bits
        self.bytes = size

    @property
    def seconds(self):
        return len(self.samples) / self.rate

    @property
    def lsb(self):
        """One step of the file's sample format, as a float."""
        return 2.0 / (1 << self.bits)


def read_clip(path):
    """Reads a PCM WAV (8-bit unsigned or 16-bit signed), or an OGG through ffmpeg."""
    size = os.path.getsize(path)
    if path.endswith(".ogg"):
        pcm = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "s16le", "-ac", "1", "-"],
                             check=True, capture_output=True).stdout
        rate = int(subprocess.run(["ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                   "stream=sample_rate", "-of", "csv=p=0", path],
                                  check=True, capture_output=True, text=True).stdout.strip())
        values = array.array("h", pcm)
        if sys.byteorder == "big":
            values.byteswap()
        return Clip(path, rate, [v / 32768.0 for v in values], 1, 16, size)
    with wave.open(path, "rb") as w:
        channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        raw = w.readframes(w.getnframes())
    if width == 1:
        values = [(b - 128) / 128.0 for b in raw]
    elif width == 2:
        ints = array.array("h", raw)
        if sys.byteorder == "big":
            ints.byteswap()
        values = [v / 32768.0 for v in ints]
    else:
        raise ValueError(f"{path}: {8 * width}-bit samples; the game ships 8- or 16-bit PCM")
    if channels > 1:
        values = [sum(values[i:i + channels]) / channels for i in range(0, len(values), channels)]
    return Clip(path, rate, values, channels, 8 * width, size)


def db(value):
    return 20.0 * math.log10(value) if value > 0 else SILENT


def peak_db(samples):
    return db(max((abs(x) for x in samples), default=0.0))


def dc_db(samples):
    return db(abs(sum(samples) / len(samples))) if samples else SILENT


def _biquad(samples, b0, b1, b2, a1, a2):
    out = []
    x1 = x2 = y1 = y2 = 0.0
    append = out.append
    for x in samples:
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        append(y)
    return out


def k_weighted(samples, rate):
    """The BS.1770 K-weighting at any sample rate: a high shelf (+4 dB above ~1.7 kHz, the
    head's effect) and a high pass at 38 Hz (the ear's low roll-off)."""
    k = math.tan(math.pi * 1681.974450955533 / rate)
    q = 0.7071752369554196
    vh = 10.0 ** (3.999843853973347 / 20.0)
    vb = vh ** 0.4996667741545416
    a0 = 1.0 + k / q + k * k
    shelved = _biquad(samples, (vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                      2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0)
    k = math.tan(math.pi * 38.13547087602444 / rate)
    q = 0.5003270373238773
    a0 = 1.0 + k / q + k * k
    return _biquad(shelved, 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0)


def _lufs(mean_square):
    return -0.691 + 10.0 * math.log10(mean_square) if mean_square > 0 else SILENT


def _block_powers(weighted, rate):
    """Mean squares of 400 ms blocks every 100 ms; a clip shorter than a block is one block,
    padded with silence (so a short click counts for what it is over 400 ms)."""
    block = int(round(0.4 * rate))
    hop = int(round(0.1 * rate))
    squares = [y * y for y in weighted]
    if len(squares) < block:
        return [sum(squares) / block]
    prefix = [0.0]
    total = 0.0
    for s in squares:
        total += s
        prefix.append(total)
    return [(prefix[i + block] - prefix[i]) / block for i in range(0, len(squares) - block + 1, hop)]


def loudness(clip, loop=False):
    """(integrated LUFS, momentary max LUFS). A loop is measured as it plays, round and round:
    its start follows its end into the filters and the blocks."""
    samples = clip.samples
    if loop:
        lead = min(len(samples), int(0.4 * clip.rate))
        weighted = k_weighted(samples[-lead:] + samples + samples[:lead], clip.rate)[lead:]
    else:
        weighted = k_weighted(samples, clip.rate)
    powers = _block_powers(weighted, clip.rate)
    momentary = _lufs(max(powers))
    gated = [p for p in powers if _lufs(p) > -70.0]
    if not gated:
        return SILENT, momentary
    relative = _lufs(sum(gated) / len(gated)) - 10.0
    kept = [p for p in gated if _lufs(p) > relative]
    return _lufs(sum(kept) / len(kept)), momentary


def start_ms(samples, rate):
    """Milliseconds until the clip first reaches START_LEVEL_DB."""
    level = 10.0 ** (START_LEVEL_DB / 20.0)
    for i, x in enumerate(samples):
        if abs(x) >= level:
            return 1000.0 * i / rate
    return 1000.0 * len(samples) / rate


def end_db(samples, rate):
    """Peak of the last 5 ms."""
    return peak_db(samples[-max(1, int(0.005 * rate)):])


def _percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))] if ordered else 0.0


def seam(clip):
    """How a loop's last samples run into its first, against the steps near the seam:
    (value step ratio, slope change ratio, level around the seam under the loop's, in dB)."""
    x = clip.samples
    near = max(4, int(0.05 * clip.rate))
    ring = x[-near:] + x[:near]  # the seam lies between ring[near - 1] and ring[near]
    steps = [abs(ring[i + 1] - ring[i]) for i in range(len(ring) - 1)]
    bends = [abs(ring[i + 1] - 2.0 * ring[i] + ring[i - 1]) for i in range(1, len(ring) - 1)]
    seam_step = steps[near - 1]
    seam_bend = max(bends[near - 2], bends[near - 1])
    others_step = steps[:near - 1] + steps[near:]
    others_bend = bends[:near - 2] + bends[near:]
    # A floor of a few quantisation steps: in a near-silent stretch any step looks large.
    floor = 3.0 * clip.lsb
    step_ratio = seam_step / max(_percentile(others_step, 0.99), floor)
    bend_ratio = seam_bend / max(_percentile(others_bend, 0.99), floor)
    around = math.sqrt(sum(v * v for v in ring) / len(ring))
    whole = math.sqrt(sum(v * v for v in x) / len(x))
    return step_ratio, bend_ratio, db(around) - db(whole)


# Generators aim their peaks a little under the limit, for the rounding to whole samples.
PEAK_CEILING_DB = PEAK_LIMIT_DB - 0.3


def gain_db(clip, kind):
    """The gain (dB) that brings `clip` to its kind's target loudness, lowered where that
    would push a sample over the ceiling."""
    integrated, momentary = loudness(clip, loop=kind.loop)
    measured = integrated if kind.window == "integrated" else momentary
    if measured <= SILENT:
        return 0.0
    return min(kind.target - measured, PEAK_CEILING_DB - peak_db(clip.samples))
