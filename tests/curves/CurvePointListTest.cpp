/*
 * Tests the editable list of curve points. attach gives an empty list its two ends, (0,0) and
 * (255,127), and pulls a selection that points past the list back to 0. insertPoint selects an
 * existing point that lies within 4 in x of the click; otherwise it inserts a point and selects
 * it. setPoint moves the selected point between its neighbours and clamps y into 0..127. It
 * deletes the point when y passes 200 or falls below -50, but it never deletes an end or changes
 * an end's x.
 */
#include "curves/CurvePointList.h"

#include <gtest/gtest.h>

namespace
{
using P = CurvePointList::Point;

// Puts the middle point at (100,50); callers pick which of the three points starts out selected.
CurvePointList threePoints (int selected)
{
    CurvePointList list ({ { 0, 0 }, { 100, 50 }, { 255, 127 } }, selected);
    list.attach();
    return list;
}
} // namespace

TEST (CurvePointList, AttachGivesTwoEndsToAnEmptyListAndMendsTheSelection)
{
    CurvePointList empty;
    empty.attach();
    EXPECT_EQ (empty.all(), (std::vector<P> { { 0, 0 }, { 255, 127 } }));
    EXPECT_EQ (empty.selectedIndex(), 0);

    // Index 7 does not exist among two points, so the selection falls back to 0.
    CurvePointList badSelection ({ { 0, 3 }, { 255, 9 } }, 7);
    badSelection.attach();
    EXPECT_EQ (badSelection.selectedIndex(), 0);
    EXPECT_EQ (badSelection.all(), (std::vector<P> { { 0, 3 }, { 255, 9 } })) << "points that are there stay";

    EXPECT_FALSE (empty.pointAt (2).has_value());
    EXPECT_FALSE (empty.pointAt (-1).has_value());
}

TEST (CurvePointList, AClickNearAPointSelectsItElseInserts)
{
    struct Case
    {
        const char* name;
        int x;
        bool inserted;
        int selected;
        int count;
    };
    // The two ends sit at 0 and 255. A click 3 or 4 away selects an end, while a click exactly 5
    // away inserts a new point at index 1.
    const Case cases[] = {
        { "near the first end", 3, false, 0, 2 },
        { "near the last end", 252, false, 1, 2 },
        { "in the middle", 100, true, 1, 3 },
        { "exactly 5 right of the first end", 5, true, 1, 3 },
        { "exactly 5 left of the last end", 250, true, 1, 3 },
        { "4 left of the last end", 251, false, 1, 2 },
    };
    for (const auto& c : cases)
    {
        CurvePointList list;
        list.attach();
        EXPECT_EQ (list.insertPoint (c.x, 60), c.inserted) << c.name;
        EXPECT_EQ (list.selectedIndex(), c.selected) << c.name;
        EXPECT_EQ (list.count(), c.count) << c.name;
        if (c.inserted)
            EXPECT_EQ (*list.pointAt (1), (P { c.x, 60 })) << c.name;
    }

    // Equal distance: the point at or right of the click wins.
    CurvePointList tie ({ { 0, 0 }, { 10, 5 }, { 14, 6 }, { 255, 127 } });
    tie.attach();
    EXPECT_FALSE (tie.insertPoint (12, 1));
    EXPECT_EQ (tie.selectedIndex(), 2);
    EXPECT_FALSE (tie.insertPoint (300, 1)) << "beyond the last point nothing happens";
    EXPECT_EQ (tie.count(), 4);
}

TEST (CurvePointList, MovingTheSelectedPointKeepsTheOrderAndDeletesFarOffPoints)
{
    struct Case
    {
        const char* name;
        int x, y;
        bool deleted;
        P result; // of the point now at index 1
    };
    // The middle point's x range is 1..254, so 300 clamps to 254 and 0 to 1. A y of 200 or -50 is
    // clamped and kept, while 201 or -51 deletes the point and leaves (255,127) at index 1.
    const Case cases[] = {
        { "inside", 50, 60, false, { 50, 60 } },
        { "right of the next point", 300, 60, false, { 254, 60 } },
        { "onto the previous point", 0, 60, false, { 1, 60 } },
        { "far above the chart", 50, 201, true, { 255, 127 } },
        { "far below the chart", 50, -51, true, { 255, 127 } },
        { "just above the chart", 50, 150, false, { 50, 127 } },
        { "at the deletion limit", 50, 200, false, { 50, 127 } },
        { "just below the chart", 50, -50, false, { 50, 0 } },
    };
    for (const auto& c : cases)
    {
        auto list = threePoints (1);
        EXPECT_EQ (list.setPoint (c.x, c.y), c.deleted) << c.name;
        EXPECT_EQ (*list.pointAt (1), c.result) << c.name;
        EXPECT_EQ (list.selectedIndex(), 1) << c.name;
    }
}

TEST (CurvePointList, EndsMoveOnlyUpAndDownAndRangesFollowTheNeighbours)
{
    // An end's range is its own x, so the last end stays at 255 and its y of 500 clamps to 127.
    auto last = threePoints (2);
    EXPECT_FALSE (last.setPoint (10, 500));
    EXPECT_EQ (*last.pointAt (2), (P { 255, 127 })) << "an end is never deleted and keeps its x";
    EXPECT_EQ (last.getRange(), (std::pair<int, int> { 255, 255 }));

    auto first = threePoints (0);
    // The first end keeps x 0, and its y of -9 clamps to 0.
    first.setPoint (40, -9);
    EXPECT_EQ (*first.pointAt (0), (P { 0, 0 }));
    EXPECT_EQ (first.getRange(), (std::pair<int, int> { 0, 0 }));

    EXPECT_EQ (threePoints (1).getRange(), (std::pair<int, int> { 1, 254 }));
}
