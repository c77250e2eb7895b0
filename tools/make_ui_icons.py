#!/usr/bin/env python3
"""Writes the menus' icons as PNG pictures (assets/ui/icons/): the padlock of locked buttons
and the white glyphs drawn on buttons where a picture reads faster than a word (play, the
robot and gun shops, sound, share, more games, back, pause, restart, next, home and the
rest). Each is built from signed distance shapes with an antialiased edge and a dark rim so
that it reads on any button colour; deterministic, so a rerun writes the same bytes:

    python3 tools/make_ui_icons.py [output-folder]
"""

import math
import os
import sys

from make_models import png_rgba

SIZE = 64
GOLD = (1.0, 0.80, 0.25)
DARK = (0.16, 0.12, 0.05)
WHITE = (1.0, 1.0, 1.0)
RIM = (0.05, 0.06, 0.09)
RIM_WIDTH = 2.0


def coverage(distance):
    """How much of a pixel a shape covers, from the signed distance to its edge (negative inside)."""
    return max(0.0, min(1.0, 0.5 - distance))


# ---------------------------------------------------------------- shapes (signed distances)

def rounded_box(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - (hw - r), abs(y - cy) - (hh - r)
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def box(x, y, cx, cy, hw, hh):
    return rounded_box(x, y, cx, cy, hw, hh, 0.0)


def circle(x, y, cx, cy, radius):
    return math.hypot(x - cx, y - cy) - radius


def ring(x, y, cx, cy, radius, width):
    return abs(math.hypot(x - cx, y - cy) - radius) - width / 2


def segment(x, y, ax, ay, bx, by, width):
    """A stroke from a to b with round ends."""
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t) - width / 2


def polygon(x, y, points):
    """A convex or concave polygon (points in order)."""
    d = float("inf")
    inside = False
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        d = min(d, segment(x, y, ax, ay, bx, by, 0.0))
        if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
            inside = not inside
    return -d if inside else d


def union(*ds):
    return min(ds)


def cut(d, hole):
    return max(d, -hole)


def angle_of(x, y, cx, cy):
    """Clockwise on screen from the right, in degrees 0..360 (y grows downward)."""
    return math.degrees(math.atan2(y - cy, x - cx)) % 360.0


# ---------------------------------------------------------------- glyphs

def play(x, y):
    return polygon(x, y, [(21, 12), (50, 32), (21, 52)])


def pause(x, y):
    return union(rounded_box(x, y, 23, 32, 6, 19, 2), rounded_box(x, y, 41, 32, 6, 19, 2))


def next_level(x, y):
    return union(polygon(x, y, [(12, 14), (34, 32), (12, 50)]), polygon(x, y, [(30, 14), (52, 32), (30, 50)]))


def back(x, y):
    return union(polygon(x, y, [(10, 32), (30, 13), (30, 51)]), rounded_box(x, y, 39, 32, 15, 7, 2))


def chevron(mirror):
    def draw(x, y):
        if mirror:
            x = SIZE - x
        return union(segment(x, y, 24, 14, 42, 32, 9), segment(x, y, 42, 32, 24, 50, 9))
    return draw


def restart(x, y):
    # Three quarters of a ring, open at the top right, with an arrow head at its end.
    a = angle_of(x, y, 32, 34)
    arc = ring(x, y, 32, 34, 16, 7)
    if 280 < a < 350:
        arc = max(arc, min(segment(x, y, 32, 34, 32 + 30 * math.cos(math.radians(280)),
                                   34 + 30 * math.sin(math.radians(280)), 0.0),
                           segment(x, y, 32, 34, 32 + 30 * math.cos(math.radians(350)),
                                   34 + 30 * math.sin(math.radians(350)), 0.0)))
    head = polygon(x, y, [(29, 7), (44, 18), (29, 29)])
    return union(arc, head)


def home(x, y):
    roof = polygon(x, y, [(32, 8), (56, 30), (8, 30)])
    walls = box(x, y, 32, 42, 16, 14)
    door = rounded_box(x, y, 32, 47, 5, 10, 1.5)
    return cut(union(roof, walls), door)


def robot(x, y):
    head = rounded_box(x, y, 32, 22, 16, 13, 4)
    eyes = union(circle(x, y, 25, 21, 4), circle(x, y, 39, 21, 4))
    antenna = union(segment(x, y, 32, 9, 32, 4, 3), circle(x, y, 32, 4, 3))
    body = rounded_box(x, y, 32, 47, 13, 10, 3)
    ears = union(box(x, y, 13, 22, 3, 6), box(x, y, 51, 22, 3, 6))
    return union(cut(head, eyes), antenna, body, ears)


def gun(x, y):
    barrel = rounded_box(x, y, 33, 22, 24, 7, 2)
    grip = polygon(x, y, [(14, 26), (27, 26), (24, 54), (10, 54)])
    guard = ring(x, y, 31, 31, 6, 3)
    sight = box(x, y, 52, 13, 2, 3)
    return union(barrel, grip, max(guard, -(y - 29)), sight)


def speaker(x, y):
    return union(box(x, y, 14, 32, 6, 9), polygon(x, y, [(12, 32), (32, 12), (32, 52)]))


def sound_on(x, y):
    a = angle_of(x, y, 30, 32)
    facing = a > 300 or a < 60
    waves = union(ring(x, y, 30, 32, 11, 4), ring(x, y, 30, 32, 21, 4)) if facing else float("inf")
    return union(speaker(x, y), waves)


