#pragma once

#include "state/VelocityCurveBanks.h"

#include <optional>
#include <vector>

// One free-hand stroke on a w by h surface, from the left bar (the first 10 %)
// to the right bar (the last 10 %), and what it becomes: a 256-entry curve,
// higher on the surface meaning a higher velocity. Message thread.
class CurveStroke
{
public:
    struct Point
    {
        int x = 0, y = 0;
    };

    enum Error : uint8_t
    {
        showPrompt = 0,
        badStart = 1,
        badEnd = 2,
        showNothing = 3
    };
    enum Frame : uint8_t
    {
        built = 0,
        drawing = 1,
        finished = 2,
        failed = 3
    };

    void setSize (int w, int h) noexcept;

    void press();
    // A drag position. Only points inside the surface, right of the last one
    // and not while busy are taken. Returns the curve when the stroke passes
    // the completion line and its test.
    std::optional<CurveTable> drag (int x, int y);
    // The release: its position, limited to the surface, ends the stroke
    // unless it is already done.
    std::optional<CurveTable> release (int x, int y);
    // The 1 ms tick: points are taken at most once per tick.
    void tick() noexcept
    {
        if (busy > 0)
            --busy;
    }
    void clear() { points.clear(); }
    // A point was taken since the last tick: the next drag position waits.
    bool isBusy() const noexcept { return busy > 0; }

    int leftLimit() const noexcept { return width * 80 / 800; }
    int rightLimit() const noexcept { return width * 720 / 800; }
    int completionLimit() const noexcept { return width * 760 / 800; }

    const std::vector<Point>& stroke() const noexcept { return points; }
    bool isDone() const noexcept { return done; }
    uint8_t errorCode = showPrompt;
    uint8_t frameState = built;

    // The table of a stroke, every entry 1..127.
    static CurveTable toTable (const std::vector<Point>& points, int w, int h);

private:
    std::optional<CurveTable> test();
    bool inside (int x, int y) const noexcept { return x >= 0 && x < width && y >= 0 && y < height; }

    int width = 800, height = 400;
    std::vector<Point> points;
    int busy = 0;
    bool done = false;
};
