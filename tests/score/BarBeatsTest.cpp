// Every drawn bar adds up to its meter, counted from the pictures the way a
// musician counts them, not from the layout's own sums.
#include "DrawnBeats.h"
#include "ScoreTestSupport.h"

#include "lessons/SongImport.h"
#include "lessons/SongTable.h"
#include "midifile/MidiFileReader.h"
#include "score/BarLayout.h"

#include <gtest/gtest.h>

using scoretest::describe;
using scoretest::heldSixteenths;
using scoretest::meter;
using scoretest::note;
using scoretest::readDrawnBeats;

namespace
{
constexpr int C5 = 72, C3 = 48;

std::string beatsText (int beats, unsigned silent)
{
    std::string s;
    for (int b = 0; b < beats; ++b)
        s += (silent >> b) & 1 ? '-' : 'q';
    return s;
}
} // namespace

TEST (BarBeats, RestRunsOfEveryLengthAndStartFillExactlyTheSilentBeats)
{
    // Every pattern of silent beats: quarters on the treble staff where the
    // pattern has a note, on the bass staff where it has a rest.
    for (int beats : { 2, 3, 4, 6 })
        for (unsigned silent = 0; silent < (1u << beats); ++silent)
        {
            std::vector<ScoreNote> notes;
            int silentBeats = 0;
            for (int b = 0; b < beats; ++b)
            {
                const bool rest = (silent >> b) & 1;
                silentBeats += rest ? 1 : 0;
                notes.push_back (note (rest ? C3 : C5, b * 500, b * 500 + 500));
            }
            SCOPED_TRACE (std::to_string (beats) + "/4, treble " + beatsText (beats, silent));
            const auto bar = score::layoutBar (notes, meter (beats), {});
            const auto drawn = readDrawnBeats (bar.items, bar.width);
            EXPECT_EQ (drawn.treble.problem + drawn.bass.problem, "");
            EXPECT_EQ (heldSixteenths (drawn.treble, beats), 4 * beats) << describe (bar.items);
            EXPECT_EQ (heldSixteenths (drawn.bass, beats), 4 * beats) << describe (bar.items);
            if (silentBeats < beats)
                EXPECT_EQ (drawn.treble.restSixteenths, 4 * silentBeats) << describe (bar.items);
            if (silentBeats > 0)
                EXPECT_EQ (drawn.bass.restSixteenths, 4 * (beats - silentBeats)) << describe (bar.items);
        }
}

TEST (BarBeats, EveryRhythmOfABeatReadsBackAsItsValues)
{
    // Every way to split a beat into sixteenths, eighths, dotted eighths and a
    // quarter, each part a note or a rest, on the second beat of a 4/4 bar.
    for (unsigned cuts = 0; cuts < 8; ++cuts)
    {
        std::vector<int> parts { 1 };
        for (int slot = 1; slot < 4; ++slot)
            if ((cuts >> (slot - 1)) & 1)
                parts.push_back (1);
            else
                ++parts.back();
        for (unsigned rests = 0; rests < (1u << parts.size()); ++rests)
        {
            std::vector<ScoreNote> notes { note (C5, 0, 500), note (C5, 1000, 1500), note (C5, 1500, 2000) };
            std::string name;
            int at = 500;
            for (size_t p = 0; p < parts.size(); ++p)
            {
                const bool rest = (rests >> p) & 1;
                if (!rest)
                    notes.push_back (note (C5, at, at + parts[p] * 125));
                name += (rest ? "r" : "n") + std::to_string (parts[p]);
                at += parts[p] * 125;
            }
            SCOPED_TRACE (name);
            score::LayoutOptions exact;
            exact.optimise = false;
            const auto bar = score::layoutBar (notes, meter (4), exact);
            const auto drawn = readDrawnBeats (bar.items, bar.width);
            EXPECT_EQ (drawn.treble.problem, "");
            EXPECT_EQ (heldSixteenths (drawn.treble, 4), 16) << describe (bar.items);
        }
    }
}

TEST (BarBeats, ANoteOfAnyLengthOnTheGridIsDrawnWithThatLength)
{
    // One note per 4/4 bar, every start and length on the sixteenth grid, as
    // a song bar is laid out (no snapping).
    for (int start = 0; start < 16; ++start)
        for (int length = 1; start + length <= 16; ++length)
        {
            SCOPED_TRACE ("sixteenths " + std::to_string (start) + " to " + std::to_string (start + length));
            score::LayoutOptions exact;
            exact.optimise = false;
            const auto bar = score::layoutBar ({ note (C5, start * 125, (start + length) * 125) }, meter (4), exact);
            const auto drawn = readDrawnBeats (bar.items, bar.width);
            EXPECT_EQ (drawn.treble.problem, "");
            EXPECT_EQ (drawn.treble.sixteenths - drawn.treble.restSixteenths, length) << describe (bar.items);
            EXPECT_EQ (heldSixteenths (drawn.treble, 4), 16) << describe (bar.items);
        }
}

