#!/usr/bin/python3
"""The lesson generator refuses every song that breaks a rule: one good
tune, then a table of one-change variants, each of which must be refused
with the reason named, and must not be accepted by a later rule by chance.

    /usr/bin/python3 tests/songs/lesson_rules_test.py
"""

import os
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, 'tools'))
import make_lesson_songs as gen  # noqa: E402

GOOD = """X:{lesson}
T:Test Tune
% public domain: made for this test
C:{composer}
M:4/4
L:1/4
Q:1/4={tempo}
K:{key}
V:R clef=treble
{right}
V:L clef=bass
{left}
"""

RIGHT = "E D C2 | E D C2 | C C D D | E D C2 | E D C2 | E D C2 | C C D D | E D C2 |]"
LEFT = "C,4 | G,,4 | C,4 | G,,4 | C,4 | G,,4 | C,4 | C,4 |]"


def tune(**changes):
    fields = dict(lesson=1, composer='Trad.', tempo=100, key='C', right=RIGHT, left=LEFT)
    fields.update(changes)
    return GOOD.format(**fields)


def build(text, class_index=0):
    with tempfile.NamedTemporaryFile('w', suffix='.abc', delete=False, encoding='utf-8') as f:
        f.write(text)
        path = f.name
    try:
        songs = [gen.parse_song(t, class_index) for t in gen.read_tunes(path)]
        return [gen.song_file(s) for s in songs], songs
    finally:
        os.unlink(path)


def first_bar(right=None, left=None):
    """The good tune with its first bar replaced in one hand or both."""
    r = RIGHT if right is None else right + RIGHT[RIGHT.index('|'):]
    l = LEFT if left is None else left + LEFT[LEFT.index('|'):]
    return tune(right=r, left=l)


# (name, abc text, words the refusal must contain)
REFUSED = [
    ('bar too short', first_bar(right='E D C'), 'ticks, not 192'),
    ('thirty-second', first_bar(right='E/8 D7/8 D C2'), 'off the sixteenth grid'),
    ('C sharp spelled as sharp', first_bar(right='^C D C2'), 'spelled'),
    ('A flat spelled as flat', first_bar(right='_A D C2'), 'spelled'),
    ('white key with accidental', first_bar(right='^E D C2'), 'white key'),
    ('key in both hands', first_bar(left='E4'), 'both hands'),
    ('left hand above E4', first_bar(left='F4'), 'above E4'),
    ('right hand below G3', first_bar(right='F, D C2'), 'below G3'),
    ('six keys in a hand', first_bar(right='[CDEFGA]4'), 'holds 6 keys'),
    ('more than an octave', first_bar(right='[Cd]4'), 'more than an octave'),
    ('left hand plays first', first_bar(right='z D C2', left='C,4'), 'right hand must play the first'),
    ('no note in the first bar', first_bar(right='z4', left='z4'), 'first bar'),
    ('not in the subset', first_bar(right='E D !f! C2'), 'not in the subset'),
    ('a tie', first_bar(right='E D C- C'), 'not in the subset'),
    ('tempo not allowed', tune(tempo=90), 'tempo 90'),
    ('key not allowed', tune(key='D'), 'K: must be'),
    ('composer too recent', tune(composer='Somebody (1900-1950)'), 'less than a hundred'),
    ('composer without dates', tune(composer='Somebody'), 'Trad.'),
    ('seven bars', tune(right=RIGHT.split('|', 1)[1], left=LEFT.split('|', 1)[1]), '7 bars'),
    ('left hand silent', tune(left='|'.join(['z4'] * 8) + '|]'), 'plays nothing'),
    ('bar counts differ', tune(left=LEFT.replace('|]', '| C,4 |]')), 'bars'),
    ('empty last bar', tune(right=RIGHT.replace('| E D C2 |]', '| z4 |]'), left=LEFT.replace('| C,4 |]', '| z4 |]')),
     'last bar'),
    ('6/8 tempo per quarter', tune().replace('M:4/4', 'M:6/8'), 'per 1/8'),
    ('second-tempo lesson not at 120', tune(lesson=102), 'play at 120'),
]


