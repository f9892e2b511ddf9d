#include "settings/EqGraphMapping.h"
#include "widgets/eqfilterShow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

// The graph's sizes at the page's start size and as the window grows.
TEST (EqGraphMapping, EveryFrequencyAndGainComesBackFromItsPixel)
{
    const std::pair<int, int> sizes[] = { { 616, 248 }, { 560, 288 }, { 770, 310 }, { 924, 372 }, { 1232, 496 } };
    for (auto [w, h] : sizes)
    {
        for (int f = 0; f <= 127; ++f)
            EXPECT_EQ (eqgraph::xToFreq (eqgraph::freqToX (f, w), w), f) << w << "x" << h << " frequency " << f;
        for (int g = -12; g <= 12; ++g)
            EXPECT_EQ (-eqgraph::yToReportedHeight (eqgraph::gainToY (g, h), h), g) << w << "x" << h << " gain " << g;
    }
}

TEST (EqGraphMapping, HandlesAtTheStartValuesAndBeyondTheEdges)
{
    EXPECT_EQ (eqgraph::freqToX (32, 616), 155);
    EXPECT_EQ (eqgraph::freqToX (95, 616), 460);
    EXPECT_EQ (eqgraph::gainToY (0, 248), 124);
    EXPECT_EQ (eqgraph::minY (248), 9);
    EXPECT_EQ (eqgraph::maxY (248), 238);

    EXPECT_EQ (eqgraph::yToReportedHeight (0, 248), -12) << "dropped at the top: gain +12";
    EXPECT_EQ (eqgraph::yToReportedHeight (238, 248), 12) << "the bottom limit: gain -12, not -13";
    EXPECT_EQ (eqgraph::yToReportedHeight (5000, 248), 12);
    EXPECT_EQ (eqgraph::xToFreq (900, 616), 127) << "beyond the right edge";
    EXPECT_EQ (eqgraph::xToFreq (-40, 616), 0) << "left of the graph";
    EXPECT_EQ (eqgraph::xToFreq (10, 0), 0) << "a graph with no width reports 0";
}

namespace
{
// The response curve's formula written out again: a rising treble shelf and a
// falling bass shelf, each 2 x 100 px wide, added about the centre line. It
// pins the formula column by column against a change; the points worked out
// by hand further down are what show the curve itself right.
int expectedColumn (int column, float tx, float ty, float bx, float by, int h)
{
    const float mid = (float) h / 2.0f, d = 100.0f, x = (float) column;
    const float st = (ty - mid) / (2.0f * d), sb = (by - mid) / (2.0f * d);
    const std::function<std::optional<float> (float)> treble = [&] (float at) -> std::optional<float>
    {
        if (at < tx - d)
            return std::nullopt;
        if (at <= tx)
            return mid + (at - (tx - d)) * (at - (tx - d)) / d * st;
        if (at <= tx + d)
        {
            const auto p = treble (std::floor (tx)).value_or (mid);
            return p + (1.0f + (tx + d - at) / d) * (at - tx) * st;
        }
        return ty;
    };
    std::optional<float> bass;
    if (x < bx - d)
        bass = by;
    else if (x <= bx)
        bass = (2.0f - (bx - x) / d) * (bx - x) * sb + d * sb + mid;
    else if (x <= bx + d)
        bass = (bx + d - x) * (bx + d - x) / d * sb + mid;
    const auto t = treble (x);

    int y = (int) mid;
    if (t && bass)
        y = mid >= *t && mid >= *bass ? (int) (mid - (float) std::min ((int) mid, 2 * (int) mid - (int) *bass - (int) *t))
                                      : (int) *bass - (int) mid + (int) *t;
    else if (t)
        y = (int) *t;
    else if (bass)
        y = (int) *bass;
    return std::clamp (y, 0, h);
}
} // namespace

TEST (EqGraph, TheResponseCurveFollowsTheShelvesOfItsHandles)
{
    struct Case
    {
        const char* name;
        int bassGain, bassFreq, trebleGain, trebleFreq;
    };
    const Case cases[] = {
        { "flat at the start values", 0, 32, 0, 95 },
        { "two boosts far apart", 12, 20, 12, 110 },
        { "two boosts overlapping", 12, 60, 12, 64 },
        { "two cuts overlapping", -12, 60, -12, 64 },
        { "bass boost, treble cut", 9, 40, -12, 90 },
        { "handles at the edges", -6, 0, 6, 127 },
        { "crossed: bass right of treble", 8, 100, -8, 10 },
    };
    eqfilterShow graph;
    for (auto [w, h] : { std::pair { 616, 248 }, std::pair { 560, 288 } })
    {
        graph.setSize (w, h);
        for (const auto& c : cases)
        {
            graph.setPoints (c.bassGain, c.bassFreq, c.trebleGain, c.trebleFreq);
            const float tx = (float) eqgraph::freqToX (c.trebleFreq, w), ty = (float) eqgraph::gainToY (c.trebleGain, h);
            const float bx = (float) eqgraph::freqToX (c.bassFreq, w), by = (float) eqgraph::gainToY (c.bassGain, h);
            int wrong = 0;
            for (int x = 0; x < w; ++x)
                if (graph.columnValue (x) != expectedColumn (x, tx, ty, bx, by, h) && ++wrong <= 3)
                    ADD_FAILURE() << c.name << " (" << w << "x" << h << ") column " << x << ": " << graph.columnValue (x) << ", not "
                                  << expectedColumn (x, tx, ty, bx, by, h);
            EXPECT_EQ (wrong, 0) << c.name;
        }

        // What the shapes mean, read off the curve: flat is the centre line,
        // a lone boost reaches its handle's height beyond its slope, and two
        // boosts together are clipped at the top edge.
        graph.setPoints (0, 32, 0, 95);
        EXPECT_EQ (graph.columnValue (w / 2), h / 2);
        graph.setPoints (0, 0, 12, 40);
        EXPECT_EQ (graph.columnValue (w - 1), eqgraph::gainToY (12, h)) << "right of the treble slope";
        EXPECT_EQ (graph.columnValue (0), h / 2) << "left of it";
        // Bass shelf (full left of 100) over treble shelf (full right of 20).
        graph.setPoints (12, 100, 12, 20);
        EXPECT_EQ (graph.columnValue (eqgraph::freqToX (60, w)), 0) << "two full boosts at one place";
    }
}
