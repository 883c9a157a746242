#!/usr/bin/python3
"""Renders the engine's fonts from DejaVu Sans into atlas PNGs and XML ".fnt" descriptors.

Needs (only to regenerate; the outputs are committed and nothing in the build runs this):
  - the Debian packages fonts-dejavu-core (the TrueType file and its licence) and
    python3-pil (Pillow for the system interpreter /usr/bin/python3).

Writes, under Assets/Fonts/:
  - <class>/DejaVuSans.fnt and <class>/DejaVuSans_0.png for the size classes Low (16 px),
    High and Tablet (32 px) and Ultra (64 px): a bitmap font, white glyphs whose coverage is
    the alpha channel;
  - Low/DejaVuSans_SDF.fnt and Low/DejaVuSans_SDF_0.png: a signed-distance-field variant
    (sdf="1"), 32 px, the distance in the alpha channel with the glyph edge at 128. Every
    device class finds it by falling back to Low;
  - LICENSE-DejaVu.txt, the font's licence.
The output is deterministic for a given Pillow and font version.
"""

import os
import shutil

from PIL import Image, ImageDraw, ImageFont

from make_game_font import pack  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "Assets", "Fonts")
TTF = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
LICENCE = "/usr/share/doc/fonts-dejavu-core/copyright"

# Printable ASCII, a few accented letters and the white square used as the fallback glyph.
CHARS = [chr(c) for c in range(32, 127)] + list("\u00e9\u00e8\u00e0\u00e7\u00fc\u00f6\u00e4\u00df\u00a9\u25a1")
KERNING_PAIRS = ["AV", "VA", "AW", "WA", "AY", "YA", "AT", "TA", "LT", "LV", "LY", "To", "Te", "Ta", "Tr",
                 "Vo", "Va", "Ve", "Wo", "We", "Wa", "Yo", "Ye", "Ya", "Fa", "Fo", "P.", "P,", "T.", "T,",
                 "V.", "V,", "Y.", "Y,", "r.", "r,", "y.", "av", "ov", "yo"]
PADDING = 1


def glyph_metrics(font, ch):
    left, top, right, bottom = font.getbbox(ch)
    if right <= left or bottom <= top:
        left, top, right, bottom = 0, 0, 0, 0
    return left, top, right - left, bottom - top, font.getlength(ch)


def kernings(font):
    pairs = []
    for pair in KERNING_PAIRS:
        amount = font.getlength(pair) - font.getlength(pair[0]) - font.getlength(pair[1])
        if abs(amount) >= 0.5:
            pairs.append((ord(pair[0]), ord(pair[1]), round(amount)))
    return pairs


def distance_field(mask, width, height):
    """Squared Euclidean distance to the nearest set pixel (8SSEDT), per pixel."""
    far = 1 << 20
    dx = [0 if mask[i] else far for i in range(width * height)]
    dy = list(dx)

    def relax(i, j, ox, oy):
        if j < 0:
            return
        nx, ny = dx[j] + abs(ox), dy[j] + abs(oy)
        if nx * nx + ny * ny < dx[i] * dx[i] + dy[i] * dy[i]:
            dx[i], dy[i] = nx, ny

    for y in range(height):
        for x in range(width):
            i = y * width + x
            if x > 0:
                relax(i, i - 1, -1, 0)
            if y > 0:
                relax(i, i - width, 0, -1)
                if x > 0:
                    relax(i, i - width - 1, -1, -1)
                if x < width - 1:
                    relax(i, i - width + 1, 1, -1)
        for x in range(width - 2, -1, -1):
            relax(y * width + x, y * width + x + 1, 1, 0)
    for y in range(height - 1, -1, -1):
        for x in range(width - 1, -1, -1):
            i = y * width + x
            if x < width - 1:
                relax(i, i + 1, 1, 0)
            if y < height - 1:
                relax(i, i + width, 0, 1)
                if x < width - 1:
                    relax(i, i + width + 1, 1, 1)
                if x > 0:
                    relax(i, i + width - 1, -1, 1)
        for x in range(1, width):
            relax(y * width + x, y * width + x - 1, -1, 0)
    return [dx[i] * dx[i] + dy[i] * dy[i] for i in range(width * height)]


