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
    ('dotted quarter', first_bar(right='E3/2 D/ C2'), 'dotted or odd'),
    ('dotted eighth', first_bar(right='E3/4 D/4 D C2'), 'dotted or odd'),
    ('quarter off the beat', first_bar(right='E/ D C3/2 C'), 'start on the beat'),
    ('eighth off the eighth', first_bar(right='E/4 D/ D/4 D C2'), 'eighth must start'),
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
