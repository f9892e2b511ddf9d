// The recorder's core alone: its own clock, a fake piano behind PianoSender,
// a fake score and page, and no component or timer; the test runs the tick.
#include "state/SharedState.h"
#include "record/RecorderFixture.h"
#include "scoreview/Record_Into_Score.h"
#include "support/Hex.h"


namespace
{
class RecorderCoreAlone : public ::testing::Test, protected CoreRig
{
protected:
    void SetUp() override
    {
        resetSharedState();
        // The program's clock, marked: the core must leave it alone.
        recordClock.setBarPosition (7, 77);
        recordClock.msClock = 777;
        core.setSender (&piano);
        core.setPage (&page);
        core.setTempo (120); // 500 ms beats, 2000 ms bars
    }
    void TearDown() override
    {
        core.stopThreads();
        EXPECT_EQ (recordClock.readBarPosition().bar, 7);
        EXPECT_EQ (recordClock.readBarPosition().msInBar, 77);
        EXPECT_EQ (recordClock.msClock.load(), 777);
        EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
        EXPECT_EQ (recordClock.finishedBarFlag.load(), 0);
        EXPECT_EQ (recordClickFlags.accentClick.load(), 0);
        resetSharedState();
    }

    void at (int bar, int msInBar)
    {
        clock.setBarPosition (bar, msInBar);
        clock.msClock = bar * 2000 + msInBar;
    }
    void play (uint8_t status, uint8_t key, uint8_t velocity)
    {
        core.captureNote (status, key);
        core.captureMessage (0, status, key, velocity);
    }
    // RECORD, with the clock thread held so the test moves the clock.
    void recordHeld()
    {
        core.startRecording();
        core.clockThread().stop();
        clock.state = RecordClock::recording;
    }

};
} // namespace

TEST_F (RecorderCoreAlone, RecordsOnTheClockItIsGivenAndFramesTheTakeForThePiano)
{
    core.startRecording();
    EXPECT_EQ (piano.take(), (std::vector<std::string> { "FF 00 00" })) << "the record start frame";
    EXPECT_TRUE (page.recordOn);
    EXPECT_EQ (core.timerPeriod(), 0) << "the clock's beats run the tick";
    core.clockThread().stop();
    // RECORD counts in: the clock is still in its count-in, unless the test
    // was held up long enough for the thread to tick past the count-in's end.
    const int64_t countInTicks = (int64_t) core.barInfo().msPerBeat * core.barInfo().beatsPerBar;
    EXPECT_EQ (clock.state.load(), core.clockThread().ticksRun.load() > countInTicks ? RecordClock::recording : RecordClock::countIn);
    clock.state = RecordClock::recording;

    at (0, 100);
    play (0x90, 60, 90);
    at (0, 600);
    play (0x80, 60, 0);
    core.tick();
    ASSERT_EQ (score.added.size(), 1u) << "the bar in progress";
    EXPECT_EQ (score.added[0].k, 0);

    at (1, 5);
    core.tick();
    EXPECT_EQ (page.beats, (std::vector<int> { 2, 1 }));
    const auto laid = score.laidOut();
    ASSERT_EQ (laid.size(), 1u);
    ASSERT_EQ (laid[0].bar.notes.size(), 1u);
    EXPECT_EQ (laid[0].bar.notes[0].key, 60 - RecorderCore::kLowestKey);
    EXPECT_EQ (clock.finishedBarFlag.load(), 1) << "raised on the core's clock for the layout";

    core.stopRecording();
    EXPECT_EQ (piano.take(), (std::vector<std::string> { "FE 00 00" })) << "the record stop frame";
    EXPECT_EQ (clock.state.load(), RecordClock::idle);
    EXPECT_FALSE (page.recordOn);
    EXPECT_EQ (core.savedBarIndex(), 2);
    EXPECT_EQ (clock.readBarPosition().bar, 2);
    EXPECT_EQ (core.timerPeriod(), 0);
    EXPECT_EQ (core.copyEvents().size(), 2u);
}

TEST_F (RecorderCoreAlone, PlaysTheTakeBackThroughItsSender)
{
    core.captureMessage (6, 0xB3, 7, 100); // an opening setting
    recordHeld();
    at (0, 10);
    play (0x93, 60, 90);
    at (0, 40);
    play (0x83, 60, 0);
    core.stopRecording();
    piano.take();

    core.prepareEventPlayback();
    EXPECT_TRUE (page.playOn);
    EXPECT_TRUE (core.hasPendingWork());
    EXPECT_EQ (core.timerPeriod(), 10);
    core.tick();
    EXPECT_EQ (piano.take(), (std::vector<std::string> { "B3 07 64" })) << "the opening, before the clock runs";
    core.tick(); // the first note-on: the clock thread plays from time 0
    EXPECT_FALSE (core.hasPendingWork());
    // The take lasts 40 ms: the clock thread may have played it to its end already.
    const auto started = clock.state.load();
    EXPECT_TRUE (started == RecordClock::playback || started == RecordClock::playbackFinished) << started;
    EXPECT_EQ (clock.playbackOwner.load(), core.recorderId());

    ASSERT_TRUE (piano.waitForSends (3));
    core.clockThread().stop(); // joined: the tick that sent the last event is over
    EXPECT_EQ (piano.take(), (std::vector<std::string> { "B3 07 64", "93 3C 5A", "83 3C 00" }));
    EXPECT_EQ (clock.state.load(), RecordClock::playbackFinished);
    core.tick();
    EXPECT_EQ (clock.state.load(), RecordClock::idle);
    EXPECT_FALSE (page.playOn);
    EXPECT_EQ (page.ended, 1);
    EXPECT_EQ (core.timerPeriod(), 0);
}

