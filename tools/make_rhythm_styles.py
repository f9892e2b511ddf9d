#!/usr/bin/python3
"""Writes the rhythm-style MIDI files into resources/styles/ with files.cmake.

Twenty styles, each an A and a B pattern of four bars, a one-bar fill-in and
an ending of one to four bars. Every file is format 1 with two tracks at 120
ticks per quarter note: a conductor (4/4 and the style's tempo at tick 0) and
the drums on MIDI channel 10, using only the notes the drum kit sounds.

Deterministic, standard library only:  /usr/bin/python3 tools/make_rhythm_styles.py
"""

import os
import sys
import zlib

PPQ = 120
BAR = 4 * PPQ
DRUM_STATUS_ON = 0x99  # note on, channel 10; note offs are written as velocity 0
                       # so that the whole drum track runs on one status byte

# The notes the kit sounds; nothing else may appear in a style.
BD, SS, SN, ES, HH, FT, PH, LT, OH, MT, HT, CR, RD, BL, TB, SP, R2, CL, WB = (
    36, 37, 38, 40, 42, 43, 44, 45, 46, 47, 48, 49, 51, 53, 54, 55, 59, 75, 76)
KIT = {BD, SS, SN, ES, HH, FT, PH, LT, OH, MT, HT, CR, RD, BL, TB, SP, R2, CL, WB}
CYMBALS = {CR, RD, BL, SP, R2}
NAMES = dict(BD=BD, SS=SS, SN=SN, ES=ES, HH=HH, FT=FT, PH=PH, LT=LT, OH=OH, MT=MT,
             HT=HT, CR=CR, RD=RD, BL=BL, TB=TB, SP=SP, R2=R2, CL=CL, WB=WB)

# Grid letters: ghost, soft, medium, normal, accent.
VELOCITY = {'g': 36, 'o': 60, 'm': 78, 'x': 96, 'X': 120}


def bar(**rows):
    """One bar from rows of grid letters; a row's length sets its step
    (16 = sixteenths, 12 = eighth triplets, 8 = eighths, 4 = quarters)."""
    hits = []
    for name, row in rows.items():
        row = row.replace(' ', '')
        if BAR % len(row):
            raise ValueError(f'{name}: a row of {len(row)} steps does not divide the bar')
        step = BAR // len(row)
        for i, c in enumerate(row):
            if c == '.':
                continue
            hits.append((i * step, NAMES[name], VELOCITY[c]))
    return hits


def bars(*pattern):
    """Bars one after another."""
    hits = []
    for n, b in enumerate(pattern):
        hits += [(t + n * BAR, note, vel) for t, note, vel in b]
    return sorted(hits)


def with_crash(b, vel='X'):
    """The same bar with a crash and kick on its downbeat."""
    extra = [(0, CR, VELOCITY[vel])]
    if not any(t == 0 and note == BD for t, note, _ in b):
        extra.append((0, BD, VELOCITY[vel]))
    # A crash takes the place of the downbeat's hi-hat or ride.
    kept = [h for h in b if not (h[0] == 0 and h[1] in (HH, OH, RD, R2))]
    return sorted(kept + extra)


def final_hit(*notes, vel='X', beat=0):
    """The last bar of an ending: one hit and nothing after it."""
    return [(beat * PPQ, note, VELOCITY[vel]) for note in notes]


# ---------------------------------------------------------------- the styles
# Each returns (A, fill, B, ending) as lists of (tick, note, velocity).

def eight_beat():
    g = bar(HH='x.o.x.o.x.o.x.o.', SN='....x.......x...', BD='x.......x.x.....')
    g4 = bar(HH='x.o.x.o.x.o.x.o.', SN='....x.......x...', BD='x.......x.x...x.')
    # B takes the right hand down to the floor tom for a fuller chorus, the
    # hi-hat foot keeping two and four.
    b = bar(FT='x.o.x.o.x.o.x.o.', PH='....x.......x...', SN='....x.......x...',
            BD='x.....x.x.x.....')
    b4 = bar(FT='x.o.x.o.x.o.....', PH='....x.......x...', SN='....x.......x.xX',
             BD='x.....x.x.x.....')
    fill = bar(HH='x.o.x.o.........', SN='....x...X.xx....', HT='............x...',
               MT='.............x..', LT='..............x.', FT='...............x',
               BD='x.......x.......')
    end1 = bar(HH='x.o.x.o.x.o.....', SN='....x.......XxXx', BD='x.......x.x.....')
    return (bars(g, g, g, g4), fill,
            bars(with_crash(b), b, b, b4),
            bars(end1, final_hit(BD, CR, SN)))


