#!/usr/bin/python3
"""Synthesises the drum kit and the two metronome clicks into resources/sounds.

Every sound is made here from oscillators, seeded noise and filters; nothing
is sampled or copied. Deterministic: running it again writes the same bytes.
Standard library only.

    /usr/bin/python3 tools/make_drum_sounds.py           write the files
    /usr/bin/python3 tools/make_drum_sounds.py --check   compare, write nothing

Each file is 16-bit PCM at the rate, channel count and length that the
sampler's kit expects (frames = milliseconds x rate / 1000, rounded), starts
its attack at frame 0 and fades out over its last frames. The drums are mixed
as a drummer would hear the kit: each sound is scaled to a loudness of its
own (A-weighted, over the loudest 50 ms of its hit), kick and snare on top,
hats and cymbals a little under them, with the headroom that lets a whole
style play at full volume without clipping. The two clicks peak at -1 dBFS.
"""
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "sounds")

TWO_PI = 2.0 * math.pi
PEAK = 10.0 ** (-1.0 / 20.0)  # -1 dBFS


def frames_for(ms, rate):
    return (ms * rate + 500) // 1000


# ------------------------------------------------------------------ building blocks

class Rng:
    """xorshift32: the same noise on every run and every machine."""

    def __init__(self, seed):
        self.state = (seed * 2654435761) & 0xFFFFFFFF or 1

    def noise(self, n):
        x = self.state
        out = [0.0] * n
        for i in range(n):
            x ^= (x << 13) & 0xFFFFFFFF
            x ^= x >> 17
            x ^= (x << 5) & 0xFFFFFFFF
            out[i] = x / 2147483648.0 - 1.0
        self.state = x
        return out


def biquad(x, coeffs):
    b0, b1, b2, a1, a2 = coeffs
    x1 = x2 = y1 = y2 = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, y
        out[i] = y
    return out


def _normalised(b0, b1, b2, a0, a1, a2):
    return (b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0)


def lowpass(rate, f, q=0.7071):
    w = TWO_PI * f / rate
    c, s = math.cos(w), math.sin(w)
    a = s / (2.0 * q)
    return _normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a)


def highpass(rate, f, q=0.7071):
    w = TWO_PI * f / rate
    c, s = math.cos(w), math.sin(w)
    a = s / (2.0 * q)
    return _normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a)


def bandpass(rate, f, q):
    """Peak gain 0 dB at f."""
    w = TWO_PI * f / rate
    c, s = math.cos(w), math.sin(w)
    a = s / (2.0 * q)
    return _normalised(a, 0.0, -a, 1 + a, -2 * c, 1 - a)


def peaking(rate, f, q, gain_db):
    w = TWO_PI * f / rate
    c, s = math.cos(w), math.sin(w)
    big_a = 10.0 ** (gain_db / 40.0)
    a = s / (2.0 * q)
    return _normalised(1 + a * big_a, -2 * c, 1 - a * big_a, 1 + a / big_a, -2 * c, 1 - a / big_a)


def decay(n, rate, seconds, gain=1.0):
    """gain x e^(-t / seconds)."""
    k = math.exp(-1.0 / (seconds * rate))
    out = [0.0] * n
    e = gain
    for i in range(n):
        out[i] = e
        e *= k
    return out


def mul(*signals):
    out = list(signals[0])
    for s in signals[1:]:
        out = [a * b for a, b in zip(out, s)]
    return out


def mix(*weighted):
    """mix((w, signal), ...): the weighted sum."""
    n = len(weighted[0][1])
    out = [0.0] * n
    for w, s in weighted:
        out = [a + w * b for a, b in zip(out, s)]
    return out


def sine_glide(n, rate, f_end, f_extra, glide_s, phase=0.0, knock=0.0, knock_s=0.004):
    """A sine whose frequency falls from f_end + f_extra + knock to f_end."""
    out = [0.0] * n
    k1 = math.exp(-1.0 / (glide_s * rate))
    k2 = math.exp(-1.0 / (knock_s * rate))
    g1, g2 = f_extra, knock
    p = phase
    step = TWO_PI / rate
    for i in range(n):
        out[i] = math.sin(p)
        p += step * (f_end + g1 + g2)
        g1 *= k1
        g2 *= k2
    return out


