#!/usr/bin/env python3
"""The sound checker (tools/check_sounds.py) catches each fault it is there for: a click at
a loop's seam (the committed fixture pair in tests/fixtures/audio), clipping, DC offset, a
late start, a cut-off end, a gap at a seam, a level out of its kind's range, music over the
effects, and a sound nobody declared. Each bad clip is a good one with one fault added, so
the fault named is the only one found."""

import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import check_sounds  # noqa: E402
import make_sounds  # noqa: E402
import sound_levels as sl  # noqa: E402

CHECKER = os.path.join(ROOT, "tools", "check_sounds.py")
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "audio")
RATE = make_sounds.RATE


def clip(samples, rate=RATE):
    return sl.Clip(None, rate, list(samples), 1, 16, 2 * len(samples))


def shot():
    """The player's gun shot, as the generator ships it."""
    return make_sounds.finish(make_sounds.shoot(random.Random(1006)), "gun", RATE)


def hum(seconds=0.5):
    """A smooth engine loop holding whole cycles, at the engine's level."""
    n = int(RATE * seconds)
    wave = [0.6 * math.sin(2 * math.pi * 50 * i / RATE) + 0.3 * math.sin(2 * math.pi * 100 * i / RATE)
            for i in range(n)]
    return make_sounds.finish(wave, "engine", RATE)


def problems(name, kind, samples):
    return check_sounds.check_clip(name, sl.KINDS[kind], clip(samples)).problems


def run_checker(*args):
    return subprocess.run([sys.executable, CHECKER, *args], capture_output=True, text=True)


class SeamFixture(unittest.TestCase):
    def test_the_clean_loop_passes_and_the_one_cut_short_clicks(self):
        clean = run_checker("--kind", "engine", os.path.join(FIXTURES, "engine_loop_clean.wav"))
        self.assertEqual(clean.returncode, 0, clean.stdout)
        click = run_checker("--kind", "engine", os.path.join(FIXTURES, "engine_loop_click.wav"))
        self.assertEqual(click.returncode, 1, click.stdout)
        self.assertIn("engine_loop_click.wav: clicks at the seam", click.stdout)
        self.assertEqual(click.stdout.count("engine_loop_click.wav:"), 2, "the step and the bend, nothing else")


class OneFaultEach(unittest.TestCase):
    def test_good_clips_pass(self):
        self.assertEqual(problems("shot", "gun", shot()), [])
        self.assertEqual(problems("hum", "engine", hum()), [])

    def test_each_fault_is_named(self):
        good = shot()
        loop = hum()
        spiked = list(good)
        spiked[len(good) // 2] = 0.99
        # Silent for 60 ms at each end, then faded in over 40 ms: heard round and round, a gap.
        edge = int(0.06 * RATE)
        ramp = [max(0.0, min(1.0, (i - edge) / (0.04 * RATE), (len(loop) - edge - i) / (0.04 * RATE)))
                for i in range(len(loop))]
        cases = [
            ("clipped", "gun", spiked, "peak"),
            ("offset", "gun", [x + 0.005 for x in good], "DC offset"),
            ("late", "gun", [0.0] * int(0.05 * RATE) + good, "starts late"),
            ("cut", "gun", good[:len(good) // 3], "ends cut off"),
            ("quiet", "gun", [0.1 * x for x in good], "momentary loudness"),
            ("long", "gun", good + [0.0] * RATE, "lasts"),
            ("faded", "engine", [x * r for x, r in zip(loop, ramp)], "a gap at the seam"),
            ("clicking", "engine", loop[:-66], "clicks at the seam"),
        ]
        for name, kind, samples, fault in cases:
            with self.subTest(name):
                found = problems(name, kind, samples)
                self.assertTrue(found, f"{name}: nothing found")
                self.assertTrue(all(fault in p for p in found), found)


class Balance(unittest.TestCase):
    def figures(self, *members):
        return [check_sounds.Figures(name, sl.KINDS[kind], clip(samples)) for name, kind, samples in members]

    def test_music_must_sit_under_the_effects(self):
        loud_music = [4.0 * x for x in hum()]
        found = check_sounds.check_balance(self.figures(("music", "music", loud_music), ("shot", "gun", shot())))
        self.assertEqual(len(found), 1, found)
        self.assertIn("music: ", found[0])
        self.assertIn("dB under the quietest effect (shot", found[0])
        quiet_music = [0.1 * x for x in hum()]
        self.assertEqual(check_sounds.check_balance(self.figures(("music", "music", quiet_music),
                                                                 ("shot", "gun", shot()))), [])

    def test_no_clip_far_louder_than_another_of_its_kind(self):
        good = shot()
        found = check_sounds.check_balance(self.figures(("loud", "gun", good), ("faint", "gun", [0.05 * x for x in good])))
        self.assertEqual(len(found), 1, found)
        self.assertIn("loud: ", found[0])
        self.assertIn("louder than faint, both gun", found[0])


class Formats(unittest.TestCase):
    def test_an_ogg_clip_is_measured_like_the_wav_it_was_made_from(self):
        wav = os.path.join(ROOT, "assets", "audio", "explosion.wav")
        with tempfile.TemporaryDirectory() as folder:
            ogg = os.path.join(folder, "explosion.ogg")
            subprocess.run(["ffmpeg", "-v", "error", "-i", wav, "-c:a", "libvorbis", "-q:a", "6", ogg], check=True)
            original, encoded = sl.read_clip(wav), sl.read_clip(ogg)
        self.assertEqual(encoded.rate, original.rate)
        self.assertAlmostEqual(encoded.seconds, original.seconds, delta=0.01)
        self.assertAlmostEqual(sl.loudness(encoded)[1], sl.loudness(original)[1], delta=0.5)


class ShippedFolder(unittest.TestCase):
    def test_a_sound_of_no_known_kind_fails(self):
        with tempfile.TemporaryDirectory() as folder:
            shutil.copy(os.path.join(FIXTURES, "engine_loop_clean.wav"), os.path.join(folder, "mystery.wav"))
            result = run_checker("--folder", folder)
        self.assertEqual(result.returncode, 1)
        self.assertIn("mystery: no kind is known", result.stdout)
        self.assertIn("gamePlay: is made by a generator but missing from the folder", result.stdout)


if __name__ == "__main__":
    unittest.main()
