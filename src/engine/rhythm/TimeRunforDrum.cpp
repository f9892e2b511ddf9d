#include "rhythm/TimeRunforDrum.h"

#include <cmath>

namespace
{
// After a stall this long (a suspended machine, a debugger) the clock is
// taken up again from now, instead of playing every missed pass at once.
constexpr double kResyncAfterMs = 500.0;
} // namespace

TimeRunforDrum::TimeRunforDrum()
    : juce::Thread ("Metro Thread"), nowMs ([] { return juce::Time::getMillisecondCounterHiRes(); })
{
    loadStyle (0);
}

TimeRunforDrum::~TimeRunforDrum()
{
    stopThread (1000);
}

void TimeRunforDrum::loadStyle (int style)
{
    if (style < 0 || style >= rhythm::kStyleCount)
        return;
    // The pass reads the lists: they change only while no pass runs.
    stopThread (2000);
    engine.loadStyle (&RhythmStyleTable[(size_t) (4 * style)], rhythm::styleListedTempo (style));
}

void TimeRunforDrum::setTempo (int bpm)
{
    engine.setTempo (bpm);
}

void TimeRunforDrum::startRunning()
{
    // A running thread is stopped first, so the counters are never reset
    // under a pass; the new start begins a new bar now.
    stopThread (2000);
    passCount = 0;
    firstDueMs = firstDueFor (nowMs());
    running = 1;
    startThread (kPriority);
}

void TimeRunforDrum::startRhythm()
{
    stopThread (2000);
    engine.resetForRhythmStart();
    startRunning();
}

void TimeRunforDrum::startMetronome()
{
    stopThread (2000);
    engine.resetForMetronomeStart();
    startRunning();
}

void TimeRunforDrum::stopMetronome()
{
    stopThread (2000);
    running = 0;
}

void TimeRunforDrum::stopAndRewind()
{
    stopThread (2000);
    engine.rewind();
}

void TimeRunforDrum::run()
{
    double dueMs = firstDueMs;

    while (! threadShouldExit())
    {
        const double now = nowMs();
        const double wakeAt = dueMs - kLookAheadMs;
        if (now < wakeAt)
        {
            // Woken early by a stop, or a little late by the scheduler: the
            // loop looks again either way.
            wait ((int) std::ceil (wakeAt - now));
            continue;
        }
        if (now - dueMs > kResyncAfterMs)
            dueMs = now;

        const auto due = (rhythm::DueMicros) std::llround (dueMs * 1000.0);
        ++passCount;

        if (isRhythmMode != 0)
        {
            int32_t advance = 1;
            if (engine.rhythmPass (*noteSink, due, advance) == rhythm::RhythmEngine::PassResult::ended)
            {
                *endedFlag = 1;
                return;
            }
            dueMs += advance * engine.getTickLengthMs();
        }
        else
        {
            engine.metronomePass (*clickSink, due);
            dueMs += engine.getClickPeriodMs();
        }
    }
}
