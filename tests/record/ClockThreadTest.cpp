#include "record/TimeThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <juce_events/juce_events.h>

#include "support/Pump.h"

class ClockThread : public ::testing::Test
{
protected:
    // Counts in bars of beatsPerBar beats of msPerBeat, once started.
    void countIn (int32_t msPerBeat, int32_t beatsPerBar)
    {
        thread.fields.barInfo.msPerBeat = msPerBeat;
        thread.fields.barInfo.beatsPerBar = beatsPerBar;
        clock.state = RecordClock::countIn;
    }

    RecordClock clock;
    RecordClickFlags clicks;
    TimeThread thread { clock, clicks }; // stopped before what it ticks goes
};

TEST_F (ClockThread, StartOnARunningThreadJoinsItFirstAndStopEndsIt)
{
    clock.state = RecordClock::playback;
    for (int i = 0; i < 3; ++i)
    {
        RecordEvent e;
        e.timeMs = 100000 + i; // never due in this test
        e.status = 0x93;
        thread.fields.events.push_back (e);
    }

    thread.start();
    ASSERT_TRUE (pumpUntil ([&] { return clock.read().msClock >= 20; }));
    thread.fields.playbackBarCount = 7; // as a lesson would have counted
    const auto before = thread.ticksRun.load();

    thread.start(); // joins, then starts afresh from the first event
    EXPECT_TRUE (thread.isThreadRunning());
    EXPECT_EQ (thread.fields.playIndex, 0);
    ASSERT_TRUE (pumpUntil ([&] { return thread.ticksRun.load() > before + 10; }));
    EXPECT_EQ (thread.fields.playbackBarCount, 0);

    thread.stop();
    EXPECT_FALSE (thread.isThreadRunning());
    const auto stopped = clock.msClock.load();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (clock.msClock.load(), stopped) << "nothing ticks after a stop";
    thread.stop(); // stopping twice is harmless
}

TEST_F (ClockThread, RecordsAtOneTickPerMillisecondAndRaisesItsClicks)
{
    countIn (20, 2);
    // Clicks need a link; without one the clocks still run.
    thread.start();
    ASSERT_TRUE (pumpUntil ([&] { return clock.readBarPosition().bar >= 3; }));
    thread.stop();
    EXPECT_EQ (clock.state.load(), RecordClock::recording);
    EXPECT_EQ (clicks.accentClick.load(), 0);
    // Every tick moved the clock by one, except the bar ends.
    const auto pos = clock.readBarPosition();
    EXPECT_EQ (clock.msClock.load(), pos.bar * 39 + pos.msInBar);
}

TEST_F (ClockThread, ReadersSeeEveryMillisecondWhileTheThreadSleepsAndAStopLeavesTheClockThere)
{
    countIn (3000, 8); // 20 BPM: the thread sleeps up to a second at a time
    thread.start();
    ASSERT_TRUE (pumpUntil ([&] { return clock.read().msClock >= 3; }));

    // The clock a reader sees moves on while the thread does not wake.
    bool movedAsleep = false;
    for (int attempt = 0; attempt < 20 && ! movedAsleep; ++attempt)
    {
        const auto wakes = thread.wakes.load();
        const auto before = clock.read();
        ASSERT_TRUE (pumpUntil ([&] { return clock.read().msClock >= before.msClock + 5; }));
        const auto after = clock.read();
        movedAsleep = thread.wakes.load() == wakes;
        EXPECT_EQ (after.msInBar - before.msInBar, after.msClock - before.msClock) << "one tick moves both";
        EXPECT_EQ (after.state, RecordClock::countIn);
    }
    EXPECT_TRUE (movedAsleep);

    // A stop leaves the words where readers last saw the clock (or later):
    // the ticks slept through have run.
    const auto seen = clock.read();
    thread.stop();
    EXPECT_GE (clock.msClock.load(), seen.msClock);
    EXPECT_GE (clock.readBarPosition().msInBar, seen.msInBar);
    const auto stopped = clock.read();
    EXPECT_EQ (stopped.msClock, clock.msClock.load()) << "no thread: the words are read as they are";
    EXPECT_EQ (clock.msClock.load() - seen.msClock, clock.readBarPosition().msInBar - seen.msInBar);
}

TEST_F (ClockThread, ReadersOnOtherThreadsSeeTheClockOnlyMoveOn)
{
    // Two readers (as the MIDI input thread and the score would) read the
    // clock while it records short bars; each reading is whole: never
    // behind the one before, msClock and the bar position in step.
    countIn (7, 3);
    std::atomic<bool> done { false };
    std::atomic<int> faults { 0 }, reads { 0 };
    const auto reader = [&]
    {
        RecordClock::Reading last = clock.read();
        while (! done.load())
        {
            const auto r = clock.read();
            const bool recording = r.state == RecordClock::recording && last.state == RecordClock::recording;
            if (recording && (r.msClock < last.msClock || r.bar < last.bar || (r.bar == last.bar && r.msInBar < last.msInBar)))
                faults.fetch_add (1);
            // A bar of 21 ms moves msClock by 20: it stands still for the bar line.
            if (r.state == RecordClock::recording && r.msClock != r.bar * 20 + r.msInBar)
                faults.fetch_add (1);
            last = r;
            reads.fetch_add (1);
            std::this_thread::yield();
        }
    };
    std::thread a (reader), b (reader);
    thread.start();
    EXPECT_TRUE (pumpUntil ([&] { return clock.read().bar >= 6 && reads.load() > 1000; }));
    done = true;
    a.join();
    b.join();
    thread.stop();
    EXPECT_EQ (faults.load(), 0);
}

TEST_F (ClockThread, TellsItsClicksAndBeatsWithoutAnyoneWatchingTheFlags)
{
    // A tempo panel hears the clicks and the page the beats as the thread
    // raises them: neither polls.
    struct Quiet final : PianoSender
    {
        void sendRaw (uint8_t, uint8_t, uint8_t) override {}
        void allSoundOff() override {}
    } piano;
    thread.link = &piano;
    struct Panel final : juce::ChangeListener
    {
        explicit Panel (RecordClickFlags& f) : flags (f) {}
        // As the record page's tempo panel plays them: what is raised when
        // told.
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            accents += flags.accentClick.exchange (0);
            others += flags.normalClick.exchange (0);
        }
        RecordClickFlags& flags;
        int accents = 0, others = 0;
    } panel { clicks };
    struct Page final : ClockBeatListener
    {
        void clockBeat() override { beats.fetch_add (1); }
        std::atomic<int> beats { 0 };
    } page;
    clicks.clicked.addChangeListener (&panel);
    thread.beatListener = &page;
    recordMetronomeOn = 1;
    countIn (10, 2);
    thread.start();
    EXPECT_TRUE (pumpUntil ([&] { return panel.accents > 0 && panel.others > 0 && clock.read().bar >= 3; }));
    thread.stop();
    EXPECT_TRUE (deliverPendingMessages());
    clicks.clicked.removeChangeListener (&panel);
    EXPECT_EQ (clicks.accentClick.load() + clicks.normalClick.load(), 0) << "a click was raised and never told";
    // Two beats a bar, one of them the bar line, and the count-in's end.
    EXPECT_GE (page.beats.load(), 2 * 3);
}
