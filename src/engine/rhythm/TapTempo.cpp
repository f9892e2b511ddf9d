/*
 * Turns taps into a tempo: each tap stores its interval from the last tap in a ring of three, and
 * from the third tap on returns 60000 ms over their mean, clamped to the engine's tempo range.
 */
#include "rhythm/TapTempo.h"

#include "rhythm/RhythmEngine.h"

#include <algorithm>
#include <cmath>

namespace rhythm
{
std::optional<int> TapTempo::tap (int64_t nowMs) noexcept
{
    if (! isTapping (nowMs) || nowMs < lastTapMs)
    {
        tapCount = 1;
        lastTapMs = nowMs;
        std::fill (std::begin (intervals), std::end (intervals), 0);
        return std::nullopt;
    }
    if (nowMs == lastTapMs)
        return std::nullopt;

    const int n = ++tapCount;
    // Taps 2, 3 and 4 fill slots 0, 1 and 2; tap 5 overwrites slot 0.
    intervals[(n - 2) % 3] = nowMs - lastTapMs;
    lastTapMs = nowMs;
    if (n == 2)
        return std::nullopt;

    const int used = n == 3 ? 2 : 3;
    double sum = 0.0;
    for (int i = 0; i < used; ++i)
        sum += (double) intervals[i];
    const double mean = sum / used;
    return std::clamp ((int) std::lround (60000.0 / mean), kMinTempo, kMaxTempo);
}
} // namespace rhythm
