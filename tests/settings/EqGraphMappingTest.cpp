#include "settings/EqGraphMapping.h"

#include <gtest/gtest.h>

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