def pop_rock_80s():
    # The hi-hat on the beats and the tambourine on the off-beats between
    # them, under a big snare on two and four.
    g = bar(HH='x...x...x...x...', SN='....X.......X...', TB='..x...x...x...x.',
            BD='x.....x.x.......')
    g4 = bar(HH='x...x...x...x...', SN='....X.......X...', TB='..x...x...x.....',
             OH='..............x.', BD='x.....x.x.....x.')
    # B: the hi-hat in eighths, the tambourine on the sixteenths between them
    # and the electronic snare doubling the backbeat.
    b = bar(HH='x.x.x.x.x.x.x.x.', TB='.o.o.o.o.o.o.o.o', SN='....X.......X...',
            ES='....x.......x...', BD='x.....x.x.x.....')
    b4 = bar(HH='x.x.x.x.x.x.....', OH='............x...', TB='.o.o.o.o.o.o....',
             SN='....X.......X.XX', ES='....x.......x...', BD='x.....x.x.x.....')
    fill = bar(HH='x.x.x.x.........', SN='....X...........', HT='........X.X.....',
               MT='............X...', LT='..............X.', BD='x.....x.........')
    end1 = bar(HH='x.x.x.x.........', SN='....X...X.X.....', HT='............X...',
               LT='..............X.', BD='x.....x.x.......', TB='....x...........')
    return (bars(g, g, g, g4), fill,
            bars(with_crash(b), b, b, b4),
            bars(end1, final_hit(BD, CR, SN)))


def country_8beat():
    g = bar(SN='g.g.X.g.g.g.X.g.', PH='....x.......x...', BD='x.......x.......')
    g4 = bar(SN='g.g.X.g.g.g.X.x.', PH='....x.......x...', BD='x.......x.....x.')
    b = bar(SN='gggoXgggggggXggo', HH='x.x.x.x.x.x.x.x.', BD='x.....x.x.......')
    b4 = bar(SN='gggoXgggggggXXXX', HH='x.x.x.x.x.x.....', BD='x.....x.x.......')
    fill = bar(SN='g.g.X.g.goxxmxXX', PH='....x...........', BD='x.......x.......')
    end1 = bar(SN='g.g.X.g.g.g.XxXx', PH='....x.......x...', BD='x.......x.......')
    return (bars(g, g, g, g4), fill,
            bars(with_crash(b), b, b, b4),
            bars(end1, final_hit(BD, CR)))


def rock_8beat():
    # A loose hi-hat: open on the beats, closed on the off-beats.
    g = bar(OH='X...X...X...X...', HH='..x...x...x...x.', SN='....X.......X...',
            BD='x.x.....x.x...x.')
    g4 = bar(OH='X...X...X...X...', HH='..x...x...x.....', SN='....X.......X.X.',
             BD='x.x.....x.x.....')
    b = bar(RD='x.x.x.x.x.x.x.x.', BL='x...x...x...x...', SN='....X.......X...',
            BD='x.x...x.x.x.....')
    b4 = bar(RD='x.x.x.x.x.x.....', SN='....X.......XXXX', BD='x.x...x.x.x.....')
    fill = bar(HH='X.x.X.x.........', SN='....X...XXXX....', HT='............XX..',
               FT='..............XX', BD='x.x.....x.......')
    end1 = bar(HH='X.x.X.x.X.x.X.x.', SN='....X.......X...', BD='x.x.....x.x.....')
    end2 = bar(CR='X.....X.........', SN='....X...XXXXXxXX', BD='X.....X.........')
    return (bars(g, g, g, g4), fill,
            bars(with_crash(b), b, b, b4),
            bars(end1, end2, final_hit(BD, CR, SN)))


def sixteen_beat():
    g = bar(HH='xoxoxoxoxoxoxoxo', SN='....X.......X...', BD='x......x..x.....')
    g4 = bar(HH='xoxoxoxoxoxoxo..', OH='..............x.', SN='....X.......X...',
             BD='x......x..x.....')
    # B opens the hi-hat on every "and" and gives the kick and snare more to say.
    b = bar(HH='xo.oxo.oxo.oxo.o', OH='..x...x...x...x.', SN='....X..g.g..X..g',
            BD='x..x...x..x..x..')
    b4 = bar(HH='xo.oxo.oxo.o....', OH='..x...x...x.x...', SN='....X..g.g..X.XX',
             BD='x..x...x..x.....')
    fill = bar(HH='xoxoxo..........', SN='....X...xxXx....', HT='......x.....xx..',
               LT='..............xx', BD='x......x........')
    end1 = bar(HH='xoxoxoxoxoxo....', SN='....X.......XxXx', BD='x......x..x.....')
    return (bars(g, g, g, g4), fill,
            bars(with_crash(b), b, b, b4),
            bars(end1, final_hit(BD, CR, SN)))


