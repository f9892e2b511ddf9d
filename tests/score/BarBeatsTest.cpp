// Every drawn bar adds up to its meter, counted from the pictures the way a
// musician counts them, not from the layout's own sums.
#include "DrawnBeats.h"
#include "ScoreTestSupport.h"

#include "lessons/SongImport.h"
#include "lessons/SongTable.h"
#include "midifile/MidiFileReader.h"
#include "score/BarLayout.h"
#include "state/SharedState.h"
#include "support/DemoTune.h"

#include <gtest/gtest.h>

using scoretest::describe;
using scoretest::heldSixteenths;
using scoretest::meter;
using scoretest::note;
using scoretest::readDrawnBeats;
using scoretest::rhythmProblems;

namespace
{
constexpr int C5 = 72, C3 = 48;

// Sixteenth i of a bar on the recorder's grid: whole beats, then quarters of
// a beat, so a beat that is not four whole sixteenths loses its remainder in
// the last one.
int gridMs (int i, const BarInfo& info)
{
    return (i / 4) * info.msPerBeat + (i % 4) * (info.msPerBeat / 4);
}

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
    // a song bar is laid out (no snapping); also at 96 BPM, whose 625-ms beat
    // is not four whole 156-ms sixteenths.
    for (int tempo : { 120, 96 })
        for (int start = 0; start < 16; ++start)
            for (int length = 1; start + length <= 16; ++length)
            {
                SCOPED_TRACE ("sixteenths " + std::to_string (start) + " to " + std::to_string (start + length) + " at "
                    + std::to_string (tempo) + " BPM");
                const auto info = meter (4, tempo);
                score::LayoutOptions exact;
                exact.optimise = false;
                const auto bar = score::layoutBar ({ note (C5, gridMs (start, info), gridMs (start + length, info)) }, info, exact);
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
    // The score demonstration's take as the simulated performer plays it,
    // recorded with the clock moved by hand a millisecond at a time; the
    // recorder's tick runs at every beat, as the clock thread's beats run it.
    resetSharedState();
    {
        Score_cpt score;
        Record_Into_Score recorder;
        recorder.setScore (score, score);
        recorder.startRecording();
        recorder.clockThread().stop();
        recordClock.state = RecordClock::recording;

        auto cues = demotune::performance();
        std::stable_sort (cues.begin(), cues.end(), [] (const auto& a, const auto& b) { return a.ms < b.ms; });
        size_t next = 0;
        for (int t = 0; t <= demotune::kBars * demotune::kBarMs; ++t)
        {
            recordClock.setBarPosition (t / demotune::kBarMs, t % demotune::kBarMs);
            recordClock.msClock = t;
            if (t % demotune::kBeatMs == 0)
                recorder.timerCallback();
            for (; next < cues.size() && cues[next].ms == t; ++next)
            {
                // What the link hands the record page for a key while it records.
                const auto& m = cues[next].message;
                recorder.captureNote (m[0], m[1]);
                recorder.captureMessage (0, (uint8_t) (m[0] + 3), m[1], m[2]);
            }
        }
        ASSERT_EQ (next, cues.size());
        recorder.stopRecording();
        recorder.stopThreads();

        const auto& sheets = score.getContent()->getModel().sheets();
        ASSERT_GE (sheets.size(), (size_t) demotune::kBars);
        for (int b = 0; b < demotune::kBars; ++b)
        {
            const auto& layout = sheets[(size_t) b]->getLayout();
            EXPECT_TRUE (layout.laidOut) << "bar " << b + 1;
            const auto drawn = readDrawnBeats (layout.items, layout.width);
            EXPECT_EQ (drawn.treble.problem + drawn.bass.problem, "") << "bar " << b + 1;
            EXPECT_EQ (rhythmProblems (drawn, 4), "") << "bar " << b + 1 << ": " << describe (layout.items);
        }
    }
    resetSharedState();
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
