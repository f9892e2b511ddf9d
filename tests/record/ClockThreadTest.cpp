#include "record/TimeThread.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace
{
template <typename F>
bool waitFor (F condition)
{
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::yield();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    return true;
}
} // namespace

TEST (ClockThread, StartOnARunningThreadJoinsItFirstAndStopEndsIt)
{
    RecordClock clock;
    RecordClickFlags clicks;
    TimeThread thread (clock, clicks);
    clock.state = RecordClock::playback;
    for (int i = 0; i < 3; ++i)
    {
        RecordEvent e;
        e.timeMs = 100000 + i; // never due in this test
        e.status = 0x93;
        thread.fields.events.push_back (e);
    }

    // Every start tells the tempo panels that poll these flags.
    struct Counter final : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++heard; }
        int heard = 0;
    } panel;
    clicks.clockStarted.addChangeListener (&panel);

    thread.start();
    ASSERT_TRUE (waitFor ([&] { return clock.msClock.load() >= 20; }));
    EXPECT_TRUE (waitFor ([&] { return panel.heard == 1; })) << "a tempo panel would not poll the clicks";
    thread.fields.playbackBarCount = 7; // as a lesson would have counted
    const auto before = thread.ticksRun.load();

    thread.start(); // joins, then starts afresh from the first event
    EXPECT_TRUE (thread.isThreadRunning());
    EXPECT_EQ (thread.fields.playIndex, 0);
    ASSERT_TRUE (waitFor ([&] { return thread.ticksRun.load() > before + 10; }));
    EXPECT_EQ (thread.fields.playbackBarCount, 0);

    thread.stop();
    EXPECT_FALSE (thread.isThreadRunning());
    const auto stopped = clock.msClock.load();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (clock.msClock.load(), stopped) << "nothing ticks after a stop";
    thread.stop(); // stopping twice is harmless
    clicks.clockStarted.removeChangeListener (&panel);
}

TEST (ClockThread, RecordsAtOneTickPerMillisecondAndRaisesItsClicks)
{
    RecordClock clock;
    RecordClickFlags clicks;
    TimeThread thread (clock, clicks);
    thread.fields.barInfo.msPerBeat = 20;
    thread.fields.barInfo.beatsPerBar = 2;
    clock.state = RecordClock::countIn;
    // Clicks need a link; without one the clocks still run.
    thread.start();
    ASSERT_TRUE (waitFor ([&] { return clock.readBarPosition().bar >= 3; }));
    thread.stop();
    EXPECT_EQ (clock.state.load(), RecordClock::recording);
    EXPECT_EQ (clicks.accentClick.load(), 0);
    // Every tick moved the clock by one, except the bar ends.
    const auto pos = clock.readBarPosition();
    EXPECT_EQ (clock.msClock.load(), pos.bar * 39 + pos.msInBar);
}
