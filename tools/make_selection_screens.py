#!/usr/bin/env python3
"""Writes the selection screens: assets/scenes/robotSelection.json (three robots on a
turntable, prices and buy buttons), gunSelection.json (five guns tapped in the 3D view),
missionSelection.json (six missions with locks) and levelSelection.json (five levels of
the chosen mission). Run from the repository root."""

import json

import menu_theme as theme
import scene_models as models

BLUE = theme.rgba(theme.SECONDARY)
GREEN = theme.rgba(theme.ACTION)
GREY = theme.rgba(theme.SECONDARY)
RED = theme.rgba(theme.BACK)
BACKDROP = (0.07, 0.09, 0.13, 1)


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def fill():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def text(value, size, color=(1, 1, 1, 1), bold=False):
    return {"type": "Text", "text": value, "fontSize": size, "color": list(color), "bold": bold}


def label(value, size, name="Label"):
    return {"name": name, "components": [fill(), text(value, size)]}


def button(name, pos, size, caption, component, method, arg=None, color=BLUE, shortcut=None, pad=None,
           anchor=(0.5, 0.5), children=(), interactable=True, font=26):
    binding = {"target": {"ref": "Screen"}, "component": component, "method": method}
    if arg is not None:
        binding["arg"] = arg
    b = theme.button_states({"type": "Button", "onClick": [binding], "interactable": interactable})
    if shortcut:
        b["shortcut"] = shortcut
    if pad:
        b["gamepadShortcut"] = pad
    return {"name": name, "components": [rect(anchor=anchor, pos=pos, size=size), {"type": "Image", "color": list(color)}, b],
            "children": list(children) + [label(caption, font)]}


def back_button(component, method, arg=None):
    return theme.with_icon(button("Back", (90, 50), (140, 56), "BACK", component, method, arg, color=RED, pad="East",
                                  anchor=(0, 0)), "back")


def lock_marker():
    # First child of a locked button: a dark veil with a padlock along its bottom edge,
    # below the button's own caption.
    return {"name": "Lock", "components": [fill(), {"type": "Image", "color": [0, 0, 0, 0.6], "raycastTarget": False}],
            "children": [theme.lock_icon(rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 8), size=(40, 40)))]}


def panel(name, caption, active=False):
    return {"name": name, "active": active, "components": [fill(), theme.city_panel()],
            "children": [label(caption, 48)]}


def canvas(children, match="expand"):
    # "expand" keeps the whole 1280x720 layout on any screen, narrower or wider;
    # matching the width (0) follows a 3D view whose objects are fitted by the aspect.
    mode = {"screenMatchMode": "expand"} if match == "expand" else {"matchWidthOrHeight": match}
    return {"name": "Canvas", "components": [
        dict({"type": "Canvas", "referenceResolution": [1280, 720]}, **mode), {"type": "RectTransform"}],
        "children": children}




def backdrop(transparent=False):
    # Over a 3D view (the robot on its stand, the gun rack) the view is the backdrop.
    if transparent:
        return {"name": "Backdrop", "components": [fill(), {"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": False}]}
    return theme.backdrop_image(fill())


def city_behind(position, width=52.0, tint=theme.BACKDROP_TINT, name="City"):
    """The empty street standing far behind a shop's 3D view, wide enough to fill a 20:9
    phone; the shop's robots and guns stand in front of it."""
    return {"name": name, "position": list(position), "components": [
        {"type": "SpriteRenderer", "sprite": theme.SHOP_PICTURE, "color": list(tint),
         "size": [width, width * 9 / 16]}]}


def sprite(name, picture, position, size, color=(1, 1, 1, 1)):
    return {"name": name, "position": list(position), "components": [
        {"type": "SpriteRenderer", "sprite": picture, "color": list(color), "size": list(size)}]}


TITLE_FONT = 56


