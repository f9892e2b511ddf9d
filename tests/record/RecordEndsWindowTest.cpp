// The whole program with the simulated piano: closing the window or losing
// the piano ends what the record page runs, and leaves the piano silent.
#include "pages/RecordWindow.h"
#include "record/LongTake.h"
#include "support/Hex.h"
#include "support/WholeProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace
{
// Opens the record page inside the whole program and sets a short count-in. Every message the
// simulated piano receives is kept as hex text; the piano's listener may run off the test thread,
// so a mutex guards the list.
class RecordEndsWindow : public WholeProgramTest
{
protected:
    void SetUp() override
    {
        WholeProgramTest::SetUp();
        ASSERT_TRUE (program->openPage (MainWindow::recordPage));
        page = dynamic_cast<RecordWindow*> (main().getPage (MainWindow::recordPage));
        ASSERT_NE (page, nullptr);
        // Field 1 sets the tempo and field 0 the meter; at 240 BPM a beat is 60000 / 240 = 250 ms,
        // so two beats make the 500 ms count-in.
        page->tempoPanelChanged ("tempowindowname2", 1, 240); // 2/4 at 240 BPM: a 500 ms count-in
        page->tempoPanelChanged ("tempowindowname2", 0, 1);
        // The piano goes with the window: what it hears is kept here.
        ports->piano.receiveListener = [this] (const Bytes& m)
        {
            // The listener appends from whichever thread delivers to the piano; each append takes
            // the same lock that heardSoFar takes.
            const std::lock_guard<std::mutex> l (lock);
            heard.push_back (toHex (m));
        };
    }

    void click (const char* which) { program->click (page->button (which)); }
    // Pumps the message loop until the count-in has passed and the shared clock reports recording.
    void recordUntilRecording()
    {
        click ("record");
        ASSERT_TRUE (pumpUntil ([] { return recordClock.state.load() == RecordClock::recording; }));
    }
    // Returns a copy under the lock, so the caller can search it while the listener keeps
    // appending.
    std::vector<std::string> heardSoFar()
    {
        const std::lock_guard<std::mutex> l (lock);
        return heard;
    }
    // A running clock would move msClock during the 30 ms dispatch loop, so an unchanged value
    // shows that no clock is running.
    static void expectNoClockRunning()
    {
        const auto before = recordClock.msClock.load();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        EXPECT_EQ (recordClock.msClock.load(), before);
    }

    RecordWindow* page = nullptr;
    std::mutex lock;
    std::vector<std::string> heard;
};

// Kept as hex text in the same form the listener stores, so counting compares strings.
const std::string kRecordStop = toHex (hex ("F0 MFR 32 15 00 F7"));
} // namespace

TEST_F (RecordEndsWindow, ClosingDuringAPlaybackReleasesThePedalAndSilencesTheNotes)
{
    // The pedal down on channel 4 and a key held, with the take's last event
    // ten minutes on: the playback is still running when the window closes.
    page->recordInto().showLoadedBars (longTakeHoldingThePedal());
    click ("play");
    // Closes only once the take's note-on has been heard and the clock is in playback, so the
    // close lands in the middle of the playback.
    ASSERT_TRUE (pumpUntil ([this] {
        const auto h = heardSoFar();
        return std::count (h.begin(), h.end(), "93 3C 40") > 0 && recordClock.state.load() == RecordClock::playback;
    })) << "the take's note was played";

    program->close();
    const auto h = heardSoFar();
    // The reverse search finds the last pedal down, and base() gives the position just after it;
    // if no pedal down was heard, base() is h.begin(), which the assert below rules out.
    const auto pedalDown = std::find (h.rbegin(), h.rend(), "B3 40 7F").base();
    ASSERT_NE (pedalDown, h.begin()) << "the take held the pedal";
    EXPECT_NE (std::find (pedalDown, h.end(), "B3 78 00"), h.end()) << "all sound off on the take's channel";
    EXPECT_NE (std::find (pedalDown, h.end(), "B3 40 00"), h.end()) << "the pedal released";
    expectNoClockRunning();
}

TEST_F (RecordEndsWindow, ClosingDuringARecordingSendsTheRecordStopFrame)
{
    recordUntilRecording();
    const auto before = heardSoFar();
    // None before the close, so the single one counted afterwards was sent by the close.
    ASSERT_EQ (std::count (before.begin(), before.end(), kRecordStop), 0);
    program->close();
    const auto h = heardSoFar();
    EXPECT_EQ (std::count (h.begin(), h.end(), kRecordStop), 1);
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    expectNoClockRunning();
}

TEST_F (RecordEndsWindow, ALostPianoStopsTheRecordClock)
{
    recordUntilRecording();
    ports->ports.unplug (ports->piano.name);
    // The main window is disabled once the loss is noticed; that state is the signal the test
    // waits for.
    ASSERT_TRUE (pumpUntil ([this] { return ! main().isEnabled(); })) << "the loss was not noticed";
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    EXPECT_FALSE (page->recordInto().clockThread().isThreadRunning());
    EXPECT_FALSE (page->button ("record").getToggleState());
    expectNoClockRunning();
}

TEST_F (RecordEndsWindow, ALostPianoStopsTheTempoPanelsMetronome)
{
    click ("tempo");
    // Waits until the side panel is showing and no animation is running, so the play button is
    // clicked on a settled panel.
    ASSERT_TRUE (pumpUntil ([this] {
        return page->tempoSidePanel()->isPanelShowing() && ! juce::Desktop::getInstance().getAnimator().isAnimating();
    }));
    program->click (page->tempoPanel().playButton());
    ASSERT_TRUE (page->tempoPanel().isPlaying());
    ASSERT_TRUE (pumpUntil ([this] { return page->tempoPanel().metronome().isThreadRunning(); }));

    ports->ports.unplug (ports->piano.name);
    ASSERT_TRUE (pumpUntil ([this] { return ! main().isEnabled(); })) << "the loss was not noticed";
    // The metronome must stop on the loss, because the disabled window cannot take a click to stop
    // it.
    EXPECT_FALSE (page->tempoPanel().isPlaying()) << "the disabled window could not stop it";
    EXPECT_FALSE (page->tempoPanel().metronome().isThreadRunning());
}
