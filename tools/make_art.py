#!/usr/bin/python3
"""Draws the program's own pictures into resources/art.

Deterministic: running it again writes the same bytes. Needs Debian's
python3-pil and the committed resources/fonts/DejaVuSans-Bold.ttf. Colours
are the program's: text 0x595757, accent 0xEF7A00, panel 0x323E44.

Every picture is drawn four times too large and scaled down, which gives
clean anti-aliased edges. Sizes follow the places the pictures fill at the
window's start size (1080 by 800), doubled so they stay sharp when the
window grows; a picture keeps the proportions of its place.
"""
import math
import os
import sys
from PIL import Image, ImageDraw, ImageFont

import art_record

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
OUT = os.path.join(ROOT, "resources", "art")
FONT = os.path.join(ROOT, "resources", "fonts", "DejaVuSans-Bold.ttf")

ACCENT = (0xEF, 0x7A, 0x00)
PANEL = (0x32, 0x3E, 0x44)
TEXT = (0x59, 0x57, 0x57)
OFF_GREY = (0x9A, 0x98, 0x98)  # tab pictures while their page is not open
PAPER_TOP = (0xF6, 0xF6, 0xF4)
PAPER_BOTTOM = (0xE6, 0xE7, 0xE5)
BAND = (0xFD, 0xFD, 0xFC)
HAIRLINE = (0xDC, 0xDB, 0xD9)
ACCENT_WASH = (0xFD, 0xEE, 0xE0)

SS = 4  # supersampling factor

PAGE_HEIGHT = 730  # the pages leave the strip below this to the tab bar


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def font(size):
    return ImageFont.truetype(FONT, int(round(size)))


class Box:
    """A square drawing area; icons are written in 0..1 units inside it."""

    def __init__(self, x, y, size):
        self.x, self.y, self.size = x, y, size

    def p(self, u, v):
        return (self.x + u * self.size, self.y + v * self.size)

    def rect(self, u0, v0, u1, v1):
        return [self.p(u0, v0), self.p(u1, v1)]

    def w(self, t):
        return max(1, int(round(t * self.size)))


# ---------------------------------------------------------------- icons
# Each draws into a greyscale mask: 255 ink, 0 nothing (so parts can be cut
# out again). The caller colours the mask.

STROKE = 0.075


def dot(d, b, u, v, r, fill=255):
    d.ellipse(b.rect(u - r, v - r, u + r, v + r), fill=fill)


def polyline(d, b, pts, width, fill=255):
    d.line([b.p(u, v) for u, v in pts], fill=fill, width=b.w(width), joint="curve")
    for u, v in (pts[0], pts[-1]):
        dot(d, b, u, v, width / 2, fill)


def icon_keys(d, b):
    left, top, right, bottom = 0.08, 0.20, 0.92, 0.80
    d.rounded_rectangle(b.rect(left, top, right, bottom), radius=b.w(0.07), outline=255, width=b.w(STROKE))
    key = (right - left) / 5
    for k in range(1, 5):
        x = left + k * key
        d.line([b.p(x, top), b.p(x, bottom)], fill=255, width=b.w(STROKE * 0.6))
    for k in (1, 2, 4):
        x = left + k * key
        d.rounded_rectangle(b.rect(x - 0.055, top, x + 0.055, 0.56), radius=b.w(0.02), fill=255)


def icon_drum(d, b):
    lw = STROKE
    # sticks resting crossed on the head
    polyline(d, b, [(0.20, 0.10), (0.56, 0.40)], lw * 0.8)
    polyline(d, b, [(0.80, 0.10), (0.44, 0.40)], lw * 0.8)
    dot(d, b, 0.20, 0.10, 0.06)
    dot(d, b, 0.80, 0.10, 0.06)
    # shell
    d.ellipse(b.rect(0.10, 0.38, 0.90, 0.56), fill=0)
    d.ellipse(b.rect(0.10, 0.38, 0.90, 0.56), outline=255, width=b.w(lw))
    d.line([b.p(0.10 + lw / 2 - 0.004, 0.47), b.p(0.10 + lw / 2 - 0.004, 0.80)], fill=255, width=b.w(lw))
    d.line([b.p(0.90 - lw / 2 + 0.004, 0.47), b.p(0.90 - lw / 2 + 0.004, 0.80)], fill=255, width=b.w(lw))
    d.arc(b.rect(0.10, 0.71, 0.90, 0.89), 0, 180, fill=255, width=b.w(lw))
    # tension cords
    zig = [(0.22, 0.56), (0.36, 0.77), (0.50, 0.57), (0.64, 0.77), (0.78, 0.56)]
    d.line([b.p(u, v) for u, v in zig], fill=255, width=b.w(lw * 0.55), joint="curve")


