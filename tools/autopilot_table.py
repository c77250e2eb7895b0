#!/usr/bin/env python3
"""Plays every level with the autopilot and writes docs/autopilot.md.

    tools/autopilot_table.py [--program build/ci/app/steelshift] [--jobs 4] [--levels 1-30]

Each level runs headless in its own data folder with a fixed time step, exactly as
    steelshift --headless --autopilot --scene levels --level N --fixed-dt 0.02 --frames 9000
and the table gives the autopilot's own summary line: the game time from Play to the
success dialog (the 3-second finish delay included), the health left, the shots the gun
took and the hits on enemy robots.
"""
import argparse
import concurrent.futures
import datetime
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LINE = re.compile(r"autopilot: level (\d+) (won|time up|game over) in ([\d.]+) s, health (-?\d+), shots (\d+), hits (\d+)")


def play(program, level):
    with tempfile.TemporaryDirectory() as data:
        args = [program, "--headless", "--autopilot", "--scene", "levels", "--level", str(level),
                "--fixed-dt", "0.02", "--frames", "9000", "--data-dir", data]
        run = subprocess.run(args, capture_output=True, text=True, env={**os.environ, "DISPLAY": ""})
        with open(os.path.join(data, "analytics.log")) as f:
            completed = f"LevelProgression:{level}_LevelComplete" in f.read()
    m = LINE.search(run.stdout)
    if not m:
        return level, None, completed, run.returncode
    return level, m.groups(), completed, run.returncode


def measured_on():
    # The date and the commit the figures belong to (marked when the tree had changes).
    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"], capture_output=True, text=True)
    dirty = subprocess.run(["git", "-C", ROOT, "status", "--porcelain", "--untracked-files=no"],
                           capture_output=True, text=True)
    rev = commit.stdout.strip() or "unknown"
    if dirty.stdout.strip():
        rev += " with uncommitted changes"
    return f"{datetime.date.today().isoformat()} at commit {rev}"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", default=os.path.join(ROOT, "build", "ci", "app", "steelshift"))
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--levels", default="1-30")
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "autopilot.md"))
    a = ap.parse_args()
    first, _, last = a.levels.partition("-")
    levels = range(int(first), int(last or first) + 1)
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        results = sorted(pool.map(lambda n: play(a.program, n), levels))

    rows = []
    failures = 0
    for level, groups, completed, code in results:
        if groups is None:
            rows.append(f"| {level} | no result (exit {code}) | | | | |")
            failures += 1
            continue
        _, outcome, seconds, health, shots, hits = groups
        if outcome != "won" or not completed:
            failures += 1
        rows.append(f"| {level} | {outcome} | {float(seconds):.1f} | {health} | {shots} | {hits} |")
        print(f"level {level}: {outcome} in {seconds} s, health {health}, shots {shots}, hits {hits}", flush=True)

    stamp = measured_on()  # before the table file is opened, which changes the tree
    with open(a.out, "w") as f:
        f.write("# The autopilot through every level\n\n")
        f.write("The scripted player (`--autopilot`) plays each level headless with a fixed step of\n"
                "0.02 s, through the same keys, finger drags and clicks a person uses. Regenerate with\n"
                "`tools/autopilot_table.py` (after a build); each row is one run of\n\n"
                "    steelshift --headless --autopilot --scene levels --level N --fixed-dt 0.02 --frames 9000\n\n"
                "Time is game time from Play to the success dialog (the 3-second finish delay included;\n"
                "the limit is 180 s); health is what the player's robot has left; shots are presses the\n"
                "gun took; hits are projectiles that took health off an enemy robot.\n\n")
        f.write(f"Measured on {stamp}.\n\n")
        f.write("| level | outcome | time (s) | health | shots | hits |\n|---|---|---|---|---|---|\n")
        f.write("\n".join(rows) + "\n")
    print(f"wrote {a.out}; {failures} level(s) not won")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
