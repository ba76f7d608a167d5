#!/usr/bin/env python3
"""Writes the scenes of chapter three (content/scenes/Level03NN.json): the studio desk every level stands on
and each level's controls on it. Run it after changing a layout: python3 tools/desk_scenes.py

The desk: a matte black face with a brushed aluminium meter bridge along its top edge (the red tally lamps on
the left, the headphones on the right), aluminium channel strips, printed lines that show what feeds what.
The camera looks straight down: screen-up is -Z, screen-right +X; the face is 4 wide and 6.2 tall."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
PANEL_W, PANEL_H, PANEL_Z = 4.0, 6.2, 0.3
BRIDGE_Z = -2.15  # centre of the meter bridge


def box(pos, size, material, **extra):
    part = {"shape": "box", "position": list(pos), "size": list(size), "material": material}
    part.update(extra)
    return part


def desk(parts=()):
    """The face, its rim, the meter bridge and whatever a level prints on it (material 2 is the print,
    3 the aluminium, 4 the band paint)."""
    face = [
        box([0, -0.15, 0], [PANEL_W, 0.3, PANEL_H], 0),
        box([0, -0.16, 0], [PANEL_W + 0.12, 0.28, PANEL_H + 0.12], 1, bevel=0.02),
        box([0, 0.004, BRIDGE_Z - PANEL_Z], [PANEL_W - 0.1, 0.008, 1.45], 3),
        box([0, 0.009, BRIDGE_Z - PANEL_Z + 0.74], [PANEL_W - 0.1, 0.004, 0.025], 2),
    ]
    return {
        "name": "Panel",
        "position": [0, 0, PANEL_Z],
        "components": [
            {
                "type": "MeshRenderer",
                "parts": face + [dict(p, position=[p["position"][0], p["position"][1], p["position"][2] - PANEL_Z])
                                 for p in parts],
                "materials": ["Materials/Desk03Face", "Materials/Desk03Rim", "Materials/Desk03Print",
                              "Materials/Desk03Alu", "Materials/Desk03Band"],
            }
        ],
    }


def line(x0, z0, x1, z1, width=0.03):
    """A printed line from (x0, z0) to (x1, z1), straight across or straight down."""
    if abs(x1 - x0) > abs(z1 - z0):
        return box([(x0 + x1) / 2, 0.006, (z0 + z1) / 2], [abs(x1 - x0) + width, 0.004, width], 2)
    return box([(x0 + x1) / 2, 0.006, (z0 + z1) / 2], [width, 0.004, abs(z1 - z0) + width], 2)


def strip(x, z, w, h):
    """An aluminium channel strip set into the face."""
    return box([x, 0.003, z], [w, 0.006, h], 3, bevel=0.01)


def screws():
    return [{"prefab": "Screw", "name": f"Screw{i + 1}", "position": [x, 0, z]}
            for i, (x, z) in enumerate([(-1.86, -2.72), (1.86, -2.72), (-1.86, 3.32), (1.86, 3.32)])]


def obj(prefab, name, x, z, scale=None, **extra):
    o = {"prefab": prefab, "name": name, "position": [x, 0, z]}
    if scale is not None:
        o["scale"] = scale
    o.update(extra)
    return o


def cap(colour):
    """A coloured fader cap: the studio desk's faders are told apart by colour."""
    return {"Track/Fader": {"components": {"MeshRenderer": {"materials": [f"Materials/Desk03Cap{colour}",
                                                                          "Materials/GadgetWhite"]}}}}


def headphones():
    return obj("Headphones0301", "Headphones0301_1", 1.2, BRIDGE_Z, 0.95,
               comment="The goal: pulsing red until the level is solved.")


def tally(names, first_x=-1.55, step=0.36, z=BRIDGE_Z, scale=0.55):
    return [obj("Led0302", n, first_x + i * step, z, scale) for i, n in enumerate(names)]


