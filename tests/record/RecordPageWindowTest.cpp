#include "pages/RecordWindow.h"
#include "record/LongTake.h"
#include "support/PianoPerformer.h"
#include "support/WholeProgram.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// The whole program with the simulated piano, on the record page.
class RecordPageWindow : public WholeProgramTest
{
protected:
    void SetUp() override
    {
        WholeProgramTest::SetUp();
        openRecordPage();
    }

    void openRecordPage()
    {
        ASSERT_TRUE (program->openPage (MainWindow::recordPage));
        page = dynamic_cast<RecordWindow*> (main().getPage (MainWindow::recordPage));
        ASSERT_NE (page, nullptr);
        ASSERT_TRUE (page->isShowing());
        // A quick meter: 2/4 at 240 BPM, a 500 ms count-in.
        page->tempoPanelChanged ("tempowindowname2", 1, 240);
        page->tempoPanelChanged ("tempowindowname2", 0, 1);
    }

    // The program again from the start, after the last one closed.
    void restart()
    {
        program.reset();
        program = std::make_unique<WholeProgram> (makePorts());
        ASSERT_TRUE (program->waitForMainMenu());
        openRecordPage();
    }

    void click (const char* which) { program->click (page->button (which)); }

    // A clock thread that outlived its window would still move the clock.
    static void expectNoClockRunning()
    {
        const auto before = recordClock.msClock.load();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        EXPECT_EQ (recordClock.msClock.load(), before);
    }

    // Hands the clock thread's beats on to the recorder and notes whether one
    // came while the clock counted in. The thread tells them itself, so a
    // test held up past the count-in still sees that there was one. Outlives
    // the program and its clock thread.
    struct CountInWatch final : ClockBeatListener
    {
        void clockBeat() override // clock thread
        {
            if (recordClock.state.load() == RecordClock::countIn)
                countedIn = true;
            next->clockBeat();
        }
        ClockBeatListener* next = nullptr;
        std::atomic<bool> countedIn { false };
    };
    CountInWatch countInWatch;

    void watchTheCountIn()
    {
        auto& clock = page->recordInto().clockThread();
        countInWatch.next = clock.beatListener.load();
        ASSERT_NE (countInWatch.next, nullptr);
        clock.beatListener = &countInWatch;
    }

    RecordWindow* page = nullptr;
};
} // namespace

TEST_F (RecordPageWindow, RecordCountInNotesStopThenPlayBackOnThePiano)
{
    pianoParameters.panMain = 0;
    watchTheCountIn();
    click ("record");
    EXPECT_TRUE (page->button ("record").getToggleState());
    ASSERT_TRUE (pumpUntil ([] { return recordClock.state.load() == RecordClock::recording; }));
    EXPECT_TRUE (countInWatch.countedIn) << "RECORD counts in first";

    std::vector<PianoPerformer::Cue> cues;
    PianoPerformer::note (cues, 50, 400, 60);
    PianoPerformer::note (cues, 300, 700, 64, 80, 1);
    PianoPerformer::controller (cues, 350, 64, 127);
    PianoPerformer::note (cues, 600, 1100, 67);
    PianoPerformer performer (ports->piano);
    performer.play (cues);
    ASSERT_TRUE (pumpUntil ([] { return recordClock.barIndex.load() >= 3; }));
    performer.finish();
    click ("stop");
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    EXPECT_FALSE (page->button ("record").getToggleState());

    // The beat display moved with the bars.
    EXPECT_EQ (page->beatDisplay().pills(), 2);

    ReceiveTimes times (ports->piano);
    click ("play");
    EXPECT_TRUE (page->button ("play").getToggleState());
    ASSERT_TRUE (pumpUntil ([this] { return recordClock.state.load() == RecordClock::idle && ! page->button ("play").getToggleState(); }));

    std::vector<std::string> got;
    for (auto& a : times.arrivals())
        got.push_back (toHex (a.message));
    // The pre-send: the opening settings one per tick (the equaliser track is
    // the recorder's own and never reaches the piano) ...
    ASSERT_GE (got.size(), 20u);
    EXPECT_EQ (got[0], "B3 07 64") << "the main volume the piano reported";
    const auto pan = std::find (got.begin(), got.end(), "B3 0A 40");
    EXPECT_NE (pan, got.end()) << "pan centre opens as B3 0A 40";
    // ... then the clock thread plays the opening again and the notes in order.
    std::vector<std::string> notes;
    for (auto& g : got)
        if (g.rfind ("9", 0) == 0 || g.rfind ("8", 0) == 0 || g.rfind ("B3 40", 0) == 0)
            notes.push_back (g);
    // The end releases the pedal the take held.
    EXPECT_EQ (notes, (std::vector<std::string> { "93 3C 5A", "94 40 50", "B3 40 7F", "83 3C 00", "93 43 5A", "84 40 00", "83 43 00", "B3 40 00" }));
    const auto firstNote = std::find (got.begin(), got.end(), "93 3C 5A");
    EXPECT_GT (std::count (got.begin(), firstNote, "B3 07 64"), 1) << "opening settings before the first note";
}

