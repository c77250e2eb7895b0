#!/usr/bin/env python3
"""Checks every sound the game ships, by measurement, since nobody here can listen.

Each file in assets/audio has a kind (music, engine, gun, hit, explosion, steps, ui,
jingle, transform, voice; tools/make_sounds.py and the story script name them) and is held
to that kind's limits (tools/sound_levels.py): its length and file size; sample peak at or
under -1 dBFS; no DC offset; loudness in its kind's range, with the music under the fight's
effects and no clip far louder than another of its kind; a one-shot sounding at once and
ending quietly; and a loop (the music, the engine) running from its last sample into its
first with no jump in value or slope and no gap. Prints one line per problem and exits 1
when there is any.

    python3 tools/check_sounds.py                    # every sound in assets/audio
    python3 tools/check_sounds.py --table            # and the measured figures, as Markdown
    python3 tools/check_sounds.py --kind engine F..  # files outside assets, as one kind
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sound_levels as sl  # noqa: E402
from make_sounds import CLIPS  # noqa: E402
from story_script import MISSIONS, clip_name  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
AUDIO = os.path.normpath(os.path.join(HERE, "..", "assets", "audio"))
FORMATS = (".wav", ".ogg")


def shipped_kinds():
    """Resource name -> kind of every sound the generators make."""
    kinds = {name: clip.kind for name, clip in CLIPS.items()}
    for mission, pages in MISSIONS.items():
        for p, (_, lines) in enumerate(pages, start=1):
            for n in range(1, len(lines) + 1):
                kinds[clip_name(mission, p, n)] = "voice"
    kinds["story/type"] = "steps"  # the typewriter's key click
    return kinds


class Figures:
    """What was measured of one clip, and what is wrong with it."""

    def __init__(self, name, kind, clip):
        self.name, self.kind, self.clip = name, kind, clip
        self.problems = []
        self.peak = sl.peak_db(clip.samples)
        self.dc = sl.dc_db(clip.samples)
        self.integrated, self.momentary = sl.loudness(clip, loop=kind.loop)
        self.start = sl.start_ms(clip.samples, clip.rate)
        self.end = sl.end_db(clip.samples, clip.rate)
        self.seam = sl.seam(clip) if kind.loop else None

    @property
    def level(self):
        """The loudness figure its kind is judged by."""
        return self.integrated if self.kind.window == "integrated" else self.momentary

    def problem(self, text):
        self.problems.append(f"{self.name}: {text}")


def check_clip(name, kind, clip):
    f = Figures(name, kind, clip)
    if clip.channels != 1:
        f.problem(f"{clip.channels} channels; the game's clips are mono (the mixer pans them)")
    if clip.bytes > kind.max_bytes:
        f.problem(f"{clip.bytes} bytes, over the {kind.max_bytes} a {kind.name} clip may take")
    if not kind.min_seconds <= clip.seconds <= kind.max_seconds:
        f.problem(f"lasts {clip.seconds:.3f} s; a {kind.name} clip lasts {kind.min_seconds} to {kind.max_seconds} s")
    if f.peak > sl.PEAK_LIMIT_DB:
        f.problem(f"peak {f.peak:.2f} dBFS, over {sl.PEAK_LIMIT_DB} dBFS (clipping in the mix)")
    if f.dc > sl.DC_LIMIT_DB:
        f.problem(f"DC offset {f.dc:.1f} dBFS, over {sl.DC_LIMIT_DB} dBFS")
    if not kind.low <= f.level <= kind.high:
        f.problem(f"{kind.window} loudness {f.level:.1f} LUFS, outside {kind.low} to {kind.high} for {kind.name}")
    if kind.loop:
        step, bend, gap = f.seam
        if step > sl.SEAM_RATIO:
            f.problem(f"clicks at the seam: the step from the last sample to the first is {step:.1f} times "
                      f"the steps near it")
        if bend > sl.SEAM_RATIO:
            f.problem(f"clicks at the seam: the slope changes {bend:.1f} times as much as near it")
        if gap < -sl.SEAM_GAP_DB:
            f.problem(f"a gap at the seam: {gap:.1f} dB under the loop's level")
    else:
        if f.start > kind.start_ms:
            f.problem(f"starts late: silent for {f.start:.1f} ms (at most {kind.start_ms} ms)")
        if f.end > sl.END_LEVEL_DB:
            f.problem(f"ends cut off: {f.end:.1f} dBFS in its last 5 ms (at most {sl.END_LEVEL_DB})")
    return f


def check_balance(figures):
    """The kinds against each other: music under the effects, no clip far over its kind."""
    problems = []
    by_kind = {}
    for f in figures:
        by_kind.setdefault(f.kind.name, []).append(f)
    for kind, members in sorted(by_kind.items()):
        quiet = min(members, key=lambda f: f.level)
        loud = max(members, key=lambda f: f.level)
        if loud.level - quiet.level > sl.SPREAD_DB:
            problems.append(f"{loud.name}: {loud.level - quiet.level:.1f} dB louder than {quiet.name}, "
                            f"both {kind}")
    effects = [f for kind in sl.EFFECT_KINDS for f in by_kind.get(kind, [])]
    if effects:
        quietest = min(effects, key=lambda f: f.level)
        for music in by_kind.get("music", []):
            if music.level > quietest.level - sl.MUSIC_HEADROOM_DB:
                problems.append(f"{music.name}: {music.level:.1f} LUFS, not {sl.MUSIC_HEADROOM_DB} dB under the "
                                f"quietest effect ({quietest.name}, {quietest.level:.1f})")
    return problems


def shipped_files(folder):
    """(resource name, path) of every sound file under `folder`."""
    found = []
    for root, _, files in os.walk(folder):
        for file in files:
            stem, ext = os.path.splitext(file)
            if ext in FORMATS:
                rel = os.path.relpath(os.path.join(root, stem), folder).replace(os.sep, "/")
                found.append((rel, os.path.join(root, file)))
    return sorted(found)


def check(files):
    """Checks (name, kind name, path) triples; returns (figures, problems)."""
    figures, problems = [], []
    for name, kind, path in files:
        if kind not in sl.KINDS:
            problems.append(f"{name}: no kind is known for it (add it to tools/make_sounds.py)")
            continue
        try:
            clip = sl.read_clip(path)
        except Exception as e:  # a file the game could not read either
            problems.append(f"{name}: cannot be read ({e})")
            continue
        f = check_clip(name, sl.KINDS[kind], clip)
        figures.append(f)
        problems += f.problems
    return figures, problems + check_balance(figures)


def limits_table():
    lines = ["| kind | loudness judged by | target LUFS | range LUFS | length s | loop |",
             "|---|---|---:|---:|---|---|"]
    for k in sl.KINDS.values():
        window = "integrated" if k.window == "integrated" else "momentary max (loudest 400 ms)"
        lines.append(f"| {k.name} | {window} | {k.target:.0f} | {k.low:.0f} to {k.high:.0f} | "
                     f"{k.min_seconds} to {k.max_seconds} | {'yes' if k.loop else ''} |")
    return "\n".join(lines)


def measured_at():
    """When and on which commit the figures were measured."""
    import datetime
    try:
        commit = subprocess.run(["git", "-C", HERE, "rev-parse", "--short", "HEAD"], capture_output=True, text=True,
                                check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        commit = "unknown"
    return f"Measured {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC on commit {commit}."


def table(figures):
    lines = ["| sound | kind | length s | rate Hz | bytes | peak dBFS | DC dBFS | integrated LUFS | "
             "momentary max LUFS | starts ms | seam step / bend ×, gap dB |",
             "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---|"]
    for f in sorted(figures, key=lambda f: (list(sl.KINDS).index(f.kind.name), f.name)):
        seam = f"{f.seam[0]:.2f} / {f.seam[1]:.2f}, {f.seam[2]:+.1f}" if f.seam else ""
        start = "" if f.kind.loop else f"{f.start:.1f}"
        lines.append(f"| {f.name} | {f.kind.name} | {f.clip.seconds:.2f} | {f.clip.rate} | {f.clip.bytes} | "
                     f"{f.peak:.2f} | {f.dc:.1f} | {f.integrated:.1f} | {f.momentary:.1f} | {start} | {seam} |")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("files", nargs="*", help="with --kind: the files to check")
    parser.add_argument("--kind", choices=sorted(sl.KINDS), help="check FILES as this kind")
    parser.add_argument("--folder", default=AUDIO, help="the sounds to check (default: assets/audio)")
    parser.add_argument("--table", action="store_true", help="print the measured figures as a Markdown table")
    args = parser.parse_args()
    if args.kind:
        if not args.files:
            parser.error("--kind needs the files to check")
        files = [(os.path.basename(p), args.kind, p) for p in args.files]
    elif args.files:
        parser.error("name the kind of loose files with --kind")
    else:
        kinds = shipped_kinds()
        files = [(name, kinds.get(name, "?"), path) for name, path in shipped_files(args.folder)]
        missing = sorted(set(kinds) - {name for name, _ in shipped_files(args.folder)})
        files += [(name, "missing", None) for name in missing]
    files_present = [f for f in files if f[1] != "missing"]
    figures, problems = check(files_present)
    problems += [f"{name}: is made by a generator but missing from the folder" for name, kind, _ in files
                 if kind == "missing"]
    if args.table:
        print(measured_at() + "\n\n" + limits_table() + "\n\n" + table(figures))
    for line in problems:
        print(line, file=sys.stderr if args.table else sys.stdout)
    if not args.table:
        print(f"{len(figures)} sounds checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
