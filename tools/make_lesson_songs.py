#!/usr/bin/python3
"""Writes the 106 lesson songs from the ABC sources in tools/lessons/.

Each tools/lessons/classNN.abc holds the songs of one class in lesson order
(ten classes: nine of ten songs, the last of sixteen). The script reads them
in the subset of ABC described in tools/lessons/README.md, checks every rule
the lesson player and the score rely on, and refuses to write anything when a
song breaks one, or when a class is not harder than the one before it (the
figure per class is printed). It writes:

    resources/songs/lessonNNN.mid   one Standard MIDI File per lesson
    resources/songs/files.cmake     the list that embeds them
    src/engine/lessons/SongTableData.h   the song table the program reads
    tools/lessons/SONGS.md          the table of songs, with the reason each
                                    is public domain

Deterministic, standard library only:
    /usr/bin/python3 tools/make_lesson_songs.py           write the files
    /usr/bin/python3 tools/make_lesson_songs.py --check   compare, write nothing
"""

import os
import re
import sys
from fractions import Fraction

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LESSON_DIR = os.path.join(ROOT, 'tools', 'lessons')
SONG_DIR = os.path.join(ROOT, 'resources', 'songs')
TABLE_HEADER = os.path.join(ROOT, 'src', 'engine', 'lessons', 'SongTableData.h')
SONGS_MD = os.path.join(LESSON_DIR, 'SONGS.md')

CLASS_SIZES = [10, 10, 10, 10, 10, 10, 10, 10, 10, 16]
LESSON_COUNT = sum(CLASS_SIZES)

DIVISION = 48            # ticks per program beat: a quarter, or an eighth in x/8
RIGHT, LEFT = 'R', 'L'
CHANNEL = {RIGHT: 10, LEFT: 11}
# Songs whose hands sit on the other two channels, so that the player's
# right-hand channel really comes from the song's first note.
SWAPPED_HANDS = {17, 38, 57, 79, 98}
# The last five lessons carry a second tempo (120) at tick 8; their first
# tempo is 120 as well, so the second changes nothing.
SECOND_TEMPO_LESSONS = range(102, 107)
SECOND_TEMPO_TICK = 8
SECOND_TEMPO = 120

TEMPOS = (80, 96, 100, 120, 125, 150, 160)   # 60000 / tempo is whole
METERS = ((4, 4), (3, 4), (2, 4), (6, 8), (3, 8))
LOWEST_KEY, HIGHEST_KEY = 21, 108
RIGHT_LOWEST = 55        # G3
LEFT_HIGHEST = 64        # E4
MAX_HELD = 5             # keys held at once in one hand
MAX_SPAN = 12            # semitones between the outer keys held in one hand
GRID = 12                # a sixteenth (in x/4; a thirty-second in x/8)
# A composer must have died at least this long before the songs were made.
LATEST_DEATH_YEAR = 1925

# Velocities: the bar's downbeat, the other beats of the metre, the rest.
# Every left-hand velocity lies below every right-hand one.
VELOCITY = {RIGHT: (88, 82, 76), LEFT: (70, 65, 60)}

KEYS = {  # K: field -> (name in the table, sharps or flats the key implies)
    'C': ('C major', {}),
    'G': ('G major', {'F': 1}),
    'F': ('F major', {'B': -1}),
    'Bb': ('B\u266d major', {'B': -1, 'E': -1}),
    'Am': ('A minor', {}),
    'Gm': ('G minor', {'B': -1, 'E': -1}),
}
STEP = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}
# How the score writes the black keys: D flat, E flat, F sharp, G sharp, B flat.
BLACK_SPELLINGS = {('D', -1), ('E', -1), ('F', 1), ('G', 1), ('B', -1)}


class SongError(Exception):
    pass


# ---------------------------------------------------------------- reading ABC

HEADER_ORDER = ['X', 'T', 'C', 'M', 'L', 'Q', 'K']
LENGTH = r'(\d*)(/*)(\d*)'
TOKEN = re.compile(
    r'(?P<space>\s+)'
    r'|(?P<bar>\|\]|\|\||\|)'
    r'|(?P<chord>\[(?P<inner>[^\]]*)\]\d*/*\d*)'
    r'|(?P<note>[_^=]?[A-Ga-g][\',]*' + r'\d*/*\d*)'
    r'|(?P<rest>z\d*/*\d*)')
