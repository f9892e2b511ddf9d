/*
 * Tests the curve helpers. buildTable draws straight lines between a point list's points into 256
 * entries, truncating toward zero and lifting 0 to 1. sampleBank reads a 256-entry bank back as 33
 * points, one every 8 in x plus x 255, and buildTable reproduces them. ChartGeometry maps presses
 * on a 600 x 168 chart to curve points, rejects presses outside the chart, and maps points back to
 * the screen.
 */
#include "curves/CurveTables.h"

#include <gtest/gtest.h>

TEST (CurveTables, StraightLinesThroughThePointsWithinOneTo127)
{
    CurvePointList ends;
    ends.attach();
    const auto t = curves::buildTable (ends);
    EXPECT_EQ (t[0], 1) << "a zero at the first point reads as 1";
    EXPECT_EQ (t[1], 1) << "(127 - 0) x 1 / 255 truncates to 0, lifted to 1";
    // 127 x 128 / 255 = 63.75, truncated to 63.
    EXPECT_EQ (t[128], 63);
    EXPECT_EQ (t[254], 126);
    EXPECT_EQ (t[255], 127);
    for (size_t x = 1; x < 256; ++x)
        EXPECT_GE (t[x], t[x - 1]) << x;

    CurvePointList flat ({ { 0, 0 }, { 90, 0 }, { 255, 0 } });
    for (auto v : curves::buildTable (flat))
        EXPECT_EQ (v, 1);

    CurvePointList falling ({ { 0, 127 }, { 100, 27 }, { 255, 100 } });
    const auto f = curves::buildTable (falling);
    EXPECT_EQ (f[0], 127);
    // Halfway from (0,127) to (100,27): 127 - 100 x 50 / 100 = 77.
    EXPECT_EQ (f[50], 77);
    EXPECT_EQ (f[100], 27) << "a point's own x takes its y";
    EXPECT_EQ (f[101], 27) << "(100 - 27) x 1 / 155 truncates toward zero";
    EXPECT_EQ (f[255], 100);
}

TEST (CurveTables, SamplingABankGives33PointsEndingAt255)
{
    const auto linear = curves::sampleBank (VelocityCurveBanks::linear());
    // Every 8th x from 0 to 248 gives 32 points, and x 255 adds the 33rd.
    ASSERT_EQ (linear.count(), 33);
    EXPECT_EQ (linear.selectedIndex(), 0);
    EXPECT_EQ (*linear.pointAt (0), (CurvePointList::Point { 0, 0 }));
    // The linear bank holds i / 2, so x 8 reads 4 and x 248 reads 124.
    EXPECT_EQ (*linear.pointAt (1), (CurvePointList::Point { 8, 4 }));
    EXPECT_EQ (*linear.pointAt (31), (CurvePointList::Point { 248, 124 }));
    EXPECT_EQ (*linear.pointAt (32), (CurvePointList::Point { 255, 127 }));

    // A bank sampled and built again keeps its samples.
    CurveTable bank {};
    for (size_t i = 0; i < 256; ++i)
        bank[i] = (uint8_t) (1 + (i * 7) % 127);
    const auto samples = curves::sampleBank (bank);
    const auto rebuilt = curves::buildTable (samples);
    for (const auto& p : samples.all())
        EXPECT_EQ (rebuilt[(size_t) p.x], std::max<int> (1, bank[(size_t) p.x])) << p.x;
}

TEST (CurveTables, ChartPressesMapOnlyInsideTheChart)
{
    const curves::ChartGeometry g { 600, 168 };
    struct Case
    {
        int mx, my;
        bool taken;
        int x, y;
    };
    // x 7 to 11 read as 0 and x 537 to 539 as 255, while x 6 and 540 are rejected. y 9 to 11 read
    // as 127 and y 158 to 159 as 0, while y 8 and 160 are rejected.
    const Case cases[] = {
        { 7, 80, true, 0, 0 },  { 11, 80, true, 0, 0 },     { 6, 80, false, 0, 0 },
        { 537, 80, true, 255, 0 }, { 539, 80, true, 255, 0 }, { 540, 80, false, 0, 0 },
        { 100, 9, true, 0, 127 },  { 100, 11, true, 0, 127 }, { 100, 8, false, 0, 0 },
        { 100, 158, true, 0, 0 },  { 100, 159, true, 0, 0 },  { 100, 160, false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto p = g.pressToPoint (c.mx, c.my);
        EXPECT_EQ (p.has_value(), c.taken) << c.mx << "," << c.my;
        // Cases with mx 100 test y; all others test x.
        if (p && c.mx != 100)
            EXPECT_EQ (p->x, c.x) << c.mx;
        if (p && c.mx == 100)
            EXPECT_EQ (p->y, c.y) << c.my;
    }

    // A point drawn where it maps back to itself.
    for (int x : { 0, 1, 100, 254, 255 })
        for (int y : { 0, 1, 64, 127 })
        {
            const auto [sx, sy] = g.pointToScreen ({ x, y });
            const auto p = g.pressToPoint (sx, sy);
            ASSERT_TRUE (p.has_value()) << x << "," << y;
            EXPECT_NEAR (p->x, x, 1);
            EXPECT_NEAR (p->y, y, 1);
        }
}
