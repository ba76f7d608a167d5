#!/usr/bin/env python3
"""Writes the level pictures that are drawn from the levels themselves:

  content/pictures/GUI/machineNNNN.json      the level's machine seen from the camera, lamps dark
  content/pictures/GUI/machineNNNN_lit.json  the same machine switched on: lamps lit, switches on
  content/pictures/GUI/hintNNNN.json         the hint: the machine with hands, arrows and numbers, no words

The machine is projected from the scene as the engine builds it (`voltikon-sim --dump-scene`: every drawn
mesh part in world space, prefabs and overrides applied, gadgets put in their pose), in the colours of its
materials, so the pictures show the parts the player touches. A hint's poses, lit lamps and marks are the
"hint" of the level's record in content/levels.json (docs/levels.md, Adding a level, lists the marks). Run
it after changing a level's layout, a part's look or a hint:  python3 tools/gui_pictures.py  (with --check it
writes nothing and lists the pictures that differ from what it would draw).
"""
import json
import math
import os
import re
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
CONTENT = os.path.join(ROOT, "content")
LEVELS = ["Level01%02d" % i for i in range(1, 19)] + ["Level03%02d" % i for i in (1, 2, 3, 4, 5, 6, 7, 9, 11)]
# The chapter-three lamps name their on material by number: off material to on material.
LAMP03_ON = {"Led0302_mat2": "Led0302_mat3", "Led0302_mat4": "Led0302_mat5"}
# The colours the chapter-three gadgets give their own lens or lamp when lit.
LIT03 = {
    "Button0301Lens": {"_Color": [0.2, 1, 0.2, 1], "_EmissionColor": [0, 0.5, 0, 1]},
    "Button0303Lens": {"_Color": [0.2, 1, 0.2, 1], "_EmissionColor": [0, 0.5, 0, 1]},
    "Headphones0301Lamp": {"_Color": [0.4274, 0.8588, 0.1764, 1], "_EmissionColor": [0.4274, 0.8588, 0.1764, 1]},
}


def load(path):
    text = open(path, encoding="utf-8").read()
    return json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))


_materials = {}


def material(path):
    if path not in _materials:
        _materials[path] = load(os.path.join(CONTENT, "materials", path + ".json"))
    return _materials[path]


# --- the scene as the engine builds it -------------------------------------------------------------------


def simulator():
    """The voltikon-sim that dumps scenes: $VOLTIKON_SIM, else the newest build in build/."""
    if os.environ.get("VOLTIKON_SIM"):
        return os.environ["VOLTIKON_SIM"]
    built = [os.path.join(ROOT, "build", d, "app", "voltikon-sim") for d in ("ci-release", "release", "debug")]
    built = [b for b in built if os.path.exists(b)]
    if not built:
        sys.exit("gui_pictures: no voltikon-sim built (cmake --build --preset debug), nor $VOLTIKON_SIM")
    return max(built, key=os.path.getmtime)


_dumps = {}