NOTE = re.compile(r'([_^=]?)([A-Ga-g])([\',]*)' + LENGTH + r'$')
INNER_NOTE = re.compile(r'([_^=]?)([A-Ga-g])([\',]*)')


def parse_length(digits, slashes, den_digits, where):
    num = int(digits) if digits else 1
    if not slashes:
        if den_digits:
            raise SongError(f'{where}: bad length')
        return Fraction(num)
    if den_digits:
        if len(slashes) != 1:
            raise SongError(f'{where}: bad length')
        return Fraction(num, int(den_digits))
    return Fraction(num, 2 ** len(slashes))


class Tune:
    def __init__(self, where):
        self.where = where
        self.fields = {}
        self.origin = None        # the public-domain reason of a traditional tune
        self.voices = {RIGHT: [], LEFT: []}
        self.voice_order = []


def read_tunes(path):
    """Splits one class file into tunes: header fields, then the two voices'
    music as text."""
    tunes = []
    tune = None
    voice = None
    name = os.path.basename(path)
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    for number, raw in enumerate(lines, 1):
        where = f'{name}:{number}'
        line = raw.rstrip()
        if line.startswith('%'):
            m = re.match(r'%\s*public domain:\s*(.+)$', line)
            if m and tune is not None:
                tune.origin = m.group(1).strip()
            continue
        if '%' in line:
            line = line[:line.index('%')].rstrip()
        if not line.strip():
            continue
        m = re.match(r'^([A-Za-z]):(.*)$', line)
        if m:
            field, value = m.group(1), m.group(2).strip()
            if field == 'X':
                tune = Tune(where)
                tunes.append(tune)
                voice = None
            if tune is None:
                raise SongError(f'{where}: field before the first X:')
            if field in HEADER_ORDER:
                if voice is not None or field in tune.fields:
                    raise SongError(f'{where}: {field}: out of place')
                expected = HEADER_ORDER[len(tune.fields)]
                if field != expected:
                    raise SongError(f'{where}: expected {expected}: here, not {field}:')
                tune.fields[field] = value
                continue
            if field == 'V':
                if len(tune.fields) != len(HEADER_ORDER):
                    raise SongError(f'{where}: V: before the header ends with K:')
                vm = re.match(r'^([RL])(?:\s+clef=(treble|bass))?$', value)
                if not vm:
                    raise SongError(f'{where}: voices are "V:R" and "V:L" (with clef=treble or clef=bass)')
                voice = vm.group(1)
                if voice not in tune.voice_order:
                    tune.voice_order.append(voice)
                continue
            raise SongError(f'{where}: field {field}: is not in the subset')
        if tune is None or voice is None:
            raise SongError(f'{where}: music outside a voice')
        tune.voices[voice].append((where, line))
    return tunes


