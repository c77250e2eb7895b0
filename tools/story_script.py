"""The words of the mission stories, shared by the tools that make their voice clips,
their pictures and their scenes (make_story_voices.py, make_story_pictures.py,
make_story_scenes.py).

Each mission opens with a voiced picture story of two to four pages; each page is a
picture and the lines spoken over it. A story scene is named "story" followed by the
global level number it comes before, so the typewriter in it picks its text by that
number; the levels below carry a typed text only.
"""

# Mission number -> pages; a page is (picture name, [lines]). Picture names are the
# drawings of make_story_pictures.py.
MISSIONS = {
    1: [
        ("city_night", ["Steel City. Night falls, and the robot gangs take the streets.",
                        "I am Officer Steel, a police robot that rides as a motorbike."]),
        ("wanted", ["Mister R B runs the gangs from the shadows.",
                    "His guard robots patrol every block around his club."]),
        ("robot_ready", ["Clear them out, and bring him in."]),
    ],
    2: [
        ("prison", ["Mister R B is behind bars, but the streets are not quiet.",
                    "His brother moves drugs through the city.",
                    "And Mister R B knows where he hides."]),
        ("sea_port", ["The trail leads to the sea port on the country side.",
                      "Stop his robots before the ship sails."]),
    ],
    3: [
        ("city_night", ["With both brothers locked up, their robots fight over the city.",
                        "Three new bosses split the streets between them."]),
        ("convoy", ["Their armoured cars carry stolen guns at night.",
                    "Wreck the convoys and break the gangs."]),
    ],
    4: [
        ("explosion", ["Explosions shake the old quarter.",
                       "Someone is smuggling explosives into Steel City."]),
        ("wanted", ["The prisoners talk. One name comes up again and again."]),
        ("tower", ["Doctor Jay hides in the main city building.",
                   "Get there before the city burns."]),
    ],
    5: [
        ("army", ["Doctor Jay only built the bombs. The money came from outside.",
                  "A robot army gathers at the edge of the city."]),
        ("city_night", ["Their scouts are already in the streets.",
                        "Find them, and stop them one by one."]),
    ],
    6: [
        ("army", ["This is the last night.",
                  "The army's commander leads the attack himself."]),
        ("robot_ready", ["Every robot you have beaten was his.",
                         "Ride out, Officer Steel. The city is counting on you."]),
    ],
}

# Typed texts of the story scenes whose number has no text of the typewriter's own.
TYPED_TEXTS = {
    11: "Cop: Both brothers are locked up.\nChief: Then who runs their robots now?\nCop: Three bosses. I'll take them one by one.",
    21: "Chief: Dr. jay talked.\nCop: Who paid him?\nChief: An army at the city's edge. Stop their scouts.",
    26: "Chief: Their commander is in the city.\nCop: Then tonight it ends.",
}

# Levels that open with a typed text only (the typewriter's own texts for them).
TYPED_ONLY_LEVELS = [2, 9, 17]


def first_level(mission):
    """The global number of the first level of `mission`."""
    return 1 + 5 * (mission - 1)


def clip_name(mission, page, line):
    """Resource name of a voice clip (assets/audio/<name>.wav); page and line count from 1."""
    return f"story/m{mission}_p{page}_l{line}"


def picture_file(name):
    """A picture's path under assets/."""
    return f"story/{name}.png"
