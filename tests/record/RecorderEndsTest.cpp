// Every way a playback or a recording ends leaves the piano silent: what the
// piano receives at its own end, at STOP, when the window closes and when the
// piano is lost.
#include "state/SharedState.h"
#include "record/RecorderFixture.h"

#include <algorithm>
#include <functional>

namespace
{
class RecorderEnds : public ::testing::Test, protected CoreRig
{
protected:
    void SetUp() override
    {
        resetSharedState();
        core.setSender (&piano);
        core.setPage (&page);
        core.setTempo (280); // short count-in bars for the lessons
        core.setBeatsPerBar (1);
    }
    void TearDown() override
    {
        core.stopThreads();
        resetSharedState();
    }

    // A take that holds the pedal and a key, and releases the key only much later.
    void takeHoldingPedalAndKey (bool releasedSoon)
    {
        clock.msClock = 0;
        core.appendEvent (0xB3, 0x40, 0x7F);
        core.appendEvent (0x93, 0x3C, 0x5A);
        clock.msClock = releasedSoon ? 3 : 600000;
        core.appendEvent (0x83, 0x3C, 0x00);
    }

    // PLAY on the record page: the pre-send, then the clock thread plays;
    // returns once the piano has the pedal and the key.
    void playTake()
    {
        core.prepareEventPlayback();
        core.tick(); // pre-sends the pedal (a controller at time 0)
        core.tick(); // the clock starts
        // A take released at once may already have ended on the clock thread.
        const auto state = clock.state.load();
        ASSERT_TRUE (state == RecordClock::playback || state == RecordClock::playbackFinished) << state;
        ASSERT_TRUE (piano.waitForSends (3));
    }

    // PLAY on the education page: every hand on channel 1.
    void playLesson()
    {
        core.startPlayback();
        ASSERT_TRUE (piano.waitForSends (1)); // the note-on, after the count-in bar
    }

