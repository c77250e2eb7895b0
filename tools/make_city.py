#!/usr/bin/env python3
"""Generates the gameplay scene assets/scenes/levels.json: one city for all thirty levels.

A grid of 5 x 5 blocks (40 m) and streets (12 m), about 272 m across, with buildings
8 to 40 m tall (tagged "building"), pavements and road markings; five spawn points;
five enemy robots placed disabled, each patrolling a block one street from its spawn point;
three enemy vehicles on street loops; the placeholder player; the level controller on
"MainCamera"; the HUD and every dialog of the level flow. Deterministic (seeded), so
the output is the same on every run:

    python3 tools/make_city.py [output-file]
"""

import json
import math
import os
import random
import sys

import menu_theme as theme
import scene_models as models
from make_sounds import ENGINE_FIRING

BLOCK = 40.0
STREET = 12.0
PITCH = BLOCK + STREET
BLOCKS = 5
# Street centre lines run at -130, -78, -26, 26, 78, 130; block centres at -104 .. 104.
STREETS = [(-BLOCKS / 2.0 + i) * PITCH for i in range(BLOCKS + 1)]
BLOCK_CENTRES = [(-(BLOCKS - 1) / 2.0 + i) * PITCH for i in range(BLOCKS)]
EXTENT = STREETS[-1] + STREET / 2.0

# Every building placed by city(): (x, z, width, depth, height, side x, side z), the sides
# saying which way from its block's centre it stands; the looks hang signs on them.
BUILDINGS = []

# Six picks per building (kept from the grey-box city so the layout stays the same), each a style.
BUILDING_STYLES = range(6)


def r3(v):
    return [round(x, 3) for x in v]


def obj(name, components=None, children=None, **extra):
    o = {"name": name}
    for key in ("tag", "layer", "active", "position", "rotation", "scale"):
        if key in extra:
            o[key] = r3(extra[key]) if isinstance(extra[key], list) else extra[key]
    o["components"] = components or []
    if children:
        o["children"] = children
    return o


def ref(path):
    return {"ref": path}


def mesh(kind, colour, **fields):
    c = {"type": "MeshRenderer", "mesh": kind, "color": colour}
    c.update(fields)
    return c


# ---------------------------------------------------------------- city

def city(rng):
    children = []
    ground = obj("Ground", [mesh("box", [0.30, 0.33, 0.30], castShadows=False),
                            {"type": "BoxCollider", "size": [1, 1, 1]}],
                 tag="ground", position=[0, -0.5, 0], scale=[2 * EXTENT + 20, 1, 2 * EXTENT + 20])
    children.append(ground)

    roads = []
    for i, s in enumerate(STREETS):
        roads.append(obj("RoadX%d" % i, [mesh("box", [0.16, 0.16, 0.18], castShadows=False)],
                         position=[0, 0.01, s], scale=[2 * EXTENT, 0.02, STREET]))
        roads.append(obj("RoadZ%d" % i, [mesh("box", [0.16, 0.16, 0.18], castShadows=False)],
                         position=[s, 0.012, 0], scale=[STREET, 0.02, 2 * EXTENT]))
        # Dashed centre lines: one long pale strip per street reads well from the camera.
        roads.append(obj("LineX%d" % i, [mesh("box", [0.85, 0.80, 0.45], castShadows=False, unlit=True)],
                         position=[0, 0.03, s], scale=[2 * EXTENT, 0.01, 0.25]))
        roads.append(obj("LineZ%d" % i, [mesh("box", [0.85, 0.80, 0.45], castShadows=False, unlit=True)],
                         position=[s, 0.032, 0], scale=[0.25, 0.01, 2 * EXTENT]))
    children.append(obj("Roads", [], roads))

    blocks = []
    for bx, cx in enumerate(BLOCK_CENTRES):
        for bz, cz in enumerate(BLOCK_CENTRES):
            name = "Block%d_%d" % (bx, bz)
            parts = [obj("Pavement", [mesh("box", [0.52, 0.52, 0.50], castShadows=False)],
                         position=[cx, 0.1, cz], scale=[BLOCK, 0.2, BLOCK])]
            # Two by two buildings per block, with a small courtyard between them.
            for qx in (-1, 1):
                for qz in (-1, 1):
                    w = rng.uniform(13.0, 17.0)
                    d = rng.uniform(13.0, 17.0)
                    h = round(rng.uniform(8.0, 40.0), 1)
                    px = cx + qx * 10.0
                    pz = cz + qz * 10.0
                    variant = rng.randrange(len(BUILDING_STYLES))
                    BUILDINGS.append((px, pz, w, d, h, qx, qz))
                    parts.append(obj("Building%d%d" % ((qx + 1) // 2, (qz + 1) // 2),
                                     [models.building(h, variant), {"type": "BoxCollider", "size": [1, 1, 1]}],
                                     tag="building", position=[px, h / 2.0 + 0.2, pz], scale=[w, h, d]))
            # Lamps, trees and the other street props belong to each mission's look (below).
            blocks.append(obj(name, [], parts))
    children.append(obj("Blocks", [], blocks))
    children.append(parked_cars())
    return obj("City", [], children)


def parked_cars():
    """One car parked at the kerb on the north side of each block, off the vehicles' streets.
    Scenery only, with no collider: the streets stay as open as the routes of the enemies,
    the patrol cars and the scripted player need. Placed by their own seed so the city's
    layout stays put."""
    rng = random.Random(77)
    cars = []
    for bx, cx in enumerate(BLOCK_CENTRES):
        for bz, cz in enumerate(BLOCK_CENTRES[1:], start=1):
            # One model for every parked car (one draw); they face either way along the kerb.
            yaw = 90 if rng.random() < 0.5 else -90
            cars.append(obj("ParkedCar%d_%d" % (bx, bz), [models.model("car_parked")],
                            position=[cx + rng.uniform(-12.0, 12.0), 0, cz - BLOCK / 2 - 1.4], rotation=[0, yaw, 0]))
    return obj("ParkedCars", [], cars)


# ---------------------------------------------------------------- spawn points and patrols

# Spawn point i stands on an intersection; enemy robot i patrols a block one street
# away from it, so it starts out of sight (over 20 m off) and passes within a short
# walk of where the player of level i + 1 starts. No corner of a patrol is a spawn point.
SPAWNS = [(1, 1), (4, 1), (2, 3), (0, 4), (5, 5)]         # street indices
PATROL_BLOCKS = [(2, 0), (3, 2), (2, 4), (0, 2), (4, 3)]  # block indices


def spawn_points():
    """Every spawn point looks down the street that leads most toward the middle of the
    city (on a tie, the one toward its enemy's patrol), so a level starts looking and
    walking into the streets, never out over the empty plain from an edge."""
    points = []
    for i, (sx, sz) in enumerate(SPAWNS):
        x, z = STREETS[sx], STREETS[sz]
        px, pz = BLOCK_CENTRES[PATROL_BLOCKS[i][0]], BLOCK_CENTRES[PATROL_BLOCKS[i][1]]
        streets = [(1, 0), (-1, 0), (0, 1), (0, -1)]
        dx, dz = max(streets, key=lambda d: (round(-d[0] * x - d[1] * z, 3), d[0] * (px - x) + d[1] * (pz - z)))
        yaw = math.degrees(math.atan2(-dx, -dz))  # forward (-Z) turned by yaw: (-sin, 0, -cos)
        points.append(obj("Spawn%d" % i, [], position=[x, 0.0, z], rotation=[0, round(yaw, 1), 0]))
    return obj("SpawnPoints", [], points)


def block_loop(bx, bz):
    """The four street corners around block (bx, bz), walked in order."""
    x0, x1 = STREETS[bx], STREETS[bx + 1]
    z0, z1 = STREETS[bz], STREETS[bz + 1]
    return [[x0, 0, z0], [x1, 0, z0], [x1, 0, z1], [x0, 0, z1]]


def waypoints(name, points):
    return obj(name, [], [obj("Point%d" % i, [], position=p) for i, p in enumerate(points)])


# ---------------------------------------------------------------- robots

# The player's forms show the robot chosen on robot selection (see scene_models).
CHOSEN_LOOK = {"type": "ChosenRobotLook"}
CHOSEN_GUN = {"type": "ChosenGunLook"}


def enemy_robot(i):
    loop = block_loop(*PATROL_BLOCKS[i])
    return obj("EnemyRobot%d" % i, [
        {"type": "HealthManager", "behaviour": 1, "maxHealth": 100.0,
         "wreckedPrefab": {"template": "templates/robot_wreck.json"}},
        {"type": "EnemyAI", "lookAtRange": 20.0, "attackRange": 7.0, "FireSpeed": 5000.0,
         "bulletPrefab": {"template": "templates/enemy_projectile.json"},
         "bulletSpawn": ref("Enemies/EnemyRobot%d/Muzzle" % i)},
        {"type": "NavMeshAgent", "speed": 3.5, "acceleration": 8.0, "radius": 0.6, "height": 2.5},
        {"type": "NavMeshMovement", "MovingPoints": ref("EnemyPaths/Path%d" % i), "targetSwitchDistance": 5.0},
        {"type": "Animation", "clips": "enemy.clips.json", "playAutomatically": "idle"},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "CapsuleCollider", "radius": 0.6, "height": 2.5, "center": [0, 1.25, 0]},
        {"type": "MiniMapMarker", "color": [1.0, 0.2, 0.2, 1.0]},
        # Put below the world (off every navigation mesh), it would stand there out of
        # reach for the rest of the level: it comes back to where it last walked instead.
        {"type": "FallRecovery", "lowestY": -5.0},
    ], [obj("ReferenceMovingPoint", []), enemy_muzzle()] + models.robot_parts("enemy"),
        tag="EnemyRobot", active=False, position=loop[0])