def title(caption, glyph=None):
    """A screen's heading; with a glyph, the glyph stands left of the words (their width
    estimated from the bold face's capitals, about 0.73 of the type size each)."""
    t = {"name": "Title", "components": [rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(900, 80)),
                                         text(caption, TITLE_FONT, theme.ACCENT, True)]}
    if glyph:
        half = 0.73 * TITLE_FONT * len(caption) / 2
        t["children"] = [theme.icon(glyph, rect(anchor=(0.5, 0.5), pos=(-(half + 44), 0), size=(56, 56)),
                                    color=theme.ACCENT)]
    return t


def camera(name="Camera", position=(0, 0, 0), rotation=(0, 0, 0), sky=False):
    return {"name": name, "position": list(position), "rotation": list(rotation), "components": [
        {"type": "Camera", "fieldOfView": 50.0, "clearFlags": "sky" if sky else "color", "backgroundColor": list(BACKDROP)}]}


def sun():
    return {"name": "Sun", "rotation": [30, -50, 0], "components": [{"type": "Light", "color": [1, 0.96, 0.9], "intensity": 1.1}]}


def part(name, mesh, position, scale, color):
    return {"name": name, "position": list(position), "scale": list(scale),
            "components": [{"type": "MeshRenderer", "mesh": mesh, "color": list(color)}]}


def robot(name, style, active):
    # A robot of the shop, one object per part as in the level, turned to face the camera.
    return {"name": name, "active": active, "rotation": [0, 180, 0], "components": [],
            "children": models.robot_parts(style)}


def cash_corner():
    # The player's cash in the top-right corner of a shop, with the coin the buy buttons
    # wear just left of it (room for six figures).
    return {"name": "Cash", "components": [rect(anchor=(1, 1), pivot=(1, 1), pos=(-40, -40), size=(130, 50)),
                                           dict(text("0", 32), alignment="left")],
            "children": [theme.icon("coin", rect(anchor=(0, 0.5), pos=(-24, 0), size=(40, 40)), "Coin")]}


def robot_selection():
    robots = [robot("Robot1", "scout", True),
              robot("Robot2", "brute", False),
              robot("Robot3", "ranger", False)]
    turntable = {"name": "Turntable", "position": [0, 0, 0], "components": [
        {"type": "ObjectRotation", "speed": 35.0, "y": True}], "children": [
        part("Plate", "cylinder", (0, -0.05, 0), (2.6, 0.1, 2.6), (0.25, 0.27, 0.3))] + robots}
    c = "PlayerSelection"
    ui = canvas([
        backdrop(True),
        title("CHOOSE YOUR ROBOT", "robot"),
        cash_corner(),
        theme.icon_only(button("Left", (-420, 0), (90, 90), "<", c, "SelectionBtn", "left", shortcut="Left",
                               pad="LeftShoulder"), "left"),
        theme.icon_only(button("Right", (420, 0), (90, 90), ">", c, "SelectionBtn", "right", shortcut="Right",
                               pad="RightShoulder"), "right"),
        # The price and its button stand right of the robot, between it and the right arrow,
        # so that neither covers the robot on its stand.
        {"name": "Price", "components": [rect(pos=(250, -130), size=(300, 50)), text("Free", 34, (1, 0.85, 0.2, 1), True)]},
        # The padlock left of the price while the robot on the stand is still to be bought.
        theme.lock_icon(rect(pos=(180, -130), size=(40, 40)), "PriceLock"),
        theme.with_icon(button("Buy", (250, -200), (220, 60), "BUY", c, "BuyButton", color=GREEN, shortcut="B",
                               pad="North"), "coin"),
        theme.with_icon(button("Select", (250, -200), (220, 60), "SELECT", c, "ChangeScene", 4, color=GREEN,
                               shortcut="Return", pad="South"), "play"),
        back_button(c, "ChangeScene", 2),
    ])
    screen = {"name": "Screen", "components": [
        {"type": "PlayerSelection", "Players": [{"ref": f"Turntable/Robot{i}"} for i in (1, 2, 3)],
         "leftBtn": {"ref": "Canvas/Left"}, "rightBtn": {"ref": "Canvas/Right"}, "BuyBtn": {"ref": "Canvas/Buy"},
         "SelectBtn": {"ref": "Canvas/Select"}, "buyText": {"ref": "Canvas/Price"}, "coins": {"ref": "Canvas/Cash"},
         "lockMark": {"ref": "Canvas/PriceLock"},
         "buttonSound": "click"},
        {"type": "AudioSource"}]}
    # Straight at the stand: the robot stands in the middle, between the arrows.
    cam = camera(position=(0, 1.8, 6.5), rotation=(0, 0, 0))
    return {"settings": {}, "objects": [cam, sun(), city_behind((0, 1.8, -14)), turntable, screen, ui,
                                        models.music("menuMusic")]}


