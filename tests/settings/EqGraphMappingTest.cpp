#include "settings/EqGraphMapping.h"
#include "widgets/eqfilterShow.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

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

// Columns of the response curve worked by hand from the curve's definition,
// not from the code: mid = h / 2, half width d = 100, slope s = (handle y - mid) / 200;
// treble T = mid + (x - (tx - d))^2 / d * s up to tx, then P + (1 + (tx + d - x) / d) * (x - tx) * s
// (P its value at tx) up to tx + d, ty beyond; bass B = by left of bx - d, then
// (2 - (bx - x) / d) * (bx - x) * s + d * s + mid up to bx, (bx + d - x)^2 / d * s + mid up to bx + d.
// Two values at or above the centre line add up as mid - min(mid, 2 mid - B - T);
// otherwise B - mid + T; the result is truncated and kept within 0..h. Points are
// chosen off whole numbers, so the float rounding of the code cannot tip them.
TEST (EqGraph, TheResponseCurveFollowsTheShelvesOfItsHandles)
{
    struct Column
    {
        int x, y;
        const char* working;
    };
    struct Case
    {
        const char* name;
        int w, h, bassGain, bassFreq, trebleGain, trebleFreq;
        std::vector<Column> columns;
    };
    // 616 x 248: mid 124; gain +12 at y 9 (248/26 = 9.5), -12 at 238 (6200/26 = 238.5);
    // boost slope (9 - 124)/200 = -0.575, cut slope (238 - 124)/200 = 0.57.
    // 560 x 288: mid 144; gain +12 at 11 (288/26 = 11.1), slope (11 - 144)/200 = -0.665.
    const Case cases[] = {
        { "treble boost alone: tx = 616*95/127 = 460", 616, 248, 0, 0, 12, 95,
          {
              { 0, 124, "only the flat bass (by = mid) reaches here" },
              { 300, 124, "left of tx - d = 360: no treble, right of bx + d = 100: no bass" },
              { 410, 109, "124 - 50^2/100 * 0.575 = 109.625" },
              { 460, 66, "124 - 100 * 0.575 = 66.5 (this is P)" },
              { 510, 23, "66.5 - (1 + 50/100) * 50 * 0.575 = 23.375" },
              { 615, 9, "beyond tx + d = 560: ty" },
          } },
        { "bass cut alone: bx = 616*40/127 = 194", 616, 248, -12, 40, 0, 127,
          {
              { 50, 238, "left of bx - d = 94: by" },
              { 144, 223, "(2 - 50/100) * 50 * 0.57 + 57 + 124 = 223.75" },
              { 244, 138, "50^2/100 * 0.57 + 124 = 138.25" },
              { 300, 124, "right of bx + d = 294, left of the flat treble's slope" },
          } },
        { "two boosts overlapping: bx = 291, tx = 310", 616, 248, 12, 60, 12, 64,
          {
              { 150, 9, "left of bx - d = 191: by; no treble yet" },
              { 200, 9, "B = 124 - 57.5 - (2 - 0.91) * 91 * 0.575 = 9.47; no treble left of 210" },
              { 260, 21, "B = 124 - 57.5 - 1.69 * 31 * 0.575 = 36.38, T = 124 - 50^2/100 * 0.575 = 109.63: 124 - (248 - 36 - 109)" },
              { 300, 29, "B = 124 - 91^2/100 * 0.575 = 76.38, T = 124 - 90^2/100 * 0.575 = 77.43: 124 - (248 - 76 - 77)" },
              { 320, 26, "B = 124 - 71^2/100 * 0.575 = 95.01, T = 66.5 - 1.9 * 10 * 0.575 = 55.58: 124 - (248 - 95 - 55)" },
              { 350, 19, "B = 124 - 41^2/100 * 0.575 = 114.33, T = 66.5 - 1.6 * 40 * 0.575 = 29.7: 124 - (248 - 114 - 29)" },
          } },
        { "bass boost into a treble cut: bx = 291, tx = 310", 616, 248, 12, 60, -12, 64,
          {
              { 300, 122, "B = 76.38, T = 124 + 90^2/100 * 0.57 = 170.17: 76 - 124 + 170" },
              { 350, 207, "B = 114.33, T = 181 + 1.6 * 40 * 0.57 = 217.48: 114 - 124 + 217" },
          } },
        { "two full cuts add beyond the bottom: bx = 485, tx = 97", 616, 248, -12, 100, -12, 20,
          {
              { 300, 248, "B = T = 238: 238 - 124 + 238 = 352, kept at h" },
          } },
        { "treble boost on the constructor's size: tx = 560*95/127 = 418", 560, 288, 0, 0, 12, 95,
          {
              { 0, 144, "only the flat bass" },
              { 368, 127, "144 - 50^2/100 * 0.665 = 127.375" },
              { 418, 77, "144 - 100 * 0.665 = 77.5 (P)" },
              { 468, 27, "77.5 - 1.5 * 50 * 0.665 = 27.625" },
              { 540, 11, "beyond tx + d = 518: ty" },
          } },
    };
    eqfilterShow graph;
    for (const auto& c : cases)
    {
        graph.setSize (c.w, c.h);
        graph.setPoints (c.bassGain, c.bassFreq, c.trebleGain, c.trebleFreq);
        for (const auto& col : c.columns)
            EXPECT_EQ (graph.columnValue (col.x), col.y) << c.name << ", column " << col.x << ": " << col.working;
    }

    for (auto [w, h] : { std::pair { 616, 248 }, std::pair { 560, 288 } })
    {
        graph.setSize (w, h);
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
