#!/usr/bin/env python3
"""Soak: random touches over a scene, then the level reloaded and solved by its solving script.

Writes a seeded scenario script of random input (up to eight fingers: taps, swipes, circles, holds, the back
key, scene reloads) for one scene, appends a level's solving script (whose own `scene` line reloads the
level) and runs it with the headless runner in both frame-call orders. A crash, a sanitizer report or a
solving script that no longer solves its level fails the run.

  soak.py --sim PATH --scene NAME --seed N [--steps N] [--orders both|file|reversed]
"""
import argparse
import pathlib
import random
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
LEVELS = ROOT / "tests" / "scenarios" / "levels"
W, H = 1080, 1920


def solving_scripts():
    return sorted(LEVELS.glob("Level*_solve.vsc"))


def random_input(rng, scene, steps):
    lines = [f"# soak of {scene}", f"scene {scene}", "frames 2"]
    down = set()
    for _ in range(steps):
        r = rng.random()
        free = [f for f in range(8) if f not in down]
        if r < 0.30 and free:  # a finger lands, maybe several in the same frame
            for f in rng.sample(free, k=min(len(free), rng.choice([1, 1, 1, 2, 3, 8]))):
                lines.append(f"down {f} {rng.randrange(W)},{rng.randrange(H)}")
                down.add(f)
            lines.append(f"frames {rng.randrange(1, 4)}")
        elif r < 0.50 and down:  # swipe
            f = rng.choice(sorted(down))
            lines.append(f"move {f} {rng.randint(-600, 600)} {rng.randint(-900, 900)} "
                         f"{rng.choice([0.02, 0.1, 0.3, 0.6])}")
        elif r < 0.62 and down:  # circle
            f = rng.choice(sorted(down))
            lines.append(f"circle {f} {rng.choice([-360, -90, 45, 90, 270, 720])} {rng.choice([0.2, 0.5, 1.0])}")
        elif r < 0.78 and down:  # lift one or all
            lift = sorted(down) if rng.random() < 0.3 else [rng.choice(sorted(down))]
            for f in lift:
                lines.append(f"up {f}")
                down.discard(f)
            lines.append("frames 1")
        elif r < 0.88:  # hold
            lines.append(f"wait {rng.choice([0.05, 0.3, 1.0, 2.5])}")
        elif r < 0.94:
            lines.append("back")
            lines.append(f"frames {rng.randrange(1, 5)}")
        else:  # reload while fingers may still be down
            lines.append(f"scene {scene}")
            lines.append("frames 2")
    for f in sorted(down):
        lines.append(f"up {f}")
    lines.append("frames 2")
    return lines


def run(sim, script_text, options, reverse, workdir):
    path = workdir / ("soak_reversed.vsc" if reverse else "soak.vsc")
    path.write_text(script_text)
    cmd = [sim, "--run", str(path), *options]
    if reverse:
        cmd.append("--reverse-order")
    p = subprocess.run(cmd, capture_output=True, text=True, timeout=900)
    return p.returncode, p.stdout + p.stderr


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", required=True)
    ap.add_argument("--scene", required=True)
    ap.add_argument("--seed", type=int, required=True)
    ap.add_argument("--steps", type=int, default=120)
    ap.add_argument("--orders", default="both", choices=["both", "file", "reversed"])
    a = ap.parse_args()

    rng = random.Random(f"{a.scene}/{a.seed}")
    scripts = solving_scripts()
    own = LEVELS / f"{a.scene}_solve.vsc"
    solve = own if own in scripts else rng.choice(scripts)
    solve_lines = solve.read_text().splitlines()
    options = []
    for line in solve_lines:
        if line.startswith("#!"):
            options += line[2:].split()
    body = [l for l in solve_lines if not l.startswith("#!")]
    text = "\n".join(random_input(rng, a.scene, a.steps) + [f"# then {solve.name}"] + body) + "\n"

    orders = {"both": [False, True], "file": [False], "reversed": [True]}[a.orders]
    with tempfile.TemporaryDirectory() as d:
        for reverse in orders:
            rc, out = run(a.sim, text, options, reverse, pathlib.Path(d))
            if rc != 0:
                sys.stdout.write(out[-6000:])
                print(f"FAIL: soak of {a.scene}, seed {a.seed}{', reversed' if reverse else ''}, "
                      f"then {solve.name}: exit {rc}")
                print("script:\n" + text)
                return 1
    print(f"soak {a.scene} seed {a.seed}: {a.steps} random steps then {solve.name}, orders {a.orders}: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