def gun(name, x, kind, collider=True, sprite=False):
    # A gun laid out on the rack, barrel to the right; the box collider takes the tap.
    comps = [{"type": "BoxCollider", "size": [1.3, 1.0, 0.6], "center": [0, 0.2, 0], "enabled": collider}]
    if sprite:
        # A gun the player cannot afford yet wears a padlock (hidden once the cash is there).
        comps.append({"type": "SpriteRenderer", "sprite": theme.LOCK_ICON, "size": [0.8, 0.8]})
    return {"name": name, "position": [x, 0, 0], "components": comps, "children": [models.gun_on_rack(kind)]}


def tappable(name, position, scale, color):
    return {"name": name, "position": list(position), "scale": list(scale), "components": [
        {"type": "MeshRenderer", "mesh": "box", "color": list(color)}, {"type": "BoxCollider", "size": [1, 1, 1]}]}


def gun_selection():
    xs = [-4.4, -2.2, 0, 2.2, 4.4]
    guns = [gun(f"Gun{i + 1}", xs[i], i + 1, collider=i < 3, sprite=i >= 3) for i in range(5)]
    # The buy buttons sit under the prices (clear of them with or without the banner) with a
    # coin on them; the way back is a red key with the back arrow on it.
    buy4 = {"name": "Gun4Buy", "active": False, "components": [], "children": [
        tappable("buyGun4", (xs[3], -2.45, 0), (1.4, 0.5, 0.2), GREEN),
        sprite("Coin4", theme.icon_path("coin"), (xs[3], -2.45, 0.2), (0.42, 0.42))]}
    buy5 = {"name": "Gun5Buy", "active": False, "components": [], "children": [
        tappable("buyGun5", (xs[4], -2.45, 0), (1.4, 0.5, 0.2), GREEN),
        sprite("Coin5", theme.icon_path("coin"), (xs[4], -2.45, 0.2), (0.42, 0.42))]}
    # The way back keeps to the screen's left side: its x follows the screen's aspect over
    # the 16:9 design aspect.
    edge = {"type": "MultiResGameObject", "DefaultScreenWidth": 1280, "DefaultScreenHeight": 720,
            "MultiresPosition": True}
    # On a screen narrower than 16:9 it shrinks as the rack does, keeping about the size
    # of the other screens' BACK button (at full size it took a third of a phone held
    # upright).
    shrink = {"type": "ShrinkToFit", "DefaultScreenWidth": 1280, "DefaultScreenHeight": 720}
    back = tappable("Back", (-5.2, -2.6, 0), (1.4, 0.6, 0.2), RED)
    back["components"] += [dict(edge), dict(shrink)]
    back_arrow = sprite("BackArrow", theme.icon_path("back"), (-5.2, -2.6, 0.2), (0.5, 0.5))
    back_arrow["components"] += [dict(edge), dict(shrink)]
    # On a screen narrower than 16:9 the whole rack shrinks evenly, so that the guns keep
    # clear of each other (their captions follow them).
    rack = {"name": "Rack", "components": [{"type": "ShrinkToFit", "DefaultScreenWidth": 1280,
                                            "DefaultScreenHeight": 720}],
            "children": guns + [buy4, buy5]}
    # See-through buttons over the guns, the buy buttons and the way back, for the
    # keyboard (Tab, Return) and a gamepad (D-pad, A; B goes back): each does what a tap on
    # its object does, and is pressable only while the object can be tapped.
    def pick(name, target, size, offset=(0, 0, 0), pad=None):
        press = theme.button_states({"type": "Button", "onClick": [
            {"target": {"ref": "Screen"}, "component": "GunSelection", "method": "OnBtnTap", "arg": target}]})
        if pad:
            press["gamepadShortcut"] = pad
        return {"name": name, "components": [
            rect(size=size), {"type": "Image", "color": [1, 1, 1, 0], "raycastTarget": False}, press,
            {"type": "WorldCaption", "target": {"ref": target}, "camera": {"ref": "UICamera"}, "offset": list(offset)},
            {"type": "TapTargetButton", "target": {"ref": target}}]}
    picks = [pick(f"Pick{i + 1}", f"Rack/Gun{i + 1}", (120, 90), (0, 0.2, 0)) for i in range(5)]
    picks += [pick(f"Buy{i}", f"Rack/Gun{i}Buy/buyGun{i}", (130, 50)) for i in (4, 5)]
    picks.append(pick("Back", "Back", (130, 60), pad="East"))
    captions = canvas([
        backdrop(True),
        title("CHOOSE YOUR GUN", "gun"),
        # What the player has to spend, as on the robot shop: the prices are under the guns.
        cash_corner(),
        # Under the title whatever the screen's shape (the rack's captions follow its width).
        {"name": "Hint", "components": [rect(anchor=(0.5, 1), pos=(0, -130), size=(900, 40)),
                                        text("Tap a gun to take it", 26)]},
        # Each price under its gun, kept there by following the gun on the camera's screen
        # (whatever the screen's shape, and with or without the banner strip below the
        # captions), above its buy button.
        {"name": "Prices", "components": [fill()], "children": [
            {"name": f"Price{i + 1}", "components": [
                rect(pos=(-380 + 190 * i, -150), size=(160, 40)), text(price, 26, (1, 0.85, 0.2, 1)),
                {"type": "WorldCaption", "target": {"ref": f"Rack/Gun{i + 1}"}, "camera": {"ref": "UICamera"},
                 "offset": [0, -1.75, 0]}]}
            for i, price in enumerate(["Free", "Free", "Free", "100", "300"])]},
        {"name": "Picks", "components": [fill()], "children": picks},
        panel("Loading", "LOADING..."),
    ], match=0)
    # The loading screen leads on to mission selection after a short pause.
    captions["children"][-1]["components"].append({"type": "LoadingScreen", "sceneIndex": 5, "seconds": 2.0})
    screen = {"name": "Screen", "components": [
        {"type": "GunSelection", "UIcamera": {"ref": "UICamera"}, "gun4": {"ref": "Rack/Gun4"}, "gun5": {"ref": "Rack/Gun5"},
         "gun4Buy": {"ref": "Rack/Gun4Buy"}, "gun5Buy": {"ref": "Rack/Gun5Buy"}, "backBtn": {"ref": "Back"},
         "loadingScreen": {"ref": "Canvas/Loading"}, "coins": {"ref": "Canvas/Cash"}, "bsound": "click"},
        {"type": "AudioSource"}]}
    cam = camera("UICamera", position=(0, 0, 9))
    return {"settings": {}, "objects": [cam, sun(), city_behind((0, 0, -12)), rack, back, back_arrow, screen, captions,
                                        models.music("menuMusic")]}


