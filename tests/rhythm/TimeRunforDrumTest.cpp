// The rhythm and metronome thread for real: what it hands over and when it
// is due, and that every stop is prompt. Waits poll a condition with a bound.
#include "rhythm/RhythmTestStyles.h"
#include "rhythm/TimeRunforDrum.h"

#include <gtest/gtest.h>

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

TEST (TimeRunforDrum, MetronomeClicksAreExactlyOneClickPeriodApart)
{
    struct Case { int bpm, signature; const char* bar; };
    for (auto c : { Case { 200, 4, "ANNNNNA" }, Case { 167, 1, "ANNAN" } })
    {
        TimeRunforDrum metronome;
        OwnSinks sinks (metronome);
        metronome.engine.timeSignatureIndex = c.signature;
        metronome.setTempo (c.bpm);
        metronome.startMetronome();
        EXPECT_EQ (metronome.running.load(), 1);

        std::string heard;
        std::vector<rhythm::DueMicros> dues;
        ASSERT_TRUE (waitFor ([&]
        {
            rhythm::DueMicros due = 0;
            if (sinks.clicks.accentClick.take (due))
                heard += 'A', dues.push_back (due);
            if (sinks.clicks.normalClick.take (due))
                heard += 'N', dues.push_back (due);
            return heard.size() >= std::strlen (c.bar);
        }));
        metronome.stopMetronome();
        EXPECT_FALSE (metronome.isThreadRunning());
        EXPECT_EQ (metronome.running.load(), 0);

        EXPECT_EQ (heard, c.bar);
        const double period = rhythm::clickPeriodMs (c.bpm, c.signature) * 1000.0;
        for (size_t i = 1; i < dues.size(); ++i)
            EXPECT_NEAR ((double) (dues[i] - dues[i - 1]), period, 1.0) << c.bpm << " click " << i;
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

TEST (TimeRunforDrum, AnEndingPlaysOutAndEndsTheThreadByItself)
{
    rhythmtest::StyleSet style (rhythmtest::styleFile ({ { 0, 36, 100 }, { 1800, 42, 50 } }),
                                rhythmtest::styleFile ({ { 0, 45, 90 } }),
                                rhythmtest::styleFile ({ { 0, 38, 80 } }),
                                rhythmtest::styleFile ({ { 0, 49, 70 }, { 240, 49, 71 } }));
    TimeRunforDrum rhythmThread;
    OwnSinks sinks (rhythmThread);
    rhythmThread.isRhythmMode = 1;
    rhythmThread.engine.loadStyle (style.table, 120);
    rhythmThread.setTempo (200);
    rhythmThread.startEnding();
    rhythmThread.startRhythm();

    std::vector<rhythm::DrumNoteSlots::Slot> crashes;
    ASSERT_TRUE (waitFor ([&]
    {
        rhythm::DrumNoteSlots::Slot s;
        if (sinks.notes.take (49, s))
            crashes.push_back (s);
        return sinks.ended.load() != 0;
    }));
    EXPECT_TRUE (rhythmThread.waitForThreadToExit (10000));
    rhythm::DrumNoteSlots::Slot s;
    if (sinks.notes.take (49, s))
        crashes.push_back (s);

    ASSERT_EQ (crashes.size(), 2u);
    EXPECT_EQ (crashes[0].velocity, 70);
    EXPECT_EQ (crashes[1].velocity, 71);
    // 240 ticks at 199 BPM, to the microsecond.
    EXPECT_NEAR ((double) (crashes[1].due - crashes[0].due), 240 * rhythm::tickLengthMs (200, 120) * 1000.0, 1.0);
    EXPECT_EQ (sinks.notes.state (36), rhythm::DrumNoteSlots::noteOffSeen); // the pattern stayed silent
    EXPECT_EQ (rhythmThread.engine.mainTick, 0);
}
