"""Pictures of the rhythm page, its tempo control and the tempo panel.

Called from make_art.py's main(); draws with its helpers and colours, so the
rhythm pictures match the rest. Deterministic like the rest.
"""
import math
import os

from PIL import Image, ImageDraw

import make_art as art
from make_art import ACCENT, PANEL, TEXT, OFF_GREY, SS, Box, blank, shrink, save_png, save_jpeg

GREY = (0x8C, 0x8A, 0x8A)
WHITE = (0xFF, 0xFF, 0xFF)
WELL = (0xEC, 0xEC, 0xEA)  # the recessed areas that hold groups of controls
CAP = (0xDF, 0xDE, 0xDB)   # the tempo control's ends, a shade below the well

# The meters of the tempo panel, in time-signature code order.
METERS = ["2/2", "1/4", "2/4", "3/4", "4/4", "5/4", "6/4", "3/8", "6/8", "7/8", "9/8", "12/8"]


def meter_file(meter, on):
    return "meter_%s_%s.png" % (meter.replace("/", "_"), "on" if on else "off")


def _mask(img):
    return Image.new("L", img.size, 0)


# ---------------------------------------------------------------- icons (masks)

def metronome_mask(d, b, swing):
    """A metronome body with its pendulum; swing -1..1 leans the arm."""
    lw = art.STROKE
    body = [(0.30, 0.90), (0.40, 0.10), (0.60, 0.10), (0.70, 0.90)]
    d.line([b.p(u, v) for u, v in body + [body[0]]], fill=255, width=b.w(lw), joint="curve")
    d.rectangle(b.rect(0.26, 0.84, 0.74, 0.92), fill=255)
    # scale marks on the body
    for v in (0.30, 0.42, 0.54):
        d.line([b.p(0.46, v), b.p(0.54, v)], fill=255, width=b.w(lw * 0.45))
    # pendulum from the pivot near the base
    pivot = (0.50, 0.74)
    tip = (0.50 + 0.30 * swing, 0.16)
    art.polyline(d, b, [pivot, tip], lw * 0.8)
    u = pivot[0] + (tip[0] - pivot[0]) * 0.55
    v = pivot[1] + (tip[1] - pivot[1]) * 0.55
    d.rounded_rectangle(b.rect(u - 0.06, v - 0.04, u + 0.06, v + 0.04), radius=b.w(0.015), fill=255)


def sliders_mask(d, b):
    """Three faders: the tempo panel's set-up."""
    lw = art.STROKE * 0.8
    for x, knob in ((0.25, 0.35), (0.50, 0.65), (0.75, 0.45)):
        art.polyline(d, b, [(x, 0.12), (x, 0.88)], lw)
        d.rounded_rectangle(b.rect(x - 0.10, knob - 0.06, x + 0.10, knob + 0.06), radius=b.w(0.03), fill=255)


def chevron_mask(d, b):
    art.polyline(d, b, [(0.62, 0.18), (0.32, 0.50), (0.62, 0.82)], art.STROKE * 1.3)


def icon(draw_mask, colour, w, h, inset=6, **kw):
    img = blank(w, h)
    size = (min(w, h) - 2 * inset) * SS
    box = Box((w * SS - size) / 2, (h * SS - size) / 2, size)
    mask = _mask(img)
    draw_mask(ImageDraw.Draw(mask), box, **kw)
    art.ink(img, mask, colour)
    return shrink(img, w, h)


# ---------------------------------------------------------------- round buttons

