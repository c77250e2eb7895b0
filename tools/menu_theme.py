"""The one look of every menu screen, for the scene generators: the backdrop picture of the
city (tools/make_menu_background.sh renders it from the game's own level), the button
colours by role, the panels, and the padlock drawn on locked buttons
(tools/make_ui_icons.py)."""

BACKGROUND_PICTURE = "ui/menu_background.png"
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
# Pressed buttons darken; disabled ones go grey and see-through.
PRESSED_TINT = [0.72, 0.72, 0.72, 1.0]
DISABLED_TINT = [0.45, 0.45, 0.48, 0.7]


def rgba(colour):
    colour = list(colour)
    return colour if len(colour) == 4 else colour + [1.0]


def button_states(component):
    """The theme's pressed and disabled tints on a Button component (returned for chaining)."""
    component["pressedTint"] = list(PRESSED_TINT)
    component["disabledTint"] = list(DISABLED_TINT)
    return component


def backdrop_image(fill_rect, name="Backdrop"):
    """The city behind a menu: the rendered picture stretched over the screen, dimmed,
    letting presses through."""
    return {"name": name, "components": [fill_rect, {"type": "Image", "sprite": BACKGROUND_PICTURE,
                                                     "color": list(BACKDROP_TINT), "raycastTarget": False}]}


def lock_icon(rect_component):
    """The padlock of a locked button."""
    return {"name": "LockIcon", "components": [rect_component, {"type": "Image", "sprite": LOCK_ICON,
                                                                "raycastTarget": False}]}