def parse_voice(tune, voice, unit, ticks_per_whole, key_accidentals):
    """One voice's bars: each a list of (tick in bar, ticks, [keys], spelled)."""
    bars = []
    current = []
    tick = 0
    accidentals = {}

    def pitch(acc, letter, octave_marks, where):
        octave = 5 if letter.islower() else 4
        octave += octave_marks.count("'") - octave_marks.count(',')
        up = letter.upper()
        if acc:
            alter = {'^': 1, '_': -1, '=': 0}[acc]
            accidentals[(up, octave)] = alter
        else:
            alter = accidentals.get((up, octave), key_accidentals.get(up, 0))
        key = 12 * (octave + 1) + STEP[up] + alter
        black = (key % 12) in (1, 3, 6, 8, 10)
        if black and (up, alter) not in BLACK_SPELLINGS:
            raise SongError(f'{where}: {acc}{letter}{octave_marks} is spelled as the score never writes it')
        if not black and alter != 0:
            raise SongError(f'{where}: {acc}{letter}{octave_marks} writes a white key with an accidental')
        return key

    def finish_bar(where):
        nonlocal current, tick
        if current or tick:
            bars.append((where, current, tick))
        current = []
        tick = 0
        accidentals.clear()

    for where, text in tune.voices[voice]:
        pos = 0
        while pos < len(text):
            m = TOKEN.match(text, pos)
            if not m or m.end() == pos:
                raise SongError(f'{where}: not in the subset at "{text[pos:pos + 12]}"')
            pos = m.end()
            token = m.group(0)
            if m.group('space'):
                continue
            if m.group('bar'):
                finish_bar(where)
                continue
            if m.group('chord'):
                inner = m.group('inner')
                length_text = token[len(inner) + 2:]
                lm = re.match(LENGTH + '$', length_text)
                length = parse_length(*lm.groups(), where)
                keys = []
                inner = inner.strip()
                for part in inner.split():
                    for nm in re.finditer(r'[_^=]?[A-Ga-g][\',]*|.', part):
                        n = INNER_NOTE.fullmatch(nm.group(0))
                        if not n:
                            raise SongError(f'{where}: chords hold plain notes only: [{inner}]')
                        keys.append(pitch(*n.groups(), where))
                if len(keys) < 2:
                    raise SongError(f'{where}: a chord needs two notes or more: [{inner}]')
                if len(set(keys)) != len(keys):
                    raise SongError(f'{where}: a key twice in one chord: [{inner}]')
            elif m.group('note'):
                n = NOTE.match(token)
                if not n:
                    raise SongError(f'{where}: bad note "{token}"')
                acc, letter, marks, d, s, dd = n.groups()
                length = parse_length(d, s, dd, where)
                keys = [pitch(acc, letter, marks, where)]
            else:
                lm = re.match('z' + LENGTH + '$', token)
                length = parse_length(*lm.groups(), where)
                keys = []
            ticks = length * unit * ticks_per_whole
            if ticks.denominator != 1 or ticks <= 0:
                raise SongError(f'{where}: "{token}" is not a whole number of ticks')
            if keys:
                current.append((tick, int(ticks), sorted(keys), where))
            tick += int(ticks)
        # a line ends nothing; bars end at bar lines
    finish_bar(tune.voices[voice][-1][0] if tune.voices[voice] else tune.where)
    return bars


class Song:
    pass


def parse_song(tune, class_index):
    f = tune.fields
    where = tune.where
    if len(f) != len(HEADER_ORDER):
        raise SongError(f'{where}: the header needs {", ".join(HEADER_ORDER)} in this order')
    song = Song()
    song.where = where
    song.class_index = class_index
    if not re.fullmatch(r'\d+', f['X']):
        raise SongError(f'{where}: X: must be the lesson number')
    song.lesson = int(f['X'])
    where = song.where = f'{where} (lesson {song.lesson})'
    song.title = f['T']
    if not song.title or not all(32 <= ord(c) < 127 or c.isalpha() for c in song.title):
        raise SongError(f'{where}: T: must be a plain title')
    song.composer = f['C']
    if song.composer == 'Trad.':
        if not tune.origin:
            raise SongError(f'{where}: a traditional tune needs a "% public domain: ..." line')
        song.reason = tune.origin
    else:
        cm = re.fullmatch(r'(.+) \((?:c\. ?)?(\d{4})-(\d{4})\)', song.composer)
        if not cm:
            raise SongError(f'{where}: C: must be "Trad." or "Name (born-died)"')
        died = int(cm.group(3))
        if died > LATEST_DEATH_YEAR:
            raise SongError(f'{where}: {cm.group(1)} died in {died}, less than a hundred years ago')
        song.reason = tune.origin or f'{cm.group(1)} died in {died}, more than a hundred years ago'
    mm = re.fullmatch(r'(\d)/(\d)', f['M'])
    if not mm or (int(mm.group(1)), int(mm.group(2))) not in METERS:
        raise SongError(f'{where}: M: must be one of 4/4, 3/4, 2/4, 6/8, 3/8')
    song.numerator, song.denominator = int(mm.group(1)), int(mm.group(2))
    lm = re.fullmatch(r'1/(4|8|16)', f['L'])
    if not lm:
        raise SongError(f'{where}: L: must be 1/4, 1/8 or 1/16')
    unit = Fraction(1, int(lm.group(1)))
    qm = re.fullmatch(r'1/(\d)=(\d+)', f['Q'])
    if not qm or int(qm.group(1)) != song.denominator:
        raise SongError(f'{where}: Q: must give the tempo per 1/{song.denominator}')
    song.tempo = int(qm.group(2))
    if song.tempo not in TEMPOS:
        raise SongError(f'{where}: tempo {song.tempo} is not one of {TEMPOS}')
    if f['K'] not in KEYS:
        raise SongError(f'{where}: K: must be one of {", ".join(KEYS)}')
    song.key = f['K']
    song.key_name, key_accidentals = KEYS[song.key]
    if tune.voice_order != [RIGHT, LEFT]:
        raise SongError(f'{where}: the voices are V:R, then V:L')

    # The program's beat is 48 ticks: a quarter in x/4, an eighth in x/8.
    ticks_per_whole = DIVISION * song.denominator
    song.bar_ticks = DIVISION * song.numerator
    song.ticks_per_whole = ticks_per_whole
    song.unit = unit
    hands = {}
    for hand in (RIGHT, LEFT):
        bars = parse_voice(tune, hand, unit, ticks_per_whole, key_accidentals)
        for bar_where, notes, length in bars:
            if length != song.bar_ticks:
                raise SongError(f'{bar_where}: a bar of {hand} holds {length} ticks, not {song.bar_ticks}')
        hands[hand] = bars
    if len(hands[RIGHT]) != len(hands[LEFT]):
        raise SongError(f'{where}: R has {len(hands[RIGHT])} bars, L has {len(hands[LEFT])}')
    song.bars = len(hands[RIGHT])
    song.notes = {hand: [] for hand in hands}
    for hand, bars in hands.items():
        for b, (_, notes, _) in enumerate(bars):
            for tick, ticks, keys, nwhere in notes:
                for key in keys:
                    song.notes[hand].append((b * song.bar_ticks + tick, ticks, key, nwhere))
    check_song(song)
    return song


