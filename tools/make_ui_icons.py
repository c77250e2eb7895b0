#!/usr/bin/env python3
"""Writes the menus' icons as PNG pictures (assets/ui/icons/): the padlock of locked buttons.
Drawn shape by shape with an antialiased edge; deterministic, so a rerun writes the same
bytes:

    python3 tools/make_ui_icons.py [output-folder]
"""

import math
import os
import sys

from make_models import png_rgba

SIZE = 64
GOLD = (1.0, 0.80, 0.25)
DARK = (0.16, 0.12, 0.05)


def coverage(distance):
    """How much of a pixel a shape covers, from the signed distance to its edge (negative inside)."""
    return max(0.0, min(1.0, 0.5 - distance))


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - (hw - r), abs(y - cy) - (hh - r)
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def ring(x, y, cx, cy, radius, width):
    return abs(math.hypot(x - cx, y - cy) - radius) - width / 2


def lock_pixel(px, py):
    x, y = px + 0.5, py + 0.5
    body = rounded_box(x, y, 32, 42, 20, 15, 4)
    # The shackle: the upper half of a ring and its two legs down into the body.
    shackle = ring(x, y, 32, 24, 12, 6) if y <= 24 else min(abs(x - 20) - 3, abs(x - 44) - 3)
    if y > 24:
        shackle = max(shackle, y - 30)
    keyhole = min(math.hypot(x - 32, y - 39) - 4, rounded_box(x, y, 32, 46, 1.8, 6, 1.5))
    outline = min(body, shackle) - 1.5
    a_outline = coverage(outline)
    a_gold = coverage(min(body, shackle))
    a_hole = coverage(keyhole) * coverage(body)
    colour = [DARK[i] * (1 - a_gold) + GOLD[i] * a_gold for i in range(3)]
    colour = [colour[i] * (1 - a_hole) + DARK[i] * a_hole for i in range(3)]
    return colour, max(a_outline, a_gold)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(here, "..", "assets", "ui", "icons"))
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "lock.png")
    with open(path, "wb") as f:
        f.write(png_rgba(SIZE, lock_pixel))
    print("%s: %d bytes" % (path, os.path.getsize(path)))


if __name__ == "__main__":
    main()
