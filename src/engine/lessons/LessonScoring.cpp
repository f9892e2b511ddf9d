#include "lessons/LessonScoring.h"

#include <algorithm>

namespace lessonscoring
{
namespace
{
bool isCandidate (const RecordEvent& e, int key) noexcept
{
    return e.data1 == key && (e.status & 0xF0) == 0x90;
}
} // namespace

bool matchPlayedNote (std::vector<RecordEvent>& events, int key, int32_t msClock, int32_t nextEventIndex)
{
    const auto n = (int64_t) events.size();
    const int64_t t = msClock;
    if (nextEventIndex < 0 || nextEventIndex >= n)
        return false;

    // Back from the next event to be played, through the last second. The
    // next event itself may lie any distance ahead. Taken note-ons are passed
    // over, not stopped at: the other notes of a chord lie beside them.
    for (int64_t j = nextEventIndex; j >= 0; --j)
    {
        auto& e = events[(size_t) j];
        if (t - e.timeMs >= kWindowMs)
            break;
        if (e.matched == 0 && isCandidate (e, key))
        {
            e.matched = 1;
            return true;
        }
    }

    // Then through the song from its first event, passing over what is past
    // or taken, up to a second ahead.
    for (int64_t j = 0; j < n; ++j)
    {
        auto& e = events[(size_t) j];
        if (e.timeMs < t)
        {
            if (t - e.timeMs >= kWindowMs)
                continue;
        }
        else if (e.timeMs - t >= kWindowMs)
        {
            break;
        }
        if (e.matched == 0 && isCandidate (e, key))
        {
            e.matched = 1;
            return true;
        }
    }
    return false;
}

int percentScore (int hits, size_t eventCount)
{
    const auto notes = eventCount / 2;
    if (notes == 0 || hits <= 0)
        return 0;
    const auto score = (int) ((float) hits / (float) notes * 100.0f);
    return std::min (score, 100);
}
} // namespace lessonscoring
