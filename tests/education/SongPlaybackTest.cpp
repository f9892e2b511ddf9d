// The recorder's song side: a lesson song imported into bars and events, and
// played to the (simulated) piano by a clock the test drives tick by tick.
#include "education/HandClock.h"
#include "education/SongFixture.h"
#include "record/RecorderFixture.h"

namespace
{
using edutest::describeBars;
using edutest::fourFour120;
using edutest::HandClock;
using edutest::SongFile;

// Fixture for a song lesson: load() hands song bytes to the recorder, replay() builds the score
// from them, and startHeld() starts PLAY but stops the clock thread so each later tick comes from
// a HandClock under the test's control.
class SongPlayback : public RecorderTest
{
protected:
    // Tests set the record clock's state and owner and the metronome flag directly, so these are
    // put back before the base teardown; without this a later test could find the clock still in a
    // lesson or finished state.
    void TearDown() override
    {
        recordClock.state = RecordClock::idle;
        recordClock.playbackOwner = 0;
        recordMetronomeOn = 1;
        RecorderTest::TearDown();
    }

    void load (const Bytes& song)
    {
        // Keeping the bytes in the fixture member keeps them alive for the whole test, which a
        // temporary would not.
        file = song; // the recorder reads the bytes where they lie
        recorder->loadSongBytes (file.data(), (uint32_t) file.size());
    }

    // Runs the recorder's tick until the replay has put every bar in the score.
    void replay()
    {
        // The 2000-tick cap ends a replay that never finishes, so the assert below fails instead
        // of the test hanging.
        for (int i = 0; i < 2000 && recorder->hasPendingWork(); ++i)
            recorder->tick();
        ASSERT_FALSE (recorder->hasPendingWork());
    }

    // PLAY, with the clock thread held at once: the test runs the ticks.
    void startHeld (HandClock& clock)
    {
        // Cleared first so that a test can tell whether the thread's first tick, the count-in's
        // accent, ran before it was stopped.
        recordClickFlags.accentClick = 0;
        recorder->startPlayback();
        ASSERT_EQ (recordClock.state.load(), RecordClock::lessonPlayback);
        recorder->clockThread().stop();
        // The hand clock starts counting from the tick where the thread stopped, so a test can run
        // exactly the rest of the 2000-tick count-in.
        clock.tick = recorder->clockThread().ticksRun.load();
        ASSERT_LT (clock.tick, 400) << "the thread ran for most of the count-in before it was held";
        // Whatever the thread sent before it stopped is dropped, so received() holds only what the
        // hand-driven ticks send.
        piano.clearReceived();
    }

    void tick (HandClock& clock, int count) { clock.run (recorder->clockThread(), count); }

    Bytes file;
};
} // namespace

// 100 BPM gives 60000 / 100 = 600 ms a beat and 1800 ms a 3-beat bar. At 48 ticks a beat that is
// 144 ticks, so a tick is 1800 / 144 = 12.5 ms.
TEST_F (SongPlayback, AnImportedSongReplaysIntoTheScoreQuantised)
{
    // 3/4 at 100 BPM: bars of 1800 ms, 144 ticks.
    load (SongFile()
              .meter (3)
              .tempo (100)
              .on (64, 0, 11)
              .on (48, 0, 10)
              .off (48, 143, 10) // the left hand on channel 10, held to the bar's end
              .off (64, 144, 11) // released on the bar line
              .on (67, 144, 11)
              .off (67, 144 * 3 + 24, 11) // held through bar 2
              .bytes());

    EXPECT_EQ (recorder->barInfo().tempo, 100);
    EXPECT_EQ (recorder->barInfo().beatsPerBar, 3);
    EXPECT_EQ (recorder->barInfo().msPerBeat, 600);
    EXPECT_FLOAT_EQ (recorder->msPerTick, 12.5f);
    EXPECT_EQ (recordClock.rightHandChannel.load(), 11) << "the first note's channel";
    EXPECT_EQ (recorder->clockThread().fields.handMode, 1);
    EXPECT_EQ (recorder->clockThread().fields.barInfo.msPerBeat, 600);
    // Three note-ons and three note-offs make six events.
    EXPECT_EQ (recorder->lessonEventCount(), 6u);
    EXPECT_EQ (score.resets, 1);
    // The period is 10 while the replay is pending and falls to 0 once it is done, as the check at
    // the end shows.
    EXPECT_EQ (recorder->timerPeriod(), 10);

    replay();
    const auto bars = recorder->copyBars();
    // Key 48 ends at tick 143, which is 1787.5 ms, yet it shows as 0-1800 once quantised. Key 67
    // ends at 144 * 3 + 24 = 456: bars 1 and 2 are full, and 24 ticks * 12.5 = 300 ms remain in
    // bar 3.
    EXPECT_EQ (describeBars (bars, 4),
        "b0: k43 0-1800 c11 t3 k27 0-1800 c10"
        " b1: k46 0-1800 c11 t3"
        " b2: k46 0-1800 c11 t3"
        " b3: k46 0-300 c11 t2")
        << "a release on the bar line leaves no fragment; a note held through bar 2 continues into it";
    for (size_t b = 0; b < 4; ++b)
        EXPECT_EQ (bars[b].handLayout, 1) << "a song's notes go to the staves by hand";
    EXPECT_EQ (score.collected, 1);
    EXPECT_EQ (score.viewX, 0);
    EXPECT_EQ (recorder->timerPeriod(), 0);
}