def sound_off(x, y):
    cross = union(segment(x, y, 40, 22, 56, 42, 5), segment(x, y, 56, 22, 40, 42, 5))
    return union(speaker(x, y), cross)


def share(x, y):
    nodes = union(circle(x, y, 46, 14, 8), circle(x, y, 18, 32, 8), circle(x, y, 46, 50, 8))
    links = union(segment(x, y, 18, 32, 46, 14, 4), segment(x, y, 18, 32, 46, 50, 4))
    return union(nodes, links)


def more_games(x, y):
    return union(*[rounded_box(x, y, cx, cy, 10, 10, 3) for cx in (20, 44) for cy in (20, 44)])


def star(x, y):
    points = []
    for k in range(10):
        r = 26 if k % 2 == 0 else 11
        a = math.radians(-90 + 36 * k)
        points.append((32 + r * math.cos(a), 34 + r * math.sin(a)))
    return polygon(x, y, points)


def video(x, y):
    screen = rounded_box(x, y, 32, 32, 26, 19, 5)
    return cut(screen, polygon(x, y, [(26, 21), (42, 32), (26, 43)]))


def coin(x, y):
    # A coin with the cash sign's two bars cut through it.
    disc = circle(x, y, 32, 32, 25)
    mark = union(box(x, y, 32, 32, 11, 3), box(x, y, 32, 22, 11, 3), box(x, y, 32, 42, 11, 3),
                 box(x, y, 24, 27, 3, 6), box(x, y, 40, 37, 3, 6), box(x, y, 32, 32, 2, 17))
    return cut(disc, mark)


def exit_door(x, y):
    frame = cut(rounded_box(x, y, 22, 32, 14, 24, 2), box(x, y, 22, 32, 9, 19))
    arrow = union(box(x, y, 40, 32, 10, 4), polygon(x, y, [(48, 20), (60, 32), (48, 44)]))
    return union(frame, arrow)


def shield(x, y):
    outline = polygon(x, y, [(32, 6), (54, 14), (52, 36), (32, 58), (12, 36), (10, 14)])
    tick = union(segment(x, y, 22, 32, 29, 40, 5), segment(x, y, 29, 40, 43, 24, 5))
    return cut(outline, tick)


def social(x, y):
    # A rounded square with a lower-case f cut through it: the social network's page.
    square = rounded_box(x, y, 32, 32, 25, 25, 7)
    top = ring(x, y, 42, 24, 8, 6)
    if not (y < 24 and x < 50) and not (x < 34 and y < 26):
        top = float("inf")
    f = union(box(x, y, 34, 42, 3, 19), box(x, y, 37, 33, 10, 3), top)
    return cut(square, f)


def transform(x, y):
    # The robot (top left) turns into the motorbike (below): an arrow leads from one to the other.
    head = cut(rounded_box(x, y, 11, 8, 7, 6, 2), union(circle(x, y, 8.5, 7.5, 1.8), circle(x, y, 13.5, 7.5, 1.8)))
    body = rounded_box(x, y, 11, 19.5, 5.5, 4.5, 2)
    robot_small = union(head, body)
    arrow = union(segment(x, y, 23, 13, 42, 13, 4), polygon(x, y, [(40, 6), (50, 13), (40, 20)]))
    wheels = union(ring(x, y, 13, 50, 8, 4), ring(x, y, 51, 50, 8, 4), circle(x, y, 13, 50, 2.5),
                   circle(x, y, 51, 50, 2.5))
    # The motorbike's solid body (tank, engine and seat), its swing arm, fork and handlebar.
    frame = union(polygon(x, y, [(18, 40), (25, 34), (45, 34), (40, 45), (22, 47)]),
                  segment(x, y, 13, 50, 26, 43, 4), segment(x, y, 44, 30, 51, 50, 4))
    seat = rounded_box(x, y, 29, 33, 7, 3, 1.5)
    bars = segment(x, y, 40, 29, 48, 29, 4)
    return union(robot_small, arrow, wheels, frame, seat, bars)


GLYPHS = {
    "play": play, "pause": pause, "next": next_level, "back": back, "left": chevron(True), "right": chevron(False),
    "restart": restart, "home": home, "robot": robot, "gun": gun, "sound_on": sound_on, "sound_off": sound_off,
    "share": share, "more_games": more_games, "star": star, "video": video, "coin": coin, "exit": exit_door,
    "privacy": shield, "social": social, "transform": transform,
}


def glyph_pixel(shape):
    def pixel(px, py):
        d = shape(px + 0.5, py + 0.5)
        a_fill = coverage(d)
        a_rim = coverage(d - RIM_WIDTH) * 0.85
        colour = [RIM[i] * (1 - a_fill) + WHITE[i] * a_fill for i in range(3)]
        return colour, max(a_fill, a_rim)
    return pixel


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
    pictures = [("lock", lock_pixel)] + [(name, glyph_pixel(shape)) for name, shape in sorted(GLYPHS.items())]
    for name, pixel in pictures:
        path = os.path.join(folder, name + ".png")
        with open(path, "wb") as f:
            f.write(png_rgba(SIZE, pixel))
        print("%s: %d bytes" % (path, os.path.getsize(path)))


if __name__ == "__main__":
    main()