def funk_16beat():
    # Sixteenths with the hi-hat opened on each beat's last one.
    g = bar(HH='Xox.Xox.Xox.Xox.', OH='...o...o...o...o', SN='....X..g.g..X..g',
            BD='x.x....x..x.....')
    g4 = bar(HH='Xox.Xox.Xox.Xo..', OH='...o...o...o..x.', SN='....X..g.g..X...',
             BD='x.x....x..x.....')
    b = bar(HH='XoxoXoxoXoxoXo..', OH='..............x.', SN='.g..X..g.g.gX..g',
            BD='x.x...x..xx.....')
    b4 = bar(HH='XoxoXoxoXo......', OH='..........x.....', SN='.g..X..g.g..XgXX',
             BD='x.x...x..x......')
    fill = bar(HH='XoxoXoxo........', SN='....X..g.XgXgX..', HT='..............X.',
               FT='...............X', BD='x.x.....x.......')
    end1 = bar(HH='XoxoXoxoXoxoXo..', OH='..............x.', SN='....X..g.g..X..g',
               BD='x.x....x..x.....')
    end2 = bar(HH='XoxoXoxo........', SN='....X..g.X.XgX.X', BD='x.x.....x.......')
    return (bars(g, g, g, g4), fill,
            bars(with_crash(b), b, b, b4),
            bars(end1, end2, final_hit(BD, CR, OH)))


def big_band():
    # Four to the bar: the ride on every beat over a feathered bass drum, the
    # hi-hat foot on 2 and 4, and the snare setting up the band on the last
    # triplet of a beat. The "ding, ding-a" of the small groups waits for B.
    g = bar(RD='x..x..x..x..', PH='...x.....x..', BD='g..g..g..g..', SN='.....o...o.o')
    g2 = bar(RD='x..x..x..x..', PH='...x.....x..', BD='g..g..g.xg..', SN='..o.....x...')
    g4 = bar(RD='x..x..x.....', PH='...x.....x..', BD='g..g..g..g.X', SN='..o..o..o.mX',
             CR='.........X..')
    b = bar(RD='X..x.xX..x.x', PH='...x.....x..', BD='o..o..o..o..', SN='..o..o...o.o')
    b3 = bar(RD='X..x.xX..x.x', PH='...x.....x..', BD='o..o..o.Xo..', SN='..o..o..X...')
    b4 = bar(RD='X..x.xX.....', PH='...x........', BD='o..o..o..X.X', SN='..o..o...X.X')
    fill = bar(RD='x..x.x......', PH='...x........', BD='g..g.......X',
               SN='......xoxXoX')
    end1 = bar(RD='X..x.xX..x.x', PH='...x.....x..', BD='o..o..o..o..', SN='..o..o..xX.X')
    return (bars(g, g2, g, g4), fill,
            bars(with_crash(b), b, b3, b4),
            bars(end1, final_hit(BD, CR, SN)))


def shuffle():
    g = bar(HH='x.xx.xx.xx.x', SN='...X.....X..', BD='x.....x.....')
    g4 = bar(HH='x.xx.xx.xx.x', SN='...X.....X..', BD='x.....x....x')
    b = bar(RD='x.xx.xx.xx.x', SN='...X.g...X.g', BD='x....xx.....')
    b4 = bar(RD='x.xx.xx.....', SN='...X.g...XXX', BD='x....xx.....')
    fill = bar(HH='x.xx.x......', SN='...X..xxx...', HT='.........x..',
               MT='..........x.', FT='...........x', BD='x.....x.....')
    end1 = bar(HH='x.xx.xx.xx.x', SN='...X.....XxX', BD='x.....x.....')
    return (bars(g, g, g, g4), fill,
            bars(with_crash(b), b, b, b4),
            bars(end1, final_hit(BD, CR)))


