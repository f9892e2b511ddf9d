#pragma once

#include "curves/CurvePointList.h"
#include "state/VelocityCurveBanks.h"

#include <array>
#include <cstdint>
#include <optional>

namespace curves
{
// The 256 velocities of the straight lines through the points, each 1..127.
std::array<int32_t, 256> buildTable (const CurvePointList& points);

// A bank as 33 control points at x = 0, 8, .., 248 and 255.
CurvePointList sampleBank (const CurveTable& bank);

// The point editor's chart: x 10..w - 62, y 10..h - 10.
struct ChartGeometry
{
    int width = 600, height = 168;

    // A press maps to a point only inside the chart.
    std::optional<CurvePointList::Point> pressToPoint (int mx, int my) const;
    // A drag maps anywhere; the list limits what it does.
    CurvePointList::Point dragToPoint (int mx, int my) const;
    // The centre of a point's circle.
    std::pair<int, int> pointToScreen (CurvePointList::Point p) const;
};
} // namespace curves
