/*
 * Converts between the point editor's model and 256-entry velocity tables. buildTable draws
 * straight lines through a CurvePointList, and sampleBank turns a stored bank into 33 editable
 * points. ChartGeometry maps mouse positions to curve points and back, over a chart whose plot
 * spans width - 72 pixels by height - 20, starting 10 pixels in.
 */
#include "curves/CurveTables.h"

#include <algorithm>

namespace curves
{
std::array<int32_t, 256> buildTable (const CurvePointList& list)
{
    std::array<int32_t, 256> t {};
    const auto& p = list.all();
    for (size_t k = 0; k + 1 < p.size(); ++k)
    {
        const auto a = p[k], b = p[k + 1];
        // A segment without rising x is skipped; its entries stay 0 until the final clamp raises
        // them to 1.
        if (a.x >= b.x)
            continue;
        for (int x = std::max (a.x, 0); x < b.x && x < 256; ++x)
            t[(size_t) x] = x == a.x ? a.y : (b.y - a.y) * (x - a.x) / (b.x - a.x) + a.y;
    }
    if (!p.empty())
    {
        // Each segment stops before its right end, so entry 255 is set from the last point here.
        t[255] = p.back().y;
        t[0] = p.front().y == 0 ? 1 : p.front().y;
    }
    for (auto& v : t)
        v = std::clamp (v, 1, 127);
    return t;
}

CurvePointList sampleBank (const CurveTable& bank)
{
    std::vector<CurvePointList::Point> points;
    points.reserve (33);
    for (int k = 0; k <= 32; ++k)
    {
        // For k 32 the position would be 256; it is held to 255 so the last point carries the
        // bank's last entry.
        const int x = std::min (k * 8, 255);
        points.push_back ({ x, bank[(size_t) x] });
    }
    return CurvePointList (std::move (points), 0);
}

std::optional<CurvePointList::Point> ChartGeometry::pressToPoint (int mx, int my) const
{
    const int span = width - 72, rise = height - 20;
    if (span <= 0 || rise <= 0)
        return std::nullopt;
    // Adding half the span rounds to the nearest x. For width 600 the span is 528, so mx 538 gives
    // (528*255 + 264)/528 = 255.
    const int x = ((mx - 10) * 255 + span / 2) / span;
    // The divisions truncate toward zero, so a few pixels left of and above
    // the chart still count as its edge.
    if (x < 0 || x > 255)
        return std::nullopt;
    // Screen y grows downward, so r is measured from the top and flipped below.
    const int r = (my - 10) * 127 / rise;
    if (r < 0 || r > 127)
        return std::nullopt;
    return CurvePointList::Point { x, 127 - r };
}

CurvePointList::Point ChartGeometry::dragToPoint (int mx, int my) const
{
    const int span = std::max (1, width - 72), rise = std::max (1, height - 20);
    // No range check is made here; setPoint limits x and y, or removes the point.
    return { ((mx - 10) * 255 + span / 2) / span, 127 - (my - 10) * 127 / rise };
}

std::pair<int, int> ChartGeometry::pointToScreen (CurvePointList::Point p) const
{
    return { 10 + (width - 72) * p.x / 255, height - 10 - (height - 20) * p.y / 127 };
}
} // namespace curves