def bossa_nova():
    # Cross-stick on the two-bar bossa clave over a surdo-like bass drum.
    k = 'x..xx..x'
    g1 = bar(SS='x..x..x.', HH='oooooooo', BD=k)
    g2 = bar(SS='..x..x..', HH='oooooooo', BD=k)
    b1 = bar(SS='x..x..x.', RD='mmmmmmmm', PH='..x...x.', BD=k)
    b2 = bar(SS='..x..x..', RD='mmmmmmmm', PH='..x...x.', BD=k, TB='...o...o')
    b4 = bar(SS='..x..x..', RD='mmmm....', PH='..x.....', BD=k, LT='....o.m.',
             FT='.....o.m')
    fill = bar(SS='x..x....', HH='oooo....', BD=k, HT='........o.m.....',
               MT='...........m.m..', LT='..............mx')
    end1 = bar(SS='x..x..x.', HH='oooooooo', BD=k)
    return (bars(g1, g2, g1, g2), fill,
            bars(b1, b2, b1, b4),
            bars(end1, final_hit(BD, SS, RD, vel='m')))


def cool_blues():
    # A slow twelve-eight: every triplet on the hi-hat, the cross-stick on two
    # and four, the bass drum leaning into three.
    g = bar(HH='xooxooxooxoo', SS='...x.....x..', BD='x....xx.....')
    g4 = bar(HH='xooxooxooxoo', SS='...x.....x.o', BD='x....xx....x')
    b = bar(RD='xooxooxooxoo', BL='x.....x.....', SN='..gX.g..gX.g', BD='x....xx.....')
    b4 = bar(RD='xooxooxoo...', SN='..gX.g..gXXX', BD='x....xx.....')
    fill = bar(HH='xooxooxoo...', SS='...x........', SN='.........XmX', FT='..........x.',
               BD='x....xx....X')
    end1 = bar(HH='xooxooxooxoo', SN='...X.....X..', BD='x.....x.....')
    end2 = bar(HH='xooxoo......', SN='...X..xxxXxX', BD='x.....x.....')
    return (bars(g, g, g, g4), fill,
            bars(with_crash(b), b, b, b4),
            bars(end1, end2, final_hit(BD, CR)))


def disco():
    g = bar(BD='x...x...x...x...', SN='....X.......X...', HH='x...x...x...x...',
            OH='..x...x...x...x.')
    g4 = bar(BD='x...x...x...x...', SN='....X.......X.xx', HH='x...x...x...x...',
             OH='..x...x...x...x.')
    b = bar(BD='x...x...x...x...', SN='....X.......X...', HH='xo.oxo.oxo.oxo.o',
            OH='..x...x...x...x.', TB='..x...x...x...x.')
    b4 = bar(BD='x...x...x...x...', SN='....X...x.x.XXXX', HH='xo.oxo.oxo.o....',
             OH='..x...x...x.....', TB='..x...x...x.....')
    fill = bar(BD='x...x...x...x...', SN='....X...xxxxXXXX', OH='..x...x.........')
    end1 = bar(BD='x...x...x...x...', SN='....X.......X...', HH='x...x...x...x...',
               OH='..x...x...x...x.')
    return (bars(g, g, g, g4), fill,
            bars(with_crash(b), b, b, b4),
            bars(end1, final_hit(BD, CR, OH)))


def hard_rock():
    # Eighths on a half-open hi-hat over a double kick.
    g = bar(OH='X.x.X.x.X.x.X.x.', SN='....X.......X...', BD='x.xx....x.xx....')
    g4 = bar(OH='X.x.X.x.X.x.X...', SN='....X.......X.XX', BD='x.xx....x.xx....')
    # B gallops on the double kick under quarters on the second ride.
    b = bar(R2='X...X...X...X...', SN='....X.......X...', BD='x.xxx.xxx.xxx.xx')
    b4 = bar(R2='X...X...X.......', SN='....X.......XXXX', BD='x.xxx.xxx.xx....')
    fill = bar(HH='X.x.............', SN='....XXXX........', HT='........XXXX....',
               FT='............XXXX', BD='x.xx............')
    end1 = bar(CR='X...x...x...x...', SN='....X.......X...', BD='x.x.x.x.x.x.x.x.')
    return (bars(g, g, g, g4), fill,
            bars(with_crash(b), b, b, b4),
            bars(end1, final_hit(BD, CR, SN)))