def round_button(w, h, fill, symbol):
    """A filled disc with a white symbol: play, stop, minus, plus."""
    img = blank(w, h)
    d = ImageDraw.Draw(img)
    r = min(w, h) * SS / 2 - 2 * SS
    cx, cy = w * SS / 2, h * SS / 2
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=fill + (255,))
    s = r * 0.42
    if symbol == "play":
        d.polygon([(cx - s * 0.7, cy - s), (cx - s * 0.7, cy + s), (cx + s * 1.05, cy)], fill=WHITE + (255,))
    elif symbol == "stop":
        d.rounded_rectangle([cx - s * 0.8, cy - s * 0.8, cx + s * 0.8, cy + s * 0.8], radius=s * 0.15,
                            fill=WHITE + (255,))
    else:
        t = max(SS, r * 0.16)
        d.rounded_rectangle([cx - s, cy - t / 2, cx + s, cy + t / 2], radius=t / 2, fill=WHITE + (255,))
        if symbol == "plus":
            d.rounded_rectangle([cx - t / 2, cy - s, cx + t / 2, cy + s], radius=t / 2, fill=WHITE + (255,))
    return shrink(img, w, h)


def tap_button(w, h):
    img = blank(w, h)
    d = ImageDraw.Draw(img)
    pad = 3 * SS
    d.rounded_rectangle([pad, pad, w * SS - pad, h * SS - pad], radius=14 * SS, fill=ACCENT + (255,))
    art.draw_text_centred(img, "TAP", w * SS / 2, h * SS / 2, art.fit_font("TAP", w * SS * 0.6, h * SS * 0.34), WHITE)
    return shrink(img, w, h)


def meter_button(meter, on, w=152, h=90):
    img = blank(w, h)
    d = ImageDraw.Draw(img)
    pad = 3 * SS
    box = [pad, pad, w * SS - pad, h * SS - pad]
    if on:
        d.rounded_rectangle(box, radius=12 * SS, fill=ACCENT + (255,))
        ink = WHITE
    else:
        d.rounded_rectangle(box, radius=12 * SS, fill=WHITE + (255,), outline=OFF_GREY + (255,), width=2 * SS)
        ink = TEXT
    # One size for every meter, so that "12/8" does not look smaller.
    f = min((art.fit_font(m, w * SS * 0.72, h * SS * 0.48) for m in METERS), key=lambda font: font.size)
    art.draw_text_centred(img, meter, w * SS / 2, h * SS / 2, f, ink)
    return shrink(img, w, h)


# ---------------------------------------------------------------- backgrounds

def well(d, x0, y0, x1, y1, s=1):
    d.rounded_rectangle([x0 * s, y0 * s, x1 * s, y1 * s], radius=14 * s, fill=WELL, outline=art.HAIRLINE, width=s)


def rhythm_background(w=1080, h=730):
    """Light paper with wells behind the style buttons, the pattern buttons
    and the tempo row, so the page reads in three groups."""
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        d.line([(0, y), (w, y)], fill=art.lerp(art.PAPER_TOP, art.PAPER_BOTTOM, y / (h - 1)))
    d.rectangle([0, int(0.095 * h), w, int(0.095 * h) + 1], fill=art.HAIRLINE)
    well(d, 0.018 * w, 0.170 * h, 0.982 * w, 0.445 * h)   # styles
    well(d, 0.018 * w, 0.490 * h, 0.982 * w, 0.634 * h)   # tempo and tap (tap 0.507..0.626)
    well(d, 0.018 * w, 0.642 * h, 0.982 * w, 0.736 * h)   # A, Fill, B, End (0.648..0.728)
    return img


# The tempo dial's travel, clockwise from twelve o'clock, and its sixteen
# steps: the dots of the dial sit between these marks.
DIAL_START, DIAL_END, DIAL_STEPS = -144.0, 144.0, 16


def tempo_level(w=220, h=220, inner=0.79, outer=0.95):
    """A ring of tempo marks around the tempo dial, one at each end of a step
    and a long one every fourth. The marks start at `inner` of the picture's
    half width, outside the ring of the dial's dots, so no dot covers one."""
    img = blank(w, h)
    d = ImageDraw.Draw(img)
    cx, cy, half = w * SS / 2, h * SS / 2, min(w, h) * SS / 2
    for i in range(DIAL_STEPS + 1):
        a = math.radians(DIAL_START + (DIAL_END - DIAL_START) * i / DIAL_STEPS)
        r1 = inner * half
        r2 = (outer if i % 4 == 0 else inner + 0.55 * (outer - inner)) * half
        d.line([(cx + r1 * math.sin(a), cy - r1 * math.cos(a)), (cx + r2 * math.sin(a), cy - r2 * math.cos(a))],
               fill=OFF_GREY + (255,), width=2 * SS)
    return shrink(img, w, h)