def dump(level, pose=None):
    """The scene's drawn parts in world space, from voltikon-sim --dump-scene, in a pose (by gadget: a clip
    whose end pose it takes, rotations of its children, or a list of those in turn)."""
    key = (level, json.dumps(pose or {}, sort_keys=True))
    if key not in _dumps:
        args = [simulator(), "--dump-scene", level]
        if pose:
            args += ["--pose", json.dumps(pose)]
        run = subprocess.run(args, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit("gui_pictures: %s: %s" % (" ".join(args[1:3]), run.stderr.strip()))
        _dumps[key] = json.loads(run.stdout)
    return _dumps[key]


class Xf:
    """A part's or an object's place in the world as the dump gives it: three rows of four."""

    def __init__(self, rows):
        self.m = [r[:3] for r in rows]
        self.t = [r[3] for r in rows]

    def apply(self, p):
        return [sum(self.m[i][k] * p[k] for k in range(3)) + self.t[i] for i in range(3)]


def hull(points):
    pts = sorted(set((round(p[0], 5), round(p[1], 5)) for p in points))
    if len(pts) < 3:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def unit_samples(shape):
    """Points on a unit shape (size 1 in every axis, centred), for its outline seen from above."""
    if shape in ("box", "plane"):
        return [[x, y, z] for x in (-0.5, 0.5) for y in (-0.5, 0.5) for z in (-0.5, 0.5)]
    n = 32
    ring = [(0.5 * math.cos(2 * math.pi * k / n), 0.5 * math.sin(2 * math.pi * k / n)) for k in range(n)]
    if shape == "cylinder" or shape == "cone":
        return [[x, y, z] for x, z in ring for y in (-0.5, 0.5)]
    if shape == "sphere":
        out = []
        for lat in range(-3, 4):
            a = lat * math.pi / 8
            out += [[x * 2 * 0.5 * math.cos(a), 0.5 * math.sin(a), z * 2 * 0.5 * math.cos(a)] for x, z in ring]
        return out
    raise ValueError("no outline for shape " + shape)


# --- colours ------------------------------------------------------------------------------------------------


def hexcolour(c, alpha=None):
    r, g, b = (max(0, min(255, round(v * 255))) for v in c[:3])
    a = c[3] if len(c) > 3 and alpha is None else (alpha if alpha is not None else 1)
    s = "#%02x%02x%02x" % (r, g, b)
    return s if a >= 1 else s + "%02x" % max(0, min(255, round(a * 255)))


def shade(c, k):
    return [min(1.0, v * k) for v in c[:3]]


def lift(c, k):
    return [v + (1 - v) * k for v in c[:3]]


# --- the machine as seen from the camera ----------------------------------------------------------------


class Part:
    def __init__(self, owner, kind, outline, top, colour, glow, ring=None, text=None):
        self.owner = owner  # the gadget (prefab instance) name, or the object's name
        self.kind = kind  # "poly", "ellipse", "ring", "text", "mark"
        self.outline = outline  # polygon points, or (cx, cz, rx, rz) for ellipses and rings
        self.top = top
        self.colour = colour
        self.glow = glow  # emission of a lit lamp lens, or None
        self.ring = ring  # tube width of a ring
        self.text = text


def final_pose(clip_name):
    """Path -> rotation at the end of a clip (a switch's "on" pose)."""
    clip = load(os.path.join(CONTENT, "clips", clip_name + ".json"))
    pose = {}
    for t in clip["tracks"]:
        if t["property"] == "rotation":
            pose[t["path"]] = t["keys"][-1][1:4]
    return pose


ON_CLIPS = {"Switch01": "Switch01On", "Switch02": "Switch02On"}
# Scene objects that a solved machine shows moved: the big red button's lid stands open.
OBJECT_ON_CLIPS = {"BigRedButton_case": "case"}
PIVOT = "CameraPivot/"


class Machine:
    """Every visible part of a level's machine (under CameraPivot), projected onto the panel plane."""

    def __init__(self, level, lit, poses=None, on=None):
        self.parts = []
        self.centres = {}  # gadget name -> (x, z, scale)
        self.kinds = {}  # gadget name -> prefab
        self.lit = lit  # lamps lit
        self.on = lit if on is None else on  # switches and lids in their "on" pose
        pose = {}
        if self.on:
            for g in dump(level)["gadgets"]:
                clip = ON_CLIPS.get(g["prefab"]) or OBJECT_ON_CLIPS.get(g["name"])
                if clip and g["path"].startswith(PIVOT):
                    pose[g["name"]] = [clip]
        for name, p in (poses or {}).items():
            pose.setdefault(name, []).append(p)
        scene = dump(level, pose)
        for g in scene["gadgets"]:
            if g["path"].startswith(PIVOT):
                x, _, z = g["position"]
                self.centres[g["name"]] = (x, z, g["scale"])
                if g["prefab"]:
                    self.kinds[g["name"]] = g["prefab"]
        for p in scene["parts"]:
            if p["path"].startswith(PIVOT):
                self.part(p)
        for t in scene["texts"]:
            if t["path"].startswith(PIVOT):
                self.textmesh(t)

    def part(self, d):
        shape, size, owner, prefab = d["shape"], d["size"], d["owner"], d["prefab"] or None
        if shape == "shadow":
            return  # the pictures draw their own soft shadows
        pxf, xf = Xf(d["matrix"]), Xf(d["object"])
        path = d["material"]
        lamp = prefab and prefab.startswith(("Led", "Light02")) and "OffMaterial" in path
        if lamp and self.lit:
            path = path.replace("OffMaterial", "OnMaterial")
        off03 = path.rsplit("/", 1)[-1]
        if prefab and prefab.startswith("Led030") and off03 in LAMP03_ON and self.lit:
            path = path.replace(off03, LAMP03_ON[off03])
        mat = material(path)
        if self.lit and path.rsplit("/", 1)[-1] in LIT03:
            # A chapter-three button lens or the headphones' lamp: the gadget recolours it when lit.
            mat = {"colors": LIT03[path.rsplit("/", 1)[-1]]}
        colour = mat.get("colors", {}).get("_Color", [1, 1, 1, 1])
        emission = mat.get("colors", {}).get("_EmissionColor")
        glow = emission if emission and max(emission[:3]) > 0 else None
        up = [pxf.m[i][1] for i in range(3)]
        upright = abs(up[0]) < 1e-3 and abs(up[2]) < 1e-3
        samples = [pxf.apply(p) for p in unit_samples("cylinder" if shape == "torus" else shape)]
        top = max(p[1] for p in samples)
        if shape == "torus":
            # size.x is the tube's centre-line diameter, size.y the tube's diameter.
            tube = size[1]
            scale = math.hypot(xf.m[0][0], xf.m[2][0])
            c = pxf.apply([0, 0, 0])
            r = size[0] / 2 * scale
            ry = r * (abs(pxf.m[1][1]) / math.hypot(*[pxf.m[i][1] for i in range(3)]) if not upright else 1)
            self.parts.append(Part(owner, "ring", (c[0], c[2], r, ry), top + tube * scale / 2, colour, glow,
                                   ring=tube * scale))
            return
        if upright and shape in ("cylinder", "sphere", "cone"):
            c = pxf.apply([0, 0, 0])
            rx = math.hypot(pxf.m[0][0], pxf.m[2][0]) / 2
            rz = math.hypot(pxf.m[0][2], pxf.m[2][2]) / 2
            self.parts.append(Part(owner, "ellipse", (c[0], c[2], rx, rz), top, colour, glow))
            return
        self.parts.append(Part(owner, "poly", hull([(p[0], p[2]) for p in samples]), top, colour, glow))

    def textmesh(self, d):
        text, owner, xf = d["text"], d["owner"], Xf(d["object"])
        c = xf.apply([0, 0, 0])
        h = d["characterSize"] * math.hypot(xf.m[0][0], xf.m[2][0])
        colour = d["color"]
        if text.isdigit():
            self.parts.append(Part(owner, "text", (c[0], c[2], h, h), c[1] + 0.01, colour, None, text=text))
        elif text in ("I", "O"):
            # A switch's printed on and off marks: a bar and a ring, so no letter is drawn.
            self.parts.append(Part(owner, "mark", (c[0], c[2], h, h), c[1] + 0.01, colour, None, text=text))

    def bounds(self):
        xs, zs = [], []
        for p in self.parts:
            if p.kind == "poly":
                xs += [q[0] for q in p.outline]
                zs += [q[1] for q in p.outline]
            else:
                cx, cz, rx, rz = p.outline
                xs += [cx - rx, cx + rx]
                zs += [cz - rz, cz + rz]
        return min(xs), min(zs), max(xs), max(zs)


class View:
    """Panel coordinates (x right, z down the screen) to picture pixels."""

    def __init__(self, bounds, x, y, w, h):
        x0, z0, x1, z1 = bounds
        self.u = min(w / (x1 - x0), h / (z1 - z0))
        self.ox = x + (w - (x1 - x0) * self.u) / 2 - x0 * self.u
        self.oy = y + (h - (z1 - z0) * self.u) / 2 - z0 * self.u

    def p(self, x, z):
        return [r2(self.ox + x * self.u), r2(self.oy + z * self.u)]

    @staticmethod
    def shifted(view, dx, dy):
        v = View.__new__(View)
        v.u, v.ox, v.oy = view.u, view.ox + dx, view.oy + dy
        return v


def r2(v):
    # A tenth of a pixel is finer than anti-aliasing shows, and keeps the recipes small.
    v = round(v, 1)
    return int(v) if v == int(v) else v


def part_ops(m, p, view, lenses_only):
    """One part as picture operations, with its shadow."""
    ops = []
    u = view.u
    base = p.colour
    if p.glow:
        base = lift(p.colour, 0.25)
    # Glass lets what lies below show through.
    alpha = p.colour[3] if len(p.colour) > 3 else 1
    hi, lo = hexcolour(lift(base, 0.18), alpha), hexcolour(shade(base, 0.72), alpha)
    edge = hexcolour(shade(base, 0.45), max(alpha, 0.6))
    # A soft shadow down and to the right, deeper for taller parts.
    off = max(1.0, min(6.0, p.top * u * 0.18))
    shadow = p.top > 0.02 and not lenses_only and alpha >= 1
    if p.kind == "poly":
        pts = [view.p(x, z) for x, z in p.outline]
        ys = [q[1] for q in pts]
        if shadow:
            ops.append({"op": "polygon", "points": [[r2(a + off * 0.5), r2(b + off)] for a, b in pts],
                        "fill": "#00000048"})
        ops.append({"op": "polygon", "points": pts,
                    "fill": {"linear": [0, min(ys), 0, max(ys)], "stops": [[0, hi], [1, lo]]},
                    "stroke": edge, "strokeWidth": 1})
    elif p.kind == "ellipse":
        cx, cz, rx, rz = p.outline
        c = view.p(cx, cz)
        r, ry = rx * u, rz * u
        if shadow:
            ops.append(ellipse(c[0] + off * 0.5, c[1] + off, r, ry, fill="#00000048"))
        fill = {"radial": [r2(c[0] - r * 0.35), r2(c[1] - ry * 0.35), r2(max(r, ry) * 1.5)],
                "stops": [[0, hi], [1, lo]]}
        ops.append(ellipse(c[0], c[1], r, ry, fill=fill, stroke=edge, width=1))
        if p.glow:
            ops.append(ellipse(c[0] - r * 0.3, c[1] - ry * 0.35, r * 0.35, ry * 0.22, fill="#ffffffa0"))
    elif p.kind == "ring":
        cx, cz, r, ry = p.outline
        c = view.p(cx, cz)
        ops.append({"op": "ellipse", "cx": c[0], "cy": c[1], "rx": r2(r * u), "ry": r2(ry * u),
                    "stroke": hexcolour(lift(base, 0.1)), "strokeWidth": r2(max(1.0, p.ring * u))})
    elif p.kind == "text":
        cx, cz, h, _ = p.outline
        c = view.p(cx, cz)
        ops.append({"op": "text", "text": p.text, "x": c[0], "y": c[1], "size": r2(max(8.0, h * u)),
                    "color": hexcolour(p.colour), "font": "bold", "align": "center", "valign": "middle"})
    elif p.kind == "mark":
        cx, cz, h, _ = p.outline
        c = view.p(cx, cz)
        colour = hexcolour(p.colour)
        if m.lit and p.text == "I":
            colour = "#fff7c7"
        if p.text == "I":
            ops.append({"op": "line", "x1": c[0], "y1": r2(c[1] - h * u * 0.35), "x2": c[0],
                        "y2": r2(c[1] + h * u * 0.35), "width": r2(max(1.5, h * u * 0.16)), "color": colour})
        else:
            ops.append({"op": "circle", "cx": c[0], "cy": c[1], "r": r2(h * u * 0.3), "stroke": colour,
                        "strokeWidth": r2(max(1.5, h * u * 0.14))})
    return ops


class Unit:
    """What is drawn as one piece: a gadget with its parts from the lowest up, or one part of the rest."""

    def __init__(self, owner, parts, order):
        self.owner, self.parts, self.order = owner, parts, order
        self.top = 0.0


def draw_machine(m, view, lenses_only=False, defs=None):
    """The machine's parts from the lowest up, each with its shadow; lenses_only draws just the lit lenses
    and their glow, to lay over the same machine dark. A gadget drawn the same way more than once (a row of
    lamps, a grid of switches) is drawn once into defs and used at each place."""
    parts = [p for p in m.parts if p.glow or not lenses_only]
    units, gadgets = [], {}
    for i, p in enumerate(parts):
        if p.owner in m.kinds:
            if p.owner not in gadgets:
                gadgets[p.owner] = Unit(p.owner, [], i)
                units.append(gadgets[p.owner])
            gadgets[p.owner].parts.append(p)
        else:
            units.append(Unit(None, [p], i))
    for unit in units:
        unit.top = max(p.top for p in unit.parts)
    units.sort(key=lambda t: (t.top, t.order))

    def drawn(unit, v):
        ops = []
        for p in sorted(unit.parts, key=lambda q: q.top):
            ops += part_ops(m, p, v, lenses_only)
        return ops

    # Each gadget drawn about its own centre, to find those that look the same.
    local = {}
    for unit in units:
        if unit.owner is not None:
            x, z, _ = m.centres[unit.owner]
            cx, cy = view.ox + x * view.u, view.oy + z * view.u
            v = View.shifted(view, -cx, -cy)
            local[unit.owner] = ((cx, cy), drawn(unit, v))
    counts = {}
    for _, ops in local.values():
        key = json.dumps(ops, sort_keys=True)
        counts[key] = counts.get(key, 0) + 1
    names = {}
    ops = []
    for unit in units:
        if unit.owner is not None and defs is not None:
            (cx, cy), lops = local[unit.owner]
            key = json.dumps(lops, sort_keys=True)
            if counts[key] > 1:
                if key not in names:
                    names[key] = "part%d" % (len(defs) + 1)
                    defs[names[key]] = lops
                ops.append({"op": "use", "ref": names[key], "translate": [r2(cx), r2(cy)]})
                continue
        ops += drawn(unit, view)
    # Lit lenses light the panel around them.
    u = view.u
    for p in parts:
        if p.glow and p.kind in ("ellipse", "poly", "ring"):
            if p.kind == "poly":
                cx = sum(q[0] for q in p.outline) / len(p.outline)
                cz = sum(q[1] for q in p.outline) / len(p.outline)
                r = max(max(abs(q[0] - cx), abs(q[1] - cz)) for q in p.outline)
            else:
                cx, cz, r, _ = p.outline
            c = view.p(cx, cz)
            g = hexcolour(lift(p.glow, 0.2))
            ops.append({"op": "circle", "cx": c[0], "cy": c[1], "r": r2(r * u * 2.2),
                        "fill": {"radial": [c[0], c[1], r2(r * u * 2.2)],
                                 "stops": [[0, g + "70"], [0.45, g + "30"], [1, g + "00"]]}})
    return ops


def ellipse(cx, cy, rx, ry, fill=None, stroke=None, width=None):
    op = {"op": "ellipse", "cx": r2(cx), "cy": r2(cy), "rx": r2(max(0.5, rx)), "ry": r2(max(0.5, ry))}
    if fill:
        op["fill"] = fill
    if stroke:
        op["stroke"] = stroke
        op["strokeWidth"] = width
    return op


# --- hint marks: hands, arrows, numbers ---------------------------------------------------------------

MARK = "#ffc533"  # the hint's yellow
INK = "#101820"


def rotate_pts(pts, angle, origin):
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    ox, oy = origin
    return [[r2(ox + x * c - y * s), r2(oy + x * s + y * c)] for x, y in pts]


def capsule(x0, y0, x1, y1, r, n=6):
    """A stadium from (x0, y0) to (x1, y1) with radius r, as polygon points (clockwise on screen)."""
    a = math.atan2(y1 - y0, x1 - x0)
    pts = []
    for k in range(n + 1):
        t = a + math.pi / 2 + math.pi * k / n
        pts.append([x0 + r * math.cos(t), y0 + r * math.sin(t)])
    for k in range(n + 1):
        t = a - math.pi / 2 + math.pi * k / n
        pts.append([x1 + r * math.cos(t), y1 + r * math.sin(t)])
    return pts


def hand(tip, size=1.0, angle=-20):
    """A pointing hand in a white glove, its fingertip on tip; the hand comes from below right."""
    s = size
    finger = capsule(0, 7 * s, 0, 52 * s, 9.5 * s)
    palm = capsule(4 * s, 58 * s, 14 * s, 84 * s, 21 * s)
    thumb = capsule(-16 * s, 62 * s, -6 * s, 76 * s, 7.5 * s)
    knuckles = [capsule(13 * s, 44 * s, 13 * s, 56 * s, 8.5 * s), capsule(28 * s, 50 * s, 28 * s, 60 * s, 8 * s)]
    ops = []
    for shape in [palm, thumb] + knuckles + [finger]:
        shadow = rotate_pts(shape, angle, (tip[0] + 3 * s, tip[1] + 4 * s))
        ops.append({"op": "polygon", "points": shadow, "fill": "#00000050"})
    for shape in [palm, thumb] + knuckles + [finger]:
        ops.append({"op": "polygon", "points": rotate_pts(shape, angle, tip), "fill": "#ffffff", "stroke": INK,
                    "strokeWidth": r2(2.2 * s)})
    cuff = [[-12 * s, 98 * s], [30 * s, 98 * s], [30 * s, 112 * s], [-12 * s, 112 * s]]
    ops.append({"op": "polygon", "points": rotate_pts(cuff, angle, tip), "fill": MARK, "stroke": INK,
                "strokeWidth": r2(2.2 * s)})
    return ops


def taps(c, r, n=2):
    """Ripples around a touched point: it is tapped."""
    return [{"op": "arc", "cx": r2(c[0]), "cy": r2(c[1]), "r": r2(r + 9 * k), "start": a, "end": a + 55,
             "width": 3.5, "color": MARK} for k in range(n) for a in (280, 10)]


def arrow(p0, p1, width=6, colour=MARK, head=None):
    head = head or width * 2.6
    a = math.atan2(p1[1] - p0[1], p1[0] - p0[0])
    base = [p1[0] - head * math.cos(a), p1[1] - head * math.sin(a)]
    left = [base[0] + head * 0.6 * math.sin(a), base[1] - head * 0.6 * math.cos(a)]
    right = [base[0] - head * 0.6 * math.sin(a), base[1] + head * 0.6 * math.cos(a)]
    return [
        {"op": "line", "x1": r2(p0[0]), "y1": r2(p0[1]), "x2": r2(base[0]), "y2": r2(base[1]), "width": width + 4,
         "color": INK},
        {"op": "polygon", "points": [[r2(p1[0] + 2 * math.cos(a)), r2(p1[1] + 2 * math.sin(a))],
                                     [r2(left[0]), r2(left[1])], [r2(right[0]), r2(right[1])]],
         "fill": INK, "stroke": INK, "strokeWidth": 4},
        {"op": "line", "x1": r2(p0[0]), "y1": r2(p0[1]), "x2": r2(base[0]), "y2": r2(base[1]), "width": width,
         "color": colour},
        {"op": "polygon", "points": [[r2(p1[0]), r2(p1[1])], [r2(left[0]), r2(left[1])],
                                     [r2(right[0]), r2(right[1])]], "fill": colour},
    ]


def turn(c, r, start, end, width=6, colour=MARK):
    """A curved arrow round c from angle start to end (degrees, 0 to the right, growing clockwise)."""
    # Arcs count from 12 o'clock.
    lo, hi = min(start, end) + 90, max(start, end) + 90
    ops = [{"op": "arc", "cx": r2(c[0]), "cy": r2(c[1]), "r": r2(r), "start": lo, "end": hi, "width": width + 4,
            "color": INK},
           {"op": "arc", "cx": r2(c[0]), "cy": r2(c[1]), "r": r2(r), "start": lo, "end": hi, "width": width,
            "color": colour}]
    # The head points along the turn at its end.
    a = math.radians(end)
    d = 1 if end > start else -1
    tip = [c[0] + r * math.cos(a), c[1] + r * math.sin(a)]
    tangent = [-math.sin(a) * d, math.cos(a) * d]
    head = width * 2.6
    back = [tip[0] - tangent[0] * head, tip[1] - tangent[1] * head]
    normal = [math.cos(a), math.sin(a)]
    pts = [[r2(tip[0] + tangent[0] * 2), r2(tip[1] + tangent[1] * 2)],
           [r2(back[0] + normal[0] * head * 0.6), r2(back[1] + normal[1] * head * 0.6)],
           [r2(back[0] - normal[0] * head * 0.6), r2(back[1] - normal[1] * head * 0.6)]]
    ops.append({"op": "polygon", "points": pts, "fill": colour, "stroke": INK, "strokeWidth": 3})
    return ops


def badge(c, n, r=17, fill=MARK):
    return [{"op": "circle", "cx": r2(c[0] + 1.5), "cy": r2(c[1] + 2.5), "r": r, "fill": "#00000060"},
            {"op": "circle", "cx": r2(c[0]), "cy": r2(c[1]), "r": r, "fill": fill, "stroke": INK, "strokeWidth": 2.5},
            {"op": "text", "text": str(n), "x": r2(c[0]), "y": r2(c[1]), "size": r2(r * (1.25 if n < 10 else 1.0)),
             "color": INK, "font": "bold", "align": "center", "valign": "middle"}]


def times(c, n, size=30):
    """"×n": a cross drawn with two strokes, then the number."""
    x, y = c
    h = size * 0.28
    return [{"op": "line", "x1": r2(x - h), "y1": r2(y - h), "x2": r2(x + h), "y2": r2(y + h), "width": 5,
             "color": "#ffffff"},
            {"op": "line", "x1": r2(x - h), "y1": r2(y + h), "x2": r2(x + h), "y2": r2(y - h), "width": 5,
             "color": "#ffffff"},
            {"op": "text", "text": str(n), "x": r2(x + h + 4), "y": r2(y), "size": size, "color": "#ffffff",
             "font": "bold", "valign": "middle"}]


def clock(c, r=20, fast=False):
    x, y = c
    ops = [{"op": "circle", "cx": r2(x), "cy": r2(y), "r": r, "fill": "#ffffff", "stroke": INK, "strokeWidth": 3},
           {"op": "line", "x1": r2(x), "y1": r2(y), "x2": r2(x), "y2": r2(y - r * 0.7), "width": 3.5, "color": INK},
           {"op": "line", "x1": r2(x), "y1": r2(y), "x2": r2(x + r * 0.5), "y2": r2(y), "width": 3.5, "color": INK},
           {"op": "rect", "x": r2(x - 4), "y": r2(y - r - 7), "w": 8, "h": 6, "radius": 2, "fill": INK}]
    if fast:
        # Speed lines: hurry.
        for k in range(3):
            yy = y - r * 0.5 + k * r * 0.5
            ops.append({"op": "line", "x1": r2(x - r - 20 + k * 3), "y1": r2(yy), "x2": r2(x - r - 6), "y2": r2(yy),
                        "width": 3.5, "color": "#ffffff"})
    return ops


def eye(c, w=26):
    x, y = c
    return [{"op": "ellipse", "cx": r2(x), "cy": r2(y), "rx": w, "ry": r2(w * 0.55), "fill": "#ffffff",
             "stroke": INK, "strokeWidth": 3},
            {"op": "circle", "cx": r2(x), "cy": r2(y), "r": r2(w * 0.36), "fill": "#2f7fd0"},
            {"op": "circle", "cx": r2(x), "cy": r2(y), "r": r2(w * 0.16), "fill": INK}]


def check(c, s=1.0):
    x, y = c
    pts = [[x - 14 * s, y], [x - 4 * s, y + 10 * s], [x + 16 * s, y - 12 * s]]
    return [{"op": "polyline", "points": [[r2(a), r2(b)] for a, b in pts], "width": r2(9 * s), "color": INK},
            {"op": "polyline", "points": [[r2(a), r2(b)] for a, b in pts], "width": r2(5.5 * s), "color": "#5cff7a"}]


def blink(c, r):
    """Short rays round a lamp: it blinks."""
    ops = []
    for k in range(8):
        a = math.radians(k * 45 + 22.5)
        ops.append({"op": "line", "x1": r2(c[0] + r * math.cos(a)), "y1": r2(c[1] + r * math.sin(a)),
                    "x2": r2(c[0] + (r + 10) * math.cos(a)), "y2": r2(c[1] + (r + 10) * math.sin(a)), "width": 3.5,
                    "color": MARK})
    return ops


def frame(r, cw):
    x, y, w, h = r
    return [{"op": "rect", "x": r2(x), "y": r2(y), "w": r2(w), "h": r2(h), "radius": 12, "stroke": cw,
             "strokeWidth": 4}]


# --- the hint picture ---------------------------------------------------------------------------------


class Hint:
    W = H = 600

    def __init__(self, level, lit=False, poses=None, side=0):
        self.m = Machine(level, lit, poses)
        # The machine stands on the left; a side column (side pixels wide) shows steps in order.
        top = 86
        self.view = View(self.m.bounds(), 24, top, self.W - 48 - side, self.H - top - 24)
        self.side_x = self.W - 24 - side
        self.marks = []

    def at(self, name, dx=0.0, dz=0.0):
        x, z, _ = self.m.centres[name]
        return self.view.p(x + dx, z + dz)

    def size(self, name, units):
        return self.m.centres[name][2] * units * self.view.u

    def ops(self):
        ops = [
            {"op": "rect", "x": 0, "y": 0, "w": 600, "h": 600, "radius": 40,
             "fill": {"linear": [0, 0, 0, 600], "stops": [[0, "#2b3a4c"], [1, "#121922"]]}},
            {"op": "rect", "x": 3, "y": 3, "w": 594, "h": 594, "radius": 38, "stroke": MARK, "strokeWidth": 5},
        ]
        # The bulb that the hint button shows, on its own: the picture has no words.
        ops += [{"op": "circle", "cx": 300, "cy": 38, "r": 17, "fill": MARK},
                {"op": "polygon", "points": [[290, 47], [310, 47], [307, 60], [293, 60]], "fill": MARK},
                {"op": "rect", "x": 292, "y": 62, "w": 16, "h": 6, "radius": 3, "fill": MARK}]
        for k, a in enumerate((-60, -30, 0, 30, 60)):
            r = math.radians(a - 90)
            ops.append({"op": "line", "x1": r2(300 + 24 * math.cos(r)), "y1": r2(38 + 24 * math.sin(r)),
                        "x2": r2(300 + 33 * math.cos(r)), "y2": r2(38 + 33 * math.sin(r)), "width": 3.5,
                        "color": MARK})
        self.defs = {}
        ops += draw_machine(self.m, self.view, defs=self.defs)
        return ops + self.marks

    def add(self, ops):
        self.marks += ops

    def step(self, row, n, ops_at):
        """A numbered step in the side column: badge n, then what ops_at(x, y) draws beside it."""
        y = 110 + row * 86
        x = self.side_x + 20
        self.add(badge((x, y), n))
        self.add(ops_at(x + 62, y))


def knob_turn(h, name, start, end):
    c = h.at(name)
    return turn(c, h.size(name, 0.62), start, end)


def press(h, name, radius_units=0.35):
    c = h.at(name)
    r = h.size(name, radius_units)
    return taps(c, r) + hand((c[0] + r * 0.15, c[1] + r * 0.2), size=0.8)


def flip(h, name):
    """Ripples round the end of a switch that turns it on (the top of the screen)."""
    c = h.at(name, 0, -0.25 * h.m.centres[name][2])
    return taps(c, h.size(name, 0.2))


def load_records():
    return {r["scene"]: r for r in load(os.path.join(CONTENT, "levels.json"))["levels"]}


def hint_poses(poses):
    """A record's poses: a clip's name (its end pose) or local rotations by part path, per gadget; the engine
    puts the gadgets in them."""
    return dict(poses or {})


def place(h, where):
    """A place of a mark in picture pixels: a gadget's name, [name, dx, dz], [x, y] in pixels, or an object
    that moves one ({"at": place, "size": [u, v]} in the gadget's units, {"at": place, "px": [x, y]}) or
    takes x and y from two ({"x": place, "y": place})."""
    if isinstance(where, str):
        return h.at(where)
    if isinstance(where, list):
        if isinstance(where[0], str):
            return h.at(where[0], where[1], where[2])
        return list(where)
    if "x" in where:
        return [place(h, where["x"])[0], place(h, where["y"])[1]]
    p = place(h, where["at"])
    if "size" in where:
        name = gadget_of(where["at"])
        p = [p[0] + h.size(name, where["size"][0]), p[1] + h.size(name, where["size"][1])]
    if "px" in where:
        p = [p[0] + where["px"][0], p[1] + where["px"][1]]
    return p


def gadget_of(where):
    if isinstance(where, str):
        return where
    if isinstance(where, list):
        return where[0] if isinstance(where[0], str) else None
    return gadget_of(where.get("at"))


def length(h, mark, default_size=None, default_px=None):
    """A mark's radius: "size" in units of the gadget it stands at, or "r" in pixels."""
    if "size" in mark or "r" not in mark and default_size is not None:
        return h.size(gadget_of(mark["at"]), mark.get("size", default_size))
    return mark.get("r", default_px)


def lever_icon(x, y, top=False):
    ops = [{"op": "rect", "x": r2(x - 9), "y": r2(y - 30), "w": 18, "h": 60, "radius": 6, "fill": "#33373d",
            "stroke": INK, "strokeWidth": 2}]
    ops += arrow((x + 26, y + 24), (x + 26, y - (30 if top else 14)), width=5)
    if top:
        ops.append({"op": "line", "x1": r2(x + 12), "y1": r2(y - 33), "x2": r2(x + 40), "y2": r2(y - 33),
                    "width": 4, "color": "#ffffff"})
    return ops


def knob_icon(x, y):
    return [{"op": "circle", "cx": r2(x + 4), "cy": r2(y), "r": 20, "fill": "#111316", "stroke": INK,
             "strokeWidth": 2},
            {"op": "line", "x1": r2(x + 4), "y1": r2(y), "x2": r2(x + 4), "y2": r2(y - 15), "width": 4,
             "color": "#ebebe0"}] + turn((x + 4, y), 30, -120, -40, width=4)


def dial_icon(x, y):
    return [{"op": "circle", "cx": x, "cy": y + 4, "r": 16, "fill": "#111316", "stroke": INK,
             "strokeWidth": 2}] + turn((x, y + 4), 26, -150, -30, width=5)


def rocker_icon(x, y, on):
    # The rocker seen from above: the pressed end darker, its "I" mark lit when on.
    ops = [{"op": "rect", "x": r2(x - 20), "y": r2(y - 32), "w": 40, "h": 64, "radius": 5, "fill": "#0d0d0f",
            "stroke": INK, "strokeWidth": 2},
           {"op": "rect", "x": r2(x - 15), "y": r2(y - 27), "w": 30, "h": 54, "radius": 4, "fill": "#e01c14"},
           {"op": "rect", "x": r2(x - 15), "y": r2(y - 27 if on else y), "w": 30, "h": 27, "radius": 4,
            "fill": "#7a0f0b"}]
    ops.append({"op": "line", "x1": r2(x), "y1": r2(y - 21), "x2": r2(x), "y2": r2(y - 7), "width": 4,
                "color": "#fff7c7" if on else "#9a8c86"})
    ops.append({"op": "circle", "cx": r2(x), "cy": r2(y + 14), "r": 6, "stroke": "#9a8c86" if on else "#f2ece0",
                "strokeWidth": 3})
    return ops


def ring_lamp(x, y, r):
    return [{"op": "circle", "cx": x, "cy": y, "r": r, "stroke": "#ff4030", "strokeWidth": 7}]


def lamp_icon(x, y, blinking):
    return ring_lamp(r2(x), r2(y), 15) + (blink((x, y), 20) if blinking else check((x + 36, y), 0.7))


STEP_ICONS = {
    "lever": lambda x, y: lever_icon(x, y),
    "leverTop": lambda x, y: lever_icon(x, y, top=True),
    "knob": knob_icon,
    "dial": dial_icon,
    "rocker": lambda x, y: rocker_icon(x, y, False),
    "rockerOn": lambda x, y: rocker_icon(x, y, True),
    "lampBlinking": lambda x, y: lamp_icon(x, y, True),
    "lampSteady": lambda x, y: lamp_icon(x, y, False),
}


def sum_ops(x, y, terms, result):
    """"a + b = c" drawn with strokes between the numbers, the result in the hint's yellow."""
    ink = {"width": 5, "color": "#ffffff"}

    def digit(dx, text, colour="#ffffff"):
        return {"op": "text", "text": str(text), "x": r2(x + dx), "y": r2(y), "size": 30, "color": colour,
                "font": "bold", "align": "center", "valign": "middle"}

    ops = []
    for k, term in enumerate(terms):
        dx = 50 * k
        if k:
            ops += [dict({"op": "line", "x1": r2(x + dx - 32), "y1": r2(y), "x2": r2(x + dx - 16), "y2": r2(y)}, **ink),
                    dict({"op": "line", "x1": r2(x + dx - 24), "y1": r2(y - 8), "x2": r2(x + dx - 24),
                          "y2": r2(y + 8)}, **ink)]
        ops.append(digit(dx, term))
    dx = 50 * len(terms)
    ops += [dict({"op": "line", "x1": r2(x + dx - 34), "y1": r2(y - 5), "x2": r2(x + dx - 18), "y2": r2(y - 5)}, **ink),
            dict({"op": "line", "x1": r2(x + dx - 34), "y1": r2(y + 5), "x2": r2(x + dx - 18), "y2": r2(y + 5)}, **ink),
            digit(dx - 2, result, MARK)]
    return ops


def mark_ops(h, m):
    kind = m["mark"]
    if kind == "press":
        c = h.at(m["at"])
        r = h.size(m["at"], m.get("size", 0.35))
        return taps(c, r, m.get("taps", 2)) + hand((c[0] + r * 0.15, c[1] + r * 0.2), size=m.get("hand", 0.8))
    if kind == "hand":
        return hand(place(h, m["at"]), size=m.get("scale", 0.8))
    if kind == "flip":
        return flip(h, m["at"])
    if kind == "badge":
        return badge(place(h, m["at"]), m["n"], r=m.get("r", 17))
    if kind == "arrow":
        return arrow(place(h, m["from"]), place(h, m["to"]), width=m.get("width", 6))
    if kind == "turn":
        return turn(place(h, m["at"]), length(h, m), m["start"], m["end"], width=m.get("width", 6))
    if kind == "times":
        return times(place(h, m["at"]), m["n"], size=m.get("font", 30))
    if kind == "clock":
        return clock(place(h, m["at"]), m.get("r", 20), fast=m.get("fast", False))
    if kind == "eye":
        return eye(place(h, m["at"]), m.get("w", 26))
    if kind == "check":
        return check(place(h, m["at"]), m.get("scale", 1.0))
    if kind == "blink":
        return blink(place(h, m["at"]), length(h, m))
    if kind == "bracket":
        a, b = place(h, m["from"]), place(h, m["to"])
        return [{"op": "polyline", "points": [[a[0], a[1] - 10], a, b, [b[0], b[1] - 10]], "width": 6,
                 "color": MARK}]
    if kind == "lamp":
        p = place(h, m["at"])
        return ring_lamp(p[0], p[1], m.get("r", 13))
    if kind == "sum":
        p = place(h, m["at"])
        return sum_ops(p[0], p[1], m["terms"], m["result"])
    if kind == "step":
        y = 110 + m["row"] * 86
        x = h.side_x + 20
        return badge((x, y), m["n"]) + STEP_ICONS[m["icon"]](x + 62, y)
    raise ValueError("a hint mark of no known kind: %r" % m)


def record_hint(level, hint):
    poses = hint_poses(hint.get("poses"))
    h = Hint(level, poses=poses, side=hint.get("side", 0))
    if hint.get("lit"):
        lit_only(h, level, hint["lit"], poses)
    for m in hint["marks"]:
        h.add(mark_ops(h, m))
    return h


def lit_only(h, level, names, poses=None):
    """Lights the named lamps of the hint's machine (the rest stays as it is)."""
    lit = Machine(level, True, poses)
    names = set(names)
    keep = [p for p in h.m.parts if p.owner not in names]
    h.m.parts = keep + [p for p in lit.parts if p.owner in names]


# --- chapter two: the hints come from the records' marks ------------------------------------------


LEVELS += ["Level02%02d" % i for i in range(1, 9)]
LEVELS += ["Level03%02d" % i for i in (12, 13, 14, 15)]
# Levels 0214 to 0218, as their scenes are built.
LEVELS += [n for n in ["Level02%02d" % i for i in range(14, 19)] if os.path.exists(os.path.join(CONTENT, "scenes", n + ".json"))]
LEVELS += ["Level0209", "Level0210", "Level0211"]


# --- chapter three: the hints come from the records' marks, as chapter two's ----------------------


# Levels 0316 to 0318: their hints are their records' marks.
LEVELS += ["Level0316", "Level0317", "Level0318"]
LEVELS += ["Level0308", "Level0310"]


RECORDS = load_records()
# A level's hint comes from its record; a level whose record is not written yet keeps a hintNNNN() here.
HINTS = {name: (lambda name=name: record_hint(name, RECORDS[name]["hint"])) if "hint" in RECORDS.get(name, {})
         else globals()["hint" + name[5:]] for name in LEVELS}


def write(path, comment, width, height, ops, defs=None):
    doc = {"comment": comment, "width": width, "height": height}
    lines = ['{', '  "comment": %s,' % json.dumps(comment, ensure_ascii=False), '  "width": %d,' % width,
             '  "height": %d,' % height]
    if defs:
        doc["defs"] = defs
        lines.append('  "defs": {')
        for k, (name, body) in enumerate(defs.items()):
            lines.append('    %s: [' % json.dumps(name))
            lines += ["      " + json.dumps(op, ensure_ascii=False) + ("," if i + 1 < len(body) else "")
                      for i, op in enumerate(body)]
            lines.append("    ]" + ("," if k + 1 < len(defs) else ""))
        lines.append("  },")
    doc["ops"] = ops
    lines.append('  "ops": [')
    lines += ["    " + json.dumps(op, ensure_ascii=False) + ("," if i + 1 < len(ops) else "")
              for i, op in enumerate(ops)]
    lines += ["  ]", "}"]
    text = "\n".join(lines) + "\n"
    assert json.loads(text) == doc  # one operation a line, and still the same document
    put(path, text)


# With --check nothing is written: each picture that differs from what the scenes and records draw is listed.
CHECK = "--check" in sys.argv[1:]
STALE = []


def put(path, text):
    if not CHECK:
        open(path, "w", encoding="utf-8").write(text)
    elif not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
        STALE.append(os.path.relpath(path, ROOT))


def main():
    out = os.path.join(CONTENT, "pictures", "GUI")
    names = []
    for level in LEVELS:
        digits = level[5:]
        # The cutscene's machine arrives with its switches on, then the lit lenses fade in over it. A machine
        # without lamps (the big red button's) fades from off to on as a whole.
        size = 480
        lit = Machine(level, True)
        lamps = any(p.glow for p in lit.parts)
        dark = Machine(level, False, on=lamps)
        view = View(dark.bounds(), 10, 10, size - 20, size - 20)
        defs = {}
        ops = draw_machine(dark, view, defs=defs)
        write(os.path.join(out, "machine%s.json" % digits),
              "Written by tools/gui_pictures.py from the scene: the machine of %s, not yet on." % level,
              size, size, ops, defs)
        defs = {}
        ops = draw_machine(lit, view, lenses_only=lamps, defs=defs)
        write(os.path.join(out, "machine%s_lit.json" % digits),
              "Written by tools/gui_pictures.py from the scene: %s switched on, over its machine." % level,
              size, size, ops, defs)
        names += ["GUI/machine" + digits, "GUI/machine%s_lit" % digits, "GUI/hint" + digits]
        h = HINTS[level]()
        ops = h.ops()
        write(os.path.join(out, "hint" + digits + ".json"),
              "Written by tools/gui_pictures.py: the hint of %s, the machine with hands, arrows and numbers." % level,
              Hint.W, Hint.H, ops, h.defs)
    index_path = os.path.join(CONTENT, "pictures", "index.json")
    index = json.load(open(index_path))
    index["pictures"] = sorted(set(index["pictures"]) | set(names))
    put(index_path, json.dumps(index, indent=2) + "\n")
    if CHECK:
        for path in STALE:
            print("gui_pictures: %s is not what its scene and record draw" % path)
        print("gui_pictures: %d of %d pictures as drawn" % (3 * len(LEVELS) - len(STALE), 3 * len(LEVELS)))
        return 1 if STALE else 0
    print("gui_pictures: %d machine pictures and %d hints" % (2 * len(LEVELS), len(LEVELS)))


if __name__ == "__main__":
    sys.exit(main())
