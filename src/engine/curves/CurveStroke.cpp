/*
 * Records a stroke drawn left to right and turns it into a CurveTable. press starts a fresh
 * stroke. drag takes at most one point per tick, since it sets busy and tick counts it down, and
 * only points with rising x. The stroke is tested as soon as a drag passes completionLimit, or
 * else on release. test checks the start and end against the bars, sets errorCode and frameState,
 * and only on success marks the stroke done and builds its table with toTable.
 */
#include "curves/CurveStroke.h"

#include <algorithm>

void CurveStroke::setSize (int w, int h) noexcept
{
    // Sizes of at least 1 keep the clamp ranges 0..width-1 and 0..height-1 in release valid.
    width = std::max (1, w);
    height = std::max (1, h);
}

void CurveStroke::press()
{
    points.clear();
    frameState = drawing;
    errorCode = showPrompt;
    done = false;
}

std::optional<CurveTable> CurveStroke::drag (int x, int y)
{
    if (busy != 0 || done || !inside (x, y))
        return std::nullopt;
    // Strictly rising x gives each surface column at most one height.
    if (!points.empty() && x <= points.back().x)
        return std::nullopt;
    busy = 1;
    points.push_back ({ x, y });
    if (x <= completionLimit())
        return std::nullopt;
    points.push_back ({ x, y });
    return test();
}

std::optional<CurveTable> CurveStroke::release (int x, int y)
{
    if (done)
        return std::nullopt;
    // A fast drag may end beyond the surface; the stroke ends at its edge.
    points.push_back ({ std::clamp (x, 0, width - 1), std::clamp (y, 0, height - 1) });
    return test();
}

std::optional<CurveTable> CurveStroke::test()
{
    if (points.empty())
        return std::nullopt;
    uint8_t error = showPrompt;
    // With width 800 the stroke must start at x 80 or less and end at x 720 or more.
    if (points.front().x > leftLimit())
        error = badStart;
    else if (points.back().x < rightLimit())
        error = badEnd;
    // A later test of the same stroke passes the start rule.
    points.front().x = 0;
    if (error != showPrompt)
    {
        errorCode = error;
        frameState = failed;
        return std::nullopt;
    }
    done = true;
    frameState = finished;
    errorCode = showPrompt;
    return toTable (points, width, height);
}

CurveTable CurveStroke::toTable (const std::vector<Point>& p, int w, int h)
{
    w = std::max (1, w);
    h = std::max (1, h);
    // Heights above or below the surface count as its edge, so the table only
    // ever receives velocities 1..127.
    const auto height = [h] (int y) { return std::clamp (y, 0, h - 1) * 127 / h; };
    // For w 800, x 400 maps to column 128.
    const auto column = [w] (int x) { return std::clamp (x, 0, w - 1) * 256 / w; };

    std::array<int, 256> t {};
    const size_t n = p.size();
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const int xs = column (p[i].x);
        // The last segment always runs on to column 255, whatever x the stroke ends at.
        const int xe = i + 2 == n ? 255 : column (p[i + 1].x);
        const int ys = height (p[i].y), ye = height (p[i + 1].y);
        for (int x = xs; x < xe && x < 256; ++x)
            t[(size_t) x] = x == xs ? ys : (ye - ys) * (x - xs) / (xe - xs) + ys;
    }
    if (n > 0)
    {
        t[255] = height (p.back().y);
        const int first = height (p.front().y);
        t[0] = first == 0 ? 1 : first;
    }

    CurveTable out {};
    for (size_t x = 0; x < 256; ++x)
        out[x] = (uint8_t) std::clamp (128 - std::max (t[x], 1), 1, 127);
    return out;
}
