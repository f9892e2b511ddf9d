/*
 * Drives layoutBar with bars it must survive and checks that nothing drawn leaves the bar: a dense
 * 6/4 bar of sixteenth chords in both staves, single notes at every start and end inside beats of
 * a few milliseconds, and thousands of random bars with extreme tempos, beat lengths, keys and
 * times. Most cases check allInside against the bar's width and that each returned note has a key
 * in 0..87 and does not end before it starts. The last test sends random recordings through
 * ScoreModel in the recorder's order of calls (addBar in progress, addBar finished, updateWidth).
 * It then checks the tie chains, tie arcs and checkpoints that result.
 */
#include "ScoreTestSupport.h"

#include "score/BarLayout.h"
#include "score/ScoreModel.h"

#include <gtest/gtest.h>

#include <random>

using namespace score;
using scoretest::meter;
using scoretest::note;

TEST (LayoutRobustness, SixFourBarOfSixteenthChordsInBothHands)
{
    // 24 chord times per staff, more than a fixed table of 16 stem groups holds.
    std::vector<ScoreNote> notes;
    // 24 steps of 125 ms fill the 3000 ms bar, and each step adds three low and three high keys,
    // one chord per staff: 24 × 6 = 144 notes.
    for (int t = 0; t < 3000; t += 125)
        for (int midi : { 36, 40, 43, 72, 76, 79 })
            notes.push_back (note (midi, t, t + 125));
    const auto bar = layoutBar (notes, meter (6), {});
    ASSERT_TRUE (bar.laidOut);
    // 6 × 118 + 37 + 20 = 765, the same sum the model tests use for beats that hold sixteenths.
    EXPECT_EQ (bar.width, 6 * 118 + 37 + 20);
    EXPECT_EQ (bar.notes.size(), notes.size());
    // Every note keeps its own filled head; no head is merged into a neighbour of its chord.
    EXPECT_EQ (scoretest::countOf (bar.items, DrawKind::glyph, Glyph::filledHead), (int) notes.size());
    // Each staff: one stem per chord time, beams joining the four of each beat twice.
    EXPECT_EQ (scoretest::countOf (bar.items, DrawKind::beam), 2 * 6 * 3 * 2);
    // describe prints the drawn items only when the check fails.
    EXPECT_TRUE (scoretest::allInside (bar.items, bar.width)) << scoretest::describe (bar.items);
}

// A file may give a beat of a few milliseconds, whose quarter-beat slots are
// one or two and whose last slot is longer than the others: every value a
// note is cut into still starts inside its bar, where its head is drawn.
TEST (LayoutRobustness, EveryNoteInABeatOfAFewMillisecondsIsDrawnInsideItsBar)
{
    // Every beat length from 4 to 16 ms is tried with 1, 3 and 4 beats, each with and without
    // optimisation.
    for (int m = 4; m <= 16; ++m)
        for (int beats : { 1, 3, 4 })
            for (bool optimise : { false, true })
            {
                BarInfo info = meter (beats);
                info.msPerBeat = m;
                LayoutOptions options;
                options.optimise = optimise;
                const int barLength = m * beats;
                // Every whole-millisecond start and end inside the bar: for m = 16 and 4 beats,
                // barLength is 64, giving 64 × 65 / 2 = 2080 notes.
                for (int start = 0; start < barLength; ++start)
                    for (int end = start + 1; end <= barLength; ++end)
                    {
                        // C sharp: its accidental is drawn left of the head.
                        const auto bar = layoutBar ({ note (73, start, end) }, info, options);
                        SCOPED_TRACE (testing::Message() << "a beat of " << m << " ms, " << beats << " beats, optimised " << optimise
                                                         << ", the note from " << start << " to " << end);
                        ASSERT_TRUE (bar.laidOut);
                        for (const auto& n : bar.notes)
                        {
                            // A note may come back cut into several values; each piece must start
                            // in [0, barLength) and must not end before it starts.
                            ASSERT_GE (n.startMs, 0);
                            ASSERT_LT (n.startMs, barLength) << "a value starts past the bar";
                            ASSERT_LE (n.startMs, n.endMs);
                        }
                        ASSERT_TRUE (scoretest::allInside (bar.items, bar.width)) << scoretest::describe (bar.items);
                    }
            }
}