# ---------------------------------------------------------------- the rules

def check_song(song):
    where = song.where
    if song.lesson in SECOND_TEMPO_LESSONS and song.tempo != SECOND_TEMPO:
        raise SongError(f'{where}: lessons 102 to 106 play at {SECOND_TEMPO}')
    most = 96 if song.class_index == 9 else 64
    if not 8 <= song.bars <= most:
        raise SongError(f'{where}: {song.bars} bars, not 8 to {most}')
    for hand in (RIGHT, LEFT):
        if not song.notes[hand]:
            raise SongError(f'{where}: every song uses both hands; {hand} plays nothing')
    every = song.notes[RIGHT] + song.notes[LEFT]
    first = min(t for t, *_ in every)
    if first >= song.bar_ticks:
        raise SongError(f'{where}: the first note must lie in the first bar')
    if not any(t == first for t, *_ in song.notes[RIGHT]):
        raise SongError(f'{where}: the right hand must play the first note')
    last_end = max(t + d for t, d, *_ in every)
    if last_end <= (song.bars - 1) * song.bar_ticks:
        raise SongError(f'{where}: the last bar holds no note')

    for hand in (RIGHT, LEFT):
        held = []  # (start, end, key)
        for tick, ticks, key, nwhere in song.notes[hand]:
            if not LOWEST_KEY <= key <= HIGHEST_KEY:
                raise SongError(f'{nwhere}: key {key} lies outside the piano')
            if hand == RIGHT and key < RIGHT_LOWEST:
                raise SongError(f'{nwhere}: right-hand key {key} lies below G3')
            if hand == LEFT and key > LEFT_HIGHEST:
                raise SongError(f'{nwhere}: left-hand key {key} lies above E4')
            check_drawable(song, tick, ticks, nwhere)
        # at every onset: how many keys this hand holds, and how far apart
        onsets = sorted({t for t, *_ in song.notes[hand]})
        for t in onsets:
            sounding = [k for s, d, k, _ in song.notes[hand] if s <= t < s + d]
            if len(sounding) > MAX_HELD:
                raise SongError(f'{where}: {hand} holds {len(sounding)} keys at tick {t}')
            if max(sounding) - min(sounding) > MAX_SPAN:
                raise SongError(f'{where}: {hand} spans more than an octave at tick {t}')
    # one key never sounds twice at once, in one hand or across both
    by_key = {}
    for hand in (RIGHT, LEFT):
        for tick, ticks, key, nwhere in song.notes[hand]:
            by_key.setdefault(key, []).append((tick, tick + ticks, hand, nwhere))
    for key, spans in by_key.items():
        spans.sort()
        for (s1, e1, h1, w1), (s2, e2, h2, w2) in zip(spans, spans[1:]):
            if s2 < e1:
                both = 'both hands' if h1 != h2 else f'hand {h1}'
                raise SongError(f'{w2}: key {key} already sounds in {both}')