TEST_F (RecorderCoreAlone, WithoutASenderRecordsAndPlaysNothingToThePiano)
{
    RecorderCore alone { clock, score, clicks };
    alone.setSender (nullptr); // ignored: still none
    alone.startRecording();
    alone.clockThread().stop();
    clock.state = RecordClock::recording;
    at (0, 10);
    alone.captureNote (0x90, 60);
    alone.captureMessage (0, 0x90, 60, 90);
    alone.stopRecording();
    EXPECT_EQ (alone.copyBars().at (0).notes.size(), 1u);
    alone.prepareEventPlayback();
    alone.tick();
    ASSERT_TRUE (clock.state.load() == RecordClock::playback || clock.state.load() == RecordClock::playbackFinished);
    alone.stopRecording();
    EXPECT_EQ (clock.state.load(), RecordClock::idle);
    EXPECT_TRUE (piano.take().empty()) << "nothing reaches a sender it was never given";
    EXPECT_EQ (clicks.accentClick.load(), 0) << "no link, no click";
}

// The component only runs the core: its timer follows the period the core
// wants and calls the tick.
TEST (RecordIntoScoreComponent, ItsTimerRunsTheCoreAtThePeriodTheCoreWants)
{
    resetSharedState();
    {
        Record_Into_Score recorder;
        EXPECT_EQ (recorder.timerPeriod(), 0);

        recordingfile::Recording loaded;
        loaded.bars.resize (2);
        loaded.bars[0].notes.push_back ({});
        loaded.bars[0].notes[0].key = 39;
        loaded.bars[0].notes[0].endMs = 500;
        loaded.barIndex = 2;
        recorder.showLoadedBars (std::move (loaded));
        EXPECT_EQ (recorder.timerPeriod(), 10) << "a replay waits for ticks";
        EXPECT_EQ (recorder.timerPeriod(), recorder.recorderCore().timerPeriod());

        const auto end = juce::Time::getMillisecondCounter() + 20000;
        while (recorder.hasPendingWork() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_FALSE (recorder.hasPendingWork()) << "the timer ran the replay";
        EXPECT_EQ (recorder.timerPeriod(), 0);
        EXPECT_EQ (recorder.savedBarIndex(), 2);
        EXPECT_GE (recorder.scoreComponent().getContent()->getModel().sheets().size(), 2u);

        // No timer while recording: the clock thread's bar lines run the
        // core's tick, which finishes each bar.
        recorder.setTempo (280);
        recorder.setBeatsPerBar (1);
        recorder.startRecording();
        EXPECT_EQ (recorder.timerPeriod(), 0);
        EXPECT_TRUE (recorder.clockThread().isThreadRunning());
        const auto until = juce::Time::getMillisecondCounter() + 20000;
        while (recorder.recordingBar() < 2 && juce::Time::getMillisecondCounter() < until)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_GE (recorder.recordingBar(), 2) << "the bar lines reached the core";
        EXPECT_EQ (recorder.timerPeriod(), 0);
        recorder.stopRecording();
        EXPECT_EQ (recorder.timerPeriod(), 0);
        EXPECT_FALSE (recorder.clockThread().isThreadRunning());
    }
    resetSharedState();
}

TEST_F (RecorderCoreAlone, APlayedNoteIsStampedWithTheClockAtThatInstantWhileTheClockThreadSleeps)
{
    // 280 BPM, one beat a bar: the thread sleeps 213 ms at a time. A note
    // played in between is stamped with the millisecond a reader sees then,
    // not with the clock as the thread's last tick left it.
    core.setTempo (280);
    core.setBeatsPerBar (1);
    core.startRecording();
    const auto until = juce::Time::getMillisecondCounter() + 20000;
    while (clock.read().state != RecordClock::recording && juce::Time::getMillisecondCounter() < until)
        juce::Thread::sleep (1);
    ASSERT_EQ (clock.read().state, RecordClock::recording);

    int stampedBetweenTicks = 0;
    for (int i = 0; i < 10; ++i)
    {
        const auto before = clock.read();
        core.appendEvent (0x90, (uint8_t) (60 + i), 80);
        core.captureNote (0x90, (uint8_t) (60 + i));
        const auto after = clock.read();
        const auto stamped = core.copyEvents().back().timeMs;
        EXPECT_GE (stamped, before.msClock);
        EXPECT_LE (stamped, after.msClock);
        if (before.bar == after.bar)
        {
            const auto bars = core.copyBars();
            ASSERT_FALSE (bars.at ((size_t) before.bar).notes.empty());
            const auto note = bars[(size_t) before.bar].notes.back();
            EXPECT_GE (note.startMs, before.msInBar);
            EXPECT_LE (note.startMs, after.msInBar);
            EXPECT_GE (note.clockMs, before.msClock);
            EXPECT_LE (note.clockMs, after.msClock);
        }
        stampedBetweenTicks += stamped != clock.msClock.load() ? 1 : 0;
        const auto moved = before.msClock + 3;
        while (clock.read().msClock < moved && juce::Time::getMillisecondCounter() < until)
            juce::Thread::sleep (1);
    }
    core.stopRecording();
    piano.take();
    EXPECT_GT (stampedBetweenTicks, 0) << "the thread never slept through a stamp";
}
