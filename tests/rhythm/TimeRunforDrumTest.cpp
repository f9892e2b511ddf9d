// The rhythm and metronome thread for real: what it hands over and when it
// is due, and that every stop is prompt. Waits poll a condition with a bound.
#include "rhythm/RhythmTestStyles.h"
#include "rhythm/TimeRunforDrum.h"
#include "sound/NoteSchedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace
{
// Polls until the condition holds or ten seconds pass; false on time-out.
bool waitFor (const std::function<bool()>& condition)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}

struct OwnSinks
{
    explicit OwnSinks (TimeRunforDrum& t)
    {
        t.noteSink = &notes;
        t.clickSink = &clicks;
        t.endedFlag = &ended;
    }
    rhythm::DrumNoteSlots notes;
    rhythm::MetronomeClicks clicks;
    std::atomic<uint8_t> ended { 0 };
};
} // namespace

// A loaded machine may take a click late enough that the thread raises the
// next one first; the test then misses a click, but what it sees must still
// sit a whole number of click periods after the first, to the microsecond,
// with the accent where that number puts it.
TEST (TimeRunforDrum, MetronomeClicksAreExactlyOneClickPeriodApart)
{
    // The period from the tempo itself: 200 plays as 199, 6/8 clicks eighths.
    struct Case { int bpm, signature, beats; double periodMs; };
    for (auto c : { Case { 200, 4, 6, 60000.0 / 199 / 2 }, Case { 167, 1, 3, 60000.0 / 167 } })
    {
        TimeRunforDrum metronome;
        OwnSinks sinks (metronome);
        metronome.engine.timeSignatureIndex = c.signature;
        metronome.setTempo (c.bpm);
        metronome.startMetronome();
        EXPECT_EQ (metronome.running.load(), 1);

        struct Seen { bool accent; rhythm::DueMicros due; };
        std::vector<Seen> seen;
        const double period = c.periodMs * 1000.0;
        ASSERT_TRUE (waitFor ([&]
        {
            rhythm::DueMicros due = 0;
            if (sinks.clicks.accentClick.take (due))
                seen.push_back ({ true, due });
            if (sinks.clicks.normalClick.take (due))
                seen.push_back ({ false, due });
            return seen.size() >= 2 && (double) (seen.back().due - seen.front().due) > (2 * c.beats + 1) * period;
        }));
        metronome.stopMetronome();
        EXPECT_FALSE (metronome.isThreadRunning());
        EXPECT_EQ (metronome.running.load(), 0);

        // Over two bars at least one accent is seen; the others follow from it.
        const auto firstAccent = std::find_if (seen.begin(), seen.end(), [] (const Seen& s) { return s.accent; });
        ASSERT_NE (firstAccent, seen.end());
        for (const auto& s : seen)
        {
            const double clicks = (double) (s.due - firstAccent->due) / period;
            const auto index = std::llround (clicks);
            EXPECT_NEAR (clicks * period, (double) index * period, 1.0) << c.bpm << " click " << index;
            EXPECT_EQ (s.accent, index % c.beats == 0) << c.bpm << " click " << index;
        }
    }
}

TEST (TimeRunforDrum, StopAndDestructionInterruptTheLongestBeatWait)
{
    // At 40 BPM a beat lasts 1.5 s, more than the destructor's 1 s stop
    // time-out: a wait that a stop could not interrupt would end with the
    // thread killed, which aborts the process.
    for (bool destroyOnly : { false, true })
    {
        auto metronome = std::make_unique<TimeRunforDrum>();
        OwnSinks sinks (*metronome);
        metronome->setTempo (40);
        metronome->startMetronome();
        ASSERT_TRUE (waitFor ([&] { return sinks.clicks.accentClick.isRaised(); }));
        if (! destroyOnly)
        {
            metronome->stopMetronome();
            EXPECT_FALSE (metronome->isThreadRunning());
        }
        metronome.reset();
    }
}