def difficulty_failures():
    """The difficulty figure on a tune worked out by hand, and the refusal of
    a table whose classes do not get harder, by the function and by the
    script as a whole."""
    failures = []
    _, (good,) = build(tune())
    # 26 right-hand and 8 left-hand presses in 8 bars of 4 beats at 100: 19.2 s.
    # No chords. 18 of the 26 onsets are right-hand notes over a held left-hand
    # note. From G2 (43) to E4 (64): 21 semitones.
    expected = 34 / 19.2 + 2 * 18 / 26 + 21 / 12
    if abs(gen.difficulty(good)[0] - expected) > 1e-9:
        failures.append(f'difficulty of the good tune: {gen.difficulty(good)[0]}, not {expected}')
    _, (hard,) = build(tune(tempo=160, right=RIGHT.replace('C2', '[CE]2'), left=LEFT.replace('C,4', 'C, G, C, G,')),
                       class_index=1)
    if not gen.difficulty(hard)[0] > gen.difficulty(good)[0]:
        failures.append('a faster tune with chords and a busier left hand is not harder')
    try:
        gen.check_difficulty_rises([good, hard])
    except gen.SongError as e:
        failures.append(f'rising classes refused: {e}')
    good.class_index, hard.class_index = 1, 0
    try:
        gen.check_difficulty_rises([hard, good])
        failures.append('a class easier than the one before it was accepted')
    except gen.SongError as e:
        if 'class 2' not in str(e) or 'not harder than' not in str(e):
            failures.append(f'easier class refused for another reason: {e}')
    failures += whole_script_refuses_swapped_classes()
    return failures


def whole_script_refuses_swapped_classes():
    """The real sources with classes 1 and 2 swapped (renumbered to fit):
    the script exits 1 with the reason and writes nothing."""
    import contextlib
    import io
    import re
    import shutil
    saved = (gen.LESSON_DIR, gen.SONG_DIR, gen.TABLE_HEADER, gen.SONGS_MD)
    with tempfile.TemporaryDirectory() as tmp:
        lessons = os.path.join(tmp, 'lessons')
        shutil.copytree(saved[0], lessons)
        texts = [open(os.path.join(saved[0], f'class0{c}.abc'), encoding='utf-8').read() for c in (1, 2)]
        for c, text, shift in ((1, texts[1], -10), (2, texts[0], 10)):
            text = re.sub(r'^X:(\d+)', lambda m: f'X:{int(m.group(1)) + shift}', text, flags=re.M)
            with open(os.path.join(lessons, f'class0{c}.abc'), 'w', encoding='utf-8') as f:
                f.write(text)
        gen.LESSON_DIR, gen.SONG_DIR = lessons, os.path.join(tmp, 'songs')
        gen.TABLE_HEADER, gen.SONGS_MD = os.path.join(tmp, 'SongTableData.h'), os.path.join(tmp, 'SONGS.md')
        err = io.StringIO()
        try:
            with contextlib.redirect_stderr(err), contextlib.redirect_stdout(io.StringIO()):
                code = gen.main(['make_lesson_songs.py'])
        finally:
            gen.LESSON_DIR, gen.SONG_DIR, gen.TABLE_HEADER, gen.SONGS_MD = saved
        written = os.listdir(tmp)
    if code != 1 or 'class 2' not in err.getvalue() or 'not harder than class 1' not in err.getvalue():
        return [f'swapped classes: exit {code}, "{err.getvalue().strip()}"']
    if written != ['lessons']:
        return [f'swapped classes: wrote {written}']
    return []


def main():
    failures = []
    files, songs = build(tune())
    if len(files) != 1 or songs[0].bars != 8:
        failures.append('the good tune was not made into one song of 8 bars')
    # The good tune read back: format 0, division 48, right hand first.
    data = files[0]
    if data[8:14] != b'\x00\x00\x00\x01\x00\x30':
        failures.append('the good tune is not format 0 with division 48')
    # An accidental holds for its pitch until the bar line, and no further;
    # the key signature supplies the rest (abc2midi reads it the same way).
    _, songs = build(first_bar(right='_D D C2').replace('| E D C2 | C C', '| D D C2 | C C', 1))
    keys = [k for _, _, k, _ in sorted(songs[0].notes['R'])][:6]
    if keys != [61, 61, 60, 62, 62, 60]:
        failures.append(f'accidentals: keys {keys}, not D flat, D flat, C, D, D, C')
    _, songs = build(tune(key='F', right=RIGHT.replace('E D C2 | C C D D', 'B A C2 | C C D D', 1)))
    if [k for t, _, k, _ in songs[0].notes['R'] if t == 192] != [70]:
        failures.append('K:F does not make B a B flat')
    # Dotted values and notes across a beat are kept as written; the score
    # draws them as tied pieces.
    _, songs = build(first_bar(right='E3/2 D/ C/ D3/4 E/4 C/'))
    if [(t, d) for t, d, _, _ in sorted(songs[0].notes['R'])][:4] != [(0, 72), (72, 24), (96, 24), (120, 36)]:
        failures.append('a dotted quarter and a dotted eighth are not read at their lengths')
    failures += difficulty_failures()
    for name, text, words in REFUSED:
        try:
            build(text, class_index=9 if 'second-tempo' in name else 0)
            failures.append(f'{name}: accepted')
        except gen.SongError as e:
            if words not in str(e):
                failures.append(f'{name}: refused for another reason: {e}')
    for f in failures:
        print(f)
    print(f'{len(REFUSED)} broken tunes tried, {len(failures)} failures')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
