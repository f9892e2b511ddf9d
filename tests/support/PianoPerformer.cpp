/*
 * Runs a timed script of messages on a thread of its own against a steady clock, and separately
 * logs what reaches the piano with arrival times. play stops any earlier run, then sorts and
 * stores the script before starting the thread. stop sets the flag under the lock and wakes the
 * wait, so the thread ends at once.
 */
#include "support/PianoPerformer.h"

#include <algorithm>

void PianoPerformer::play (std::vector<Cue> cues)
{
    stop();
    std::stable_sort (cues.begin(), cues.end(), [] (const Cue& a, const Cue& b) { return a.ms < b.ms; });
    script = std::move (cues);
    // -1 marks a cue that never left because the run was stopped.
    performed.assign (script.size(), -1.0);
    {
        const std::lock_guard<std::mutex> l (lock);
        stopping = false;
    }
    done = false;
    start = Clock::now();
    thread = std::thread ([this] { run(); });
}

void PianoPerformer::finish()
{
    if (thread.joinable())
        thread.join();
}

void PianoPerformer::stop()
{
    {
        const std::lock_guard<std::mutex> l (lock);
        stopping = true;
    }
    wake.notify_all();
    finish();
}

void PianoPerformer::run()
{
    for (size_t i = 0; i < script.size(); ++i)
    {
        // Due times count from start, not from the previous cue, so one late cue does not delay
        // the rest.
        const auto due = start + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double, std::milli> (script[i].ms));
        {
            std::unique_lock<std::mutex> l (lock);
            // wait_until returns true only when stopping was set, false once the due time has
            // passed.
            if (wake.wait_until (l, due, [this] { return stopping; }))
            {
                done = true;
                return;
            }
        }
        performed[i] = std::chrono::duration<double, std::milli> (Clock::now() - start).count();
        piano.send (script[i].message);
    }
    done = true;
}

void PianoPerformer::note (std::vector<Cue>& cues, double onMs, double offMs, int key, int velocity, int channel)
{
    // The channel is ORed into the status: channel 1 gives 0x91 for note on and 0x81 for note off.
    cues.push_back ({ onMs, { (uint8_t) (0x90 | channel), (uint8_t) key, (uint8_t) velocity } });
    cues.push_back ({ offMs, { (uint8_t) (0x80 | channel), (uint8_t) key, 0 } });
}

void PianoPerformer::controller (std::vector<Cue>& cues, double ms, int number, int value, int channel)
{
    cues.push_back ({ ms, { (uint8_t) (0xB0 | channel), (uint8_t) number, (uint8_t) value } });
}

ReceiveTimes::ReceiveTimes (SimulatedPiano& p) : piano (p)
{
    // The lambda captures this, and the destructor clears the listener for that reason.
    piano.receiveListener = [this] (const Bytes& raw)
    {
        const auto now = Clock::now();
        const std::lock_guard<std::mutex> l (lock);
        log.push_back ({ now, raw });
    };
}

ReceiveTimes::~ReceiveTimes()
{
    piano.receiveListener = nullptr;
}

std::vector<ReceiveTimes::Arrival> ReceiveTimes::arrivals() const
{
    const std::lock_guard<std::mutex> l (lock);
    return log;
}
