/*
 * Tests RecorderCore by hand through the RecorderTest fixture: each test moves the shared
 * recordClock with at, captures keys with play, and then calls tick or stopRecording in turn. The
 * tests cover bars finished late after a stall or at STOP, and playback that sends the opening
 * messages before handing over to the clock thread. They also cover ending only a playback this
 * recorder owns, refusing RECORD while the clock is busy, and loading a saved take that replays
 * bar by bar into the score and saves back the same bytes.
 */
#include "record/RecorderFixture.h"
#include "record/RecordingFile.h"

#include <random>

TEST_F (RecorderTest, TimerFinishesEveryBarAfterAStall)
{
    startHeld();
    at (0, 100, 100);
    play (0x90, 60, 90);
    at (0, 600, 600);
    play (0x80, 60, 0);
    at (1, 1990, 3988);
    play (0x90, 62, 90); // held over the line
    // The message thread was away for two bar lines.
    at (2, 30, 4027);
    recorder->tick();

    const auto laid = score.laidOut();
    ASSERT_EQ (laid.size(), 2u);
    // laidOut lists bars in the order they were finished, so one late tick must finish both in
    // turn.
    EXPECT_EQ (laid[0].n, 0);
    EXPECT_EQ (laid[1].n, 1);
    ASSERT_EQ (score.added.size(), 5u) << "each skipped bar is given its place before it is laid out, then the bar in progress";
    ASSERT_EQ (laid[0].bar.notes.size(), 1u);
    // The press at 100 ms and the release at 600 ms read back as 125 and 625: the laid-out bar
    // holds quantised times, not the raw ones.
    EXPECT_EQ (laid[0].bar.notes[0].startMs, 125);
    EXPECT_EQ (laid[0].bar.notes[0].endMs, 625);
    EXPECT_TRUE (laid[1].bar.notes.empty()) << "struck just before the line and held: not in that bar";
    // recordingBar follows the clock to bar 2 even though this tick laid out only bars 0 and 1.
    EXPECT_EQ (recorder->recordingBar(), 2);
    const auto bars = recorder->copyBars();
    EXPECT_EQ (bars.size(), 5u) << "the bar in progress and two spares";
    EXPECT_EQ (bars[1].number, 1u);

    // The bar in progress is shown once, at the tick that finished the bar
    // before it.
    EXPECT_EQ (score.added[4].n, 2);
    EXPECT_EQ (score.added[4].k, 2) << "the recorder's own bar, not the clock's";
    // Two more ticks with the clock unchanged add nothing, so the bar in progress is not announced
    // again.
    recorder->tick();
    recorder->tick();
    EXPECT_EQ (score.added.size(), 5u);
    recorder->stopRecording();
}

TEST_F (RecorderTest, StopJustAfterABarLineFinishesBothBars)
{
    startHeld();
    at (0, 1500, 1500);
    play (0x90, 60, 90);
    at (1, 1, 1999); // the clock crossed the line; the timer has not run yet
    // No tick ran between the line and STOP, so STOP itself must finish bar 0 and the bar the
    // clock has just entered.
    recorder->stopRecording();

    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    EXPECT_FALSE (recorder->clockThread().isThreadRunning());
    EXPECT_FALSE (page.recordOn);
    const auto laid = score.laidOut();
    ASSERT_EQ (laid.size(), 2u);
    // The key pressed at 1500 ms is still down at STOP, so both bars carry it with tie value 3.
    EXPECT_EQ (laid[0].bar.notes.at (0).tie, 3);
    EXPECT_EQ (laid[1].bar.notes.at (0).tie, 3) << "still held through the stopped bar";
    // Two finished bars give a saved bar index of 2, and the clock's own index agrees.
    EXPECT_EQ (recorder->savedBarIndex(), 2);
    EXPECT_EQ (recordClock.barIndex.load(), 2);
    EXPECT_EQ (score.collected, 1);
    EXPECT_EQ (recorder->timerPeriod(), 0) << "nothing left for the timer";
    EXPECT_EQ (piano.countReceived (hex ("F0 MFR 32 15 00 F7")), 1) << "the stop frame";

    // A lesson's import moves the shared clock; SAVE keeps this recording's own index.
    recordClock.setBarPosition (40, 0);
    // The clock now says bar 40, but the decoded file must still carry 2, so encodeRecording takes
    // the recorder's saved index, not the clock's.
    recordingfile::Recording saved;
    const auto bytes = recorder->encodeRecording();
    ASSERT_TRUE (recordingfile::decode (bytes.data(), bytes.size(), saved));
    EXPECT_EQ (saved.barIndex, 2);
}