def icon_record(d, b):
    d.ellipse(b.rect(0.10, 0.10, 0.90, 0.90), outline=255, width=b.w(STROKE))
    d.ellipse(b.rect(0.30, 0.30, 0.70, 0.70), fill=255)


def icon_cap(d, b):
    # crown under the board
    pts = [(0.25, 0.46), (0.25, 0.68)]
    for i in range(1, 20):
        a = math.pi * i / 20
        pts.append((0.5 - 0.25 * math.cos(a), 0.68 + 0.09 * math.sin(a)))
    pts += [(0.75, 0.68), (0.75, 0.46)]
    d.polygon([b.p(u, v) for u, v in pts], fill=255)
    # the board, cut free of the crown by a thin gap
    board = [(0.5, 0.16), (0.96, 0.36), (0.5, 0.56), (0.04, 0.36)]
    d.polygon([b.p(u, v + 0.035) for u, v in board], fill=0)
    d.polygon([b.p(u, v) for u, v in board], fill=255)
    # tassel
    polyline(d, b, [(0.5, 0.36), (0.84, 0.44), (0.84, 0.70)], STROKE * 0.55)
    d.rounded_rectangle(b.rect(0.80, 0.66, 0.88, 0.80), radius=b.w(0.02), fill=255)


def icon_gear(d, b):
    teeth = 8
    outer, inner = 0.46, 0.345
    pts = []
    for i in range(teeth):
        c = 2 * math.pi * i / teeth
        half_tip, half_root = math.pi / teeth * 0.42, math.pi / teeth * 0.62
        for a, r in ((c - half_root, inner), (c - half_tip, outer), (c + half_tip, outer), (c + half_root, inner)):
            pts.append((0.5 + r * math.cos(a), 0.5 + r * math.sin(a)))
    d.polygon([b.p(u, v) for u, v in pts], fill=255)
    d.ellipse(b.rect(0.5 - inner, 0.5 - inner, 0.5 + inner, 0.5 + inner), fill=255)
    dot(d, b, 0.5, 0.5, 0.14, fill=0)


def icon_info(d, b):
    d.ellipse(b.rect(0.06, 0.06, 0.94, 0.94), outline=255, width=b.w(STROKE))
    dot(d, b, 0.5, 0.29, 0.065)
    d.rounded_rectangle(b.rect(0.44, 0.41, 0.56, 0.74), radius=b.w(0.03), fill=255)


def icon_usb(d, b):
    lw = STROKE
    d.line([b.p(0.5, 0.16), b.p(0.5, 0.80)], fill=255, width=b.w(lw))
    d.polygon([b.p(0.5, 0.04), b.p(0.62, 0.21), b.p(0.38, 0.21)], fill=255)
    dot(d, b, 0.5, 0.84, 0.085)
    polyline(d, b, [(0.5, 0.66), (0.27, 0.50), (0.27, 0.40)], lw)
    dot(d, b, 0.27, 0.36, 0.065)
    polyline(d, b, [(0.5, 0.58), (0.73, 0.44), (0.73, 0.34)], lw)
    d.rectangle(b.rect(0.665, 0.24, 0.795, 0.37), fill=255)


def icon_home(d, b):
    lw = STROKE * 1.1
    polyline(d, b, [(0.08, 0.50), (0.5, 0.13), (0.92, 0.50)], lw)
    polyline(d, b, [(0.22, 0.44), (0.22, 0.87), (0.78, 0.87), (0.78, 0.44)], lw)
    d.rounded_rectangle(b.rect(0.41, 0.60, 0.59, 0.87), radius=b.w(0.03), fill=255)


