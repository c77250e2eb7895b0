#!/usr/bin/env python3
"""Generates the game's models into assets/models/: low-poly OBJ meshes coloured from one
palette picture (assets/models/palette.png).

Every face carries the uv of the centre of one palette cell, so a mesh shows many flat
colours with one material: draw it with texture "models/palette.png" and a white colour,
and every object of the same model batches into one instanced draw.

Models are built in metres, forward is -Z, up is +Y. Robots come as six parts (torso,
head, both arms, both legs), each in the local space of the joint the animation clips
turn, so a scene keeps one object per moving part. Buildings are unit cubes centred on the
origin (the scene scales them to their footprint and height, as their box colliders are).
The output is the same on every run:

    python3 tools/make_models.py [output-folder]
"""

import json
import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- palette

PALETTE = [
    ("black", (0.06, 0.06, 0.07)),
    ("tyre", (0.11, 0.11, 0.12)),
    ("gunmetal", (0.22, 0.23, 0.26)),
    ("steel", (0.45, 0.47, 0.50)),
    ("chrome", (0.78, 0.80, 0.83)),
    ("white", (0.92, 0.92, 0.94)),
    ("silver", (0.80, 0.82, 0.86)),
    ("cyan", (0.10, 0.78, 0.95)),
    ("robot_red", (0.85, 0.28, 0.16)),
    ("yellow", (0.98, 0.78, 0.12)),
    ("blue", (0.16, 0.38, 0.85)),
    ("navy", (0.08, 0.14, 0.32)),
    ("orange", (1.00, 0.55, 0.10)),
    ("enemy_dark", (0.27, 0.27, 0.30)),
    ("enemy_red", (0.80, 0.08, 0.06)),
    ("eye_red", (1.00, 0.18, 0.10)),
    ("headlight", (1.00, 0.97, 0.80)),
    ("taillight", (0.90, 0.05, 0.05)),
    ("glass", (0.12, 0.20, 0.30)),
    ("glass_light", (0.35, 0.52, 0.66)),
    ("car_red", (0.78, 0.10, 0.10)),
    ("truck_yellow", (0.90, 0.62, 0.10)),
    ("car_blue", (0.20, 0.45, 0.75)),
    ("char", (0.10, 0.09, 0.08)),
    ("ember", (0.95, 0.35, 0.05)),
    ("rust", (0.42, 0.22, 0.12)),
    ("office_wall", (0.70, 0.72, 0.75)),
    ("office_glass", (0.20, 0.34, 0.48)),
    ("flat_wall", (0.80, 0.72, 0.58)),
    ("flat_trim", (0.93, 0.90, 0.84)),
    ("brick", (0.58, 0.30, 0.22)),
    ("brick_trim", (0.82, 0.78, 0.70)),
    ("roof", (0.30, 0.31, 0.33)),
    ("door", (0.20, 0.15, 0.12)),
    ("awning", (0.15, 0.55, 0.45)),
    ("concrete", (0.68, 0.67, 0.64)),
    ("stripe_red", (0.85, 0.15, 0.12)),
    ("trunk", (0.35, 0.24, 0.15)),
    ("leaf", (0.22, 0.52, 0.22)),
    ("leaf_light", (0.36, 0.64, 0.26)),
    ("lamp_glow", (1.00, 0.92, 0.62)),
    ("gun_grey", (0.70, 0.70, 0.72)),
    ("gun_orange", (0.85, 0.55, 0.20)),
    ("gun_green", (0.30, 0.66, 0.34)),
    ("gun_purple", (0.58, 0.30, 0.80)),
    ("gun_red", (0.88, 0.20, 0.24)),
    ("plasma", (0.65, 0.95, 1.00)),
    ("wood", (0.45, 0.30, 0.18)),
    # The districts' props (tools/make_city.py's mission looks).
    ("container_blue", (0.14, 0.32, 0.55)),
    ("container_orange", (0.80, 0.38, 0.10)),
    ("canvas_cream", (0.92, 0.86, 0.70)),
    ("sandbag", (0.55, 0.48, 0.33)),
    ("neon_pink", (1.00, 0.25, 0.70)),
    ("neon_cyan", (0.20, 0.95, 1.00)),
]
CELLS = 8          # palette cells per row and column
CELL_PIXELS = 8    # each cell is a flat square; faces sample its centre
# The palette picture is an atlas: the cells in its top-left corner, and beside them the
# painted facades and roofs of the buildings' coarser models (see FACADES below).
ATLAS = 512
COLOUR_INDEX = {name: i for i, (name, _) in enumerate(PALETTE)}
assert len(PALETTE) <= CELLS * CELLS


def palette_uv(colour):
    """The OBJ texture coordinate of the centre of the colour's cell (OBJ v grows upwards)."""
    i = COLOUR_INDEX[colour]
    col, row = i % CELLS, i // CELLS
    return ((col + 0.5) * CELL_PIXELS / ATLAS, 1.0 - (row + 0.5) * CELL_PIXELS / ATLAS)


