#!/usr/bin/env python3
"""Reads what the real mixer played on the sound tour (tools/record_sound.sh records it with
SDL's disk audio driver: 44100 Hz, stereo, 16-bit) and finds in it, by measurement:

- which music plays when: each stretch of the recording is matched against the two music
  loops by the shape of their loudness over time (every circular offset tried), so the
  menu music, the silence of the story and the level's music show as they follow;
- how fast the engine fires: each half second is scored against the six engine loops by
  the energy at their firing frequency and its next two harmonics, and the best is
  refined (in steps of 1 %) to the rate heard, which glides between the loops' own;
- what is heard from a side: the difference of the two channels holds only the sounds
  the mixer panned (the music and the menus' clicks are centred, so there it is silence).

Prints a timeline and exits 1 unless the menu music comes first, the level's music follows
it (the menu music never comes back), nothing in the menus is
panned, the robot's steps are heard from its side of the screen (left of the camera that
looks over its right shoulder), and on the bike the engine idles, climbs to at least the
fourth loop's firing rate at full throttle and falls back near the second's when braked.

    python3 tools/sound_tour.py RECORDING.raw
"""

import array
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_levels  # noqa: E402
from make_sounds import ENGINE_FIRING  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
AUDIO = os.path.normpath(os.path.join(HERE, "..", "assets", "audio"))
MUSIC = ("menuMusic", "gamePlay")

FRAME = 0.05        # seconds per loudness frame
WINDOW = 3.0        # seconds of recording matched against the music at a time
HOP = 0.5           # seconds between windows
MATCH = 0.8         # correlation above which a window is that music
ENGINE_WINDOW = 0.25  # short: the engine's note glides while the bike speeds up
ENGINE_HOP = 0.25
ENGINE_RATE = 2000  # the engine's partials scored all lie under 400 Hz
SIDE_WINDOW = 0.5
SIDE_NONE = -60.0   # dB of the channels' difference under their sum: under it nothing is panned


def decode(path, rate, channels=1):
    """The recording at `rate` (mixed to mono, or as `channels` interleaved), through ffmpeg."""
    pcm = subprocess.run(["ffmpeg", "-v", "error", "-f", "s16le", "-ar", "44100", "-ac", "2", "-i", path,
                          "-ac", str(channels), "-ar", str(rate), "-f", "s16le", "-"],
                         check=True, capture_output=True).stdout
    values = array.array("h", pcm)
    if sys.byteorder == "big":
        values.byteswap()
    return [v / 32768.0 for v in values]


def envelope(samples, rate):
    """Loudness (dB of the mean square) of every FRAME seconds."""
    n = max(1, int(FRAME * rate))
    return [10.0 * math.log10(sum(x * x for x in samples[i:i + n]) / n + 1e-10)
            for i in range(0, len(samples) - n + 1, n)]


def normalised(values):
    mean = sum(values) / len(values)
    centred = [v - mean for v in values]
    norm = math.sqrt(sum(c * c for c in centred))
    return [c / norm for c in centred] if norm > 1e-9 else None


def best_match(window, loop):
    """The highest correlation of `window` with `loop` (an envelope played round and round)."""
    w = normalised(window)
    if w is None:
        return 0.0
    ring = loop + loop[:len(window)]
    best = 0.0
    for offset in range(len(loop)):
        part = normalised(ring[offset:offset + len(window)])
        if part is not None:
            best = max(best, sum(a * b for a, b in zip(w, part)))
    return best


def music_timeline(recording, rate):
    """(start second, name or None, correlation) of each window."""
    env = envelope(recording, rate)
    loops = {}
    for name in MUSIC:
        clip = sound_levels.read_clip(os.path.join(AUDIO, name + ".wav"))
        # The loop's envelope from five starts a fifth of a frame apart: the recording's
        # frames fall anywhere against the beat, and a sharp beat shifts between frames.
        step = int(FRAME * clip.rate / 5)
        loops[name] = [envelope(clip.samples[k * step:] + clip.samples[:k * step], clip.rate) for k in range(5)]
    size, hop = int(WINDOW / FRAME), int(HOP / FRAME)
    timeline = []
    for start in range(0, len(env) - size + 1, hop):
        window = env[start:start + size]
        if max(window) < -60.0:  # silence
            timeline.append((start * FRAME, None, 0.0))
            continue
        scores = {name: max(best_match(window, loop) for loop in phases) for name, phases in loops.items()}
        name = max(scores, key=scores.get)
        timeline.append((start * FRAME, name if scores[name] >= MATCH else None, scores[name]))
    return timeline


def goertzel(samples, rate, freq):
    w = 2.0 * math.pi * freq / rate
    c = 2.0 * math.cos(w)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + c * s1 - s2, s1
    return (s1 * s1 + s2 * s2 - c * s1 * s2) / len(samples)


