"""Cuts the DejaVu fonts down to the characters the content uses: every string of every content file (the
texts of all languages among them), printable ASCII and the replacement character."""
import json
import pathlib
import subprocess
import sys

content, fonts, out = (pathlib.Path(a) for a in sys.argv[1:4])
chars = set(chr(c) for c in range(0x20, 0x7F)) | {"\ufffd", "\u2026"}


def walk(v):
    if isinstance(v, str):
        chars.update(v)
    elif isinstance(v, dict):
        for k, x in v.items():
            walk(k)
            walk(x)
    elif isinstance(v, list):
        for x in v:
            walk(x)


for f in sorted(content.rglob("*.json")):
    walk(json.loads(f.read_text(encoding="utf-8")))
out.mkdir(parents=True, exist_ok=True)
text = out / "characters.txt"
text.write_text("".join(sorted(c for c in chars if c.isprintable())), encoding="utf-8")
for name in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"):
    subprocess.run(["pyftsubset", str(fonts / name), f"--text-file={text}", f"--output-file={out / name}",
                    "--layout-features=kern", "--no-hinting", "--desubroutinize"], check=True)
