/*
 * Checks ScoreModel, BarSheet and Cursor as the recorder uses them. Take replays the recorder: it
 * adds each bar once in progress, fills it, numbers it, flags it finished, adds it again with the
 * next index, and writes back the width updateWidth returns. The tests check where bars sit, how
 * bars are numbered, which notes form tie chains, and the arcs tiesMeeting returns. They also
 * check the checkpoints collectBars builds, when a BarSheet lays out, how the cursor walks the
 * checkpoints, and where a view starts. The widths in comments count one column per beat plus one
 * more. Each column is 37 wide, or 118 where the beat holds sixteenths, plus 20 for the bar.
 */
#include "ScoreTestSupport.h"

#include "score/ScoreModel.h"

#include <gtest/gtest.h>

#include <random>

using namespace score;
using scoretest::meter;
using scoretest::note;

namespace
{
constexpr int C5 = 72, E5 = 76;

// Plays the recorder's side: shows the bar in progress, then finishes it,
// the way a recording or a loaded file hands bars over.
struct Take
{
    ScoreModel model;
    RecordClock clock;
    // Starts with three bars, so both the index in progress and the one after it exist on the
    // first call.
    std::vector<ScoreBar> bars = std::vector<ScoreBar> (3);
    // A test that needs another meter sets it before its first bar.
    BarInfo info = meter (4);
    int barIndex = 0;

    // With the optimisation flag set, played times are snapped, as the BarSheet test shows for an
    // eighth moved from 125 to 250.
    Take() { clock.optimisationFlag = 1; }

    void bar (std::vector<ScoreNote> notes)
    {
        // Equal indices show bar barIndex while it is still being played.
        model.addBar (bars, info, barIndex, barIndex, clock); // the bar in progress
        const int b = barIndex;
        bars[(size_t) b].notes = std::move (notes);
        bars[(size_t) b].number = (uint32_t) b;
        // The flag lets the second call lay the bar out at once, without waiting for the beat
        // counter.
        clock.finishedBarFlag = 1;
        ++barIndex;
        EXPECT_EQ (model.addBar (bars, info, b, barIndex, clock), ScoreModel::Added::laidOut);
        // Bars are placed from these stored widths, so each finished bar's width must be written
        // back before the next bar is placed.
        bars[(size_t) b].width = (uint32_t) model.updateWidth (barIndex);
        bars.emplace_back();
    }

    int barX (int i) const { return model.sheets()[(size_t) i]->x; }
};
} // namespace

TEST (ScoreModel, BarsSitSideBySideAndTheContentGrows)
{
    Take take;
    take.bar ({ note (C5, 0, 500) });                                  // 205 wide
    take.bar ({ note (C5, 125, 250) });                                // 118 + 4 * 37 + 20 = 286
    take.bar ({ note (C5, 0, 125), note (C5, 500, 625) });            // 2 * 118 + 3 * 37 + 20 = 367
    ASSERT_EQ (take.model.sheets().size(), 3u);
    // The first bar starts at 80; each later bar starts where the widths before it end.
    EXPECT_EQ (take.barX (0), 80);
    EXPECT_EQ (take.barX (1), 80 + 205);
    EXPECT_EQ (take.barX (2), 80 + 205 + 286);
    EXPECT_EQ (take.model.sheets()[2]->width(), 367);
    // 1000 + 205 + 286 = 1491: the newest bar's 367 is not counted, and its right edge at 571 +
    // 367 = 938 lies inside.
    EXPECT_EQ (take.model.contentWidth, 1000 + 205 + 286);
    EXPECT_EQ (take.model.contentHeight, 500);
    EXPECT_EQ (take.model.sheets()[1]->barNumber, 2) << "bars are numbered from 1";

    // The next bar in progress is placed after every laid-out bar.
    take.model.addBar (take.bars, take.info, 3, 3, take.clock);
    // A fourth bar in progress goes to 80 + 205 + 286 + 367 = 938.
    EXPECT_EQ (take.barX (3), 80 + 205 + 286 + 367);
}