def engine_timeline(recording, rate):
    """(start second, firing rate heard in Hz, share of the window's energy at that rate
    and its next two harmonics) of each window; where the engine is silent that is the
    music's note nearest an engine's."""
    size, hop = int(ENGINE_WINDOW * rate), int(ENGINE_HOP * rate)
    lowest, highest = ENGINE_FIRING[0] / 1.05, ENGINE_FIRING[-1] * 1.05
    timeline = []
    for start in range(0, len(recording) - size + 1, hop):
        part = recording[start:start + size]
        energy = sum(x * x for x in part)
        if energy <= 0.0:
            timeline.append((start / rate, None, 0.0))
            continue

        def share(f):
            # goertzel() gives |X|^2 / N; 2 |X|^2 / N^2 is the mean square of that partial.
            return 2.0 * sum(goertzel(part, rate, k * f) for k in (1, 2, 3)) / energy

        def refine(f):
            # The engine fires between its lowest and highest loops' rates, never beyond.
            steps = (f * 1.01 ** k for k in range(-25, 26))
            return max((s for s in steps if lowest <= s <= highest), key=share)

        heard = refine(max(ENGINE_FIRING, key=share))
        # The engine has a partial at half its firing rate, so half the rate scores well
        # too: an octave up that keeps most of the score is the rate heard.
        while heard * 2.0 <= highest:
            octave = refine(heard * 2.0)
            if share(octave) < 0.7 * share(heard):
                break
            heard = octave
        timeline.append((start / rate, heard, share(heard)))
    return timeline


def side_timeline(stereo, rate):
    """(start second, dB of the channels' difference under their sum, dB of left over right)
    of each window."""
    size = int(SIDE_WINDOW * rate)
    timeline = []
    for start in range(0, len(stereo) // 2 - size + 1, size):
        left = stereo[2 * start:2 * (start + size):2]
        right = stereo[2 * start + 1:2 * (start + size):2]
        mid = sum((a + b) ** 2 for a, b in zip(left, right))
        side = sum((a - b) ** 2 for a, b in zip(left, right))
        lr = sum(a * a for a in left), sum(b * b for b in right)
        timeline.append((start / rate, 10.0 * math.log10(side / mid) if side > 0 and mid > 0 else sound_levels.SILENT,
                         10.0 * math.log10(lr[0] / lr[1]) if lr[0] > 0 and lr[1] > 0 else 0.0))
    return timeline


def judge(music, engine, side):
    """The problems found, if any."""
    problems = []
    names = [name for _, name, _ in music]
    if "menuMusic" not in names:
        problems.append("the menu music is never heard")
    if "gamePlay" not in names:
        problems.append("the level's music is never heard")
    if problems:
        return problems
    first_play = names.index("gamePlay")
    if names.index("menuMusic") > first_play:
        problems.append("the level's music plays before the menu music")
    if "menuMusic" in names[first_play:]:
        problems.append("the menu music comes back after the level's music began")
    level_starts = music[first_play][0]
    menus = [s for t, s, _ in side if t < level_starts]
    if max(menus) > SIDE_NONE:
        problems.append(f"something in the menus is panned ({max(menus):.1f} dB of side)")
    # The walk: between the level's start and the engine's, the panned sound is the steps.
    # The walk: the first panned stretch of the level. The music is centred, so it adds the
    # same to both channels: the sign of left over right is the panned sound's side,
    # however faint it is against the music.
    panned = [i for i, (t, s, _) in enumerate(side) if t >= level_starts and s > SIDE_NONE]
    if not panned:
        problems.append("nothing is heard from a side while the robot walks")
        return problems
    walk_end = panned[0]
    while walk_end + 1 < len(side) and side[walk_end + 1][1] > SIDE_NONE:
        walk_end += 1
    walk = side[panned[0]:walk_end + 1]
    if sum(1 for _, _, lr in walk if lr > 0) < 0.8 * len(walk):
        problems.append("the robot's steps are not heard from its side, left of the camera")
    # The ride follows the walk and the five seconds of the change into the bike: the engine
    # idles, climbs at full throttle, falls when braked. Each figure is the median of three
    # windows, so a single window where the music's bass wins does not count.
    rates = [f for t, f, _ in engine if t >= walk[-1][0] + SIDE_WINDOW + 5.0 and f]
    smooth = [sorted(rates[i:i + 3])[1] for i in range(len(rates) - 2)]
    if not smooth:
        problems.append("the recording ends before the ride")
        return problems
    idle = [i for i, f in enumerate(smooth) if f <= ENGINE_FIRING[0] * 1.1]
    if not idle:
        problems.append("the engine never idles")
        return problems
    climb = smooth[idle[0]:]
    top = max(climb)
    if top < ENGINE_FIRING[3] * 0.95:
        problems.append(f"at full throttle the engine fires only at {top:.0f} Hz")
    after = climb[climb.index(top):]
    if min(after) > ENGINE_FIRING[1] * 1.1:
        problems.append(f"braked, the engine falls only to {min(after):.0f} Hz")
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    path = sys.argv[1]
    music = music_timeline(decode(path, 16000), 16000)
    engine = engine_timeline(decode(path, ENGINE_RATE), ENGINE_RATE)
    side = side_timeline(decode(path, 16000, channels=2), 16000)
    print("| second | music (the 3 s from here) | match | side dB | left over right dB | engine fires, Hz |")
    print("|---:|---|---:|---:|---:|---|")
    for t, name, score in music:
        near_side = min(side, key=lambda s: abs(s[0] - t))
        firing = [f"{f:.0f}" if f else "-" for u, f, _ in engine if t <= u < t + HOP]
        side_db = f"{near_side[1]:.1f}" if near_side[1] > sound_levels.SILENT else "silent"
        print(f"| {t:.1f} | {name or '-'} | {score:.2f} | {side_db} | {near_side[2]:+.1f} | {' '.join(firing)} |")
    problems = judge(music, engine, side)
    for line in problems:
        print("problem: " + line)
    print("the tour sounds as it should" if not problems else f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