def sine(n, rate, f, phase=0.0):
    w = TWO_PI * f / rate
    return [math.sin(phase + w * i) for i in range(n)]


def squares(n, rate, freqs, ring=False):
    """Sum of square waves at unrelated frequencies: the metallic core of
    hats and cymbals. With ring, pairs are multiplied as well, which fills
    the spectrum with their sum and difference tones."""
    incs = [f / rate for f in freqs]
    phases = [0.13 * (i + 1) % 1.0 for i in range(len(freqs))]
    out = [0.0] * n
    m = len(freqs)
    for i in range(n):
        vals = []
        for j in range(m):
            p = phases[j] + incs[j]
            if p >= 1.0:
                p -= 1.0
            phases[j] = p
            vals.append(1.0 if p < 0.5 else -1.0)
        s = sum(vals)
        if ring:
            s += sum(vals[j] * vals[j + 1] for j in range(0, m - 1, 2)) * 1.5
        out[i] = s / m
    return out


def pulse(n, rate, seconds, gain=1.0):
    """A one-sided decaying thump, the beater or stick meeting the head."""
    return decay(n, rate, seconds, gain)


def a_weighted(x, rate):
    """An approximation of the A-weighting curve: four one-pole high-passes
    (20.6 Hz twice, 107.7 Hz, 737.9 Hz) and two one-pole low-passes at
    12194 Hz, as far as the rate allows."""
    def hp(sig, f):
        a = math.exp(-TWO_PI * f / rate)
        out, py, px = [0.0] * len(sig), 0.0, 0.0
        for i, v in enumerate(sig):
            py = a * (py + v - px)
            px = v
            out[i] = py
        return out

    def lp(sig, f):
        a = math.exp(-TWO_PI * f / rate)
        out, py = [0.0] * len(sig), 0.0
        for i, v in enumerate(sig):
            py = (1.0 - a) * v + a * py
            out[i] = py
        return out

    for f in (20.6, 20.6, 107.7, 737.9):
        x = hp(x, f)
    for f in (12194.0, 12194.0):
        if f < rate / 2:
            x = lp(x, f)
    return x


def hit_loudness(channels, rate):
    """dB(A) of the loudest 50 ms within the first 400 ms, channels averaged."""
    n = min(len(channels[0]), int(rate * 0.4))
    mono = [sum(ch[i] for ch in channels) / len(channels) for i in range(n)]
    y = a_weighted(mono, rate)
    win = max(1, min(n, int(rate * 0.05)))
    s = sum(v * v for v in y[:win])
    best = s
    for i in range(win, n):
        s += y[i] * y[i] - y[i - win] * y[i - win]
        best = max(best, s)
    return 10.0 * math.log10(best / win + 1e-30)


# No drum sound peaks above this, whatever its loudness asks.
DRUM_PEAK_CAP = 10.0 ** (-6.0 / 20.0)


