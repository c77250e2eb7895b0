"""The models of tools/make_models.py as scene objects, for the scene generators.

Every model draws with the palette picture and a white colour, so all objects of one
model batch into one draw. Robots keep one object per moving part, named and placed as
the animation clips expect; wheels are objects of their own so they can turn.
"""

import make_models

PALETTE = "models/palette.png"
# Street props (trees, lamps) sit on their own layer so the mini-map's top-down camera can
# leave them out: they would only hide the streets there, and cost draws.
PROPS_LAYER = 8
WITHOUT_PROPS = 0xFFFFFFFF & ~(1 << PROPS_LAYER)
# The player robot's own model: the main camera stops drawing it when a wall behind the
# robot brings the camera right up to it (CloseViewHide).
PLAYER_LAYER = 9
# Length of one "barrier_run" model, in metres.
BARRIER_RUN = 12.0
WHITE = [1.0, 1.0, 1.0, 1.0]

# Joints of a robot standing at its origin, as the clips turn them.
ROBOT_JOINTS = [
    ("Torso", "torso", [0, 1.35, 0]),
    ("Head", "head", [0, 2.15, 0]),
    ("ArmLeft", "arm_left", [-0.6, 2.0, 0]),
    ("ArmRight", "arm_right", [0.6, 2.0, 0]),
    ("LegLeft", "leg", [-0.25, 0.7, 0]),
    ("LegRight", "leg", [0.25, 0.7, 0]),
]
# Where the gun's grip sits in the right arm's space (the hand), and the gun's turn there:
# its barrel runs along the arm, so it points down at the robot's side and ahead when the
# shooting clip raises the arm.
HAND = [0, -0.8, -0.02]
GUN_IN_HAND = [-90, 0, 0]


def model(name, **fields):
    """A MeshRenderer component drawing assets/models/<name>.obj."""
    c = {"type": "MeshRenderer", "mesh": "models/%s.obj" % name, "color": WHITE, "texture": PALETTE}
    c.update(fields)
    return c


def node(name, components=None, children=None, position=None, rotation=None, scale=None, active=True, layer=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if layer is not None:
        o["layer"] = layer
    for key, value in (("position", position), ("rotation", rotation), ("scale", scale)):
        if value is not None:
            o[key] = [round(x, 3) for x in value]
    o["components"] = components or []
    if children:
        o["children"] = children
    return o


def robot_parts(style, gun=1):
    """Torso, Head, ArmLeft, ArmRight, LegLeft, LegRight, each drawing its part of the robot
    style ("scout", "brute", "ranger" or "enemy"); player robots hold gun `gun` in the right
    hand (a child "Gun"), the enemy's right hand is its cannon."""
    parts = []
    for name, part, position in ROBOT_JOINTS:
        children = None
        if name == "ArmRight" and style != "enemy" and gun:
            children = [node("Gun", [model("gun_%d" % gun)], position=HAND, rotation=GUN_IN_HAND)]
        parts.append(node(name, [model("robot_%s_%s" % (style, part))], children, position=position))
    return parts


# The robots of the robot-selection screen, in its order. The player's forms carry all
# three looks, "Look0" to "Look2", and show the chosen one.
CHOSEN_STYLES = ["scout", "brute", "ranger"]


def chosen_robot_parts(gun=True, layer=None):
    """The robot's joints with one "Look<k>" child per selectable robot drawing its part;
    the right arm's gun (the one chosen on gun selection) is shared by every look. With
    `layer`, every drawn part is on that layer."""
    parts = []
    for name, part, position in ROBOT_JOINTS:
        children = [node("Look%d" % k, [model("robot_%s_%s" % (style, part))], active=k == 0, layer=layer)
                    for k, style in enumerate(CHOSEN_STYLES)]
        if name == "ArmRight" and gun:
            children.append(chosen_gun(layer))
        parts.append(node(name, [], children, position=position))
    return parts


def chosen_gun(layer=None):
    """The hand's gun: one "GunLook<k>" per gun of gun selection, the chosen one shown."""
    return node("Gun", [], [node("GunLook%d" % k, [model("gun_%d" % (k + 1))], active=k == 0, layer=layer)
                            for k in range(5)], position=HAND, rotation=GUN_IN_HAND)


def chosen_bike_frame():
    """The bike's frame in the colours of each selectable robot, one "Look<k>" each."""
    return node("Frame", [], [node("Look%d" % k, [model("bike_frame_%s" % style)], active=k == 0)
                              for k, style in enumerate(CHOSEN_STYLES)])


def gun_on_rack(kind, magnify=2.0):
    """Gun `kind` lying on the rack, barrel to +X, magnified and centred on its object."""
    low, high = make_models.gun(kind).bounds()
    middle = (low[2] + high[2]) / 2
    return node("Model", [model("gun_%d" % kind)], position=[middle * magnify, 0.2, 0], rotation=[0, -90, 0],
                scale=[magnify] * 3)


def building(height, variant):
    """The building model for a building `height` metres tall; `variant` picks the style."""
    styles = sorted(make_models.BUILDING_STYLES)
    band = "low" if height < 18.0 else "high"
    return model("building_%s_%s" % (styles[variant % len(styles)], band))


def car_wheels(positions, radius=0.4):
    return [node("Wheel%d" % n, [model("car_wheel")], position=[x, radius, z]) for n, (x, z) in enumerate(positions)]


def bike_wheels():
    return [node(name, [model("bike_wheel")], position=[0, 0.33, z]) for name, z in (("FrontWheel", -0.7),
                                                                                     ("RearWheel", 0.7))]


def music(clip=None, volume=0.5):
    """The scene's music: `clip` carried on across screens that play the same; no clip
    silences what an earlier screen was playing."""
    components = [{"type": "SceneMusic"}]
    if clip:
        components.append({"type": "AudioSource", "clip": clip, "loop": True, "playOnAwake": True, "volume": volume})
    return node("Music", components)