# The tempo control is 347 by 46: a cap at each end behind the minus and plus
# buttons, 51 wide, and the field between them behind the caption and value.
def tempo_cap(side, w=102, h=92):
    img = blank(w, h)
    d = ImageDraw.Draw(img)
    r = h * SS / 2 - SS
    if side == "left":
        box = [SS, SS, w * SS + r, h * SS - SS]
    else:
        box = [-r, SS, w * SS - SS, h * SS - SS]
    d.rounded_rectangle(box, radius=r, fill=CAP + (255,), outline=art.HAIRLINE + (255,), width=SS)
    return shrink(img, w, h)


def tempo_field(w=490, h=92):
    img = blank(w, h)
    d = ImageDraw.Draw(img)
    d.rectangle([0, SS, w * SS, h * SS - SS], fill=WHITE + (255,))
    d.rectangle([0, SS, w * SS, 2 * SS], fill=art.HAIRLINE + (255,))
    d.rectangle([0, h * SS - 2 * SS, w * SS, h * SS - SS], fill=art.HAIRLINE + (255,))
    return shrink(img, w, h)


def panel_background(w=1080, h=800):
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        d.line([(0, y), (w, y)], fill=art.lerp(art.PAPER_TOP, art.PAPER_BOTTOM, y / (h - 1)))
    d.rectangle([0, int(0.10 * h), w, int(0.10 * h) + 1], fill=art.HAIRLINE)
    well(d, 0.12 * w, 0.28 * h, 0.88 * w, 0.80 * h)
    return img


# ---------------------------------------------------------------- all of them

def pictures():
    """(file name, image) of every rhythm picture, in files.cmake order."""
    out = [
        ("rhythm_background.jpg", rhythm_background()),
        ("rhythm_play.png", round_button(166, 114, ACCENT, "play")),
        ("rhythm_stop.png", round_button(166, 114, ACCENT, "stop")),
        ("metronome_off.png", icon(metronome_mask, GREY, 96, 96, swing=-0.6)),
        ("metronome_on.png", icon(metronome_mask, ACCENT, 96, 96, swing=-0.6)),
        ("metronome_on2.png", icon(metronome_mask, ACCENT, 96, 96, swing=0.6)),
        ("metronome_setup_off.png", icon(sliders_mask, GREY, 96, 96)),
        ("metronome_setup_on.png", icon(sliders_mask, ACCENT, 96, 96)),
        ("tempo_minus.png", round_button(88, 88, ACCENT, "minus")),
        ("tempo_plus.png", round_button(88, 88, ACCENT, "plus")),
        ("tempo_tap.png", tap_button(156, 156)),
        ("tempo_level.png", tempo_level()),
        ("tempo_cap_left.png", tempo_cap("left")),
        ("tempo_cap_right.png", tempo_cap("right")),
        ("tempo_field.png", tempo_field()),
        ("metronome_panel.jpg", panel_background()),
        ("panel_close.png", icon(chevron_mask, TEXT, 80, 80)),
    ]
    for meter in METERS:
        out.append((meter_file(meter, False), meter_button(meter, False)))
        out.append((meter_file(meter, True), meter_button(meter, True)))
    return out


def write_all():
    names = []
    for name, img in pictures():
        if name.endswith(".jpg"):
            save_jpeg(img, name)
        else:
            save_png(img, name)
        names.append(name)
    # The group's list of files is appended to resources/art/files.cmake by
    # hand once; the names here are what the code reaches.
    return names