TEST_F (RecorderTest, PlaybackPreSendsTheOpeningThenPlaysTheNotes)
{
    // Two controller messages are captured at 6 and 24 ms, before recording starts; PLAY sends
    // these first, one per tick, before any note.
    recorder->captureMessage (6, 0xB3, 7, 100);
    recorder->captureMessage (24, 0xB3, 10, 64);
    startHeld();
    at (0, 10, 10);
    play (0x90, 60, 90);
    at (0, 40, 40);
    play (0x80, 60, 0);
    recorder->stopRecording();
    piano.clearReceived();

    recorder->prepareEventPlayback();
    EXPECT_TRUE (page.playOn);
    // The timer runs every 10 ms while the opening is sent, one message per tick as the checks
    // below show.
    EXPECT_EQ (recorder->timerPeriod(), 10);
    EXPECT_TRUE (recorder->hasPendingWork());

    // Busy while the pre-send is armed: RECORD and PLAY are ignored.
    recorder->startRecording();
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    recorder->prepareEventPlayback();

    recorder->tick();
    EXPECT_EQ (sent(), (std::vector<std::string> { "B3 07 64" }));
    recorder->tick();
    EXPECT_EQ (sent(), (std::vector<std::string> { "B3 0A 40" }));
    // After the last opening message, the next tick hands the events to the clock thread and
    // leaves the recorder with no pending work.
    recorder->tick(); // the first note-on: the playback starts
    EXPECT_FALSE (recorder->hasPendingWork());
    // No timer runs the core: the end waits for the next tick.
    ASSERT_TRUE (waitFor ([] { return recordClock.state.load() == RecordClock::playbackFinished; }));
    // There are four events (two controllers, the note-on and the note-off), so an index of 4
    // means the thread reached the end.
    EXPECT_EQ (recordClock.nextEventIndex.load(), 4) << "the whole list was played";
    // Only this tick turns playbackFinished into idle, clears playOn, counts the end on the page
    // and stops the clock thread.
    recorder->tick();
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    EXPECT_FALSE (page.playOn);
    EXPECT_EQ (page.ended, 1);
    EXPECT_FALSE (recorder->clockThread().isThreadRunning());
    EXPECT_EQ (recorder->timerPeriod(), 0);
    // The clock thread plays the whole list again from time 0; the end
    // silences the channel it played.
    EXPECT_EQ (sent(), (std::vector<std::string> { "B3 07 64", "B3 0A 40", "93 3C 5A", "83 3C 00", "B3 78 00", "B3 40 00" }));
}

TEST_F (RecorderTest, PlayWithoutNotesStartsNothing)
{
    recorder->captureMessage (6, 0xB3, 7, 100);
    startHeld();
    recorder->stopRecording();
    // A take with only a controller has events but no note-on, so PLAY refuses it outright: no
    // opening is sent and no timer runs.
    EXPECT_TRUE (recorder->hasEvents());
    EXPECT_FALSE (recorder->hasNoteOn());
    recorder->prepareEventPlayback();
    EXPECT_FALSE (page.playOn);
    EXPECT_FALSE (recorder->hasPendingWork());
    EXPECT_EQ (recorder->timerPeriod(), 0);
}

TEST_F (RecorderTest, StopDuringPreSendOrPlaybackEndsIt)
{
    startHeld();
    at (0, 10, 10);
    play (0x90, 60, 90);
    // The release lies far past the press in clock time, so the playback cannot end by itself
    // before the second STOP below.
    at (0, 1500, 600000); // released ten minutes in: the playback runs until STOP
    play (0x80, 60, 0);
    recorder->stopRecording();

    // The first STOP comes while the opening is only armed, the second after a tick has moved the
    // clock into playback; both leave nothing pending.
    recorder->prepareEventPlayback();
    recorder->stopRecording();
    EXPECT_FALSE (recorder->hasPendingWork());
    EXPECT_FALSE (page.playOn);

    recorder->prepareEventPlayback();
    recorder->tick();
    EXPECT_EQ (recordClock.state.load(), RecordClock::playback);
    recorder->stopRecording();
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    EXPECT_FALSE (recorder->clockThread().isThreadRunning());
    EXPECT_EQ (recorder->timerPeriod(), 0);
}

TEST_F (RecorderTest, TakesOnlyItsOwnFinishedPlayback)
{
    // Another recorder's clock (a lesson) has just finished.
    recordClock.playbackOwner = recorder->recorderId() + 1000;
    recordClock.state = RecordClock::playbackFinished;
    recorder->tick();
    EXPECT_EQ (recordClock.state.load(), RecordClock::playbackFinished);
    EXPECT_EQ (page.ended, 0);
    EXPECT_EQ (recorder->timerPeriod(), 0) << "an idle recorder's timer does not run";

    // Once the id matches, the same tick ends the playback and tells the page once.
    recordClock.playbackOwner = recorder->recorderId();
    recorder->tick();
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    EXPECT_EQ (page.ended, 1);
}

TEST_F (RecorderTest, RecordIsIgnoredWhileBusy)
{
    // For each busy clock state in turn, startRecording must neither switch the page to recording
    // nor start the clock thread.
    for (auto state : { RecordClock::countIn, RecordClock::recording, RecordClock::playback, RecordClock::lessonPlayback })
    {
        recordClock.state = state;
        recorder->startRecording();
        EXPECT_FALSE (page.recordOn) << state;
        EXPECT_FALSE (recorder->clockThread().isThreadRunning());
    }
    // recordClock is shared by the tests, so it is set back to idle after the loop.
    recordClock.state = RecordClock::idle;
}

