#!/usr/bin/env python3
"""Generates the engine's own sprite sheets and images and the texture test fixtures.

Writes Assets/Textures/ (the "error" sheet in every size class and the top-level
SpriteInfo.xml) and tests/fixtures/textures/ (sheets, PNG and PVR files the
texture tests read). Standard library only; the output is deterministic, so
running it again leaves the committed files unchanged.
"""

import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZE_CLASSES = [("Low", 1), ("High", 2), ("Tablet", 2), ("Ultra", 4)]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, rows, colour_type, bit_depth=8, palette=None, trns=None):
    """rows: list of bytes objects, one per row, already packed for the bit depth."""
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0))
    if palette:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    raw = b"".join(b"\x00" + row for row in rows)
    out += chunk(b"IDAT", zlib.compress(raw, 9))
    out += chunk(b"IEND", b"")
    return out


def rgba_png(width, height, pixel):
    rows = [b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height)]
    return png(width, height, rows, 6)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)


def checker(size, a, b):
    def pixel(x, y):
        return a if ((x // size) + (y // size)) % 2 == 0 else b
    return pixel


def pvr(width, height, pixel_format, data):
    header = struct.pack("<13I", 52, height, width, 0, pixel_format, len(data), 4, 0, 0, 0, 0, 0x21525650, 1)
    return header + data


# --- The program's own assets ---------------------------------------------------------------

ERROR_SHEET = """<?xml version="1.0" encoding="UTF-8"?>
<!-- Placeholder frames shown for missing sprites and textures. -->
<SpriteInformation>
  <FrameInformation name="error" type="png" texw="{w}" texh="{h}">
    <Cell name="sprite_not_found" x="0" y="0" w="{c}" h="{c}"/>
    <Cell name="texture_not_found" x="{c}" y="0" w="{c}" h="{c}"/>
  </FrameInformation>
</SpriteInformation>
"""

TOP_LEVEL = """<?xml version="1.0" encoding="UTF-8"?>
<SpriteInformation>
  <SpriteInfoXml name="error"/>
  <SubXMLFile name="Assets/Textures/Screens.xml"/>
  <SubXMLFile name="Assets/Textures/Board.xml"/>
  <SubXMLFile name="Assets/Textures/Maps.xml"/>
</SpriteInformation>
"""


def make_assets():
    base = os.path.join(ROOT, "Assets", "Textures")
    write(os.path.join(base, "SpriteInfo.xml"), TOP_LEVEL)
    for name, factor in SIZE_CLASSES:
        cell = 16 * factor
        magenta, black = (255, 0, 255, 255), (0, 0, 0, 255)
        yellow = (255, 255, 0, 255)
        sprite_half = checker(max(1, cell // 4), magenta, black)
        texture_half = checker(max(1, cell // 4), yellow, black)

        def pixel(x, y, cell=cell, a=sprite_half, b=texture_half):
            return a(x, y) if x < cell else b(x, y)

        write(os.path.join(base, name, "error.png"), rgba_png(2 * cell, cell, pixel))
        write(os.path.join(base, name, "error.xml"), ERROR_SHEET.format(w=2 * cell, h=cell, c=cell))


# --- Test fixtures ------------------------------------------------------------------------------

FIXTURE_TOP = """<?xml version="1.0" encoding="UTF-8"?>
<SpriteInformation>
  <SpriteInfoXml name="error"/>
  <SpriteInfoXml name="ui" wrap="true"/>
  <SpriteInfoXml name="optional_missing" required="no"/>
  <SpriteInfoXml name="photo"/>
  <SpriteInfoXml name="loop"/>
  <Textures premultiply_alpha="y">
    <Texture name="background" type="png" wrap="true" target_format="RGB_565"/>
  </Textures>
  <Textures>
    <Texture name="plain" type="png" premultiply_alpha="y" target_format="BGR_999"/>
    <Texture name="nowhere" type="png"/>
  </Textures>
  <SubXMLFile name="Assets/Textures/extra.xml"/>
  <SubXMLFile name="Assets/Textures/SpriteInfo.xml"/>
  <Unknown name="ignored"/>
</SpriteInformation>
"""

FIXTURE_ERROR = ERROR_SHEET.format(w=32, h=16, c=16)

FIXTURE_UI = """<?xml version="1.0" encoding="UTF-8"?>
<SpriteInformation>
  <FrameInformation name="ui" type="png" texw="{w}" texh="{h}">
    <Cell name="button" x="0" y="0" w="{half}" h="{quarter}"/>
    <Cell name="icon" x="{half}" y="0" w="{quarter}" h="{quarter}" flipx="1"/>
    <Cell name="button" x="0" y="{quarter}" w="{quarter}" h="{quarter}"/>
    <Animation name="walk" loop="1">
      <CellBlock name="walk" x="0" y="0" w="{w}" h="{h}" nFrames="5" nRows="2" length="0.1"/>
    </Animation>
    <Animation name="spin" length="2.0">
      <Cell name="spin_1" x="0" y="0" w="8" h="8" length="0.3"/>
      <Cell name="spin_2" x="8" y="0" w="8" h="8"/>
      <Cell name="spin_3" x="16" y="0" w="8" h="8"/>
      <Cell name="spin_4" x="24" y="0" w="8" h="8"/>
    </Animation>
    <Animation name="walk">
      <Cell name="walk_other" x="0" y="0" w="8" h="8"/>
    </Animation>
  </FrameInformation>
</SpriteInformation>
"""

FIXTURE_PHOTO = """<?xml version="1.0" encoding="UTF-8"?>
<SpriteInformation>
  <FrameInformation name="photo" type="jpg" texw="8" texh="8">
    <Cell name="whole" x="0" y="0" w="8" h="8"/>
  </FrameInformation>
</SpriteInformation>
"""

# A sheet that names itself again: must be refused, not followed.
FIXTURE_LOOP = """<?xml version="1.0" encoding="UTF-8"?>
<SpriteInformation>
  <SpriteInfoXml name="loop"/>
  <SubXMLFile name="Assets/Textures/Low/loop.xml"/>
  <FrameInformation name="loopsheet" type="png" texw="8" texh="8">
    <Cell name="dot" x="0" y="0" w="8" h="8"/>
  </FrameInformation>
</SpriteInformation>
"""

FIXTURE_EXTRA = """<?xml version="1.0" encoding="UTF-8"?>
<SpriteInformation>
  <SpriteInfoXml name="moved" location="Assets/Other/" required="no"/>
  <Textures>
    <Texture name="far" type="png"/>
  </Textures>
</SpriteInformation>
"""

FIXTURE_BROKEN = """<?xml version="1.0" encoding="UTF-8"?>
<SpriteInformation>
  <FrameInformation name="ui" type="png" texw="64" texh="32">
    <Cell name="early" x="0" y="0" w="8" h="8"/>
    <Cell name="bad" x="zero" y="0" w="8" h="8"/>
    <Cell name="late" x="0" y="0" w="8" h="8"/>
  </FrameInformation>
</SpriteInformation>
"""

FIXTURE_REQUIRED = """<?xml version="1.0" encoding="UTF-8"?>
<SpriteInformation>
  <SpriteInfoXml name="absent"/>
  <SpriteInfoXml name="ui"/>
  <Textures>
    <Texture name="background" type="png"/>
  </Textures>
</SpriteInformation>
"""


def make_fixtures():
    base = os.path.join(ROOT, "tests", "fixtures", "textures")
    textures = os.path.join(base, "Assets", "Textures")
    white = lambda x, y: (255, 255, 255, 255)
    write(os.path.join(textures, "SpriteInfo.xml"), FIXTURE_TOP)
    write(os.path.join(textures, "extra.xml"), FIXTURE_EXTRA)
    write(os.path.join(textures, "broken.xml"), FIXTURE_BROKEN)
    write(os.path.join(textures, "required.xml"), FIXTURE_REQUIRED)
    write(os.path.join(textures, "malformed.xml"), "<SpriteInformation><Textures>")
    write(os.path.join(textures, "empty.xml"), "")
    write(os.path.join(textures, "Low", "error.xml"), FIXTURE_ERROR)
    write(os.path.join(textures, "Low", "error.png"), rgba_png(32, 16, white))
    for name, w, h in (("Low", 64, 32), ("High", 128, 64)):
        write(os.path.join(textures, name, "ui.xml"), FIXTURE_UI.format(w=w, h=h, half=w // 2, quarter=w // 4))
        write(os.path.join(textures, name, "ui.png"), rgba_png(w, h, white))
    write(os.path.join(textures, "Low", "photo.xml"), FIXTURE_PHOTO)
    # Only its existence matters to the registry tests.
    write(os.path.join(textures, "Low", "photo.jpg"), b"\xff\xd8\xff\xd9")
    write(os.path.join(textures, "Low", "loop.xml"), FIXTURE_LOOP)
    write(os.path.join(textures, "Low", "loopsheet.png"), rgba_png(8, 8, white))
    write(os.path.join(textures, "background.png"), rgba_png(4, 4, white))
    write(os.path.join(textures, "plain.png"), rgba_png(4, 4, white))
    write(os.path.join(base, "Assets", "Other", "far.png"), rgba_png(2, 2, white))

    images = os.path.join(base, "Assets", "Images")
    # 8-bit grey, 2 x 1: values 10 and 200.
    write(os.path.join(images, "grey.png"), png(2, 1, [bytes([10, 200])], 0))
    # 2-bit grey, 4 x 1: 0, 1, 2, 3 scale to 0, 85, 170, 255.
    write(os.path.join(images, "grey2.png"), png(4, 1, [bytes([0b00011011])], 0, bit_depth=2))
    # Palette with transparency: index 0 red opaque, index 1 green half, index 2 blue clear.
    write(os.path.join(images, "palette.png"),
          png(3, 1, [bytes([0, 1, 2])], 3, palette=[(255, 0, 0), (0, 255, 0), (0, 0, 255)],
              trns=bytes([255, 128, 0])))
    # 16-bit RGB, 1 x 1: strips to 8 bits, gets an opaque filler.
    write(os.path.join(images, "rgb16.png"), png(1, 1, [struct.pack(">HHH", 0x1234, 0x5678, 0x9ABC)], 2,
                                                 bit_depth=16))
    write(os.path.join(images, "premultiply.png"), rgba_png(1, 1, lambda x, y: (200, 100, 50, 128)))
    for index, colour in enumerate(((255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255))):
        write(os.path.join(images, "three_%d.png" % index), rgba_png(4 + index, 4, lambda x, y, c=colour: c))
    write(os.path.join(images, "odd.png"), rgba_png(300, 200, lambda x, y: (255, 0, 0, 255) if x < 150 else (0, 0, 255, 255)))
    good = rgba_png(4, 4, white)
    write(os.path.join(images, "truncated.png"), good[: len(good) // 2])
    corrupt = bytearray(good)
    corrupt[-20] ^= 0xFF  # inside IDAT: bad CRC
    write(os.path.join(images, "corrupt.png"), bytes(corrupt))
    write(os.path.join(images, "notpng.png"), b"GIF89a, not a PNG at all")
    huge = png(100000, 1, [b""], 0)
    write(os.path.join(images, "huge.png"), huge)

    write(os.path.join(images, "pvrtc2_8x8.pvr"), pvr(8, 8, 0x18, bytes(range(32))))
    write(os.path.join(images, "pvrtc4_16x16.pvr"), pvr(16, 16, 0x19, bytes(i % 251 for i in range(128))))
    write(os.path.join(images, "format0d.pvr"), pvr(8, 8, 0x0D, bytes(32)))
    write(os.path.join(images, "short.pvr"), pvr(64, 64, 0x19, bytes(100)))
    write(os.path.join(images, "huge.pvr"), pvr(1000000, 1000000, 0x19, bytes(64)))
    write(os.path.join(images, "header_only.pvr"), pvr(8, 8, 0x19, b"")[:40])


if __name__ == "__main__":
    make_assets()
    make_fixtures()
