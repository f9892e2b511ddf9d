#pragma once

#include "rhythm/TimeRunforDrum.h"
#include "support/Pump.h"

#include <atomic>
#include <functional>

namespace rhythmtest
{
// A clock of the test's own for a rhythm or metronome thread: it stands
// still until the test steps it, and every step is read by the thread before
// the next is taken, so the thread never finds itself late and what it makes
// due lies on its own grid whatever the machine's speed. Message thread.
class ThreadHandClock
{
public:
    ThreadHandClock (TimeRunforDrum& t, double startMs) : thread (t), now (startMs)
    {
        thread.stopThread (1000);
        thread.nowMs = [this]
        {
            ++reads;
            return now.load();
        };
    }

    ~ThreadHandClock()
    {
        thread.stopThread (1000);
        thread.nowMs = [] { return juce::Time::getMillisecondCounterHiRes(); };
    }

    double nowMs() const { return now.load(); }

    // One step of the clock, taken once the thread has read it.
    bool step (double stepMs)
    {
        const int seen = reads.load();
        now = now.load() + stepMs;
        thread.notify();
        return pumpUntil ([&] { return reads.load() > seen; });
    }

    // Steps the clock on until the condition holds; false when it has not
    // come within limitMs of clock time.
    bool stepUntil (const std::function<bool()>& condition, double limitMs, double stepMs)
    {
        const double limit = now.load() + limitMs;
        while (! condition())
            if (now.load() >= limit || ! step (stepMs))
                return false;
        return true;
    }

    // Until the thread has made `passes` passes since its start.
    bool stepUntilPasses (int64_t passes, double limitMs, double stepMs = 50.0)
    {
        return stepUntil ([&] { return thread.passCount.load() >= passes; }, limitMs, stepMs);
    }

private:
    TimeRunforDrum& thread;
    std::atomic<double> now;
    std::atomic<int> reads { 0 };
};
} // namespace rhythmtest