def scene(name, comment, script, children):
    return {
        "comment": comment,
        "objects": [
            {
                "name": "Main Camera",
                "position": [0, 10, 0],
                "rotation": [-90, 0, 0],
                "comment": "Looks straight down at the desk: screen-up is -Z, screen-right +X.",
                "components": [{"type": "Camera", "fieldOfView": 40, "backgroundColor": [0.04, 0.035, 0.03, 1]}],
            },
            {
                "name": "Background",
                "position": [0, -1.5, 0],
                "comment": "The studio floor the desk stands on; hidden with the desk for the cutscene.",
                "components": [
                    {"type": "MeshRenderer", "parts": [{"shape": "box", "size": [48, 0.1, 48]}],
                     "materials": ["Materials/Desk03Backdrop"]}
                ],
            },
            {"name": "CameraPivot", "comment": "The desk; the orbit turns it. Gadgets stand on its face (y = 0).",
             "children": children},
            {"name": "LevelController",
             "components": [{"type": "InputController"}, {"type": "LevelFinished"}, {"type": script}]},
            {"name": "UIScripts",
             "components": [{"type": "UIScripts", "stars0": "GUI/stars0", "stars1": "GUI/stars1",
                             "stars2": "GUI/stars2", "stars3": "GUI/stars3"}],
             "children": [{"prefab": "inGameGUI"}]},
        ],
    }


def level0301():
    xs = [-1.1, 0.0, 1.1]
    prints = [line(x, 0.55, x, -0.6) for x in xs] + [line(-1.1, -0.6, 1.2, -0.6), line(1.2, -0.6, 1.2, -1.5)]
    prints += [strip(x, 1.35, 0.9, 2.2) for x in xs]
    children = [desk(prints)] + screws() + [headphones()]
    children += [obj("Button0301", f"Button0301_{i + 1}", x, 1.0, 1.1) for i, x in enumerate(xs)]
    return scene("Level0301", "Three illuminated channel buttons; all three lit at once put the desk on air.",
                 "Level0301Controller", children)


def level0302():
    prints = [strip(0, 1.2, 1.5, 2.6), line(0, 0.55, 0, -0.2)]
    children = [desk(prints)] + screws() + [headphones()]
    children += tally([f"Led0302_{i + 1}" for i in range(8)], first_x=-1.19, step=0.34, z=-0.45, scale=0.6)
    children += [obj("Led03022", "Led03022_1", 0, 0.35, 0.9, comment="The beat."),
                 obj("Button0302", "Button0302_1", 0, 1.6, 1.5)]
    return scene("Level0302", "Tap with the amber beat: eight in a row light the tally and put the desk on air.",
                 "Level0302Controller", children)


def level0303():
    xs = [-1.5 + 0.6 * i for i in range(6)]
    prints = [strip(0, 1.9, 1.5, 1.6), line(-1.5, 0.45, 1.5, 0.45), line(0, 0.45, 0, 1.2)]
    children = [desk(prints)] + screws() + [headphones()]
    children += [obj("Led0302", f"Led0302_{i + 1}", x, -0.1, 0.8) for i, x in enumerate(xs)]
    children += [obj("Led03022", f"Led03022_{i + 1}", x, -0.85, 0.55) for i, x in enumerate(xs)]
    children += tally([f"Led0302_{i + 7}" for i in range(3)])
    children += [obj("Button0305", "Button0305_1", 0, 1.9, 1.5)]
    return scene("Level0303", "Hold the key for as many lamps as the amber cue marks: three notes put the desk on air.",
                 "Level0303Controller", children)


def meter_band(lo, hi, r=0.6, pieces=6):
    """Green paint on the VU meter's face from value lo to hi (the needle swings from -42 to 42 degrees
    about its pivot, 0.38 below the face's centre)."""
    import math
    parts = []
    for k in range(pieces):
        v = lo + (hi - lo) * (k + 0.5) / pieces
        a = -42 + 84 * v
        x, z = r * math.sin(math.radians(a)), 0.38 - r * math.cos(math.radians(a))
        w = 2 * r * math.sin(math.radians(84 * (hi - lo) / pieces / 2)) + 0.01
        parts.append({"shape": "box", "position": [round(x, 4), 0.146, round(z, 4)], "rotation": [0, round(-a, 3), 0],
                      "size": [round(w, 4), 0.006, 0.08], "material": 0})
    return {"name": "Band", "components": [{"type": "MeshRenderer", "parts": parts,
                                             "materials": ["Materials/Desk03Band"]}]}


