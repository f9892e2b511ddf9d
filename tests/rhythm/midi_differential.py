#!/usr/bin/python3
"""Compares MidiFileReader (through bramwelton_midi_dump) with mido, an
independent reader, on real Standard MIDI Files and on the rhythm styles.

usage: midi_differential.py DUMP_TOOL STYLE_DIR

The corpus is the .mid files of Debian's openttd-openmsx package, each also
rewritten as format 0 with mido in a temporary directory. The expected text is
built from mido's parse, normalised only where the reader differs by design:
  - a note on with velocity 0 is a note off;
  - bpm is the ceiling of 60,000,000 / tempo taken in single precision;
  - a format-0 file with one mixed track is split by channel, a conductor first;
  - a track ends at its end-of-track event;
  - a data byte after a meta event continues the meta status (mido keeps the
    last channel status): such a track is compared only up to that point, and
    the whole file through a copy that mido wrote with explicit status bytes.
Exit code 77 when the package is not installed (CTest reports a skip).
"""

import math
import os
import struct
import subprocess
import sys
import tempfile

import mido
from mido.messages.specs import SPEC_BY_STATUS

GLOBAL, MIXED, NONE = -1, -2, -3
SKIP = 77


def float_ceiling_bpm(micros):
    if micros == 0:
        return 0  # the reader's "no usable value"
    single = struct.unpack('<f', struct.pack('<f', 60_000_000.0 / micros))[0]
    return math.ceil(single)


def meta_bytes(msg):
    raw = bytes(msg.bytes())  # FF, type, length, data
    pos = 2
    while raw[pos] & 0x80:
        pos += 1
    return raw[1], raw[pos + 1:]


def hexs(data):
    return ' '.join(f'{b:02X}' for b in data)


def convert(msg, tick):
    """(type, channel, line) for one mido message."""
    def channel_line(kind, code, d1, d2):
        return code, msg.channel, f'{tick} {kind} c{msg.channel} {d1:02X} {d2:02X}'

    t = msg.type
    if t == 'note_on':
        if msg.velocity == 0:
            return channel_line('off', 0, msg.note, 0)
        return channel_line('on', 1, msg.note, msg.velocity)
    if t == 'note_off':
        return channel_line('off', 0, msg.note, msg.velocity)
    if t == 'polytouch':
        return channel_line('polypressure', 2, msg.note, msg.value)
    if t == 'control_change':
        return channel_line('control', 3, msg.control, msg.value)
    if t == 'program_change':
        return channel_line('program', 4, msg.program, 0)
    if t == 'aftertouch':
        return channel_line('pressure', 5, msg.value, 0)
    if t == 'pitchwheel':
        value = msg.pitch + 8192
        return channel_line('bend', 6, value & 0x7F, value >> 7)
    if t == 'sysex':
        # mido drops the closing F7; the comparison drops it on both sides.
        return 7, GLOBAL, f'{tick} sysex c-1 ' + hexs(b'\xf0' + bytes(msg.data))
    if t == 'end_of_track':
        return 8, GLOBAL, f'{tick} end c-1'
    if t == 'set_tempo':
        return 9, GLOBAL, f'{tick} tempo c-1 {msg.tempo} {float_ceiling_bpm(msg.tempo)}'
    if t == 'time_signature':
        den = msg.denominator if msg.denominator < 65536 else 0
        return 10, GLOBAL, f'{tick} timesig c-1 {msg.numerator}/{den}'
    if msg.is_meta:
        kind, data = meta_bytes(msg)
        line = f'{tick} meta c-3 {kind:02X}' + (' ' + hexs(data) if data else '')
        return 11, NONE, line
    raise ValueError(f'unexpected message {msg}')


class Track:
    def __init__(self):
        self.events = []  # (tick, type, channel, line)
        self.channel = NONE

    def add(self, event):
        _, kind, channel, _ = event
        if kind == 8:
            pass  # the end of track does not count for the track's channel
        elif self.channel == NONE:
            self.channel = channel
        elif self.channel != MIXED and kind < 11 and channel != self.channel:
            self.channel = MIXED
        self.events.append(event)


def track_from_mido(messages, limit=None):
    track = Track()
    tick = 0
    for n, msg in enumerate(messages):
        if limit is not None and n >= limit:
            break
        tick += msg.time
        kind, channel, line = convert(msg, tick)
        track.add((tick, kind, channel, line))
        if kind == 8:
            break
    return track


def split_format_zero(parsed):
    conductor = Track()
    tracks = []
    for event in parsed.events:
        if event[2] == GLOBAL:
            conductor.add(event)
            continue
        target = next((t for t in tracks if t.channel == event[2]), None)
        if target is None:
            target = Track()
            tracks.append(target)
        target.add(event)
    return conductor, tracks


def merged(conductor, tracks):
    out = Track()
    events = []
    for source in ([conductor] if conductor else []) + tracks:
        events += [e for e in source.events if e[1] != 8]
    events.sort(key=lambda e: e[0])  # stable
    for e in events:
        out.add(e)
    last = max((e[0] for e in events), default=0)
    out.add((last, 8, GLOBAL, f'{last} end c-1'))
    return out


def expected_text(mid, limits):
    tracks = [track_from_mido(t, limits.get(i)) for i, t in enumerate(mid.tracks)]
    if mid.type == 0 and len(tracks) == 1:
        if tracks[0].channel == MIXED:
            conductor, rest = split_format_zero(tracks[0])
        else:
            conductor, rest = None, tracks
    else:
        conductor, rest = (tracks[0], tracks[1:]) if tracks else (None, [])
        if conductor:
            conductor.channel = GLOBAL

    lines = [f'result 0 format {mid.type} tracks {len(mid.tracks)} division {mid.ticks_per_beat}']
    def emit(title, track):
        lines.append(f'{title} channel {track.channel}')
        lines.extend(e[3] for e in track.events)
    if conductor:
        emit('conductor', conductor)
    for t in rest:
        emit('track', t)
    emit('merged', merged(conductor, rest))
    return lines