def heart_beat():
    # The heartbeat kick under the second ride's quarters, the floor tom
    # pulsing on the off-beats between them.
    g = bar(R2='x...x...x...x...', FT='..o...o...o...o.', SN='....X.......X...', BD='xx......xx......')
    g4 = bar(R2='x...x...x...x...', FT='..o...o...o.....', OH='..............x.', SN='....X.......X...',
             BD='xx......xx......')
    b = bar(HH='x.x.x.x.x.x.x.x.', SN='....X.......X...', BD='xx....x.xx......',
            TB='....x.......x...')
    b4 = bar(HH='x.x.x.x.x.x.....', OH='............x...', SN='....X.......X.XX',
             BD='xx....x.xx......', TB='....x...........')
    fill = bar(HH='x.x.x.x.........', SN='....X...X.X.X...', MT='...........X....',
               LT='.............X.X', BD='xx......xx......')
    end1 = bar(HH='x.x.x.x.x.x.x.x.', SN='....X.......X...', BD='xx......xx......')
    return (bars(g, g, g, g4), fill,
            bars(with_crash(b), b, b, b4),
            bars(end1, final_hit(BD, CR)))


def jazz_pop():
    g = bar(RD='x.xxx.xxx.xxx.xx', PH='....x.......x...', SS='............x...',
            BD='x.....x...x.....')
    g4 = bar(RD='x.xxx.xxx.xxx.xx', PH='....x.......x...', SS='......x.....x...',
             BD='x.....x...x...x.')
    b = bar(RD='x.xxx.xxx.xxx.xx', BL='x.......x.......', PH='....x.......x...',
            SN='..g.X..g..g.X..g', BD='x.....x...x..x..')
    b4 = bar(RD='x.xxx.xxx.......', PH='....x...........', SN='..g.X..g..x.XxXx',
             BD='x.....x...x.....')
    fill = bar(RD='x.xxx.xx........', PH='....x...........', SN='........x.xX....',
               HT='............x...', LT='.............x.x', BD='x.....x.........')
    end1 = bar(RD='x.xxx.xxx.xxx.xx', PH='....x.......x...', SS='............x...',
               BD='x.....x...x.....')
    end2 = bar(RD='x.xxx.xx........', SN='........x.xX.xX.', BD='x.....x.........')
    return (bars(g, g, g, g4), fill,
            bars(with_crash(b, 'x'), b, b, b4),
            bars(end1, end2, final_hit(BD, SP, SN, vel='x')))


def funky():
    g = bar(HH='x.x.x.x.x.x.x...', OH='..............x.', SN='....X..g.g..X..g',
            BD='x..x..x...x..x..')
    g4 = bar(HH='x.x.x.x.x.x.....', OH='............x...', SN='....X..g.g..X.XX',
             BD='x..x..x...x.....')
    # B puts the right hand on the ride's bell like a cowbell, the hi-hat
    # foot chopping the off-beats under it.
    b = bar(BL='x.o.x.o.x.o.x.o.', PH='..x...x...x...x.', SN='.g..X..g.g.gX..g',
            BD='x..x..x..xx..x..', CL='......x.......x.')
    b4 = bar(BL='x.o.x.o.x.o.....', PH='..x...x...x.....', OH='............x...',
             SN='.g..X..g.g..XgXX', BD='x..x..x..xx.....', CL='......x.........')
    fill = bar(HH='x.x.x.x.........', SN='....X..g.XgXgX..', MT='..............X.',
               FT='...............X', BD='x..x..x.........')
    end1 = bar(HH='x.x.x.x.x.x.x...', OH='..............x.', SN='....X..g.g..X..g',
               BD='x..x..x...x..x..')
    return (bars(g, g, g, g4), fill,
            bars(with_crash(b), b, b, b4),
            bars(end1, final_hit(BD, CR, OH)))


def love_song():
    # A ballad in half time: soft eighths on the hi-hat, the cross-stick only
    # on three, the bass drum pushing the "and" of two.
    g = bar(HH='m.g.o.g.m.g.o.g.', SS='........x.......', BD='x.....o.....o...')
    g4 = bar(HH='m.g.o.g.m.g.....', SS='........x.......', BD='x.....o.........',
             LT='............o.m.')
    b = bar(RD='o.g.o.g.o.g.o.g.', SN='........x.......', BD='x.....o...o.....',
            TB='....g.......g...')
    b4 = bar(RD='o.g.o.g.o.g.....', SN='........x.....g.', BD='x.....o...o.....',
             HT='............o...', LT='..............m.')
    fill = bar(HH='m.g.o.g.', SS='....x...', BD='x.......', LT='.........o.m', FT='...........x')
    end1 = bar(HH='m.g.o.g.m.g.o.g.', SS='........x.......', BD='x.....o.....o...')
    end2 = bar(RD='o.g.o.g.o.......', SS='........x.......', BD='x.....o.........',
               LT='............m...', FT='..............m.')
    return (bars(g, g, g, g4), fill,
            bars(with_crash(b, 'm'), b, b, b4),
            bars(end1, end2, final_hit(BD, CR, vel='m')))


