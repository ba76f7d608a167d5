#!/usr/bin/env python3
"""Writes the frames of the interface's pictures in the machines' materials (docs/look.md):

  GUI/LL_options|moregadgets|quit|resetgame_off|on   the menu's and the settings' plates, every language
  GUI/button_*[_pressed]                              the round buttons (back, reload, hint, next, plus, minus)
  GUI/panel                                           the HUD bar, the settings' and selector's bars, the win card
  GUI/levelbutton_off|on                              the selector's level plates
  GUI/page_lamp                                       the selector's page dots, as small ring lamps

Each picture keeps its own icon and words (the words exactly as they are); only the frame around them and the
colour they are cut in are written: brushed steel in a dark bezel, engraved icons and labels (dark cut, a lit
lower lip), the same light from above as the machines. A pressed picture is the plate pushed in: darker, the
icon lower, and its ring lit amber, as a machine's button ring lights while held. The reset plate is red
enamel with printed labels, as the machines' red parts are. Run it after changing a button's words or icon:
python3 tools/gui_look.py  (it reads each picture's icon and words from the picture itself, so it may be run
again; --check writes nothing and lists the pictures that differ).
"""
import copy
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
GUI = os.path.join(ROOT, "content", "pictures", "GUI")
LANGS = ["en", "de", "fr", "es", "it", "hu", "sk", "pl", "tr", "gr", "pt", "nl", "ru"]

STEEL = [[0, "#c9d0d7"], [0.45, "#a9b1ba"], [1, "#8a939d"]]
STEEL_IN = [[0, "#8f979f"], [1, "#6f7780"]]
# The bars, the win card and the level plates carry white printed figures (the time, the numbers): dark steel.
DARK_STEEL = [[0, "#5f6770"], [0.5, "#454c54"], [1, "#30353b"]]
DARK_STEEL_IN = [[0, "#3a4047"], [1, "#262a2f"]]
ENAMEL = [[0, "#c8534a"], [1, "#8a2a24"]]
ENAMEL_IN = [[0, "#962f29"], [1, "#6e1f1b"]]
BEZEL = [[0, "#464d55"], [1, "#1d2126"]]
INK = "#1c2025"
LIP = "#ffffffa0"
PRINT = "#f6efe4"
AMBER = "#ffc533"
MARK = "gui_look"  # the frame's operations carry it, so a second run finds the picture's own parts


def grad(y0, y1, stops):
    return {"linear": [0, y0, 0, y1], "stops": stops}


def grain(x, y, w, h, clip):
    return {"op": "group", "clip": clip, "ops": [
        {"op": "grain", "x": x, "y": y, "w": w, "h": h, "color": "#000000", "amount": 0.11, "length": 60, "seed": 5},
        {"op": "grain", "x": x, "y": y, "w": w, "h": h, "color": "#ffffff", "amount": 0.07, "length": 22, "seed": 8}]}


def plate(x, y, w, h, r, pressed, face=STEEL, face_in=STEEL_IN):
    """A plate in its bezel: contact shadow, dark bezel, brushed face, lit upper lip; pushed in when pressed."""
    d = 3 if pressed else 0
    fx, fy, fw, fh, fr = x + 5, y + 5 + d, w - 10, h - 10 - d, max(r - 5, 2)
    face_rect = {"op": "rect", "x": fx, "y": fy, "w": fw, "h": fh, "radius": fr}
    ops = [
        {"op": "rect", "x": x, "y": y + (2 if pressed else 6), "w": w, "h": h, "radius": r + 1, "fill": "#00000066"},
        {"op": "rect", "x": x, "y": y, "w": w, "h": h, "radius": r, "fill": grad(y, y + h, BEZEL),
         "stroke": AMBER if pressed else "#0e1013", "strokeWidth": 4 if pressed else 2},
        dict(face_rect, fill=grad(fy, fy + fh, face_in if pressed else face)),
        grain(fx, fy, fw, fh, face_rect),
        dict(face_rect, stroke="#ffffff40" if pressed else "#ffffff90", strokeWidth=1.5),
    ]
    return ops


def disc(cx, cy, r, pressed):
    """A round button as the machines' caps stand in their bezels."""
    d = 3 if pressed else 0
    fr = r - 7
    face = {"op": "circle", "cx": cx, "cy": cy + d, "r": fr}
    return [
        {"op": "circle", "cx": cx, "cy": cy + (2 if pressed else 5), "r": r + 1, "fill": "#00000066"},
        {"op": "circle", "cx": cx, "cy": cy, "r": r, "fill": grad(cy - r, cy + r, BEZEL),
         "stroke": AMBER if pressed else "#0e1013", "strokeWidth": 4 if pressed else 2},
        dict(face, fill=grad(cy - fr, cy + fr, STEEL_IN if pressed else STEEL)),
        grain(cx - fr, cy - fr + d, 2 * fr, 2 * fr, face),
        dict(face, stroke="#ffffff40" if pressed else "#ffffff90", strokeWidth=1.5),
    ]


