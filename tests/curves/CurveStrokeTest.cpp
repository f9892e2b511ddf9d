/*
 * Tests CurveStroke, which turns a freehand drag over a surface into a CurveTable. press begins a
 * stroke. drag keeps at most one point per tick, and only points that move right and lie inside
 * the surface. A stroke completes either when a drag passes the completion line or on release,
 * provided it began at or left of the left bar's edge and ended at or right of the right bar's
 * edge. errorCode and frameState record the outcome. toTable maps height to velocity, with the top
 * at 127, and keeps every value within 1..127.
 */
#include "curves/CurveStroke.h"

#include <gtest/gtest.h>

namespace
{
// Drags through the points, one per millisecond tick.
std::optional<CurveTable> drawThrough (CurveStroke& s, std::initializer_list<CurveStroke::Point> points)
{
    // Keeps the last table any drag returned. The tick after every point lets the next point fall
    // in a new tick.
    std::optional<CurveTable> table;
    for (auto p : points)
    {
        if (auto t = s.drag (p.x, p.y))
            table = t;
        s.tick();
    }
    return table;
}

// Returns a surface, 800 x 400 by default, already sized and pressed so drags are taken at once.
CurveStroke surface (int w = 800, int h = 400)
{
    CurveStroke s;
    s.setSize (w, h);
    s.press();
    return s;
}
} // namespace

TEST (CurveStroke, TheBarsDecideWhereAStrokeMayStartAndEnd)
{
    struct Case
    {
        const char* name;
        int startX, releaseX;
        uint8_t error;
    };
    // On an 800 px surface the left bar's edge is x 80 and the right bar's is x 720. Starting at
    // 81 gives badStart and releasing at 719 gives badEnd.
    const Case cases[] = {
        { "starts on the left bar's edge", 80, 720, CurveStroke::showPrompt },
        { "starts just right of it", 81, 720, CurveStroke::badStart },
        { "ends just left of the right bar", 40, 719, CurveStroke::badEnd },
        { "ends on its edge", 40, 720, CurveStroke::showPrompt },
    };
    for (const auto& c : cases)
    {
        auto s = surface();
        EXPECT_FALSE (drawThrough (s, { { c.startX, 200 }, { 400, 200 } }).has_value()) << c.name;
        const auto table = s.release (c.releaseX, 200);
        EXPECT_EQ (table.has_value(), c.error == CurveStroke::showPrompt) << c.name;
        EXPECT_EQ (s.errorCode, c.error) << c.name;
        EXPECT_EQ (s.frameState, c.error == CurveStroke::showPrompt ? CurveStroke::finished : CurveStroke::failed) << c.name;
    }

    // A click without a drag: in the left bar it fails the end rule, elsewhere the start rule.
    auto inBar = surface();
    // A release with no drag at x 50 lies in the left bar, so the end rule fails; at x 400 the
    // start rule fails instead.
    EXPECT_FALSE (inBar.release (50, 10).has_value());
    EXPECT_EQ (inBar.errorCode, CurveStroke::badEnd);
    auto elsewhere = surface();
    EXPECT_FALSE (elsewhere.release (400, 10).has_value());
    EXPECT_EQ (elsewhere.errorCode, CurveStroke::badStart);
}

TEST (CurveStroke, PassingTheCompletionLineEndsTheStrokeAndALateStartIsForgivenOnce)
{
    auto s = surface();
    // The completion line lies between 760 and 761, so the stroke completes on the drag to 761 and
    // not on release.
    EXPECT_FALSE (drawThrough (s, { { 10, 0 }, { 500, 0 }, { 760, 0 } }).has_value()) << "760 is not beyond the line";
    const auto done = drawThrough (s, { { 761, 0 } });
    ASSERT_TRUE (done.has_value());
    EXPECT_TRUE (s.isDone());
    // Once done, later drags and releases return nothing.
    EXPECT_FALSE (s.drag (790, 0).has_value()) << "nothing more is taken once done";
    EXPECT_FALSE (s.release (790, 0).has_value());

    auto late = surface();
    // Starting at 120 fails the start rule even after passing the line at 770.
    EXPECT_FALSE (drawThrough (late, { { 120, 100 }, { 770, 100 } }).has_value());
    EXPECT_EQ (late.errorCode, CurveStroke::badStart);
    EXPECT_EQ (late.frameState, CurveStroke::failed);
    // A further point to the right of the line completes the stroke anyway, and only once.
    EXPECT_TRUE (drawThrough (late, { { 780, 100 } }).has_value()) << "the next point further right makes it valid";
    EXPECT_EQ (late.frameState, CurveStroke::finished);
}

TEST (CurveStroke, PointsAreTakenRightwardsOncePerTickAndOnlyInsideTheSurface)
{
    // Of these drags only (10,10) and (30,10) are kept. The second drag in one tick, a move left,
    // x 900 past 799, y -3 above 0 and y 400 below 399 are all dropped.
    auto s = surface();
    s.drag (10, 10);
    s.drag (20, 10); // same tick: dropped
    s.tick();
    s.drag (5, 10); // leftwards: dropped
    s.tick();
    s.drag (30, 10);
    s.tick();
    s.drag (900, 10); // right of the surface: dropped
    s.tick();
    s.drag (40, -3); // above it: dropped
    s.tick();
    s.drag (50, 400); // below it: dropped
    ASSERT_EQ (s.stroke().size(), 2u);
    EXPECT_EQ (s.stroke()[1].x, 30);

    // A fast drag that leaves the surface ends at its edge on release.
    const auto table = s.release (5000, -700);
    ASSERT_TRUE (table.has_value());
    EXPECT_EQ (s.stroke().back().x, 799);
    EXPECT_EQ (s.stroke().back().y, 0);
    for (auto v : *table)
    {
        EXPECT_GE (v, 1);
        EXPECT_LE (v, 127);
    }
}

TEST (CurveStroke, HeightBecomesVelocity)
{
    // y 0 is the top row and gives 127 everywhere.
    const auto top = CurveStroke::toTable ({ { 0, 0 }, { 400, 0 }, { 790, 0 }, { 790, 0 } }, 800, 400);
    for (auto v : top)
        EXPECT_EQ (v, 127);

    // The bottom row gives 2 rather than 1.
    const auto bottom = CurveStroke::toTable ({ { 0, 399 }, { 790, 399 }, { 790, 399 } }, 800, 400);
    for (auto v : bottom)
        EXPECT_EQ (v, 2) << "399 x 127 / 400 = 126";

    // From the bottom left to the top right: rising from 1 to 127.
    std::vector<CurveStroke::Point> diagonal;
    // A line from (0,399) to (780,0). Its table starts at 2, like the bottom row, ends at 127, and
    // never decreases.
    for (int x = 0; x <= 780; x += 20)
        diagonal.push_back ({ x, 399 - x * 399 / 780 });
    diagonal.push_back (diagonal.back());
    const auto rising = CurveStroke::toTable (diagonal, 800, 400);
    EXPECT_EQ (rising[0], 2);
    EXPECT_EQ (rising[255], 127) << "the last point's value";
    for (size_t x = 1; x < 256; ++x)
        EXPECT_GE (rising[x], rising[x - 1]) << x;

    // Points far outside the surface never reach past the table.
    const auto wild = CurveStroke::toTable ({ { -500, -900 }, { 100000, 5000 }, { 100000, 5000 } }, 800, 400);
    for (auto v : wild)
    {
        EXPECT_GE (v, 1);
        EXPECT_LE (v, 127);
    }
}