    bool runUntilIdle()
    {
        for (int i = 0; i < 20000 && clock.state.load() != RecordClock::idle; ++i)
        {
            core.tick();
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        return clock.state.load() == RecordClock::idle;
    }

    std::vector<std::string> tail (size_t n)
    {
        auto all = piano.take();
        if (all.size() > n)
            all.erase (all.begin(), all.end() - (long) n);
        return all;
    }

};

const std::vector<std::string> kChannel4Silence { "B3 78 00", "B3 40 00" };
const std::vector<std::string> kChannel1Silence { "B0 78 00", "B0 40 00" };
} // namespace

TEST_F (RecorderEnds, APlaybackIsSilencedHoweverItEnds)
{
    struct Case
    {
        const char* name;
        bool endsOnItsOwn;
        std::function<void (RecorderCore&)> end;
        int recordStops; // STOP sends the record stop frame whatever runs
    };
    const Case cases[] = {
        { "its own end (state 5)", true, [] (RecorderCore&) {}, 0 },
        { "STOP", false, [] (RecorderCore& c) { c.stopRecording(); }, 1 },
        { "the window closed", false, [] (RecorderCore& c) { c.stopThreads(); }, 0 },
        { "the piano lost", false, [] (RecorderCore& c) { c.endAll(); }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        core.resetBars();
        takeHoldingPedalAndKey (c.endsOnItsOwn);
        playTake();
        if (c.endsOnItsOwn)
            ASSERT_TRUE (runUntilIdle());
        c.end (core);
        EXPECT_EQ (clock.state.load(), RecordClock::idle);
        EXPECT_FALSE (core.clockThread().isThreadRunning());
        EXPECT_FALSE (page.playOn);
        const auto got = piano.take();
        EXPECT_EQ (std::count (got.begin(), got.end(), "FE 00 00"), c.recordStops);
        ASSERT_GE (got.size(), 2u);
        EXPECT_EQ (std::vector<std::string> (got.end() - 2, got.end()), kChannel4Silence);
        core.stopThreads();
        EXPECT_TRUE (piano.take().empty()) << "silenced once; nothing follows";
    }
}

TEST_F (RecorderEnds, StopDuringThePreSendReleasesThePedalItSent)
{
    takeHoldingPedalAndKey (false);
    core.prepareEventPlayback();
    core.tick();
    EXPECT_EQ (piano.take(), (std::vector<std::string> { "B3 40 7F" }));
    core.stopRecording();
    EXPECT_EQ (piano.take(), (std::vector<std::string> { "FE 00 00", "B3 78 00", "B3 40 00" }));
    EXPECT_FALSE (core.hasPendingWork());
}

TEST_F (RecorderEnds, APlaybackSilencesEveryChannelItPlayedAndNoOther)
{
    clock.msClock = 0;
    core.appendEvent (0x95, 0x40, 0x50);
    core.appendEvent (0x93, 0x3C, 0x5A);
    core.appendEvent (0xC4, 0x05, 0x00);
    clock.msClock = 600000;
    core.appendEvent (0x83, 0x3C, 0x00);
    core.prepareEventPlayback();
    core.tick(); // the program change
    core.tick();
    ASSERT_TRUE (piano.waitForSends (3));
    core.stopRecording();
    EXPECT_EQ (tail (6), (std::vector<std::string> { "B3 78 00", "B3 40 00", "B4 78 00", "B4 40 00", "B5 78 00", "B5 40 00" }));
}

TEST_F (RecorderEnds, ALessonIsSilencedOnChannelOne)
{
    // Its own end: one note, and the song is over.
    clock.msClock = 0;
    core.appendEvent (0x93, 0x3C, 0x5A);
    playLesson();
    ASSERT_TRUE (runUntilIdle());
    EXPECT_EQ (tail (2), kChannel1Silence);

    // STOP on the education page, the window closed, the piano lost.
    clock.msClock = 600000;
    core.appendEvent (0x83, 0x3C, 0x00);
    const std::pair<const char*, std::function<void (RecorderCore&)>> ends[] = {
        { "STOP", [] (RecorderCore& c) { c.stopIfFinished(); } },
        { "the window closed", [] (RecorderCore& c) { c.stopThreads(); } },
        { "the piano lost", [] (RecorderCore& c) { c.endAll(); } },
    };
    for (const auto& [name, end] : ends)
    {
        SCOPED_TRACE (name);
        playLesson();
        end (core);
        EXPECT_EQ (clock.state.load(), RecordClock::idle);
        EXPECT_FALSE (core.clockThread().isThreadRunning());
        const auto got = piano.take();
        EXPECT_EQ (std::count (got.begin(), got.end(), "FE 00 00"), 0) << "no recording to stop";
        ASSERT_GE (got.size(), 2u);
        EXPECT_EQ (std::vector<std::string> (got.end() - 2, got.end()), kChannel1Silence);
    }
}

// A recording ends with the piano's record stop frame, whoever ends it.
TEST_F (RecorderEnds, ARecordingEndsWithTheRecordStopFrame)
{
    const std::pair<const char*, std::function<void (RecorderCore&)>> ends[] = {
        { "STOP", [] (RecorderCore& c) { c.stopRecording(); } },
        { "the window closed", [] (RecorderCore& c) { c.stopThreads(); } },
        { "the piano lost", [] (RecorderCore& c) { c.endAll(); } },
    };
    for (const auto& [name, end] : ends)
        for (bool countingIn : { true, false })
        {
            SCOPED_TRACE (std::string (name) + (countingIn ? ", counting in" : ", recording"));
            core.startRecording();
            if (! countingIn)
            {
                core.clockThread().stop();
                clock.state = RecordClock::recording;
            }
            EXPECT_EQ (piano.take(), (std::vector<std::string> { "FF 00 00" }));
            end (core);
            EXPECT_EQ (piano.take(), (std::vector<std::string> { "FE 00 00" }));
            EXPECT_EQ (clock.state.load(), RecordClock::idle);
            EXPECT_FALSE (core.clockThread().isThreadRunning());
            EXPECT_FALSE (page.recordOn);
            EXPECT_EQ (core.timerPeriod(), 0);
            core.stopThreads();
            EXPECT_TRUE (piano.take().empty()) << "ended once";
        }
}