def level0304():
    sockets = [-1.45, -0.55, 0.55, 1.45]
    prints = [line(0, -1.35, 0, -1.0), line(0, -0.2, 0, 0.0), line(-1.0, 0.0, 1.0, 0.0),
              line(-1.0, 0.0, -1.0, 0.2), line(1.0, 0.0, 1.0, 0.2), line(-1.0, 1.0, -1.0, 1.3),
              line(1.0, 1.0, 1.0, 1.3), line(-1.45, 1.3, -0.55, 1.3), line(0.55, 1.3, 1.45, 1.3)]
    prints += [line(x, 1.3, x, 1.75) for x in sockets]
    prints += [box([0, 0.006, -1.42], [0.24, 0.004, 0.14], 2)]
    children = [desk(prints)] + screws() + [headphones()]
    children += [obj("Switch0301", "Switch0301_1", 0, -0.6, 1.1, comment="The root: off sends the signal left."),
                 obj("Switch0302", "Switch0302_1", -1.0, 0.6, 1.1, comment="Left branch: off to socket 1."),
                 obj("Switch0303", "Switch0303_1", 1.0, 0.6, 1.1, comment="Right branch: off to socket 3.")]
    children += [obj("Led03022", "Led03022_1", -0.5, 0.0, 0.55), obj("Led03022", "Led03022_2", 0.5, 0.0, 0.55)]
    children += [obj("Led03022", f"Led03022_{i + 3}", x, 2.0, 0.85) for i, x in enumerate(sockets)]
    children += tally([f"Led0302_{i + 1}" for i in range(6)], first_x=-1.6, step=0.3, scale=0.45)
    return scene("Level0304", "Three points route the signal to four sockets: each asked socket in turn, never a wrong one.",
                 "Level0304Controller", children)


def level0305():
    import math
    children = [desk([strip(0, 0.5, 3.2, 3.2)])] + screws() + [headphones()]
    children += [obj("Knob0301", "Knob0301_1", 0, 0.5, 1.25)]
    for i in range(12):
        a = math.radians(30 * i)
        children.append(obj("Led03022", f"Led03022_{i + 1}", round(1.3 * math.sin(a), 4),
                            round(0.5 - 1.3 * math.cos(a), 4), 0.5))
    children += tally([f"Led0302_{i + 1}" for i in range(8)], first_x=-1.65, step=0.27, scale=0.42)
    return scene("Level0305", "Ride the knob with the amber band as it creeps round: the red tally fills while it is held inside.",
                 "Level0305Controller", children)


def level0306():
    prints = [strip(-0.7, 1.0, 0.8, 2.5), strip(0.7, 1.0, 0.8, 2.5), line(-0.7, -0.3, -0.7, -0.15),
              line(0.7, -0.3, 0.7, -0.15), line(-0.7, -0.3, 0.7, -0.3)]
    children = [desk(prints)] + screws() + [headphones()]
    children += [obj("VUMeter0301", "VUMeter0301_1", 0, -0.95, 1.0, children=[meter_band(0.4, 0.6)],
                     overrides={"": {"components": {"VUMeter0301Controller": {"speed": 3}}}},
                     comment="The faders' mean."),
                 obj("EQ0302", "EQ0302_1", -0.7, 1.0, 1.0, overrides=cap("Blue"), comment="Starts at the top."),
                 obj("EQ0301", "EQ0301_1", 0.7, 1.0, 1.45, overrides=cap("Red"), comment="Starts at the bottom.")]
    children += tally([f"Led0302_{i + 1}" for i in range(2)])
    return scene("Level0306", "Crossfade: swap the faders with the meter in its green band all the way.",
                 "Level0306Controller", children)


def level0307():
    xs = [-1.1, 0.0, 1.1]
    # Switches 2 and 3 run down to their own depth, across to the button they arm, and down to it. Switch 1's
    # line goes round the outside and feeds button 3 from below: straight across it would run down switch 3's
    # own line, and the two would read as one (switch 3 to button 3).
    arms = {1: 0, 2: 1}
    prints = [line(xs[0], -0.15, xs[0], -0.05), line(xs[0], -0.05, -1.75, -0.05), line(-1.75, -0.05, -1.75, 2.45),
              line(-1.75, 2.45, xs[2], 2.45), line(xs[2], 2.45, xs[2], 2.05)]
    for k, depth in ((1, 0.3), (2, 0.55)):
        sx, bx = xs[k], xs[arms[k]]
        prints += [line(sx, -0.15, sx, depth), line(sx, depth, bx, depth), line(bx, depth, bx, 0.95)]
    prints += [strip(x, 1.4, 0.9, 1.3) for x in xs]
    children = [desk(prints)] + screws() + [headphones()]
    children += [obj(f"Switch030{k + 1}", f"Switch030{k + 1}_1", x, -0.6, 1.1) for k, x in enumerate(xs)]
    children += [obj("Button0303", f"Button0303_{i + 1}", x, 1.4, 1.1) for i, x in enumerate(xs)]
    return scene("Level0307", "Arm each channel with its own switch alone, as the lines show, and light the lenses from the left.",
                 "Level0307Controller", children)


