/*
 * Sends each cue to the simulated piano from a thread started in the constructor, once the record
 * clock, while recording, has reached the cue's time. Polling every millisecond ties each cue to
 * the clock's own grid. The destructor raises stopping and joins that thread.
 */
#include "support/ClockFollowingPlayer.h"

#include "state/RecordClock.h"

#include <algorithm>
#include <chrono>

ClockFollowingPlayer::ClockFollowingPlayer (SimulatedPiano& p, std::vector<Cue> c, int bar) : piano (p), cues (std::move (c)), barMs (bar)
{
    std::stable_sort (cues.begin(), cues.end(), [] (const Cue& a, const Cue& b) { return a.ms < b.ms; });
    thread = std::thread ([this] { run(); });
}

ClockFollowingPlayer::~ClockFollowingPlayer()
{
    stopping = true;
    thread.join();
}

void ClockFollowingPlayer::note (std::vector<Cue>& cues, int onMs, int offMs, int midi)
{
    cues.push_back ({ onMs + 10, { 0x90, (uint8_t) midi, 90 } });
    cues.push_back ({ offMs - 20, { 0x80, (uint8_t) midi, 0 } });
}

void ClockFollowingPlayer::run()
{
    for (const auto& cue : cues)
    {
        while (! stopping)
        {
            // As the MIDI thread reads it: to the millisecond, also while the
            // clock thread sleeps between beats.
            const auto now = recordClock.read();
            // Bar 2 and msInBar 300 with barMs 2000 gives 4300 ms; any state but recording keeps
            // waiting.
            if (now.state == RecordClock::recording && (int64_t) now.bar * barMs + now.msInBar >= cue.ms)
                break;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        if (stopping)
            return;
        piano.send (cue.message);
    }
    finished = true;
}