def rock_3():
    g = bar(RD='x.x.x.x.x.x.x.x.', SN='....X.......X...', BD='x.....x.x.......')
    g4 = bar(RD='x.x.x.x.x.x.x...', SN='....X.......X.x.', BD='x.....x.x.......')
    # B rides the crash on the beats, the hi-hat foot on the "and"s.
    b = bar(CR='x...x...x...x...', PH='..x...x...x...x.', SN='....X.......X...',
            BD='x.....x.x.x.....')
    b4 = bar(CR='x...x...x.......', PH='..x...x...x.....', SN='....X.......XXXX',
             BD='x.....x.x.x.....')
    fill = bar(RD='x.x.x.x.........', SN='....X...X.X.....', HT='............X...',
               MT='.............X..', LT='..............X.', FT='...............X',
               BD='x.....x.........')
    endg = bar(RD='x.x.x.x.x.x.x.x.', SN='....X.......X...', BD='x.....x.x.......')
    end3 = bar(CR='X.......X.......', SN='....X...XxXxXXXX', BD='X.......X.......')
    return (bars(g, g, g, g4), fill,
            bars(b, b, b, b4),
            bars(with_crash(endg), endg, end3, final_hit(BD, CR, SN)))


def rock_n_roll():
    # Straight eighths: the snare's train beat accented on two and four, the
    # hi-hat foot on the off-beats; B moves to the ride with a busier kick.
    g = bar(SN='g.g.X.g.g.g.X.g.', BD='x.......x.......', PH='..o...o...o...o.')
    g4 = bar(SN='g.g.X.g.g.g.X.XX', BD='x.......x.......', PH='..o...o...o.....')
    b = bar(RD='x.x.x.x.x.x.x.x.', SN='g.g.X.g.g.g.X.gg', BD='x..x....x..x....',
            PH='..o...o...o...o.')
    b4 = bar(RD='x.x.x.x.x.x.....', SN='g.g.X.g.g.g.XXXX', BD='x..x....x..x....')
    fill = bar(SN='x.x.x.x.XxXxX...', HT='.............x..', LT='..............x.',
               FT='...............x', BD='x.......x.......')
    end1 = bar(SN='g.g.X.g.g.g.X.g.', BD='x.......x.......', PH='..o...o...o...o.')
    end2 = bar(SN='X.....xxxxxX', BD='X..........X')
    return (bars(g, g, g, g4), fill,
            bars(with_crash(b), b, b, b4),
            bars(end1, end2, final_hit(BD, CR, SN)))


def smooth_jazz():
    # A light ride with brushed ghost notes on the snare, the cross-stick on
    # four and a lazy, syncopated bass drum.
    g = bar(RD='m.g.o.gmm.g.o.gm', SN='g.g.g.g.g.g.g.g.', SS='............x...',
            BD='x.....x.......o.')
    g4 = bar(RD='m.g.o.gmm.g.o...', SN='g.g.g.g.g.g.....', SS='............x...',
             BD='x.....x.........', OH='..............o.')
    # B leaves the ride for a soft hi-hat with sixteenth pick-ups, the
    # cross-stick on two and four.
    b = bar(HH='m.gom.gom.gom.go', SS='....x.......x...', SN='..g.....g.g...g.',
            BD='x.....x...o...o.')
    b4 = bar(HH='m.gom.gom.go....', SS='....x.......x...', SN='..g.....g.g.....',
             BD='x.....x...o.....', HT='............o.m.', LT='.............m.m')
    fill = bar(RD='m.g.o.g.........', SN='........o.m.m.m.', HT='.........m......',
               LT='...........m.m.x', BD='x.....x.........')
    end1 = bar(RD='m.g.o.gmm.g.o.gm', SN='g.g.g.g.g.g.g.g.', SS='............x...',
               BD='x.....x.......o.')
    return (bars(g, g, g, g4), fill,
            bars(with_crash(b, 'm'), b, b, b4),
            bars(end1, final_hit(BD, SP, BL, vel='m')))