def level0308():
    # Two lanes side by side, each key under its amber lamp; the ten tally lamps in a row across the face.
    prints = [strip(-0.85, 1.05, 1.2, 2.3), strip(0.85, 1.05, 1.2, 2.3),
              line(-0.85, 0.35, -0.85, 1.0), line(0.85, 0.35, 0.85, 1.0)]
    children = [desk(prints)] + screws() + [headphones()]
    children += tally([f"Led0302_{i + 1}" for i in range(10)], first_x=-1.35, step=0.3, z=-0.6, scale=0.5)
    children += [obj("Led03022", "Led03022_1", -0.85, 0.35, 0.8, comment="The fast lane's beat."),
                 obj("Led03022", "Led03022_2", 0.85, 0.35, 0.8, comment="The slow lane's beat, every third."),
                 obj("Button0302", "Button0302_1", -0.85, 1.6, 1.2, comment="The fast key, re-armed at once."),
                 obj("Button0304", "Button0304_1", 0.85, 1.6, 1.2, comment="The slow key, re-armed after its clip.")]
    return scene("Level0308", "Two keys: each beat on its own lane's key, ten in a row put the desk on air.",
                 "Level0308Controller", children)


def level0309():
    prints = [strip(-1.0, 1.0, 0.9, 2.7), strip(0.75, 1.0, 2.0, 2.7), line(-1.0, -0.3, -1.0, -0.45),
              line(0.75, -0.3, 0.75, -0.45), line(-1.0, -0.45, 0.75, -0.45)]
    children = [desk(prints)] + screws() + [headphones()]
    children += [obj("VUMeter0301", "VUMeter0301_1", 0, -1.05, 1.0,
                     children=[meter_band(0.7, 0.8), dict(meter_band(0.45, 0.55), name="Band2")],
                     comment="The fader times the gain."),
                 obj("EQ0302", "EQ0302_1", -1.0, 1.1, 1.0, overrides=cap("Blue")),
                 obj("Led03022", "Led03022_1", -1.0, 2.55, 0.5, comment="Noise: the fader too low."),
                 obj("Knob0302", "Knob0302_1", 0.75, 0.9, 1.3,
                     overrides={"": {"components": {"Knob0302Controller": {"min": 0, "max": 330}}}}),
                 obj("Led03022", "Led03022_2", 0.0, 0.9, 0.5, comment="Clip: the gain too high (beside the knob at 270 degrees).")]
    children += tally([f"Led0302_{i + 1}" for i in range(2)])
    return scene("Level0309", "Gain staging: fader high, gain just below clipping, the needle in the green; then the second band.",
                 "Level0309Controller", children)


def level0310():
    # The talkback key feeds three lanes; each lane's switch and amber lamp, then its goal: speaker A's and
    # B's red lamps on the left, the headphones' lane straight up to the headphones on the bridge.
    lanes = [1.2, -1.2, 0.0]  # headphones, speaker A, speaker B
    prints = [line(0, 2.2, 0, 1.0), line(-1.2, 1.0, 1.2, 1.0)]
    prints += [line(x, 1.0, x, 0.75) for x in lanes] + [line(x, -0.15, x, -0.45) for x in lanes]
    prints += [line(x, -0.75, x, -1.0) for x in lanes[1:]] + [line(1.2, -0.75, 1.2, -1.45)]
    children = [desk(prints)] + screws() + [headphones()]
    children += tally([f"Led0302_{i + 1}" for i in range(3)])
    children += [obj("Switch0301", "Switch0301_1", lanes[0], 0.3, 1.1, comment="The headphones' route."),
                 obj("Switch0302", "Switch0302_1", lanes[1], 0.3, 1.1, comment="Speaker A's route."),
                 obj("Switch0303", "Switch0303_1", lanes[2], 0.3, 1.1, comment="Speaker B's route.")]
    children += [obj("Led03022", "Led03022_1", 0, 1.45, 0.6, comment="The burst leaving the key.")]
    children += [obj("Led03022", f"Led03022_{i + 2}", x, -0.6, 0.6) for i, x in enumerate(lanes)]
    children += [obj("Led0302", "Led0302_4", lanes[1], -1.2, 0.7, comment="Speaker A heard it."),
                 obj("Led0302", "Led0302_5", lanes[2], -1.2, 0.7, comment="Speaker B heard it.")]
    children += [obj("Button0305", "Button0305_1", 0, 2.35, 1.2, comment="The talkback key.")]
    return scene("Level0310", "Talk to the headphones only: the switches route the talkback, and the speakers' switches turn over after each word.",
                 "Level0310Controller", children)


