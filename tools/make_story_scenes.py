#!/usr/bin/env python3
"""Writes the story scenes assets/scenes/story<L>.json, one for each level L that opens
with a story (level selection passes through it on the way to "levels"):

- the first level of each mission: a voiced picture story (MissionStory) whose pages
  are the pictures of make_story_pictures.py with the lines of story_script.py spoken
  by the clips of make_story_voices.py, then the main camera object with a typed text
  (TextTyping);
- levels 2, 9 and 17: the typed text alone.

StoryStart begins the story (or the typed text) once no ad covers the screen; each
typed text ends by hiding itself, and StoryExit then loads "levels". Run from the
repository root."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_selection_screens import fill, rect  # noqa: E402  (the screens' layout helpers)
import menu_theme as theme  # noqa: E402
import scene_models as models  # noqa: E402
from story_script import MISSIONS, TYPED_ONLY_LEVELS, TYPED_TEXTS, clip_name, first_level, picture_file  # noqa: E402

GOLD = [1, 0.85, 0.2, 1]
GREY = theme.rgba(theme.SECONDARY)
# Escape is the back key, which never leaves a screen on the desktop; skipping goes on.
SKIP_KEY = "Return"


def stretch(anchor_min, anchor_max, pivot=(0.5, 0.5), pos=(0, 0), height=0):
    # A rectangle spanning a share of its parent, so it keeps inside the screen at any shape
    # (with a fixed height when the anchors share a y).
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": [0, height]}


def text(value, size, color=(1, 1, 1, 1), bold=False, alignment="center"):
    return {"type": "Text", "text": value, "fontSize": size, "color": list(color), "bold": bold,
            "alignment": alignment}


def canvas(children, order=0):
    return {"name": "Canvas", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "screenMatchMode": "expand", "sortingOrder": order},
        {"type": "RectTransform"}], "children": children}


def camera(name, tag=None, active=True, extra=()):
    o = {"name": name, "active": active, "components": [
        {"type": "Camera", "fieldOfView": 50.0, "clearFlags": "color", "backgroundColor": [0.02, 0.02, 0.04, 1]}]
        + list(extra)}
    if tag:
        o["tag"] = tag
    return o


def skip_button(target, component, method):
    return theme.with_icon({"name": "Skip", "components": [
        rect(anchor=(1, 1), pivot=(1, 1), pos=(-32, -28), size=(170, 58)), {"type": "Image", "color": GREY},
        theme.button_states({"type": "Button", "shortcut": SKIP_KEY, "gamepadShortcut": "South",
                             "onClick": [{"target": {"ref": target}, "component": component, "method": method}]})],
        "children": [{"name": "Label", "components": [fill(), text("SKIP", 26, bold=True)]}]}, "next")


def story(mission):
    """The voiced picture story of `mission`, on the object "Story"."""
    pages = MISSIONS[mission]
    page_objects, fields = [], {}
    for p, (picture, lines) in enumerate(pages, start=1):
        line_objects = [{"name": f"Line{n}", "active": False, "components": [
            stretch((0.04, 0), (0.96, 0), pivot=(0.5, 0), pos=(0, 28), height=84),
            {"type": "Image", "color": [0, 0, 0, 0.72], "raycastTarget": False},
            text(line, 30)]} for n, line in enumerate(lines, start=1)]
        page_objects.append({"name": f"Page{p}", "active": p == 1, "components": [
            fill(), {"type": "Image", "sprite": picture_file(picture), "raycastTarget": False}],
            "children": line_objects})
        fields[f"audioClip{p}"] = [clip_name(mission, p, n) for n in range(1, len(lines) + 1)]
        fields[f"text{p}"] = [{"ref": f"Story/Canvas/Page{p}/Line{n}"} for n in range(1, len(lines) + 1)]
    heading = {"name": "Title", "components": [rect(anchor=(0, 1), pivot=(0, 1), pos=(36, -30), size=(420, 54)),
                                               text(f"MISSION {mission}", 40, GOLD, True, "left")]}
    ui = canvas([{"name": "Backdrop", "components": [fill(), {"type": "Image", "color": [0, 0, 0, 1],
                                                               "raycastTarget": False}]}]
                + page_objects + [heading, skip_button("Story", "MissionStory", "SkipBtn")])
    component = {"type": "MissionStory", "Images": [{"ref": f"Story/Canvas/Page{p}"} for p in range(1, len(pages) + 1)],
                 "MainCamera": {"ref": "MainCamera"}}
    component.update(fields)
    return {"name": "Story", "active": False, "components": [component, {"type": "AudioSource"}],
            "children": [camera("StoryCamera"), ui]}


def typewriter(level):
    """The main camera object with the typed text of `level` and the way on to the level."""
    typed = {"name": "Typewriter", "components": [
        # The city behind the typed text, dimmed well down so the text on its frame reads.
        fill(), {"type": "Image", "sprite": theme.BACKGROUND_PICTURE, "color": [0.4, 0.4, 0.46, 1]},
        {"type": "TextTyping", "clip": "story/type", "StoryText": TYPED_TEXTS.get(level, ""),
         "StoryBoard": {"ref": "MainCamera/Canvas/Typewriter/Board"},
         "audioSource": {"ref": "MainCamera/Canvas/Typewriter"}},
        {"type": "AudioSource"}], "children": [
        {"name": "Heading", "components": [rect(anchor=(0, 1), pivot=(0, 1), pos=(60, -40), size=(600, 54)),
                                           text(f"LEVEL {level}", 40, GOLD, True, "left")]},
        {"name": "Frame", "components": [stretch((0.04, 0.15), (0.96, 0.82)),
                                          {"type": "Image", "color": list(theme.PANEL), "raycastTarget": False}]},
        # The typed lines start at the frame's top and stay where they are typed (centred,
        # the block moved up half a line with every line break).
        {"name": "Board", "active": False, "components": [
            stretch((0.06, 0.17), (0.94, 0.8)),
            dict(text("", 32, (0.85, 1, 0.85, 1), alignment="left"), verticalAlignment="top")]},
        skip_button("MainCamera/Canvas/Typewriter", "TextTyping", "Skip")]}
    loading = {"name": "Loading", "components": [fill(), text("LOADING...", 48)]}
    ui = canvas([loading, typed], order=1)
    exit_ = {"type": "StoryExit", "typewriter": {"ref": "MainCamera/Canvas/Typewriter"}, "sceneName": "levels"}
    main = camera("MainCamera", tag="MainCamera", active=False, extra=[exit_])
    main["children"] = [ui]
    return main


def scene(level):
    objects = []
    mission = next((m for m in MISSIONS if first_level(m) == level), None)
    if mission is not None:
        objects.append(story(mission))
    objects.append(typewriter(level))
    # The story, or else the typewriter, begins once no ad covers the screen.
    objects.append({"name": "StoryStart", "components": [
        {"type": "StoryStart", "first": {"ref": "Story" if mission is not None else "MainCamera"}}]})
    # The story is told without the menus' music under it.
    objects.append(models.music())
    return {"settings": {}, "objects": objects}


def story_levels():
    return sorted([first_level(m) for m in MISSIONS] + TYPED_ONLY_LEVELS)


if __name__ == "__main__":
    for level in story_levels():
        with open(f"assets/scenes/story{level}.json", "w") as f:
            json.dump(scene(level), f, indent=1)
            f.write("\n")
    print("story scenes for levels", story_levels())
