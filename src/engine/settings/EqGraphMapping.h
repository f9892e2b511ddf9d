#pragma once

#include <algorithm>
#include <cmath>

// Where the equaliser graph puts a band's handle, and what a handle's place
// means: frequency 0..127 across, gain +12 at the top to -12 at the bottom.
// Pixels map back to the nearest value, so a handle that is not moved
// reports exactly the values it was set from.
namespace eqgraph
{
inline int freqToX (int f, int w) noexcept
{
    return w * f / 127;
}
inline int gainToY (int g, int h) noexcept
{
    return (13 - g) * h / 26;
}

inline int minY (int h) noexcept
{
    return h / 26;
}
inline int maxY (int h) noexcept
{
    return 25 * h / 26;
}
inline int limitX (int x, int w) noexcept
{
    return std::clamp (x, 0, std::max (0, w));
}
inline int limitY (int y, int h) noexcept
{
    return std::clamp (y, minY (h), std::max (minY (h), maxY (h)));
}

inline int xToFreq (int x, int w) noexcept
{
    if (w <= 0)
        return 0;
    return std::clamp ((int) std::lround ((double) limitX (x, w) * 127.0 / w), 0, 127);
}

// The graph reports the height as the gain with its sign reversed.
inline int yToReportedHeight (int y, int h) noexcept
{
    if (h <= 0)
        return 0;
    return std::clamp ((int) std::lround ((double) limitY (y, h) * 26.0 / h) - 13, -12, 12);
}
} // namespace eqgraph
