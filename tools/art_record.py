"""The record page's pictures, drawn by tools/make_art.py (which passes
itself in as `art` for its helpers and colours).

Each transport button has a grey picture and an orange one (pressed or on).
Sizes are twice the places they fill at the page's start size (1080 by 730).
"""
from PIL import Image, ImageDraw

GREY_TILE = (0xEC, 0xEB, 0xE9)
GREY_INK = (0x8A, 0x88, 0x88)
WHITE = (0xFF, 0xFF, 0xFF)


def tile(art, w, h, on, symbol):
    """A rounded tile with a symbol drawn into a mask by `symbol(d, w, h)`."""
    ss = art.SS
    img = art.blank(w, h)
    d = ImageDraw.Draw(img)
    m = 2 * ss
    fill = art.ACCENT if on else GREY_TILE
    d.rounded_rectangle([m, m, w * ss - m - 1, h * ss - m - 1], radius=int(h * ss * 0.28),
                        fill=fill + (255,), outline=(art.ACCENT if on else art.HAIRLINE) + (255,), width=2 * ss)
    mask = Image.new("L", img.size, 0)
    symbol(ImageDraw.Draw(mask), w * ss, h * ss)
    art.ink(img, mask, WHITE if on else GREY_INK)
    return art.shrink(img, w, h)


def record_symbol(d, w, h):
    r = h * 0.24
    d.ellipse([w / 2 - r, h / 2 - r, w / 2 + r, h / 2 + r], fill=255)


def stop_symbol(d, w, h):
    r = h * 0.2
    d.rounded_rectangle([w / 2 - r, h / 2 - r, w / 2 + r, h / 2 + r], radius=int(r * 0.25), fill=255)


def play_symbol(d, w, h):
    r = h * 0.24
    d.polygon([(w / 2 - r * 0.8, h / 2 - r), (w / 2 - r * 0.8, h / 2 + r), (w / 2 + r * 1.1, h / 2)], fill=255)


def disk(d, w, h, arrow_down):
    """A floppy disk with an arrow in its label: down to save, up to load."""
    s = min(w, h)
    x0, y0 = (w - s) / 2 + s * 0.14, (h - s) / 2 + s * 0.14
    x1, y1 = x0 + s * 0.72, y0 + s * 0.72
    d.polygon([(x0, y0), (x1 - s * 0.14, y0), (x1, y0 + s * 0.14), (x1, y1), (x0, y1)], fill=255)
    # the shutter and the label, cut out again
    d.rectangle([x0 + s * 0.16, y0 + s * 0.06, x1 - s * 0.24, y0 + s * 0.22], fill=0)
    lx0, ly0, lx1, ly1 = x0 + s * 0.1, y0 + s * 0.34, x1 - s * 0.1, y1 - s * 0.06
    d.rectangle([lx0, ly0, lx1, ly1], fill=0)
    cx = (lx0 + lx1) / 2
    stem = s * 0.05
    tip, tail = (ly1 - s * 0.04, ly0 + s * 0.04) if arrow_down else (ly0 + s * 0.04, ly1 - s * 0.04)
    head = s * 0.1 * (1 if arrow_down else -1)
    d.rectangle([cx - stem, min(tip, tail) + (0 if arrow_down else abs(head)), cx + stem,
                 max(tip, tail) - (abs(head) if arrow_down else 0)], fill=255)
    d.polygon([(cx - s * 0.12, tip - head), (cx + s * 0.12, tip - head), (cx, tip)], fill=255)


def metronome(d, w, h):
    """A metronome: a tapering body with its pendulum."""
    s = min(w, h)
    cx = w / 2
    top, bottom = h / 2 - s * 0.36, h / 2 + s * 0.36
    half_top, half_bottom = s * 0.1, s * 0.26
    d.polygon([(cx - half_top, top), (cx + half_top, top), (cx + half_bottom, bottom), (cx - half_bottom, bottom)], fill=255)
    d.polygon([(cx - half_top + s * 0.05, top + s * 0.08), (cx + half_top - s * 0.05, top + s * 0.08),
               (cx + half_bottom - s * 0.08, bottom - s * 0.16), (cx - half_bottom + s * 0.08, bottom - s * 0.16)], fill=0)
    d.line([(cx, bottom - s * 0.2), (cx + s * 0.2, top + s * 0.02)], fill=255, width=max(1, int(s * 0.06)))
    d.ellipse([cx + s * 0.07, top + s * 0.2, cx + s * 0.17, top + s * 0.3], fill=255)


def sliders(d, w, h):
    """Set-up: three slider tracks with their knobs."""
    s = min(w, h)
    for y, knob in ((0.3, 0.3), (0.5, 0.7), (0.7, 0.45)):
        yy = h * y
        d.rounded_rectangle([w * 0.12, yy - s * 0.03, w * 0.88, yy + s * 0.03], radius=int(s * 0.03), fill=255)
        kx = w * (0.12 + 0.76 * knob)
        d.ellipse([kx - s * 0.12, yy - s * 0.12, kx + s * 0.12, yy + s * 0.12], fill=255)


def plain(art, w, h, on, symbol):
    """A symbol alone, grey or orange."""
    ss = art.SS
    img = art.blank(w, h)
    mask = Image.new("L", img.size, 0)
    symbol(ImageDraw.Draw(mask), w * ss, h * ss)
    art.ink(img, mask, art.ACCENT if on else GREY_INK)
    return art.shrink(img, w, h)


def background(art):
    img = art.paper()
    d = ImageDraw.Draw(img)
    # a short accent rule under the page title (title at y 24..64)
    d.rounded_rectangle([510, 70, 570, 73], radius=2, fill=art.ACCENT)
    # the transport row rests on a quiet band
    d.rounded_rectangle([48, 148, 1044, 228], radius=14, fill=(0xFB, 0xFB, 0xFA), outline=art.HAIRLINE, width=1)
    return img


def draw(art):
    art.save_jpeg(background(art), "record_background.jpg")
    for on in (False, True):
        suffix = "on" if on else "off"
        art.save_png(tile(art, 178, 106, on, record_symbol), "record_record_%s.png" % suffix)
        art.save_png(tile(art, 178, 106, on, stop_symbol), "record_stop_%s.png" % suffix)
        art.save_png(tile(art, 178, 106, on, play_symbol), "record_play_%s.png" % suffix)
        art.save_png(plain(art, 72, 72, on, lambda d, w, h: disk(d, w, h, True)), "record_save_%s.png" % suffix)
        art.save_png(plain(art, 72, 72, on, lambda d, w, h: disk(d, w, h, False)), "record_load_%s.png" % suffix)
        art.save_png(plain(art, 94, 94, on, metronome), "record_metronome_%s.png" % suffix)
        art.save_png(plain(art, 62, 94, on, sliders), "record_tempo_%s.png" % suffix)
