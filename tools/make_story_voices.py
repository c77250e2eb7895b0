#!/usr/bin/env python3
"""Speaks the lines of the mission stories into assets/audio/story/m<M>_p<P>_l<L>.wav
with espeak-ng, then makes each a small mono 8-bit WAV at 11025 Hz with sox (the game
reads WAV lengths without an audio device, so the story keeps its pace headless too),
at the loudness tools/sound_levels.py gives voices.
Run from the repository root; needs the Debian packages espeak-ng and sox. The output
is committed, so building or testing the game does not need them. It also makes the
typewriter's key click, assets/audio/story/type.wav."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_levels  # noqa: E402
from story_script import MISSIONS, clip_name  # noqa: E402

VOICE = "en-us"
WORDS_PER_MINUTE = "160"
PITCH = "35"


def shrink(source, kind, out_path, effects=()):
    """Writes `source` as the shipped 8-bit WAV at 11025 Hz, with `effects` (sox's) and the
    gain that brings it to the loudness of its `kind`."""
    gain = sound_levels.gain_db(sound_levels.read_clip(source), sound_levels.KINDS[kind])
    subprocess.run(["sox", "-R", source, "-r", "11025", "-b", "8", "-e", "unsigned-integer", "-c", "1", out_path,
                    *effects, "gain", f"{gain:.2f}"], check=True)


def speak(text, out_path):
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        wide = os.path.join(tmp, "wide.wav")
        # Arguments go straight to the programs, never through a shell.
        subprocess.run(["espeak-ng", "-v", VOICE, "-s", WORDS_PER_MINUTE, "-p", PITCH, "-w", raw, "--", text],
                       check=True)
        # Measured at the shipped rate, before the 8-bit rounding.
        subprocess.run(["sox", "-R", raw, "-r", "11025", "-b", "16", "-c", "1", wide, "pad", "0", "0.35"], check=True)
        shrink(wide, "voice", out_path)


def key_click(out_path):
    # A short burst of filtered noise that dies away: one typewriter key.
    with tempfile.TemporaryDirectory() as tmp:
        wide = os.path.join(tmp, "wide.wav")
        subprocess.run(["sox", "-R", "-n", "-r", "11025", "-b", "16", "-c", "1", wide, "synth", "0.04", "brownnoise",
                        "highpass", "900", "fade", "0", "0.04", "0.035"], check=True)
        shrink(wide, "steps", out_path)


def main():
    folder = os.path.join("assets", "audio", "story")
    os.makedirs(folder, exist_ok=True)
    wanted = set()
    for mission, pages in MISSIONS.items():
        for p, (_, lines) in enumerate(pages, start=1):
            for n, line in enumerate(lines, start=1):
                name = clip_name(mission, p, n)
                path = os.path.join("assets", "audio", name + ".wav")
                speak(line, path)
                wanted.add(os.path.basename(path))
    key_click(os.path.join(folder, "type.wav"))
    wanted.add("type.wav")
    for stale in sorted(set(os.listdir(folder)) - wanted):
        os.remove(os.path.join(folder, stale))
    print(f"{len(wanted) - 1} voice clips and the key click in {folder}")


if __name__ == "__main__":
    main()