def level0311():
    xs = [-1.35, -0.45, 0.45, 1.35]
    prints = [line(x, 0.45, x, 0.85) for x in xs] + [strip(0, 1.35, 3.7, 1.3)]
    # The tape: two aluminium reels with black hubs, the tape running between them above the cue lamps.
    for x in (-1.05, 1.05):
        prints += [{"shape": "cylinder", "position": [x, 0.01, -0.8], "size": [0.95, 0.02, 0.95], "material": 3},
                   {"shape": "cylinder", "position": [x, 0.022, -0.8], "size": [0.3, 0.01, 0.3], "material": 1}]
    prints += [line(-1.05, -0.33, 1.05, -0.33, 0.04)]
    children = [desk(prints)] + screws() + [headphones()]
    children += [obj("Led03022", f"Led03022_{i + 1}", x, 0.15, 0.8) for i, x in enumerate(xs)]
    children += [obj("Button0301", f"Button0301_{i + 1}", x, 1.35, 0.95) for i, x in enumerate(xs)]
    return scene("Level0311", "Tape start: the tracks on in the cue's order, each once the one before has lit.",
                 "Level0311Controller", children)


def level0312():
    prints = [strip(-0.85, 1.0, 1.7, 2.7), strip(0.95, 1.0, 0.9, 2.7), line(-0.85, -0.3, -0.85, -0.45),
              line(0.95, -0.3, 0.95, -0.45), line(-0.85, -0.45, 0.95, -0.45)]
    children = [desk(prints)] + screws() + [headphones()]
    children += [obj("VUMeter0301", "VUMeter0301_1", 0, -1.05, 1.0, children=[meter_band(0.42, 0.62)],
                     overrides={"": {"components": {"VUMeter0301Controller": {"speed": 2}}}},
                     comment="The input times the fader."),
                 obj("Knob0303", "Knob0303_1", -0.85, 0.9, 1.3,
                     overrides={"": {"components": {"Knob0303Controller": {"min": 0, "max": 300}}}},
                     comment="The input: the desk turns it by itself."),
                 obj("EQ0302", "EQ0302_1", 0.95, 1.1, 1.0, overrides=cap("Blue"), comment="Rides against the input.")]
    children += tally([f"Led0302_{i + 1}" for i in range(8)], first_x=-1.65, step=0.27, scale=0.42)
    return scene("Level0312", "Riding the fader: the desk turns the input; keep the needle in the green against it.",
                 "Level0312Controller", children)


def mark(x, z, angle, r):
    """A green mark on the desk beside a knob's scale, at the knob's own angle (0 up, clockwise)."""
    import math
    a = math.radians(angle)
    return box([round(x + r * math.sin(a), 4), 0.007, round(z - r * math.cos(a), 4)], [0.16, 0.004, 0.06], 4,
               rotation=[0, 90 - angle, 0])


def level0313():
    xs = [-1.35, -0.45, 0.45, 1.35]
    marks = [90, 210, 300, 150]
    prints = [strip(x, 1.05, 0.82, 2.9) for x in xs]
    prints += [mark(x, 0.35, a, 0.46) for x, a in zip(xs, marks)]
    prints += [line(1.2, -1.2, 1.2, -1.5)]
    children = [desk(prints)] + screws() + [headphones()]
    children += [obj(f"Knob030{i + 1}", f"Knob030{i + 1}_1", x, 0.35, 0.8,
                     overrides={"": {"components": {f"Knob030{i + 1}Controller": {"min": 0, "max": 330}}}})
                 for i, x in enumerate(xs)]
    children += [obj("Led03022", f"Led03022_{i + 1}", x, -0.28, 0.42) for i, x in enumerate(xs)]
    children += [obj("Button0303", f"Button0303_{i + 1}", x, 1.6, 0.9) for i, x in enumerate(xs)]
    children += [obj("Switch0301", "Switch0301_1", 1.2, -0.9, 0.8, comment="The monitor.")]
    children += tally([f"Led0302_{i + 1}" for i in range(4)])
    return scene("Level0313", "Soundcheck: with the monitor on, each gain to its green mark, then its channel on.",
                 "Level0313Controller", children)


