#!/usr/bin/env python3
"""Regenerates docs/performance.md from the benchmarks, in one command.

  bench/performance.py [--build build/release] [--no-build] [--quick]

Builds the release preset (unless --no-build), runs every benchmark program of bench/
(render ones under Xvfb), the level-against-floor bench at x1, x4 and x16, callgrind on
the level and its floor (skipped with --quick), the windowed frame rate script and a peak
memory run, then writes docs/performance.md with the date and commit of the run beside
every figure.
"""
import argparse
import datetime
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def sh(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, cwd=ROOT, **kw).stdout


def gbench(build, program, xvfb=False, filter_=None):
    cmd = [os.path.join(build, program), "--benchmark_format=json"]
    if filter_:
        cmd.append(f"--benchmark_filter={filter_}")
    if xvfb:
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24"] + cmd
    data = json.loads(sh(cmd))
    return {b["name"]: b for b in data["benchmarks"]}


def ms(b):
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b["real_time"] * unit


def fmt_ms(value):
    return f"{value:.3f} ms" if value < 10 else f"{value:.1f} ms"


def floor(build, scale):
    out = sh([os.path.join(build, "bench/floor/bench_level_floor"), "--scale", str(scale), "--frames", "1200"])
    level = float(re.search(r"level frame: ([\d.]+)", out).group(1))
    bare = float(re.search(r"floor frame: ([\d.]+)", out).group(1))
    what = out.splitlines()[0]
    return level, bare, what


