#!/usr/bin/env python3
"""Writes the start-up scenes: assets/scenes/consent.json (the consent screen),
SplashScreen.json (the intro video and the push start-up) and main.json (the
main menu with its first-visit loading panel, exit dialog, the strip of the
studio's other games and the two promotional panels). Run from the repository
root."""

import copy
import json

import menu_theme as theme
import scene_models as models

BACKGROUND = [0.07, 0.09, 0.13, 1.0]


def obj(name, components=None, children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = components or []
    if children:
        o["children"] = children
    return o


def ref(path):
    return {"ref": path}


def rect(anchor, position, size, pivot=None):
    c = {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor,
         "anchoredPosition": position, "sizeDelta": size}
    if pivot:
        c["pivot"] = pivot
    return c


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def text(name, value, anchor, position, size, font=28, colour=None, bold=False):
    return obj(name, [rect(anchor, position, size),
                      {"type": "Text", "text": value, "fontSize": font, "color": colour or [1, 1, 1, 1],
                       "bold": bold}])


def button(name, label, position, method, target, component, size=(240, 64), colour=theme.SECONDARY,
           shortcut=None, pad=None, anchor=(0.5, 0.5)):
    binding = {"target": ref(target), "component": component, "method": method}
    b = theme.button_states({"type": "Button", "onClick": [binding]})
    if shortcut:
        b["shortcut"] = shortcut
    if pad:
        b["gamepadShortcut"] = pad
    return obj(name, [rect(list(anchor), position, list(size)), {"type": "Image", "color": theme.rgba(colour)}, b],
               [text("Label", label, [0.5, 0.5], [0, 0], list(size), font=26)])


def canvas(children, order=0):
    return obj("Canvas", [{"type": "Canvas", "referenceResolution": [1280, 720], "screenMatchMode": "expand",
                           "sortingOrder": order}, {"type": "RectTransform"}], children)


def backdrop(name="Backdrop", colour=None, active=True, blocks=False):
    return obj(name, [stretch(), {"type": "Image", "color": colour or BACKGROUND, "raycastTarget": blocks}],
               active=active)


def city_backdrop():
    """The menus' picture of the city behind the main menu."""
    return theme.backdrop_image(stretch())


def camera():
    return obj("Camera", [{"type": "Camera", "clearFlags": "color", "backgroundColor": BACKGROUND}])


def scene(objects):
    return {"settings": {}, "objects": objects}


# ---------------------------------------------------------------- consent screen

def consent_scene():
    consent = "ConsentManager"
    terms = obj("TermsPanel", [rect([0.5, 0.5], [0, 0], [820, 460]), {"type": "Image", "color": [0.1, 0.13, 0.2, 0.96]}], [
        text("Title", "Your privacy", [0.5, 0.5], [0, 170], [760, 60], font=40, bold=True),
        text("Body1", "Steelshift is free because it shows ads.", [0.5, 0.5], [0, 90], [760, 40], font=26),
        text("Body2", "May our ad partners use data from this device", [0.5, 0.5], [0, 45], [760, 40], font=26),
        text("Body3", "to show you ads that suit you better?", [0.5, 0.5], [0, 5], [760, 40], font=26),
        text("Body4", "You can change your answer later with the privacy button.", [0.5, 0.5], [0, -45],
             [760, 36], font=20, colour=[0.75, 0.8, 0.9, 1]),
        button("Yes", "Yes, I agree", [-160, -150], "OnClickYes", consent, "UserConsentManager",
               size=(280, 70), colour=theme.ACTION, shortcut="Y", pad="South"),
        button("No", "No, thanks", [160, -150], "OnClickNo", consent, "UserConsentManager",
               size=(280, 70), colour=theme.BACK, shortcut="N", pad="East"),
    ], active=False)
    privacy = theme.with_icon(obj("PrivacyButton", [rect([1.0, 0.0], [-110, 50], [180, 56]),
                                                    {"type": "Image", "color": [0.3, 0.3, 0.4, 1]},
                                                    theme.button_states({"type": "Button", "onClick": []})],
                                  [text("Label", "Privacy", [0.5, 0.5], [0, 0], [180, 56], font=24)], active=False),
                              "privacy")
    ui = canvas([
        # The picture and the title go together once consent is given; the title stands
        # beside the picture, not in it, so that it keeps to the screen's top edge.
        obj("Background", [stretch()], [
            theme.backdrop_image(stretch(), name="Picture"),
            text("Title", "STEELSHIFT", [0.5, 1.0], [0, -80], [800, 90], font=72, colour=[1, 0.85, 0.2, 1], bold=True)]),
        terms, privacy])
    manager = obj(consent, [{"type": "UserConsentManager", "TermsPanel": ref("Canvas/TermsPanel"),
                             "PrivacyButton": ref("Canvas/PrivacyButton"), "Background": ref("Canvas/Background")}])
    return scene([camera(), manager, ui])


# ---------------------------------------------------------------- splash video

def splash_scene():
    black = obj("Camera", [{"type": "Camera", "clearFlags": "color", "backgroundColor": [0, 0, 0, 1]}])
    splash = obj("Splash", [{"type": "SplashScreen", "sceneToLoad": "main"},
                            {"type": "VideoScreen", "file": "BRM.mp4"}])
    # The push service starts here, once per run and after the consent screen.
    push = obj("PushStart", [{"type": "TidecallStart"}])
    return scene([black, splash, push])


# ---------------------------------------------------------------- main menu

def smaller_label(button, font):
    """The button with its caption in a smaller type, for a caption long for its button."""
    for child in button.get("children", []):
        if child["name"] == "Label":
            for component in child["components"]:
                if component["type"] == "Text":
                    component["fontSize"] = font
    return button


def main_buttons():
    menu, c = "MainMenu", "MainMenu"
    side = theme.SECONDARY
    # The row of links keeps to the bottom edge, under the strip of the studio's games, on
    # screens taller than 16:9 too.
    row = {"anchor": (0.5, 0.0), "size": (200, 60), "colour": side}
    return [
        theme.with_icon(button("Play", "PLAY", [0, 90], "btn_play", menu, c, size=(320, 90), colour=theme.ACTION,
                               shortcut="Return", pad="South"), "play", size=52),
        theme.with_icon(button("Feedback", "Rate us", [-450, 110], "feedback", menu, c, **row), "star"),
        # Its caption is the row's longest: a size smaller keeps it clear of its glyph.
        theme.with_icon(smaller_label(button("MoreApps", "More games", [-225, 110], "more_apps", menu, c, **row), 22),
                        "more_games", size=24),
        theme.with_icon(button("Facebook", "Facebook", [225, 110], "facebook_clicked", menu, c, **row), "social"),
        theme.with_icon(button("YouTube", "YouTube", [450, 110], "youtube_clicked", menu, c, **row), "video"),
        theme.with_icon(button("Share", "Share", [0, 110], "facebookshare", menu, c, **row), "share"),
        theme.with_icon(button("Privacy", "Privacy", [-110, 50], "privacy_policy", menu, c, size=(180, 50),
                               colour=side, anchor=(1.0, 0.0)), "privacy"),
        theme.sound_switch(button("Sound", "", [-60, -50], "Toggle", "Canvas/Sound", "SoundToggle", size=(72, 56),
                                  colour=side, anchor=(1.0, 1.0)), "Canvas/Sound"),
        # The back key opens the exit dialog through the menu itself, so this button has no shortcut.
        theme.with_icon(button("Exit", "Exit", [90, -50], "Exit", menu, c, size=(140, 56), colour=theme.BACK,
                               anchor=(0.0, 1.0)), "exit"),
    ]


def exit_dialogue():
    menu, c = "MainMenu", "MainMenu"
    return obj("ExitDialogue", [rect([0.5, 0.5], [0, 0], [620, 320]), {"type": "Image", "color": theme.PANEL}], [
        text("Title", "Leave the game?", [0.5, 0.5], [0, 80], [560, 60], font=40),
        theme.with_icon(button("Yes", "Yes", [-130, -70], "btn_yes", menu, c, size=(200, 64), colour=theme.BACK,
                               shortcut="Y", pad="North"), "exit"),
        theme.with_icon(button("No", "No", [130, -70], "btn_no", menu, c, size=(200, 64), colour=theme.ACTION,
                               shortcut="N", pad="East"), "play"),
    ], active=False)


def link_notice():
    """Says so, for a few seconds, when no browser took the page of a link button or a
    promotion icon (on a desktop without one the press seemed to do nothing). Drawn over
    the promotional panels, whose icons open pages too."""
    return obj("LinkNotice", [rect([0.5, 1.0], [0, -90], [900, 110]),
                              {"type": "Image", "color": theme.PANEL, "raycastTarget": False}], [
        text("Message", "", [0.5, 0.5], [0, 0], [860, 90], font=24),
    ], active=False)


def loading_panel():
    return obj("LoadingPanel", [stretch(), theme.city_panel()], [
        text("Title", "STEELSHIFT", [0.5, 0.5], [0, 120], [800, 90], font=72, colour=[1, 0.85, 0.2, 1], bold=True),
        text("Loading", "Loading...", [0.5, 0.5], [0, -40], [400, 40], font=28),
        obj("LoadingBarFrame", [rect([0.5, 0.5], [0, -100], [620, 34]), {"type": "Image", "color": [0, 0, 0, 0.6]}], [
            obj("LoadingBar", [rect([0.5, 0.5], [0, 0], [612, 26]),
                               {"type": "Image", "color": [1, 0.75, 0.15, 1], "fillMethod": 1, "fillAmount": 0}])]),
    ])


def icon_strip():
    """The strip of the studio's other games, above the row of link buttons. It is
    live from the start (the loading panel covers it and watches it fill)."""
    return {"name": "PromoIconStrip", "template": "templates/promo_icon_strip.json",
            "components": [{"type": "RectTransform", "anchoredPosition": [0, 150], "sizeDelta": [-240, 140]}]}


def icon_panel():
    """Shown by the loading panel once its bar is full: the strip's heading and the
    button that opens the promotional interstitial panel."""
    return obj("AdIconPanel", [rect([0.5, 0.0], [0, 318], [1040, 44])], [
        text("Heading", "MORE GAMES FROM OUR STUDIO", [0.0, 0.5], [260, 0], [520, 40], font=22,
             colour=[1, 0.85, 0.2, 1], bold=True),
        theme.with_icon(button("SeeAll", "See all", [-80, 0], "CallAd", "Canvas/PromoPanels", "LocalInterstitialCall",
                               size=(150, 40), colour=(0.25, 0.3, 0.42), anchor=(1.0, 0.5)), "more_games", size=26),
    ], active=False)


def promo_panels():
    """The promotional interstitial and exit panels, written out from their template
    so that the exit panel's yes and no also answer the main menu's exit question."""
    with open("assets/templates/promo_panels.json") as f:
        panels = json.load(f)
    panels = copy.deepcopy(panels)
    panels["name"] = "PromoPanels"
    here = "Canvas/PromoPanels"

    def rebase(node):
        # Paths inside the template are relative to its root; in the scene they are full paths.
        if isinstance(node, dict):
            if set(node) == {"ref"} and isinstance(node["ref"], str):
                r = node["ref"]
                if r == ".":
                    node["ref"] = here
                elif r.startswith("./"):
                    node["ref"] = here + "/" + r[2:]
            for v in node.values():
                rebase(v)
        elif isinstance(node, list):
            for v in node:
                rebase(v)

    rebase(panels)
    mark_interstitial_panel(panels)
    theme_promo_panels(panels)
    menu = {"target": ref("MainMenu"), "component": "MainMenu"}
    for child in panels["children"]:
        if child["name"] != "ExitPanel":
            continue
        for b in child["children"]:
            extra = {"Yes": "btn_yes", "No": "btn_no"}.get(b["name"])
            if not extra:
                continue
            for comp in b["components"]:
                if comp["type"] == "Button":
                    comp["onClick"].append(dict(menu, method=extra))
    return panels


def theme_promo_panels(panels):
    """The menus' look on the template's panels: the dimmed city behind them in place of a
    black screen, and its buttons in the theme's colours and states with their glyphs."""
    looks = {"Close": (theme.BACK, "back"), "Yes": (theme.BACK, "exit"), "No": (theme.ACTION, "play")}
    for panel in panels["children"]:
        if panel["name"] not in ("InterstitialPanel", "ExitPanel"):
            continue
        for comp in panel["components"]:
            if comp["type"] == "Image":
                theme.city_panel(comp)
        for b in panel.get("children", []):
            if b["name"] not in looks:
                continue
            colour, glyph = looks[b["name"]]
            for comp in b["components"]:
                if comp["type"] == "Image":
                    comp["color"] = theme.rgba(colour)
                if comp["type"] == "Button":
                    theme.button_states(comp)
            theme.with_icon(b, glyph)


def mark_interstitial_panel(panels):
    """Marks the panel that See all shows (LocalInterstitialCall.CallAd)."""
    for child in panels["children"]:
        if child["name"] == "InterstitialPanel":
            child["components"].append({"type": "OnInterstitialCalled"})


def promo_persistent():
    """The run-long holders of the promotion pictures, kept across scene loads."""
    return {"name": "PromoPersistent", "template": "templates/promo_persistent.json"}


def main_scene():
    ui = canvas([
        city_backdrop(),
        text("Title", "STEELSHIFT", [0.5, 1.0], [0, -90], [900, 110], font=96, colour=theme.ACCENT, bold=True),
        *main_buttons(),
        icon_strip(),
        icon_panel(),
        exit_dialogue(),
        promo_panels(),
        link_notice(),
        loading_panel(),
    ])
    menu = obj("MainMenu", [
        {"type": "MainMenu", "exitDialogue": ref("Canvas/ExitDialogue"), "play": ref("Canvas/Play"),
         "feedback_btn": ref("Canvas/Feedback"), "moreapps": ref("Canvas/MoreApps"),
         "facebook_btn": ref("Canvas/Facebook"), "youtube_btn": ref("Canvas/YouTube")},
        {"type": "LinkNotice", "panel": ref("Canvas/LinkNotice"), "message": ref("Canvas/LinkNotice/Message")},
        {"type": "DailyBonus"}])
    loading = obj("LoadingManager", [{"type": "LoadingFirstScene", "loadingbar": ref("Canvas/LoadingPanel/LoadingBarFrame/LoadingBar"),
                                      "loadingPanel": ref("Canvas/LoadingPanel"), "AdIconPanel": ref("Canvas/AdIconPanel")}])
    return scene([camera(), promo_persistent(), menu, loading, ui, models.music("menuMusic")])


if __name__ == "__main__":
    for name, build in (("consent", consent_scene), ("SplashScreen", splash_scene), ("main", main_scene)):
        with open(f"assets/scenes/{name}.json", "w") as f:
            json.dump(build(), f, indent=1)
            f.write("\n")
