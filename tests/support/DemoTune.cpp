#include "support/DemoTune.h"

namespace demotune
{
// Our own two-hand setting of the "Ode to Joy" melody (public domain), in G:
// chords, a chromatic bass with a sharp and a natural, beamed eighths and
// sixteenths, ties across bar lines, ledger lines above and below, rests.
const std::vector<TuneNote>& notes()
{
    // clang-format off
    static const std::vector<TuneNote> tune = {
        // 1
        { 0, 71, 0, 1 }, { 0, 71, 1, 2 }, { 0, 72, 2, 3 }, { 0, 74, 3, 4 }, { 0, 43, 0, 4 }, { 0, 50, 0, 4 },
        // 2
        { 1, 74, 0, 1 }, { 1, 72, 1, 2 }, { 1, 71, 2, 3 }, { 1, 69, 3, 4 }, { 1, 50, 0, 2 }, { 1, 54, 2, 3 }, { 1, 53, 3, 4 },
        // 3
        { 2, 67, 0, 1 }, { 2, 67, 1, 2 }, { 2, 69, 2, 3 }, { 2, 71, 3, 4 }, { 2, 48, 0, 6 },
        // 4
        { 3, 71, 0, 1.5 }, { 3, 69, 1.5, 2 }, { 3, 69, 2, 4 }, { 3, 50, 2, 4 }, { 3, 54, 2, 4 },
        // 5
        { 4, 71, 0, 1 }, { 4, 71, 1, 2 }, { 4, 72, 2, 3 }, { 4, 74, 3, 4 }, { 4, 43, 0, 0.5 }, { 4, 50, 0.5, 1 }, { 4, 55, 1, 1.5 },
        { 4, 50, 1.5, 2 }, { 4, 47, 2, 4 },
        // 6
        { 5, 74, 0, 1 }, { 5, 72, 1, 1.5 }, { 5, 71, 1.5, 2 }, { 5, 81, 2, 2.25 }, { 5, 83, 2.25, 2.5 }, { 5, 84, 2.5, 2.75 },
        { 5, 83, 2.75, 3 }, { 5, 69, 3, 4 }, { 5, 48, 0, 2 }, { 5, 50, 2, 4 },
        // 7
        { 6, 67, 0, 1 }, { 6, 67, 1, 2 }, { 6, 69, 2, 3 }, { 6, 71, 3, 4 }, { 6, 52, 0, 1 }, { 6, 48, 1, 2 }, { 6, 50, 2, 5 },
        // 8
        { 7, 69, 0, 1.5 }, { 7, 67, 1.5, 2 }, { 7, 67, 2, 3 }, { 7, 38, 1, 2 }, { 7, 43, 2, 3 }, { 7, 59, 2, 3 },
    };
    // clang-format on
    return tune;
}

std::vector<ClockFollowingPlayer::Cue> performance()
{
    std::vector<ClockFollowingPlayer::Cue> cues;
    for (const auto& n : notes())
        ClockFollowingPlayer::note (cues, (int) ((n.bar * 4 + n.from) * kBeatMs), (int) ((n.bar * 4 + n.to) * kBeatMs), n.midi);
    return cues;
}
} // namespace demotune