def swing():
    # A swinging blues on the second ride: the cross-stick on two and four
    # where a big band would close the hi-hat, ghosted triplets on the snare
    # and the bass drum on one and three.
    g = bar(R2='x..x.xx..x.x', SS='...x.....x..', SN='.....g.....g', BD='x.....o.....')
    g2 = bar(R2='x..x.xx..x.x', SS='...x.....x..', SN='.....g..o..g', BD='x.....o.....')
    g4 = bar(R2='x..x.xx..x.x', SS='...x.....x..', SN='..g..g..o.mX', BD='x.....o....x')
    # B opens the cross-stick into a blues backbeat on the snare, ghosted on
    # the middle triplets, under the same ride.
    b = bar(R2='x..x.xx..x.x', SN='.g.X...g.X.g', BD='x.....x..o..')
    b3 = bar(R2='x..x.xx..x.x', SN='.g.X...g.X.g', BD='x.....x....o')
    b4 = bar(R2='x..x.xx.....', SN='.g.X...gmxmX', BD='x.....x....x')
    fill = bar(R2='x..x.x......', SS='...x........', SN='......X.o...', HT='.........x..',
               FT='..........x.', BD='x.....o....X')
    end1 = bar(R2='x..x.xx..x.x', SS='...x.....x..', SN='..g..g..o..X', BD='x.....o.....')
    end2 = bar(CR='X.....X.....', SN='X.....X..xx.', BD='X.....X.....')
    return (bars(g, g2, g, g4), fill,
            bars(with_crash(b, 'x'), b, b3, b4),
            bars(end1, end2, final_hit(BD, CR, SN)))


# Button order; file stems and tempi as the program's style table lists them.
STYLES = [
    ('8 Beat', '8Beat', 120, eight_beat),
    ('80\u2019s Pop Rock', '80sPopRock', 120, pop_rock_80s),
    ('8 Beat Country', '8BeatCountry', 120, country_8beat),
    ('8 Beat Rock', '8BeatRock', 120, rock_8beat),
    ('16 Beat', '16Beat', 120, sixteen_beat),
    ('16 Beat Funk', '16BeatFunk', 120, funk_16beat),
    ('Big Band', 'BigBand', 120, big_band),
    ('Shuffle', 'BlueHawaii', 120, shuffle),
    ('Bossa Nova', 'BossaNova', 90, bossa_nova),
    ('Blues', 'CoolBlues', 120, cool_blues),
    ('Disco', 'Disco', 120, disco),
    ('Rock 1', 'HardRock', 120, hard_rock),
    ('Rock 2', 'HeartBeat', 120, heart_beat),
    ('Jazz Pop', 'JazzPop', 110, jazz_pop),
    ('Funky', 'KoolShuffle', 120, funky),
    ('Love Song', 'LoveSong', 120, love_song),
    ('Rock 3', 'Rock1', 120, rock_3),
    ('Rock n Roll', 'RocknRoll', 120, rock_n_roll),
    ('Smooth Jazz', 'SmoothJazz', 120, smooth_jazz),
    ('Swing', 'SwinginBlues', 120, swing),
]
PARTS = ('A', 'F', 'B', 'E')  # table order: A, fill, B, ending


# ---------------------------------------------------------------- encoding

def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def chunk(ident, body):
    return ident + len(body).to_bytes(4, 'big') + body


