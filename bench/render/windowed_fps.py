#!/usr/bin/env python3
"""Frames per second of the real game in a window on the software renderer.

Runs build/<dir>/app/steelshift in a level under Xvfb (Mesa llvmpipe) twice, with a short
and a long run of frames, and takes the difference, so start-up and loading do not count.
Prints, for each window size: frames per second, wall milliseconds per frame and CPU
milliseconds per frame (every thread of the process, the renderer's included, so a machine
with fewer cores can be compared).

With --grey-box-too each size is measured twice in the same run, with the models and
drawn as grey boxes (the game's --grey-box), side by side.

What is measured is play: a level opens with its mission statement over the paused city, so
each run is an input script that presses the statement's Play, waits for the HUD and then
lets the given number of frames of play go by (the robot standing at its spawn point, the
enemies and cars on their rounds). The frames before play are the same in the short and the
long run, so the difference holds play alone.

The level measured is the busiest one: of the last level of each mission (five enemies
each), the one whose frame costs the most CPU time at 1280x720. --busiest measures them all
at that size and prints each, the costliest last; it found level 10 (the market at dusk,
its stalls and trees on every kerb), which is the default.

  bench/render/windowed_fps.py [--build build/release] [--level 10] [--sizes 1280x720,1920x1080] [--grey-box-too]
  bench/render/windowed_fps.py [--build build/release] --busiest
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile
import time


PLAY_SCRIPT = """wait interactive Canvas/MissionStatement/Play timeout 30
click Canvas/MissionStatement/Play
wait shown Canvas/HUD timeout 5
wait frames {frames}
quit
"""


def run(program, level, size, frames, data_dir, extra=()):
    script = os.path.join(data_dir, f"play-{frames}.txt")
    with open(script, "w", encoding="utf-8") as out:
        out.write(PLAY_SCRIPT.format(frames=frames))
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    cmd = ["xvfb-run", "-a", "-s", f"-screen 0 {size}x24", program, "--scene", "levels", "--level", str(level),
           "--window", size, "--input-script", script, "--fixed-dt", "0.016666", "--data-dir", data_dir, *extra]
    # The game remembers a person's window size in the config folder: keep the bench's out of it.
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy", XDG_CONFIG_HOME=data_dir)
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, timeout=600)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def measure(program, level, size, short=60, long=360, extra=()):
    with tempfile.TemporaryDirectory(prefix="steelshift-fps-") as data:
        run(program, level, size, short, data, extra)  # warm caches (navigation mesh, shaders on disk)
        wall0, cpu0 = run(program, level, size, short, data, extra)
        wall1, cpu1 = run(program, level, size, long, data, extra)
    frames = long - short
    wall_ms = max(wall1 - wall0, 1e-9) * 1000.0 / frames
    cpu_ms = max(cpu1 - cpu0, 0.0) * 1000.0 / frames
    return 1000.0 / wall_ms, wall_ms, cpu_ms


# The busiest level, as --busiest finds it.
BUSIEST_LEVEL = 10
LAST_OF_EACH_MISSION = (5, 10, 15, 20, 25, 30)


def busiest(program, size="1280x720"):
    costs = []
    for level in LAST_OF_EACH_MISSION:
        fps, wall_ms, cpu_ms = measure(program, level, size)
        print(f"level {level} at {size}: {fps:.1f} fps, {wall_ms:.2f} ms per frame, {cpu_ms:.2f} ms CPU per frame",
              flush=True)
        costs.append((cpu_ms, level))
    print(f"busiest: level {max(costs)[1]}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--level", type=int, default=BUSIEST_LEVEL)
    parser.add_argument("--busiest", action="store_true",
                        help="measure the last level of each mission and name the costliest")
    parser.add_argument("--sizes", default="1280x720,1920x1080")
    parser.add_argument("--grey-box-too", action="store_true", help="also measure the level drawn as grey boxes")
    args = parser.parse_args()
    program = os.path.join(args.build, "app", "steelshift")
    if not os.path.exists(program):
        sys.exit(f"windowed_fps: no program at {program} (build first)")
    if args.busiest:
        busiest(program)
        return
    print(f"level {args.level}, windowed, Mesa llvmpipe under Xvfb, {os.cpu_count()} cores")
    for size in args.sizes.split(","):
        fps, wall_ms, cpu_ms = measure(program, args.level, size)
        print(f"{size}: {fps:.1f} fps, {wall_ms:.2f} ms per frame, {cpu_ms:.2f} ms CPU per frame")
        if args.grey_box_too:
            fps, wall_ms, cpu_ms = measure(program, args.level, size, extra=("--grey-box",))
            print(f"{size}, grey boxes: {fps:.1f} fps, {wall_ms:.2f} ms per frame, {cpu_ms:.2f} ms CPU per frame")


if __name__ == "__main__":
    main()
