/*
 * Checks layoutBar, which turns one bar's notes and meter into note segments and a list of draw
 * items, against worked cases. A table of bars lists items that must appear and items that must
 * not. Other tests check the exact splitting of long and off-beat notes into tied values, sweep
 * every start and length on the sixteenth grid, and cover the fallback picture for bars that are
 * not laid out. Each table row is laid out twice to show the picture repeats, and every item must
 * fit inside the returned width; a few key-to-staff helpers are also checked directly.
 */
#include "ScoreTestSupport.h"

#include "score/BarLayout.h"
#include "score/KeyStaff.h"

#include <gtest/gtest.h>

using namespace score;
using scoretest::contains;
using scoretest::describe;
using scoretest::meter;
using scoretest::note;

namespace
{
// Pitch numbers given to note(). In the 4/4 cases a C5 head sits at y 120. headTopY below is
// called with the pitch minus 21.
constexpr int C3 = 48, C4 = 60, D4 = 62, F4 = 65, B3 = 59, Cs4 = 61, Fs4 = 66, C5 = 72, D5 = 74, E4 = 64, G5 = 79, F6 = 89, F7 = 101;

// Builders for expected items that fix each glyph's size, so a row gives only positions: heads are
// 8 by 8, signs and the quarter rest 8 by 16, and the rest block 15 by 4.
DrawItem head (Glyph g, int x, int y) { return glyphItem (g, x, y, 8, 8); }
DrawItem filled (int x, int y) { return head (Glyph::filledHead, x, y); }
DrawItem sign (Glyph g, int x, int y) { return glyphItem (g, x, y, 8, 16); }
DrawItem quarterRest (int x, int y) { return glyphItem (Glyph::quarterRest, x, y, 8, 16); }
DrawItem block (int x, int y) { return glyphItem (Glyph::restBlock, x, y, 15, 4); }
// A ledger line runs from 4 px left of the head's x to 12 px right of it, 16 px across an 8 px
// head.
DrawItem ledger (int headX, int y) { return horizontalLine (headX - 4, headX + 12, y); }

// One table row: the bar to lay out, its expected width, items that must be drawn, items that must
// not be, and the options that differ from the defaults.
struct LayoutCase
{
    const char* name;
    BarInfo info;
    std::vector<ScoreNote> notes;
    int width;
    std::vector<DrawItem> present;
    std::vector<DrawItem> absent;
    // Passed to LayoutOptions::handLayout. The hands-by-channel row sets 1, and layOut names
    // channel 0 as the right hand.
    uint8_t handLayout = 0;
    bool optimise = true; // off: laid out as written, like a song's bars
};

// Returns the notes with every channel set to the given one, for rows that place notes by hand.
std::vector<ScoreNote> onHand (std::vector<ScoreNote> notes, uint8_t channel)
{
    for (auto& n : notes)
        n.channel = channel;
    return notes;
}

// Returns a followed by b, keeping a's notes first.
std::vector<ScoreNote> join (std::vector<ScoreNote> a, const std::vector<ScoreNote>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// Built once, on the first call. Coordinates are pixels with y growing downward. Beat heads start
// at x 10 and step 37 per beat (10, 47, 84). Slots inside a split beat step 27 (10, 37, 64, 91).
// An up stem stands at the head's x + 8 and reaches y 80 for a head at y 120. The bar line is
// drawn at width - 1.
const std::vector<LayoutCase>& layoutCases()
{
    // Widths follow from column sizes. The plain 4/4 bar is 205 = 5 * 37 + 20. Replacing one 37 px
    // beat with an eighth-split beat of 64 gives 232, and with a sixteenth-split beat of 118 gives
    // 118 + 4 * 37 + 20. With optimise on, the note from 125 to 375 ms is drawn as an eighth rest
    // and an eighth with one flag. The note from 125 to 250 ms keeps its sixteenth slot among
    // sixteenth rests.
    static const std::vector<LayoutCase> cases = {
        { "quarter on beat 1",
          meter (4),
          { note (C5, 0, 500) },
          205,
          { filled (10, 120), quarterRest (54, 120), block (91, 124), block (54, 246), verticalLine (204, 113, 270), verticalLine (18, 80, 122) },
          {} },
        { "optimised eighth",
          meter (4),
          { note (C5, 125, 375) },
          232,
          { sign (Glyph::eighthRest, 10, 120), filled (37, 120), sign (Glyph::flagUp, 45, 80), quarterRest (81, 120), block (118, 124),
            block (81, 246) },
          { sign (Glyph::flagUp, 45, 88) } },
        { "sixteenth keeps its place",
          meter (4),
          { note (C5, 125, 250) },
          118 + 4 * 37 + 20,
          { filled (37, 120), sign (Glyph::sixteenthRest, 10, 120), sign (Glyph::sixteenthRest, 64, 120), sign (Glyph::sixteenthRest, 91, 120) },
          {} },
        { "two beats make a half", meter (4), { note (C5, 0, 1000) }, 205, { head (Glyph::hollowHead, 10, 120), block (91, 124) }, {} },
        { "four beats make a whole",
          meter (4),
          { note (C5, 0, 2000) },
          205,
          { head (Glyph::wholeHead, 10, 120), block (54, 246) },
          { verticalLine (18, 80, 122), quarterRest (54, 120) } },
        { "three beats: half tied to quarter",
          meter (4),
          { note (C5, 0, 1500) },
          205,
          { head (Glyph::hollowHead, 10, 120), filled (84, 120), quarterRest (128, 120) },
          {} },
        { "a chord's second on both sides of the stem", meter (4), { note (C5, 0, 500), note (D5, 0, 500) }, 205, { filled (10, 120), filled (18, 116) }, {} },
        { "F sharp then F natural",
          meter (4),
          { note (Fs4, 0, 500), note (F4, 500, 1000) },
          205,
          { sign (Glyph::sharp, 0, 132), filled (10, 136), sign (Glyph::natural, 37, 132), filled (47, 136) },
          {} },
        { "C sharp as D flat, then D natural, C plain",
          meter (4),
          { note (Cs4, 0, 500), note (D4, 500, 1000), note (C4, 1000, 1500) },
          205,
          { sign (Glyph::flat, 0, 138), sign (Glyph::natural, 37, 140), filled (84, 148) },
          { sign (Glyph::natural, 74, 144) } },
        { "F7 seven steps above F6", meter (4), { note (F6, 0, 500), note (F7, 500, 1000) }, 205, { filled (18, 80), filled (55, 52) }, {} },
        { "hands by channel",
          meter (4),
          join (onHand ({ note (B3, 0, 500) }, 0), onHand ({ note (D5, 500, 1000) }, 1)),
          205,
          { filled (10, 152), ledger (10, 152), ledger (10, 144), filled (55, 194), ledger (55, 198), ledger (55, 230) },
          {},
          1 },
        { "ledger lines at A0 and C8",
          meter (4),
          { note (21, 0, 500), note (108, 500, 1000) },
          205,
          { filled (10, 318), ledger (10, 318), ledger (10, 270), filled (55, 36), ledger (55, 40), ledger (55, 104) },
          { ledger (10, 326), ledger (55, 32), ledger (55, 112) } },
        { "2/4", meter (2), { note (C5, 0, 500) }, 3 * 37 + 20, { quarterRest (54, 120), block (17, 246) }, {} },
        { "3/4", meter (3), { note (C5, 0, 500) }, 4 * 37 + 20, { block (54, 124), block (54, 246) }, {} },
        { "6/4: a half rest completes the first three beats, a half and a quarter the last three",
          meter (6),
          { note (C5, 0, 500) },
          7 * 37 + 20,
          { block (54, 124), block (128, 124), quarterRest (202, 120), block (91, 246) },
          { quarterRest (54, 120) } },
        { "eighths of a beat beamed once",
          meter (4),
          { note (C5, 0, 250), note (C5, 250, 500) },
          64 + 4 * 37 + 20,
          { beamItem (18, 45, 80) },
          { sign (Glyph::flagUp, 18, 80), sign (Glyph::flagUp, 45, 80) } },
        { "sixteenths beamed twice",
          meter (4),
          { note (C5, 0, 125), note (C5, 125, 250), note (C5, 250, 375), note (C5, 375, 500) },
          118 + 4 * 37 + 20,
          { beamItem (18, 45, 80), beamItem (18, 45, 95), beamItem (45, 72, 80), beamItem (72, 99, 95) },
          { sign (Glyph::flagUp, 99, 80) } },
        { "two sixteenths and an eighth: the second beam joins the sixteenths only",
          meter (4),
          { note (C5, 0, 125), note (C5, 125, 250), note (C5, 250, 500) },
          118 + 4 * 37 + 20,
          { beamItem (18, 45, 80), beamItem (18, 45, 95), beamItem (45, 72, 80) },
          { beamItem (45, 72, 95) } },
        { "a lone sixteenth has two flags",
          meter (4),
          { note (C5, 0, 125) },
          118 + 4 * 37 + 20,
          { sign (Glyph::flagUp, 18, 80), sign (Glyph::flagUp, 18, 88) },
          {} },
        { "the beat's first group sets the stem direction",
          meter (4),
          { note (G5, 0, 250), note (E4, 250, 500) },
          64 + 4 * 37 + 20,
          { verticalLine (18, 109, 180), verticalLine (45, 145, 180), beamItem (18, 45, 180), filled (18, 104), filled (45, 140) },
          {} },
        { "a dotted eighth and a sixteenth: one beam over the tie, the second beam on the sixteenths",
          meter (4),
          { note (C5, 0, 375), note (C5, 375, 500) },
          118 + 4 * 37 + 20,
          { filled (10, 120), filled (64, 120), filled (91, 120), beamItem (18, 72, 80), beamItem (72, 99, 80), beamItem (72, 99, 95) },
          { sign (Glyph::flagUp, 18, 80), beamItem (18, 72, 95), filled (37, 120) },
          0,
          false },
        { "a sixteenth and a dotted eighth: the eighth's part beamed once",
          meter (4),
          { note (C5, 0, 125), note (C5, 125, 500) },
          118 + 4 * 37 + 20,
          { beamItem (18, 45, 80), beamItem (18, 45, 95), beamItem (45, 72, 80) },
          { beamItem (45, 72, 95), filled (91, 120), sign (Glyph::flagUp, 72, 80) },
          0,
          false },
        { "sixteenths two slots apart with a rest between keep their flags",
          meter (4),
          { note (C5, 125, 250), note (C5, 375, 500) },
          118 + 4 * 37 + 20,
          { sign (Glyph::sixteenthRest, 64, 120), sign (Glyph::flagUp, 45, 80), sign (Glyph::flagUp, 45, 88), sign (Glyph::flagUp, 99, 80),
            sign (Glyph::flagUp, 99, 88) },
          { beamItem (45, 99, 80) },
          0,
          false },
        { "eighths beside the other staff's sixteenths share a beam",
          meter (4),
          { note (C5, 0, 250), note (C5, 250, 500), note (C3, 0, 125), note (C3, 125, 250), note (C3, 250, 375), note (C3, 375, 500) },
          118 + 4 * 37 + 20,
          { beamItem (18, 72, 80) },
          { sign (Glyph::flagUp, 18, 80), sign (Glyph::flagUp, 72, 80) },
          0,
          false },
        { "a lone eighth on a downward stem",
          meter (4),
          { note (G5, 250, 500) },
          232,
          { sign (Glyph::flagDown, 45, 128), filled (45, 104) },
          { sign (Glyph::flagDown, 45, 120) } },
    };
    return cases;
}

// Lays out a row with channel 0 as the right hand. finished keeps its default, under which these
// bars are laid out; BarsThatAreNotLaidOut clears it to get the bare bar.
BarLayout layOut (const LayoutCase& c)
{
    LayoutOptions options;
    options.handLayout = c.handLayout;
    options.rightHandChannel = 0;
    options.optimise = c.optimise;
    return layoutBar (c.notes, c.info, options);
}
} // namespace

TEST (BarLayout, DrawsTheExpectedItems)
{
    for (const auto& c : layoutCases())
    {
        SCOPED_TRACE (c.name);
        const auto bar = layOut (c);
        EXPECT_TRUE (bar.laidOut);
        EXPECT_EQ (bar.width, c.width);
        // Present and absent items are checked by membership only, so a row names just the items
        // it is about and ignores the rest of the picture.
        for (const auto& item : c.present)
            EXPECT_TRUE (contains (bar.items, item)) << "missing " << describe (item) << "\n in " << describe (bar.items);
        for (const auto& item : c.absent)
            EXPECT_FALSE (contains (bar.items, item)) << "unexpected " << describe (item);
        // Every item must lie within the returned width, so a width that is too small fails even
        // when all expected items are present.
        EXPECT_TRUE (scoretest::allInside (bar.items, bar.width)) << describe (bar.items);
        // A second layout of the same row must give an equal item list in the same order.
        EXPECT_EQ (layOut (c).items, bar.items) << "the same bar gives the same picture";
    }
}

// Reads the note segments rather than the picture. Each expected tuple is one segment's start,
// end, valueKind and tie, in segment order.
TEST (BarLayout, NoteValuesAndTiesOfLongNotes)
{
    struct Expect
    {
        const char* name;
        std::vector<ScoreNote> notes;
        std::vector<std::tuple<int, int, int, int>> laidOut; // start, end, valueKind, tie
    };
    // With the 500 ms beats of meter (4), valueKind 0 to 4 are 2000, 1000, 500, 250 and 125 ms.
    // The fourth argument of note() sets the tie: 2 on an unsplit whole comes back as 1, and 3
    // passes through unchanged.
    const std::vector<Expect> cases = {
        { "half", { note (C5, 0, 1000) }, { { 0, 1000, 1, 0 } } },
        { "whole from a held note", { note (C5, 0, 2000, 2) }, { { 0, 2000, 0, 1 } } },
        { "half tied to quarter", { note (C5, 0, 1500) }, { { 0, 1000, 1, 1 }, { 1000, 1500, 2, 1 } } },
        // Every segment of a split note is tied, the first included, or the
        // tie to the second would not be drawn.
        { "off-beat start ties into the next beat", { note (C5, 375, 625) }, { { 375, 500, 4, 1 }, { 500, 625, 4, 1 } } },
        { "three slots: an eighth tied to a sixteenth", { note (C5, 0, 375) }, { { 0, 250, 3, 1 }, { 250, 375, 4, 1 } } },
        { "a dotted quarter: a quarter tied to an eighth", { note (C5, 0, 750) }, { { 0, 500, 2, 1 }, { 500, 750, 3, 1 } } },
        { "into the next bar keeps its tie", { note (C5, 1500, 2000, 3) }, { { 1500, 2000, 2, 3 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LayoutOptions exact;
        exact.optimise = false; // the optimisation would snap these lengths to eighths and quarters
        const auto bar = layoutBar (c.notes, meter (4), exact);
        ASSERT_EQ (bar.notes.size(), c.laidOut.size());
        for (size_t i = 0; i < c.laidOut.size(); ++i)
        {
            const auto [start, end, kind, tie] = c.laidOut[i];
            EXPECT_EQ (bar.notes[i].startMs, start) << i;
            EXPECT_EQ (bar.notes[i].endMs, end) << i;
            EXPECT_EQ (bar.notes[i].valueKind, kind) << i;
            EXPECT_EQ (bar.notes[i].tie, tie) << i;
            // Every segment gets a nonzero column position; the first column is at x 10.
            EXPECT_NE (bar.notes[i].x, 0) << i;
        }
    }
}

TEST (BarLayout, DottedEighthsAreAnEighthAndASixteenth)
{
    // A dotted eighth from each sixteenth of a beat, across beat lines, and
    // as the piece of a longer note, in the meters the score shows: each value
    // starts on a multiple of its own length.
    struct Expect
    {
        const char* name;
        int beats;
        ScoreNote played;
        std::vector<std::tuple<int, int, int>> laidOut; // start, end, valueKind
    };
    // Each split starts every value on a multiple of its own length. For example, 625 to 1000
    // becomes a sixteenth at 625 and then an eighth at 750, because an eighth cannot start at 625.
    // The 6/8 rows use meter (6), whose bar ends at 3000 ms, six 500 ms beats.
    const std::vector<Expect> cases = {
        { "4/4, on the beat", 4, note (C5, 500, 875), { { 500, 750, 3 }, { 750, 875, 4 } } },
        { "4/4, from the second sixteenth", 4, note (C5, 625, 1000), { { 625, 750, 4 }, { 750, 1000, 3 } } },
        { "4/4, from the third sixteenth, across the beat", 4, note (C5, 750, 1125), { { 750, 1000, 3 }, { 1000, 1125, 4 } } },
        { "4/4, from the fourth sixteenth, across the beat", 4, note (C5, 875, 1250), { { 875, 1000, 4 }, { 1000, 1250, 3 } } },
        { "4/4, a beat and a dotted eighth from the second sixteenth",
          4,
          note (C5, 125, 875),
          { { 125, 250, 4 }, { 250, 500, 3 }, { 500, 750, 3 }, { 750, 875, 4 } } },
        { "4/4, ending three sixteenths into its last beat", 4, note (C5, 0, 875), { { 0, 500, 2 }, { 500, 750, 3 }, { 750, 875, 4 } } },
        { "3/4, last beat on the beat", 3, note (C5, 1000, 1375), { { 1000, 1250, 3 }, { 1250, 1375, 4 } } },
        { "3/4, last beat from the second sixteenth", 3, note (C5, 1125, 1500), { { 1125, 1250, 4 }, { 1250, 1500, 3 } } },
        { "3/4, across the bar's middle beat line", 3, note (C5, 875, 1250), { { 875, 1000, 4 }, { 1000, 1250, 3 } } },
        { "6/8, on the fourth beat", 6, note (C5, 1500, 1875), { { 1500, 1750, 3 }, { 1750, 1875, 4 } } },
        { "6/8, sixth beat from the second sixteenth", 6, note (C5, 2625, 3000), { { 2625, 2750, 4 }, { 2750, 3000, 3 } } },
        { "6/8, across the third beat line", 6, note (C5, 1250, 1625), { { 1250, 1500, 3 }, { 1500, 1625, 4 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LayoutOptions exact;
        exact.optimise = false;
        const auto bar = layoutBar ({ c.played }, meter (c.beats), exact);
        ASSERT_EQ (bar.notes.size(), c.laidOut.size()) << describe (bar.items);
        for (size_t i = 0; i < c.laidOut.size(); ++i)
        {
            const auto [start, end, kind] = c.laidOut[i];
            EXPECT_EQ (bar.notes[i].startMs, start) << i;
            EXPECT_EQ (bar.notes[i].endMs, end) << i;
            EXPECT_EQ (bar.notes[i].valueKind, kind) << i;
            EXPECT_EQ (bar.notes[i].tie, 1) << i << ": every value of a split note is tied";
        }
    }
}

TEST (BarLayout, ANoteTakesAtMostTwoValuesInEachBeat)
{
    // Every start and length on the sixteenth grid of 3/4, 4/4 and 6/8 as the
    // score shows it: a note keeps its start and length, its values follow on
    // without gaps, and no beat holds more than two of them (three slots of a
    // beat are one dotted eighth, not three sixteenths).
    for (int beats : { 3, 4, 6 })
        for (int start = 0; start < 4 * beats; ++start)
            for (int length = 1; start + length <= 4 * beats; ++length)
            {
                SCOPED_TRACE (std::to_string (beats) + " beats, sixteenths " + std::to_string (start) + " to " + std::to_string (start + length));
                LayoutOptions exact;
                exact.optimise = false;
                // Sixteenth slot n starts at n * 125 ms, so in 4/4 a start of 3 and a length of 6
                // plays from 375 to 1125 ms.
                const auto bar = layoutBar ({ note (C5, start * 125, (start + length) * 125) }, meter (beats), exact);
                ASSERT_FALSE (bar.notes.empty());
                EXPECT_EQ (bar.notes.front().startMs, start * 125);
                // Counts segments by the beat in which they start, at 500 ms per beat, so a
                // segment starting at 1125 ms counts for beat index 2.
                std::vector<int> valuesInBeat ((size_t) beats, 0);
                for (size_t i = 0; i < bar.notes.size(); ++i)
                {
                    // Each segment must begin where the previous one ended. With the first start
                    // and the last end checked, this shows the values cover the note exactly and
                    // without gaps.
                    if (i > 0)
                        EXPECT_EQ (bar.notes[i].startMs, bar.notes[i - 1].endMs) << i;
                    ++valuesInBeat[(size_t) (bar.notes[i].startMs / 500)];
                }
                EXPECT_EQ (bar.notes.back().endMs, (start + length) * 125);
                for (int b = 0; b < beats; ++b)
                    EXPECT_LE (valuesInBeat[(size_t) b], 2) << "beat " << b + 1;
            }
}

TEST (BarLayout, SegmentsCarryTheirClockTimes)
{
    // With default options, a 1500 ms note still splits at 1000 ms into a half and a quarter. The
    // second segment's clock time is 4000 + 1000.
    auto n = note (C5, 0, 1500);
    n.clockMs = 4000;
    const auto bar = layoutBar ({ n }, meter (4), {});
    ASSERT_EQ (bar.notes.size(), 2u);
    EXPECT_EQ (bar.notes[0].clockMs, 4000);
    EXPECT_EQ (bar.notes[1].clockMs, 5000);
}

TEST (BarLayout, BarsThatAreNotLaidOut)
{
    // The fallback picture: a bar line at x 99, matching the fixed width of 100, and a rest block
    // on each staff at y 120 and y 246.
    const DrawList wholeRests = { verticalLine (99, 113, 270), block (42, 120), block (42, 246) };

    EXPECT_EQ (layoutBar ({}, meter (4), {}).items, wholeRests) << "an empty bar shows whole rests";

    // Each setting below makes layoutBar give up, with laidOut false, the fallback picture and
    // width 100: a zero tempo, a 3 ms beat, nine beats and no beats.
    BarInfo zeroTempo = meter (4);
    zeroTempo.tempo = 0;
    BarInfo zeroBeat = meter (4);
    zeroBeat.msPerBeat = 3;
    BarInfo nineBeats = meter (9);
    BarInfo noBeats = meter (0);
    for (const auto& info : { zeroTempo, zeroBeat, nineBeats, noBeats })
    {
        const auto bar = layoutBar ({ note (C5, 0, 500) }, info, {});
        EXPECT_FALSE (bar.laidOut);
        EXPECT_EQ (bar.items, wholeRests);
        EXPECT_EQ (bar.width, 100);
    }

    // A bar whose notes are not finished draws only its bar line, without the rests.
    LayoutOptions unfinished;
    unfinished.finished = false;
    const auto pending = layoutBar ({ note (C5, 0, 500) }, meter (4), unfinished);
    EXPECT_FALSE (pending.laidOut);
    EXPECT_EQ (pending.items, DrawList { verticalLine (99, 113, 270) }) << "notes waiting for the bar's end: a bare bar";
}

TEST (BarLayout, CopyLeavesOutNotesItCannotPlace)
{
    ScoreNote lowKey = note (C5, 0, 500);
    lowKey.key = -1;
    ScoreNote highKey = note (C5, 0, 500);
    highKey.key = 88;
    // Only two of these six notes are kept. Keys -1 and 88 are dropped, as are a note starting at
    // 2000 ms (the end of the 4/4 bar) and one starting at -5 ms. The D5 from 500 to 400 and the
    // note from 1500 to 99999 are kept and clipped.
    const auto bar = layoutBar ({ lowKey, highKey, note (C5, 2000, 2100), note (C5, -5, 100), note (C5, 1500, 99999), note (D5, 500, 400) },
                                meter (4), {});
    ASSERT_EQ (bar.notes.size(), 2u);
    EXPECT_EQ (bar.notes[0].startMs, 500) << "an end before its start is clipped to the start";
    EXPECT_EQ (bar.notes[1].startMs, 1500);
    EXPECT_EQ (bar.notes[1].endMs, 2000) << "an end past the bar is clipped to the bar's end";
}

TEST (BarLayout, LayoutFieldsFromAFileAreIgnored)
{
    auto n = note (C5, 0, 500);
    n.valueKind = 0;
    n.x = 999;
    n.stemDown = 1;
    // Layout fields on the input are replaced. A 500 ms note comes back as a quarter (valueKind 2)
    // in the first column (x 10), whatever valueKind and x it arrived with.
    const auto bar = layoutBar ({ n }, meter (4), {});
    ASSERT_EQ (bar.notes.size(), 1u);
    EXPECT_EQ (bar.notes[0].valueKind, 2);
    EXPECT_EQ (bar.notes[0].x, 10);
}

TEST (KeyToStaff, TableExamples)
{
    const auto& t = keyToStaffTable();
    // Spot values of keyToStaffTable, indexed by key.
    const std::pair<int, int> examples[] = { { 0, 0 }, { 1, 385 }, { 39, 23 }, { 40, 408 }, { 45, 154 }, { 80, 47 }, { 81, 175 }, { 87, 51 } };
    for (auto [key, value] : examples)
        EXPECT_EQ (t[(size_t) key], value) << "key " << key;

    ScoreNote c4 = note (C4, 0, 1), b3 = note (B3, 0, 1);
    // With the second argument 0 the staff goes by pitch, putting C4 on the treble staff and B3 on
    // the bass. With 1, B3 on channel 3 is treble because its channel matches the third argument.
    EXPECT_TRUE (isTrebleNote (c4, 0, 0));
    EXPECT_FALSE (isTrebleNote (b3, 0, 0));
    b3.channel = 3;
    EXPECT_TRUE (isTrebleNote (b3, 1, 3)) << "by channel, pitch does not matter";
    // The F seven steps above sits 28 px higher, 4 px a step, as in the table row whose F6 and F7
    // heads are at y 80 and 52.
    EXPECT_EQ (headTopY (F7 - 21, true) + 28, headTopY (F6 - 21, true));
}

TEST (BarLayout, BeatsThatAreNotAMultipleOfFourMilliseconds)
{
    // 130 BPM: 461-ms beats of four 115-ms slots leave a last millisecond that
    // belongs to no slot; a note there stays in the beat's last column.
    LayoutOptions exact;
    exact.optimise = false;
    // The notes are given out of order, and bar.notes comes back ordered by start, so the note at
    // 460 ms is the second segment.
    const auto bar = layoutBar ({ note (C5, 460, 461), note (C5, 0, 115) }, meter (4, 130), exact);
    ASSERT_EQ (bar.notes.size(), 2u);
    // The fourth slot column is at 3 * 27 + 10 = 91, the column of a note at 3 * 115 = 345 ms.
    EXPECT_EQ (bar.notes[1].x, 3 * 27 + 10);
    // The first beat is split into sixteenth slots, so the width is that of a bar with one 118 px
    // beat.
    EXPECT_EQ (bar.width, 118 + 4 * 37 + 20);
    EXPECT_TRUE (scoretest::allInside (bar.items, bar.width));
}