def humanised(vel, t, note, where):
    """A drummer's hands: beats a little stronger than eighths, eighths than
    sixteenths and triplet off-beats, and a small fixed scatter, so that no
    two hits in a bar need sound alike."""
    if t % PPQ == 0:
        lean = 5
    elif t % (PPQ // 2) == 0:
        lean = 0
    else:
        lean = -4
    scatter = zlib.crc32(f'{where}:{t}:{note}'.encode('utf-8')) % 9 - 4
    return max(1, min(127, vel + lean + scatter))


def note_events(hits, part, where):
    """Note on and off events, each note 20 to 30 ticks and released before
    the next hit of the same note (in a loop for A and B)."""
    by_note = {}
    for t, note, vel in hits:
        if note not in KIT:
            raise ValueError(f'{where}: note {note} is not in the kit')
        by_note.setdefault(note, []).append(t)

    events = []
    for t, note, vel in hits:
        times = by_note[note]
        later = [u for u in times if u > t]
        if later:
            gap = later[0] - t
        elif part in 'AB':
            gap = times[0] + 4 * BAR - t
        else:
            gap = 10 * BAR
        base = 28 if note in CYMBALS else 20 if note in (HH, PH) else 24
        length = max(20, min(base, gap - 6))
        if gap - 6 < 20 or [u for u in times if u == t][1:]:
            raise ValueError(f'{where}: note {note} at {t} is too close to its next hit')
        events.append((t, 1, note, humanised(vel, t, note, where)))
        events.append((t + length, 0, note, 0))
    # Releases before hits at the same tick, then by note: fixed order.
    return sorted(events, key=lambda e: (e[0], e[1], e[2]))


def check_shape(events, part, where):
    last = max(t for t, *_ in events)
    ons = [t for t, kind, *_ in events if kind == 1]
    if part in 'AB' and last > 4 * BAR:
        raise ValueError(f'{where}: runs past four bars')
    if part == 'F' and last >= BAR:
        raise ValueError(f'{where}: a fill must end inside its bar')
    if part == 'E':
        final = max(ons)
        if final // BAR >= 4 or final % PPQ:
            raise ValueError(f'{where}: the final hit must fall on a beat within four bars')
        if last >= (final // BAR + 1) * BAR:
            raise ValueError(f'{where}: sound runs past the last bar')


def drum_track(events, end_tick, name):
    body = bytearray()
    body += b'\x00\xff\x03' + var_len(len(name)) + name
    now = 0
    status = None  # the name meta cancels running status: the first note states it
    for t, kind, note, vel in events:
        body += var_len(t - now)
        if status != DRUM_STATUS_ON:
            body.append(DRUM_STATUS_ON)
            status = DRUM_STATUS_ON
        body += bytes((note, vel if kind else 0))
        now = t
    body += var_len(end_tick - now) + b'\xff\x2f\x00'
    return chunk(b'MTrk', bytes(body))


def conductor_track(bpm, end_tick):
    micros = -(-60_000_000 // bpm)  # rounded up, so the reader's ceiling gives bpm back
    body = (b'\x00\xff\x58\x04\x04\x02\x18\x08'  # 4/4, 24 clocks a click, 8 32nds a quarter
            + b'\x00\xff\x51\x03' + micros.to_bytes(3, 'big')
            + var_len(end_tick) + b'\xff\x2f\x00')
    return chunk(b'MTrk', body)


def style_file(hits, part, bpm, where, stem):
    events = note_events(hits, part, where)
    check_shape(events, part, where)
    last = max(t for t, *_ in events)
    end_tick = 4 * BAR if part in 'AB' else last
    header = chunk(b'MThd', (1).to_bytes(2, 'big') + (2).to_bytes(2, 'big') + PPQ.to_bytes(2, 'big'))
    return (header + conductor_track(bpm, end_tick)
            + drum_track(events, end_tick, f'{stem}{part} drums'.encode('ascii')))


def files_cmake(names):
    lines = ['# Made by tools/make_rhythm_styles.py: A, fill, B and ending of each style,\n',
             '# in the order of the style buttons.\n',
             'list(APPEND BRAMWELTON_RESOURCES\n']
    lines += [f'    ${{BRAMWELTON_DIR}}/resources/styles/{name}\n' for name in names]
    lines.append(')\n')
    return ''.join(lines).encode('ascii')


def main(argv):
    # --check: write nothing, and fail when a committed file differs from
    # what this script makes.
    check = '--check' in argv[1:]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = os.path.join(root, 'resources', 'styles')
    os.makedirs(out_dir, exist_ok=True)

    outputs = {}
    names = []
    for label, stem, bpm, make in STYLES:
        a, fill, b, ending = make()
        notes = {'A': a, 'F': fill, 'B': b, 'E': ending}
        if len(b) <= len(a):
            raise ValueError(f'{label}: B must be busier than A')
        for part in PARTS:
            name = f'{stem}{part}.mid'
            outputs[name] = style_file(notes[part], part, bpm, f'{label} {part}', stem)
            names.append(name)
    outputs['files.cmake'] = files_cmake(names)

    differing = []
    for name, data in outputs.items():
        path = os.path.join(out_dir, name)
        if check:
            try:
                with open(path, 'rb') as f:
                    if f.read() != data:
                        differing.append(name)
            except OSError:
                differing.append(name)
        else:
            with open(path, 'wb') as f:
                f.write(data)
    if differing:
        print('differ from what this script makes: ' + ', '.join(differing))
        return 1
    if not check:
        print(f'wrote {len(names)} style files to {out_dir}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