def icon_bluetooth(d, b):
    polyline(d, b, [(0.28, 0.32), (0.70, 0.68), (0.50, 0.87), (0.50, 0.13), (0.70, 0.32), (0.28, 0.68)], STROKE)


ICONS = {
    "voice": icon_keys,
    "rhythm": icon_drum,
    "record": icon_record,
    "education": icon_cap,
    "global": icon_gear,
    "about": icon_info,
    "connect": icon_usb,
    "home": icon_home,
    "bluetooth": icon_bluetooth,
}


# ---------------------------------------------------------------- helpers

def blank(w, h, colour=(0, 0, 0, 0)):
    return Image.new("RGBA", (w * SS, h * SS), colour)


def ink(img, mask, colour):
    """Lays `colour` over img through mask."""
    layer = Image.new("RGBA", img.size, colour + (255,))
    img.paste(layer, (0, 0), mask)


def draw_icon(img, name, box, colour):
    mask = Image.new("L", img.size, 0)
    ICONS[name](ImageDraw.Draw(mask), box)
    ink(img, mask, colour)


def fit_font(text, max_width, max_size):
    size = max_size
    while size > 6:
        f = font(size)
        if f.getbbox(text)[2] - f.getbbox(text)[0] <= max_width:
            return f
        size -= 1
    return font(size)


def draw_text_centred(img, text, cx, cy, f, colour):
    """Centres `text` on (cx, cy): across by its ink, down by its capitals, so
    that words with and without descenders sit on one baseline."""
    d = ImageDraw.Draw(img)
    x0, _, x1, _ = d.textbbox((0, 0), text, font=f)
    _, y0, _, y1 = d.textbbox((0, 0), "H", font=f)
    d.text((cx - (x0 + x1) / 2, cy - (y0 + y1) / 2), text, font=f, fill=colour + (255,))


def shrink(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def save_png(img, name):
    img.save(os.path.join(OUT, name), "PNG", optimize=True)


def save_jpeg(img, name):
    img.convert("RGB").save(os.path.join(OUT, name), "JPEG", quality=92, optimize=False,
                            progressive=False, subsampling=0)


# ---------------------------------------------------------------- pictures

def menu_picture(name, w, h):
    """A large main-menu button: a white tile with the page's icon. The
    caption is a label of its own beneath the button."""
    img = blank(w, h)
    d = ImageDraw.Draw(img)
    m = 3 * SS
    d.rounded_rectangle([m, m, w * SS - m - 1, h * SS - m - 1], radius=30 * SS,
                        fill=(0xFF, 0xFF, 0xFF, 255), outline=HAIRLINE + (255,), width=3 * SS)
    cx, cy = w * SS / 2, h * SS / 2
    r = 0.34 * h * SS
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=ACCENT_WASH + (255,))
    size = 0.44 * h * SS
    draw_icon(img, name, Box(cx - size / 2, cy - size / 2, size), ACCENT)
    return shrink(img, w, h)


def captioned_icon(name, word, w, h, icon_size, icon_top, text_centre, text_size, colour):
    """A small button picture: an icon above its word, on nothing."""
    img = blank(w, h)
    size = icon_size * SS
    draw_icon(img, name, Box((w * SS - size) / 2, icon_top * SS, size), colour)
    f = fit_font(word, (w - 8) * SS, text_size * SS)
    draw_text_centred(img, word, w * SS / 2, text_centre * SS, f, colour)
    return shrink(img, w, h)


def tab_picture(name, word, on):
    # a 60 by 60 place: accent while its page is open, grey otherwise
    return captioned_icon(name, word, 120, 120, 60, 8, 94, 23, ACCENT if on else OFF_GREY)


def small_picture(name, word):
    # a 56 by 48 place at the bottom right of the main menu
    return captioned_icon(name, word, 112, 96, 50, 4, 76, 20, TEXT)


def icon_picture(name, colour, w=80, h=80, inset=8):
    img = blank(w, h)
    size = (w - 2 * inset) * SS
    draw_icon(img, name, Box(inset * SS, (h * SS - size) / 2, size), colour)
    return shrink(img, w, h)


