#!/usr/bin/env python3
"""Draws the pictures of the mission stories into assets/story/<name>.png: flat-shaded
night scenes of Steel City (skyline, robots, the sea port, a convoy, the tower...),
384x216 each, drawn shape by shape and written as PNG with the standard library only.
Run from the repository root."""

import math
import os
import random
import struct
import zlib

W, H = 384, 216


class Canvas:
    def __init__(self):
        self.px = [[(0, 0, 0)] * W for _ in range(H)]

    def sky(self, top, bottom):
        for y in range(H):
            t = y / (H - 1)
            self.px[y] = [tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))] * W

    def rect(self, x0, y0, x1, y1, color):
        for y in range(max(0, int(y0)), min(H, int(y1))):
            row = self.px[y]
            for x in range(max(0, int(x0)), min(W, int(x1))):
                row[x] = color

    def circle(self, cx, cy, r, color):
        for y in range(max(0, int(cy - r)), min(H, int(cy + r) + 1)):
            for x in range(max(0, int(cx - r)), min(W, int(cx + r) + 1)):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.px[y][x] = color

    def polygon(self, points, color):
        ys = [p[1] for p in points]
        for y in range(max(0, int(min(ys))), min(H, int(max(ys)) + 1)):
            xs = []
            n = len(points)
            for i in range(n):
                (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
                if (ya <= y < yb) or (yb <= y < ya):
                    xs.append(xa + (y - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(max(0, int(a)), min(W, int(b) + 1)):
                    self.px[y][x] = color

    def write(self, path):
        raw = bytearray()
        for row in self.px:
            raw.append(1)  # "sub" filter: flat areas become runs of zeros
            prev = (0, 0, 0)
            for p in row:
                raw.extend(((p[0] - prev[0]) & 255, (p[1] - prev[1]) & 255, (p[2] - prev[2]) & 255))
                prev = p

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


NIGHT_TOP, NIGHT_BOTTOM = (8, 12, 32), (40, 46, 86)
STEEL = (150, 160, 175)
DARK = (22, 24, 34)
VISOR = (60, 220, 255)
WINDOW = (255, 214, 110)


def skyline(c, seed, base=170, color=DARK, lit=True):
    rnd = random.Random(seed)
    x = 0
    while x < W:
        w = rnd.randint(18, 40)
        top = base - rnd.randint(30, 110)
        c.rect(x, top, x + w - 2, H, color)
        if lit:
            for wy in range(top + 6, H - 10, 9):
                for wx in range(x + 4, x + w - 6, 7):
                    if rnd.random() < 0.35:
                        c.rect(wx, wy, wx + 3, wy + 4, WINDOW)
        x += w


def robot(c, cx, ground, scale, body=STEEL, visor=VISOR):
    s = scale
    dark = tuple(int(v * 0.6) for v in body)
    c.rect(cx - 9 * s, ground - 26 * s, cx - 3 * s, ground, dark)        # legs
    c.rect(cx + 3 * s, ground - 26 * s, cx + 9 * s, ground, dark)
    c.rect(cx - 13 * s, ground - 50 * s, cx + 13 * s, ground - 24 * s, body)  # body
    c.rect(cx - 19 * s, ground - 48 * s, cx - 14 * s, ground - 28 * s, dark)  # arms
    c.rect(cx + 14 * s, ground - 48 * s, cx + 19 * s, ground - 28 * s, dark)
    c.rect(cx - 8 * s, ground - 64 * s, cx + 8 * s, ground - 51 * s, body)    # head
    c.rect(cx - 6 * s, ground - 60 * s, cx + 6 * s, ground - 56 * s, visor)   # visor


def street(c, y=180):
    c.rect(0, y, W, H, (30, 30, 36))
    for x in range(8, W, 40):
        c.rect(x, y + 16, x + 20, y + 19, (200, 190, 120))


def city_night(c):
    c.sky(NIGHT_TOP, NIGHT_BOTTOM)
    c.circle(320, 38, 18, (235, 235, 210))
    skyline(c, 1, 150, (34, 38, 58), lit=False)
    skyline(c, 2, 180, DARK)
    street(c)
    robot(c, 70, 200, 1.1, (170, 60, 50), (255, 60, 40))
    robot(c, 300, 200, 1.1, (170, 60, 50), (255, 60, 40))


def wanted(c):
    c.sky((60, 40, 30), (30, 20, 16))
    c.rect(112, 18, 272, 200, (220, 200, 150))
    c.rect(124, 30, 260, 48, (120, 40, 30))  # the banner
    robot(c, 192, 170, 1.7, (90, 90, 100), (255, 60, 40))
    c.rect(124, 176, 260, 190, (120, 40, 30))


def robot_ready(c):
    c.sky((10, 20, 50), (90, 60, 110))
    skyline(c, 3, 190, DARK)
    street(c, 190)
    robot(c, 150, 200, 2.4)
    # The motorbike beside him: two wheels and a frame.
    c.circle(240, 188, 12, (20, 20, 20))
    c.circle(300, 188, 12, (20, 20, 20))
    c.polygon([(236, 182), (306, 182), (290, 164), (252, 164)], (40, 110, 210))
    c.rect(256, 158, 276, 164, VISOR)


def prison(c):
    c.sky((30, 32, 40), (60, 62, 70))
    robot(c, 192, 200, 2.2, (90, 90, 100), (255, 60, 40))
    for x in range(60, 340, 26):
        c.rect(x, 0, x + 8, H, (110, 115, 125))
    c.rect(0, 0, W, 14, (80, 84, 94))
    c.rect(0, 202, W, H, (80, 84, 94))


def sea_port(c):
    c.sky((12, 18, 40), (70, 60, 90))
    c.circle(70, 50, 14, (235, 235, 210))
    c.rect(0, 150, W, H, (20, 40, 80))  # the sea
    for y in range(156, H, 10):
        c.rect(0, y, W, y + 1, (40, 70, 120))
    c.polygon([(150, 150), (360, 150), (340, 176), (170, 176)], (60, 30, 30))  # the ship's hull
    c.rect(190, 120, 240, 150, (200, 60, 50))  # containers
    c.rect(244, 126, 294, 150, (60, 140, 80))
    c.rect(298, 116, 330, 150, (210, 170, 60))
    c.rect(40, 40, 48, 170, (230, 160, 40))  # a crane
    c.rect(40, 40, 170, 48, (230, 160, 40))
    c.rect(0, 170, 150, H, (50, 50, 56))  # the quay
    robot(c, 100, 176, 0.9, (170, 60, 50), (255, 60, 40))


def convoy(c):
    c.sky(NIGHT_TOP, NIGHT_BOTTOM)
    skyline(c, 4, 170, DARK)
    street(c, 170)
    for x in (30, 160, 290):
        c.rect(x, 150, x + 80, 180, (70, 80, 60))
        c.rect(x + 52, 136, x + 78, 152, (90, 100, 80))
        c.rect(x + 60, 140, x + 74, 148, WINDOW)
        c.circle(x + 16, 182, 8, (15, 15, 15))
        c.circle(x + 64, 182, 8, (15, 15, 15))


def explosion(c):
    c.sky((40, 14, 10), (120, 50, 20))
    skyline(c, 5, 180, DARK, lit=False)
    for r, color in ((70, (200, 60, 20)), (50, (250, 140, 30)), (28, (255, 230, 120))):
        c.circle(200, 120, r, color)
    rnd = random.Random(7)
    for _ in range(14):
        a = rnd.random() * 2 * math.pi
        d = rnd.randint(75, 110)
        c.circle(200 + math.cos(a) * d, 120 + math.sin(a) * d * 0.6, rnd.randint(3, 6), (250, 160, 40))
    street(c, 190)


def tower(c):
    c.sky((10, 12, 30), (50, 40, 80))
    skyline(c, 6, 190, (34, 38, 58), lit=False)
    c.rect(150, 10, 234, H, (44, 48, 66))
    for wy in range(20, H, 12):
        for wx in range(158, 228, 12):
            c.rect(wx, wy, wx + 6, wy + 6, WINDOW if (wx * 7 + wy) % 5 else (70, 74, 96))
    c.rect(188, 0, 196, 12, (200, 40, 40))
    c.circle(192, 4, 4, (255, 60, 40))


def army(c):
    c.sky((50, 12, 16), (20, 10, 20))
    c.rect(0, 190, W, H, (30, 20, 20))
    for row, (ground, scale) in enumerate(((150, 0.5), (172, 0.7), (200, 1.0))):
        for i in range(9 - row * 2):
            robot(c, 24 + i * (48 + row * 14) + row * 10, ground, scale, (120 - row * 10, 50, 50), (255, 60, 40))


PICTURES = {"city_night": city_night, "wanted": wanted, "robot_ready": robot_ready, "prison": prison,
            "sea_port": sea_port, "convoy": convoy, "explosion": explosion, "tower": tower, "army": army}


def main():
    os.makedirs(os.path.join("assets", "story"), exist_ok=True)
    for name, draw in PICTURES.items():
        c = Canvas()
        draw(c)
        c.write(os.path.join("assets", "story", name + ".png"))
    print(f"{len(PICTURES)} pictures in assets/story")


if __name__ == "__main__":
    main()
