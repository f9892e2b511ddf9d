#include "record/Quantiser.h"

#include <gtest/gtest.h>

#include <limits>

using quantiser::quantize;
using quantiser::quantizeBar;

TEST (Quantiser, TimesToTheQuarterBeatGrid)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    struct Case
    {
        int64_t t;
        bool isEnd;
        int32_t expected;
    };
    // 500 ms beats, four to the bar (2000 ms).
    const Case cases[] = {
        { 0, false, 0 },       { 61, false, 0 },       { 62, false, 125 },    { 186, false, 125 },
        { 187, false, 250 },   { 312, false, 375 },    { 437, false, 500 },   { 61, true, 125 },
        { 0, true, 125 },      { 561, true, 500 },     { 1940, false, 1875 }, { 1940, true, 2000 },
        { 1999, false, 1875 }, { 2000, false, 1875 }, // the bar line itself: a start stays inside
        { 2000, true, 2000 },  { 2200, false, 1875 }, { 65535, false, 65535 }, { 65535, true, 65535 },
        { kMax, false, 1875 }, { kMax, true, kMax - 22 }, // computed wide, clamped, never wrapped
        { kMin, false, kMin + 148 }, { kMin, true, kMin + 148 },
        { -1, false, 0 },      { -100, true, 125 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (quantize (c.t, c.isEnd, 500, 4), c.expected) << "t " << c.t << (c.isEnd ? " end" : " start");
}

// A saved bar is quantised again when it is loaded: every time the grid
// gives must be a fixed point of it, at every tempo the program can set.
TEST (Quantiser, TheGridIsItsOwnFixedPointAtEveryTempo)
{
    for (int bpm = 20; bpm <= 280; ++bpm)
        for (int beats : { 2, 3, 4, 6 })
        {
            const int32_t m = 60000 / bpm;
            const int64_t barLength = (int64_t) m * beats;
            for (int64_t t = 0; t <= barLength + m; t += 7)
                for (bool isEnd : { false, true })
                {
                    const auto once = quantize (t, isEnd, m, beats);
                    ASSERT_EQ (quantize (once, isEnd, m, beats), once) << bpm << " BPM, " << beats << " beats, t " << t << (isEnd ? " end" : " start");
                    if (! isEnd)
                        ASSERT_LT (once, barLength) << "a start stays inside its bar";
                }
        }
    // 96 BPM: 625 ms beats; a start at the bar line goes to the last grid point.
    EXPECT_EQ (quantize (2500, false, 625, 4), 1875 + 468);
}

namespace
{
ScoreNote note (int key, int32_t start, int32_t end, uint8_t tie = 0)
{
    ScoreNote n;
    n.key = key;
    n.startMs = start;
    n.endMs = end;
    n.tie = tie;
    return n;
}

struct Shown
{
    int key;
    int32_t start, end;
    int tie;
    bool operator== (const Shown& o) const { return key == o.key && start == o.start && end == o.end && tie == o.tie; }
};

std::ostream& operator<< (std::ostream& os, const Shown& s)
{
    return os << "{" << s.key << " " << s.start << ".." << s.end << " tie " << s.tie << "}";
}

std::vector<Shown> shown (const ScoreBar& b)
{
    std::vector<Shown> out;
    for (auto& n : b.notes)
        out.push_back ({ n.key, n.startMs, n.endMs, n.tie });
    return out;
}
} // namespace

// A note at a bar line, as the capture leaves it in the two bars, and what
// quantising both bars in turn shows.
TEST (Quantiser, TiesAtTheBarLine)
{
    constexpr int32_t open = ScoreNote::kOpen;
    struct Case
    {
        const char* name;
        std::vector<ScoreNote> first, second;
        std::vector<Shown> firstShown, secondShown;
    };
    const Case cases[] = {
        { "held across the line, released in the next bar",
          { note (40, 1000, open) }, { note (40, open, 900) },
          { { 40, 1000, 2000, 3 } }, { { 40, 0, 875, 2 } } },
        { "held through the whole next bar",
          { note (40, 1000, open) }, {},
          { { 40, 1000, 2000, 3 } }, { { 40, 0, 2000, 3 } } },
        { "released less than half a beat after the line",
          { note (40, 1000, open) }, { note (40, open, 100) },
          { { 40, 1000, 2000, 3 } }, {} },
        { "struck less than half a beat before the end, released late in the next bar",
          { note (40, 1900, open) }, { note (40, open, 700) },
          {}, { { 40, 0, 750, 2 } } },
        { "struck less than half a beat before the end, released just after the line",
          { note (40, 1900, open) }, { note (40, open, 100) },
          {}, {} },
    };
    BarInfo info;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<ScoreBar> bars (3);
        bars[0].notes = c.first;
        bars[1].notes = c.second;
        quantizeBar (bars, 0, info, true);
        quantizeBar (bars, 1, info, true);
        EXPECT_EQ (shown (bars[0]), c.firstShown);
        EXPECT_EQ (shown (bars[1]), c.secondShown);
    }
}

TEST (Quantiser, SavedBarsStayAsTheyAreWithoutCarry)
{
    BarInfo info;
    std::vector<ScoreBar> bars (2);
    bars[0].notes = { note (40, 1000, 2000, 3) };
    bars[1].notes = { note (40, 0, 1000, 2), note (45, 125, 375), note (47, 1875, 2000, 3) };
    auto again = bars;
    quantizeBar (again, 1, info, false);
    EXPECT_EQ (shown (again[1]), shown (bars[1]));
    quantizeBar (again, 1, info, true); // the carry would add nothing here: the key is present
    EXPECT_EQ (shown (again[1]), shown (bars[1]));

    // A tie that ended just after the bar line left nothing in the next bar;
    // replaying with the carry would invent a whole-bar note.
    std::vector<ScoreBar> tieEnded (2);
    tieEnded[0].notes = { note (40, 1000, 2000, 3) };
    quantizeBar (tieEnded, 1, info, false);
    EXPECT_TRUE (tieEnded[1].notes.empty());
}

TEST (Quantiser, OtherMetersAndTempos)
{
    // 3/4 at 137 BPM: 437 ms beats, a 1311 ms bar, 109 ms quarter steps.
    // A start at the bar's end goes to its last grid point, 874 + 3 * 109.
    EXPECT_EQ (quantize (1300, false, 437, 3), 874 + 327);
    EXPECT_EQ (quantize (1300, true, 437, 3), 1311);
    EXPECT_EQ (quantize (500, false, 437, 3), 437 + 109);
    // 280 BPM, the fastest: 214 ms beats.
    EXPECT_EQ (quantize (214 * 2 + 100, false, 214, 2), 214 + 3 * 53);
}
