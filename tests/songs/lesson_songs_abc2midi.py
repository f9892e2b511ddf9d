#!/usr/bin/python3
"""An independent reading of the lesson sources: Debian's abc2midi converts
each tune of tools/lessons/*.abc, mido reads both its file and ours, and per
hand the pitches, onsets and lengths (as fractions of a whole note) must be
the same. Nothing of abc2midi's output is kept.

    /usr/bin/python3 tests/songs/lesson_songs_abc2midi.py
Exits 77 (skipped) when abc2midi or python3-mido is missing.
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
from fractions import Fraction

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LESSONS = os.path.join(ROOT, 'tools', 'lessons')
SONGS = os.path.join(ROOT, 'resources', 'songs')

try:
    import mido
except ImportError:
    print('python3-mido is not installed: skipped')
    sys.exit(77)
ABC2MIDI = shutil.which('abc2midi')
if not ABC2MIDI:
    print('abc2midi (Debian package abcmidi) is not installed: skipped')
    sys.exit(77)


def notes_of(track, ticks_per_whole, snap):
    """(onset, length, key) of every note, in whole notes. snap rounds to the
    nearest 1/snap, for abc2midi's own small offsets."""
    held = {}
    out = []
    tick = 0
    for msg in track:
        tick += msg.time
        if msg.type == 'note_on' and msg.velocity > 0:
            if msg.note in held:
                raise ValueError(f'key {msg.note} pressed twice')
            held[msg.note] = tick
        elif msg.type in ('note_on', 'note_off'):
            start = held.pop(msg.note)
            out.append((start, tick, msg.note))
    if held:
        raise ValueError('keys left held')

    def whole(t):
        f = Fraction(t, ticks_per_whole)
        return Fraction(round(f * snap), snap) if snap else f
    return sorted((whole(s), whole(e) - whole(s), k) for s, e, k in out)


def ours(path):
    """Our file, split by channel; the hand of the first note is the right."""
    mid = mido.MidiFile(path)
    track = mid.tracks[0]
    sig = next(m for m in track if m.type == 'time_signature')
    ticks_per_whole = mid.ticks_per_beat * sig.denominator
    first = next(m for m in track if m.type == 'note_on')
    by_channel = {}
    for msg in track:
        by_channel.setdefault(getattr(msg, 'channel', None), [])
    hands = {}
    for channel in (first.channel, ({10, 11} - {first.channel}).pop()):
        msgs = []
        carried = 0
        for msg in track:
            if msg.type in ('note_on', 'note_off') and msg.channel == channel:
                msgs.append(msg.copy(time=msg.time + carried))
                carried = 0
            else:
                carried += msg.time
        hands['R' if channel == first.channel else 'L'] = msgs
    result = {}
    for hand, msgs in hands.items():
        # our releases fall one tick before the written end
        notes = notes_of(msgs, ticks_per_whole, 0)
        result[hand] = sorted((s, d + Fraction(1, ticks_per_whole), k) for s, d, k in notes)
    return result


def theirs(abc_path, number, out_dir):
    out = os.path.join(out_dir, f'{number}.mid')
    run = subprocess.run([ABC2MIDI, abc_path, str(number), '-o', out, '-silent', '-NCOM'],
                         capture_output=True, text=True)
    if run.returncode != 0 or not os.path.exists(out):
        raise ValueError(f'abc2midi failed: {run.stdout} {run.stderr}')
    mid = mido.MidiFile(out)
    ticks_per_whole = 4 * mid.ticks_per_beat
    voices = {}
    for track in mid.tracks:
        names = [m.name for m in track if m.type == 'track_name']
        if any(re.fullmatch(r'\s*[RL]\s*', n) for n in names) and any(m.type == 'note_on' for m in track):
            voices[names[0].strip()] = track
    if set(voices) != {'R', 'L'}:
        # without names abc2midi writes the voices in the order they appear: R, then L
        tracks = [t for t in mid.tracks if any(m.type == 'note_on' for m in t)]
        if len(tracks) != 2:
            raise ValueError(f'abc2midi wrote {len(tracks)} tracks with notes')
        voices = {'R': tracks[0], 'L': tracks[1]}
    # abc2midi starts a note a tick late and spreads a chord over a few ticks;
    # every onset and end of ours lies on a 1/32 of a whole note.
    return {hand: notes_of(track, ticks_per_whole, 32) for hand, track in voices.items()}


def main():
    failures = []
    compared = 0
    with tempfile.TemporaryDirectory() as tmp:
        for abc in sorted(glob.glob(os.path.join(LESSONS, 'class*.abc'))):
            with open(abc, encoding='utf-8') as f:
                numbers = [int(m) for m in re.findall(r'^X:\s*(\d+)', f.read(), re.M)]
            for number in numbers:
                path = os.path.join(SONGS, f'lesson{number:03d}.mid')
                label = f'{os.path.basename(abc)} lesson {number}'
                if not os.path.exists(path):
                    failures.append(f'{label}: {path} is missing')
                    continue
                try:
                    a, b = ours(path), theirs(abc, number, tmp)
                except (ValueError, StopIteration, KeyError) as e:
                    failures.append(f'{label}: {e}')
                    continue
                for hand in ('R', 'L'):
                    if a[hand] != b[hand]:
                        only_ours = sorted(set(a[hand]) - set(b[hand]))[:3]
                        only_theirs = sorted(set(b[hand]) - set(a[hand]))[:3]
                        failures.append(f'{label} hand {hand}: ours only {only_ours}, abc2midi only {only_theirs}')
                compared += 1
    if compared == 0:
        failures.append('no lesson compared')
    for f in failures:
        print(f)
    print(f'{compared} lessons compared with abc2midi, {len(failures)} failures')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
