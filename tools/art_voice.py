"""The voice page's pictures and those of its two-level chooser.

Called from make_art.py's main(); shares its palette and helpers. Sizes are
twice the places the pictures fill on a 1080 by 730 page.
"""
from PIL import Image, ImageDraw

import make_art as art
from make_art import ACCENT, TEXT, OFF_GREY, HAIRLINE, SS

WHITE = (0xFF, 0xFF, 0xFF)
BLACK_KEY = (0x3A, 0x3A, 0x3A)

# The split-point slider: x 0.0296 W, width 0.9407 W, its thumb travelling
# 12 px in from each end (the look and feel's thumb radius for a 40 px high
# slider). Key i sits under the thumb's place for value i, so the keyboard
# spans one key slot beyond the first and last thumb centre on each side.
PAGE_W = 1080
SLIDER_X = round(0.0296 * PAGE_W)
SLIDER_W = round(0.9407 * PAGE_W)
THUMB_INSET = 12
KEYS = 88
FIRST_KEY = 21
SLOT = (SLIDER_W - 2 * THUMB_INSET) / (KEYS - 1)
KEYS_LEFT = SLIDER_X + THUMB_INSET - SLOT / 2


def is_black(index):
    return (FIRST_KEY + index) % 12 in (1, 3, 6, 8, 10)


def mode_button(word, on):
    """A pill with the mode's word: filled accent while on, outlined grey off."""
    w, h = 186, 70
    img = art.blank(w, h)
    d = ImageDraw.Draw(img)
    m = 2 * SS
    box = [m, m, w * SS - m - 1, h * SS - m - 1]
    if on:
        d.rounded_rectangle(box, radius=(h * SS) // 2 - m, fill=ACCENT + (255,))
        colour = WHITE
    else:
        d.rounded_rectangle(box, radius=(h * SS) // 2 - m, fill=WHITE + (255,), outline=OFF_GREY + (255,), width=3 * SS)
        colour = OFF_GREY
    f = art.fit_font(word, (w - 40) * SS, 30 * SS)
    art.draw_text_centred(img, word, w * SS / 2, h * SS / 2, f, colour)
    return art.shrink(img, w, h)


def voice_button():
    """A thin outline with a drop-down mark at its right end; the inside stays
    clear so the voice label under it shows through."""
    w, h = 320, 70
    img = art.blank(w, h)
    d = ImageDraw.Draw(img)
    m = 2 * SS
    d.rounded_rectangle([m, m, w * SS - m - 1, h * SS - m - 1], radius=12 * SS, outline=HAIRLINE + (255,), width=3 * SS)
    cx, cy, s = (w - 22) * SS, h * SS / 2, 9 * SS
    d.polygon([(cx - s, cy - s / 2), (cx + s, cy - s / 2), (cx, cy + s * 0.7)], fill=ACCENT + (255,))
    return art.shrink(img, w, h)


def speaker():
    w = h = 60
    img = art.blank(w, h)
    mask = Image.new("L", img.size, 0)
    d = ImageDraw.Draw(mask)
    b = art.Box(0, 0, w * SS)
    d.polygon([b.p(0.10, 0.38), b.p(0.28, 0.38), b.p(0.52, 0.16), b.p(0.52, 0.84), b.p(0.28, 0.62), b.p(0.10, 0.62)], fill=255)
    for r in (0.16, 0.30):
        d.arc(b.rect(0.52 - r, 0.5 - r, 0.52 + r, 0.5 + r), -50, 50, fill=255, width=b.w(0.07))
    art.ink(img, mask, TEXT)
    return art.shrink(img, w, h)


def keyboard88():
    """88 keys, seen from above, each black key and the top of each white key
    centred under the split-point thumb's place for that key."""
    w, h = PAGE_W * 2, 224
    img = art.blank(w, h)
    d = ImageDraw.Draw(img)
    scale = w * SS / PAGE_W
    top, bottom = 2 * SS, h * SS - 2 * SS

    def x_at(slot_edge):
        return (KEYS_LEFT + slot_edge * SLOT) * scale

    # White keys meet at a shared slot edge (E-F, B-C) or under the middle of
    # the black key between them.
    edges = [x_at(i - 0.5) if i > 0 and is_black(i - 1) else x_at(i) for i in range(KEYS) if not is_black(i)]
    edges.append(x_at(KEYS))
    d.rounded_rectangle([edges[0], top, edges[-1], bottom], radius=4 * SS, fill=WHITE + (255,), outline=OFF_GREY + (255,), width=2 * SS)
    for x in edges[1:-1]:
        d.line([(x, top), (x, bottom)], fill=OFF_GREY + (255,), width=2 * SS)
    for i in range(KEYS):
        if is_black(i):
            x0, x1 = x_at(i + 0.08), x_at(i + 0.92)
            d.rounded_rectangle([x0, top, x1, top + (bottom - top) * 0.6], radius=2 * SS, fill=BLACK_KEY + (255,))
    # middle C marked in the accent, low on its key
    c4 = 60 - FIRST_KEY
    cx = x_at(c4 + 0.5)
    d.ellipse([cx - 4 * SS, bottom - 22 * SS, cx + 4 * SS, bottom - 14 * SS], fill=ACCENT + (255,))
    return art.shrink(img, w, h)


def chooser_background():
    """The page ground with a dashed divider between the group list and the
    item list."""
    img = art.paper()
    d = ImageDraw.Draw(img)
    x = round((0.0667 + 0.2741 + 0.4074) / 2 * PAGE_W)
    y0, y1 = round(0.252 * 730), round((0.252 + 0.6575) * 730)
    y = y0
    while y < y1:
        d.rectangle([x - 1, y, x, min(y + 9, y1)], fill=HAIRLINE)
        y += 15
    return img


def back_chevron():
    w = h = 80
    img = art.blank(w, h)
    mask = Image.new("L", img.size, 0)
    art.polyline(ImageDraw.Draw(mask), art.Box(0, 0, w * SS), [(0.62, 0.18), (0.30, 0.50), (0.62, 0.82)], 0.11)
    art.ink(img, mask, OFF_GREY)
    return art.shrink(img, w, h)


def main():
    art.save_png(mode_button("MAIN", True), "mode_main_on.png")
    for word in ("SPLIT", "LAYER", "TWIN"):
        art.save_png(mode_button(word, True), "mode_%s_on.png" % word.lower())
        art.save_png(mode_button(word, False), "mode_%s_off.png" % word.lower())
    art.save_png(voice_button(), "voicebuttonshow.png")
    art.save_png(speaker(), "speaker.png")
    art.save_png(keyboard88(), "keyboard88.png")
    art.save_jpeg(chooser_background(), "voicewindowselect.jpg")
    art.save_png(back_chevron(), "chooser_close.png")