def check_drawable(song, tick, ticks, where):
    """Only what the score draws as written: onsets and ends on the sixteenth
    grid. A value the score has no single sign for (a dotted quarter, a
    quarter across a beat) is drawn as tied pieces that add up to it."""
    if tick % GRID:
        raise SongError(f'{where}: starts off the sixteenth grid')
    if ticks % GRID:
        raise SongError(f'{where}: a length off the sixteenth grid the score cannot draw')


# ---------------------------------------------------------------- difficulty

# How hard a song is to play, in one figure: key presses per second, plus
# weighted shares of chords and of onsets where one hand moves while the
# other holds a note, plus the song's range in octaves. tools/lessons/README.md explains the weights;
# tests/songs/LessonDifficultyTest.cpp computes the same from the files.
CHORD_WEIGHT = 2.0
INDEPENDENCE_WEIGHT = 2.0


def difficulty(song):
    """(score, presses per second, chord share, independence, octaves)."""
    presses = len(song.notes[RIGHT]) + len(song.notes[LEFT])
    seconds = song.bars * song.numerator * 60 / song.tempo
    onsets = {hand: {} for hand in (RIGHT, LEFT)}
    for hand in (RIGHT, LEFT):
        for tick, _, _, _ in song.notes[hand]:
            onsets[hand][tick] = onsets[hand].get(tick, 0) + 1
    strikes = [n for hand in (RIGHT, LEFT) for n in onsets[hand].values()]
    chords = sum(1 for n in strikes if n > 1) / len(strikes)
    # A hand strikes on its own while the other holds a note it struck
    # earlier: the hands do different things at once. Hands taking turns, or
    # striking together, count for nothing here.
    def holds(hand, t):
        return any(s < t < s + d for s, d, _, _ in song.notes[hand])
    ticks = sorted(set(onsets[RIGHT]) | set(onsets[LEFT]))
    alone = sum(1 for t in ticks
                if (t in onsets[RIGHT]) != (t in onsets[LEFT])
                and holds(LEFT if t in onsets[RIGHT] else RIGHT, t)) / len(ticks)
    keys = [k for hand in (RIGHT, LEFT) for _, _, k, _ in song.notes[hand]]
    octaves = (max(keys) - min(keys)) / 12
    speed = presses / seconds
    score = speed + CHORD_WEIGHT * chords + INDEPENDENCE_WEIGHT * alone + octaves
    return score, speed, chords, alone, octaves


def class_difficulty(songs):
    """Per class, in class order: the mean of each part over its songs."""
    table = []
    for c in range(len(CLASS_SIZES)):
        rows = [difficulty(s) for s in songs if s.class_index == c]
        if rows:
            table.append((c, tuple(sum(r[i] for r in rows) / len(rows) for i in range(5))))
    return table


def check_difficulty_rises(songs):
    table = class_difficulty(songs)
    for (c1, d1), (c2, d2) in zip(table, table[1:]):
        if d2[0] <= d1[0]:
            raise SongError(f'class {c2 + 1} (difficulty {d2[0]:.2f}) is not harder than '
                            f'class {c1 + 1} ({d1[0]:.2f}): move or rearrange songs so that it rises')
    return table


def difficulty_report(table):
    lines = ['class  difficulty  presses/s  chords  independence  octaves']
    for c, (score, speed, chords, alone, octaves) in table:
        lines.append(f'{c + 1:5d}  {score:10.2f}  {speed:9.2f}  {chords:6.2f}  {alone:12.2f}  {octaves:7.2f}')
    return '\n'.join(lines)


# ---------------------------------------------------------------- writing MIDI

def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def chunk(kind, body):
    return kind + len(body).to_bytes(4, 'big') + body


def velocity(song, hand, tick):
    downbeat, beat, other = VELOCITY[hand]
    beat_ticks = DIVISION * (3 if song.denominator == 8 and song.numerator == 6 else 1)
    if tick % song.bar_ticks == 0:
        return downbeat
    if tick % beat_ticks == 0:
        return beat
    return other


def song_events(song):
    """(tick, order, hand, key, velocity): releases one tick early, releases
    before presses at a tick, then the right hand, then by key."""
    events = []
    for hand in (RIGHT, LEFT):
        for tick, ticks, key, _ in song.notes[hand]:
            events.append((tick, 1, 0 if hand == RIGHT else 1, key, velocity(song, hand, tick)))
            events.append((tick + ticks - 1, 0, 0 if hand == RIGHT else 1, key, 0))
    events.sort()
    return events


