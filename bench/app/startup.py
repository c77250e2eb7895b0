#!/usr/bin/env python3
"""How long the game takes from its start to its first main-menu frame in a window,
against a bare SDL window with a GL context (bench/app/bare_window.cpp) on the same display.

  bench/app/startup.py [--build build/release] [--runs 7] [--against OTHER_BUILD]

Starts one Xvfb first (so the X server's own start is not counted), then runs each
program --runs times and prints the median of the time each says it took from the
process start (before the dynamic loader) to its first frame shown, and their ratio. The game runs
`--verbose --scene main --frames 1` with a fresh data folder and config folder each time, so
nothing is remembered between runs (the navigation mesh and picture caches are the
first run's work, which a player meets once). With --against, the game of another build
(an older commit, say) runs in the same rounds, interleaved, and is printed beside.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time


def first_frame_ms(cmd, env):
    out = subprocess.run(cmd, check=True, capture_output=True, text=True, env=env)
    found = re.search(r"first frame shown (\d+) ms after the start", out.stdout + out.stderr)
    if not found:
        sys.exit(f"startup: {cmd[0]} did not say when its first frame was shown")
    return float(found.group(1))


def game_first_frame_ms(game, env):
    with tempfile.TemporaryDirectory(prefix="steelshift-start-") as data:
        run_env = dict(env, XDG_CONFIG_HOME=data)
        settings = os.path.join(data, "settings.toml")
        with open(settings, "w") as f:
            f.write("[window]\npause_on_focus_loss = false\n")
        return first_frame_ms([game, "--verbose", "--scene", "main", "--frames", "1", "--window", "1280x720",
                               "--data-dir", data, "--settings", settings], run_env)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--display", default=":96")
    parser.add_argument("--against", help="another build whose game runs in the same rounds")
    args = parser.parse_args()
    game = os.path.join(args.build, "app", "steelshift")
    bare = os.path.join(args.build, "bench", "app", "bench_bare_window")
    other = os.path.join(args.against, "app", "steelshift") if args.against else None
    for program in (game, bare) + ((other,) if other else ()):
        if not os.path.exists(program):
            sys.exit(f"startup: no program at {program} (build first)")
    server = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1280x720x24"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        time.sleep(1.0)  # the server takes its socket; nothing here waits on game time
        env = dict(os.environ, DISPLAY=args.display, SDL_AUDIODRIVER="dummy")
        game_times, bare_times, other_times = [], [], []
        for _ in range(args.runs):
            game_times.append(game_first_frame_ms(game, env))
            bare_times.append(first_frame_ms([bare], env))
            if other:
                other_times.append(game_first_frame_ms(other, env))
    finally:
        server.terminate()
        server.wait()
    g = statistics.median(game_times)
    b = statistics.median(bare_times)
    print(f"game start to first main-menu frame: {g:.0f} ms; bare SDL window with GL context: {b:.0f} ms; "
          f"ratio {g / b:.2f}x")
    if other:
        o = statistics.median(other_times)
        print(f"the game of {args.against} in the same rounds: {o:.0f} ms; ratio {o / b:.2f}x")


if __name__ == "__main__":
    main()
