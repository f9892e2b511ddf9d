/*
 * Tests songimport::importSong on MIDI bytes built with SongFile, each time starting from a
 * previous BarInfo whose values differ from the defaults. problemWith checks the rules that every
 * import result must keep, whether or not the song was usable. One table covers tempo, meter and
 * ms per tick along with the guards that keep the previous values. Another covers how notes become
 * timed events and bar fragments. A last test feeds every prefix of a valid song and thousands of
 * random mutations through one shared reader.
 */
#include "lessons/SongImport.h"
#include "education/SongFixture.h"
#include "midifile/MidiFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>

namespace
{
using edutest::describeBars;
using edutest::describeEvents;
using edutest::fourFour120;
using edutest::SongFile;
using songimport::ImportedSong;

// What stands before the song is read: deliberately not the defaults, so that
// a value kept from it is told apart from a value read.
BarInfo previousInfo()
{
    // 750 is 60000 / 80, so the previous values already satisfy the ms-per-beat rule that
    // problemWith checks.
    BarInfo info;
    info.tempo = 80;
    info.beatsPerBar = 3;
    info.msPerBeat = 750;
    return info;
}

// Each call makes a new reader; only the mutation test shares one across loads.
ImportedSong import (const Bytes& file, const BarInfo& previous = previousInfo())
{
    MidiFileReader reader;
    return songimport::importSong (reader, file.data(), (uint32_t) file.size(), previous);
}

// What every import must hold, whatever it was given.
std::string problemWith (const ImportedSong& song)
{
    const auto& info = song.info;
    if (info.msPerBeat <= 0 || info.beatsPerBar < 1 || info.beatsPerBar > songimport::kHighestNumerator)
        return "bad timing";
    // Integer division, so 90 BPM gives 666 ms rather than 667.
    if (info.msPerBeat != 60000 / info.tempo)
        return "ms per beat does not follow the tempo";
    // Bars 0 to lastImportedBar, plus three more after it.
    if (song.pendingBars.size() != (size_t) (song.lastImportedBar + 4))
        return "not three spare bars after the last bar";
    // The upper limit is at least 1, so a song whose last imported bar is below 0 may still replay
    // one bar.
    if (song.barsToReplay < 0 || song.barsToReplay > songimport::kMaxSongBars || song.barsToReplay > std::max (song.lastImportedBar + 1, 1))
        return "bad number of bars to replay";
    if (!song.usable && (!song.events.empty() || song.barsToReplay != 0))
        return "an unusable song imported something";

    const int barLength = info.msPerBeat * info.beatsPerBar;
    for (size_t b = 0; b < song.pendingBars.size(); ++b)
    {
        const auto& bar = song.pendingBars[b];
        if (bar.handLayout != 1)
            return "bar " + std::to_string (b) + " not laid out by hand";
        // Bars without notes, such as the spares, may carry any number or word.
        if (!bar.notes.empty() && (bar.number != b || bar.barWord != 0))
            return "bar " + std::to_string (b) + " not numbered";
        for (const auto& n : bar.notes)
        {
            // kOpen marks a side that runs over the bar edge; it prints as 65535 in the bar text.
            const bool startOk = n.startMs == ScoreNote::kOpen || (n.startMs >= 0 && n.startMs < barLength);
            const bool endOk = n.endMs == ScoreNote::kOpen || (n.endMs >= 0 && n.endMs <= barLength);
            // Keys are 0 to 87; the events below keep the raw MIDI keys 21 to 108.
            if (n.key < 0 || n.key > 87 || !startOk || !endOk || n.channel > 15)
                return "bad note in bar " + std::to_string (b) + ": " + edutest::describeNote (n);
        }
    }
    for (size_t i = 0; i < song.events.size(); ++i)
    {
        const auto& e = song.events[i];
        if ((e.status & 0xF0) != 0x80 && (e.status & 0xF0) != 0x90)
            return "not a note event";
        if (e.data1 < 21 || e.data1 > 108 || e.timeMs < 0 || e.matched != 0)
            return "bad event " + std::to_string (i);
        // Times may repeat, as they do for a chord, but must never go back.
        if (i > 0 && e.timeMs < song.events[i - 1].timeMs)
            return "events out of order at " + std::to_string (i);
    }
    return {};
}

//==============================================================================
struct TimingCase
{
    const char* name;
    Bytes file;
    bool usable;
    int tempo, beatsPerBar, msPerBeat;
    // Compared only for usable songs.
    float msPerTick;
};

TEST (SongImport, TempoMeterAndMsPerTickComeFromTheFirstEventsAndStayInRange)
{
    // One note at key 60 from tick 0 to 47, so every usable case yields exactly two events.
    const auto note = [] (SongFile f) { return f.on (60, 0).off (60, 47).bytes(); };
    // Dropping the last byte cuts the end-of-track event short, so the track chunk claims one more
    // byte than it holds.
    const auto withoutLastByte = [] (Bytes b)
    {
        b.pop_back();
        return b;
    };
    // The BPM is truncated and ms per beat follows from it. 545455 µs gives 109.99, so 109 BPM and
    // 60000 / 109 = 550 ms. 3157895 µs gives 18.99, so 19 BPM, which is below the lowest allowed.
    // Ms per tick is the whole ms per beat over the division: 666 / 48, not 60000 / 90 / 48.
    const TimingCase cases[] = {
        { "4/4 at 120", note (fourFour120()), true, 120, 4, 500, 500.0f / 48 },
        { "6/8: six beats of an eighth", note (SongFile().meter (6, 3).tempo (96)), true, 96, 6, 625, 625.0f / 48 },
        { "3/8", note (SongFile().meter (3, 3).tempo (160)), true, 160, 3, 375, 375.0f / 48 },
        { "2/4 at 150", note (SongFile().meter (2).tempo (150)), true, 150, 2, 400, 400.0f / 48 },
        { "a second tempo at tick 8 is not read", SongFile().meter (4).tempo (100).on (60, 0).tempo (120, 8).off (60, 47).bytes(), true, 100, 4, 600, 600.0f / 48 },
        { "90 BPM: ms per tick from the whole ms per beat", note (SongFile().meter (4).tempo (90)), true, 90, 4, 666, 666.0f / 48 },
        { "the tempo's integer BPM, not rounded up", note (SongFile().meter (4).tempoMicros (545455)), true, 109, 4, 550, 550.0f / 48 },
        { "division 96", note (SongFile (96).meter (4).tempo (120)), true, 120, 4, 500, 500.0f / 96 },
        { "division 127 is the largest", note (SongFile (127).meter (4).tempo (120)), true, 120, 4, 500, 500.0f / 127 },
        { "20 BPM is the slowest", note (SongFile().meter (4).tempoMicros (3000000)), true, 20, 4, 3000, 3000.0f / 48 },
        { "280 BPM is the fastest", note (SongFile().meter (4).tempoMicros (214285)), true, 280, 4, 214, 214.0f / 48 },
        // guards: the previous tempo stands (80 BPM, 750 ms) and ms per tick follows it
        { "no tempo", note (SongFile().meter (4)), true, 80, 4, 750, 750.0f / 48 },
        { "a tempo of 0", note (SongFile().meter (4).tempoMicros (0)), true, 80, 4, 750, 750.0f / 48 },
        { "19 BPM", note (SongFile().meter (4).tempoMicros (3157895)), true, 80, 4, 750, 750.0f / 48 },
        { "300 BPM", note (SongFile().meter (4).tempo (300)), true, 80, 4, 750, 750.0f / 48 },
        { "an invalid first tempo is not replaced by a later one", note (SongFile().meter (4).tempoMicros (0).tempo (120)), true, 80, 4,
            750, 750.0f / 48 },
        // guards: the previous meter (3) stands
        { "no time signature", note (SongFile().tempo (120)), true, 120, 3, 500, 500.0f / 48 },
        { "numerator 0", note (SongFile().meter (0).tempo (120)), true, 120, 3, 500, 500.0f / 48 },
        { "numerator 9", note (SongFile().meter (9).tempo (120)), true, 120, 3, 500, 500.0f / 48 },
        { "numerator 8 is the largest", note (SongFile().meter (8).tempo (120)), true, 120, 8, 500, 500.0f / 48 },
        { "a time signature after the tempo", note (SongFile().tempo (120).meter (2)), true, 120, 3, 500, 500.0f / 48 },
        { "the first of two time signatures", note (SongFile().meter (2).meter (4).tempo (120)), true, 120, 2, 500, 500.0f / 48 },
        // guards: nothing is imported
        { "division 0", note (SongFile (0).meter (4).tempo (120)), false, 80, 3, 750, 0 },
        { "division 128", note (SongFile (128).meter (4).tempo (120)), false, 80, 3, 750, 0 },
        { "SMPTE division", note (SongFile (0xE728).meter (4).tempo (120)), false, 80, 3, 750, 0 },
        { "a file the reader refuses", withoutLastByte (note (fourFour120())), false, 80, 3, 750, 0 },
        { "no bytes", Bytes(), false, 80, 3, 750, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from previousInfo(), so an expected 80 BPM or 3 beats means a previous
        // value was kept.
        const auto song = import (c.file);
        EXPECT_EQ (problemWith (song), "");
        EXPECT_EQ (song.usable, c.usable);
        EXPECT_EQ (song.info.tempo, c.tempo);
        EXPECT_EQ (song.info.beatsPerBar, c.beatsPerBar);
        EXPECT_EQ (song.info.msPerBeat, c.msPerBeat);
        // A usable song must carry its two note events; an unusable one must carry nothing and
        // have no bars to replay.
        if (c.usable)
        {
            EXPECT_FLOAT_EQ (song.msPerTick, c.msPerTick);
            EXPECT_EQ (song.events.size(), 2u);
        }
        else
        {
            EXPECT_TRUE (song.events.empty());
            EXPECT_EQ (song.barsToReplay, 0);
        }
        // The words that never change stay as they were.
        EXPECT_EQ (song.info.beatUnit, 4);
        // 125 holds even for 6/8 at 96, where a beat is 625 ms, so this word is not derived from
        // the meter.
        EXPECT_EQ (song.info.msSixteenth, 125);
    }
}

//==============================================================================
struct PlacementCase
{
    const char* name;
    Bytes file;
    const char* events;
    const char* bars;
    int barsToReplay;
    int rightHandChannel;
};

// At 4/4 and 120 BPM, tick times are rounded to whole ms: tick 47 is 489.6 ms, which gives 490.
// Score keys are MIDI keys minus 21, so 60 becomes k39. A note reaching a bar line ends kOpen
// (65535) in its bar and continues from kOpen in the next one. A note wholly in bar 0 sets the
// right-hand channel; otherwise it stays 10. A note-on past the last bar the score takes ends the
// song, including the one at tick 0xFFFFFFF.
TEST (SongImport, NotesBecomeTimedEventsAndBarsByTheirTicks)
{
    // 4/4 at 120: 10.4166 ms per tick, bars of 2000 ms (192 ticks).
    const PlacementCase cases[] = {
        { "tick 1 is 10 ms, tick 48 is 500 ms", fourFour120().on (60, 1).off (60, 48).bytes(), "9A@10 3C 50 8A@500 3C 00",
            "b0: k39 10-500 c10", 1, 10 },
        { "a release on the bar line leaves a fragment in the next bar", fourFour120().on (60, 0).off (60, 192).bytes(),
            "9A@0 3C 50 8A@2000 3C 00", "b0: k39 0-65535 c10 b1: k39 65535-0 c10", 2, 10 },
        { "a release one tick before the bar line stays in its bar", fourFour120().on (60, 0).off (60, 191).bytes(),
            "9A@0 3C 50 8A@1990 3C 00", "b0: k39 0-1990 c10", 1, 10 },
        { "0x8n with velocity 64 is a release", fourFour120().on (60, 0).off8 (60, 47, 10, 64).bytes(), "9A@0 3C 50 8A@490 3C 00",
            "b0: k39 0-490 c10", 1, 10 },
        { "a note held into the next bar", fourFour120().on (60, 96).off (60, 240).bytes(), "9A@1000 3C 50 8A@2500 3C 00",
            "b0: k39 1000-65535 c10 b1: k39 65535-500 c10", 2, 10 },
        { "a held note released in a bar with notes of its own",
            fourFour120().on (60, 96, 11).on (64, 192).off (60, 216, 11).off (64, 239).bytes(),
            "9B@1000 3C 50 9A@2000 40 50 8B@2250 3C 00 8A@2490 40 00", "b0: k39 1000-65535 c11 b1: k43 0-490 c10 k39 65535-250 c11", 2,
            11 },
        { "a repeated key closes the note still held", fourFour120().on (60, 0).off (60, 24).on (60, 24).off (60, 47).bytes(),
            "9A@0 3C 50 8A@250 3C 00 9A@250 3C 50 8A@490 3C 00", "b0: k39 0-250 c10 k39 250-490 c10", 1, 10 },
        { "the right hand is the first note's channel",
            fourFour120().on (48, 0, 11).on (60, 0, 10).off (48, 47, 11).off (60, 47, 10).bytes(),
            "9B@0 30 50 9A@0 3C 50 8B@490 30 00 8A@490 3C 00", "b0: k27 0-490 c11 k39 0-490 c10", 1, 11 },
        { "with no note in bar 0 the right hand is channel 10", fourFour120().on (60, 192, 11).off (60, 239, 11).bytes(),
            "9B@2000 3C 50 8B@2490 3C 00", "b0: b1: k39 0-490 c11", 2, 10 },
        { "empty bars between notes", fourFour120().on (60, 0).off (60, 47).on (62, 576).off (62, 623).bytes(),
            "9A@0 3C 50 8A@490 3C 00 9A@6000 3E 50 8A@6490 3E 00", "b0: k39 0-490 c10 b1: b2: b3: k41 0-490 c10", 4, 10 },
        { "a release alone in bar 0 starts at 0", fourFour120().off (60, 10).on (62, 20).off (62, 47).bytes(),
            "8A@104 3C 00 9A@208 3E 50 8A@490 3E 00", "b0: k39 0-104 c10 k41 208-490 c10", 1, 10 },
        { "keys off the piano are skipped",
            fourFour120().on (20, 0).on (21, 0).on (108, 0).on (109, 0).off (20, 47).off (21, 47).off (108, 47).off (109, 47).bytes(),
            "9A@0 15 50 9A@0 6C 50 8A@490 15 00 8A@490 6C 00", "b0: k0 0-490 c10 k87 0-490 c10", 1, 10 },
        { "events past the last bar the score takes end the song",
            fourFour120()
                .on (60, 0)
                .off (60, 47)
                .on (62, 192u * songimport::kMaxSongBars)
                .off (62, 192u * songimport::kMaxSongBars + 47)
                .bytes(),
            "9A@0 3C 50 8A@490 3C 00", "b0: k39 0-490 c10", 1, 10 },
        { "the last bar the score takes", fourFour120().on (60, 192u * (songimport::kMaxSongBars - 1)).bytes(), "9A@798000 3C 50", "",
            songimport::kMaxSongBars, 10 },
        { "an enormous delta time", fourFour120().on (60, 0).off (60, 47).on (62, 0xFFFFFFF).bytes(), "9A@0 3C 50 8A@490 3C 00",
            "b0: k39 0-490 c10", 1, 10 },
        { "other channel messages are not song events",
            fourFour120().raw (0, hex ("B0 07 64")).raw (0, hex ("C0 05")).on (60, 0).off (60, 47).bytes(), "9A@0 3C 50 8A@490 3C 00",
            "b0: k39 0-490 c10", 1, 10 },
        { "no notes at all", fourFour120().bytes(), "", "b0:", 1, 10 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto song = import (c.file);
        ASSERT_EQ (problemWith (song), "");
        EXPECT_TRUE (song.usable);
        EXPECT_EQ (describeEvents (song.events), c.events);
        // An empty expected string skips the bar comparison; this is the case whose one note sits
        // in the last bar the score takes.
        if (*c.bars != 0)
            EXPECT_EQ (describeBars (song.pendingBars, (size_t) song.barsToReplay), c.bars);
        EXPECT_EQ (song.barsToReplay, c.barsToReplay);
        // The right hand is the channel of the first note in bar 0; a song with none there falls
        // back to 10.
        EXPECT_EQ (song.rightHandChannel, c.rightHandChannel);
    }
}

// Each eighth is a 500 ms beat and 48 ticks, so a bar is 6 × 500 = 3000 ms and 288 ticks. Tick 287
// rounds to 2990, which keeps the first note inside bar 0.
TEST (SongImport, SixEightBarsHoldSixEighthBeats)
{
    // 6/8 at 120 per eighth: bars of 3000 ms, 288 ticks.
    const auto song = import (SongFile().meter (6, 3).tempo (120).on (60, 0).off (60, 287).on (62, 288).off (62, 335).bytes());
    ASSERT_EQ (problemWith (song), "");
    EXPECT_EQ (describeBars (song.pendingBars, 2), "b0: k39 0-2990 c10 b1: k41 0-490 c10");
}

//==============================================================================
// Hostile songs: every truncation of a real one and a seeded run of
// mutations. In the sanitizer build each input lies in a heap block of
// exactly its size, so a read past it is caught.
TEST (SongImport, TruncatedAndMutatedSongsImportSafely)
{
    auto song = SongFile().meter (3).tempo (100);
    uint32_t t = 0;
    for (int bar = 0; bar < 6; ++bar)
        for (int beat = 0; beat < 3; ++beat, t += 48)
        {
            // Each beat has one right-hand note on channel 10 and one left-hand note on channel
            // 11, so 6 bars × 3 beats × 2 notes × on and off gives the 72 events checked below.
            song.on (60 + beat * 2, t, 10, 90).on (48 + bar, t, 11, 70);
            song.off (60 + beat * 2, t + 47, 10).off (48 + bar, t + 47, 11);
        }
    const Bytes good = song.bytes();
    ASSERT_EQ (problemWith (import (good)), "");
    ASSERT_EQ (import (good).events.size(), 6u * 3u * 4u);

    // Shared so that any state left behind by a broken file meets the next load.
    MidiFileReader reader; // one reader over all loads, as the recorder keeps one
    const auto check = [&] (const Bytes& bytes, const std::string& what)
    {
        // One spare byte keeps the block non-empty for the zero-length prefix; importSong is given
        // only bytes.size() as the length.
        const std::unique_ptr<uint8_t[]> exact (new uint8_t[bytes.size() + 1]);
        std::copy (bytes.begin(), bytes.end(), exact.get());
        const auto result = songimport::importSong (reader, exact.get(), (uint32_t) bytes.size(), previousInfo());
        const auto problem = problemWith (result);
        EXPECT_EQ (problem, "") << what;
        return problem.empty();
    };

    // Prefixes run from 0 bytes up to one short of the whole song. The loop stops at the first
    // failure so that one fault does not repeat for every longer prefix.
    for (size_t n = 0; n < good.size(); ++n)
        if (!check (Bytes (good.begin(), good.begin() + (long) n), "prefix of " + std::to_string (n)))
            break;

    const auto seed = std::random_device {}();
    // Printed so that a failing round can be replayed with the same seed.
    std::cout << "mutation seed " << seed << std::endl;
    std::mt19937 random (seed);
    for (int round = 0; round < 3000; ++round)
    {
        // Each round mutates a fresh copy of the good song, so changes never pile up across
        // rounds.
        Bytes bytes = good;
        const int changes = 1 + (int) (random() % 4);
        for (int i = 0; i < changes; ++i)
        {
            const auto at = random() % bytes.size();
            // Three kinds of change: a random byte, one flipped bit, or 0xFF or 0x00, the values
            // that start a meta event or fill a zero delta.
            switch (random() % 3)
            {
                case 0:
                    bytes[at] = (uint8_t) random();
                    break;
                case 1:
                    bytes[at] ^= (uint8_t) (1u << (random() % 8));
                    break;
                default:
                    bytes[at] = (uint8_t) (random() % 2 ? 0xFF : 0x00);
                    break;
            }
        }
        // Stops at the first failing round, whose message names it together with the seed.
        if (!check (bytes, "mutation round " + std::to_string (round) + " of seed " + std::to_string (seed)))
            break;
    }
}
} // namespace