def palette_png():
    painted = {}
    for region in list(facade_regions().values()) + list(prop_regions().values()):
        painted.update(region.pixels())

    def pixel(x, y):
        if (x, y) in painted:
            return painted[(x, y)], 1.0
        if x < CELLS * CELL_PIXELS and y < CELLS * CELL_PIXELS:
            i = (y // CELL_PIXELS) * CELLS + x // CELL_PIXELS
            return (PALETTE[i][1] if i < len(PALETTE) else (1.0, 0.0, 1.0)), 1.0
        # A quiet grey between the pictures: the smallest mipmaps blend it in at most.
        return dict(PALETTE)["roof"], 1.0
    return png_rgba(ATLAS, pixel)


def png_rgba(size, pixel):
    """A square RGBA PNG of `size` pixels; pixel(x, y) gives ((r, g, b), alpha) in 0..1."""
    rows = []
    for y in range(size):
        row = bytearray([0])  # filter: none
        for x in range(size):
            rgb, alpha = pixel(x, y)
            row += bytes(int(round(c * 255)) for c in rgb) + bytes([int(round(alpha * 255))])
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------- vector helpers

def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normalise(a):
    length = math.sqrt(dot(a, a))
    return scale(a, 1.0 / length) if length > 0 else (0.0, 1.0, 0.0)


def centroid(points):
    return scale(
        (sum(p[0] for p in points), sum(p[1] for p in points), sum(p[2] for p in points)),
        1.0 / len(points))


# ---------------------------------------------------------------- meshes

class Mesh:
    """Flat-shaded polygons, each of one palette colour, or painted: a polygon with a texture
    coordinate of the atlas at each corner (its colour None)."""

    def __init__(self):
        self.faces = []  # (points, colour) or (points, None, uvs)

    def solid(self, faces, colour, skip=()):
        """Adds the faces of a convex solid, each turned to face away from the solid's centre.
        `skip` names faces (by index) that are hidden inside something else."""
        middle = centroid([p for face in faces for p in face])
        for index, face in enumerate(faces):
            if index in skip:
                continue
            normal = cross(sub(face[1], face[0]), sub(face[2], face[0]))
            if dot(normal, sub(centroid(face), middle)) < 0:
                face = list(reversed(face))
            self.faces.append((list(face), colour))
        return self

    def hull8(self, c, colour, skip=()):
        """A six-sided solid from eight corners: c[0..3] the bottom ring, c[4..7] the top ring,
        both in the same order. Faces: 0 bottom, 1 top, 2..5 the sides."""
        faces = [[c[0], c[1], c[2], c[3]], [c[4], c[5], c[6], c[7]]]
        for k in range(4):
            n = (k + 1) % 4
            faces.append([c[k], c[n], c[n + 4], c[k + 4]])
        return self.solid(faces, colour, skip)

    def box(self, centre, size, colour, top=(1.0, 1.0), shift=(0.0, 0.0), skip=()):
        """A box centred on `centre`; `top` scales the top face in x and z (a taper), `shift`
        moves the top face in x and z. Side faces are 2: -z (front), 3: +x, 4: +z, 5: -x."""
        x, y, z = centre
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        tx, tz = hx * top[0], hz * top[1]
        sx, sz = shift
        corners = [(x - hx, y - hy, z - hz), (x + hx, y - hy, z - hz), (x + hx, y - hy, z + hz), (x - hx, y - hy, z + hz),
                   (x - tx + sx, y + hy, z - tz + sz), (x + tx + sx, y + hy, z - tz + sz),
                   (x + tx + sx, y + hy, z + tz + sz), (x - tx + sx, y + hy, z + tz + sz)]
        return self.hull8(corners, colour, skip)

    def prism(self, centre, radius, length, axis, colour, sides=8, radius_end=None, phase=0.5, skip=()):
        """A cylinder (or cone frustum with `radius_end`) with `sides` flat sides around `axis`.
        `skip` names the caps to leave out: 0 the one at the lower end of the axis, 1 the other."""
        radius_end = radius if radius_end is None else radius_end
        a = {"x": 0, "y": 1, "z": 2}[axis]
        u, v = [k for k in range(3) if k != a]
        rings = []
        for end, r in ((-1, radius), (1, radius_end)):
            ring = []
            for k in range(sides):
                angle = 2 * math.pi * (k + phase) / sides
                p = [0.0, 0.0, 0.0]
                p[a] = centre[a] + end * length / 2
                p[u] = centre[u] + r * math.cos(angle)
                p[v] = centre[v] + r * math.sin(angle)
                ring.append(tuple(p))
            rings.append(ring)
        faces = []
        for end, ring in enumerate(rings):
            if ring[0] != ring[1] and end not in skip:  # a cone's point has no cap
                faces.append(ring)
        for k in range(sides):
            n = (k + 1) % sides
            quad = [rings[0][k], rings[0][n], rings[1][n], rings[1][k]]
            faces.append(quad if quad[2] != quad[3] else quad[:3])
        return self.solid(faces, colour)

    def ball(self, centre, radius, colour, rings=4, sides=8, squash=1.0):
        """A low-poly sphere (or a squashed one): latitude rings, quads and pole triangles."""
        points = []
        for i in range(1, rings):
            theta = math.pi * i / rings
            ring = []
            for k in range(sides):
                phi = 2 * math.pi * (k + 0.5) / sides
                ring.append((centre[0] + radius * math.sin(theta) * math.cos(phi),
                             centre[1] + radius * squash * math.cos(theta),
                             centre[2] + radius * math.sin(theta) * math.sin(phi)))
            points.append(ring)
        top = (centre[0], centre[1] + radius * squash, centre[2])
        bottom = (centre[0], centre[1] - radius * squash, centre[2])
        faces = []
        for k in range(sides):
            n = (k + 1) % sides
            faces.append([top, points[0][k], points[0][n]])
            faces.append([bottom, points[-1][n], points[-1][k]])
            for i in range(len(points) - 1):
                faces.append([points[i][k], points[i + 1][k], points[i + 1][n], points[i][n]])
        return self.solid(faces, colour)

    def face(self, points, colour, towards):
        """One flat polygon turned so its front faces along `towards` (the renderer culls back
        faces): for a surface that is not part of a closed solid, such as a ledge's rim."""
        normal = cross(sub(points[1], points[0]), sub(points[2], points[0]))
        self.faces.append((list(points) if dot(normal, towards) >= 0 else list(reversed(points)), colour))
        return self

    def frame(self, y, outer, inner, colour):
        """The flat ring at height `y` between two squares centred on the y axis (half sizes
        `outer` and `inner`), facing up: the top of a ledge around a core."""
        for sx, sz in ((1, 1), (-1, -1)):
            # A strip along x on the +z (or -z) side, the whole width; one along z between them.
            self.face([(-outer, y, sz * inner), (outer, y, sz * inner), (outer, y, sz * outer),
                       (-outer, y, sz * outer)], colour, (0, 1, 0))
            self.face([(sx * inner, y, -inner), (sx * outer, y, -inner), (sx * outer, y, inner),
                       (sx * inner, y, inner)], colour, (0, 1, 0))
        return self

    def painted_along_x(self, region, low, high):
        """Every face painted from `region` instead of its colour, the picture's u running
        along x from `low` to `high` (its v in the middle): stripes across x become a picture
        on one face instead of a face per stripe."""
        self.faces = [(points, None, [region.uv((p[0] - low) / (high - low), 0.5) for p in points])
                      for points, _colour in self.faces]
        return self

    def painted(self, points, uvs):
        """A polygon showing the atlas between the texture coordinates at its corners."""
        self.faces.append((list(points), None, list(uvs)))
        return self

    def mirror_x(self):
        """Mirrors the mesh across x = 0 (left parts from right ones), keeping faces outward."""
        self.faces = [([(-p[0], p[1], p[2]) for p in reversed(points)], colour) for points, colour in self.faces]
        return self

    def transformed(self, offset=(0, 0, 0), factor=(1, 1, 1)):
        """Every point scaled by `factor` per axis, then moved by `offset`."""
        out = Mesh()
        flip = factor[0] * factor[1] * factor[2] < 0
        for face in self.faces:
            points, colour = face[0], face[1]
            moved = [(p[0] * factor[0] + offset[0], p[1] * factor[1] + offset[1], p[2] * factor[2] + offset[2])
                     for p in points]
            if colour is None:
                uvs = face[2]
                out.faces.append((list(reversed(moved)), None, list(reversed(uvs))) if flip else (moved, None, uvs))
            else:
                out.faces.append((list(reversed(moved)) if flip else moved, colour))
        return out

    def merge(self, other):
        self.faces.extend(other.faces)
        return self

    def triangles(self):
        return sum(len(face[0]) - 2 for face in self.faces)

    def bounds(self):
        points = [p for face in self.faces for p in face[0]]
        return (tuple(min(p[k] for p in points) for k in range(3)), tuple(max(p[k] for p in points) for k in range(3)))

    def obj_text(self, title):
        """Wavefront OBJ: shared positions, one flat normal per face, one uv per palette colour."""
        def key(values):
            return " ".join("%.4f" % (0.0 if abs(x) < 5e-5 else x) for x in values)
        positions, normals, uvs = {}, {}, {}
        lines = []
        for face in self.faces:
            points, colour = face[0], face[1]
            normal = normalise(cross(sub(points[1], points[0]), sub(points[2], points[0])))
            corners = []
            for p in points:
                pi = positions.setdefault(key(p), len(positions) + 1)
                corners.append(pi)
            ni = normals.setdefault(key(normal), len(normals) + 1)
            if colour is None:
                tis = [uvs.setdefault("%.6f %.6f" % uv, len(uvs) + 1) for uv in face[2]]
            else:
                tis = [uvs.setdefault("%.6f %.6f" % palette_uv(colour), len(uvs) + 1)] * len(points)
            lines.append("f " + " ".join("%d/%d/%d" % (pi, ti, ni) for pi, ti in zip(corners, tis)))
        out = ["# %s: generated by tools/make_models.py; colours from palette.png" % title,
               "# %d triangles" % self.triangles()]
        out += ["v " + k for k in positions]
        out += ["vt " + uv for uv in uvs]
        out += ["vn " + k for k in normals]
        out += lines
        return "\n".join(out) + "\n"


# ---------------------------------------------------------------- robots
#
# Joints as the scenes place them (robot standing at the origin, about 2.5 m tall):
# Torso (0, 1.35, 0), Head (0, 2.15, 0), arms (+-0.6, 2.0, 0), legs (+-0.25, 0.7, 0).
# The right hand sits 0.78 m below its shoulder; the gun's muzzle 0.9 m in front of it.

ROBOT_STYLES = {
    # Light and quick: silver with cyan lights, a square head with one antenna.
    "scout": dict(body="silver", accent="cyan", dark="gunmetal", light="cyan", chest=0.86, shoulders=0.3,
                  head="box", antennas=1, bulk=1.0, backpack=False, horns=False, cannon=False, exhausts=False),
    # Heavy: red armour, yellow trim, broad shoulders, a drum head and exhaust stacks.
    "brute": dict(body="robot_red", accent="yellow", dark="gunmetal", light="yellow", chest=1.0, shoulders=0.4,
                  head="drum", antennas=0, bulk=1.2, backpack=False, horns=False, cannon=False, exhausts=True),
    # The hero: blue with white plates, a round helmet with two antennas and a backpack.
    "ranger": dict(body="blue", accent="white", dark="navy", light="orange", chest=0.9, shoulders=0.34,
                   head="round", antennas=2, bulk=1.05, backpack=True, horns=False, cannon=False, exhausts=False),
    # The enemy: near-black with red plates, horns, two red eyes and a cannon for a right hand.
    "enemy": dict(body="enemy_dark", accent="enemy_red", dark="black", light="eye_red", chest=0.95, shoulders=0.36,
                  head="horned", antennas=0, bulk=1.1, backpack=False, horns=True, cannon=True, exhausts=False),
}


def robot_torso(s):
    m = Mesh()
    w = s["chest"]
    # Chest: wider at the shoulders, a plate and a light in front.
    m.box((0, 0.38, 0), (w * 0.8, 0.72, 0.46), s["body"], top=(1.25, 1.05))
    m.box((0, 0.42, -0.25), (w * 0.5, 0.34, 0.06), s["accent"], top=(1.2, 1.0))
    m.box((0, 0.44, -0.285), (0.16, 0.12, 0.03), s["light"])
    m.box((0, 0.1, -0.22), (w * 0.6, 0.08, 0.05), s["dark"])
    # Waist and hips close the gap down to the legs.
    m.box((0, -0.12, 0), (0.5, 0.3, 0.34), s["dark"])
    m.box((0, -0.45, 0), (0.72, 0.32, 0.42), s["body"], top=(0.85, 1.0))
    m.box((0, -0.42, -0.22), (0.3, 0.2, 0.04), s["accent"])
    if s["backpack"]:
        m.box((0, 0.4, 0.33), (0.55, 0.56, 0.22), s["dark"])
        m.prism((-0.16, 0.28, 0.42), 0.07, 0.4, "y", s["accent"], sides=6)
        m.prism((0.16, 0.28, 0.42), 0.07, 0.4, "y", s["accent"], sides=6)
    if s["exhausts"]:
        for x in (-0.22, 0.22):
            m.prism((x, 0.75, 0.28), 0.07, 0.6, "y", s["dark"], sides=6)
            m.prism((x, 1.06, 0.28), 0.08, 0.04, "y", "black", sides=6)
    if s["horns"]:
        # Spiked collar: reads as hostile from any side.
        for x in (-0.32, 0.32):
            m.prism((x, 0.86, 0.02), 0.09, 0.3, "y", s["accent"], sides=4, radius_end=0.0)
    return m


def robot_head(s):
    m = Mesh()
    m.prism((0, 0.02, 0), 0.1, 0.2, "y", s["dark"], sides=6)
    kind = s["head"]
    if kind == "box":
        m.box((0, 0.24, 0), (0.4, 0.34, 0.4), s["body"], top=(0.9, 0.9))
        m.box((0, 0.26, -0.205), (0.34, 0.1, 0.03), s["light"])
    elif kind == "drum":
        m.prism((0, 0.22, 0), 0.25, 0.32, "y", s["body"], sides=8)
        m.box((0, 0.24, -0.25), (0.36, 0.09, 0.05), s["light"])
        m.box((0, 0.4, 0), (0.3, 0.05, 0.3), s["accent"])
    elif kind == "round":
        m.ball((0, 0.24, 0), 0.23, s["body"], rings=4, sides=8, squash=0.9)
        m.box((0, 0.24, -0.2), (0.3, 0.12, 0.08), s["light"], top=(0.9, 0.8))
        m.box((0, 0.45, 0), (0.06, 0.05, 0.3), s["accent"])
    else:  # horned
        m.box((0, 0.22, 0), (0.42, 0.3, 0.4), s["body"], top=(0.75, 0.85))
        m.box((0, 0.16, -0.2), (0.3, 0.08, 0.05), s["accent"])
        for x in (-0.09, 0.09):
            m.box((x, 0.27, -0.205), (0.08, 0.06, 0.03), s["light"])
        for x in (-0.2, 0.2):
            m.prism((x, 0.42, 0.02), 0.05, 0.26, "y", s["accent"], sides=4, radius_end=0.0)
    for k in range(s["antennas"]):
        x = 0.13 if s["antennas"] == 1 else (-0.15 + 0.3 * k)
        m.prism((x, 0.52, 0.05), 0.018, 0.3, "y", s["dark"], sides=4)
        m.box((x, 0.68, 0.05), (0.05, 0.05, 0.05), s["light"])
    return m


def robot_arm_right(s):
    """The right arm in its shoulder's space; the left arm is its mirror image."""
    m = Mesh()
    b = s["bulk"]
    p = s["shoulders"]
    m.box((0.03, 0.03, 0), (p, 0.24, p * 1.1), s["accent"], top=(0.8, 0.85))
    m.box((0, -0.25, 0), (0.18 * b, 0.36, 0.2 * b), s["body"])
    m.prism((0, -0.45, 0), 0.09 * b, 0.22 * b, "x", s["dark"], sides=6)
    m.box((0, -0.6, 0), (0.24 * b, 0.3, 0.26 * b), s["body"], top=(1.15, 1.1))
    if s["cannon"]:
        # A cannon for a hand: its mouth is where the muzzle of the scene stands.
        m.box((0, -0.78, -0.1), (0.26, 0.2, 0.34), s["dark"])
        m.prism((0, -0.78, -0.45), 0.07, 0.46, "z", "gunmetal", sides=6)
        m.prism((0, -0.78, -0.69), 0.09, 0.06, "z", s["accent"], sides=6)
    else:
        m.box((0, -0.8, -0.02), (0.24 * b, 0.2, 0.24 * b), s["dark"])
    return m


def robot_arm_left(s):
    m = Mesh()
    b = s["bulk"]
    p = s["shoulders"]
    m.box((-0.03, 0.03, 0), (p, 0.24, p * 1.1), s["accent"], top=(0.8, 0.85))
    m.box((0, -0.25, 0), (0.18 * b, 0.36, 0.2 * b), s["body"])
    m.prism((0, -0.45, 0), 0.09 * b, 0.22 * b, "x", s["dark"], sides=6)
    m.box((0, -0.6, 0), (0.24 * b, 0.3, 0.26 * b), s["body"], top=(1.15, 1.1))
    m.box((0, -0.8, -0.02), (0.26 * b, 0.2, 0.26 * b), s["dark"])
    if s["horns"]:
        m.prism((-0.12, 0.22, 0), 0.06, 0.22, "y", s["accent"], sides=4, radius_end=0.0)
    return m


def robot_leg(s):
    m = Mesh()
    b = s["bulk"]
    m.prism((0, 0.0, 0), 0.12, 0.26, "x", s["dark"], sides=6)
    m.box((0, -0.2, 0), (0.24 * b, 0.32, 0.26 * b), s["body"])
    m.box((0, -0.38, -0.12), (0.18, 0.12, 0.06), s["accent"])
    m.box((0, -0.5, 0), (0.28 * b, 0.24, 0.3 * b), s["body"], top=(0.85, 0.85))
    m.box((0, -0.64, -0.06), (0.3 * b, 0.12, 0.46), s["dark"], top=(0.9, 0.8))
    m.box((0, -0.61, -0.29), (0.26 * b, 0.06, 0.04), s["accent"])
    return m


def robot_models():
    out = {}
    for name, style in ROBOT_STYLES.items():
        out["robot_%s_torso" % name] = robot_torso(style)
        out["robot_%s_head" % name] = robot_head(style)
        out["robot_%s_arm_right" % name] = robot_arm_right(style)
        out["robot_%s_arm_left" % name] = robot_arm_left(style)
        out["robot_%s_leg" % name] = robot_leg(style)
    return out


# ---------------------------------------------------------------- guns (held by the grip at the origin, barrel to -Z)

def gun(kind):
    m = Mesh()
    if kind == 1:  # pistol: short and grey
        m.box((0, 0.08, -0.12), (0.1, 0.12, 0.36), "gun_grey")
        m.box((0, -0.04, 0.0), (0.08, 0.18, 0.1), "wood", shift=(0.0, -0.03))
        m.prism((0, 0.09, -0.33), 0.03, 0.1, "z", "black", sides=6)
    elif kind == 2:  # machine pistol: orange body, long magazine
        m.box((0, 0.08, -0.15), (0.12, 0.14, 0.46), "gun_orange")
        m.box((0, -0.06, 0.02), (0.08, 0.2, 0.1), "gunmetal")
        m.box((0, -0.1, -0.18), (0.06, 0.24, 0.08), "black")
        m.prism((0, 0.08, -0.45), 0.035, 0.16, "z", "gunmetal", sides=6)
    elif kind == 3:  # rifle: green, long barrel, stock and scope
        m.box((0, 0.08, -0.18), (0.12, 0.15, 0.56), "gun_green")
        m.box((0, 0.06, 0.22), (0.1, 0.16, 0.26), "gun_green", top=(1.0, 0.8))
        m.box((0, -0.06, 0.0), (0.08, 0.2, 0.1), "gunmetal")
        m.prism((0, 0.09, -0.62), 0.03, 0.34, "z", "black", sides=6)
        m.prism((0, 0.2, -0.16), 0.04, 0.22, "z", "black", sides=6)
    elif kind == 4:  # plasma gun: purple with glowing coils
        m.box((0, 0.08, -0.02), (0.16, 0.18, 0.32), "gun_purple", top=(0.8, 1.0))
        m.box((0, -0.06, 0.02), (0.08, 0.2, 0.1), "gunmetal")
        m.prism((0, 0.08, -0.34), 0.045, 0.34, "z", "gunmetal", sides=6)
        for z in (-0.24, -0.33, -0.42):
            m.prism((0, 0.08, z), 0.1, 0.045, "z", "plasma", sides=8)
        m.prism((0, 0.08, -0.55), 0.06, 0.1, "z", "plasma", sides=8, radius_end=0.03)
    else:  # rocket launcher: a red tube over the shoulder
        m.prism((0, 0.12, -0.12), 0.1, 0.8, "z", "gun_red", sides=8)
        m.prism((0, 0.12, -0.54), 0.12, 0.06, "z", "black", sides=8)
        m.prism((0, 0.12, 0.3), 0.11, 0.06, "z", "black", sides=8)
        m.box((0, -0.04, 0.0), (0.08, 0.18, 0.1), "gunmetal")
        m.box((0, 0.25, -0.1), (0.05, 0.08, 0.14), "yellow")
    return m


def gun_models():
    return {"gun_%d" % k: gun(k) for k in range(1, 6)}


# ---------------------------------------------------------------- the motorbike (wheels turn on their own objects)

def bike_frame(style):
    """The bike form of a robot style: the frame in the robot's colours."""
    s = ROBOT_STYLES[style]
    m = Mesh()
    # Engine and frame between the wheels.
    m.box((0, 0.5, 0.02), (0.34, 0.34, 0.6), "gunmetal")
    m.box((0, 0.72, -0.1), (0.16, 0.12, 1.0), "steel", top=(1.0, 1.0), shift=(0, 0.0))
    # Tank and front fairing in the robot's armour, the trim in its accent.
    m.box((0, 0.92, -0.22), (0.4, 0.22, 0.55), s["body"], top=(0.8, 0.85))
    m.box((0, 0.96, -0.62), (0.44, 0.36, 0.3), s["body"], top=(0.7, 0.6), shift=(0, 0.06))
    m.box((0, 1.0, -0.78), (0.2, 0.12, 0.04), "headlight")
    m.box((0, 1.2, -0.66), (0.34, 0.12, 0.06), "glass_light", top=(0.8, 1.0), shift=(0, 0.06))
    # Seat and tail.
    m.box((0, 0.95, 0.28), (0.34, 0.1, 0.5), "black")
    m.box((0, 0.88, 0.62), (0.3, 0.2, 0.36), s["body"], top=(0.7, 0.7), shift=(0, 0.08))
    m.box((0, 0.9, 0.81), (0.16, 0.06, 0.03), "taillight")
    m.box((0, 0.82, 0.38), (0.42, 0.08, 0.3), s["accent"])
    m.box((0, 1.04, -0.22), (0.12, 0.03, 0.45), s["accent"])
    # Fork, handlebar and rear swing arm down to the axles.
    for x in (-0.12, 0.12):
        m.box((x, 0.62, -0.66), (0.05, 0.62, 0.05), "chrome", shift=(0, -0.08))
        m.box((x, 0.42, 0.36), (0.05, 0.06, 0.66), "steel")
    m.prism((0, 1.12, -0.58), 0.025, 0.7, "x", "black", sides=6)
    # Exhaust and the two side guns of the bike form.
    m.prism((0.2, 0.4, 0.45), 0.05, 0.6, "z", "chrome", sides=6)
    for x in (-0.35, 0.35):
        m.box((x, 0.9, -0.55), (0.1, 0.1, 0.4), "gunmetal")
        m.prism((x, 0.9, -0.95), 0.03, 0.5, "z", "black", sides=6)
    return m


def wheel(radius, width, hub_colour, sides=12, spokes=True, hub_sides=6, outside=0, flat_hub=False):
    """A wheel on the x axis at the origin: tyre, rim and spokes that show it turning (a
    wheel that never turns, on a parked car, is only a tyre and its rim). A wheel baked into
    a car body has its `outside` (1: +x, -1: -x): its inner caps face the car's underside,
    never seen, and are left out; `flat_hub` draws its rim as only the disc on the outside."""
    m = Mesh()
    inner = () if not outside else ((0,) if outside > 0 else (1,))
    # A corner of the tyre at the bottom, so the wheel stands on the ground.
    m.prism((0, 0, 0), radius, width, "x", "tyre", sides=sides, phase=0.0, skip=inner)
    if not spokes:
        if flat_hub and outside:
            x = outside * width * 1.08 / 2
            ring = [(x, radius * 0.6 * math.cos(2 * math.pi * (k + 0.5) / hub_sides),
                     radius * 0.6 * math.sin(2 * math.pi * (k + 0.5) / hub_sides)) for k in range(hub_sides)]
            return m.face(ring, hub_colour, (outside, 0, 0))
        m.prism((0, 0, 0), radius * 0.6, width * 1.08, "x", hub_colour, sides=hub_sides, skip=inner)
        return m
    m.prism((0, 0, 0), radius * 0.62, width * 1.08, "x", hub_colour, sides=sides)
    m.prism((0, 0, 0), radius * 0.2, width * 1.2, "x", "black", sides=6)
    for k in range(3):
        angle = math.pi * k / 3
        c, s_ = math.cos(angle), math.sin(angle)
        # A spoke across the rim, as a thin box turned by angle.
        h = radius * 0.58
        t = radius * 0.07
        wx = width * 1.12 / 2
        corners = []
        for y0, z0 in ((-h, -t), (h, -t), (h, t), (-h, t)):
            corners.append((y0 * c - z0 * s_, y0 * s_ + z0 * c))
        m.hull8([(-wx, y, z) for y, z in corners] + [(wx, y, z) for y, z in corners], "steel")
    return m


# ---------------------------------------------------------------- cars, trucks and the wreck (origin on the ground)

def car_body(paint, wreck=False, wheels=False, coarse=False):
    """A car. Faces that rest on something or face its underside are left out (nobody sees a
    car from below), and so are the backs of its lights, which face the body. `coarse`: for a
    distance where what it leaves out is under CAR_DETAIL: wheels of fewer sides with a flat
    rim, the lights and the roof panel without their edges."""
    m = Mesh()
    glass = "char" if wreck else "glass"
    trim = "char" if wreck else "black"
    m.box((0, 0.62, 0), (1.9, 0.56, 4.1), paint, top=(0.98, 0.97), skip=(0,))
    m.box((0, 0.37, 0), (1.94, 0.14, 4.2), trim, skip=(0,))
    cabin_top = 1.4 if wreck else 1.5
    m.box((0, (0.9 + cabin_top) / 2, 0.25), (1.74, cabin_top - 0.9, 2.1), glass, top=(0.86, 0.7), shift=(0, 0.12),
          skip=(0,))
    # Only the top of a coarse car's thin panels and lights: their 4 to 7 cm edges are left out.
    edges = (0, 2, 3, 4, 5)
    m.box((0, cabin_top + 0.02, 0.35), (1.42, 0.05, 1.35), paint, skip=edges if coarse else (0,))
    if wreck:
        for x, z in ((-0.5, -1.2), (0.4, 0.9), (0.2, -0.3)):
            m.box((x, 0.92, z), (0.3, 0.04, 0.3), "ember", skip=edges if coarse else (0,))
        m.box((0.3, 0.92, -1.5), (0.9, 0.06, 0.8), "rust", skip=edges if coarse else (0,))
    else:
        front, back = (0, 1, 3, 4, 5) if coarse else (0, 4), (0, 1, 2, 3, 5) if coarse else (0, 2)
        for x in (-0.65, 0.65):
            m.box((x, 0.7, -2.06), (0.34, 0.14, 0.04), "headlight", skip=front)
            m.box((x, 0.72, 2.06), (0.32, 0.12, 0.04), "taillight", skip=back)
        m.box((0, 0.58, -2.07), (0.7, 0.14, 0.04), "black", skip=front)
    if wheels:
        for x, z in ((-0.88, -1.3), (0.88, -1.3), (-0.88, 1.3), (0.88, 1.3)):
            tyre = wheel(0.4, 0.3, "char" if wreck else "chrome", sides=6 if coarse else 8, spokes=False,
                         hub_sides=4 if coarse else 6, outside=1 if x > 0 else -1, flat_hub=coarse)
            m.merge(tyre.transformed((x, 0.4, z)))
    return m


CAR_DETAIL = 0.07  # metres: the lights' depth, the most the coarse car leaves out


def truck_body(paint):
    m = Mesh()
    # Cab in front (-Z), cargo box behind, all within the car's collider footprint.
    m.box((0, 0.45, 0), (1.9, 0.2, 4.2), "black")
    m.box((0, 0.95, -1.45), (1.9, 0.9, 1.3), paint)
    m.box((0, 1.62, -1.4), (1.8, 0.45, 1.1), "glass", top=(0.95, 0.75), shift=(0, 0.12))
    m.box((0, 1.88, -1.32), (1.7, 0.06, 0.8), paint)
    for x in (-0.7, 0.7):
        m.box((x, 0.8, -2.08), (0.3, 0.16, 0.04), "headlight")
        m.box((x, 0.7, 2.08), (0.24, 0.14, 0.04), "taillight")
    m.box((0, 0.6, -2.07), (1.4, 0.12, 0.06), "chrome")
    m.box((0, 1.35, 0.7), (1.96, 1.7, 2.8), "white")
    m.box((0, 1.35, 0.7), (1.98, 0.3, 2.7), paint)
    return m


def vehicle_models():
    return {
        "car_red": car_body("car_red"),
        "truck": truck_body("truck_yellow"),
        "car_wheel": wheel(0.4, 0.3, "chrome", sides=10),
        "car_wreck": car_body("char", wreck=True, wheels=True),
        "car_wreck_far": car_body("char", wreck=True, wheels=True, coarse=True),
        "car_parked": car_body("car_blue", wheels=True),
        "car_parked_far": car_body("car_blue", wheels=True, coarse=True),
        "bike_frame_scout": bike_frame("scout"),
        "bike_frame_brute": bike_frame("brute"),
        "bike_frame_ranger": bike_frame("ranger"),
        "bike_wheel": wheel(0.33, 0.18, "chrome", sides=12),
    }


# ---------------------------------------------------------------- buildings (unit cubes: the scene scales them)

BUILDING_STYLES = {
    # Glass towers with thin light mullions.
    "office": dict(wall="office_wall", glass="office_glass", columns=6, pier=0.5, slab=0.35, door="glass_light",
                   roof="tanks"),
    # Flats: warm walls, few wide windows, a green awning over the door.
    "flats": dict(wall="flat_wall", glass="glass", columns=4, pier=1.4, slab=0.9, door="door", roof="water"),
    # Brick blocks with pale ledges and a stair house on the roof.
    "brick": dict(wall="brick", glass="glass", columns=5, pier=1.0, slab=0.7, door="door", roof="stairs",
                  ledge="brick_trim"),
}
# Nominal heights (floors of about 3.4 m); the scene stretches each to its building, from
# 8 to 18 m for "low" and 18 to 40 m for "high". Two bands keep the draws few.
BUILDING_HEIGHTS = {"low": 12.0, "high": 30.0}
FOOTPRINT = 15.0
DECK = FOOTPRINT - 1.0  # the roof deck's side, inside the parapet


def building(style, height):
    s = BUILDING_STYLES[style]
    m = Mesh()
    half = FOOTPRINT / 2
    core = FOOTPRINT - 2 * RELIEF
    bottom = -height / 2
    floors = max(3, int(round(height / 3.4)))
    floor_h = height / floors
    # A glass core behind the floor slabs and piers, which leave a grid of windows on it: on
    # each face one pane across the ground floor and, above it, one between each two piers
    # (behind a pier there is no glass to draw: the pier closes the face there). The panes
    # come last, so that the slabs in front of them are drawn first and the depth test spares
    # shading the glass they hide; the core's top lies under the roof.
    glass = glass_core(s, core, bottom, floor_h)
    for f in range(floors + 1):
        y = bottom + f * floor_h
        thick = s["slab"] if 0 < f < floors else s["slab"] * 1.2
        y = min(max(y, bottom + thick / 2), -bottom - thick / 2)
        colour = s.get("ledge", s["wall"]) if 0 < f < floors else s["wall"]
        # Of a slab's top only the rim in front of the core shows (the top slab's runs in under
        # the roof deck): a whole top would be drawn again under every floor above it in the
        # sun's view, and under the glass in a view from above.
        m.box((0, y, 0), (FOOTPRINT, thick, FOOTPRINT), colour, skip=(0, 1))
        m.frame(y + thick / 2, half, DECK / 2 if f == floors else core / 2, colour)
    # Piers on each face (the corners are shared) above the ground floor, which is left
    # open for shop windows and the entrances.
    n = s["columns"]
    upper = height - floor_h
    for k in range(n + 1):
        t = pier_centre(s, k)
        y = floor_h / 2
        # 3 cm behind the slabs' faces, so the ledges cross them cleanly, and from there back
        # to the core: their faces toward it (and their ends) lie inside it, never seen.
        depth = (FOOTPRINT - core) / 2 - PIER_INSET
        inset = half - PIER_INSET - depth / 2
        for centre, size, back in (((t, y, -inset), (s["pier"], upper, depth), 4),
                                   ((t, y, inset), (s["pier"], upper, depth), 2),
                                   ((-inset, y, t), (depth, upper, s["pier"]), 3),
                                   ((inset, y, t), (depth, upper, s["pier"]), 5)):
            m.box(centre, size, s["wall"], skip=(0, 1, back))
    # An entrance in the middle of every face: a door set just behind the face (so it never
    # shares a plane with the slabs), and an awning or canopy.
    door_h = min(2.8, floor_h - 0.3)
    for sign in (-1, 1):
        for axis in ("x", "z"):
            # The side of each facing the core is inside it.
            # Both reach back only to the core's face: the rest would lie inside it.
            lip = (FOOTPRINT - core) / 2
            if axis == "z":
                centre, size, canopy = (0, bottom + door_h / 2, sign * (half - 0.05 - (lip - 0.05) / 2)), \
                    (2.4, door_h, lip - 0.05), ((0, bottom + door_h + 0.15, sign * (half - lip / 2)), (3.2, 0.25, lip))
                back = 2 if sign > 0 else 4
            else:
                centre, size, canopy = (sign * (half - 0.05 - (lip - 0.05) / 2), bottom + door_h / 2, 0), \
                    (lip - 0.05, door_h, 2.4), ((sign * (half - lip / 2), bottom + door_h + 0.15, 0), (lip, 0.25, 3.2))
                back = 5 if sign > 0 else 3
            m.box(centre, size, s["door"], skip=(0, back))
            m.box(canopy[0], canopy[1], "awning" if style == "flats" else s["wall"], skip=(back,))
    # The roof: a dark deck, a parapet (the top slab) and something on top.
    top = -bottom
    # The deck stands 5 cm proud of the top slab, the rest of it would be inside the slab.
    m.box((0, top + 0.02, 0), (DECK, 0.06, DECK), "roof", skip=(0,))
    roof_clutter(m, s, top)
    m.merge(glass)
    # To unit size: the scene's scale gives the footprint and height.
    return m.transformed(factor=(1.0 / FOOTPRINT, 1.0 / height, 1.0 / FOOTPRINT))


def pier_centre(s, k):
    """Where pier k (0 to the style's columns) of a face stands along it. The corner piers end
    3 cm short of the next face, as all piers stand 3 cm behind the slabs: their sides never
    share a plane with a slab's end, where the two would flicker."""
    span = FOOTPRINT - 2 * PIER_INSET
    return -span / 2 + s["pier"] / 2 + k * (span - s["pier"]) / s["columns"]


PIER_INSET = 0.03  # metres: how far the piers stand behind the slabs' faces


def glass_core(s, core, bottom, floor_h):
    """The faces of a building's glass core (its side `core`, from `bottom` to the top): the
    ground floor's pane and the upper floors' panes between the piers, on all four faces."""
    m = Mesh()
    half, c, top = FOOTPRINT / 2, core / 2, -bottom
    n, pier = s["columns"], s["pier"]
    first = bottom + floor_h
    spans = [(-c, c, bottom, first)]
    for k in range(n):
        spans.append((pier_centre(s, k) + pier / 2, pier_centre(s, k + 1) - pier / 2, first, top))
    # Each face as (along, outward): a point (u, y) of the face lies at along * u + outward * c.
    for along, outward in (((1, 0, 0), (0, 0, -1)), ((1, 0, 0), (0, 0, 1)), ((0, 0, 1), (-1, 0, 0)),
                           ((0, 0, 1), (1, 0, 0))):
        def at(u, y):
            return (along[0] * u + outward[0] * c, y, along[2] * u + outward[2] * c)
        for u0, u1, y0, y1 in spans:
            m.face([at(u0, y0), at(u1, y0), at(u1, y1), at(u0, y1)], s["glass"], outward)
    return m


def roof_clutter(m, s, top):
    """What stands on a building's roof: tanks, a water tower or a stair house."""
    if s["roof"] == "tanks":
        m.box((-3.0, top + 0.6, 2.0), (3.0, 1.2, 2.0), "steel", skip=(0,))
        m.box((3.0, top + 0.4, -2.5), (2.0, 0.8, 2.0), "steel", skip=(0,))
    elif s["roof"] == "water":
        m.prism((2.5, top + 1.6, 2.5), 1.2, 1.6, "y", "wood", sides=8)
        for dx, dz in ((-0.8, -0.8), (0.8, -0.8), (0.8, 0.8), (-0.8, 0.8)):
            # The legs' ends stand on the roof and under the tank.
            m.box((2.5 + dx, top + 0.4, 2.5 + dz), (0.15, 0.8, 0.15), "gunmetal", skip=(0, 1))
    else:
        m.box((-3.0, top + 1.2, -3.0), (3.5, 2.4, 3.0), s["wall"], skip=(0,))
        m.box((-3.0, top + 1.0, -4.52), (1.0, 2.0, 0.05), "door", skip=(0, 4))


# The coarser building drawn where its ledges, 20 cm deep, would be under two pixels on
# screen: a box with every facade and the roof painted into the palette atlas as the full
# model shows them from straight ahead, and the roof clutter kept. The full model costs many
# times the coarser one, in the view and in the sun's shadow map, so the ledges are no deeper
# than they need to read: the shallower they are, the nearer the switch.
RELIEF = 0.20  # metres: how far the ledges stand out of the glass (the piers 3 cm less)
FACADE_WIDTH = 64  # atlas pixels across a facade (15 m)
FACADE_PAD = 8  # atlas pixels of each region's edge repeated around it, for the mipmaps
FACADE_TOP = CELLS * CELL_PIXELS + 2 * FACADE_PAD  # the regions start below the colour cells


class FacadeRegion:
    """A picture in the atlas at (x, y) of w by h pixels: paint(u, v) gives the colour name at
    u, v in 0..1 (v upward)."""

    def __init__(self, x, y, w, h, paint):
        self.x, self.y, self.w, self.h, self.paint = x, y, w, h, paint

    def pixels(self):
        out = {}
        for py in range(-FACADE_PAD, self.h + FACADE_PAD):
            for px in range(-FACADE_PAD, self.w + FACADE_PAD):
                cx, cy = min(max(px, 0), self.w - 1), min(max(py, 0), self.h - 1)
                colour = self.paint((cx + 0.5) / self.w, 1.0 - (cy + 0.5) / self.h)
                out[(self.x + px, self.y + py)] = dict(PALETTE)[colour]
        return out

    def uv(self, u, v):
        """The OBJ texture coordinate of u, v (0..1, v upward) inside the region."""
        return ((self.x + u * self.w) / ATLAS, 1.0 - (self.y + (1.0 - v) * self.h) / ATLAS)


def facade_painter(style, height):
    """The colour at (u, v) of one face of building(style, height), seen from straight ahead."""
    s = BUILDING_STYLES[style]
    half = FOOTPRINT / 2
    floors = max(3, int(round(height / 3.4)))
    floor_h = height / floors
    door_h = min(2.8, floor_h - 0.3)
    n = s["columns"]

    def paint(u, v):
        x, y = (u - 0.5) * FOOTPRINT, v * height  # y from the ground
        # Frontmost first: canopy, slabs, door, piers, glass.
        if abs(x) <= 1.6 and abs(y - (door_h + 0.15)) <= 0.125:
            return "awning" if style == "flats" else s["wall"]
        for f in range(floors + 1):
            thick = s["slab"] if 0 < f < floors else s["slab"] * 1.2
            centre = min(max(f * floor_h, thick / 2), height - thick / 2)
            if abs(y - centre) <= thick / 2:
                return s.get("ledge", s["wall"]) if 0 < f < floors else s["wall"]
        if abs(x) <= 1.2 and y <= door_h:
            return s["door"]
        if y >= floor_h:
            for k in range(n + 1):
                t = pier_centre(s, k)
                if abs(x - t) <= s["pier"] / 2:
                    return s["wall"]
        return s["glass"]
    return paint


def roof_painter(style):
    s = BUILDING_STYLES[style]
    inner = (FOOTPRINT - 1.0) / FOOTPRINT / 2

    def paint(u, v):
        return "roof" if abs(u - 0.5) <= inner and abs(v - 0.5) <= inner else s["wall"]
    return paint


def facade_regions():
    """Per building model, its "facade" and "roof" pictures in the atlas."""
    regions = {}
    x = CELLS * CELL_PIXELS + 2 * FACADE_PAD
    column = FACADE_WIDTH + 2 * FACADE_PAD
    for k, (style, band) in enumerate((st, b) for st in BUILDING_STYLES for b in BUILDING_HEIGHTS):
        height = BUILDING_HEIGHTS[band]
        h = int(round(FACADE_WIDTH * height / FOOTPRINT / 8.0)) * 8  # about square pixels
        fx = FACADE_PAD + k * column
        regions["building_%s_%s" % (style, band)] = FacadeRegion(fx, FACADE_TOP, FACADE_WIDTH, h,
                                                                  facade_painter(style, height))
        regions["building_%s_%s_roof" % (style, band)] = FacadeRegion(
            fx, FACADE_TOP + 160 + 2 * FACADE_PAD, FACADE_WIDTH, FACADE_WIDTH, roof_painter(style))
    assert x < ATLAS and FACADE_PAD + len(regions) // 2 * column <= ATLAS
    return regions


def prop_regions():
    """Pictures in the atlas, below the buildings' roofs, for the props' coarser models."""
    y = FACADE_TOP + 160 + 2 * FACADE_PAD + FACADE_WIDTH + 2 * FACADE_PAD
    awning = FacadeRegion(FACADE_PAD, y, 64, 4, lambda u, v: "canvas_cream" if int(u * 4) % 2 == 0 else "awning")
    board = FacadeRegion(FACADE_PAD + 64 + 2 * FACADE_PAD, y, 80, 4,
                         lambda u, v: "stripe_red" if int(u * 5) % 2 == 0 else "white")
    return {"awning": awning, "roadworks": board}


def building_far(style, band):
    height = BUILDING_HEIGHTS[band]
    s = BUILDING_STYLES[style]
    regions = facade_regions()
    face = regions["building_%s_%s" % (style, band)]
    roof = regions["building_%s_%s_roof" % (style, band)]
    h, top = FOOTPRINT / 2, height / 2
    m = Mesh()
    # Each side seen from outside, left to right: its corners bottom-left, bottom-right,
    # top-right, top-left.
    sides = [((-h, -h), (h, -h)), ((h, -h), (h, h)), ((h, h), (-h, h)), ((-h, h), (-h, -h))]
    for (ax, az), (bx, bz) in sides:
        # Outward is to the right of the walk from a to b seen from above; the -z side walks
        # from +x to -x when seen from outside.
        a, b = (bx, bz), (ax, az)
        m.painted([(a[0], -top, a[1]), (b[0], -top, b[1]), (b[0], top, b[1]), (a[0], top, a[1])],
                  [face.uv(0, 0), face.uv(1, 0), face.uv(1, 1), face.uv(0, 1)])
    m.painted([(-h, top, h), (h, top, h), (h, top, -h), (-h, top, -h)],
              [roof.uv(0, 0), roof.uv(1, 0), roof.uv(1, 1), roof.uv(0, 1)])
    roof_clutter(m, s, top)
    return m.transformed(factor=(1.0 / FOOTPRINT, 1.0 / height, 1.0 / FOOTPRINT))


# The building as the sun's shadow map draws it, near or far: the glass core (what the ledges,
# piers and canopies stand out of) a few centimetres further in, and the roof clutter as it
# is. The full model costs the sun pass its hundreds of thin faces; this one a dozen and what
# stands on the roof. Lying inside every face the view draws, it never shadows a face turned
# to the sun (a caster in front of a lit face, as the far model's box is in front of the
# glass, shadows it wherever the depth bias does not cover the gap); what it leaves out is
# the ledges' own few-centimetre shadows.
SHADOW_INSET = 0.05  # metres inside the glass core


def building_shadow(style, band):
    height = BUILDING_HEIGHTS[band]
    s = BUILDING_STYLES[style]
    half = FOOTPRINT / 2 - RELIEF - SHADOW_INSET
    top = height / 2
    m = Mesh()
    # Its bottom stands on the ground, unseen from the sun.
    m.box((0, 0, 0), (2 * half, height - 2 * SHADOW_INSET, 2 * half), s["wall"], skip=(0,))
    roof_clutter(m, s, top)
    return m.transformed(factor=(1.0 / FOOTPRINT, 1.0 / height, 1.0 / FOOTPRINT))


def building_models():
    out = {}
    for style in BUILDING_STYLES:
        for band, h in BUILDING_HEIGHTS.items():
            out["building_%s_%s" % (style, band)] = building(style, h)
            out["building_%s_%s_far" % (style, band)] = building_far(style, band)
            out["building_%s_%s_shadow" % (style, band)] = building_shadow(style, band)
    return out


def lods():
    """The models' coarser versions and the smallest detail (in the model's own units) they
    leave out, and the buildings' models for the sun's shadow map, for assets/models/lods.json."""
    out = {"building_%s_%s.obj" % (style, band): {"coarser": "building_%s_%s_far.obj" % (style, band),
                                                   "detail": round(RELIEF / FOOTPRINT, 5),
                                                   "shadow": "building_%s_%s_shadow.obj" % (style, band)}
           for style in BUILDING_STYLES for band in BUILDING_HEIGHTS}
    for name, detail in (("tree", TREE_DETAIL), ("market_stall", STALL_DETAIL), ("street_lamp", LAMP_DETAIL),
                         ("car_parked", CAR_DETAIL), ("car_wreck", CAR_DETAIL), ("barrier_run", BARRIER_DETAIL),
                         ("container_stack", CONTAINER_DETAIL), ("neon_sign", SIGN_DETAIL),
                         ("sandbags", SANDBAG_DETAIL), ("roadworks", ROADWORKS_DETAIL)):
        out[name + ".obj"] = {"coarser": name + "_far.obj", "detail": detail}
    return out


# ---------------------------------------------------------------- street props (origin on the ground)

def street_lamp(coarse=False):
    """A street lamp 5 m high; `coarse`: a four-sided post without its foot, which stands out
    from the post by under LAMP_DETAIL, the arm without its end in the post and the glow
    without its 4 cm edges. Faces on the ground, in the foot or under the head are left out."""
    m = Mesh()
    if not coarse:
        m.prism((0, 0.15, 0), 0.16, 0.3, "y", "gunmetal", sides=6, skip=(0,))
    # The full post starts inside its foot; without the foot it stands on the ground.
    base = 0.0 if coarse else 0.1
    m.prism((0, (base + 5.1) / 2, 0), 0.07, 5.1 - base, "y", "gunmetal", sides=4 if coarse else 6, radius_end=0.05,
            skip=(0,))
    m.box((-0.55, 5.05, 0), (1.2, 0.08, 0.08), "gunmetal", skip=(3,) if coarse else ())
    m.box((-1.05, 4.95, 0), (0.5, 0.14, 0.28), "gunmetal", top=(0.8, 0.8))
    m.box((-1.05, 4.86, 0), (0.4, 0.04, 0.22), "lamp_glow", skip=(1, 2, 3, 4, 5) if coarse else (1,))
    return m


LAMP_DETAIL = 0.09  # metres: the foot's step out from the post


def tree(coarse=False):
    """A street tree; `coarse`: with fewer sides, for a distance where they differ by under
    TREE_DETAIL."""
    m = Mesh()
    # The trunk's ends stand on the ground and in the crown.
    m.prism((0, 1.0, 0), 0.16, 2.0, "y", "trunk", sides=4 if coarse else 6, radius_end=0.11, skip=(0, 1))
    m.ball((0, 2.5, 0), 1.3, "leaf", rings=2 if coarse else 3, sides=5 if coarse else 7, squash=0.8)
    m.ball((0.35, 3.3, 0.2), 0.9, "leaf_light", rings=2 if coarse else 3, sides=5 if coarse else 6, squash=0.85)
    return m


TREE_DETAIL = 0.35  # metres between the outlines of the tree and its coarse version


def barrier():
    """A concrete road barrier, 2 m long along x, with red and white bands."""
    m = Mesh()
    m.box((0, 0.2, 0), (2.0, 0.4, 0.6), "concrete", top=(1.0, 0.55))
    m.box((0, 0.65, 0), (2.0, 0.5, 0.33), "concrete", top=(1.0, 0.6))
    for k, colour in enumerate(("stripe_red", "white", "stripe_red", "white")):
        m.box((-0.75 + 0.5 * k, 0.6, 0), (0.5, 0.16, 0.31), colour)
    return m


def barrier_run(length=12.0, coarse=False):
    """A run of concrete barrier `length` metres long along x, banded red and white, that
    lines the city's edge. The foot's top lies under the upper part and nothing is seen from
    below: those faces are left out. `coarse`: each band only its front and back, for a
    distance where the band's step out of the sloping face (under BARRIER_DETAIL) is too
    small to see."""
    m = Mesh()
    m.box((0, 0.2, 0), (length, 0.4, 0.6), "concrete", top=(1.0, 0.55), skip=(0, 1))
    m.box((0, 0.65, 0), (length, 0.5, 0.33), "concrete", top=(1.0, 0.6), skip=(0,))
    bands = 4
    for k in range(bands):
        x = -length / 2 + (k + 0.5) * length / bands
        m.box((x, 0.6, 0), (length / bands / 2, 0.16, 0.31), "stripe_red", skip=(0, 1, 3, 5) if coarse else (0,))
    return m


BARRIER_DETAIL = 0.03  # metres: the bands' step out of the barrier's sloping faces


def container_stack(coarse=False):
    """Two ribbed shipping containers on the kerb, 6 m along x: a blue one and an orange one
    on top, shifted a little, as on a quay. The ribs' and doors' backs lie in the container
    and the lower one stands on the kerb: those faces are left out. `coarse`: the ribs and
    doors only their fronts, for a distance where their edges (CONTAINER_DETAIL) are too
    small to see."""
    m = Mesh()
    for y, colour, dx in ((1.3, "container_blue", 0.0), (3.9, "container_orange", 0.35)):
        m.box((dx, y, 0), (6.0, 2.6, 2.4), colour, skip=(0,) if y < 2 else ())
        for k in range(7):
            m.box((dx - 2.7 + 0.9 * k, y, -1.22), (0.12, 2.4, 0.06), "steel", skip=(0, 1, 3, 4, 5) if coarse else (4,))
        m.box((dx + 3.02, y, 0), (0.06, 2.4, 2.2), "gunmetal", skip=(0, 1, 2, 4, 5) if coarse else (5,))
    return m


CONTAINER_DETAIL = 0.06  # metres: how far the ribs and doors stand out


def market_stall(coarse=False):
    """A market stall 2.4 m along x: a wooden counter with crates and a striped awning;
    `coarse`: without the awning's posts, thinner than STALL_DETAIL, and the awning one slab
    with its stripes painted on. Faces resting on something (the ground, the counter, the
    next stripe) are left out."""
    m = Mesh()
    m.box((0, 0.45, 0), (2.4, 0.9, 1.0), "wood", skip=(0,))
    for x, colour in ((-0.7, "orange"), (0.0, "leaf_light"), (0.7, "car_red")):
        m.box((x, 1.02, -0.1), (0.6, 0.25, 0.6), colour, top=(0.85, 0.85), skip=(0,))
    if not coarse:
        for x in (-1.15, 1.15):
            m.box((x, 1.2, 0.45), (0.08, 2.4, 0.08), "wood", skip=(0, 1))
    if coarse:
        awning = Mesh().box((0, 2.45, -0.05), (2.4, 0.1, 1.4), "awning", shift=(0.0, -0.2))
        return m.merge(awning.painted_along_x(prop_regions()["awning"], -1.2, 1.2))
    for k in range(4):
        colour = "canvas_cream" if k % 2 == 0 else "awning"
        inner = ((5,) if k > 0 else ()) + ((3,) if k < 3 else ())
        m.box((-0.9 + 0.6 * k, 2.45, -0.05), (0.6, 0.1, 1.4), colour, shift=(0.0, -0.2), skip=inner)
    return m


STALL_DETAIL = 0.08  # metres: the awning's posts


def neon_sign(coarse=False):
    """A shop sign 3 m wide on a dark board, its glowing strips drawn unlit at night. The
    board's back faces the wall and the strips' backs lie in the board: left out. `coarse`:
    the strips only their fronts, for a distance where their edges (SIGN_DETAIL) are too small
    to see."""
    m = Mesh()
    m.box((0, 0, 0), (3.0, 1.0, 0.15), "black", skip=(4,))
    strip = (0, 1, 3, 4, 5) if coarse else (4,)
    m.box((0, 0.3, -0.1), (2.6, 0.1, 0.06), "neon_pink", skip=strip)
    m.box((0, -0.3, -0.1), (2.6, 0.1, 0.06), "neon_pink", skip=strip)
    for x in (-0.9, -0.3, 0.3, 0.9):
        m.box((x, 0, -0.1), (0.1, 0.45, 0.06), "neon_cyan", skip=strip)
    return m


SIGN_DETAIL = 0.06  # metres: how far the strips stand out of the board


def sandbags(coarse=False):
    """A wall of sandbags 3 m along x and 1 m high, bags in staggered rows; their bottoms, on
    the ground or on the row below, are left out. `coarse`: each row one long bag, for a
    distance where the notches between the bags (SANDBAG_DETAIL) are too small to see."""
    m = Mesh()
    for row in range(3):
        shift = 0.25 if row % 2 else 0.0
        count = 5 if row % 2 else 6
        y, depth = 0.17 + 0.3 * row, 0.7 - 0.1 * row
        if coarse:
            # From the first bag's outer end to the last's, tapering at the ends as they do.
            first, last = -1.25 + shift, -1.25 + shift + 0.5 * (count - 1)
            span = last - first + 0.48
            m.box(((first + last) / 2, y, 0), (span, 0.3, depth), "sandbag",
                  top=((span - 0.48 * 0.15) / span, 0.8), skip=(0,))
            continue
        for k in range(count):
            x = -1.25 + shift + 0.5 * k
            m.box((x, y, 0), (0.48, 0.3, depth), "sandbag", top=(0.85, 0.8), skip=(0,))
    return m


SANDBAG_DETAIL = 0.1  # metres: the notches between the bags' tops


def roadworks(coarse=False):
    """Roadworks on the kerb: three cones and a striped trestle, 2.5 m along x. Faces on the
    ground, on the cones' feet, between the board's stripes or under the board are left out.
    `coarse`: cones of five sides and the board one box with its stripes painted on, for a
    distance where the cones' outlines differ by under ROADWORKS_DETAIL."""
    m = Mesh()
    sides = 5 if coarse else 8
    for x in (-1.0, 0.0, 1.0):
        m.box((x, 0.03, 0.6), (0.4, 0.06, 0.4), "black", skip=(0,))
        m.prism((x, 0.4, 0.6), 0.16, 0.7, "y", "orange", sides=sides, radius_end=0.03, skip=(0,))
        m.prism((x, 0.45, 0.6), 0.11, 0.1, "y", "white", sides=sides)
    for x in (-1.1, 1.1):
        m.box((x, 0.5, -0.2), (0.08, 1.0, 0.5), "gunmetal", top=(1.0, 0.2), skip=(0,))
    if coarse:
        board = Mesh().box((0, 0.95, -0.2), (2.5, 0.22, 0.06), "white", skip=(0,))
        return m.merge(board.painted_along_x(prop_regions()["roadworks"], -1.25, 1.25))
    for k in range(5):
        colour = "stripe_red" if k % 2 == 0 else "white"
        inner = (0,) + ((5,) if k > 0 else ()) + ((3,) if k < 4 else ())
        m.box((-1.0 + 0.5 * k, 0.95, -0.2), (0.5, 0.22, 0.06), colour, skip=inner)
    return m


ROADWORKS_DETAIL = 0.03  # metres: the most the five-sided cones and bands differ by


def prop_models():
    out = {"barrier": barrier()}
    # Each street prop with its coarser model for the distance (see lods()).
    for name, make in (("street_lamp", street_lamp), ("tree", tree), ("barrier_run", barrier_run),
                       ("container_stack", container_stack), ("market_stall", market_stall),
                       ("neon_sign", neon_sign), ("sandbags", sandbags), ("roadworks", roadworks)):
        out[name] = make()
        out[name + "_far"] = make(coarse=True)
    return out


# ---------------------------------------------------------------- output

def models():
    out = {}
    for group in (robot_models, gun_models, vehicle_models, building_models, prop_models):
        out.update(group())
    return out


def write(folder):
    os.makedirs(folder, exist_ok=True)
    written = []
    with open(os.path.join(folder, "palette.png"), "wb") as f:
        f.write(palette_png())
    written.append("palette.png")
    for name, mesh in sorted(models().items()):
        path = os.path.join(folder, name + ".obj")
        with open(path, "w", newline="\n") as f:
            f.write(mesh.obj_text(name))
        written.append(name + ".obj")
    with open(os.path.join(folder, "lods.json"), "w", newline="\n") as f:
        json.dump(lods(), f, indent=1, sort_keys=True)
        f.write("\n")
    written.append("lods.json")
    return written


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(here, "..", "assets", "models"))
    for name in write(folder):
        path = os.path.join(folder, name)
        print("%s: %d bytes" % (path, os.path.getsize(path)))


if __name__ == "__main__":
    main()