def logo():
    """The name beside a small keyboard mark; fills a 175 by 67 place."""
    w, h = 350, 134
    img = blank(w, h)
    d = ImageDraw.Draw(img)
    mark = 104 * SS
    my = (h * SS - mark) / 2
    d.rounded_rectangle([0, my, mark, my + mark], radius=22 * SS, fill=ACCENT + (255,))
    mask = Image.new("L", img.size, 0)
    icon_keys(ImageDraw.Draw(mask), Box(mark * 0.14, my + mark * 0.14, mark * 0.72))
    ink(img, mask, (0xFF, 0xFF, 0xFF))

    text_left = mark + 14 * SS
    room = w * SS - text_left
    name = fit_font("Bramwelton", room, 60 * SS)
    x0, _, _, y1 = d.textbbox((0, 0), "Bramwelton", font=name)
    d.text((text_left - x0, h * SS * 0.50 - y1), "Bramwelton", font=name, fill=TEXT + (255,))
    # "PIANO" beneath it, a little spaced out
    sub = font(22 * SS)
    letters = "PIANO"
    widths = [d.textbbox((0, 0), c, font=sub)[2] - d.textbbox((0, 0), c, font=sub)[0] for c in letters]
    gap = 7 * SS
    x = text_left
    top = h * SS * 0.50 + 12 * SS
    for c, cw in zip(letters, widths):
        cx0, cy0, _, _ = d.textbbox((0, 0), c, font=sub)
        d.text((x - cx0, top - cy0), c, font=sub, fill=ACCENT + (255,))
        x += cw + gap
    return shrink(img, w, h)


# ---------------------------------------------------------------- backgrounds

def paper(w=1080, h=800):
    """The shared ground: light paper over the pages, a white strip for the
    tab bar below them, parted by a thin accent line."""
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(PAGE_HEIGHT):
        d.line([(0, y), (w, y)], fill=lerp(PAPER_TOP, PAPER_BOTTOM, y / (PAGE_HEIGHT - 1)))
    d.rectangle([0, PAGE_HEIGHT, w, h], fill=BAND)
    d.rectangle([0, PAGE_HEIGHT, w, PAGE_HEIGHT + 1], fill=ACCENT)
    d.rectangle([0, PAGE_HEIGHT + 2, w, PAGE_HEIGHT + 2], fill=HAIRLINE)
    return img


def keyboard(d, x0, y0, width, height, white_keys, line, black, fill=None, s=1):
    """A flat keyboard seen from above, starting on C."""
    key = width / white_keys
    if fill is not None:
        d.rectangle([x0, y0, x0 + width, y0 + height], fill=fill)
    d.rectangle([x0, y0, x0 + width, y0 + height], outline=line, width=2 * s)
    for k in range(1, white_keys):
        x = x0 + k * key
        d.line([(x, y0), (x, y0 + height)], fill=line, width=max(1, int(1.5 * s)))
    for k in range(white_keys - 1):
        if k % 7 in (2, 6):  # no black key between E-F and B-C
            continue
        x = x0 + (k + 1) * key
        d.rectangle([x - key * 0.3, y0, x + key * 0.3, y0 + height * 0.6], fill=black)


def background():
    return paper()


def about_background():
    img = paper()
    d = ImageDraw.Draw(img)
    # a short accent rule under the page title (title at y 24..64)
    d.rounded_rectangle([510, 78, 570, 81], radius=2, fill=ACCENT)
    # a quiet keyboard low on the page, below the privacy statement
    keyboard(d, 240, 636, 600, 62, 21, (0xD6, 0xD5, 0xD3), (0xDD, 0xDC, 0xDA), fill=(0xF3, 0xF3, 0xF1))
    return img