# The enemy turns its whole body toward the player and fires along the muzzle's axis, so
# the muzzle sits at the gun's height just in front of the body (clear of its capsule),
# 0.3 m to the gun side, turned in so the rounds cross the facing line 3.5 m ahead: from
# 1 to 7 m they pass within 0.4 m of the centre line, at 1.1 m high, through a standing
# robot (0.5 m radius, 2.5 m tall) and through the bike's body (0.55 to 1.25 m high).
ENEMY_MUZZLE_SIDE = 0.3
ENEMY_MUZZLE_AHEAD = 0.75
ENEMY_AIM_CROSSING = 3.5


def enemy_muzzle():
    toe_in = math.degrees(math.atan2(ENEMY_MUZZLE_SIDE, ENEMY_AIM_CROSSING - ENEMY_MUZZLE_AHEAD))
    return obj("Muzzle", [], position=[ENEMY_MUZZLE_SIDE, 1.1, -ENEMY_MUZZLE_AHEAD], rotation=[0, toe_in, 0])


def muzzle():
    """The gun's muzzle in front of the right arm's barrel, outside the body's capsule."""
    return obj("Muzzle", [], position=[0.6, 1.22, -0.9])


def footstep_sound():
    """The robot's steps, set down in time with its walk cycle, heard from where it walks."""
    return [{"type": "AudioSource", "volume": 0.55, "spatial": True, "minDistance": 8.0, "maxDistance": 40.0},
            {"type": "FootstepSounds", "clip": "footstep", "walkState": "LocoMotion", "minSpeed": 0.5}]


def engine_sound():
    """The bike's engine: loops of rising pitch (tools/make_sounds.py) picked by speed, each
    sped up or slowed down to the firing rate of the speed."""
    return [{"type": "AudioSource", "loop": True, "volume": 0.35, "spatial": True, "minDistance": 8.0,
             "maxDistance": 80.0},
            {"type": "BikeEngineSound", "clips": ["bike_engine_%d" % i for i in range(len(ENGINE_FIRING))],
             "firing": [float(f) for f in ENGINE_FIRING],
             "idleVolume": 0.35, "fullVolume": 0.9}]


def player():
    """The player's robot on foot: walks with the left stick, fires its gun at the screen centre."""
    stick = ref("Canvas/RobotControls/LeftJoyStick")
    return obj("Player", [
        {"type": "HealthManager", "behaviour": 0, "maxHealth": 100.0,
         "healthProgress": ref("Canvas/HUD/HealthBar/Fill"), "smokeParticles": ref("Player/Smoke")},
        {"type": "Animator", "controller": "player_robot.controller.json"},
        {"type": "CharacterController", "radius": 0.5, "height": 2.5, "center": [0, 1.25, 0],
         "stepOffset": 0.4, "slopeLimit": 45.0},
        {"type": "RobotPlay", "bulletPrefab": {"template": "templates/projectile.json"}, "joyStick": stick,
         "bulletSpawn": ref("Player/Muzzle"), "FireSpeed": 5000, "playerForm": 0},
        {"type": "RobotLocomotion", "joyStick": stick, "walkSpeed": 6.0},
        {"type": "MiniMapMarker", "color": [0.2, 0.6, 1.0, 1.0]},
        CHOSEN_LOOK,
        CHOSEN_GUN,
    ] + footstep_sound(), [muzzle()] + models.chosen_robot_parts(layer=models.PLAYER_LAYER) + [
        obj("Smoke", [{"type": "ParticleSystem", "emissionRate": 12, "lifetime": 1.6, "startSpeed": 1.5,
                       "startSize": 0.5, "endSize": 1.6, "startColor": [0.25, 0.25, 0.25, 0.8],
                       "endColor": [0.4, 0.4, 0.4, 0.0], "gravity": [0, 0.6, 0]}],
            active=False, position=[0, 2.2, 0]),
    ], tag="Player", position=[STREETS[1], 0, STREETS[1]])


# ---------------------------------------------------------------- vehicles

CAR_LOOPS = [(0, 0, 5, 0), (0, 5, 5, 5), (2, 0, 2, 5)]  # street index pairs: from (x, z) to (x, z)
# Enemy vehicles share the enemies' red, so they read as targets at a glance.
CAR_MODELS = ["car_red", "truck", "car_red"]


def car_path(i):
    ax, az, bx, bz = CAR_LOOPS[i]
    a = [STREETS[ax], 0, STREETS[az]]
    b = [STREETS[bx], 0, STREETS[bz]]
    return waypoints("CarPath%d" % i, [a, b])


