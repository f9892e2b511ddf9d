#pragma once

#include "support/ClockFollowingPlayer.h"

#include <vector>

// The tune the score demonstration records, and how the simulated performer
// plays it.
namespace demotune
{
constexpr int kBeatMs = 500, kBarMs = 4 * kBeatMs; // the record page's 120 BPM in 4/4
constexpr int kBars = 8;

struct TuneNote
{
    int bar, midi;
    double from, to; // beats in the bar; past 4 the note is held into the next bar
};

const std::vector<TuneNote>& notes();

// The performer's cues, in ms from the start of the recording: each key a
// little after its time and let go a little before its end.
std::vector<ClockFollowingPlayer::Cue> performance();
} // namespace demotune
