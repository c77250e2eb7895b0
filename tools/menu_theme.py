"""The one look of every menu screen, for the scene generators: the backdrop picture of the
city (tools/make_menu_background.sh renders it from the game's own level), the button
colours by role, the panels, the pressed and disabled tints, the padlock drawn on locked
buttons and the glyphs drawn on buttons beside (or instead of) their words
(tools/make_ui_icons.py)."""

BACKGROUND_PICTURE = "ui/menu_background.png"
# The same street without the player's robot, behind the shops' own robot and guns.
SHOP_PICTURE = "ui/shop_background.png"
LOCK_ICON = "ui/icons/lock.png"

# Button colours by role: the one thing to do next, everything else, and the way back.
ACTION = (0.12, 0.62, 0.28)
SECONDARY = (0.18, 0.34, 0.62)
BACK = (0.66, 0.22, 0.16)
# Titles and prices.
ACCENT = (1.0, 0.80, 0.22, 1.0)
# Panels and dialogs over the backdrop.
PANEL = [0.04, 0.06, 0.10, 0.90]
# The backdrop picture is dimmed so that captions over it read.
BACKDROP_TINT = [0.55, 0.55, 0.62, 1.0]
# Full-screen panels over a menu show the city darker still, so their own pictures lead.
PANEL_BACKDROP_TINT = [0.28, 0.28, 0.33, 1.0]
# Pressed buttons darken; disabled ones go grey and see-through.
PRESSED_TINT = [0.62, 0.62, 0.62, 1.0]
DISABLED_TINT = [0.45, 0.45, 0.48, 0.7]


def rgba(colour):
    colour = list(colour)
    return colour if len(colour) == 4 else colour + [1.0]


def button_states(component):
    """The theme's pressed and disabled tints on a Button component (returned for chaining)."""
    component["pressedTint"] = list(PRESSED_TINT)
    component["disabledTint"] = list(DISABLED_TINT)
    return component


def city_panel(image=None):
    """An opaque full-screen panel (loading, a panel over a menu) as the darker city: sets
    the picture and tint on `image` (a new Image component if none) and returns it."""
    image = image if image is not None else {"type": "Image"}
    image["sprite"] = BACKGROUND_PICTURE
    image["color"] = list(PANEL_BACKDROP_TINT)
    return image


def backdrop_image(fill_rect, name="Backdrop"):
    """The city behind a menu: the rendered picture (16:9) covering the screen at its own
    shape, cut at the edges of a squarer or taller screen, dimmed, letting presses through."""
    return {"name": name, "components": [fill_rect, {"type": "Image", "sprite": BACKGROUND_PICTURE,
                                                     "color": list(BACKDROP_TINT), "raycastTarget": False},
                                         {"type": "CoverPicture", "aspect": 16 / 9}]}


def lock_icon(rect_component, name="LockIcon"):
    """The padlock of a locked button or item."""
    return {"name": name, "components": [rect_component, {"type": "Image", "sprite": LOCK_ICON,
                                                                "raycastTarget": False}]}


def sound_switch(button, path):
    """Makes an icon-only button at scene path `path` the sound switch: SoundToggle on the
    button flips the sound and shows the on or off glyph. Returns the button."""
    icon_only(button, "sound_on", scale=0.6)
    button["components"].append({"type": "SoundToggle", "icon": {"ref": path + "/Icon"},
                                 "onSprite": icon_path("sound_on"), "offSprite": icon_path("sound_off")})
    return button


def icon_path(name):
    """The picture of a glyph that tools/make_ui_icons.py draws."""
    return "ui/icons/%s.png" % name


def icon(name, rect_component, node_name="Icon", color=None):
    """A glyph that lets presses through to the button under it."""
    image = {"type": "Image", "sprite": icon_path(name), "raycastTarget": False}
    if color:
        image["color"] = list(color)
    return {"name": node_name, "components": [rect_component, image]}


def _rect(anchor, pos, size):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def _label_rect(button):
    for child in button.get("children", []):
        if child["name"] == "Label":
            return next(c for c in child["components"] if c["type"] == "RectTransform")
    return None


def _button_size(button):
    r = next(c for c in button["components"] if c["type"] == "RectTransform")
    return r["sizeDelta"]


def with_icon(button, name, size=None):
    """Puts the glyph `name` at the left end of a button and moves its caption over to the
    space on its right (the caption keeps its words). Returns the button."""
    width, height = _button_size(button)
    side = size or min(height * 0.5, 40)
    pad = 10 if height < 80 else 18
    button.setdefault("children", []).append(icon(name, _rect((0, 0.5), (pad + side / 2, 0), (side, side))))
    label = _label_rect(button)
    if label:
        shift = pad + side
        label["sizeDelta"] = [label.get("sizeDelta", [0, 0])[0] - shift, label.get("sizeDelta", [0, 0])[1]]
        pos = label.get("anchoredPosition", [0, 0])
        label["anchoredPosition"] = [pos[0] + shift / 2, pos[1]]
    return button


def icon_only(button, name, scale=0.66):
    """Draws the glyph `name` in the middle of a button in place of its symbol caption
    ("<", "II" and the like, which the glyph says better)."""
    width, height = _button_size(button)
    side = min(width, height) * scale
    button["children"] = [c for c in button.get("children", []) if c["name"] != "Label"]
    button["children"].append(icon(name, _rect((0.5, 0.5), (0, 0), (side, side))))
    return button