def level0314():
    amber = [0.6, 0.85, 1.1, 1.35]
    prints = [strip(-1.3, 1.3, 0.8, 2.8), strip(-0.4, 1.3, 0.8, 2.8), strip(1.0, 1.6, 1.3, 1.6),
              line(-1.3, -0.1, -1.3, -0.5), line(-0.4, -0.1, -0.4, -0.5),
              line(0.6, -0.6, 1.35, -0.6, 0.05), line(0.97, -0.6, 0.97, -1.3), line(0.97, -1.3, 1.2, -1.3),
              line(1.2, -1.3, 1.2, -1.5), line(1.0, 0.8, 1.0, -0.35), line(0.15, -0.35, 1.0, -0.35)]
    children = [desk(prints)] + screws() + [headphones()]
    children += [obj("VUMeter0301", "VUMeter0301_1", -0.75, -1.0, 0.9,
                     children=[meter_band(0.3, 0.45), dict(meter_band(0.7, 0.85), name="Band2")],
                     comment="The room: the faders sent there times the master."),
                 obj("Switch0301", "Switch0301_1", -1.3, 0.2, 0.75, comment="On: the red fader to the room (the meter), off to the headphones."),
                 obj("Switch0302", "Switch0302_1", -0.4, 0.2, 0.75, comment="On: the blue fader to the room (the meter), off to the headphones."),
                 obj("EQ0301", "EQ0301_1", -1.3, 1.65, 1.3, overrides=cap("Red")),
                 obj("EQ0302", "EQ0302_1", -0.4, 1.65, 1.0, overrides=cap("Blue")),
                 obj("Knob0304", "Knob0304_1", 1.0, 1.6, 1.2,
                     overrides={"": {"components": {"Knob0304Controller": {"min": 0, "max": 270}}}},
                     comment="The master: the room's level.")]
    children += [obj("Led03022", f"Led03022_{i + 1}", x, -0.6, 0.45, comment="The headphones' level.") if i == 0 else
                 obj("Led03022", f"Led03022_{i + 1}", x, -0.6, 0.45) for i, x in enumerate(amber)]
    children += tally([f"Led0302_{i + 1}" for i in range(2)])
    return scene("Level0314", "The cue mix: each fader to the room or the headphones, the needle in its band and the amber lamps steady.",
                 "Level0314Controller", children)


def meter_mark(v, name):
    """A narrow green mark on the VU meter's face at value v."""
    return dict(meter_band(v - 0.025, v + 0.025, pieces=1), name=name)


def level0315():
    cues = [-0.55, 0.0, 0.55]
    prints = [strip(0, 1.55, 3.4, 1.9), line(-0.85, 0.6, -0.85, 0.9), line(0.85, 0.6, 0.85, 0.9),
              line(-0.85, 0.6, 0.85, 0.6)]
    prints += [line(x, -0.42, x, -0.2) for x in cues]
    children = [desk(prints)] + screws() + [headphones()]
    children += [obj("VUMeter0301", "VUMeter0301_1", 0, -1.05, 1.0,
                     children=[meter_mark(0.25, "Band"), meter_mark(0.5, "Band2"), meter_mark(0.75, "Band3")],
                     overrides={"": {"components": {"VUMeter0301Controller": {"speed": 3}}}},
                     comment="The take's length: a quarter a beat."),
                 obj("Led03022", "Led03022_1", 0, 0.6, 0.9, comment="The beat."),
                 obj("Button0305", "Button0305_1", -0.85, 1.55, 1.3, comment="Record: held from beat to beat."),
                 obj("Button0302", "Button0302_1", 0.85, 1.55, 1.3, comment="Marks each beat held over.")]
    children += [obj("Led03022", f"Led03022_{i + 2}", x, -0.05, 0.5) for i, x in enumerate(cues)]
    children += tally([f"Led0302_{i + 1}" for i in range(3)])
    return scene("Level0315", "Drop-in: record from beat to beat as long as the amber cue asks, tapping each beat held over.",
                 "Level0315Controller", children)