namespace
{
// Runs the recorder's tick by hand until its replay ends (bounded).
void replay (RecorderCore& r)
{
    // The bound keeps a replay that never drains from hanging the test; the assertion then reports
    // it.
    for (int i = 0; i < 1000000 && r.hasPendingWork(); ++i)
        r.tick();
    ASSERT_FALSE (r.hasPendingWork());
}
} // namespace

TEST_F (RecorderTest, LoadReplaysTheBarsAndSavesTheSameBytes)
{
    startHeld();
    at (0, 100, 100);
    play (0x90, 60, 90);
    // The notes span three bars and one key is still held at STOP, so the saved take has an open
    // note to round-trip.
    at (1, 1000, 2999);
    play (0x80, 60, 0);
    play (0x90, 64, 90);
    at (2, 1200, 5198);
    play (0x80, 64, 0);
    at (2, 1900, 5898);
    play (0x90, 67, 80); // held at STOP
    recorder->stopRecording();
    const auto saved = recorder->encodeRecording();

    const auto file = juce::File::createTempFile (".recordcorvask");
    ASSERT_TRUE (recorder->saveTo (file));
    // Loading restores all three bars at once and queues their replay into the score as timer
    // work.
    ASSERT_TRUE (recorder->loadFrom (file));
    EXPECT_TRUE (recorder->hasPendingWork());
    EXPECT_EQ (recorder->copyBars().size(), 3u);
    replay (*recorder);
    EXPECT_EQ (recorder->encodeRecording(), saved);
    // The score was collected once at STOP and once more by the replay, and the replay leaves the
    // view at its start.
    EXPECT_EQ (score.collected, 2);
    EXPECT_EQ (score.viewX, 0);
    // Each replayed bar was announced empty, then laid out.
    ASSERT_EQ (score.added.size(), 6u);
    EXPECT_TRUE (score.added[2].bar.notes.empty());
    EXPECT_EQ (score.added[3].bar.notes.size(), 2u);

    // A bad file keeps what is there.
    ASSERT_TRUE (file.replaceWithData ("\x12\x34\x56", 3));
    EXPECT_FALSE (recorder->loadFrom (file));
    EXPECT_EQ (recorder->encodeRecording(), saved);
    file.deleteFile();
}

TEST_F (RecorderTest, AReplayLeavesTheClockOfTheOtherPagesRecordingAlone)
{
    startHeld();
    at (0, 100, 100);
    play (0x90, 60, 90);
    at (1, 1000, 2999);
    play (0x80, 60, 0);
    recorder->stopRecording();
    const auto file = juce::File::createTempFile (".recordcorvask");
    ASSERT_TRUE (recorder->saveTo (file));
    ASSERT_TRUE (recorder->loadFrom (file));
    file.deleteFile();

    // Meanwhile the other page records: its clock thread moves the bar position.
    recordClock.state = RecordClock::recording;
    at (5, 321, 12321);
    score.added.clear();
    replay (*recorder);
    EXPECT_FALSE (score.added.empty()) << "the replay ran";
    const auto pos = recordClock.readBarPosition();
    EXPECT_EQ (pos.bar, 5);
    EXPECT_EQ (pos.msInBar, 321);
    recordClock.state = RecordClock::idle;
}

TEST_F (RecorderTest, DamagedFilesReplayHarmlessly)
{
    startHeld();
    for (int i = 0; i < 12; ++i)
    {
        // Twelve keys, four to a bar and 450 ms apart in bars 0 to 2, give a file with many note
        // and event fields to damage.
        at (i / 4, 100 + (i % 4) * 450, i * 500 + 100);
        play (0x90, (uint8_t) (40 + i), 90);
    }
    at (3, 10, 6000);
    recorder->stopRecording();
    const auto good = recorder->encodeRecording();

    const unsigned seed = 77;
    std::mt19937 rng (seed);
    SCOPED_TRACE ("seed " + std::to_string (seed));
    // These are 32-bit edge values plus a few small ones, each written as a little-endian word.
    const uint32_t extremes[] = { 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 65535, 0, 200, 88 };
    int replayed = 0;
    for (int round = 0; round < 300; ++round)
    {
        auto b = good;
        for (int e = 0; e < 3; ++e)
        {
            // Offsets start at 12, past the header, and stop early enough that each 4-byte write
            // ends at least one byte before the end of the file.
            const size_t at = 12 + rng() % (b.size() - 16);
            const auto v = extremes[rng() % std::size (extremes)];
            for (int i = 0; i < 4; ++i)
                b[at + (size_t) i] = (uint8_t) (v >> (8 * i));
        }
        recordingfile::Recording r;
        // Only damage that the decoder accepts is replayed; refused files are skipped.
        if (! recordingfile::decode (b.data(), b.size(), r))
            continue;
        ++replayed;
        recorder->resetBars();
        recorder->showLoadedBars (std::move (r));
        replay (*recorder);
        for (auto& bar : recorder->copyBars())
            for (auto& n : bar.notes)
                EXPECT_NE (n.startMs, ScoreNote::kOpen) << "a replayed bar is quantised";
    }
    // At least one of the 300 damaged files must decode, or the replay checks above never ran.
    EXPECT_GT (replayed, 0);
}