def song_file(song):
    swapped = song.lesson in SWAPPED_HANDS
    channel = {0: CHANNEL[LEFT] if swapped else CHANNEL[RIGHT],
               1: CHANNEL[RIGHT] if swapped else CHANNEL[LEFT]}
    body = bytearray()
    power = {4: 2, 8: 3}[song.denominator]
    # time signature: numerator, denominator power, 24 clocks a click, 32nds per 48 ticks
    body += b'\x00\xff\x58\x04' + bytes((song.numerator, power, 24, 8 if song.denominator == 4 else 4))
    first_tempo = SECOND_TEMPO if song.lesson in SECOND_TEMPO_LESSONS else song.tempo
    body += b'\x00\xff\x51\x03' + (60_000_000 // first_tempo).to_bytes(3, 'big')
    now = 0
    pending_tempo = song.lesson in SECOND_TEMPO_LESSONS
    for tick, is_on, hand, key, vel in song_events(song):
        if pending_tempo and tick >= SECOND_TEMPO_TICK:
            body += var_len(SECOND_TEMPO_TICK - now) + b'\xff\x51\x03' + (60_000_000 // SECOND_TEMPO).to_bytes(3, 'big')
            now = SECOND_TEMPO_TICK
            pending_tempo = False
        body += var_len(tick - now) + bytes((0x90 | channel[hand], key, vel))
        now = tick
    if pending_tempo:
        raise SongError(f'{song.where}: too short for its second tempo')
    # A byte scan that looks for 0xFF from the file's start (as the lesson
    # import's meter and tempo check does) misreads a track length holding a
    # byte 0xFF as a meta event and skips the tempo. Such a track gets its end
    # of track 128 ticks later, one byte longer; nothing reads that tick.
    end = b'\x00\xff\x2f\x00'
    if 0xFF in (len(body) + len(end)).to_bytes(4, 'big'):
        end = var_len(128) + b'\xff\x2f\x00'
    body += end
    header = chunk(b'MThd', (0).to_bytes(2, 'big') + (1).to_bytes(2, 'big') + DIVISION.to_bytes(2, 'big'))
    data = header + chunk(b'MTrk', bytes(body))
    check_file(song, data)
    return data


def byte_scan(data):
    """(numerator, tempo in microseconds) as a plain scan for 0xFF finds them:
    "MTrk" skipped, any other 0xFF taken as a meta event whose length byte
    follows, stopping at the first tempo."""
    numerator, i = None, 0
    while i + 4 < len(data):
        if data[i:i + 4] == b'MTrk':
            i += 5
            continue
        if data[i] == 0xFF:
            if data[i + 1] == 0x51:
                return numerator, int.from_bytes(data[i + 3:i + 6], 'big')
            if data[i + 1] == 0x58:
                numerator = data[i + 3]
            i += 2 + data[i + 2]
        i += 1
    return numerator, None


def check_file(song, data):
    """Reads the written bytes back and checks the file rules on them, so that
    a fault in the writer cannot slip through."""
    where = song.where
    def fail(text):
        raise SongError(f'{where}: written file: {text}')
    if data[:14] != b'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x30':
        fail('header is not format 0, one track, division 48')
    if data[14:18] != b'MTrk' or int.from_bytes(data[18:22], 'big') != len(data) - 22:
        fail('not exactly one MTrk chunk')
    pos, tick, events = 22, 0, []
    while pos < len(data):
        delta = 0
        while True:
            byte = data[pos]
            pos += 1
            delta = (delta << 7) | (byte & 0x7F)
            if not byte & 0x80:
                break
        tick += delta
        status = data[pos]
        if status == 0xFF:
            meta, length = data[pos + 1], data[pos + 2]
            events.append((tick, 'meta', meta, bytes(data[pos + 3:pos + 3 + length])))
            pos += 3 + length
        elif status & 0xF0 == 0x90:
            events.append((tick, 'note', status & 0x0F, data[pos + 1], data[pos + 2]))
            pos += 3
        else:
            fail(f'event {status:#x} at tick {tick}: only notes and meta events, each with its status')
    metas = [e for e in events if e[1] == 'meta']
    if byte_scan(data) != (song.numerator, 60_000_000 // (SECOND_TEMPO if song.lesson in SECOND_TEMPO_LESSONS
                                                          else song.tempo)):
        fail(f'a byte scan from the start finds {byte_scan(data)}, not the meter and the first tempo')
    if [e[:3] for e in events[:2]] != [(0, 'meta', 0x58), (0, 'meta', 0x51)]:
        fail('must open with the time signature, then the tempo, at tick 0')
    if events[-1][1:3] != ('meta', 0x2F) or metas.count(events[-1]) != 1:
        fail('must end with one end of track')
    tempos = [e for e in metas if e[2] == 0x51]
    expected = [(0, 60_000_000 // (SECOND_TEMPO if song.lesson in SECOND_TEMPO_LESSONS else song.tempo))]
    if song.lesson in SECOND_TEMPO_LESSONS:
        expected.append((SECOND_TEMPO_TICK, 60_000_000 // SECOND_TEMPO))
    if [(e[0], int.from_bytes(e[3], 'big')) for e in tempos] != expected:
        fail('wrong tempo events')
    if len(metas) != len(tempos) + 2:
        fail('meta events besides time signature, tempos and end of track')
    notes = [e for e in events if e[1] == 'note']
    rh = CHANNEL[LEFT] if song.lesson in SWAPPED_HANDS else CHANNEL[RIGHT]
    if {n[2] for n in notes} != {10, 11}:
        fail('notes must use channel indexes 10 and 11')
    if notes[0][2] != rh or notes[0][4] == 0 or notes[0][0] >= song.bar_ticks:
        fail('the first note event must be a right-hand note in bar 0')
    if notes[0][0] != min(n[0] for n in notes):
        fail('the first note event must be at the earliest tick')
    held = {}
    last_tick, last_was_on = -1, False
    for t, _, ch, key, vel in notes:
        if t == last_tick and last_was_on and vel == 0:
            fail(f'a release after a press at tick {t}')
        last_tick, last_was_on = t, vel > 0
        if vel:
            if key in held:
                fail(f'key {key} pressed twice at tick {t}')
            if not 60 <= vel <= 100:
                fail(f'velocity {vel} at tick {t}')
            held[key] = (ch, t)
        else:
            if held.get(key, (None,))[0] != ch:
                fail(f'key {key} released without its press at tick {t}')
            if (t + 1) % GRID:
                fail(f'key {key} released at tick {t}, not one tick before the grid')
            del held[key]
    if held:
        fail('keys still held at the end')
    lh_max = max((n[4] for n in notes if n[2] != rh and n[4]), default=0)
    rh_min = min(n[4] for n in notes if n[2] == rh and n[4])
    if lh_max >= rh_min:
        fail('the left hand must play softer than the right')


# ---------------------------------------------------------------- outputs

def files_cmake(songs):
    lines = ['# Made by tools/make_lesson_songs.py from tools/lessons/*.abc: the lesson\n',
             '# songs in lesson order.\n',
             'list(APPEND BRAMWELTON_RESOURCES\n']
    lines += [f'    ${{BRAMWELTON_DIR}}/resources/songs/{file_name(s)}\n' for s in songs]
    lines.append(')\n')
    return ''.join(lines).encode('ascii')


def file_name(song):
    return f'lesson{song.lesson:03d}.mid'


def c_string(text):
    out = []
    for ch in text:
        if ch in '\\"':
            out.append('\\' + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            out.append(''.join(f'\\x{b:02x}""' for b in ch.encode('utf-8')))
    return '"' + ''.join(out) + '"'


def table_header(songs):
    lines = [
        '// Made by tools/make_lesson_songs.py from tools/lessons/*.abc; edit those',
        '// and run the script instead of editing this file.',
        '#pragma once',
        '',
        '#include <EmbeddedResources.h>',
        '',
        'namespace songtable',
        '{',
        '// One lesson song. Texts are UTF-8; classIndex counts from 0 (class 1);',
        '// the tempo is per 48 ticks (a quarter, or an eighth in 6/8 and 3/8).',
        'struct SongTableEntry',
        '{',
        '    int lesson;',
        '    int classIndex;',
        '    const char* title;',
        '    const char* composer;',
        '    const char* key;',
        '    int meterNumerator;',
        '    int meterDenominator;',
        '    int tempo;',
        '    int bars;',
        '    const char* const* data; // the EmbeddedResources array of the .mid',
        '    int size;',
        '};',
        '',
        f'constexpr int kSongCount = {len(songs)};',
        '',
        'inline constexpr SongTableEntry kSongTableData[kSongCount] = {',
    ]
    for s in songs:
        ident = file_name(s).replace('.', '_')
        lines.append(f'    {{ {s.lesson}, {s.class_index}, {c_string(s.title)}, {c_string(s.composer)}, '
                     f'{c_string(s.key_name)}, {s.numerator}, {s.denominator}, {s.tempo}, {s.bars},')
        lines.append(f'      &EmbeddedResources::{ident}, EmbeddedResources::{ident}Size }},')
    lines += ['};', '} // namespace songtable', '']
    return '\n'.join(lines).encode('utf-8')


def songs_md(songs):
    lines = ['# The lesson songs',
             '',
             'Made by `tools/make_lesson_songs.py` from the sources in this directory; every',
             'arrangement is our own. Tempo is per quarter, or per eighth in 6/8 and 3/8.',
             '']
    for c in range(len(CLASS_SIZES)):
        in_class = [s for s in songs if s.class_index == c]
        if not in_class:
            continue
        lines += [f'## Class {c + 1}', '',
                  '| Lesson | Title | Composer | Key | Metre | Tempo | Bars | Why it is public domain |',
                  '|---|---|---|---|---|---|---|---|']
        for s in in_class:
            lines.append(f'| {s.lesson} | {s.title} | {s.composer} | {s.key_name} | '
                         f'{s.numerator}/{s.denominator} | {s.tempo} | {s.bars} | {s.reason} |')
        lines.append('')
    return '\n'.join(lines).encode('utf-8')


def load_songs():
    songs = []
    for c in range(len(CLASS_SIZES)):
        path = os.path.join(LESSON_DIR, f'class{c + 1:02d}.abc')
        if not os.path.exists(path):
            break
        tunes = read_tunes(path)
        if len(tunes) > CLASS_SIZES[c]:
            raise SongError(f'{path}: {len(tunes)} songs, class {c + 1} holds {CLASS_SIZES[c]}')
        for tune in tunes:
            songs.append(parse_song(tune, c))
        if len(tunes) < CLASS_SIZES[c]:
            break   # a class still being written ends the list
    for i, s in enumerate(songs):
        if s.lesson != i + 1:
            raise SongError(f'{s.where}: lessons must be numbered 1, 2, ... in order')
        first = sum(CLASS_SIZES[:s.class_index]) + 1
        if not first <= s.lesson < first + CLASS_SIZES[s.class_index]:
            raise SongError(f'{s.where}: lesson {s.lesson} is not in class {s.class_index + 1}')
    titles = [s.title for s in songs]
    for t in titles:
        if titles.count(t) > 1:
            raise SongError(f'two songs called {t}')
    return songs


def outputs(songs):
    out = {os.path.join(SONG_DIR, file_name(s)): song_file(s) for s in songs}
    out[os.path.join(SONG_DIR, 'files.cmake')] = files_cmake(songs)
    out[TABLE_HEADER] = table_header(songs)
    out[SONGS_MD] = songs_md(songs)
    return out


def main(argv):
    # --check: write nothing, and fail when a committed file differs from
    # what this script makes.
    check = '--check' in argv[1:]
    try:
        songs = load_songs()
        levels = check_difficulty_rises(songs)
        made = outputs(songs)
    except SongError as e:
        print(f'error: {e}', file=sys.stderr)
        return 1
    print(difficulty_report(levels))
    stale = sorted(os.path.join(SONG_DIR, n) for n in os.listdir(SONG_DIR)
                   if n.endswith('.mid') and os.path.join(SONG_DIR, n) not in made) \
        if os.path.isdir(SONG_DIR) else []
    differing = []
    for path, data in made.items():
        if check:
            try:
                with open(path, 'rb') as f:
                    if f.read() != data:
                        differing.append(os.path.relpath(path, ROOT))
            except OSError:
                differing.append(os.path.relpath(path, ROOT))
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'wb') as f:
                f.write(data)
    if check:
        differing += [os.path.relpath(p, ROOT) + ' (not made any more)' for p in stale]
        if differing:
            print('differ from what this script makes: ' + ', '.join(differing))
            return 1
        return 0
    for path in stale:
        os.remove(path)
    print(f'wrote {len(songs)} lesson songs to {os.path.relpath(SONG_DIR, ROOT)}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
