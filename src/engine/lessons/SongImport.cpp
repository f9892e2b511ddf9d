/*
 * Turns a Standard MIDI File into the recorder's ImportedSong. importSong loads the file and
 * merges its tracks through the reader, and readTiming turns the meter and tempo into ms per tick.
 * A SongBuilder is then fed each note-on and note-off in merged order. It fills the timed events
 * and, per bar, ScoreNotes that a note-on opens and a later note-off closes. Bars are indexed by
 * bar number, and three spare bars are kept past the last imported one. A failure before building
 * returns an unusable song with previous's timing and three spares.
 */
#include "lessons/SongImport.h"

#include "midifile/MidiFileReader.h"

#include <cmath>

namespace songimport
{
namespace
{
ScoreBar songBar()
{
    ScoreBar bar;
    bar.handLayout = 1; // a song's notes go to the staves by hand, not by pitch
    return bar;
}

void appendSpares (std::vector<ScoreBar>& bars, int count)
{
    for (int i = 0; i < count; ++i)
        bars.push_back (songBar());
}
} // namespace

SongTiming readTiming (const MidiFileTrack& merged, uint16_t division, const BarInfo& previous)
{
    SongTiming timing;
    timing.info = previous;
    // Divisions of 128 or more are refused because the division is read as a signed byte.
    if (division == 0 || division >= kFirstUnusableDivision)
        return timing;

    bool meterSeen = false;
    for (const auto& e : merged.events)
    {
        // Only the first time signature counts, and the loop stops at the first tempo, so a meter
        // after it is never read.
        if (e.type == MidiFileEventType::timeSignature && !meterSeen)
        {
            meterSeen = true;
            if (e.numerator >= 1 && e.numerator <= kHighestNumerator)
                timing.info.beatsPerBar = e.numerator;
        }
        else if (e.type == MidiFileEventType::tempo)
        {
            if (e.tempoMicros > 0)
            {
                // A tempo of 500000 µs per beat gives 120 bpm and 500 ms per beat.
                const int tempo = 60000000 / e.tempoMicros;
                if (tempo >= kLowestTempo && tempo <= kHighestTempo)
                {
                    timing.info.tempo = tempo;
                    timing.info.msPerBeat = 60000 / tempo;
                }
            }
            break; // only the first tempo counts
        }
    }

    timing.usable = true;
    // 500 ms per beat over a division of 480 gives about 1.04 ms per tick.
    timing.msPerTick = (float) timing.info.msPerBeat / (float) division;
    return timing;
}

SongBuilder::SongBuilder (const BarInfo& info, float msPerTick)
{
    song.usable = true;
    song.info = info;
    song.msPerTick = msPerTick;
    // The invariant is pendingBars.size() == lastImportedBar + 4: here 3 entries, with
    // lastImportedBar -1.
    appendSpares (song.pendingBars, 3);
}

bool SongBuilder::addSongNote (uint8_t note, uint8_t velocity, uint8_t channel, float tick)
{
    if (note < kLowestKey || note > kHighestKey)
        return true;
    channel &= 0x0F;

    const float msf = std::round (tick * song.msPerTick); // halves away from zero
    const int barLength = song.info.msPerBeat * song.info.beatsPerBar;
    // With 500 ms per beat in 4/4 a bar is 2000 ms, so tick 4800 at 1.04 ms gives 5000 ms, bar 2,
    // and 1000 ms into it.
    const float barf = std::trunc (msf / (float) barLength);
    // Written as a negation so that a NaN bar also ends the import.
    if (!(barf < (float) kMaxSongBars))
        return false;

    const auto ms = (int32_t) msf;
    const int bar = (int) barf;
    const bool noteOn = velocity != 0;
    int msInBar = ms % barLength;
    // A note-off at 4000 ms is in bar 2 with msInBar 0, which becomes 2000; an open note closed in
    // this bar then ends at 2000, and a new entry ends at 0.
    if (msInBar == 0 && !noteOn)
        msInBar = barLength; // a release on the bar line ends the bar before

    if (bar > song.lastImportedBar)
    {
        // Appending one spare per newly reached bar keeps the invariant, so the target index is
        // always in range.
        appendSpares (song.pendingBars, bar - song.lastImportedBar);
        song.lastImportedBar = bar;
    }
    auto& target = song.pendingBars[(size_t) bar];
    target.number = (uint32_t) bar;
    target.barWord = 0;
    // finish uses this to count the bars to replay.
    lastEventBar = bar;

    const int key = note - kLowestKey;
    if (noteOn)
    {
        song.events.push_back ({ ms, note, (uint8_t) (0x90 | channel), velocity, 0 });
        ScoreNote n;
        n.key = key;
        n.startMs = msInBar;
        n.endMs = ScoreNote::kOpen;
        n.clockMs = ms;
        n.channel = channel;
        target.notes.push_back (n);
        return true;
    }

    song.events.push_back ({ ms, note, (uint8_t) (0x80 | channel), 0, 0 });
    const int end = msInBar == barLength ? 0 : msInBar;
    // A note-off in a bar with no notes yet gets its own entry; its start is 0 in bar 0 and open
    // otherwise.
    if (target.notes.empty())
    {
        ScoreNote n;
        n.key = key;
        n.startMs = bar == 0 ? 0 : ScoreNote::kOpen;
        n.endMs = end;
        n.channel = channel;
        target.notes.push_back (n);
        return true;
    }
    // The search runs newest first, so the latest open note on this key is the one closed.
    for (auto it = target.notes.rbegin(); it != target.notes.rend(); ++it)
    {
        if (it->key == key && it->endMs == ScoreNote::kOpen)
        {
            it->endMs = msInBar;
            it->channel = channel;
            return true;
        }
    }
    // No open note on this key is in this bar, so the release gets its own entry.
    ScoreNote n;
    n.key = key;
    n.startMs = ScoreNote::kOpen; // began in an earlier bar
    n.endMs = end;
    n.channel = channel;
    target.notes.push_back (n);
    return true;
}

ImportedSong SongBuilder::finish()
{
    // For an empty song lastEventBar stays 0, so one bar is replayed.
    song.barsToReplay = lastEventBar + 1;
    const auto& first = song.pendingBars.front().notes;
    // The right hand takes the channel of bar 0's first entry, or the default when bar 0 is empty.
    song.rightHandChannel = first.empty() ? kDefaultRightHandChannel : first.front().channel;
    // The song is moved out, so finish belongs after the last addSongNote.
    return std::move (song);
}

ImportedSong importSong (MidiFileReader& reader, const void* data, uint32_t size, const BarInfo& previous)
{
    ImportedSong nothing;
    nothing.info = previous;
    // This song stays unusable, with barsToReplay 0 and previous's timing.
    nothing.pendingBars.assign (3, songBar());

    if (data == nullptr || reader.loadFromMemory (data, size) != MidiFileReader::loaded)
        return nothing;

    const auto merged = reader.mergeTracks();
    const auto timing = readTiming (*merged, reader.getDivision(), previous);
    if (!timing.usable)
        return nothing;

    SongBuilder builder (timing.info, timing.msPerTick);
    for (const auto& e : merged->events)
    {
        // Every other event type, tempo and meter included, is passed over here.
        const bool noteOff = e.type == MidiFileEventType::noteOff;
        if (!noteOff && e.type != MidiFileEventType::noteOn)
            continue;
        // Whatever the reader calls a note-off is one, whatever its velocity.
        if (!builder.addSongNote (e.data1, noteOff ? 0 : e.data2, (uint8_t) e.channel, (float) e.tick))
            break;
    }
    return builder.finish();
}
} // namespace songimport
