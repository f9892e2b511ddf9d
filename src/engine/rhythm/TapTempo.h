#pragma once

#include <cstdint>
#include <optional>

namespace rhythm
{
// Tap tempo on a monotonic millisecond clock. The third tap gives the tempo
// of the mean of the two intervals, every later tap that of the last three;
// a pause of 2 s starts a new sequence, and a tap in the same millisecond as
// the one before is ignored. Results are limited to 40..200.
class TapTempo
{
public:
    // The tempo this tap sets, if any.
    std::optional<int> tap (int64_t nowMs) noexcept;

    bool isTapping (int64_t nowMs) const noexcept { return tapCount > 0 && nowMs - lastTapMs < kNewSequenceAfterMs; }

    static constexpr int64_t kNewSequenceAfterMs = 2000;

private:
    int tapCount = 0;
    int64_t lastTapMs = 0;
    int64_t intervals[3] = {};
};
} // namespace rhythm