def sdf_glyph(ch, size, spread, upscale):
    """The glyph's distance field at size px with spread px of margin, as an L image."""
    big = ImageFont.truetype(TTF, size * upscale)
    left, top, w, h, _ = glyph_metrics(big, ch)
    out_w = (w + upscale - 1) // upscale + 2 * spread
    out_h = (h + upscale - 1) // upscale + 2 * spread
    bw, bh = out_w * upscale, out_h * upscale
    image = Image.new("L", (bw, bh), 0)
    ImageDraw.Draw(image).text((spread * upscale - left, spread * upscale - top), ch, font=big, fill=255)
    pixels = image.load()
    inside = [pixels[x, y] >= 128 for y in range(bh) for x in range(bw)]
    to_inside = distance_field(inside, bw, bh)
    to_outside = distance_field([not v for v in inside], bw, bh)
    result = Image.new("L", (out_w, out_h), 0)
    out = result.load()
    for y in range(out_h):
        for x in range(out_w):
            i = (y * upscale + upscale // 2) * bw + x * upscale + upscale // 2
            signed = (to_outside[i] ** 0.5 if inside[i] else -(to_inside[i] ** 0.5)) / upscale
            out[x, y] = max(0, min(255, int(round(128 + signed * 127.0 / spread))))
    return result, (left / upscale) - spread, (top / upscale) - spread


def write_font(folder, name, size, atlas_width, sdf):
    font = ImageFont.truetype(TTF, size)
    ascent, descent = font.getmetrics()
    glyphs = []
    for ch in CHARS:
        left, top, w, h, advance = glyph_metrics(font, ch)
        if sdf:
            image, xoff, yoff = sdf_glyph(ch, size, 4, 4) if w else (None, 0, 0)
        else:
            image = Image.new("L", (w, h), 0) if w else None
            if image is not None:
                ImageDraw.Draw(image).text((-left, -top), ch, font=font, fill=255)
            xoff, yoff = left, top
        glyphs.append((ch, image, xoff, yoff, advance))
    sizes = [(g[1].width + 2 * PADDING, g[1].height + 2 * PADDING) if g[1] else (0, 0) for g in glyphs]
    positions, atlas_height = pack(sizes, atlas_width)
    atlas = Image.new("RGBA", (atlas_width, atlas_height), (255, 255, 255, 0))
    chars_xml = []
    for (ch, image, xoff, yoff, advance), (px, py) in zip(glyphs, positions):
        if image is not None:
            white = Image.new("RGBA", image.size, (255, 255, 255, 255))
            white.putalpha(image)
            atlas.paste(white, (px + PADDING, py + PADDING))
            x, y, w, h = px + PADDING, py + PADDING, image.width, image.height
        else:
            x = y = w = h = 0
        chars_xml.append(
            f'    <char id="{ord(ch)}" x="{x}" y="{y}" width="{w}" height="{h}" xoffset="{xoff:g}" '
            f'yoffset="{yoff:g}" xadvance="{round(advance)}" page="0" chnl="15" />')
    pairs = kernings(font)
    page = f"{name}_0.png"
    os.makedirs(folder, exist_ok=True)
    atlas.save(os.path.join(folder, page), optimize=True)
    lines = ['<?xml version="1.0"?>', "<font>",
             f'  <info face="DejaVu Sans" size="{size}" bold="0" italic="0" sdf="{1 if sdf else 0}" />',
             f'  <common lineHeight="{ascent + descent}" base="{ascent}" scaleW="{atlas_width}" '
             f'scaleH="{atlas_height}" pages="1" packed="0" />',
             "  <pages>", f'    <page id="0" file="{page}" />', "  </pages>",
             f'  <chars count="{len(chars_xml)}">'] + chars_xml + ["  </chars>",
             f'  <kernings count="{len(pairs)}">']
    lines += [f'    <kerning first="{a}" second="{b}" amount="{k}" />' for a, b, k in pairs]
    lines += ["  </kernings>", "</font>", ""]
    with open(os.path.join(folder, f"{name}.fnt"), "w", encoding="utf-8") as handle:
        handle.write("\n".join(lines))


def main():
    for size_class, size, width in [("Low", 16, 128), ("High", 32, 256), ("Tablet", 32, 256),
                                    ("Ultra", 64, 512)]:
        write_font(os.path.join(OUT, size_class), "DejaVuSans", size, width, False)
    write_font(os.path.join(OUT, "Low"), "DejaVuSans_SDF", 32, 512, True)
    shutil.copyfile(LICENCE, os.path.join(OUT, "LICENSE-DejaVu.txt"))


if __name__ == "__main__":
    main()
