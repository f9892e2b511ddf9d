"""The education page's pictures, drawn with make_art's helpers: PLAY and
STOP (grey, and orange while pressed), the two hand switches (grey while the
hand is muted, orange while it sounds) and the cover laid over the page when
the score is shown. Deterministic, like make_art."""
from PIL import Image, ImageDraw

import make_art as art

SS = art.SS


def icon_play(d, b):
    d.polygon([b.p(0.30, 0.18), b.p(0.30, 0.82), b.p(0.84, 0.50)], fill=255)


def icon_stop(d, b):
    d.rounded_rectangle(b.rect(0.22, 0.22, 0.78, 0.78), radius=b.w(0.06), fill=255)


def icon_hand(d, b, mirrored):
    """The back of a hand, fingers up; the left hand has its thumb on the right."""
    def m(u):
        return 1 - u if mirrored else u
    lw = 0.15
    # palm
    d.rounded_rectangle(b.rect(0.24, 0.44, 0.76, 0.92), radius=b.w(0.16), fill=255)
    # four fingers, the middle ones longest
    for u, top in ((0.30, 0.22), (0.44, 0.10), (0.58, 0.12), (0.72, 0.26)):
        art.polyline(d, b, [(m(u), top), (m(u), 0.56)], lw)
    # thumb, slanting out from the palm
    art.polyline(d, b, [(m(0.28), 0.74), (m(0.10), 0.50)], lw)


def tile(w, h, icon, on):
    """A button: a white tile with a hairline edge and a grey icon, or an
    orange-washed tile with an orange icon while pressed."""
    img = art.blank(w, h)
    d = ImageDraw.Draw(img)
    m = 3 * SS
    d.rounded_rectangle([m, m, w * SS - m - 1, h * SS - m - 1], radius=min(w, h) * SS * 0.22,
                        fill=(art.ACCENT_WASH if on else (0xFF, 0xFF, 0xFF)) + (255,),
                        outline=(art.ACCENT if on else art.HAIRLINE) + (255,), width=3 * SS)
    size = 0.62 * h * SS
    mask = Image.new("L", img.size, 0)
    icon(ImageDraw.Draw(mask), art.Box((w * SS - size) / 2, (h * SS - size) / 2, size))
    art.ink(img, mask, art.ACCENT if on else art.TEXT)
    return art.shrink(img, w, h)


def hand(mirrored, on):
    """A hand over its letter, on nothing; fills a 31 by 41 place."""
    w, h = 62, 82
    img = art.blank(w, h)
    colour = art.ACCENT if on else art.OFF_GREY
    mask = Image.new("L", img.size, 0)
    size = w * SS
    icon_hand(ImageDraw.Draw(mask), art.Box(0, 0, size), mirrored)
    art.ink(img, mask, colour)
    f = art.fit_font("L", w * SS, 22 * SS)
    art.draw_text_centred(img, "L" if mirrored else "R", w * SS / 2, (h - 10) * SS, f, colour)
    return art.shrink(img, w, h)


def score_cover():
    """Laid over the whole page (1080 by 730) while the score is shown: a
    veil over the sheet and a card that the score number stands on."""
    w, h = 1080, 730
    img = Image.new("RGBA", (w * SS, h * SS), (0x32, 0x3E, 0x44, 150))
    d = ImageDraw.Draw(img)
    # the number's place: 0.35 .. 0.65 of the width, 0.2493 .. 0.6493 of the height
    x0, y0, x1, y1 = 0.30 * w, 0.20 * h, 0.70 * w, 0.72 * h
    d.rounded_rectangle([x0 * SS, y0 * SS, x1 * SS, y1 * SS], radius=36 * SS,
                        fill=(0xFF, 0xFF, 0xFF, 250), outline=art.ACCENT + (255,), width=4 * SS)
    d.rectangle([(x0 + 60) * SS, (y1 - 54) * SS, (x1 - 60) * SS, (y1 - 51) * SS], fill=art.ACCENT_WASH + (255,))
    f = art.font(26 * SS)
    art.draw_text_centred(img, "SCORE", w * SS / 2, (y1 - 28) * SS, f, art.TEXT)
    return art.shrink(img, w, h)


def main():
    # PLAY and STOP fill 0.0824 W by 0.0726 H of the page: 89 by 53 at the start.
    for name, icon in (("play", icon_play), ("stop", icon_stop)):
        art.save_png(tile(178, 106, icon, False), "edu_%s_off.png" % name)
        art.save_png(tile(178, 106, icon, True), "edu_%s_on.png" % name)
    for name, mirrored in (("left", True), ("right", False)):
        art.save_png(hand(mirrored, False), "hand_%s_off.png" % name)
        art.save_png(hand(mirrored, True), "hand_%s_on.png" % name)
    art.save_png(score_cover(), "score_cover.png")
