#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora (corpus/<target>/) and the hostile inputs found by hand
(reproducers/<target>/). Seeds are small and start the fuzzer in the right shapes; every
reproducer is run once by .ci/run before fuzzing, so a fixed fault stays fixed.

Run from anywhere: python3 tests/fuzz/make_corpus.py
"""
import json
import os
import shutil
import sqlite3
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(ROOT, "assets")
FIXTURES = os.path.join(ROOT, "tests", "fixtures")


def write(kind, target, name, data):
    folder = os.path.join(HERE, kind, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def seed(target, name, data):
    write("corpus", target, name, data)


def reproducer(target, name, data):
    write("reproducers", target, name, data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def nested_objects(depth):
    return '{"name": "n", "children": [' * depth + "]}" * depth


def scenes():
    t = "scene"
    seed(t, "splash.json", read(os.path.join(ASSETS, "scenes", "SplashScreen.json")))
    seed(t, "demo.json", read(os.path.join(FIXTURES, "app", "demo.json")))
    seed(t, "slalom.json", read(os.path.join(FIXTURES, "nav", "slalom.json")))
    seed(t, "templates.json", json.dumps({"objects": [
        {"name": "Wreck", "template": "templates/robot_wreck.json", "position": [1, 0, 2]},
        {"name": "Fire", "template": "templates/fire.json", "active": False,
         "children": [{"name": "Extra", "scale": 2}]}]}))
    seed(t, "spawned.json", '{"objects": [{"name": "Root"}]}\n#template\n' +
         json.dumps({"name": "Spawned", "tag": "EnemyCar", "layer": 3,
                     "children": [{"name": "Kid", "template": "templates/hit.json"}]}))
    # The hostile cases: nesting, numbers, templates, far objects.
    reproducer(t, "objects_3000_deep.json", '{"objects": [' + nested_objects(3000) + "]}")
    reproducer(t, "objects_80_deep.json", '{"objects": [' + nested_objects(80) + "]}")
    reproducer(t, "ignored_key_20000_deep.json", '{"objects": [], "notes": ' + "[" * 20000 + "]" * 20000 + "}")
    reproducer(t, "number_1e400.json", '{"objects": [{"name": "A", "position": [1e400, 0, 0]}]}')
    reproducer(t, "position_1e39.json", '{"objects": [{"name": "A", "position": [1e39, 0, 0]}]}')
    reproducer(t, "layer_beyond_32_bits.json", '{"objects": [{"name": "A", "layer": 4294967297}]}')
    reproducer(t, "template_outside_assets.json",
               '{"objects": [{"name": "A", "template": "../../../../../../etc/passwd"}]}')
    reproducer(t, "template_places_itself.json", '{"objects": []}\n#template\n' +
               json.dumps({"name": "L", "children": [{"template": "fuzz-template.json"}]}))
    slalom = json.loads(read(os.path.join(FIXTURES, "nav", "slalom.json")))
    slalom["objects"][1]["position"] = [3e38, 1, 0]
    reproducer(t, "obstacle_at_3e38.json", json.dumps(slalom))
    # A splash screen that names a scene that is not there: its background read fails on a
    # worker thread, which must not keep SDL's error text when it ends.
    reproducer(t, "splash_loads_missing_scene.json", json.dumps(
        {"objects": [{"name": "Camera", "components": [{"type": "Camera", "clearFlags": "color"}]},
                     {"name": "Splash", "components": [{"type": "SplashScreen", "sceneToLoad": "ma8"}]}]}))


def settings():
    t = "settings"
    seed(t, "good.toml", read(os.path.join(FIXTURES, "app", "good_settings.toml")))
    seed(t, "every_key.toml", """# every setting