def facebook():
    # The social network's start-up; the first copy is kept across scene loads and later
    # copies remove themselves, so every screen that shares can carry one.
    return {"name": "Facebook", "components": [{"type": "FacebookScript"}]}


# The game's store page, shared by the level screen's share button (its link is the
# button's own text, like the store-page setting's default).
STORE_PAGE = "https://play.google.com/store/apps/details?id=com.steelshift.game"


def level_share_panel():
    """The level screen's share button: it reaches the social network through the scene's
    FacebookDemo forwarder on "Screen", with the store page as the button's text."""
    share = theme.with_icon(button("ShareButton", (0, 0), (300, 60), "SHARE: OPEN ALL", "FacebookDemo",
                                   "OnShareButtonClicked", STORE_PAGE, color=GREY, shortcut="S"), "share")
    return {"name": "Share", "components": [rect(anchor=(1, 0), pos=(-210, 140), size=(300, 60)),
                                            {"type": "facebooksharing"}], "children": [
        share,
        {"name": "Caption", "components": [rect(pos=(0, 50), size=(360, 30)), text("Share the game to open every level", 18)]}]}


def mission_selection():
    c = "MissionSelection"
    missions = []
    for m in range(1, 7):
        col, row = (m - 1) % 3, (m - 1) // 3
        missions.append(button(f"Mission{m}", (-300 + col * 300, 125 - row * 185), (260, 160), f"MISSION {m}", c,
                               "ChangeScene", f"Mission{m}", shortcut=str(m), children=[lock_marker()],
                               interactable=False))
    ui = canvas([
        backdrop(),
        title("MISSIONS"),
        {"name": "Missions", "components": [rect(size=(1000, 420))], "children": missions},
        theme.with_icon(button("Video", (-210, 60), (300, 60), "WATCH VIDEO: +1", c, "ShowRewardedVideo", color=GREY,
                               shortcut="V", pad="North", anchor=(1, 0)), "video"),
        {"name": "Share", "components": [rect(anchor=(1, 0), pos=(-210, 140), size=(300, 60))], "children": [
            theme.with_icon(button("ShareButton", (0, 0), (300, 60), "SHARE: OPEN ALL", c, "facebookshare", color=GREY,
                                   shortcut="S"), "share"),
            {"name": "Caption", "components": [rect(pos=(0, 50), size=(360, 30)), text("Share the game to open every mission", 18)]},
            # The screenshot share: the picture goes to the desktop (the share sheet on a phone).
            theme.with_icon(button("Screenshot", (-320, -80), (300, 60), "SHARE SCREENSHOT", "NativeShareScript",
                                   "ShareScreenshot", color=GREY, shortcut="C", font=22), "share")]},
        back_button(c, "OnBtnBack"),
        panel("Loading", "LOADING..."),
    ])
    screen = {"name": "Screen", "components": [
        {"type": "MissionSelection", "buttonSound": "click", "loading": {"ref": "Canvas/Loading"},
         "fb_btn_and_text": {"ref": "Canvas/Share"},
         "levelsContent": [{"ref": f"Canvas/Missions/Mission{m}"} for m in range(1, 7)]},
        # The screenshot share has no panel of its own here: the share buttons stay up.
        {"type": "NativeShareScript"},
        {"type": "AudioSource"}]}
    return {"settings": {}, "objects": [camera(), screen, facebook(), ui, models.music("menuMusic")]}