TEST_F (SongPlayback, AnUnusableSongLeavesAnEmptyScoreAndPlayDoesNothing)
{
    // A usable song is replayed first, so that the unusable one is loaded over a finished score.
    load (fourFour120().on (60, 0).off (60, 47).bytes());
    replay();
    load (SongFile (0).meter (4).tempo (120).on (60, 0).off (60, 47).bytes());
    EXPECT_EQ (recorder->lessonEventCount(), 0u);
    EXPECT_FALSE (recorder->hasPendingWork());
    EXPECT_EQ (score.added.size(), 0u);
    // Each of the two loads collects the score once.
    EXPECT_EQ (score.collected, 2);

    // With no lesson events, PLAY leaves the clock idle and starts no thread.
    recorder->startPlayback();
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    EXPECT_FALSE (recorder->clockThread().isThreadRunning());
}

TEST_F (SongPlayback, ACountInBarWithClicksThenEveryEventOnChannelOneAtItsTime)
{
    // Right hand on channel 10, left on 11; 4/4 at 120: the count-in bar is 2000 ticks.
    load (fourFour120().on (72, 0, 10).on (48, 0, 11).off (72, 47, 10).on (74, 48, 10).off (48, 95, 11).off (74, 95, 10).bytes());
    replay();
    recordMetronomeOn = 0; // the count-in bar clicks all the same
    HandClock clock (*link);
    startHeld (clock);
    const auto heldAt = clock.tick;
    EXPECT_EQ (recordClickFlags.accentClick.load(), heldAt >= 1 ? 1 : 0) << "the thread's first tick is the count-in's accent";

    // This runs up to tick 1999, the last tick of the count-in, so the song's first tick is not
    // reached. Clicks fall at 500, 1000 and 1500. The accent at tick 1 reaches clock.out only if
    // the thread was stopped before its first tick.
    tick (clock, 2000 - (int) heldAt - 1);
    std::vector<std::string> expected;
    for (int beat = 1; beat < 4; ++beat)
        expected.push_back (std::to_string (500 * beat) + " click");
    if (heldAt == 0)
        expected.insert (expected.begin(), "1 accent");
    EXPECT_EQ (clock.out, expected);
    EXPECT_TRUE (piano.received().empty()) << "nothing of the song during the count-in";
    // Song time has not started during the count-in.
    EXPECT_EQ (recordClock.msClock.load(), 0);

    clock.out.clear();
    tick (clock, 2000);
    EXPECT_EQ (recordClock.state.load(), RecordClock::playbackFinished);
    // With 48 ticks a beat at 500 ms, tick 47 is 47 * 500 / 48, about 489.6 ms, which gives 2490.
    // Tick 48 gives 2500, and tick 95 gives about 989.6 ms, which gives 2990. Status 90 is a
    // note-on on MIDI channel 1 and 80 a note-off, whatever channel the song used.
    EXPECT_EQ (clock.out,
        (std::vector<std::string> { "2000 90 48 50", "2000 90 30 50", "2490 80 48 00", "2500 90 4A 50", "2990 80 4A 00", "2990 80 30 00" }))
        << "events of one time go out together in list order; no clicks with the metronome off";
    EXPECT_EQ (sent(), (std::vector<std::string> { "90 48 50", "90 30 50", "80 48 00", "90 4A 50", "80 4A 00", "80 30 00" }))
        << "the piano gets them byte for byte";
    // All six events have been sent.
    EXPECT_EQ (recordClock.nextEventIndex.load(), 6);

    // The end goes to this recorder's page, which shows the score.
    recorder->tick();
    EXPECT_EQ (page.ended, 1);
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    EXPECT_EQ (recorder->timerPeriod(), 0);
}