def level0316():
    import math
    knobs = [(-1.05, 0.75, 135), (1.05, 0.75, 225)]  # x, z, the band's centre in the knob's degrees
    prints = [strip(x, 1.35, 1.8, 3.1) for x, _, _ in knobs]
    prints += [line(x, 1.6, x, 2.0) for x, _, _ in knobs]
    prints += [line(-1.05, -0.45, -1.05, -0.3), line(1.05, -0.45, 1.05, -0.3), line(-1.05, -0.45, 1.05, -0.45)]
    children = [desk(prints)] + screws() + [headphones()]
    children += [obj("VUMeter0301", "VUMeter0301_1", 0, -1.0, 1.0, children=[meter_band(0.5, 1.0)],
                     comment="The signal: it sinks while both holds are on.")]
    for k, (x, z, centre) in enumerate(knobs):
        limits = {"": {"components": {f"Knob030{k + 1}Controller": {"min": 0, "max": 330}}}}
        children.append(obj(f"Knob030{k + 1}", f"Knob030{k + 1}_1", x, z, 1.2, overrides=limits,
                            comment="Sinks to 0 by itself unless held."))
        for j, a in enumerate((centre - 30, centre, centre + 30)):
            r = math.radians(a)
            children.append(obj("Led03022", f"Led03022_{3 * k + j + 1}", round(x + 0.85 * math.sin(r), 4),
                                round(z - 0.85 * math.cos(r), 4), 0.5))
        children.append(obj(f"Switch030{k + 1}", f"Switch030{k + 1}_1", x, 2.35, 1.1,
                            comment="Hold: stops this knob's drift."))
    children += tally([f"Led0302_{i + 1}" for i in range(8)], first_x=-1.65, step=0.27, scale=0.42)
    return scene("Level0316", "The drifting desk: the knobs sink by themselves; hold one, let the other sink through its band, catch it too.",
                 "Level0316Controller", children)


def level0317():
    # Two columns: the mix on the left (the faders, their marks painted beside them), the session's machines
    # on the right from the top (the input knob and the green master button beside the meter, the two tape
    # machines, the three arming switches with their amber cues).
    fz = 1.35
    marks = [box([-1.76, 0.006, round(fz - (0.8 - 0.5) * 1.74, 4)], [0.22, 0.004, 0.08], 4),
             box([-0.11, 0.006, round(fz - (0.35 - 0.5) * 0.98 * 1.3, 4)], [0.22, 0.004, 0.08], 4)]
    prints = [strip(-0.95, fz, 1.75, 2.9), strip(1.0, 0.35, 1.75, 0.95), strip(1.0, 2.05, 1.75, 1.4)]
    prints += marks + [line(0.45, 0.35, 1.45, 0.35)]
    children = [desk(prints)] + screws() + [headphones()]
    children += [obj("VUMeter0301", "VUMeter0301_1", -0.8, -0.95, 0.85, children=[meter_band(0.6, 0.8)],
                     overrides={"": {"components": {"VUMeter0301Controller": {"speed": 3}}}},
                     comment="The input: the knob's angle over 330 degrees."),
                 obj("Knob0303", "Knob0303_1", 0.85, -0.95, 1.0,
                     overrides={"": {"components": {"Knob0303Controller": {"min": 0, "max": 330}}}},
                     comment="The input: the desk turns it back all the time."),
                 obj("Button0303", "Button0303_1", 1.65, -0.95, 0.75, comment="Master: only with the needle in its green."),
                 obj("Led03022", "Led03022_6", 1.65, -0.45, 0.45, comment="Asks for the mastering."),
                 obj("EQ0302", "EQ0302_1", -1.4, fz, 1.0, overrides=cap("Blue")),
                 obj("EQ0301", "EQ0301_1", -0.55, fz, 1.3, overrides=cap("Red")),
                 obj("Led03022", "Led03022_4", -0.95, -0.1, 0.45, comment="Asks for the mix.")]
    children += [obj("Button0301", f"Button0301_{i + 1}", x, 0.35, 0.85) for i, x in enumerate((0.45, 1.45))]
    children.append(obj("Led03022", "Led03022_5", 0.95, 0.35, 0.45, comment="Asks for the tape."))
    xs = [0.4, 1.0, 1.6]
    children += [obj("Led03022", f"Led03022_{i + 1}", x, 1.6, 0.45, comment="Lit: arm this channel.")
                 for i, x in enumerate(xs)]
    children += [obj(f"Switch030{i + 1}", f"Switch030{i + 1}_1", x, 2.25, 0.95) for i, x in enumerate(xs)]
    children += tally([f"Led0302_{i + 1}" for i in range(4)], first_x=-1.55, step=0.42, scale=0.55)
    return scene("Level0317", "Mastering: arm, mix, roll the tape, master the drifting input; each step lights a tally lamp.",
                 "Level0317Controller", children)


