#!/usr/bin/python3
"""Fails when a picture the launch tests saved shows the engine's missing-sprite or missing-texture checker.

    tools/check_launch_pictures.py FOLDER...   (default: build/asan/test-output)

The checker (tools/make_textures.py, the "error" sheet) is squares of pure magenta or pure yellow alternating
with pure black. A picture shows it where a square of one of those colours has black squares of the same size
to its right and below it and its own colour again diagonally: the check looks for that pattern, so a yellow
or magenta that is merely next to a black outline does not count. Needs Pillow for the system interpreter.
"""

import os
import sys

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECKER_COLOURS = (b"\xff\x00\xff", b"\xff\xff\x00")
BLACK = b"\x00\x00\x00"
SQUARE_SIZES = range(2, 33)  # pixels: a quarter of the 16-unit cell, drawn at any scale up to 8
# Pattern hits that make a picture fail: a drawn placeholder gives hundreds, a stray pixel at most a few.
ENOUGH_HITS = 8


def checker_hits(path, enough=ENOUGH_HITS):
    with Image.open(path) as picture:
        rgb = picture.convert("RGB")
        width, height = rgb.size
        data = rgb.tobytes()

    def at(x, y):
        if not (0 <= x < width and 0 <= y < height):
            return None
        i = 3 * (x + y * width)
        return data[i:i + 3]

    hits = 0
    for colour in CHECKER_COLOURS:
        start = 0
        while hits < enough:
            i = data.find(colour, start)
            if i < 0:
                break
            start = i + 3
            if i % 3 != 0:
                start = i + 1
                continue
            x, y = (i // 3) % width, (i // 3) // width
            for k in SQUARE_SIZES:
                if at(x + k, y) == BLACK and at(x, y + k) == BLACK and at(x + k, y + k) == colour and \
                        at(x + 2 * k, y) == colour:
                    hits += 1
                    # The next hit comes from another square.
                    start = 3 * (x + k + y * width)
                    break
    return hits


def main(folders):
    pictures = []
    for folder in folders:
        for base, _, files in os.walk(folder):
            pictures += [os.path.join(base, name) for name in files if name.endswith(".png")]
    failed = [path for path in sorted(pictures) if checker_hits(path) >= ENOUGH_HITS]
    for path in failed:
        print("missing-texture checker in", os.path.relpath(path))
    print("launch pictures: %d checked, %d show the missing-texture checker" % (len(pictures), len(failed)))
    return 1 if failed or not pictures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:] or [os.path.join(ROOT, "build", "asan", "test-output")]))