def level_selection():
    c = "LevelSelection"
    levels = [button(f"Level{k}", (-440 + (k - 1) * 220, 20), (190, 190), f"LEVEL {k}", c, "OnBtnLevel", f"Level{k}",
                     shortcut=str(k), children=[lock_marker()]) for k in range(1, 6)]
    ui = canvas([
        backdrop(),
        title("LEVELS"),
        {"name": "Levels", "components": [rect(size=(1120, 220))], "children": levels},
        theme.with_icon(button("Video", (-210, 60), (300, 60), "WATCH VIDEO: +1", c, "ShowRewardedVideo", color=GREY,
                               shortcut="V", pad="North", anchor=(1, 0)), "video"),
        level_share_panel(),
        back_button(c, "OnBtnBack"),
        panel("Loading", "LOADING..."),
    ])
    screen = {"name": "Screen", "components": [
        {"type": "LevelSelection", "buttonSound": "click", "loading": {"ref": "Canvas/Loading"},
         "heading": {"ref": "Canvas/Title"},
         "levelsContent": [{"ref": f"Canvas/Levels/Level{k}"} for k in range(1, 6)]},
        {"type": "FacebookDemo"},
        {"type": "AudioSource"}]}
    return {"settings": {}, "objects": [camera(), screen, facebook(), ui, models.music("menuMusic")]}


if __name__ == "__main__":
    for name, build in (("robotSelection", robot_selection), ("gunSelection", gun_selection),
                        ("missionSelection", mission_selection), ("levelSelection", level_selection)):
        with open(f"assets/scenes/{name}.json", "w") as f:
            json.dump(build(), f, indent=1)
            f.write("\n")
