#pragma once

#include "support/SimulatedPiano.h"

#include <atomic>
#include <thread>
#include <vector>

// A player who follows the program's record clock: each cue leaves the
// simulated piano when the clock, while recording, reaches its time, so a
// clock that falls behind under load does not move the notes off the grid.
class ClockFollowingPlayer
{
public:
    struct Cue
    {
        int ms; // since the recording began
        Bytes message;
    };

    ClockFollowingPlayer (SimulatedPiano& piano, std::vector<Cue> cues, int barMs);
    ~ClockFollowingPlayer();

    bool done() const { return finished; }

    // A note on a little after its grid time and off a little before its end, as a player would.
    static void note (std::vector<Cue>& cues, int onMs, int offMs, int midi);

private:
    void run();

    SimulatedPiano& piano;
    std::vector<Cue> cues;
    const int barMs;
    std::atomic<bool> stopping { false }, finished { false };
    std::thread thread;
};