def finish(channels, rate, loudness_db=None, fade_ms=10.0):
    """Scales to the loudness asked for (or, without one, to a -1 dBFS peak)
    and fades the tail to silence."""
    peak = max(max(abs(v) for v in ch) for ch in channels)
    if loudness_db is None:
        scale = PEAK / peak
    else:
        scale = 10.0 ** ((loudness_db - hit_loudness(channels, rate)) / 20.0)
        scale = min(scale, DRUM_PEAK_CAP / peak)
    n = len(channels[0])
    fade = min(int(rate * fade_ms / 1000.0), n // 10)
    out = []
    for ch in channels:
        ch = [v * scale for v in ch]
        for i in range(fade):
            # cosine half-window over the last frames, reaching 0 at the end
            ch[n - fade + i] *= 0.5 + 0.5 * math.cos(math.pi * (i + 1) / fade)
        out.append(ch)
    return out


def wav_bytes(channels, rate):
    n = len(channels[0])
    nch = len(channels)
    frames = bytearray()
    pack = struct.Struct("<h").pack
    for i in range(n):
        for ch in channels:
            v = int(math.floor(ch[i] * 32767.0 + 0.5))
            frames += pack(max(-32768, min(32767, v)))
    block = 2 * nch
    header = b"RIFF" + struct.pack("<I", 36 + len(frames)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, nch, rate, rate * block, block, 16)
    header += b"data" + struct.pack("<I", len(frames))
    return bytes(header + frames)


def stereo(mono_l, mono_r, left, right):
    return [[v * left for v in mono_l], [v * right for v in mono_r]]


# ------------------------------------------------------------------ the instruments

def kick(rate, n):
    t_body = sine_glide(n, rate, 48.0, 120.0, 0.035, knock=260.0, knock_s=0.004)
    body = mul(t_body, decay(n, rate, 0.20))
    # the beater: a short thump and a little felt noise on top of it
    beater = pulse(n, rate, 0.0012, 0.9)
    felt = mul(biquad(Rng(36).noise(n), lowpass(rate, 3500.0)), decay(n, rate, 0.003, 0.5))
    x = mix((1.0, body), (1.0, beater), (1.0, felt))
    # gentle saturation thickens the body the way a big shell does
    x = [math.tanh(1.6 * v) for v in x]
    # the beater's click on the head, which small speakers still play
    rng = Rng(136)
    snap = biquad(biquad(rng.noise(n), highpass(rate, 2000.0)), lowpass(rate, 7000.0))
    snap = mul(snap, decay(n, rate, 0.0025, 0.55))
    tick = mul(sine(n, rate, 3100.0, 0.3), decay(n, rate, 0.0018, 0.35))
    return [mix((1.0, x), (1.0, snap), (1.0, tick))]


def side_stick(rate, n):
    rng = Rng(37)
    click = mul(biquad(rng.noise(n), bandpass(rate, 2600.0, 1.4)), decay(n, rate, 0.004, 1.2))
    rim1 = mul(sine(n, rate, 430.0, 0.5), decay(n, rate, 0.028, 0.7))
    rim2 = mul(sine(n, rate, 1660.0, 0.2), decay(n, rate, 0.011, 0.45))
    shell = mul(sine(n, rate, 185.0, 0.9), decay(n, rate, 0.018, 0.3))
    return [mix((1.0, click), (1.0, rim1), (1.0, rim2), (1.0, shell))]


def snare(rate, n):
    rng = Rng(38)
    head1 = mul(sine_glide(n, rate, 182.0, 18.0, 0.02, phase=0.6), decay(n, rate, 0.075))
    head2 = mul(sine_glide(n, rate, 332.0, 30.0, 0.02, phase=1.1), decay(n, rate, 0.045))
    wires = biquad(rng.noise(n), highpass(rate, 1700.0))
    wires = biquad(wires, lowpass(rate, 9500.0))
    wires = biquad(wires, peaking(rate, 5200.0, 1.0, 5.0))
    wire_env = mix((1.0, decay(n, rate, 0.15, 0.75)), (1.0, decay(n, rate, 0.018, 0.6)))
    # a quiet room tail, so the long file does not end in dead digital silence
    room = biquad(rng.noise(n), bandpass(rate, 1200.0, 0.5))
    x = mix((0.85, head1), (0.45, head2), (1.0, mul(wires, wire_env)),
            (1.0, mul(room, decay(n, rate, 0.35, 0.05))),
            (1.0, pulse(n, rate, 0.0008, 0.5)))
    return [x]


HAT_FREQS = [349.0, 517.5, 628.3, 888.6, 918.0, 1360.0]


def hat_metal(rate, n, seed, centre, low_cut, noise_amount):
    metal = squares(n, rate, HAT_FREQS)
    noise = Rng(seed).noise(n)
    x = mix((1.0, metal), (noise_amount, noise))
    x = biquad(x, bandpass(rate, centre, 0.9))
    x = biquad(x, highpass(rate, low_cut))
    return x


def closed_hat(rate, n):
    x = hat_metal(rate, n, 42, 10000.0, 7000.0, 0.7)
    env = mix((1.0, decay(n, rate, 0.032)), (1.0, decay(n, rate, 0.004, 0.8)))
    return [mul(x, env)]


def open_hat(rate, n):
    x = hat_metal(rate, n, 46, 9000.0, 6200.0, 0.8)
    env = mix((1.0, decay(n, rate, 0.30)), (1.0, decay(n, rate, 0.006, 0.6)))
    return [mul(x, env)]


def pedal_hat(rate, n):
    # the foot closes the cymbals: a dry chick and a soft thump of the plates
    sides = []
    for seed in (44, 144):
        x = hat_metal(rate, n, seed, 7000.0, 4500.0, 0.8)
        x = mul(x, mix((1.0, decay(n, rate, 0.018)), (1.0, decay(n, rate, 0.003, 0.6))))
        thump = mul(biquad(Rng(seed + 1).noise(n), bandpass(rate, 900.0, 1.2)),
                    decay(n, rate, 0.008, 0.5))
        sides.append(mix((1.0, x), (1.0, thump)))
    return stereo(sides[0], sides[1], 1.0, 0.78)


def tom(rate, n, f0, length_s, seed):
    rng = Rng(seed)
    m1 = mul(sine_glide(n, rate, f0, 0.28 * f0, 0.045, phase=0.4), decay(n, rate, length_s))
    m2 = mul(sine_glide(n, rate, 1.59 * f0, 0.2 * f0, 0.03, phase=1.3), decay(n, rate, length_s * 0.35))
    m3 = mul(sine(n, rate, 2.14 * f0, 2.1), decay(n, rate, length_s * 0.2))
    stick = mul(biquad(rng.noise(n), bandpass(rate, 2400.0, 0.9)), decay(n, rate, 0.005))
    skin = mul(biquad(rng.noise(n), lowpass(rate, 900.0)), decay(n, rate, 0.06))
    # the stick's tip striking the head: a bright crack over the first ms
    crack = biquad(biquad(rng.noise(n), highpass(rate, 2500.0)), lowpass(rate, 8000.0))
    crack = mul(crack, decay(n, rate, 0.003, 1.0))
    return mix((1.0, m1), (0.35, m2), (0.15, m3), (0.9, stick), (0.25, skin), (0.8, crack),
               (1.0, pulse(n, rate, 0.001, 0.35)))


def tom_stereo(rate, n, f0, length_s, seed, left, right):
    # the two sides differ in their noise, as two microphones would hear it
    return stereo(tom(rate, n, f0, length_s, seed), tom(rate, n, f0, length_s, seed + 100), left, right)


def cymbal(rate, n, seed, freqs, centre, low_cut, wash_s, bright_s, crash_amount):
    """Ring-modulated squares and noise through a band, with a bright
    attack that fades faster than the wash under it."""
    rng = Rng(seed)
    metal = squares(n, rate, freqs, ring=True)
    noise = rng.noise(n)
    core = mix((1.0, metal), (0.55, noise))
    wash = biquad(biquad(core, bandpass(rate, centre, 0.7)), highpass(rate, low_cut))
    shimmer = biquad(biquad(core, highpass(rate, min(centre * 1.6, rate * 0.42))), highpass(rate, low_cut))
    hit = biquad(rng.noise(n), highpass(rate, 700.0))
    return mix((1.0, mul(wash, decay(n, rate, wash_s))),
               (0.8, mul(shimmer, decay(n, rate, bright_s))),
               (crash_amount, mul(hit, decay(n, rate, 0.03))))


CRASH_FREQS = [263.0, 400.0, 421.0, 474.0, 587.0, 845.0, 1031.0, 1388.0]
RIDE_FREQS = [311.0, 446.0, 532.0, 617.0, 781.0, 1093.0]
RIDE2_FREQS = [287.0, 409.0, 498.0, 671.0, 743.0, 1151.0]
SPLASH_FREQS = [377.0, 521.0, 598.0, 733.0, 962.0, 1277.0]


def crash(rate, n):
    return [cymbal(rate, n, 49, CRASH_FREQS, 4200.0, 600.0, 1.45, 0.5, 1.1)]


def ping(rate, n, seed):
    """The stick's tip on a ride: a short bright tick."""
    return mul(biquad(Rng(seed).noise(n), highpass(rate, 5500.0)), decay(n, rate, 0.004))


def ride(rate, n):
    wash = cymbal(rate, n, 51, RIDE_FREQS, 5200.0, 1800.0, 0.72, 0.25, 0.25)
    bell = mix(*[(w, mul(sine(n, rate, f, ph), decay(n, rate, s)))
                 for w, f, ph, s in ((0.18, 612.0, 0.3, 0.6), (0.12, 1447.0, 1.0, 0.4),
                                     (0.08, 2530.0, 2.2, 0.3))])
    return [mix((1.0, wash), (0.9, ping(rate, n, 151)), (1.0, bell))]


BELL_PARTIALS = ((1.0, 1.0, 1.9), (0.7, 1.513, 1.7), (0.45, 2.357, 1.3),
                 (0.35, 2.841, 1.0), (0.25, 3.684, 0.8), (0.15, 4.627, 0.6))


def ride_bell(rate, n):
    f0 = 734.0
    bell = mix(*[(w, mul(sine(n, rate, f0 * r, 0.7 * i), decay(n, rate, s)))
                 for i, (w, r, s) in enumerate(BELL_PARTIALS)])
    wash = cymbal(rate, n, 53, RIDE_FREQS, 5000.0, 1800.0, 1.5, 0.3, 0.2)
    return [mix((1.0, bell), (0.5, wash), (0.7, ping(rate, n, 153)))]


def tambourine(rate, n):
    rng = Rng(54)
    jingles = [0.0] * n
    # the jingles of a shaken frame do not all strike at once
    for start_ms, gain in ((0.0, 1.0), (5.5, 0.6), (12.5, 0.45), (21.0, 0.25)):
        start = int(rate * start_ms / 1000.0)
        m = n - start
        metal = mix(*[(1.0, sine(m, rate, f, ph)) for f, ph in
                      ((5120.0, 0.1), (6870.0, 1.7), (8230.0, 0.9), (9710.0, 2.5), (11400.0, 0.4))])
        hiss = biquad(rng.noise(m), highpass(rate, 6500.0))
        hit = mul(mix((0.18, metal), (1.0, hiss)), decay(m, rate, 0.014, gain))
        for i, v in enumerate(hit):
            jingles[start + i] += v
    frame = mul(biquad(rng.noise(n), bandpass(rate, 700.0, 1.0)), decay(n, rate, 0.01, 0.25))
    return [mix((1.0, jingles), (1.0, frame))]


def splash(rate, n):
    sides = [cymbal(rate, n, seed, SPLASH_FREQS, 6000.0, 900.0, 0.75, 0.3, 0.9) for seed in (55, 155)]
    return stereo(sides[0], sides[1], 0.85, 1.0)


def ride2(rate, n):
    wash = cymbal(rate, n, 59, RIDE2_FREQS, 4600.0, 1500.0, 2.2, 0.35, 0.3)
    return [mix((1.0, wash), (0.8, ping(rate, n, 159)))]


def claves(rate, n):
    # hard wood on hard wood: one clear ringing tone
    tone = mul(sine(n, rate, 2490.0, 0.9), decay(n, rate, 0.016))
    over = mul(sine(n, rate, 6120.0, 0.3), decay(n, rate, 0.004, 0.25))
    return [mix((1.0, tone), (1.0, over), (1.0, pulse(n, rate, 0.0004, 0.4)))]


def wood_block(rate, n):
    # a hollow block: a lower, shorter tone with a knock of noise
    rng = Rng(76)
    tone = mul(sine(n, rate, 1185.0, 1.2), decay(n, rate, 0.013))
    cavity = mul(sine(n, rate, 2940.0, 0.5), decay(n, rate, 0.006, 0.45))
    knock = mul(biquad(rng.noise(n), bandpass(rate, 2000.0, 1.0)), decay(n, rate, 0.0025, 0.8))
    return [mix((1.0, tone), (1.0, cavity), (1.0, knock))]


def click(rate, n, f, over, seconds, seed):
    tone = mul(sine(n, rate, f, 1.0), decay(n, rate, seconds))
    top = mul(sine(n, rate, over, 0.4), decay(n, rate, seconds * 0.4, 0.35))
    tick = mul(biquad(Rng(seed).noise(n), highpass(rate, 3000.0)), decay(n, rate, 0.0015, 0.4))
    return [mix((1.0, tone), (1.0, top), (1.0, tick))]


def click_normal(rate, n):
    return click(rate, n, 1050.0, 2630.0, 0.009, 100)


def click_accent(rate, n):
    # the first beat: an octave up and ringing longer, so it stands out
    return click(rate, n, 2100.0, 5250.0, 0.016, 101)


# The kit's balance: the loudness of each drum's hit in dB(A) (see
# hit_loudness). Kick and snare lead; hats, cymbals and percussion sit a
# little under them, the bell and splash lower still.
KICK_SNARE = -31.0

# file, rate, channels, milliseconds, instrument, loudness (None: a click at -1 dBFS)
SOUNDS = [
    ("metrosound1.wav", 22050, 1, 297, click_normal, None),
    ("metrosound2.wav", 22050, 1, 270, click_accent, None),
    ("36.wav", 44100, 1, 575, kick, KICK_SNARE),
    ("37.wav", 11025, 1, 191, side_stick, KICK_SNARE - 3.0),
    ("38.wav", 44100, 1, 1200, snare, KICK_SNARE),
    ("40.wav", 44100, 1, 1200, snare, KICK_SNARE),
    ("42.wav", 44100, 1, 204, closed_hat, KICK_SNARE - 2.0),
    ("43.wav", 44100, 2, 2231, lambda r, n: tom_stereo(r, n, 82.0, 0.50, 43, 0.72, 1.0), KICK_SNARE - 1.0),
    ("44.wav", 22050, 2, 584, pedal_hat, KICK_SNARE - 3.0),
    ("45.wav", 44100, 2, 2188, lambda r, n: tom_stereo(r, n, 104.0, 0.42, 45, 0.82, 1.0), KICK_SNARE - 1.0),
    ("46.wav", 44100, 1, 1226, open_hat, KICK_SNARE - 2.0),
    ("47.wav", 22050, 1, 971, lambda r, n: [tom(r, n, 131.0, 0.34, 47)], KICK_SNARE - 1.0),
    ("48.wav", 44100, 2, 2242, lambda r, n: tom_stereo(r, n, 165.0, 0.30, 48, 1.0, 0.84), KICK_SNARE - 1.0),
    ("49.wav", 44100, 1, 8256, crash, KICK_SNARE - 2.0),
    ("51.wav", 44100, 1, 3018, ride, KICK_SNARE - 3.0),
    ("53.wav", 44100, 1, 8750, ride_bell, KICK_SNARE - 4.0),
    ("54.wav", 44100, 1, 139, tambourine, KICK_SNARE - 3.0),
    ("55.wav", 22050, 2, 6994, splash, KICK_SNARE - 4.0),
    ("59.wav", 44100, 1, 10017, ride2, KICK_SNARE - 3.0),
    ("75.wav", 44100, 1, 56, claves, KICK_SNARE - 3.0),
    ("76.wav", 44100, 1, 66, wood_block, KICK_SNARE - 3.0),
]


def render(rate, nch, ms, instrument, loudness):
    n = frames_for(ms, rate)
    channels = instrument(rate, n)
    assert len(channels) == nch and all(len(c) == n for c in channels)
    return wav_bytes(finish(channels, rate, loudness), rate)


def main(argv):
    check = "--check" in argv[1:]
    os.makedirs(OUT, exist_ok=True)
    made = {}
    differing = []
    for name, rate, nch, ms, instrument, loudness in SOUNDS:
        key = (rate, nch, ms, instrument, loudness)
        data = made.get(key)
        if data is None:
            data = made[key] = render(rate, nch, ms, instrument, loudness)
        path = os.path.join(OUT, name)
        if check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                differing.append(name)
        else:
            with open(path, "wb") as f:
                f.write(data)
    if differing:
        print("differ from what this script makes: " + ", ".join(differing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
