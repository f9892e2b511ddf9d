"""Pictures of the global-settings page, drawn with the helpers of
make_art.py (passed in as its globals): the settings-file buttons, the
white-keys and black-keys buttons, saving and resetting the user curve, and
the bar that starts a free-hand drawing. Each comes grey (normal) and
orange (pressed or on)."""
import math
from PIL import Image, ImageDraw


def draw(m):
    Box, blank, ink, shrink, save_png = m["Box"], m["blank"], m["ink"], m["shrink"], m["save_png"]
    polyline, dot, fit_font, draw_text_centred = m["polyline"], m["dot"], m["fit_font"], m["draw_text_centred"]
    SS, TEXT, ACCENT, STROKE = m["SS"], m["TEXT"], m["ACCENT"], m["STROKE"]
    WHITE = (0xFF, 0xFF, 0xFF)

    def arrow(d, b, x, y0, y1, width):
        # a shaft from y0 to y1 with its head at y1
        head = 0.14 if y1 > y0 else -0.14
        polyline(d, b, [(x, y0), (x, y1 - head * 0.6)], width)
        d.polygon([b.p(x - 0.14, y1 - head), b.p(x + 0.14, y1 - head), b.p(x, y1)], fill=255)

    def floppy(d, b, up):
        lw = STROKE
        d.polygon([b.p(0.10, 0.10), b.p(0.76, 0.10), b.p(0.90, 0.24), b.p(0.90, 0.90), b.p(0.10, 0.90)],
                  outline=255, width=b.w(lw))
        d.rectangle(b.rect(0.28, 0.10, 0.66, 0.30), fill=255)
        d.rectangle(b.rect(0.24, 0.52, 0.76, 0.90), fill=255)
        # the arrow cut out of the label
        mask = Image.new("L", d.im.size, 0)
        md = ImageDraw.Draw(mask)
        if up:
            arrow(md, b, 0.5, 0.85, 0.58, lw * 0.9)
        else:
            arrow(md, b, 0.5, 0.57, 0.85, lw * 0.9)
        d.bitmap((0, 0), mask, fill=0)

    def keys(d, b, black_on):
        left, top, right, bottom = 0.06, 0.18, 0.94, 0.82
        key = (right - left) / 5
        if not black_on:
            d.rounded_rectangle(b.rect(left, top, right, bottom), radius=b.w(0.06), fill=255)
            for k in range(1, 5):
                x = left + k * key
                d.line([b.p(x, top), b.p(x, bottom)], fill=0, width=b.w(0.03))
            for k in (1, 2, 4):
                x = left + k * key
                d.rectangle(b.rect(x - 0.07, top, x + 0.07, 0.58), fill=0)
                d.rectangle(b.rect(x - 0.045, top, x + 0.045, 0.555), fill=90)
        else:
            d.rounded_rectangle(b.rect(left, top, right, bottom), radius=b.w(0.06), outline=110, width=b.w(0.05))
            for k in range(1, 5):
                x = left + k * key
                d.line([b.p(x, top), b.p(x, bottom)], fill=110, width=b.w(0.03))
            for k in (1, 2, 4):
                x = left + k * key
                d.rounded_rectangle(b.rect(x - 0.075, top, x + 0.075, 0.60), radius=b.w(0.02), fill=255)

    def reset(d, b):
        lw = STROKE * 1.1
        d.arc(b.rect(0.16, 0.16, 0.84, 0.84), 200, 500, fill=255, width=b.w(lw))
        a = math.radians(200)
        x, y = 0.5 + 0.34 * math.cos(a), 0.5 + 0.34 * math.sin(a)
        d.polygon([b.p(x - 0.15, y - 0.02), b.p(x + 0.08, y - 0.04), b.p(x - 0.03, y + 0.18)], fill=255)

    def button(icon, colour, w=120, h=120, frame=True):
        img = blank(w, h)
        size = w * SS
        box = Box(0, 0, size)
        if frame:
            d = ImageDraw.Draw(img)
            r = size * 0.47
            d.ellipse([size / 2 - r, size / 2 - r, size / 2 + r, size / 2 + r], fill=(0xFF, 0xFF, 0xFF, 230),
                      outline=colour + (255,), width=int(size * 0.03))
            box = Box(size * 0.22, size * 0.22, size * 0.56)
        mask = Image.new("L", img.size, 0)
        icon(ImageDraw.Draw(mask), box)
        ink(img, mask, colour)
        return shrink(img, w, h)

    def curve_save(colour):
        w = h = 120
        img = blank(w, h)
        d = ImageDraw.Draw(img)
        s = w * SS
        d.rounded_rectangle([s * 0.06, s * 0.06, s * 0.94, s * 0.94], radius=s * 0.16, fill=(0xFF, 0xFF, 0xFF, 230),
                            outline=colour + (255,), width=int(s * 0.03))
        mask = Image.new("L", img.size, 0)
        md = ImageDraw.Draw(mask)
        b = Box(s * 0.2, s * 0.14, s * 0.6)
        arrow(md, b, 0.5, 0.62, 0.05, STROKE * 1.2)
        ink(img, mask, colour)
        f = fit_font("SAVE", s * 0.7, 30 * SS)
        draw_text_centred(img, "SAVE", s / 2, s * 0.72, f, colour)
        return shrink(img, w, h)

    def draw_bar(colour):
        w, h = 834, 70
        img = blank(w, h)
        d = ImageDraw.Draw(img)
        S = SS
        d.rounded_rectangle([2 * S, 2 * S, (w - 2) * S, (h - 2) * S], radius=(h / 2 - 2) * S, fill=colour + (255,))
        # a pencil drawing a rising line
        mask = Image.new("L", img.size, 0)
        md = ImageDraw.Draw(mask)
        b = Box(250 * S, 9 * S, 52 * S)
        polyline(md, b, [(0.02, 0.92), (0.35, 0.80), (0.55, 0.55)], 0.07)
        md.polygon([b.p(0.55, 0.55), b.p(0.66, 0.50), b.p(0.60, 0.44)], fill=255)
        md.polygon([b.p(0.66, 0.50), b.p(0.60, 0.44), b.p(0.92, 0.10), b.p(0.98, 0.16)], fill=255)
        ink(img, mask, WHITE)
        f = fit_font("DRAW A CURVE", 420 * S, 34 * S)
        draw_text_centred(img, "DRAW A CURVE", 480 * S, h * S / 2, f, WHITE)
        return shrink(img, w, h)

    for name, colour in (("off", TEXT), ("on", ACCENT)):
        save_png(button(lambda d, b: floppy(d, b, False), colour, 86, 86, frame=False), "global_save_%s.png" % name)
        save_png(button(lambda d, b: floppy(d, b, True), colour, 86, 86, frame=False), "global_load_%s.png" % name)
        save_png(button(lambda d, b: keys(d, b, False), colour), "white_keys_%s.png" % name)
        save_png(button(lambda d, b: keys(d, b, True), colour), "black_keys_%s.png" % name)
        save_png(button(reset, colour), "curve_reset_%s.png" % name)
        save_png(curve_save(colour), "curve_save_%s.png" % name)
        save_png(draw_bar((0x9A, 0x98, 0x98) if name == "off" else ACCENT), "curve_draw_%s.png" % name)