def enemy_car(i):
    ax, az, _, _ = CAR_LOOPS[i]
    wheels = models.car_wheels([(-0.95, -1.3), (0.95, -1.3), (-0.95, 1.3), (0.95, 1.3)])
    return obj("EnemyCar%d" % i, [
        {"type": "CarDestruction", "Fire": {"template": "templates/fire.json"},
         "Explosion": {"template": "templates/explosion.json"}},
        # Kinematic while its agent drives it; the hit hands the wreck to the physics.
        {"type": "Rigidbody", "mass": 900.0, "freezeRotationXZ": True, "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "size": [2.0, 1.5, 4.2], "center": [0, 0.85, 0]},
        {"type": "NavMeshAgent", "speed": 8.0, "acceleration": 6.0, "radius": 1.2, "height": 1.6},
        {"type": "NavMeshMovement", "MovingPoints": ref("CarPaths/CarPath%d" % i), "targetSwitchDistance": 5.0},
        {"type": "MiniMapMarker", "color": [1.0, 0.6, 0.1, 1.0], "size": 8.0},
    ], [obj("ReferenceMovingPoint", []),
        obj("Body", [models.model(CAR_MODELS[i])])] + wheels,
        tag="EnemyCar", position=[STREETS[ax] + 3.0, 0, STREETS[az]])


# ---------------------------------------------------------------- HUD and dialogs

def rect(anchor, position, size, pivot=None):
    c = {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor,
         "anchoredPosition": position, "sizeDelta": size}
    if pivot:
        c["pivot"] = pivot
    return c


def full_screen():
    """A rectangle that covers the whole screen: its corner-anchored children sit in the
    screen's own corners on any shape of screen (20:9 phones, 4:3 tablets)."""
    return {"type": "RectTransform", "anchorMin": [0.0, 0.0], "anchorMax": [1.0, 1.0],
            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


def text(name, value, anchor, position, size, font=28, align="center", colour=None):
    return obj(name, [rect(anchor, position, size),
                      {"type": "Text", "text": value, "fontSize": font, "alignment": align,
                       "color": colour or [1, 1, 1, 1]}])


def button(name, label, position, method, target="MainCamera", component="GameSetup", size=(220, 64),
           colour=theme.SECONDARY, shortcut=None, pad=None, anchor=(0.5, 0.5)):
    binding = {"target": ref(target), "component": component, "method": method}
    b = theme.button_states({"type": "Button", "onClick": [binding]})
    if shortcut:
        b["shortcut"] = shortcut
    if pad:
        b["gamepadShortcut"] = pad
    return obj(name, [rect(list(anchor), position, list(size)), {"type": "Image", "color": list(colour) + [1.0]}, b],
               [text("Label", label, [0.5, 0.5], [0, 0], list(size), font=26)])


# The glyph on each kind of in-level button, by the handler it calls.
BUTTON_ICONS = {"btn_Play": "play", "Resume": "play", "btn_restart": "restart", "btn_main": "home",
                "btn_next": "next", "CloseHowToPlay": "back", "ShowRewardedVideo": "video",
                "showRewarded_unlock_next_level_": "video"}


def iconned(b):
    """A dialog button with the glyph of what it does beside its caption."""
    method = next(c for c in b["components"] if c["type"] == "Button")["onClick"][0]["method"]
    return theme.with_icon(b, BUTTON_ICONS[method]) if method in BUTTON_ICONS else b


def dialog(name, title, buttons, extra=None, components=None):
    children = [text("Title", title, [0.5, 0.5], [0, 130], [560, 60], font=40)]
    children += extra or []
    children += [iconned(b) for b in buttons]
    comps = [rect([0.5, 0.5], [0, 0], [620, 420]), {"type": "Image", "color": list(theme.PANEL)}]
    comps += components or []
    return obj(name, comps, children, active=False)


# The help panel's text, one line per row (the panel is 560 px wide at 22 px type).
HELP_LINES = [
    "Walk with the left stick or WASD; drag to look.",
    "Fire with the FIRE button, Space or a click.",
    "T or the T button turns you into the bike",
    "and back (five seconds; health is kept).",
    "Destroy every enemy robot before time runs out.",
]


def success_dialog():
    """The win: what the level paid (robots x bounty, the win, the sum), the cash held, and
    next, restart and main menu in a row. LevelEarnings fills the lines when it shows."""
    gold = [1.0, 0.82, 0.25, 1.0]
    lines = [
        text("Kills", "Robots destroyed   0 x 10 = 0", [0.5, 0.5], [0, 75], [560, 36], font=26),
        text("Win", "Level won   20", [0.5, 0.5], [0, 38], [560, 36], font=26),
        text("Total", "Earned   20", [0.5, 0.5], [0, -8], [560, 48], font=36, colour=gold),
        text("Cash", "Cash   0", [0.5, 0.5], [0, -52], [560, 32], font=22, colour=[0.75, 0.8, 0.88, 1.0]),
    ]
    earnings = {
        "type": "LevelEarnings",
        "gameSetup": ref("MainCamera"),
        "killsText": ref("Canvas/SuccessDialog/Kills"),
        "winText": ref("Canvas/SuccessDialog/Win"),
        "totalText": ref("Canvas/SuccessDialog/Total"),
        "cashText": ref("Canvas/SuccessDialog/Cash"),
    }
    return dialog("SuccessDialog", "Level complete", [
        button("Next", "Next", [-200, -140], "btn_next", size=(190, 64), shortcut="Return", pad="South"),
        button("Restart", "Restart", [0, -140], "btn_restart", size=(190, 64), shortcut="R", pad="West"),
        button("Main", "Main menu", [200, -140], "btn_main", size=(190, 64), shortcut="M", pad="North"),
    ], extra=lines, components=[earnings])


def canvas():
    hud = obj("HUD", [full_screen()], [
        obj("TimeBar", [rect([0.5, 1.0], [0, -40], [240, 56]), {"type": "Image", "color": [0, 0, 0, 0.45]}],
            [text("TimeText", "180/180", [0.5, 0.5], [0, 0], [240, 56], font=34)]),
        text("TargetLabel", "Targets", [0.0, 1.0], [110, -30], [180, 36], font=22),
        text("TargetText", "0", [0.0, 1.0], [110, -66], [180, 44], font=36),
        text("CashLabel", "Cash", [1.0, 1.0], [-230, -30], [160, 36], font=22),
        text("CashText", "0", [1.0, 1.0], [-230, -66], [160, 44], font=36),
        obj("HealthBar", [rect([0.0, 1.0], [230, -110], [300, 24]), {"type": "Image", "color": [0, 0, 0, 0.5]}],
            [obj("Fill", [rect([0.5, 0.5], [0, 0], [296, 20]),
                          {"type": "Image", "color": [0.2, 0.85, 0.3, 1.0], "fillMethod": 1}])]),
        theme.icon_only(button("PauseButton", "II", [-80, -60], "Pause", size=(90, 90), shortcut="P", pad="Start",
                               anchor=(1.0, 1.0)),
                        "pause", scale=0.55),
    ], active=False)
    statement = dialog("MissionStatement", "Mission", [
        button("Play", "Play", [-130, -140], "btn_Play", shortcut="Return", pad="South"),
        button("Help", "How to play", [130, -140], "HowToPlay", shortcut="H", pad="North"),
    ], extra=[text("LevelNo", "Level 1", [0.5, 0.5], [0, 70], [560, 50], font=34),
              text("Statement", "", [0.5, 0.5], [0, 0], [560, 80], font=26)])
    help_panel = dialog("HowToPlay", "How to play", [button("Close", "Back", [0, -140], "CloseHowToPlay", shortcut="Return", pad="South")],
                        extra=[obj("Controls", [rect([0.5, 0.5], [0, 10], [560, 180])], [
                            text("Line%d" % n, line, [0.5, 0.5], [0, 60 - 30 * n], [560, 30], font=22)
                            for n, line in enumerate(HELP_LINES)])])
    help_panel["components"][1]["color"] = [0.05, 0.07, 0.1, 1.0]  # opaque over the mission statement
    pause = dialog("PauseDialog", "Paused", [
        button("Resume", "Resume", [0, 40], "Resume", shortcut="Return", pad="South"),
        button("Restart", "Restart", [0, -40], "btn_restart", shortcut="R", pad="West"),
        button("Main", "Main menu", [0, -120], "btn_main", shortcut="M", pad="North"),
        theme.sound_switch(button("Sound", "", [255, 160], "Toggle", target="Canvas/PauseDialog/Sound",
                                  component="SoundToggle", size=(72, 56)), "Canvas/PauseDialog/Sound"),
    ])
    success = success_dialog()

    def failure(name, title):
        return dialog(name, title, [
            button("Restart", "Restart", [0, 40], "btn_restart", shortcut="R", pad="West"),
            button("Main", "Main menu", [0, -40], "btn_main", shortcut="M", pad="North"),
            # The video glyph beside the caption says what the continue costs.
            button("Video", "Continue", [0, -120], "ShowRewardedVideo", colour=(0.85, 0.55, 0.1)),
        ])
    crash = dialog("CrashDialog", "Crashed", [
        button("Restart", "Restart", [0, 0], "btn_restart", shortcut="R", pad="West"),
        button("Main", "Main menu", [0, -80], "btn_main", shortcut="M", pad="North"),
    ])
    next_panel = dialog("NextLevelPanel", "Skip to the next level?", [
        button("Video", "Watch video", [0, -20], "showRewarded_unlock_next_level_",
               target="Canvas/NextLevelPanel", component="HanddlingRewardedVideos", colour=(0.85, 0.55, 0.1)),
        button("Back", "No thanks", [0, -110], "back_btn_RewardComplete_unlock_next_level"),
    ], components=[{"type": "HanddlingRewardedVideos", "gamesetup": ref("MainCamera")}])
    # The on-screen controls stand in for fingers: they give way once a key or a pad is used.
    robot_controls = obj("RobotControls", [full_screen(), {"type": "TouchControls"}], [
        robot_joystick(),
        robot_fire_button(),
    ], active=False)
    bike_controls = obj("BikeControls", [full_screen(), {"type": "TouchControls"}], [
        obj("Steer", [rect([0.0, 0.0], [200, 120], [320, 120]), {"type": "Image", "color": [1, 1, 1, 0.15]}]),
        obj("Throttle", [rect([1.0, 0.0], [-150, 150], [150, 150]), {"type": "Image", "color": [0.2, 0.9, 0.2, 0.5]}]),
    ], active=False)
    swipe = obj("SwipeHint", [rect([0.5, 0.0], [0, 200], [400, 60])],
                [text("Label", "Swipe to look around", [0.5, 0.5], [0, 0], [400, 60], font=26)], active=False)
    return obj("Canvas", [{"type": "Canvas", "referenceResolution": [1280, 720], "screenMatchMode": "expand"},
                          rect([0.5, 0.5], [0, 0], [1280, 720])],
               [hud, robot_controls, bike_controls, swipe, statement, help_panel, pause, success,
                failure("TimeUpDialog", "Time up"), failure("GameOverDialog", "Game over"), crash, next_panel])


def main_camera():
    setup = {
        "type": "GameSetup",
        "player": ref("Player"),
        "PlayerSpawnPoints": [ref("SpawnPoints/Spawn%d" % i) for i in range(5)],
        "enemyRobots": [ref("Enemies/EnemyRobot%d" % i) for i in range(5)],
        "maxTime": 180.0,
        "isTimeCount": True,
        "timeBar": ref("Canvas/HUD/TimeBar"),
        "timeText": ref("Canvas/HUD/TimeBar/TimeText"),
        "targetText": ref("Canvas/HUD/TargetText"),
        "cashText": ref("Canvas/HUD/CashText"),
        "levelNoText": ref("Canvas/MissionStatement/LevelNo"),
        "missionStatement": ref("Canvas/MissionStatement/Statement"),
        "missionStatementDialogue": ref("Canvas/MissionStatement"),
        "howToPlay": ref("Canvas/HowToPlay"),
        "swipeSprite": ref("Canvas/SwipeHint"),
        "GamePlayObjects": [ref("Canvas/HUD")],
        "robotControls": ref("Canvas/RobotControls"),
        "bikeControls": ref("Canvas/BikeControls"),
        "pauseButton": ref("Canvas/HUD/PauseButton"),
        "pauseDialogue": ref("Canvas/PauseDialog"),
        "successDialogue": ref("Canvas/SuccessDialog"),
        "timeUpDialogue": ref("Canvas/TimeUpDialog"),
        "gameOverDialogue": ref("Canvas/GameOverDialog"),
        "crashDialogue": ref("Canvas/CrashDialog"),
        "NextLevelRewardedPanel": ref("Canvas/NextLevelPanel"),
        "rewardedCash": 20,
    }
    return obj("MainCamera", [
        {"type": "Camera", "fieldOfView": 60.0, "nearClip": 0.3, "farClip": 600.0, "clearFlags": "sky"},
        # On a 4:3 tablet or a phone held upright the view widens to show as much street
        # sideways as at 16:9 (the robot filled a third of an upright phone's screen).
        {"type": "FitFieldOfView"},
        setup,
        {"type": "GamePlay", "maxTarget": 1},
        {"type": "AudioSource", "loop": True, "volume": 0.6},
    ], tag="MainCamera", position=[STREETS[1], 6.0, STREETS[1] + 10.0], rotation=[-20, 0, 0])


def robot_joystick():
    """The on-screen stick that walks the robot (WASD, arrows and the gamepad's left stick too)."""
    return obj("LeftJoyStick", [rect([0.0, 0.0], [170, 170], [240, 240]),
                                {"type": "TouchJoystick", "joystickName": "LeftJoyStick", "knobFraction": 0.4}])


def robot_fire_button(position=(-150, 150)):
    """Held to fire: its press and release reach the fire input of the active player form."""
    binding = {"target": ref("PlayerControls"), "component": "PlayerFireInput"}
    return obj("Fire", [rect([1.0, 0.0], list(position), [150, 150]),
                        {"type": "Image", "color": [0.9, 0.2, 0.2, 0.55]},
                        {"type": "Button", "onPress": [dict(binding, method="FirePressed")],
                         "onRelease": [dict(binding, method="FireReleased")]}],
               [text("Label", "FIRE", [0.5, 0.5], [0, 0], [150, 150], font=28)])


def player_controls():
    """Fire keys and button for the active form, and the walking animation fed by the left stick."""
    return obj("PlayerControls", [
        {"type": "PlayerFireInput", "controlSets": [ref("Canvas/RobotControls"), ref("Canvas/BikeControls")]},
        {"type": "JoystickEvent", "animTransDamp": 0.1}])


def bike_robot():
    """The motorbike form, placed disabled beside the robot: a raycast-vehicle body with the
    gun of the bike form; the robot's "BikeRobotRef" says where it appears."""
    x, z = STREETS[1] + 2.5, STREETS[1]
    wheels = models.bike_wheels()
    return obj("Bike", [
        {"type": "HealthManager", "behaviour": 0, "maxHealth": 100.0,
         "healthProgress": ref("Canvas/HUD/HealthBar/Fill")},
        {"type": "Rigidbody", "mass": 250.0, "freezeRotationXZ": True, "angularDrag": 0.5},
        {"type": "BoxCollider", "size": [0.6, 0.7, 2.0], "center": [0, 0.85, 0]},
        {"type": "BikeController", "topSpeed": 25.0, "boostTopSpeed": 30.0},
        {"type": "BikeUIControls"},
        {"type": "BikeKeyInput"},
        {"type": "RobotPlay", "bulletPrefab": {"template": "templates/projectile.json"},
         "bulletSpawn": ref("Bike/Muzzle"), "FireSpeed": 5000, "playerForm": 1},
        {"type": "MiniMapMarker", "color": [0.2, 0.6, 1.0, 1.0]},
        CHOSEN_LOOK,
    ] + engine_sound(), wheels + [
        # The bike is the robot folded up: its frame wears the chosen robot's colours.
        models.chosen_bike_frame(),
        obj("Muzzle", [], position=[0.35, 0.9, -1.2]),
        # What the follow camera looks at on the bike: above the road ahead, so that the
        # screen centre (where the bike's gun aims) lies down the road, not at the bike.
        obj("CameraTarget", [], position=[0, 1.8, -2.0]),
        obj("TransformRobotRef", [], position=[0, 0, 0]),
        obj("BasicRobotRef", [], position=[0, 0, 0]),
    ], tag="Player", active=False, position=[x, 0.05, z])


def transformation_robot():
    """The model that plays the change between forms; its body and camera show only meanwhile."""
    return obj("TransformationRobot", [{"type": "Animator", "controller": "player_robot.controller.json",
                                        "enabled": False}, CHOSEN_LOOK, CHOSEN_GUN], [
        obj("BodyMesh", [], models.chosen_robot_parts() + [
            obj("TransformationCamera", [{"type": "Camera", "fieldOfView": 55.0, "nearClip": 0.3,
                                          "farClip": 300.0, "depth": -1}, {"type": "FitFieldOfView"}],
                position=[4.0, 3.0, 5.0], rotation=[-18, 38, 0]),
        ], active=False),
    ], position=[STREETS[1], 0, STREETS[1]])


def camera_rig():
    """The player's camera rig: the follow camera (off until the first ride), the free-look
    orbit and the wall-clip protection for the robot, and the mount that moves MainCamera.
    On foot the camera looks over the robot's right shoulder, so the screen centre (where
    the gun aims) shows the street ahead with the robot to its left; the view stays out of
    walls and above the robot's knees."""
    pivot = [0, 1.9, 0]
    return obj("FreeLookCameraRig", [
        {"type": "CameraFollow", "target": ref("Player"), "targetArray": [ref("Player"), ref("Bike/CameraTarget")],
         "enabled": False},
        {"type": "FreeLookOrbit", "target": ref("Player"), "distance": 5.0, "pivotOffset": pivot,
         "shoulderOffset": [1.1, 0.45], "collisionRadius": 0.3, "minHeight": 1.4,
         "pitch": 8.0, "minPitch": -25.0, "maxPitch": 50.0, "startBehindTarget": True},
        {"type": "WallClipProtection", "target": ref("Player"), "pivotOffset": pivot, "radius": 0.3},
        {"type": "CloseViewHide", "target": ref("Player"), "pivotOffset": pivot, "camera": ref("MainCamera"),
         "layer": models.PLAYER_LAYER, "closerThan": 1.8},
        {"type": "CameraMount", "cameraObject": ref("MainCamera")},
    ], position=[STREETS[1], 4.0, STREETS[1] + 7.0])


def minimap_camera():
    """The mini-map: a top-down orthographic camera in the top-right corner above the robot,
    its top edge kept below the pause button on every shape of screen."""
    return obj("MiniMapCamera", [
        {"type": "Camera", "orthographic": True, "orthographicSize": 45.0, "nearClip": 1.0, "farClip": 200.0,
         "depth": 5, "viewport": [0.79, 0.53, 0.2, 0.3], "clearFlags": "color", "cullingMask": models.WITHOUT_PROPS,
         "backgroundColor": [0.2, 0.22, 0.25, 1.0]},
        # The map turns with the player's heading (up is where the player faces).
        {"type": "MiniMapCamera", "headingTag": "Player"},
        {"type": "MiniMapCameraFollow", "target": ref("Player"), "height": 120.0,
         "player": [ref("Player") for _ in models.CHOSEN_STYLES]},
    ], position=[STREETS[1], 120.0, STREETS[1]], rotation=[-90, 0, 0])


def transform_button(position):
    """The transform button, placed from the screen's top-left corner: its glyph shows the
    robot turning into the motorbike."""
    return theme.icon_only(button("Transform", "T", position, "Transformation", target="PlayerForms",
                                  component="RobotTransformation", size=(110, 110), colour=(0.55, 0.3, 0.85),
                                  shortcut="T", pad="North", anchor=(0.0, 1.0)),
                           "transform", scale=0.72)


def hold_button(name, label, position, size, method, pressed, released, colour):
    binding = {"target": ref("Bike"), "component": "BikeUIControls", "method": method}
    return obj(name, [rect([1.0, 0.0] if position[0] < 0 else [0.0, 0.0], position, size),
                      {"type": "Image", "color": colour},
                      {"type": "Button", "onPress": [dict(binding, arg=pressed)],
                       "onRelease": [dict(binding, arg=released)]}],
               [text("Label", label, [0.5, 0.5], [0, 0], size, font=26)])


def add_transformation(objects):
    """Wires the forms together: reference poses on the robot, the transform button in both
    control sets, and the bike's touch controls (steering left, throttle and brake right)."""
    by_name = {o["name"]: o for o in objects}
    robot = by_name["Player"]
    robot.setdefault("children", []).extend([
        obj("TransformRobotRef", [], position=[0, 0, 0]),
        obj("BikeRobotRef", [], position=[0, 0.05, 0]),
    ])
    controls = {c["name"]: c for c in by_name["Canvas"]["children"]}
    controls["RobotControls"]["children"].append(transform_button([310, -210]))
    controls["BikeControls"]["children"] = [
        hold_button("SteerLeft", "<", [120, 120], [150, 150], "BikeSteer", -1.0, 0.0, [1, 1, 1, 0.25]),
        hold_button("SteerRight", ">", [300, 120], [150, 150], "BikeSteer", 1.0, 0.0, [1, 1, 1, 0.25]),
        hold_button("Throttle", "GO", [-130, 220], [150, 150], "BikeAccelForward", 1.0, 0.0, [0.2, 0.9, 0.2, 0.5]),
        hold_button("Brake", "BRK", [-300, 120], [140, 140], "BikeAccelBack", 1.0, 0.0, [0.9, 0.6, 0.2, 0.5]),
        hold_button("HandBrake", "HB", [-130, 60], [120, 80], "BikeHandBrake", True, False, [0.9, 0.2, 0.2, 0.5]),
        transform_button([170, -210]),
        robot_fire_button([-300, 290]),  # the bike's own: above the brake, left of the throttle
    ]
    objects.extend([
        bike_robot(),
        transformation_robot(),
        obj("PlayerForms", [{"type": "RobotTransformation", "basicRobot": ref("Player"), "bikeRobot": ref("Bike"),
                             "transformationRobot": ref("TransformationRobot"),
                             "FreeLookCameraRig": ref("FreeLookCameraRig")}]),
        camera_rig(),
        minimap_camera(),
    ])


def add_car_info(objects):
    """Level 1's car button in the HUD and the panel it opens: the game stops while the
    panel tells the player what enemy cars are; its Back button lets the game run again."""
    by_name = {o["name"]: o for o in objects}
    canvas_children = {c["name"]: c for c in by_name["Canvas"]["children"]}
    car_button = button("Carbtn", "CARS", [90, -320], "Carbtn_func", target="CarInfo",
                        component="CarFunctionality", size=(140, 60), colour=(0.85, 0.45, 0.1))
    car_button["components"][0] = rect([0.0, 1.0], [90, -320], [140, 60])  # under the health bar, left edge
    canvas_children["HUD"]["children"].append(car_button)
    lines = ["Enemy cars patrol the streets.", "Ram one or shoot it: it catches fire,",
             "explodes 3 seconds later and burns out.", "A ram costs you 5 health.",
             "Cars are no targets: only robots count."]
    by_name["Canvas"]["children"].append(dialog("CarPanel", "Enemy cars", [
        button("Back", "Back", [0, -150], "Carbtn_panel_back", target="CarInfo", component="CarFunctionality"),
    ], extra=[text("Line%d" % i, line, [0.5, 0.5], [0, 70 - 36 * i], [580, 36], font=24)
              for i, line in enumerate(lines)]))
    objects.append(obj("CarInfo", [{"type": "CarFunctionality", "Carbtn": ref("Canvas/HUD/Carbtn"),
                                    "CarPanel": ref("Canvas/CarPanel")}]))


def city_edge():
    """Invisible walls a few metres past the outermost streets: the robot, the bike and a
    knocked wreck stay in the city instead of leaving over the plain and off the ground."""
    at, length, height = EXTENT + 4.0, 2 * EXTENT + 10.0, 6.0
    walls = []
    for name, position, size in (("North", [0, height / 2, -at], [length, height, 2.0]),
                                 ("South", [0, height / 2, at], [length, height, 2.0]),
                                 ("West", [-at, height / 2, 0], [2.0, height, length]),
                                 ("East", [at, height / 2, 0], [2.0, height, length])):
        walls.append(obj("Edge" + name, [{"type": "BoxCollider", "size": [1, 1, 1]}], position=position, scale=size))
    # What the player sees of the walls: barriers along their inner faces.
    inner = at - 1.3
    runs = int(length // models.BARRIER_RUN)
    for name, axis, sign in (("North", "x", -1), ("South", "x", 1), ("West", "z", -1), ("East", "z", 1)):
        for k in range(runs):
            along = (k - (runs - 1) / 2.0) * models.BARRIER_RUN
            position = [along, 0, sign * inner] if axis == "x" else [sign * inner, 0, along]
            walls.append(obj("Barrier%s%d" % (name, k), [models.model("barrier_run")], layer=models.PROPS_LAYER,
                             position=position, rotation=[0, 0 if axis == "x" else 90, 0]))
    return obj("CityEdge", [], walls)


def add_fall_recovery(objects):
    """Both player forms come back to the last place they stood on the ground when they fall
    out of the world or the bike is stuck on its side or off its wheels."""
    for o in objects:
        if o["name"] in ("Player", "Bike"):
            o["components"].append({"type": "FallRecovery", "lowestY": -5.0, "stuckSeconds": 3.0})


def add_radar_mast(objects):
    """A radio mast in the courtyard of the middle block, above every roof: a landmark seen
    from the whole city. Its dish is turned by the touch-pad turner with the player's
    horizontal input (stick, keys or the steering)."""
    top = 46.0
    grey = [0.55, 0.57, 0.60]
    objects.append(obj("RadarMast", [], [
        obj("Pole", [mesh("box", grey)], layer=models.PROPS_LAYER, position=[0, top / 2.0, 0], scale=[0.6, top, 0.6]),
        obj("Radar", [{"type": "Camera_touchPad_rotate", "sensitivity": 50.0, "maxSpeed": 300}], [
            obj("Dish", [mesh("box", [0.85, 0.20, 0.18])], layer=models.PROPS_LAYER, scale=[7.0, 1.2, 0.6]),
        ], position=[0, top + 0.6, 0]),
    ], position=[0, 0, 0]))


def add_look_hint(objects):
    """Takes the swipe hint away again: it steps aside under every dialog and while the
    robot's controls are hidden, and goes once the player has looked around or after 8 s."""
    dialogs = ["MissionStatement", "HowToPlay", "PauseDialog", "SuccessDialog", "TimeUpDialog",
               "GameOverDialog", "CrashDialog", "NextLevelPanel", "CarPanel"]
    names = {c["name"] for o in objects if o["name"] == "Canvas" for c in o["children"]}
    objects.append(obj("LookAroundHint", [{
        "type": "LookAroundHint", "hint": ref("Canvas/SwipeHint"), "orbit": ref("FreeLookCameraRig"),
        "lookedAroundDegrees": 45.0, "showSeconds": 8.0,
        "hideWhileShown": [ref("Canvas/" + d) for d in dialogs if d in names],
        "showOnlyWith": [ref("Canvas/RobotControls")]}]))


# ---------------------------------------------------------------- contact damage, convoy, street cameras

# Health lost per contact with an enemy robot (its contact handler) and per crash into a building.
CONTACT_DAMAGE = 10.0


def hit_check(size, centre):
    """The player's hit-check volume: while an enemy vehicle is inside it, enemy robots'
    contact damage is held off (a ram is already being paid for)."""
    return obj("HitCheck", [{"type": "HitCheck"},
                            {"type": "BoxCollider", "isTrigger": True, "size": size, "center": centre}])


def add_contact_damage(objects):
    """Enemy robots hurt the player's form they touch; the bike pays for crashing into a
    building; both forms carry the hit-check volume. The robot on foot walks with a
    character controller, which reports no collisions, so the building crashes and contact
    hits land on the bike."""
    by_name = {o["name"]: o for o in objects}
    for robot in by_name["Enemies"]["children"]:
        robot["components"].append({"type": "DamageHandler", "behaviour": 1, "applyDamage": CONTACT_DAMAGE})
    bike = by_name["Bike"]
    bike["components"].extend([
        {"type": "DamageHandler", "behaviour": 0, "applyDamage": CONTACT_DAMAGE},
        {"type": "hittingBuildings", "hm": ref("Bike")},
    ])
    bike["children"].append(hit_check([4.0, 2.0, 6.0], [0, 1.0, 0]))
    by_name["Player"]["children"].append(hit_check([5.0, 3.0, 5.0], [0, 1.5, 0]))


# The convoy's levels: the third of every other mission. It drives once along the street
# one block south of the middle, in the right-hand lane; when it gets through, the level is won.
CONVOY_LEVELS = [3, 13, 23]
CONVOY_SPEED = 2.0
CONVOY_LANE = STREETS[2] + 3.0


def add_convoy(objects):
    """A civilian car that crosses the city once on its levels, with a green mini-map marker.
    Its path mover counts a point it reaches twice and so lands on every second point: the
    points in between are the midpoints of its legs, and the path ends on its last point."""
    ends = [STREETS[0], STREETS[-1]]
    xs = [ends[0] + (ends[1] - ends[0]) * i / 4.0 for i in range(5)]
    points = [[x, 0, CONVOY_LANE] for x in xs]
    wheels = models.car_wheels([(-0.95, -1.3), (0.95, -1.3), (-0.95, 1.3), (0.95, 1.3)])
    convoy = obj("Convoy", [
        {"type": "MoveTowards", "MovingPoints": ref("ConvoyPath"), "moveSpeed": CONVOY_SPEED, "damping": 2.0,
         "isMove": True},
        {"type": "MiniMapMarker", "color": [0.2, 0.9, 0.3, 1.0], "size": 8.0},
    ], [obj("Body", [models.model("car_parked")])] + wheels,
        active=False, position=points[0], rotation=[0, -90, 0])
    objects.extend([
        waypoints("ConvoyPath", points),
        convoy,
        obj("ConvoyStart", [{"type": "PathRunStart", "levels": CONVOY_LEVELS, "runner": ref("Convoy"),
                             "waitWhileShown": ref("Canvas/MissionStatement")}]),
    ])


# Street cameras on poles at the corners of the spawn crossings: they turn to follow the
# bike while the player rides, and go back to their rest pose when the robot stands up.
STREET_CAMERAS = [(1, 1), (4, 1), (2, 3)]  # street indices of spawn crossings


def street_camera(i, sx, sz):
    x, z = STREETS[sx] + STREET / 2.0 + 0.6, STREETS[sz] + STREET / 2.0 + 0.6
    rest = [x, 5.2, z]
    return obj("StreetCamera%d" % i, [], [
        obj("Pole", [mesh("box", [0.35, 0.36, 0.38])], layer=models.PROPS_LAYER,
            position=[x, 2.5, z], scale=[0.2, 5.0, 0.2]),
        obj("RobotLookAtRef", [], position=rest, rotation=[-15, 45, 0]),
        obj("Head", [{"type": "LookAt"}], [
            obj("Housing", [mesh("box", [0.85, 0.86, 0.82])], layer=models.PROPS_LAYER, scale=[0.4, 0.35, 0.8]),
            obj("Lens", [mesh("box", [0.08, 0.08, 0.1])], layer=models.PROPS_LAYER,
                position=[0, 0, -0.42], scale=[0.24, 0.24, 0.08]),
        ], position=rest, rotation=[-15, 45, 0]),
    ])


def add_street_cameras(objects):
    objects.append(obj("StreetCameras", [], [street_camera(i, sx, sz) for i, (sx, sz) in enumerate(STREET_CAMERAS)]))
def add_fight_feedback(objects):
    """What the fight shows: the crosshair, hit marker, enemy bars, damage edge and arrows
    drawn over the view (FightHud); enemy robots that flash when hit; a flash at every
    muzzle; the camera's shake on hits and blasts; and the transformation model folding
    the robot into the bike, with sparks and a flash."""
    by_name = {o["name"]: o for o in objects}
    objects.append(obj("FightHud", [{"type": "FightHud", "hud": ref("Canvas/HUD"), "miniMap": ref("MiniMapCamera")}]))
    flash = {"template": "templates/muzzle_flash.json"}
    for enemy in by_name["Enemies"]["children"]:
        for c in enemy["components"]:
            if c["type"] == "EnemyAI":
                c["muzzleFlash"] = flash
        enemy["components"].append({"type": "HitFlash"})
    for form in ("Player", "Bike"):
        for c in by_name[form]["components"]:
            if c["type"] == "RobotPlay":
                c["muzzleFlash"] = flash
    rig = by_name["FreeLookCameraRig"]
    rig["components"].append({"type": "CameraShake", "cameraObject": ref("MainCamera")})
    body = next(c for c in by_name["TransformationRobot"]["children"] if c["name"] == "BodyMesh")
    robot_parts = [c["name"] for c in body["children"] if c["name"] != "TransformationCamera"]
    # The order the robot folds in: legs first, then arms, torso and head last.
    fold_order = ["LegLeft", "LegRight", "ArmLeft", "ArmRight", "Torso", "Head"]
    robot_parts.sort(key=lambda n: fold_order.index(n) if n in fold_order else len(fold_order))
    bike = obj("BikeParts", [], [models.chosen_bike_frame()] + models.bike_wheels())
    sparks = obj("Sparks", [{"type": "ParticleSystem", "emissionRate": 70, "lifetime": 0.5, "startSpeed": 4.0,
                             "coneAngle": 70, "startSize": 0.25, "endSize": 0.04, "startColor": [1.0, 0.85, 0.4, 1.0],
                             "endColor": [1.0, 0.4, 0.1, 0.0], "gravity": [0, -9.0, 0], "maxParticles": 60,
                             "additive": True, "playOnAwake": False}], position=[0, 1.0, 0])
    burst = obj("Flash", [{"type": "ParticleSystem", "emissionRate": 0, "burst": 70, "lifetime": 0.6, "startSpeed": 5.0,
                           "coneAngle": 90, "startSize": 0.6, "endSize": 0.05, "startColor": [0.7, 0.9, 1.0, 1.0],
                           "endColor": [0.3, 0.6, 1.0, 0.0], "gravity": [0, 0, 0], "maxParticles": 80,
                           "additive": True, "playOnAwake": False}], position=[0, 0.8, 0])
    body["children"] += [bike, sparks, burst]
    body["components"].append({"type": "AudioSource", "volume": 0.7, "spatial": True, "minDistance": 8.0,
                               "maxDistance": 40.0})
    body["components"].append({
        "type": "TransformationShow",
        "robotParts": [ref("TransformationRobot/BodyMesh/" + n) for n in robot_parts],
        "bikeParts": [ref("TransformationRobot/BodyMesh/BikeParts/" + n) for n in ("Frame", "FrontWheel", "RearWheel")],
        "sparks": ref("TransformationRobot/BodyMesh/Sparks"),
        "flash": ref("TransformationRobot/BodyMesh/Flash"),
        "clip": "transform"})
# ---------------------------------------------------------------- the six missions' looks

# Each mission plays the same streets under its own light, colours and props. The props are
# scenery without colliders, on the pavements and kerbs, so the spawn points, the patrols,
# the vehicles' routes and the navigation mesh are those of every mission.
SIDES = [(0, -1), (1, 0), (0, 1), (-1, 0)]  # the middles of a block's four sides: north, east, south, west
KERB = 19.2  # metres from a block's centre to a side's props, at the pavement's edge


def prop(name, model, position, yaw=0.0, **fields):
    return obj(name, [models.model(model, **fields)], layer=models.PROPS_LAYER, position=position, rotation=[0, yaw, 0])


def blocks_of(build):
    """One object per block holding what `build(cx, cz)` places on it."""
    return [obj("Block%d_%d" % (bx, bz), [], build(cx, cz))
            for bx, cx in enumerate(BLOCK_CENTRES) for bz, cz in enumerate(BLOCK_CENTRES)]


def street_trees(sides=range(4), **fields):
    """A tree in the middle of the given sides of every block."""
    def build(cx, cz):
        return [prop("Tree%d" % n, "tree", [cx + KERB * SIDES[n][0], 0.2, cz + KERB * SIDES[n][1]], 90 * n + 20,
                     **fields) for n in sides]
    return obj("Trees", [], blocks_of(build))


# A lamp stands on each block's south-east corner, its arm (and head) over the crossing.
LAMP_CORNER = 18.5
LAMP_HEAD = (0.742, 4.86, 0.742)  # the head's light, from the post, for the post turned by 135 degrees


def street_lamps(lit=None):
    """The lamp posts; `lit` (a colour) makes each head glow and lays a pool of its light on
    the road under it: flat unlit shapes, one batch each, no light sources to pay for."""
    def build(cx, cz):
        x, z = cx + LAMP_CORNER, cz + LAMP_CORNER
        parts = [prop("Post", "street_lamp", [x, 0.2, z], 135)]
        if lit:
            hx, hy, hz = x + LAMP_HEAD[0], 0.2 + LAMP_HEAD[1], z + LAMP_HEAD[2]
            parts.append(obj("Glow", [mesh("sphere", list(lit) + [1.0], unlit=True, castShadows=False)],
                             layer=models.PROPS_LAYER, position=[hx, hy - 0.05, hz], scale=[0.8, 0.4, 0.8]))
            pool = [round(0.5 * c, 3) for c in lit] + [1.0]
            parts.append(obj("Pool", [mesh("cylinder", pool, unlit=True, castShadows=False)],
                             layer=models.PROPS_LAYER, position=[hx + 1.0, 0.04, hz + 1.0], scale=[7.0, 0.01, 7.0]))
        return parts
    return obj("Lamps", [], blocks_of(build))


def sun(rotation, colour, intensity, shadows=True):
    return obj("Sun", [{"type": "Light", "color": colour, "intensity": intensity, "shadows": shadows}],
               rotation=rotation)


def atmosphere(ambient, sky_top, sky_horizon, fog_colour, fog_start, fog_end):
    return {"type": "Atmosphere", "ambient": ambient, "skyTop": sky_top, "skyHorizon": sky_horizon,
            "fogMode": "linear", "fogColor": fog_colour, "fogStart": fog_start, "fogEnd": fog_end}


def neon_signs():
    """A glowing sign on the street side of every other building, at the first floor."""
    signs = []
    for n, (px, pz, w, d, h, qx, qz) in enumerate(BUILDINGS):
        if n % 2:
            continue
        # On the face toward the street the building looks onto along x; the sign's front
        # (its -Z) turned to face out: yaw -90 faces +x, 90 faces -x.
        x = px + qx * (w / 2.0 + 0.1)
        signs.append(prop("Sign%d" % n, "neon_sign", [x, 4.2, pz + qz * 2.0], -90 * qx, unlit=True))
    return obj("NeonSigns", [], signs)


def market_stalls():
    """Stalls along the east and west kerbs of every block, between the trees."""
    def build(cx, cz):
        return [prop("Stall%d" % n, "market_stall", [cx + 19.0 * SIDES[n][0], 0.2, cz + 6.0 * k], -90 * SIDES[n][0])
                for n in (1, 3) for k in (-1, 1)]
    return obj("Stalls", [], blocks_of(build))


def container_stacks():
    """Containers stacked on the north and south kerbs, as on a quay."""
    def build(cx, cz):
        return [prop("Containers%d" % n, "container_stack", [cx, 0.2, cz + 19.6 * SIDES[n][1]], 0)
                for n in (0, 2)]
    return obj("Containers", [], blocks_of(build))


def roadworks():
    """Roadworks on one kerb of each block, and puddles in the gutters."""
    def build(cx, cz):
        parts = [prop("Works", "roadworks", [cx - 19.0, 0.2, cz + 8.0], 90)]
        for k, (dx, dz, r) in enumerate(((-8.0, 21.0, 2.6), (9.0, -21.5, 3.2))):
            parts.append(obj("Puddle%d" % k, [mesh("cylinder", [0.20, 0.23, 0.28], castShadows=False)],
                             layer=models.PROPS_LAYER, position=[cx + dx, 0.04, cz + dz], scale=[r, 0.01, r * 0.6]))
        return parts
    return obj("Roadworks", [], blocks_of(build))


def rain():
    """Rain around the camera: the look keeps the emitter above it (MissionLook)."""
    return obj("Rain", [{"type": "ParticleSystem", "emissionRate": 700, "lifetime": 1.4, "startSpeed": 7.0,
                         "direction": [0, 1, 0], "coneAngle": 85.0, "startSize": 0.07, "endSize": 0.05,
                         "startColor": [0.75, 0.82, 0.92, 0.7], "endColor": [0.75, 0.82, 0.92, 0.35],
                         "gravity": [0, -24.0, 0], "maxParticles": 1000}],
               layer=models.PROPS_LAYER, position=[0, 12, 0])


def war_zone():
    """Sandbag posts at the crossings, burnt-out cars at the kerbs and smoke over a few."""
    def build(cx, cz):
        return [prop("Sandbags", "sandbags", [cx - 17.5, 0.2, cz - 19.3], 0),
                prop("Wreck", "car_wreck", [cx + 10.0, 0.0, cz + 21.4], 90)]
    parts = blocks_of(build)
    for k, (bx, bz) in enumerate(((1, 1), (3, 1), (2, 3), (0, 3))):
        parts.append(obj("Smoke%d" % k, [{
            "type": "ParticleSystem", "emissionRate": 9, "lifetime": 6.0, "startSpeed": 1.2, "coneAngle": 12.0,
            "startSize": 1.2, "endSize": 5.0, "startColor": [0.16, 0.14, 0.13, 0.75],
            "endColor": [0.30, 0.27, 0.25, 0.0], "gravity": [0.25, 0.5, 0]}],
            layer=models.PROPS_LAYER, position=[BLOCK_CENTRES[bx] + 10.0, 1.0, BLOCK_CENTRES[bz] + 21.4]))
    return obj("WarZone", [], parts)


LAMP_LIGHT = [1.0, 0.86, 0.55]
MISSION_LOOKS = [
    # Mission 1, downtown by day: the scene's own settings.
    dict(name="Day", sun=([-50, 35, 0], [1.0, 0.96, 0.88], 1.1, True), building=[1, 1, 1, 1],
         air=([0.32, 0.33, 0.36], [0.25, 0.45, 0.85], [0.80, 0.86, 0.95], [0.75, 0.80, 0.88], 80.0, 320.0),
         props=lambda: [street_lamps(), street_trees()]),
    # Mission 2, the market at dusk: a low orange sun, warm walls, stalls on the kerbs.
    dict(name="Dusk", sun=([-24, -150, 0], [1.0, 0.64, 0.38], 1.2, True), building=[1.0, 0.88, 0.78, 1],
         air=([0.42, 0.34, 0.38], [0.20, 0.18, 0.42], [0.98, 0.56, 0.34], [0.86, 0.56, 0.46], 60.0, 300.0),
         props=lambda: [street_lamps(LAMP_LIGHT), street_trees((0, 2)), market_stalls()]),
    # Mission 3, neon nights: moonlight, lit street lamps and glowing shop signs.
    dict(name="Night", sun=([-60, 150, 0], [0.50, 0.60, 0.95], 0.6, True), building=[0.72, 0.76, 0.95, 1],
         air=([0.18, 0.19, 0.28], [0.01, 0.02, 0.06], [0.08, 0.10, 0.22], [0.05, 0.06, 0.13], 40.0, 260.0),
         props=lambda: [street_lamps(LAMP_LIGHT), street_trees(), neon_signs()]),
    # Mission 4, the harbour in fog: grey light, containers on the quays.
    dict(name="Fog", sun=([-35, 160, 0], [0.85, 0.88, 0.90], 0.75, True), building=[0.82, 0.86, 0.88, 1],
         air=([0.58, 0.60, 0.61], [0.60, 0.64, 0.66], [0.72, 0.75, 0.76], [0.70, 0.73, 0.74], 12.0, 110.0),
         props=lambda: [street_lamps(), container_stacks()]),
    # Mission 5, the storm: overcast without shadows, rain, puddles and roadworks.
    dict(name="Rain", sun=([-65, -20, 0], [0.66, 0.71, 0.80], 0.6, False), building=[0.72, 0.76, 0.82, 1],
         air=([0.32, 0.34, 0.38], [0.24, 0.27, 0.32], [0.45, 0.48, 0.52], [0.42, 0.45, 0.50], 30.0, 200.0),
         props=lambda: [street_lamps(LAMP_LIGHT), street_trees(), roadworks(), rain()]),
    # Mission 6, the front line at dawn: red haze, dead trees, sandbags, wrecks and smoke.
    dict(name="Ruins", sun=([-26, 160, 0], [1.0, 0.58, 0.34], 1.0, True), building=[0.86, 0.72, 0.66, 1],
         air=([0.40, 0.30, 0.27], [0.34, 0.20, 0.18], [0.86, 0.46, 0.26], [0.60, 0.38, 0.28], 40.0, 240.0),
         props=lambda: [street_lamps(), street_trees(color=[0.42, 0.34, 0.26, 1.0]), war_zone()]),
]


def mission_looks():
    """One look per mission, placed inactive; MissionLook shows the chosen level's."""
    looks = []
    for m, look in enumerate(MISSION_LOOKS, start=1):
        rotation, colour, intensity, shadows = look["sun"]
        looks.append(obj("Look%d" % m, [atmosphere(*look["air"])],
                         [sun(rotation, colour, intensity, shadows)] + look["props"](), active=False))
    rain_refs = [ref("MissionLooks/Look%d/Rain" % m) for m, look in enumerate(MISSION_LOOKS, start=1)
                 if any(p["name"] == "Rain" for p in look["props"]())]
    return obj("MissionLooks", [{"type": "MissionLook",
                                 "looks": [ref("MissionLooks/Look%d" % m) for m in range(1, len(looks) + 1)],
                                 "buildingColors": [look["building"] for look in MISSION_LOOKS],
                                 "aboveCamera": rain_refs, "aboveCameraHeight": 12.0}], looks)


def scene():
    rng = random.Random(4242)
    settings = {
        "navigation": {"agentRadius": 0.6, "agentHeight": 2.5, "maxClimb": 0.4, "maxSlope": 45.0, "cellSize": 0.3},
        "render": {
            "sky": {"top": [0.25, 0.45, 0.85], "horizon": [0.80, 0.86, 0.95]},
            "fog": {"mode": "linear", "color": [0.75, 0.80, 0.88], "start": 80.0, "end": 320.0},
            "ambient": [0.32, 0.33, 0.36],
        },
    }
    objects = [
        main_camera(),
        city(rng),
        mission_looks(),
        spawn_points(),
        obj("EnemyPaths", [], [waypoints("Path%d" % i, block_loop(*PATROL_BLOCKS[i])) for i in range(5)]),
        obj("Enemies", [], [enemy_robot(i) for i in range(5)]),
        obj("CarPaths", [], [car_path(i) for i in range(len(CAR_LOOPS))]),
        obj("EnemyCars", [], [enemy_car(i) for i in range(len(CAR_LOOPS))]),
        player(),
        canvas(),
        player_controls(),
        # Silences the menus' music: the level plays its own from the controller.
        models.music(),
    ]
    add_transformation(objects)
    add_car_info(objects)
    add_look_hint(objects)
    add_contact_damage(objects)
    add_convoy(objects)
    add_street_cameras(objects)
    add_fall_recovery(objects)
    add_radar_mast(objects)
    add_fight_feedback(objects)
    objects.append(city_edge())
    return {"settings": settings, "objects": objects}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(
        os.path.join(here, "..", "assets", "scenes", "levels.json"))
    with open(out, "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
    print("%s: %d bytes" % (out, os.path.getsize(out)))


if __name__ == "__main__":
    main()