TEST_F (SongPlayback, AMutedHandReleasesWhatItHoldsAndSendsNothingMore)
{
    load (fourFour120()
              .on (72, 0, 10)
              .on (48, 0, 11)
              .on (52, 0, 11)
              .off (72, 47, 10)
              .on (74, 48, 10)
              .off (74, 95, 10)
              .off (48, 191, 11)
              .off (52, 191, 11)
              .bytes());
    replay();
    recordMetronomeOn = 0;
    HandClock clock (*link);
    startHeld (clock);
    // 2000 minus the held tick ends the count-in, and the following tick is the song's first,
    // which sends the three note-ons at tick 0.
    tick (clock, 2000 - (int) clock.tick); // the count-in and the song's first tick
    EXPECT_EQ (sent(), (std::vector<std::string> { "90 48 50", "90 30 50", "90 34 50" }));

    recorder->setSoundingHands (2); // the left hand muted while it holds two keys
    // 3000 ticks run well past the last event at tick 191, about 1990 ms into the song.
    tick (clock, 3000);
    EXPECT_EQ (sent(), (std::vector<std::string> { "80 48 00", "90 4A 50", "80 4A 00", "80 30 00", "80 34 00" }))
        << "the held left keys are released at the left hand's next event, then nothing of it";
}

TEST_F (SongPlayback, StopEndsOnlyALessonAndReArmsTheCountIn)
{
    load (fourFour120().on (60, 0).off (60, 47).bytes());
    replay();
    HandClock clock (*link);
    startHeld (clock);
    tick (clock, 100);
    // The counter must differ from 1 here, so that its reset to 1 by the stop can be seen.
    ASSERT_NE (recorder->clockThread().fields.barMsCounter, 1);

    recordClock.state = RecordClock::recording; // only a lesson is stopped here
    recorder->stopIfFinished();
    EXPECT_EQ (recordClock.state.load(), RecordClock::recording);

    recordClock.state = RecordClock::lessonPlayback;
    recorder->stopIfFinished();
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    EXPECT_EQ (recordClock.playbackOwner.load(), 0);
    EXPECT_EQ (recorder->clockThread().fields.barMsCounter, 1);
    EXPECT_EQ (recorder->clockThread().fields.countInPending, 1);
    EXPECT_FALSE (recorder->clockThread().isThreadRunning());
    EXPECT_EQ (recorder->timerPeriod(), 0);
}

TEST_F (SongPlayback, PlayIsRefusedWhileBusyAndOnlyRescoresDuringAPlayback)
{
    load (fourFour120().on (60, 0).off (60, 47).on (62, 48).off (62, 95).bytes());
    EXPECT_TRUE (recorder->hasPendingWork());
    recorder->startPlayback();
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle) << "not while the score is still being built";
    replay();

    for (int busy : { (int) RecordClock::countIn, (int) RecordClock::recording })
    {
        // PLAY must change nothing while a count-in or a recording is under way.
        recordClock.state = busy;
        recorder->startPlayback();
        EXPECT_EQ (recordClock.state.load(), busy);
        EXPECT_FALSE (recorder->clockThread().isThreadRunning());
    }

    // The record page's playback has ended but its timer has not taken the end.
    recordClock.state = RecordClock::playbackFinished;
    // A finished playback whose end has not yet been taken, under an owner value this recorder
    // sets, also blocks PLAY. The state is then reset so that the start below can go ahead.
    recordClock.playbackOwner = recorder->recorderId() + 1;
    recorder->startPlayback();
    EXPECT_EQ (recordClock.state.load(), RecordClock::playbackFinished);
    recordClock.state = RecordClock::idle;
    recordClock.playbackOwner = 0;

    HandClock clock (*link);
    startHeld (clock);
    // Two ticks past the count-in, the note-on for key 60 at song tick 0 has gone out, so the note
    // can be scored against the current time and event index.
    tick (clock, 2000 - (int) clock.tick + 2);
    EXPECT_TRUE (recorder->matchLessonNote (60, recordClock.msClock.load(), recordClock.nextEventIndex.load()));
    // The play position and event list are kept so that the second PLAY can be shown to leave them
    // as they were.
    const auto playing = recorder->clockThread().fields.playIndex;
    const auto listSize = recorder->clockThread().fields.events.size();

    // PLAY again during the lesson: the scoring starts afresh, the playback goes on.
    recorder->startPlayback();
    EXPECT_EQ (recordClock.state.load(), RecordClock::lessonPlayback);
    EXPECT_EQ (recorder->clockThread().fields.playIndex, playing);
    EXPECT_EQ (recorder->clockThread().fields.events.size(), listSize);
    EXPECT_FALSE (recorder->clockThread().isThreadRunning()) << "the held clock was not restarted";
    EXPECT_TRUE (recorder->matchLessonNote (60, recordClock.msClock.load(), recordClock.nextEventIndex.load()))
        << "the note-on scores again";
}