// The ending's two hits are on notes of their own, so both stay in their
// slots until the thread has ended, however late this thread looks.
TEST (TimeRunforDrum, AnEndingPlaysOutAndEndsTheThreadByItself)
{
    rhythmtest::StyleSet style (rhythmtest::styleFile ({ { 0, 36, 100 }, { 1800, 42, 50 } }),
                                rhythmtest::styleFile ({ { 0, 45, 90 } }),
                                rhythmtest::styleFile ({ { 0, 38, 80 } }),
                                rhythmtest::styleFile ({ { 0, 49, 70 }, { 240, 51, 71 } }));
    TimeRunforDrum rhythmThread;
    OwnSinks sinks (rhythmThread);
    rhythmThread.isRhythmMode = 1;
    rhythmThread.engine.loadStyle (style.table, 120);
    rhythmThread.setTempo (200);
    rhythmThread.startEnding();
    rhythmThread.startRhythm();

    ASSERT_TRUE (waitFor ([&] { return sinks.ended.load() != 0; }));
    EXPECT_TRUE (rhythmThread.waitForThreadToExit (10000));
    rhythm::DrumNoteSlots::Slot crash, ride;
    ASSERT_TRUE (sinks.notes.take (49, crash));
    ASSERT_TRUE (sinks.notes.take (51, ride));
    EXPECT_EQ (crash.velocity, 70);
    EXPECT_EQ (ride.velocity, 71);
    // 240 ticks at 199 BPM, to the microsecond.
    EXPECT_NEAR ((double) (ride.due - crash.due), 240 * rhythm::tickLengthMs (200, 120) * 1000.0, 1.0);
    EXPECT_EQ (sinks.notes.state (36), rhythm::DrumNoteSlots::noteOffSeen); // the pattern stayed silent
    EXPECT_EQ (rhythmThread.engine.mainTick, 0);
}

// The thread's first hit, measured on its own clock: a hand clock that
// stands at the moment of the start, so the due time it hands over is
// compared with that moment and nothing depends on how fast the machine is.
// The sampler plays a note its latency after it is due; at a 512-frame block
// and 48 kHz the hit must sound within 20 ms of Start, and not before it.
TEST (TimeRunforDrum, TheFirstHitOfAStartSoundsWithinTwentyMillisecondsOfIt)
{
    rhythmtest::StyleSet style (rhythmtest::styleFile ({ { 0, 36, 100 }, { 480, 38, 90 } }),
                                rhythmtest::styleFile ({ { 0, 45, 90 } }),
                                rhythmtest::styleFile ({ { 0, 38, 80 } }),
                                rhythmtest::styleFile ({ { 0, 49, 70 } }));
    constexpr double startMs = 250000.0;
    const double latencyMs = sound::NoteSchedule::latencyMs (512, 48000.0);

    struct Case { const char* name; bool rhythmMode; int bpm; };
    for (auto c : { Case { "rhythm at 120", true, 120 }, Case { "rhythm at 40", true, 40 },
                    Case { "metronome at 120", false, 120 }, Case { "metronome at 200", false, 200 } })
    {
        SCOPED_TRACE (c.name);
        TimeRunforDrum thread;
        OwnSinks sinks (thread);
        thread.nowMs = [] { return startMs; };
        thread.isRhythmMode = c.rhythmMode ? 1 : 0;
        if (c.rhythmMode)
            thread.engine.loadStyle (style.table, 120);
        thread.setTempo (c.bpm);
        if (c.rhythmMode)
            thread.startRhythm();
        else
            thread.startMetronome();

        rhythm::DueMicros due = 0;
        ASSERT_TRUE (waitFor ([&]
        {
            rhythm::DrumNoteSlots::Slot s;
            if (c.rhythmMode && sinks.notes.take (36, s))
                due = s.due;
            return due != 0 || (! c.rhythmMode && sinks.clicks.accentClick.take (due));
        }));
        thread.stopMetronome();

        const double soundsAfterStartMs = (double) due / 1000.0 + latencyMs - startMs;
        EXPECT_GE (soundsAfterStartMs, 0.0);
        EXPECT_LE (soundsAfterStartMs, 20.0);
    }
}