TEST (LayoutRobustness, RandomBarsStayInsideTheirBar)
{
    // The seed is fresh on each run and is traced, so a failing run can be replayed by fixing rng
    // to it.
    const auto seed = std::random_device {}();
    std::mt19937 rng (seed);
    SCOPED_TRACE ("seed " + std::to_string (seed));
    auto pick = [&] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); };
    // The int limits make any sum or product of times or tempo that is not guarded overflow.
    const int extremes[] = { std::numeric_limits<int>::min(), -1, 0, 1, 65535, std::numeric_limits<int>::max() };

    for (int round = 0; round < 3000; ++round)
    {
        BarInfo info = meter (pick (1, 8), pick (20, 280));
        // One round in ten replaces tempo, msPerBeat and beatsPerBar, a fifth of them with an
        // extreme value. beatsPerBar may then be -1, 0, 9 or 10, outside the 1..8 used otherwise.
        if (round % 10 == 0)
        {
            // A file written at another tempo, or nonsense.
            info.tempo = pick (0, 4) == 0 ? extremes[pick (0, 5)] : pick (1, 400);
            info.msPerBeat = pick (0, 4) == 0 ? extremes[pick (0, 5)] : pick (1, 3000);
            info.beatsPerBar = pick (-1, 10);
        }
        // Only bounds the times this test draws. The clamps keep the range at least 1 ms and at
        // most 3000 × 8 = 24000, e.g. msPerBeat INT_MIN with beatsPerBar -1 gives 1 × 1.
        const int barLength = std::clamp (info.msPerBeat, 1, 3000) * std::clamp (info.beatsPerBar, 1, 8);
        std::vector<ScoreNote> notes;
        for (int i = pick (0, 40); i > 0; --i)
        {
            ScoreNote n;
            // One key in 21 falls outside 0..87, as low as -200 or as high as 300. The output
            // checks below still require 0..87.
            n.key = pick (0, 20) == 0 ? pick (-200, 300) : pick (0, 87);
            n.startMs = pick (0, 8) == 0 ? extremes[pick (0, 5)] : pick (0, barLength);
            n.endMs = pick (0, 8) == 0 ? extremes[pick (0, 5)] : pick (0, barLength);
            // tie, channel and valueKind take values the layout has to accept, valueKind any byte.
            n.tie = (uint8_t) pick (0, 3);
            n.channel = (uint8_t) pick (0, 2);
            n.clockMs = pick (0, 8) == 0 ? extremes[pick (0, 5)] : pick (0, 100000);
            n.valueKind = (uint8_t) pick (0, 255);
            notes.push_back (n);
        }
        LayoutOptions options;
        options.handLayout = (uint8_t) pick (0, 1);
        options.rightHandChannel = pick (0, 1);
        options.optimise = pick (0, 3) != 0;
        const auto bar = layoutBar (notes, info, options);
        ASSERT_TRUE (scoretest::allInside (bar.items, bar.width)) << "round " << round << ": " << scoretest::describe (bar.items);
        for (const auto& n : bar.notes)
        {
            ASSERT_GE (n.key, 0);
            ASSERT_LT (n.key, 88);
            ASSERT_LE (n.startMs, n.endMs);
        }
    }
}

TEST (LayoutRobustness, RandomRecordingsThroughTheScore)
{
    const auto seed = std::random_device {}();
    std::mt19937 rng (seed);
    SCOPED_TRACE ("seed " + std::to_string (seed));
    auto pick = [&] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); };

    ScoreModel model;
    RecordClock clock;
    clock.optimisationFlag = 1;
    std::vector<ScoreBar> bars (3);
    // One meter serves the whole recording, with 1..8 beats.
    const BarInfo info = meter (pick (1, 8), pick (40, 200));
    const int barLength = info.msPerBeat * info.beatsPerBar;
    for (int b = 0; b < 60; ++b)
    {
        // Same order as the recorder: bar b is shown in progress, filled, flagged finished, added
        // again with the next index, then has its width written back.
        model.addBar (bars, info, b, b, clock);
        for (int i = pick (0, 12); i > 0; --i)
        {
            // A quarter of the notes start at 0 and a quarter end on barLength, with random ties
            // 0..3, so many notes meet at bar lines and can form chains across them.
            const int start = pick (0, 3) == 0 ? 0 : pick (0, barLength - 1);
            const int end = pick (0, 3) == 0 ? barLength : pick (start, barLength);
            bars[(size_t) b].notes.push_back (note (pick (21, 108), start, end, (uint8_t) pick (0, 3)));
        }
        bars[(size_t) b].number = (uint32_t) b;
        clock.finishedBarFlag = 1;
        model.addBar (bars, info, b, b + 1, clock);
        bars[(size_t) b].width = (uint32_t) model.updateWidth (b + 1);
        // The list grows by one bar each time, so it stays a step ahead of the index b + 1 passed
        // to addBar.
        bars.emplace_back();
    }
    // checkpoints() is read after collectBars, in the same order the checkpoint tests use.
    model.collectBars();
    for (const auto& chain : model.tieChains())
        EXPECT_FALSE (chain.entries.empty());
    for (const auto& t : model.tiesMeeting (0, model.contentWidth))
        EXPECT_GT (t.w, 0);
    for (const auto& c : model.checkpoints())
    {
        // Checkpoints lie from the first bar's x of 80 up to, but not including, contentWidth.
        EXPECT_GE (c.x, 80);
        EXPECT_LT (c.x, model.contentWidth);
    }
}
