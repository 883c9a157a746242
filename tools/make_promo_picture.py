#!/usr/bin/env python3
"""Writes servers/PromoPicture.cpp: the picture of the other title that the local servers promote after a match,
a landscape banner (614 x 200, shown 307 wide above the popup's text: hills under a sky, a sun and a row of zorbs) drawn here as a PNG. Standard
library only; the output is deterministic.
"""

import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "servers", "PromoPicture.cpp")
WIDTH, HEIGHT = 614, 200
# The scene is drawn for 320 rows and squeezed to HEIGHT.
SCALE = HEIGHT / 320.0
PER_LINE = 20

SKY_TOP = (40, 120, 210)
SKY_BOTTOM = (150, 210, 250)
SUN = (255, 214, 80)
HILL_BACK = (70, 160, 80)
HILL_FRONT = (40, 125, 55)
# Zorbs along the front hill: centre x, radius, colour.
ZORBS = [(120, 26, (230, 70, 70)), (230, 20, (250, 170, 40)), (330, 28, (150, 80, 220)),
         (440, 22, (60, 190, 230)), (520, 18, (240, 110, 180))]


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def back_hill(x):
    # Two broad humps, in whole units.
    return 200 - (40 * (1 - ((x - 180) / 260.0) ** 2) if abs(x - 180) < 260 else 0) \
               - (55 * (1 - ((x - 480) / 220.0) ** 2) if abs(x - 480) < 220 else 0)


def front_hill(x):
    return 250 - (30 * (1 - ((x - 320) / 400.0) ** 2) if abs(x - 320) < 400 else 0)


def pixel(x, row):
    y = row / SCALE
    for cx, r, colour in ZORBS:
        cy = front_hill(cx) - r / SCALE + 4
        dx, dy = x - cx, (y - cy) * SCALE
        if dx * dx + dy * dy <= r * r:
            # A highlight up and to the left of the middle.
            hx, hy = dx + r * 0.35, dy + r * 0.35
            return mix(colour, (255, 255, 255), 0.55) if hx * hx + hy * hy <= (r * 0.3) ** 2 else colour
    if y >= front_hill(x):
        return HILL_FRONT
    if y >= back_hill(x):
        return HILL_BACK
    sx, sy = x - 500, (y - 70) * SCALE
    if sx * sx + sy * sy <= 30 * 30:
        return SUN
    return mix(SKY_TOP, SKY_BOTTOM, row / float(HEIGHT))


def png():
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)
        for x in range(WIDTH):
            rows.extend(pixel(x, y) + (255,))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def main():
    data = png()
    lines = ['#include "servers/PromoPicture.h"', "",
             "// A landscape banner of the promoted title, 614 x 200 (tools/make_promo_picture.py).",
             "namespace PromoPicture", "{", "namespace", "{", "const unsigned char kLandscapeBytes[] = {"]
    for at in range(0, len(data), PER_LINE):
        lines.append("    " + " ".join("0x%02x," % b for b in data[at:at + PER_LINE]))
    lines += ["};", "} // namespace", "",
              "std::string LandscapePng()", "{",
              "    return std::string(reinterpret_cast<const char *>(kLandscapeBytes), sizeof(kLandscapeBytes));",
              "}", "} // namespace PromoPicture", ""]
    with open(OUTPUT, "w") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()
