#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The control points of a touch curve as the point editor edits them: x is
// the input strength 0..255, y the velocity 0..127, in strictly increasing x.
// Once attached the list has at least two points, the first at x 0 and the
// last at x 255, and `selected` names one of them. Message thread.
class CurvePointList
{
public:
    struct Point
    {
        int32_t x = 0, y = 0;
        bool operator== (const Point& o) const noexcept { return x == o.x && y == o.y; }
    };

    CurvePointList() = default;
    CurvePointList (std::vector<Point> p, int32_t sel = 0) : selected (sel), points (std::move (p)) { }

    // Makes the list editable: an empty list gets the two ends (0, 0) and
    // (255, 127); a selection outside the list becomes 0.
    void attach();

    int count() const noexcept { return (int) points.size(); }
    int selectedIndex() const noexcept { return selected; }
    std::optional<Point> pointAt (int i) const;
    Point selectedPoint() const { return pointAt (selected).value_or (Point {}); }
    const std::vector<Point>& all() const noexcept { return points; }

    void select (int index);

    // The x values the selected point may take: the ends stay where they
    // are, an inner point stays strictly between its neighbours.
    std::pair<int, int> getRange() const;

    // A click at (x, y): a point less than 5 away in x is selected, the one
    // at or right of x winning; otherwise a point is inserted there and
    // selected. True when a point was inserted.
    bool insertPoint (int x, int y);

    // Moves the selected point. An inner point dragged far above or below the
    // chart (y below -50 or above 200) is removed; true then.
    bool setPoint (int x, int y);

    bool operator== (const CurvePointList& o) const noexcept { return selected == o.selected && points == o.points; }

private:
    int32_t selected = 0;
    std::vector<Point> points;
};
