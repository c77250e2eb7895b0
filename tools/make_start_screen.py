#!/usr/bin/env python3
"""Writes the stand-in start screen (assets/scenes/consent.json and main.json):
a title, the cash, a 6 x 5 grid of level buttons (one row per mission) and a
quit button, driven by the StartScreen component. Run from the repository root."""

import json

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r

def text(value, size, color=(1, 1, 1, 1), bold=False):
    return {"type": "Text", "text": value, "fontSize": size, "color": list(color), "bold": bold}

def label(value, size):
    return {"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        text(value, size)]}

def button(name, pos, size, caption, method, arg=None, color=(0.2, 0.45, 0.85, 1), shortcut=None):
    binding = {"target": {"ref": "Menu"}, "component": "StartScreen", "method": method}
    if arg is not None:
        binding["arg"] = arg
    b = {"type": "Button", "onClick": [binding]}
    if shortcut:
        b["shortcut"] = shortcut
    return {"name": name, "components": [rect(pos=pos, size=size), {"type": "Image", "color": list(color)}, b],
            "children": [label(caption, 24)]}

def scene():
    buttons, rows = [], []
    for mission in range(1, 7):
        y = 150 - (mission - 1) * 70
        rows.append({"name": f"Mission{mission}", "components": [rect(pos=(-330, y), size=(180, 50)),
                     text(f"Mission {mission}", 24, (0.85, 0.9, 1, 1))]})
        for k in range(1, 6):
            level = k + 5 * (mission - 1)
            buttons.append(button(f"Level{level}", (-210 + k * 110, y), (96, 54), str(level), "PlayLevel", level))
    canvas = {"name": "Canvas", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}, {"type": "RectTransform"}],
        "children": [
            {"name": "Backdrop", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "color": [0.07, 0.09, 0.13, 1], "raycastTarget": False}]},
            {"name": "Title", "components": [rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -30), size=(800, 90)),
                                              text("STEELSHIFT", 72, (1, 0.85, 0.2, 1), True)]},
            {"name": "Cash", "components": [rect(anchor=(1, 1), pivot=(1, 1), pos=(-40, -40), size=(260, 50)),
                                             text("Cash 0", 30)]},
            {"name": "Levels", "components": [rect(size=(900, 440))], "children": rows + buttons},
            button("Quit", (0, -300), (200, 56), "Quit", "Quit", None, (0.45, 0.2, 0.2, 1), "Escape"),
        ]}
    menu = {"name": "Menu", "components": [{
        "type": "StartScreen", "cashText": {"ref": "Canvas/Cash"},
        "levelButtons": [{"ref": f"Canvas/Levels/Level{l}"} for l in range(1, 31)]}]}
    camera = {"name": "Camera", "components": [{"type": "Camera", "clearFlags": "color",
                                                "backgroundColor": [0.07, 0.09, 0.13, 1]}]}
    return {"settings": {}, "objects": [camera, menu, canvas]}

if __name__ == "__main__":
    for name in ("consent", "main"):
        with open(f"assets/scenes/{name}.json", "w") as f:
            json.dump(scene(), f, indent=1)
            f.write("\n")
