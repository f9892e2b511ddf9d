#include "record/Quantiser.h"

#include <algorithm>
#include <limits>

namespace quantiser
{
namespace
{
int32_t clampToInt32 (int64_t v)
{
    return (int32_t) std::clamp<int64_t> (v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}
} // namespace

int32_t quantize (int64_t t, bool isEnd, int32_t msPerBeat, int32_t beatsPerBar)
{
    if (t == ScoreNote::kOpen)
        return ScoreNote::kOpen;

    const int64_t m = std::max<int32_t> (msPerBeat, 1);
    const int64_t barLength = m * std::max<int32_t> (beatsPerBar, 1);
    const int64_t quarter = m / 4;
    const int64_t q = t / m, r = t % m;

    int64_t result;
    if (r < m / 8)
        result = (isEnd && q == 0) ? quarter : q * m;
    else if (r >= (7 * m) / 8)
        result = t + (m - r);
    else if (r < (3 * m) / 8)
        result = q * m + quarter;
    else if (r < (5 * m) / 8)
        result = q * m + 2 * quarter;
    else
        result = q * m + 3 * quarter;

    // The clock shows the bar length for one tick at the bar line; a start
    // there still belongs to this bar and must be drawn inside it, on the
    // bar's last grid point, so that quantising it again leaves it there
    // (barLength - quarter is off the grid when a beat is not a multiple of 4 ms).
    if (! isEnd && result >= barLength)
        result = barLength - m + 3 * quarter;
    return clampToInt32 (result);
}

void quantizeBar (std::vector<ScoreBar>& bars, size_t b, const BarInfo& info, bool carry)
{
    if (b >= bars.size())
        return;
    const int32_t m = std::max<int32_t> (info.msPerBeat, 1);
    const int64_t half = m / 2;
    const int64_t barLength = (int64_t) m * std::max<int32_t> (info.beatsPerBar, 1);
    auto& notes = bars[b].notes;

    if (carry && b > 0)
    {
        for (const auto& held : bars[b - 1].notes)
        {
            if (held.tie != 3)
                continue;
            const bool present = std::any_of (notes.begin(), notes.end(), [&] (const ScoreNote& n) { return n.key == held.key; });
            if (! present)
            {
                ScoreNote n;
                n.key = held.key;
                n.startMs = 0;
                n.endMs = ScoreNote::kOpen;
                n.channel = held.channel; // a song's note stays in its hand
                notes.push_back (n);
            }
        }
    }

    for (auto& n : notes)
    {
        n.startMs = quantize (n.startMs, false, m, info.beatsPerBar);
        n.endMs = quantize (n.endMs, true, m, info.beatsPerBar);
    }

    // Open starts become ties from the previous bar, then open ends ties
    // into the next; what is shorter than half a beat goes. Order is kept.
    auto keep = notes.begin();
    for (auto& n : notes)
    {
        if (n.startMs == ScoreNote::kOpen)
        {
            if (n.endMs < half)
                continue;
            n.startMs = 0;
            n.tie = 2;
        }
        *keep++ = n;
    }
    notes.erase (keep, notes.end());

    keep = notes.begin();
    for (auto& n : notes)
    {
        if (n.endMs == ScoreNote::kOpen)
        {
            if (barLength - n.startMs < half)
                continue;
            n.endMs = (int32_t) barLength;
            n.tie = 3;
        }
        *keep++ = n;
    }
    notes.erase (keep, notes.end());
}
} // namespace quantiser