[window]
width = 1280
height = 720
fullscreen = false
[audio]
master_volume = 0.5
[ads]
rewarded_video_available = true
rewarded_video_seconds = 3.0
interstitial_close_after_seconds = 2
[links]
promo_feed_url = "http://127.0.0.1:8765/promo.json"
exit_feed_url = 'http://127.0.0.1:8765/exit.json'
store_page_url = \"\"\"https://example.org/store\"\"\"
[push]
app_id = "00000000-0000-0000-0000-000000000000"
[splash]
video = "BRM.mp4"
""")
    reproducer(t, "header_50000_parts.toml", "[" + "a." * 50000 + "a]\n")
    reproducer(t, "width_beyond_32_bits.toml", "[window]\nwidth = 4294967456\n")
    reproducer(t, "volume_nan.toml", "[audio]\nmaster_volume = nan\n")
    reproducer(t, "duration_inf.toml", "[ads]\nrewarded_video_seconds = inf\ninterstitial_close_after_seconds = -inf\n")
    reproducer(t, "nul_in_url.toml", '[links]\npromo_feed_url = "http://127.0.0.1/a\\u0000.jpg"\n')
    reproducer(t, "arrays_100000_deep.toml", "[window]\nx = " + "[" * 50000 + "]" * 50000 + "\n")


def anim():
    t = "anim_files"
    for name in ("robot.clips.json", "robot.controller.json", "player_robot.controller.json"):
        seed(t, name, read(os.path.join(ASSETS, "animations", name)))
    reproducer(t, "deep_value.json", '{"clips": ' + "[" * 20000 + "]" * 20000 + "}")
    reproducer(t, "number_1e400.json", '{"clips": [{"name": "a", "length": 1e400}]}')
    reproducer(t, "clip_files_outside.json", '{"clipFiles": ["../../../../../../etc/passwd"], "states": []}')


def png(width, height, pixels):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels)) + chunk(b"IEND", b"")


def pictures():
    t = "picture"
    seed(t, "2x2.png", png(2, 2, b"\x00" + b"\xff\x00\x00\xff" * 2 + b"\x00" + b"\x00\xff\x00\xff" * 2))
    with tempfile.TemporaryDirectory() as tmp:
        for name, args in (("4x4.jpg", []), ("4x4.bmp", []), ("4x4.gif", [])):
            out = os.path.join(tmp, name)
            subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=4x4", "-frames:v", "1",
                            *args, out], check=True)
            seed(t, name, read(out))
    # A 16000 x 16000 picture whose header alone asks for a gigabyte of pixels.
    reproducer(t, "16000x16000_header.png", png(16000, 16000, b"\x00" * 64))
    reproducer(t, "truncated.png", png(2, 2, b"\x00" * 18)[:40])
    # Found by fuzz_picture: 36 bytes of BMP for which the decoder asks for 64 GB.
    reproducer(t, "found_bmp_asking_64gb.bmp", bytes.fromhex("424d6600000000424d000000360000002800000004000000040000000100180000000000"))


def prefs():
    t = "prefs"
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "progress.db")
        db = sqlite3.connect(path, isolation_level=None)
        db.executescript("""
            CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT,
              CHECK ((typeof(int_value) = 'integer' AND text_value IS NULL
                      AND int_value BETWEEN -2147483648 AND 2147483647)
                  OR (int_value IS NULL AND typeof(text_value) = 'text'))) WITHOUT ROWID;
            PRAGMA application_id = 1397968978;
            PRAGMA user_version = 1;
            INSERT INTO prefs VALUES ('CashPref', 200, NULL), ('InitialState', 1, NULL),
                                     ('Monster_First_TimeDate', NULL, '12/25/2026 10:00:00');
        """)
        db.close()
        store = read(path)
        seed(t, "store.db", store)
        # The same store with its write-ahead log after a kill.
        db = sqlite3.connect(path, isolation_level=None)
        db.execute("PRAGMA journal_mode=WAL")
        db.execute("PRAGMA wal_autocheckpoint=0")
        db.execute("INSERT OR REPLACE INTO prefs VALUES ('LevelOpen', 7, NULL)")
        shutil.copy(path, path + ".main")
        shutil.copy(path + "-wal", path + ".wal")
        db.close()
        main_bytes, wal_bytes = read(path + ".main"), read(path + ".wal")
        seed(t, "store_with_log", main_bytes + b"\n--wal--\n" + wal_bytes)
        reproducer(t, "orphan_log", b"\n--wal--\n" + wal_bytes)
        reproducer(t, "garbage_over_header", b"garbage!" * 100 + store[800:])
        reproducer(t, "log_of_another_store", store + b"\n--wal--\n" + wal_bytes[:32] + b"\x00" * 64 + wal_bytes[96:])


def promo():
    t = "promo_feed"
    seed(t, "buttons.json", json.dumps({"buttons": [
        {"name": "Game", "link": "https://example.org/game", "image": "http://127.0.0.1/a.png", "filename": "a.jpg"},
        {"name": "Other", "link": 5, "image": "http://127.0.0.1/b.png", "filename": "/b.jpg"}]}))
    seed(t, "panels.json", json.dumps({"interstitial": [{"link": "x", "image": "y", "filename": "z.jpg"}],
                                       "exit": [{"link": "x", "image": "y", "filename": "exit.jpg"}]}))
    for name, filename in (("nul_filename.json", "settings.toml\u0000.jpg"), ("settings_filename.json", "settings.toml"),
                           ("journal_filename.json", "progress.db-journal"), ("dotdot_filename.json", ".."),
                           ("control_filename.json", "a\nb.jpg")):
        reproducer(t, name, json.dumps({"buttons": [{"link": "x", "image": "y", "filename": filename}]}))
    reproducer(t, "link_100000_deep.json", '{"buttons": [{"filename": "a.jpg", "image": "y", "link": ' +
               "[" * 100000 + "]" * 100000 + "}]}")


if __name__ == "__main__":
    for kind in ("corpus", "reproducers"):
        shutil.rmtree(os.path.join(HERE, kind), ignore_errors=True)
    scenes()
    settings()
    anim()
    pictures()
    prefs()
    promo()