def connect_background():
    """A piano and a computer joined by a cable, under the caption."""
    w, h = 1080, 800
    img = paper().convert("RGBA").resize((w * SS, h * SS), Image.NEAREST)
    d = ImageDraw.Draw(img)
    s = SS
    body = (0xD9, 0xD8, 0xD6, 255)
    dark = (0xBF, 0xBE, 0xBC, 255)
    def at(x, y):
        return ((x + dx) * s, y * s)

    def box(x0, y0, x1, y1):
        return [at(x0, y0), at(x1, y1)]

    dx = -100  # centres the whole scene under the caption
    cable = (0xF6, 0xC0, 0x8A, 255)
    # piano: cabinet, keys, key slip, side panels, pedals
    d.rounded_rectangle(box(300, 462, 720, 530), radius=10 * s, fill=body)
    d.rounded_rectangle(box(420, 480, 600, 486), radius=3 * s, fill=dark)
    d.ellipse(box(694, 492, 702, 500), fill=ACCENT + (255,))
    x0, y0 = at(312, 530)
    keyboard(d, x0, y0, 396 * s, 46 * s, 21, dark, (0xC9, 0xC8, 0xC6, 255), fill=(0xFF, 0xFF, 0xFF, 255), s=s)
    d.rounded_rectangle(box(300, 576, 720, 592), radius=5 * s, fill=body)
    d.rectangle(box(300, 530, 312, 700), fill=body)
    d.rectangle(box(708, 530, 720, 700), fill=body)
    d.rectangle(box(312, 650, 708, 660), fill=body)
    for px in (470, 498, 526):
        d.rounded_rectangle(box(px, 664, px + 22, 674), radius=3 * s, fill=dark)
    d.rectangle(box(288, 698, 732, 702), fill=dark)
    # computer
    d.rounded_rectangle(box(820, 560, 980, 660), radius=8 * s, fill=body)
    d.rounded_rectangle(box(830, 570, 970, 650), radius=3 * s, fill=(0xFF, 0xFF, 0xFF, 255))
    d.polygon([at(804, 668), at(996, 668), at(984, 660), at(816, 660)], fill=dark)
    d.rectangle(box(804, 668, 996, 672), fill=dark)
    # the USB mark on its screen
    mask = Image.new("L", img.size, 0)
    ux, uy = at(880, 586)
    icon_usb(ImageDraw.Draw(mask), Box(ux, uy, 40 * s))
    ink(img, mask, cable[:3])
    # the cable, from the back of the piano to the computer
    p0, p1, p2, p3 = (720, 480), (800, 480), (760, 664), (816, 664)
    pts = []
    for i in range(41):
        t = i / 40
        x = (1 - t) ** 3 * p0[0] + 3 * (1 - t) ** 2 * t * p1[0] + 3 * (1 - t) * t * t * p2[0] + t ** 3 * p3[0]
        y = (1 - t) ** 3 * p0[1] + 3 * (1 - t) ** 2 * t * p1[1] + 3 * (1 - t) * t * t * p2[1] + t ** 3 * p3[1]
        pts.append(at(x, y))
    d.line(pts, fill=cable, width=4 * s, joint="curve")
    return shrink(img, w, h).convert("RGB")


# ---------------------------------------------------------------- all of it

PAGES = [("voice", "Voice"), ("rhythm", "Rhythm"), ("record", "Record"), ("education", "Education")]


def main():
    os.makedirs(OUT, exist_ok=True)

    save_jpeg(background(), "background.jpg")
    save_jpeg(about_background(), "about_background.jpg")
    save_jpeg(connect_background(), "connect_background.jpg")

    save_png(logo(), "logo.png")

    # Voice and Rhythm take 0.138 W by 0.17 H, Record and Education 0.1737 H.
    for name, _ in PAGES:
        tall = name in ("record", "education")
        save_png(menu_picture(name, 298, 278 if tall else 272), "menu_%s.png" % name)

    for name, word in PAGES:
        save_png(tab_picture(name, word, True), "tab_%s_on.png" % name)
        save_png(tab_picture(name, word, False), "tab_%s_off.png" % name)

    save_png(small_picture("global", "Global"), "button_global.png")
    save_png(small_picture("about", "About"), "button_about.png")

    save_png(icon_picture("connect", ACCENT), "connect.png")
    save_png(icon_picture("home", TEXT), "home.png")
    save_png(icon_picture("bluetooth", ACCENT), "bluetooth.png")
    art_record.draw(sys.modules[__name__])

    __import__("art_rhythm").write_all()  # the rhythm page and tempo panel
    __import__("art_global").draw(globals())

    __import__("art_voice").main()
    __import__("art_education").main()


if __name__ == "__main__":
    main()