def peak_memory_mb(build, windowed=False):
    """Peak resident memory of one run of the game in level 5 (that process alone)."""
    cmd = [os.path.join(build, "app/steelshift"), "--scene", "levels", "--level", "5", "--frames", "300",
           "--fixed-dt", "0.016666", "--data-dir", "/tmp/steelshift-perf-memory"]
    if windowed:
        # Xvfb started first, so the figure is the game's own, not the X server's.
        display = subprocess.Popen(["Xvfb", ":97", "-screen", "0", "1280x720x24"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        # Its own config folder: the run must neither read nor write a person's remembered window.
        env = dict(os.environ, DISPLAY=":97", SDL_AUDIODRIVER="dummy", XDG_CONFIG_HOME="/tmp/steelshift-perf-memory")
    else:
        cmd.append("--headless")
        env = dict(os.environ)
    try:
        child = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=ROOT, env=env)
        _, _, usage = os.wait4(child.pid, 0)
    finally:
        if windowed:
            display.terminate()
            display.wait()
    return usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--no-build", action="store_true")
    parser.add_argument("--quick", action="store_true", help="no callgrind run")
    args = parser.parse_args()
    build = os.path.join(ROOT, args.build) if not os.path.isabs(args.build) else args.build
    if not args.no_build:
        sh(["cmake", "--preset", "release", "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"])
        sh(["cmake", "--build", "--preset", "release", "-j6"])

    commit = sh(["git", "rev-parse", "--short", "HEAD"]).strip()
    # What the figures describe: the code; edits to the docs themselves do not count.
    dirty = sh(["git", "status", "--porcelain", "--untracked-files=no", "--", ".", ":!docs"]).strip()
    stamp = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    when = f"{stamp}, {commit}{' + local changes' if dirty else ''}"
    rows = []

    def row(what, program, figure, aim=""):
        rows.append((what, program, figure, aim))

    core = gbench(build, "bench/core/bench_core_frame")
    row("a frame of 1,000 objects with empty per-frame calls", "core/bench_core_frame",
        fmt_ms(ms(core["BM_FrameOf1000Objects"])), "< 0.1 ms")
    app = gbench(build, "bench/app/bench_level_frame")
    level = app["BM_LevelFrame"]
    row(f"a headless frame of level 5 (enemies, vehicles, player, HUD; {int(level['objects'])} objects)",
        "app/bench_level_frame", fmt_ms(ms(level)), "< 16.7 ms")
    row("loading the gameplay scene (navigation mesh from the cache)", "app/bench_level_frame",
        fmt_ms(ms(app["BM_LoadGameplayScene"])))

    floors = {}
    for scale in (1, 4, 16):
        floors[scale] = floor(build, scale)
    base_level, base_floor, _ = floors[1]
    for scale, (lv, fl, what) in floors.items():
        label = "level 5" if scale == 1 else f"level 5, enemies and vehicles x{scale}"
        growth = "" if scale == 1 else f"; x{lv / base_level:.1f} the x1 frame (floor x{fl / base_floor:.1f})"
        row(f"{label}: the level frame / its floor (bare Bullet + DetourCrowd), headless", "floor/bench_level_floor",
            f"{fmt_ms(lv)} / {fmt_ms(fl)} = {lv / fl:.2f}x{growth}", "1.5x" if scale == 1 else "grows as the floor")
    if not args.quick:
        out = sh([os.path.join(ROOT, "bench/floor/callgrind.sh"), build])
        lvl = int(re.search(r"level instructions per frame: (\d+)", out).group(1))
        flr = int(re.search(r"floor instructions per frame: (\d+)", out).group(1))
        row("level 5: instructions per frame, level / floor (callgrind)", "floor/callgrind.sh",
            f"{lvl / 1e6:.2f} M / {flr / 1e6:.2f} M = {lvl / flr:.2f}x", "1.5x")

    physics = gbench(build, "bench/physics/ss_physics_bench")
    row("one fixed physics step, 300 bodies and a character", "physics/ss_physics_bench",
        fmt_ms(ms(physics["BM_FixedStep300Bodies"])), "< 1 ms")
    world = gbench(build, "bench/nav/ss_world_step_bench")
    row("one frame of 300 bodies and 20 navigation agents", "nav/ss_world_step_bench",
        fmt_ms(ms(world["BM_WorldFrame300Bodies20Agents"])), "< 1 ms")
    nav = gbench(build, "bench/nav/ss_nav_bench")
    row("baking a 200 x 200 m city of 150 buildings", "nav/ss_nav_bench", fmt_ms(ms(nav["BM_BakeCity"])), "< 1 s")
    row("the same mesh from the cache", "nav/ss_nav_bench", fmt_ms(ms(nav["BM_LoadCityFromCache"])), "< 50 ms")
    for program, key, label in (("bench/render/render_bench", "BM_RenderCityFrame", "rendering the 300-building city, backend only"),
                                ("bench/render/render_system_bench", "BM_RenderSystemCityFrame", "the same through the scene's render system")):
        results = gbench(build, program, xvfb=True)
        b = next(v for k, v in results.items() if k.startswith(key))
        extra = ", ".join(f"{int(b[c]):,} {c.replace('_', ' ')}" for c in ("draw_calls", "triangles") if c in b)
        row(label, program.replace("bench/", ""), fmt_ms(ms(b)) + (f", {extra}" if extra else ""), "<= 50 draw calls")
    prefs = gbench(build, "bench/prefs/ss_prefs_bench")
    row("a committed preference write / a read", "prefs/ss_prefs_bench",
        f"{ms(prefs['SetIntCommitted']) * 1000:.1f} us / {ms(prefs['GetInt']) * 1e6:.0f} ns")
    # Frames per second are wall-clock: other work on the machine takes the rasteriser's threads.
    load_before = os.getloadavg()[0]
    # Each size also drawn as grey boxes (the look before the models), in the same run.
    fps = sh([sys.executable, os.path.join(ROOT, "bench/render/windowed_fps.py"), "--build", build, "--grey-box-too"])
    load = max(load_before, os.getloadavg()[0])
    # The script measures the busiest level and names it first: "level N, windowed, ...".
    busy = re.match(r"level (\d+)", fps).group(1)
    for line in fps.splitlines()[1:]:
        size, rest = line.split(": ", 1)
        if size.endswith(", grey boxes"):
            size = size[: -len(", grey boxes")]
            row(f"level {busy} (the busiest) in a {size} window drawn as grey boxes (before the models), shadows on",
                "render/windowed_fps.py", rest)
            continue
        aim = "45 fps" if size == "1280x720" else "30 fps"
        row(f"level {busy} (the busiest) in a {size} window, shadows on (Mesa llvmpipe, Xvfb)", "render/windowed_fps.py",
            rest, aim)
    calls = sh(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", os.path.join(build, "bench/floor/bench_level_draw_calls"),
                "--levels", "1,5,10,15,20,25,30"])
    worst = re.search(r"most draw calls in any level: (\d+)", calls).group(1)
    per_level = "; ".join(re.sub(r"at most | a frame", "", l) for l in calls.splitlines() if l.startswith("level "))
    row("draw calls a frame, most in any level (1280x720 window)", "floor/bench_level_draw_calls",
        f"{worst} ({per_level})", "<= 50")
    start = sh([sys.executable, os.path.join(ROOT, "bench/app/startup.py"), "--build", build])
    found = re.search(r"first main-menu frame: (\d+) ms; bare SDL window with GL context: (\d+) ms; ratio ([\d.]+)x",
                      start)
    row("a windowed start to the first main-menu frame / a bare SDL window with a GL context", "app/startup.py",
        f"{found.group(1)} ms / {found.group(2)} ms = {found.group(3)}x", "1.5x")
    row("peak memory, level 5 for 300 frames, headless", "app/steelshift", f"{peak_memory_mb(build):.0f} MB")
    row("peak memory, level 5 for 300 frames, in a window", "app/steelshift",
        f"{peak_memory_mb(build, windowed=True):.0f} MB")

    lines = [
        "# What we measure",
        "",
        "Written by `bench/performance.py` (do not edit by hand; run it again). Release build on",
        f"the development machine ({os.cpu_count()} cores, no GPU: rendering runs on Mesa's llvmpipe under",
        "Xvfb). Budgets are for a 60 Hz frame, 16.7 ms. Every figure below comes from one run:",
        f"**{when}**.",
        "",
        "| what | program | figure | aim | measured |",
        "|---|---|---|---|---|",
    ]
    for what, program, figure, aim in rows:
        lines.append(f"| {what} | `{program}` | {figure} | {aim} | {when} |")
    lines += [
        "",
        "The floor is the same level's static colliders, bodies, character and agents put straight",
        "into a Bullet dynamics world and a DetourCrowd over the same navigation mesh, stepped the",
        "same way in the same program; the ratio is what the engine and the game logic cost over",
        "the libraries. Render CPU figures count our thread; with llvmpipe most of the frame is the",
        "driver's own rasterising on its worker threads, which the windowed CPU time includes.",
        f"The windowed frame rates were taken at a load average of {load:.0f} on {os.cpu_count()} cores; with",
        "other work on the machine the rasteriser's threads wait, so the CPU time per frame is the",
        "figure to compare between runs.",
        "",
    ]
    with open(os.path.join(ROOT, "docs/performance.md"), "w") as f:
        f.write("\n".join(lines))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
