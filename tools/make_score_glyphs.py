#!/usr/bin/python3
"""Makes the score's glyph pictures in resources/score.

Run by hand; the committed PNGs are what the build uses. Needs Debian's
python3-pil and fonts-oflb-euterpe (Euterpe 1.1, SIL Open Font License 1.1,
Reserved Font Name "Euterpe"); its licence is copied beside the pictures.

Each glyph is cropped to its ink and fitted, keeping its proportions, into
the rectangle the score draws it in, at four times that size, black on a
transparent ground. The rest block and the tie arc are drawn here.
"""
import os
import shutil
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "score")
FONT = "/usr/share/fonts/truetype/euterpe/Euterpe.ttf"
LICENCE = "/usr/share/doc/fonts-oflb-euterpe/copyright"

SCALE = 4
RENDER_SIZE = 600

# name: (code point, rectangle width, height, horizontal, vertical placement, mirrored)
GLYPHS = {
    "whole_head": (0x1D15D, 8, 8, "centre", "centre", False),
    "hollow_head": (0x1D157, 8, 8, "centre", "centre", False),
    "filled_head": (0x1D158, 8, 8, "centre", "centre", False),
    "quarter_rest": (0x1D13D, 8, 16, "centre", "centre", False),
    "eighth_rest": (0x1D13E, 8, 16, "centre", "centre", False),
    "sixteenth_rest": (0x1D13F, 8, 16, "centre", "centre", False),
    "sharp": (0x266F, 8, 16, "centre", "centre", False),
    "flat": (0x266D, 8, 16, "centre", "bottom", False),
    "natural": (0x266E, 8, 16, "centre", "centre", False),
    # Flags hang from the stem's end at the rectangle's left edge.
    "flag_up": (0x1D16E, 8, 16, "left", "top", False),
    "flag_down": (0x1D16E, 8, 16, "left", "bottom", True),
    "treble_clef": (0x1D11E, 25, 52, "centre", "centre", False),
    "bass_clef": (0x1D122, 23, 25, "centre", "centre", False),
}


def ink(code, font):
    """The glyph's coverage, cropped to its ink."""
    text = chr(code)
    left, top, right, bottom = font.getbbox(text)
    canvas = Image.new("L", (right - left + 40, bottom - top + 40), 0)
    ImageDraw.Draw(canvas).text((20 - left, 20 - top), text, font=font, fill=255)
    box = canvas.getbbox()
    if box is None:
        raise SystemExit("the font has no ink for U+%04X" % code)
    return canvas.crop(box)


def fit(coverage, width, height, horizontal, vertical):
    w, h = width * SCALE, height * SCALE
    factor = min(w / coverage.width, h / coverage.height)
    size = (max(1, round(coverage.width * factor)), max(1, round(coverage.height * factor)))
    scaled = coverage.resize(size, Image.LANCZOS)
    x = {"left": 0, "centre": (w - size[0]) // 2}[horizontal]
    y = {"top": 0, "centre": (h - size[1]) // 2, "bottom": h - size[1]}[vertical]
    alpha = Image.new("L", (w, h), 0)
    alpha.paste(scaled, (x, y))
    return alpha


def black_with(alpha):
    picture = Image.new("RGBA", alpha.size, (0, 0, 0, 0))
    picture.putalpha(alpha)
    return picture


def rest_block():
    return black_with(Image.new("L", (15 * SCALE, 4 * SCALE), 255))


def main():
    os.makedirs(OUT, exist_ok=True)
    font = ImageFont.truetype(FONT, RENDER_SIZE)
    for name, (code, width, height, horizontal, vertical, mirrored) in GLYPHS.items():
        coverage = ink(code, font)
        if mirrored:
            coverage = coverage.transpose(Image.FLIP_TOP_BOTTOM)
        black_with(fit(coverage, width, height, horizontal, vertical)).save(os.path.join(OUT, name + ".png"), optimize=True)
    rest_block().save(os.path.join(OUT, "rest_block.png"), optimize=True)
    shutil.copyfile(LICENCE, os.path.join(OUT, "Euterpe-LICENSE.txt"))


if __name__ == "__main__":
    main()