// A bar's stored number is shown 1-based; near the top of its 32 bits it
// stays at the largest int instead of wrapping to a negative number.
TEST (ScoreModel, BarNumbersShowWithoutWrapping)
{
    // The shown number is the stored one plus 1, capped at INT_MAX: 0x7FFFFFFE reaches it exactly,
    // and larger values stay there.
    const std::pair<uint32_t, int> cases[] = {
        { 0u, 1 }, { 41u, 42 }, { 0x7FFFFFFEu, 0x7FFFFFFF }, { 0x7FFFFFFFu, 0x7FFFFFFF }, { 0xFFFFFFFFu, 0x7FFFFFFF },
    };
    for (const auto& [stored, shown] : cases)
    {
        SCOPED_TRACE (stored);
        ScoreModel model;
        RecordClock clock;
        std::vector<ScoreBar> bars (3);
        model.addBar (bars, meter (4), 0, 0, clock);
        bars[0].notes = { note (C5, 0, 500) };
        bars[0].number = stored;
        // No finished-bar flag is set, yet the call that moves the next index past bar 0 still
        // returns laidOut.
        ASSERT_EQ (model.addBar (bars, meter (4), 0, 1, clock), ScoreModel::Added::laidOut);
        EXPECT_EQ (model.sheets()[0]->barNumber, shown);
    }
}

TEST (ScoreModel, AWideNewestBarStaysInsideTheContent)
{
    Take take;
    take.info = meter (8);
    std::vector<ScoreNote> running;
    // 32 sixteenths fill 8 beats: 8 × 118 + 37 + 20 = 1001 wide, so the content must reach 80 +
    // 1001 = 1081.
    for (int t = 0; t < 4000; t += 125)
        running.push_back (note (C5, t, t + 125));
    take.bar (running);
    const int width = take.model.sheets()[0]->width();
    EXPECT_EQ (width, 8 * 118 + 37 + 20);
    EXPECT_EQ (take.model.contentWidth, 80 + width);
}

TEST (ScoreModel, TieChains)
{
    {
        SCOPED_TRACE ("a tie across the bar line is one chain");
        Take take;
        // Tie 3 on the last quarter and tie 2 on the next bar's first quarter mark one note held
        // across the bar line.
        take.bar ({ note (C5, 1500, 2000, 3) });
        take.bar ({ note (C5, 0, 500, 2) });
        ASSERT_EQ (take.model.tieChains().size(), 1u);
        const auto& chain = take.model.tieChains()[0];
        EXPECT_TRUE (chain.active);
        ASSERT_EQ (chain.entries.size(), 2u);
        // A head's x is the bar's x plus 10 plus 37 per column before it. The fourth beat's head
        // is at 10 + 3 × 37 = 121.
        EXPECT_EQ (chain.entries[0].x, 80 + 121);
        EXPECT_EQ (chain.entries[1].x, take.barX (1) + 10);
        const auto arcs = take.model.tiesMeeting (0, 100000);
        ASSERT_EQ (arcs.size(), 1u);
        EXPECT_EQ (arcs[0].x, 80 + 121 + 8);
        // The arc starts 8 right of the first head and ends at x + w, which is 4 right of the
        // second head's x.
        EXPECT_EQ (arcs[0].w, take.barX (1) + 10 - (80 + 121) - 4);
        EXPECT_LT (arcs[0].x, take.barX (1));
        EXPECT_GT (arcs[0].x + arcs[0].w, take.barX (1)) << "drawn across the bar line";
    }
    {
        SCOPED_TRACE ("a chain inside one bar is closed at its end");
        Take take;
        // 1500 ms in 4/4 is drawn as two heads tied inside the bar, so its chain closes at the
        // bar's end.
        take.bar ({ note (C5, 0, 1500) });
        ASSERT_EQ (take.model.tieChains().size(), 1u);
        const auto& chain = take.model.tieChains()[0];
        EXPECT_TRUE (chain.active);
        EXPECT_TRUE (chain.closed);
        EXPECT_EQ (chain.entries.size(), 2u);
        // The same pitch starting the next bar does not join it.
        take.bar ({ note (C5, 0, 500, 2) });
        EXPECT_EQ (take.model.tieChains()[0].entries.size(), 2u);
    }
    {
        SCOPED_TRACE ("a note held through a whole bar");
        Take take;
        take.bar ({ note (C5, 1500, 2000, 3) });
        // Three entries come from one note: the last quarter, the whole held bar, and the first
        // quarter of the next bar. Two arcs join them.
        take.bar ({ note (C5, 0, 2000, 3) });
        take.bar ({ note (C5, 0, 500, 2) });
        ASSERT_EQ (take.model.tieChains().size(), 1u);
        EXPECT_EQ (take.model.tieChains()[0].entries.size(), 3u);
        EXPECT_EQ (take.model.tiesMeeting (0, 100000).size(), 2u);
    }
    {
        SCOPED_TRACE ("another pitch makes its own chain");
        Take take;
        take.bar ({ note (C5, 1500, 2000, 3), note (E5, 1500, 2000, 3) });
        take.bar ({ note (C5, 0, 500, 2), note (E5, 0, 500, 2) });
        ASSERT_EQ (take.model.tieChains().size(), 2u);
        for (const auto& chain : take.model.tieChains())
        {
            EXPECT_EQ (chain.entries.size(), 2u);
            // Entries of one pitch share a y, so each chain stays on one pitch.
            EXPECT_EQ (chain.entries[0].y, chain.entries[1].y);
        }
    }
}

