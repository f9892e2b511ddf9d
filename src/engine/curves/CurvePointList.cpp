/*
 * Keeps the editor's control points in strictly increasing x, with an index of the selected point.
 * attach must run first so the list has its two ends and a valid selection. insertPoint either
 * selects a nearby point or adds one from a click. setPoint then moves, reshapes or deletes the
 * selected point, and getRange reports the x span a drag of it may use.
 */
#include "curves/CurvePointList.h"

#include <algorithm>

void CurvePointList::attach()
{
    if (points.empty())
    {
        // The two ends give a straight line from x 0 at y 0 to x 255 at y 127.
        points = { { 0, 0 }, { 255, 127 } };
        selected = 0;
    }
    // A list given to the constructor may carry any selection; this brings it back to the first
    // point.
    if (selected < 0 || selected >= count())
        selected = 0;
}

std::optional<CurvePointList::Point> CurvePointList::pointAt (int i) const
{
    if (i < 0 || i >= count())
        return std::nullopt;
    return points[(size_t) i];
}

void CurvePointList::select (int index)
{
    if (index >= 0 && index < count())
        selected = index;
}

std::pair<int, int> CurvePointList::getRange() const
{
    if (points.empty())
        return { 0, 0 };
    if (selected <= 0)
        return { 0, 0 };
    if (selected >= count() - 1)
        return { 255, 255 };
    // With points at x 0, 64 and 255 and point 1 selected, the range is 1..254.
    return { points[(size_t) selected - 1].x + 1, points[(size_t) selected + 1].x - 1 };
}

bool CurvePointList::insertPoint (int x, int y)
{
    // With x strictly increasing, the first point at or right of x is where a new point belongs; a
    // click right of every point (x above 255) changes nothing.
    const auto at = std::find_if (points.begin(), points.end(), [x] (const Point& p) { return p.x >= x; });
    if (at == points.end())
        return false;
    const int i = (int) (at - points.begin());
    // With points at 0, 100 and 255, a click at x 97 finds 100 and selects it (3 apart); a click
    // at 103 finds 255, then selects 100 through the left neighbour test below.
    if (at->x - x < 5)
    {
        selected = i;
        return false;
    }
    if (i > 0 && x - points[(size_t) i - 1].x < 5)
    {
        selected = i - 1;
        return false;
    }
    points.insert (at, Point { x, y });
    selected = i;
    return true;
}

bool CurvePointList::setPoint (int x, int y)
{
    if (selected < 0 || selected >= count())
        return false;
    const int clampedY = std::clamp (y, 0, 127);
    auto& p = points[(size_t) selected];
    // The ends keep their x and are never removed, so the list never drops below two points.
    if (selected == 0 || selected == count() - 1)
    {
        p.y = clampedY;
        return false;
    }
    // The unclamped y decides removal, so a drag just off the chart only pins y to 0 or 127.
    if (y < -50 || y > 200)
    {
        points.erase (points.begin() + selected);
        return true;
    }
    int nx = x;
    if (nx <= points[(size_t) selected - 1].x)
        nx = points[(size_t) selected - 1].x + 1;
    if (nx >= points[(size_t) selected + 1].x)
        nx = points[(size_t) selected + 1].x - 1;
    p = { nx, clampedY };
    return false;
}