def recolour(ops, colour, hole):
    """The icon cut in one colour; a gradient inside it (a gear's hole) becomes the face it is cut into."""
    out = []
    for op in ops:
        op = copy.deepcopy(op)
        for key in ("fill", "color", "stroke"):
            if key in op:
                op[key] = colour if isinstance(op[key], str) else hole
        if "ops" in op:
            op["ops"] = recolour(op["ops"], colour, hole)
        out.append(op)
    return out


def cut(parts, ink, lip, hole, dy=0):
    """Parts engraved (or printed): each one's lower lip lit, the cut itself dark, moved down by dy. Words stay
    operations of the picture's own list, where the checks of every language's words look for them."""
    out = []
    for p in parts:
        if p["op"] == "text":
            out.append(dict(recolour([p], lip, lip)[0], y=p["y"] + dy + 2))
            out.append(dict(recolour([p], ink, hole)[0], y=p["y"] + dy))
        else:
            out.append({"op": "group", "translate": [0, dy + 2], "ops": recolour([p], lip, lip)})
            out.append({"op": "group", "translate": [0, dy], "ops": recolour([p], ink, hole)})
    return out


def own_parts(recipe):
    """The picture's icon and words: its operations that are not a frame."""
    ops = recipe["ops"]
    if recipe.get("look") == MARK:
        return recipe["parts"]
    # A first run: the old frames were shapes; the icon a group, the words a text.
    return [op for op in ops if op["op"] in ("group", "text", "line", "polyline", "arc")]


def write(name, recipe, check, changed):
    path = os.path.join(GUI, name + ".json")
    text = json.dumps(recipe, indent=1, ensure_ascii=False) + "\n"
    old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
    if old == text:
        return
    changed.append(name)
    if not check:
        open(path, "w", encoding="utf-8").write(text)


def load(name):
    return json.load(open(os.path.join(GUI, name + ".json"), encoding="utf-8"))


def main():
    check = "--check" in sys.argv
    changed = []
    for lang in LANGS:
        for kind in ("options", "moregadgets", "quit", "resetgame"):
            for state in ("off", "on"):
                name = "%s_%s_%s" % (lang, kind, state)
                recipe = load(name)
                # Both states cut the resting plate's icon and words; the pressed one lower.
                parts = own_parts(load("%s_%s_off" % (lang, kind)))
                pressed = state == "on"
                red = kind == "resetgame"
                w, h = recipe["width"], recipe["height"]
                frame = plate(6, 6, w - 12, h - 16, 18, pressed, *( (ENAMEL, ENAMEL_IN) if red else (STEEL, STEEL_IN)))
                ink, lip = (PRINT, "#00000070") if red else (INK, LIP)
                hole = (ENAMEL_IN if pressed else ENAMEL)[0][1] if red else (STEEL_IN if pressed else STEEL)[1][1]
                plain = []
                for p in parts:
                    p = copy.deepcopy(p)
                    p.pop("outline", None)
                    plain.append(p)
                body = cut(plain, ink, lip, hole, (3 if pressed else 0) - 2)
                write(name, {"width": w, "height": h, "look": MARK, "parts": parts, "ops": frame + body}, check, changed)
    for b in ("back", "reload", "hint", "next", "plus", "minus"):
        for pressed in (False, True):
            name = "button_" + b + ("_pressed" if pressed else "")
            recipe = load(name)
            parts = own_parts(load("button_" + b))
            w = recipe["width"]
            hole = (STEEL_IN if pressed else STEEL)[1][1]
            body = cut(parts, INK, LIP, hole, 3 if pressed else 0)
            write(name, {"width": w, "height": recipe["height"], "look": MARK, "parts": parts,
                         "ops": disc(w / 2, w / 2, w / 2 - 6, pressed) + body}, check, changed)
    # The bars and the win card: a wide brushed plate, stretched to each use.
    write("panel", {"width": 256, "height": 256, "look": MARK, "parts": [],
                    "ops": plate(4, 4, 248, 244, 22, False, DARK_STEEL)},
          check, changed)
    for state, pressed in (("off", False), ("on", True)):
        write("levelbutton_" + state, {"width": 256, "height": 256, "look": MARK, "parts": [],
                                       "ops": plate(8, 6, 240, 240, 26, pressed, DARK_STEEL, DARK_STEEL_IN)},
              check, changed)
    # The selector's page dots: small ring lamps, lit in the image's colour (the page shown) or dimmed.
    lens = {"op": "circle", "cx": 32, "cy": 32, "r": 19}
    write("page_lamp", {"width": 64, "height": 64, "look": MARK, "parts": [], "ops": [
        {"op": "circle", "cx": 32, "cy": 35, "r": 29, "fill": "#00000066"},
        {"op": "circle", "cx": 32, "cy": 32, "r": 28, "fill": grad(4, 60, BEZEL), "stroke": "#0e1013", "strokeWidth": 2},
        dict(lens, fill={"radial": [28, 26, 24], "stops": [[0, "#ffffff"], [0.7, "#e6e6e6"], [1, "#9a9a9a"]]}),
        {"op": "ellipse", "cx": 27, "cy": 23, "rx": 8, "ry": 5, "fill": "#ffffffc0"}]}, check, changed)
    if check:
        for n in changed:
            print("differs: GUI/" + n)
        return 1 if changed else 0
    print("wrote %d pictures" % len(changed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