def level0318():
    # One take, read like a page: the count-in and the note beside the meter, the route and the tape below
    # them, the mix and the master at the bottom. Each stage's amber lamp stands by its controls.
    prints = [strip(-0.95, 0.4, 1.85, 1.2), strip(1.05, 0.4, 1.7, 1.2), strip(-0.95, 1.95, 1.85, 1.95),
              strip(1.05, 1.95, 1.7, 1.95), line(0.65, 0.45, 1.55, 0.45)]
    children = [desk(prints)] + screws() + [headphones()]
    gain = {"": {"components": {"Knob0302Controller": {"min": 0, "max": 330}}}}
    inp = {"": {"components": {"Knob0303Controller": {"min": 0, "max": 330}}}}
    children += [
        obj("Button0302", "Button0302_1", -1.45, -0.95, 0.8, comment="1: the count-in, with the beat."),
        obj("Led03022", "Led03022_1", -1.45, -0.42, 0.5, comment="The beat."),
        obj("VUMeter0301", "VUMeter0301_1", 0, -0.95, 0.8, children=[meter_band(0.55, 0.7)],
            overrides={"": {"components": {"VUMeter0301Controller": {"speed": 3}}}},
            comment="The note, then the mix, then the input."),
        obj("Button0305", "Button0305_1", 1.45, -0.95, 0.8, comment="2: the note, held."),
        obj("Led03022", "Led03022_2", 1.45, -0.42, 0.5),
        obj("Button0304", "Button0304_1", -0.15, 0.55, 0.65, comment="3: sends along the route."),
        obj("Led03022", "Led03022_3", -0.15, 0.05, 0.45),
        obj("Led03022", "Led03022_4", 1.1, 0.45, 0.45, comment="4: the tape."),
        obj("EQ0302", "EQ0302_1", -1.6, 1.95, 0.8, overrides=cap("Blue"), comment="5: the mix."),
        obj("EQ0301", "EQ0301_1", -1.05, 1.95, 1.0, overrides=cap("Red")),
        obj("Knob0302", "Knob0302_1", -0.3, 2.2, 0.9, overrides=gain, comment="5: the gain."),
        obj("Led03022", "Led03022_5", -0.3, 1.45, 0.45),
        obj("Knob0303", "Knob0303_1", 0.7, 2.05, 0.95, overrides=inp, comment="6: the input, turned back by the desk."),
        obj("Button0303", "Button0303_1", 1.55, 2.05, 0.7, comment="6: master."),
        obj("Led03022", "Led03022_6", 1.55, 1.45, 0.45)]
    for i, x in enumerate((-1.6, -1.1, -0.6)):
        children += [obj(f"Switch030{i + 1}", f"Switch030{i + 1}_1", x, 0.6, 0.75),
                     obj("Led03022", f"Led03022_{i + 7}", x, 0.05, 0.4, comment="Lit: this switch on.")]
    children += [obj("Button0301", f"Button0301_{i + 1}", x, 0.45, 0.75) for i, x in enumerate((0.6, 1.6))]
    children += tally([f"Led0302_{i + 1}" for i in range(6)], first_x=-1.6, step=0.36, scale=0.5)
    return scene("Level0318", "The whole desk: count in, hold the note, route it, roll the tape, mix it and master it.",
                 "Level0318Controller", children)


LEVELS = {"Level0301": level0301, "Level0302": level0302, "Level0303": level0303, "Level0304": level0304,
          "Level0305": level0305, "Level0306": level0306,
          "Level0307": level0307, "Level0309": level0309,
          "Level0311": level0311}
LEVELS.update({"Level0316": level0316, "Level0317": level0317, "Level0318": level0318})
LEVELS.update({"Level0308": level0308, "Level0310": level0310})
LEVELS.update({"Level0312": level0312, "Level0313": level0313, "Level0314": level0314, "Level0315": level0315})


def write(name, data):
    path = os.path.join(ROOT, "content", "scenes", name + ".json")
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    for name, make in LEVELS.items():
        write(name, make())