TEST_F (RecordPageWindow, SaveWritesANameWithoutTheExtensionWithItAndLoadOffersTheFile)
{
    click ("record");
    ASSERT_TRUE (pumpUntil ([] { return recordClock.state.load() == RecordClock::recording; }));
    std::vector<PianoPerformer::Cue> cues;
    PianoPerformer::note (cues, 50, 300, 60);
    PianoPerformer performer (ports->piano);
    performer.play (cues);
    ASSERT_TRUE (pumpUntil ([&] { return performer.isDone() && page->recordInto().hasNoteOn(); }));
    performer.finish();
    click ("stop");
    const auto saved = page->recordInto().encodeRecording();

    const auto dir = juce::File::createTempFile ("takes");
    ASSERT_TRUE (dir.createDirectory());
    juce::Array<juce::File> offered;
    // The player types "take" into the save chooser; the load chooser shows
    // the folder's recordings, as the page's own chooser filters them.
    page->chooseFile = [&] (bool forSaving, std::function<void (const juce::File&)> chosen)
    {
        if (forSaving)
        {
            chosen (dir.getChildFile ("take"));
            return;
        }
        offered = dir.findChildFiles (juce::File::findFiles, false, recordingfile::kFilePattern);
        chosen (offered.size() == 1 ? offered.getFirst() : juce::File());
    };

    click ("save");
    EXPECT_TRUE (dir.getChildFile ("take.recordcorvask").existsAsFile());
    EXPECT_FALSE (dir.getChildFile ("take").exists()) << "nothing under the bare name";

    click ("load");
    ASSERT_EQ (offered.size(), 1);
    EXPECT_EQ (offered.getFirst().getFileName(), "take.recordcorvask");
    ASSERT_TRUE (pumpUntil ([this] { return ! page->recordInto().hasPendingWork(); })) << "the replay runs on the recorder's timer";
    EXPECT_EQ (page->recordInto().encodeRecording(), saved) << "the take came back";
    EXPECT_EQ (WholeProgram::openBox(), nullptr) << "no \"File error\"";

    page->chooseFile = nullptr; // it refers to this test's folder
    dir.deleteRecursively();
}

TEST_F (RecordPageWindow, TabsWaitForAReplayToFinish)
{
    recordingfile::Recording loaded;
    loaded.bars.resize (4);
    loaded.barIndex = 4;
    page->recordInto().showLoadedBars (std::move (loaded));
    program->click (main().tabButton (MainWindow::voicePage));
    EXPECT_TRUE (page->isVisible());
    ASSERT_TRUE (pumpUntil ([] { return WholeProgram::openBox() != nullptr; }));
    EXPECT_EQ (WholeProgram::openBoxText(), "Warning. Song in progress, do not close.");
    ASSERT_TRUE (program->answer ("OK"));
    ASSERT_TRUE (pumpUntil ([this] { return ! page->recordInto().hasPendingWork(); })) << "the replay runs on the recorder's timer";
    program->click (main().tabButton (MainWindow::voicePage));
    EXPECT_FALSE (page->isVisible());
}

TEST_F (RecordPageWindow, ClosingWhileRecordingOrPlayingExitsCleanly)
{
    click ("record");
    ASSERT_TRUE (pumpUntil ([] { return recordClock.state.load() == RecordClock::recording; }));
    ports->piano.send (hex ("90 3C 40"));
    ports->piano.send (hex ("80 3C 00"));
    program->close(); // stops the recorder's timer and joins its clock before the link goes
    expectNoClockRunning();

    // Again, this time during the playback of a take that lasts longer than
    // any wait here.
    restart();
    page->recordInto().showLoadedBars (longTakeHoldingThePedal());
    click ("play");
    ASSERT_TRUE (pumpUntil ([] { return recordClock.state.load() == RecordClock::playback; }));
    EXPECT_TRUE (page->recordInto().clockThread().isThreadRunning());
    program->close();
    expectNoClockRunning();
}