// Notes of three or four beats come out of the layout marked as tied even when
// drawn as one head; touching the same pitch must not make them one note.
TEST (ScoreModel, TiesJoinOnlyThePiecesOfOneNote)
{
    struct Case
    {
        const char* name;
        int beats;
        std::vector<std::vector<ScoreNote>> bars;
        // arcs counts every tie arc. acrossBarLines counts the arcs that span some bar's x.
        size_t arcs, acrossBarLines;
    };
    const std::vector<Case> cases = {
        { "two whole notes of the same pitch in consecutive bars", 4, { { note (C5, 0, 2000) }, { note (C5, 0, 2000) } }, 0, 0 },
        { "whole-note chords in consecutive bars",
          4,
          { { note (C5, 0, 2000), note (E5, 0, 2000) }, { note (C5, 0, 2000), note (E5, 0, 2000) }, { note (C5, 0, 2000) } },
          0,
          0 },
        { "a whole note held across the bar line", 4, { { note (C5, 0, 2000, 3) }, { note (C5, 0, 1000, 2) } }, 1, 1 },
        { "held on through a whole bar", 4, { { note (C5, 0, 2000, 3) }, { note (C5, 0, 2000, 3) }, { note (C5, 0, 500, 2) } }, 2, 2 },
        { "released at the bar line and struck again", 4, { { note (C5, 1500, 2000, 3) }, { note (C5, 0, 2000) } }, 0, 0 },
        { "three beats filling 3/4, twice: each tied inside its bar", 3, { { note (C5, 0, 1500) }, { note (C5, 0, 1500) } }, 2, 0 },
        { "three beats held into the next bar", 3, { { note (C5, 0, 1500, 3) }, { note (C5, 0, 500, 2) } }, 2, 1 },
        { "two split notes touching inside a bar", 6, { { note (C5, 0, 1500), note (C5, 1500, 3000) } }, 2, 0 },
        { "a held note touching the next note inside its bar", 4, { { note (C5, 1500, 2000, 3) }, { note (C5, 0, 500, 2), note (C5, 500, 2000) } }, 2, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Take take;
        take.info = meter (c.beats);
        for (const auto& notes : c.bars)
            take.bar (notes);
        // 1 << 30 reaches past any content here, so every arc is returned.
        const auto arcs = take.model.tiesMeeting (0, 1 << 30);
        EXPECT_EQ (arcs.size(), c.arcs);
        size_t across = 0;
        for (const auto& arc : arcs)
            for (size_t i = 1; i < take.model.sheets().size(); ++i)
                across += arc.x < take.barX ((int) i) && take.barX ((int) i) < arc.x + arc.w ? 1 : 0;
        EXPECT_EQ (across, c.acrossBarLines);
    }
}

TEST (ScoreModel, OnlyTiesNearTheViewAreFound)
{
    Take take;
    for (int i = 0; i < 50; ++i)
    {
        // Each bar's first quarter continues the last quarter of the bar before, except in bar 0.
        // Only the final bar's held note has nothing to join, so 50 bars give 49 arcs.
        take.bar ({ note (C5, 0, 500, i == 0 ? 0 : 2), note (C5, 1500, 2000, 3) });
    }
    const auto all = take.model.tiesMeeting (0, 1 << 30);
    EXPECT_EQ (all.size(), 49u);
    const int x0 = take.barX (20), x1 = take.barX (23);
    // Must return exactly the arcs overlapping the open span from x0 to x1, counted the same way
    // from the full list below. Three bar lines fall in the span, hence at least 3.
    const auto some = take.model.tiesMeeting (x0, x1);
    size_t expected = 0;
    for (const auto& t : all)
        expected += t.x < x1 && t.x + t.w > x0 ? 1 : 0;
    EXPECT_EQ (some.size(), expected);
    EXPECT_GE (some.size(), 3u);
}

TEST (ScoreModel, CheckpointsFollowTheLaidOutNotes)
{
    Take take;
    auto a = note (C5, 0, 500);
    // clockMs is the note's playing time, read into a checkpoint's timeMs.
    a.clockMs = 2000;
    auto b = note (C5, 500, 1000);
    b.clockMs = -1;
    take.bar ({ a, b });
    auto c = note (C5, 0, 500);
    c.clockMs = 4000;
    take.bar ({ c });
    take.model.collectBars();
    const auto& cp = take.model.checkpoints();
    ASSERT_EQ (cp.size(), 3u);
    EXPECT_EQ (cp[0].timeMs, 2000);
    // Checkpoints follow the notes in laid-out order, not in clock order. The head at 0 sits at 80
    // + 10, and the head at 500 one column of 37 further on.
    EXPECT_EQ (cp[0].x, 80 + 10);
    EXPECT_EQ (cp[1].timeMs, 0) << "a note without a clock time";
    EXPECT_EQ (cp[1].x, 80 + 47);
    EXPECT_EQ (cp[2].timeMs, 4000);
    EXPECT_EQ (cp[2].x, take.barX (1) + 10);
}

TEST (ScoreModel, BarsWithoutAComponentGiveNoCheckpoints)
{
    ScoreModel model;
    RecordClock clock;
    // Only bar 0 is ever added. The notes in bars[2] never reach a sheet, so no checkpoints can
    // come from them.
    std::vector<ScoreBar> bars (3);
    bars[2].notes = { note (C5, 0, 500) };
    model.addBar (bars, meter (4), 0, 0, clock);
    model.collectBars();
    EXPECT_TRUE (model.checkpoints().empty());
    EXPECT_EQ (model.updateWidth (7), 0) << "a bar index past the copy changes nothing";
    EXPECT_EQ (model.addBar (bars, meter (4), 0, 9, clock), ScoreModel::Added::nothing);
}

TEST (Cursor, FollowsTheCheckpoints)
{
    // Each checkpoint is a time with an x: at 1000 ms x 200, at 2000 ms x 400.
    const std::vector<CursorCheckpoint> two = { { 1000, 200 }, { 2000, 400 } };
    const std::vector<CursorCheckpoint> three = { { 1000, 200 }, { 2000, 400 }, { 3000, 700 } };
    const std::vector<CursorCheckpoint> one = { { 1000, 200 } };
    constexpr int play = RecordClock::playback, idle = RecordClock::idle;

    // One tick with a clock state and a time, then the index and x the cursor must hold after it.
    struct Step
    {
        int state;
        int t;
        int index, x;
    };
    struct Case
    {
        const char* name;
        const std::vector<CursorCheckpoint>& checkpoints;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        { "not before a tick outside playback", two, { { play, 500, 0, 0 } } },
        { "before the first checkpoint", two, { { idle, 0, 0, 0 }, { play, 500, 0, 100 } } },
        { "between two", two, { { idle, 0, 0, 0 }, { play, 1500, 0, 300 } } },
        { "one checkpoint per tick", three, { { idle, 0, 0, 0 }, { play, 1500, 0, 300 }, { play, 5000, 1, 300 }, { play, 5000, 2, 300 }, { play, 5000, 2, 300 } } },
        { "after the last it stays", two, { { idle, 0, 0, 0 }, { play, 2500, 1, 0 }, { play, 2600, 1, 0 } } },
        { "lesson playback moves it too", two, { { idle, 0, 0, 0 }, { RecordClock::lessonPlayback, 1500, 0, 300 } } },
        { "a single checkpoint", one, { { idle, 0, 0, 0 }, { play, 500, 0, 100 }, { play, 1500, 0, 100 } } },
        { "playback ends: back to the start", two, { { idle, 0, 0, 0 }, { play, 2500, 1, 0 }, { play, 2600, 1, 0 }, { idle, 2600, 0, 0 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Cursor cursor;
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const auto& s = c.steps[i];
            cursor.tick (c.checkpoints, s.state, s.t);
            EXPECT_EQ (cursor.index, s.index) << "step " << i;
            EXPECT_EQ (cursor.x, s.x) << "step " << i;
        }
    }
}

TEST (Cursor, ShownOnlyDuringPlaybackAndSleepsOtherwise)
{
    const std::vector<CursorCheckpoint> two = { { 1000, 200 }, { 2000, 400 } };
    Cursor cursor;
    // needsTicks says whether a tick would change anything: never without checkpoints, and once
    // more outside playback after a tick during it.
    EXPECT_FALSE (cursor.needsTicks ({}, RecordClock::playback)) << "nothing to do without checkpoints";
    EXPECT_TRUE (cursor.needsTicks (two, RecordClock::idle)) << "the first tick outside playback is still due";
    cursor.tick (two, RecordClock::idle, 0);
    EXPECT_FALSE (cursor.needsTicks (two, RecordClock::idle));
    EXPECT_TRUE (cursor.needsTicks (two, RecordClock::playback));
    cursor.tick (two, RecordClock::playback, 1500);
    EXPECT_EQ (cursor.shownX (RecordClock::playback), std::optional<int> (300));
    EXPECT_EQ (cursor.shownX (RecordClock::playbackFinished), std::nullopt) << "no cursor once playback has ended";
    EXPECT_TRUE (cursor.needsTicks (two, RecordClock::idle)) << "the reset after playback is still due";
}

TEST (Cursor, TheViewKeepsItFiveHundredPixelsFromItsLeft)
{
    // Up to 500 nothing moves. Past it the view's x is the cursor's x less 500, so 2750 gives
    // 2250.
    EXPECT_EQ (followViewX (400), std::nullopt);
    EXPECT_EQ (followViewX (500), std::nullopt);
    EXPECT_EQ (followViewX (501), std::optional<int> (1));
    EXPECT_EQ (followViewX (2750), std::optional<int> (2250));
}

TEST (BarSheet, LaysOutOnceTheBarIsFinished)
{
    SheetInputs finished, open;
    finished.finishedBar = true;
    finished.optimise = open.optimise = true;
    ScoreBar bar;
    bar.notes = { note (C5, 0, 500) };
    const auto info = meter (3);

    {
        SCOPED_TRACE ("the recorder's flag: laid out at once, and the caller told to clear the flag");
        BarSheet sheet;
        EXPECT_TRUE (sheet.setBar (bar, info, 0, finished));
        EXPECT_TRUE (sheet.getLayout().laidOut);
        // A quarter in 3/4: 4 × 37 + 20 = 168.
        EXPECT_EQ (sheet.width(), 4 * 37 + 20);
    }
    {
        SCOPED_TRACE ("without the flag: only when the counter reaches the bar's beats");
        BarSheet sheet;
        for (int call = 1; call <= 3; ++call)
        {
            // Without the flag, setBar lays out and returns true only on the third call, matching
            // the three beats of meter (3).
            EXPECT_EQ (sheet.setBar (bar, info, 0, open), call == 3) << call;
            EXPECT_EQ (sheet.getLayout().laidOut, call == 3) << call;
            EXPECT_FALSE (sheet.isEmpty());
        }
    }
    {
        SCOPED_TRACE ("an empty bar keeps its whole rests, numbers itself and leaves the flag");
        BarSheet sheet;
        // An empty bar returns false and so leaves the caller's flag. It draws one restBlock per
        // staff in a bar 100 wide.
        EXPECT_FALSE (sheet.setBar ({}, info, 7, finished));
        EXPECT_TRUE (sheet.isEmpty());
        EXPECT_EQ (sheet.barNumber, 7);
        EXPECT_EQ (sheet.width(), 100);
        EXPECT_EQ (scoretest::countOf (sheet.getLayout().items, DrawKind::glyph, Glyph::restBlock), 2);
    }
    {
        SCOPED_TRACE ("the optimisation switch is taken from the call");
        BarSheet snapped, exact;
        ScoreBar eighth;
        eighth.notes = { note (C5, 125, 375) };
        snapped.setBar (eighth, meter (4), 0, finished);
        auto unoptimised = finished;
        unoptimised.optimise = false;
        exact.setBar (eighth, meter (4), 0, unoptimised);
        // Optimised, the eighth starting at 125 ms is moved to 250. Unoptimised, it keeps 125.
        EXPECT_EQ (snapped.getLayout().notes.at (0).startMs, 250);
        EXPECT_EQ (exact.getLayout().notes.at (0).startMs, 125);
    }
    {
        SCOPED_TRACE ("a song's bar keeps its dotted eighth; a played one is snapped");
        ScoreBar dotted;
        dotted.notes = { note (C5, 0, 375), note (E5, 375, 500) };
        auto song = dotted;
        // barWord 0 keeps the written times, so the dotted eighth stays three tied sixteenths,
        // ending at 375.
        song.barWord = 0; // as the song import marks its bars
        BarSheet played, written;
        played.setBar (dotted, meter (4), 0, finished);
        written.setBar (song, meter (4), 0, finished);
        const auto heldUntil = [] (const BarSheet& sheet) {
            int end = 0;
            for (const auto& n : sheet.getLayout().notes)
                if (n.key == C5 - 21)
                    end = std::max (end, n.endMs);
            return end;
        };
        EXPECT_EQ (heldUntil (written), 375) << "three tied sixteenths";
        EXPECT_EQ (heldUntil (played), 250);
    }
}

TEST (ScoreModel, TakesTheFinishedBarFlagOnlyWhenItLaysOutAFinishedBar)
{
    // The model is the layout's caller: it reads the clock's flags and clears
    // the finished-bar flag once a finished bar has been laid out with it.
    ScoreModel model;
    RecordClock clock;
    clock.optimisationFlag = 1;
    std::vector<ScoreBar> bars (3);
    const auto info = meter (4);
    model.addBar (bars, info, 0, 0, clock);

    clock.finishedBarFlag = 1;
    // The empty finished bar is still laid out, but the flag stays set for the next bar with
    // notes.
    ASSERT_EQ (model.addBar (bars, info, 0, 1, clock), ScoreModel::Added::laidOut);
    EXPECT_EQ (clock.finishedBarFlag.load(), 1) << "an empty bar leaves the flag for the next";

    bars[0].notes = { note (C5, 0, 500) };
    // The same bar now holds a note, so laying it out clears the flag.
    ASSERT_EQ (model.addBar (bars, info, 0, 1, clock), ScoreModel::Added::laidOut);
    EXPECT_EQ (clock.finishedBarFlag.load(), 0);
    EXPECT_TRUE (model.sheets().back()->getLayout().laidOut);
}

TEST (ScoreModel, AViewStepsBackToTheStartOfTheBarItWouldCut)
{
    Take take;
    // 5 × 37 + 20 = 205.
    take.bar ({ note (C5, 0, 500) }); // 205 wide, from 80
    take.bar ({ note (C5, 0, 500) }); // from 285
    std::vector<ScoreNote> sixteenths;
    for (int i = 0; i < 16; ++i)
        sixteenths.push_back (note (C5, 125 * i, 125 * i + 125));
    take.bar (sixteenths); // 4 * 118 + 37 + 20 = 529 wide, from 490
    take.bar ({ note (C5, 0, 500) }); // from 1019
    ASSERT_EQ (take.barX (2), 490);
    ASSERT_EQ (take.barX (3), 1019);

    struct Case
    {
        const char* name;
        int x, viewX;
    } const cases[] = {
        { "inside the first bar: the clefs show too", 200, 0 },
        { "inside the second bar", 300, 285 - 8 },
        { "just before the second bar's line", 285 - 8, 285 - 8 },
        { "at the third bar", 490 - 8, 490 - 8 },
        { "half a view into the wide third bar", 482 + 500, 482 },
        { "further into it: left as it is", 482 + 501, 482 + 501 },
        { "in the last bar", 1100, 1019 - 8 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (take.model.viewXAtBarStart (c.x), c.viewX) << c.name;
}

TEST (ScoreModel, ANoteCutIntoSeveralValuesIsTiedFromOneToTheNext)
{
    // One note per bar; as many ties as the heads drawn for it, less one.
    struct Case
    {
        const char* name;
        int startMs, endMs;
    } const cases[] = {
        { "a dotted quarter", 0, 750 },      { "a dotted quarter off the beat", 250, 1000 }, { "a dotted eighth", 0, 375 },
        { "across a beat", 375, 625 },       { "a half and a quarter", 0, 1500 },            { "a quarter alone", 500, 1000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Take take;
        take.bar ({ note (C5, c.startMs, c.endMs) });
        int heads = 0;
        // Whole, hollow and filled heads all count. Each head after the first needs one tie arc
        // back to the one before it.
        for (const auto& item : take.model.sheets()[0]->getLayout().items)
            heads += item.kind == DrawKind::glyph
                         && (item.glyph == Glyph::filledHead || item.glyph == Glyph::hollowHead || item.glyph == Glyph::wholeHead)
                         ? 1
                         : 0;
        ASSERT_GE (heads, 1);
        EXPECT_EQ ((int) take.model.tiesMeeting (0, take.model.contentWidth).size(), heads - 1);
    }
}

// Bars are placed from running sums of the widths before them; in any order
// of calls the recorder may make, a placed bar sits at 80 plus the copy's
// widths before it, as a plain sum gives.
TEST (ScoreModel, BarsArePlacedAfterTheWidthsBeforeThemInAnyOrderOfCalls)
{
    // A fixed seed makes every run take the same steps.
    const unsigned seed = 20261213;
    SCOPED_TRACE ("seed " + std::to_string (seed));
    std::mt19937 rng (seed);
    auto pick = [&] (int lo, int hi) { return lo + (int) (rng() % (unsigned) (hi - lo + 1)); };
    for (int round = 0; round < 50; ++round)
    {
        ScoreModel model;
        RecordClock clock;
        const auto info = meter (4);
        std::vector<ScoreBar> bars (3);
        model.addBar (bars, info, 0, 0, clock);
        // The reference: kFirstBarX plus the copy's widths before upTo, summed in 64 bits,
        // stopping at the end of the copy.
        auto placedAt = [&] (int upTo) {
            int64_t x = ScoreModel::kFirstBarX;
            for (int i = 0; i < upTo && i < (int) model.copy().size(); ++i)
                x += model.copy()[(size_t) i].width;
            return (int) x;
        };
        for (int step = 0; step < 200; ++step)
        {
            // k is at least 1, so k - 1 is a valid bar, and below bars.size().
            const int k = pick (1, (int) bars.size() - 1);
            switch (pick (0, 2))
            {
                case 0: // the recorder's list grows: a new bar is placed after the others
                    bars.resize (bars.size() + (size_t) pick (1, 3));
                    bars[(size_t) k].width = (uint32_t) pick (60, 400);
                    // Only a call that places a new bar is checked; other results are allowed and
                    // ignored.
                    if (model.addBar (bars, info, k, k, clock) == ScoreModel::Added::newBar)
                        ASSERT_EQ (model.sheets().back()->x, placedAt (k)) << "step " << step;
                    break;
                case 1: // a finished bar comes back with the width the recorder holds
                    bars[(size_t) k - 1].notes = { note (C5, 0, pick (1, 4) * 125) };
                    bars[(size_t) k - 1].width = (uint32_t) pick (60, 400);
                    clock.finishedBarFlag = 1;
                    // The finished bar k - 1 carries a new width and 1 to 4 quarter values of a
                    // note.
                    model.addBar (bars, info, k - 1, k, clock);
                    break;
                default: // and is laid out: the newest bar moves to its place
                    // A nonzero result means widths moved. The newest bar must then sit after the
                    // widths before k - 1.
                    if (model.updateWidth (k) != 0)
                        ASSERT_EQ (model.sheets().back()->x, placedAt (k - 1)) << "step " << step;
                    break;
            }
        }
    }
}