TEST (BarBeats, ADottedQuarterKeepsItsLengthInARecording)
{
    // Recorded bars are snapped before they are drawn; a beat and a half, then
    // an eighth, from every eighth of a 4/4 bar where both fit.
    for (int start = 0; start + 4 <= 8; ++start)
    {
        SCOPED_TRACE ("from eighth " + std::to_string (start));
        const int at = start * 250;
        const auto bar = score::layoutBar ({ note (C5, at, at + 750), note (C5 + 2, at + 750, at + 1000) }, meter (4), {});
        const auto drawn = readDrawnBeats (bar.items, bar.width);
        EXPECT_EQ (drawn.treble.problem, "");
        EXPECT_EQ (drawn.treble.sixteenths - drawn.treble.restSixteenths, 8) << describe (bar.items);
        EXPECT_EQ (heldSixteenths (drawn.treble, 4), 16) << describe (bar.items);
        ASSERT_FALSE (bar.notes.empty());
        EXPECT_EQ (bar.notes.front().startMs, at) << "it stays where it was played";
    }
}

TEST (BarBeats, EveryBarOfTheRecordedDemoTuneHoldsFourBeats)
{
    // The score demonstration's tune as the recorder hands its bars over: on
    // the sixteenth grid, notes held over a bar line split there.
    struct Held
    {
        int bar, midi;
        double from, to; // beats in the bar
    };
    // clang-format off
    const Held tune[] = {
        { 0, 71, 0, 1 }, { 0, 71, 1, 2 }, { 0, 72, 2, 3 }, { 0, 74, 3, 4 }, { 0, 43, 0, 4 }, { 0, 50, 0, 4 },
        { 1, 74, 0, 1 }, { 1, 72, 1, 2 }, { 1, 71, 2, 3 }, { 1, 69, 3, 4 }, { 1, 50, 0, 2 }, { 1, 54, 2, 3 }, { 1, 53, 3, 4 },
        { 2, 67, 0, 1 }, { 2, 67, 1, 2 }, { 2, 69, 2, 3 }, { 2, 71, 3, 4 }, { 2, 48, 0, 4 },
        { 3, 48, 0, 2 }, { 3, 71, 0, 1.5 }, { 3, 69, 1.5, 2 }, { 3, 69, 2, 4 }, { 3, 50, 2, 4 }, { 3, 54, 2, 4 },
        { 4, 71, 0, 1 }, { 4, 71, 1, 2 }, { 4, 72, 2, 3 }, { 4, 74, 3, 4 }, { 4, 43, 0, 0.5 }, { 4, 50, 0.5, 1 }, { 4, 55, 1, 1.5 },
        { 4, 50, 1.5, 2 }, { 4, 47, 2, 4 },
        { 5, 74, 0, 1 }, { 5, 72, 1, 1.5 }, { 5, 71, 1.5, 2 }, { 5, 81, 2, 2.25 }, { 5, 83, 2.25, 2.5 }, { 5, 84, 2.5, 2.75 },
        { 5, 83, 2.75, 3 }, { 5, 69, 3, 4 }, { 5, 48, 0, 2 }, { 5, 50, 2, 4 },
        { 6, 67, 0, 1 }, { 6, 67, 1, 2 }, { 6, 69, 2, 3 }, { 6, 71, 3, 4 }, { 6, 52, 0, 1 }, { 6, 48, 1, 2 }, { 6, 50, 2, 4 },
        { 7, 50, 0, 1 }, { 7, 69, 0, 1.5 }, { 7, 67, 1.5, 2 }, { 7, 67, 2, 3 }, { 7, 38, 1, 2 }, { 7, 43, 2, 3 }, { 7, 59, 2, 3 },
    };
    // clang-format on
    for (int b = 0; b < 8; ++b)
    {
        std::vector<ScoreNote> notes;
        for (const auto& h : tune)
            if (h.bar == b)
                notes.push_back (note (h.midi, (int) (h.from * 500), (int) (h.to * 500)));
        const auto bar = score::layoutBar (notes, meter (4), {});
        const auto drawn = readDrawnBeats (bar.items, bar.width);
        EXPECT_EQ (drawn.treble.problem + drawn.bass.problem, "") << "bar " << b + 1;
        EXPECT_EQ (heldSixteenths (drawn.treble, 4), 16) << "treble, bar " << b + 1 << ": " << describe (bar.items);
        EXPECT_EQ (heldSixteenths (drawn.bass, 4), 16) << "bass, bar " << b + 1 << ": " << describe (bar.items);
    }
}

TEST (BarBeats, EveryBarOfEveryLessonHoldsItsMetersBeats)
{
    const auto& table = SongTable();
    for (size_t lesson = 0; lesson < table.size(); ++lesson)
    {
        SCOPED_TRACE ("lesson " + std::to_string (lesson + 1));
        MidiFileReader reader;
        const auto song = songimport::importSong (reader, table[lesson].data, (uint32_t) table[lesson].size, BarInfo());
        ASSERT_TRUE (song.usable);
        const int beats = song.info.beatsPerBar;

        const scoretest::ReplayedLesson replayed (lesson);
        ASSERT_TRUE (replayed.finished());

        const auto& sheets = replayed.model().sheets();
        ASSERT_GE (sheets.size(), (size_t) song.barsToReplay);
        for (int b = 0; b < song.barsToReplay; ++b)
        {
            const auto& layout = sheets[(size_t) b]->getLayout();
            const auto drawn = readDrawnBeats (layout.items, layout.width);
            EXPECT_EQ (drawn.treble.problem + drawn.bass.problem, "") << "bar " << b + 1;
            EXPECT_EQ (heldSixteenths (drawn.treble, beats), 4 * beats) << "treble, bar " << b + 1 << ": " << describe (layout.items);
            EXPECT_EQ (heldSixteenths (drawn.bass, beats), 4 * beats) << "bass, bar " << b + 1 << ": " << describe (layout.items);
        }
    }
}