def read_var_len(data, pos):
    value = 0
    while True:
        b = data[pos]
        pos += 1
        value = (value << 7) | (b & 0x7F)
        if b < 0x80:
            return value, pos


def running_status_after_meta(path):
    """For each track: the index of the first message whose status is implied
    right after a meta event (None if there is none), and how many messages
    run on a status stated earlier. A plain scan with mido's message lengths
    and its reading of running status (meta events leave it alone)."""
    data = open(path, 'rb').read()
    pos = 14
    result = []
    while pos + 8 <= len(data):
        end = pos + 8 + int.from_bytes(data[pos + 4:pos + 8], 'big')
        pos += 8
        status, after_meta, first, running, index = None, False, None, 0, 0
        while pos < end:
            _, pos = read_var_len(data, pos)
            kind = data[pos]
            if kind < 0x80:
                running += 1
                if after_meta and first is None:
                    first = index
                kind = status
                if kind is None:  # data with no status at all: mido stops here too
                    first = index if first is None else first
                    break
            else:
                pos += 1
                if kind != 0xFF:
                    status = kind
            if kind == 0xFF:
                length, pos = read_var_len(data, pos + 1)
                pos += length
            elif kind in (0xF0, 0xF7):
                length, pos = read_var_len(data, pos)
                pos += length
            else:
                pos += SPEC_BY_STATUS[kind]['length'] - 1
            after_meta = kind == 0xFF
            index += 1
        result.append((first, running))
        pos = end
    return result


def dumped(tool, path):
    out = subprocess.run([tool, path], capture_output=True, text=True, check=True).stdout
    return out.splitlines()


def without_sysex_end(lines):
    return [l[:-3] if ' sysex ' in l and l.endswith(' F7') else l for l in lines]


def compare(tool, path, label, limits=None, prefix_only=False):
    try:
        mid = mido.MidiFile(path)
    except (OSError, ValueError, EOFError) as error:
        print(f'FAIL {label}: mido cannot read it: {error}')
        return False
    want = without_sysex_end(expected_text(mid, limits or {}))
    got = without_sysex_end(dumped(tool, path))
    if prefix_only:
        # Only the tracks as far as mido and the reader agree by design.
        got_tracks = split_sections(got)
        want_tracks = split_sections(want)
        for i, (w, g) in enumerate(zip(want_tracks, got_tracks)):
            if g[:len(w)] != w:
                return report(label, w, g[:len(w)])
        return True
    if got != want:
        return report(label, want, got)
    return True


def split_sections(lines):
    sections, current = [], None
    for line in lines:
        if line.startswith(('conductor ', 'track ')):
            current = []
            sections.append(current)
        elif line.startswith('merged '):
            current = None
        elif current is not None:
            current.append(line)
    return sections


def report(label, want, got):
    for n, (w, g) in enumerate(zip(want, got)):
        if w != g:
            print(f'FAIL {label}: line {n + 1}: mido says {w!r}, reader says {g!r}')
            return False
    print(f'FAIL {label}: {len(want)} lines from mido, {len(got)} from the reader')
    return False


def openmsx_files():
    try:
        listing = subprocess.run(['dpkg', '-L', 'openttd-openmsx'], capture_output=True,
                                 text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return []
    return sorted(p for p in listing.splitlines() if p.endswith('.mid') and os.path.isfile(p))


def main():
    tool, style_dir = sys.argv[1], sys.argv[2]
    ok = True
    events = 0

    # The styles: written by our own tool, read back by both readers; they
    # must run on one status but never straight after a meta event.
    styles = sorted(os.path.join(style_dir, f) for f in os.listdir(style_dir) if f.endswith('.mid'))
    for path in styles:
        scan = running_status_after_meta(path)
        if any(first is not None for first, _ in scan) or scan[1][1] == 0:
            print(f'FAIL {path}: running status {scan} (wanted some, none after a meta event)')
            ok = False
        ok = compare(tool, path, os.path.basename(path)) and ok
    print(f'{len(styles)} style files compared')

    corpus = openmsx_files()
    if not corpus:
        print('openttd-openmsx is not installed: no real files to compare')
        return SKIP if ok else 1

    with tempfile.TemporaryDirectory() as tmp:
        for path in corpus:
            name = os.path.basename(path)
            mid = mido.MidiFile(path)
            events += sum(len(t) for t in mid.tracks)

            scan = running_status_after_meta(path)
            limits = {i: first for i, (first, _) in enumerate(scan) if first is not None}
            if limits:
                ok = compare(tool, path, name, limits, prefix_only=True) and ok
                rewritten = os.path.join(tmp, 'explicit_' + name)
                mid.save(rewritten)
                ok = compare(tool, rewritten, name + ' (explicit status)') and ok
                print(f'{name}: running status after a meta event in tracks {sorted(limits)}')
            else:
                ok = compare(tool, path, name) and ok

            single = mido.MidiFile(type=0, ticks_per_beat=mid.ticks_per_beat)
            single.tracks.append(mido.merge_tracks(mid.tracks))
            zero = os.path.join(tmp, 'format0_' + name)
            single.save(zero)
            ok = compare(tool, zero, name + ' (format 0)') and ok

    print(f'{len(corpus)} openmsx files ({events} events) compared, also as format 0')
    print('PASS' if ok else 'FAILED')
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
