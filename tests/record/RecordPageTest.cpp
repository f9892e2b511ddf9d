/*
 * Tests the record page on its own, against a connected link with a simulated piano. A fake owner
 * collects the warning boxes and menu requests. The file chooser is replaced by a stored callback
 * that each test calls later, which plays the part of the player returning from the dialog while
 * the page may have changed in the meantime. Buttons are either clicked through the message queue
 * or pressed at once, so the recorder's timer and the clock's beats cannot run between presses.
 * recordHeld stops the clock thread right after RECORD and sets the shared recordClock by hand, so
 * each test decides the take's time.
 */
#include "state/SharedState.h"
#include "app/FakePageOwner.h"
#include "pages/RecordWindow.h"
#include "record/OpeningSettings.h"
#include "support/LinkFixture.h"
#include "support/PressAtOnce.h"
#include "support/Pump.h"
#include <map>

namespace
{
class RecordPage : public ConnectedLink
{
protected:
    void SetUp() override
    {
        ConnectedLink::SetUp();
        // The link is given the page, so notes played on the piano are routed into the page's
        // recorder.
        page = std::make_unique<RecordWindow>();
        page->setMidiLink (link.get());
        page->owner = &owner;
        link->recordPage = page.get();
        // The request is only stored; nothing is chosen until a test calls pendingChoice, and
        // choseForSaving tells a save from a load.
        page->chooseFile = [this] (bool forSaving, std::function<void (const juce::File&)> chosen)
        {
            choseForSaving = forSaving;
            pendingChoice = std::move (chosen);
        };
    }
    void TearDown() override
    {
        // Cleared before the page is destroyed, so the link never points at a freed page.
        link->recordPage = nullptr;
        page.reset();
        ConnectedLink::TearDown();
    }

    // triggerClick posts the click; what is queued runs, the click with it.
    void click (const char* which)
    {
        page->button (which).triggerClick();
        EXPECT_TRUE (deliverPendingMessages());
    }
    // Taken before this returns, with no turn of the message loop before it,
    // where the recorder's timer and the clock thread's beats would run.
    void pressNow (const char* which) { pressAtOnce (page->button (which)); }
    // RECORD, then the clock is held so the test sets it; held before any
    // turn of the loop, so no beat of the clock's own reaches the page.
    void recordHeld()
    {
        pressNow ("record");
        // The clock thread is stopped before the state is set, so it cannot overwrite the values;
        // these values put the take 10 ms into its first bar.
        page->recordInto().clockThread().stop();
        recordClock.state = RecordClock::recording;
        recordClock.setBarPosition (0, 10);
        recordClock.msClock = 10;
    }

    FakePageOwner owner;
    std::unique_ptr<RecordWindow> page;
    juce::StringArray& boxes = owner.warnings;
    bool choseForSaving = false;
    std::function<void (const juce::File&)> pendingChoice;
};
} // namespace

TEST (OpeningSettings, RowsFromTheSettingsMirror)
{
    // Reset before and after, so these settings do not carry into other tests.
    resetSharedState();
    pianoParameters.panMain = 0;
    // With 0x40 as the pan centre, -20 becomes 64 - 20 = 44 = 0x2C, as slot 25 shows.
    pianoParameters.panSplit = -20;
    // 0x105 keeps its low byte 0x05, which slot 12 shows as "C3 05 00".
    pianoParameters.voiceMain = 0x105; // only its low 8 bits go
    pianoParameters.tuneLayer = 3;
    pianoParameters.eqTrebleFreq = 95;
    std::map<int, std::string> bySlot;
    for (auto& e : openingSettings())
        bySlot[e.slot] = toHex ({ e.status, e.data1, e.data2 });
    // The rows are keyed by slot; two rows with the same slot would collapse into one and bring
    // the size below 30.
    EXPECT_EQ (bySlot.size(), 30u);
    EXPECT_EQ (bySlot[24], "B3 0A 40") << "pan centre";
    EXPECT_EQ (bySlot[25], "B4 0A 2C");
    EXPECT_EQ (bySlot[6], "B3 07 7F");
    EXPECT_EQ (bySlot[12], "C3 05 00");
    EXPECT_EQ (bySlot[33], "B5 65 00");
    EXPECT_EQ (bySlot[34], "B5 64 01");
    // tuneLayer 3 appears as 0x43, which is 64 + 3.
    EXPECT_EQ (bySlot[35], "B5 06 43");
    EXPECT_EQ (bySlot[45], "B5 5B 00");
    // eqTrebleFreq 95 appears unchanged as 0x5F.
    EXPECT_EQ (bySlot[57], "BF 39 5F");
    resetSharedState();
}

TEST_F (RecordPage, RecordOpensWithTheSettingsAndShowsTheFirstBeat)
{
    recordHeld();
    EXPECT_TRUE (page->button ("record").getToggleState());
    EXPECT_EQ (page->beatDisplay().highlighted(), 0);
    const auto opening = page->recordInto().copyEvents();
    // The take opens with the 30 settings rows, the same count openingSettings gives.
    ASSERT_EQ (opening.size(), 30u);
    EXPECT_EQ (opening.front().status, 0xB3);
    EXPECT_EQ (piano.countReceived (hex ("F0 MFR 32 15 01 F7")), 1) << "the record start frame";

    // Played notes reach the score through the link's routing.
    piano.send (hex ("90 3C 40"));
    piano.send (hex ("80 3C 00"));
    // A note-on and note-off pair makes exactly one note in bar 0.
    EXPECT_EQ (page->recordInto().copyBars()[0].notes.size(), 1u);
    click ("stop");
    EXPECT_FALSE (page->button ("record").getToggleState());
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    EXPECT_EQ (piano.countReceived (hex ("B0 78 00")), 1) << "all sound off";
    EXPECT_EQ (piano.countReceived (hex ("F0 MFR 32 15 00 F7")), 1) << "the record stop frame";

    click ("home");
    EXPECT_FALSE (page->isVisible());
    // Home hides the page and makes exactly one menu request to the owner, with false.
    EXPECT_EQ (owner.menuHidden, std::vector<bool> { false });
}

TEST_F (RecordPage, EveryButtonTakesItsOwnClicks)
{
    page->setVisible (true);
    for (auto* name : { "home", "metronome", "tempo", "record", "stop", "play", "save", "load" })
    {
        auto& b = page->button (name);
        // A hit test at each button's centre must return the button itself, so no other component
        // lies over it and takes its clicks.
        EXPECT_EQ (page->getComponentAt (b.getBounds().getCentre()), &b) << name << " is not covered by the score's area";
    }
}

TEST_F (RecordPage, BusyRulesAndTheirBoxes)
{
    struct Case
    {
        const char* button;
        const char* box;
    };
    const Case whileRecording[] = {
        { "record", "Recording in progress." },
        { "save", "Recording in progress." },
        { "load", "Recording in progress." },
        { "tempo", "Record/Playback in progress." },
        { "home", "Song in progress, do not close." },
    };
    recordHeld();
    for (auto& c : whileRecording)
    {
        // Cleared before each click, so each click must show exactly its own single box.
        boxes.clear();
        click (c.button);
        EXPECT_EQ (boxes, juce::StringArray (c.box)) << c.button;
    }
    EXPECT_TRUE (page->isBusy());
    click ("stop");

    // A pending replay is busy in the same way.
    recordingfile::Recording loaded;
    // Two empty bars with barIndex 2 leave a replay pending on the recorder's timer, which makes
    // the page busy.
    loaded.bars.resize (2);
    loaded.barIndex = 2;
    page->recordInto().showLoadedBars (std::move (loaded));
    ASSERT_TRUE (page->recordInto().hasPendingWork());
    EXPECT_TRUE (page->isBusy()) << "what the page container asks";
    // A replay is no recording: its own text.
    const Case whileReplaying[] = {
        { "record", "Record/Playback in progress." },
        { "save", "Record/Playback in progress." },
        { "load", "Record/Playback in progress." },
        { "tempo", "Record/Playback in progress." },
        { "home", "Song in progress, do not close." },
    };
    // The replay runs on the recorder's timer: the presses come with no turn
    // of the message loop between them, so it is still pending at each.
    for (auto& c : whileReplaying)
    {
        boxes.clear();
        pressNow (c.button);
        EXPECT_EQ (boxes, juce::StringArray (c.box)) << c.button << " during a replay";
    }
    // Drives the timer by hand, at most 100 turns, until the replay has finished.
    for (int i = 0; i < 100 && page->recordInto().hasPendingWork(); ++i)
        page->recordInto().timerCallback();
    EXPECT_FALSE (page->isBusy());

    boxes.clear();
    click ("overlay");
    EXPECT_EQ (boxes, juce::StringArray ("Please connect the Piano."));
}

TEST_F (RecordPage, PlayWithoutNotesSaysSo)
{
    // A page with no events at all shows no box on play.
    click ("play");
    EXPECT_TRUE (boxes.isEmpty()) << "no events: nothing at all";

    // A key held at STOP does not open the next recording as a note.
    recordHeld();
    // The key is still down when STOP comes, so the next take must not begin with it as a note.
    piano.send (hex ("90 3C 40"));
    click ("stop");
    recordHeld();
    click ("stop");
    click ("play");
    // The second take holds no note, so play shows this box and the button stays off.
    EXPECT_EQ (boxes, juce::StringArray ("No demo saved."));
    EXPECT_FALSE (page->button ("play").getToggleState());
}

TEST_F (RecordPage, TempoPanelSetsMeterAndTempo)
{
    page->tempoPanelChanged ("tempowindowname2", 0, 2); // 3/4
    EXPECT_EQ (page->beatDisplay().pills(), 3);
    EXPECT_EQ (page->beatDisplay().highlighted(), 1) << "the second pill";
    EXPECT_EQ (page->recordInto().barInfo().beatsPerBar, 3);
    EXPECT_EQ (page->recordInto().clockThread().fields.barInfo.beatsPerBar, 3);
    page->tempoPanelChanged ("tempowindowname2", 1, 137);
    // 60000 / 137 is 437.9, and the integer division gives 437.
    EXPECT_EQ (page->recordInto().barInfo().msPerBeat, 437);
    EXPECT_EQ (page->recordInto().clockThread().fields.barInfo.msPerBeat, 437);
    page->tempoPanelChanged ("tempowindowname", 1, 60);
    // Reports from a panel with another name are ignored, so the tempo stays 137.
    EXPECT_EQ (page->recordInto().barInfo().tempo, 137) << "another panel's report";
}

TEST_F (RecordPage, OneHourEndsTheRecording)
{
    recordHeld();
    recordClock.msClock = RecordWindow::kOneHourMs - 1;
    // One millisecond below the limit, the timer keeps recording; at the limit itself it stops.
    page->timerCallback();
    EXPECT_EQ (recordClock.state.load(), RecordClock::recording);
    recordClock.msClock = RecordWindow::kOneHourMs;
    page->timerCallback();
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
}

TEST_F (RecordPage, ChoosersCheckAgainWhenTheyReturn)
{
    const auto dir = juce::File::createTempFile ("recpage");
    ASSERT_TRUE (dir.createDirectory());
    const auto file = dir.getChildFile ("take.recordcorvask");

    click ("save");
    // With nothing recorded, save opens no chooser at all.
    EXPECT_FALSE (static_cast<bool> (pendingChoice)) << "nothing recorded: no chooser";

    recordHeld();
    piano.send (hex ("90 3C 40"));
    click ("stop");
    click ("save");
    ASSERT_TRUE (static_cast<bool> (pendingChoice));
    EXPECT_TRUE (choseForSaving);
    // The player starts a recording while the chooser is open.
    recordHeld();
    // The choice returns while a new take is recording; the page checks again and writes nothing.
    pendingChoice (file);
    EXPECT_FALSE (file.exists());
    click ("stop");
    // The encoded take is kept so that the load below can be compared against it.
    const auto saved = page->recordInto().encodeRecording();

    click ("save");
    pendingChoice (file);
    ASSERT_TRUE (file.existsAsFile());

    click ("load");
    EXPECT_FALSE (choseForSaving);
    // An empty File stands for a cancelled chooser, and no load is started.
    pendingChoice (juce::File());
    EXPECT_FALSE (page->recordInto().hasPendingWork()) << "cancelled";
    click ("load");
    pendingChoice (file);
    EXPECT_TRUE (page->recordInto().hasPendingWork());
    for (int i = 0; i < 100 && page->recordInto().hasPendingWork(); ++i)
        page->recordInto().timerCallback();
    EXPECT_EQ (page->recordInto().encodeRecording(), saved);

    // A bad file: "File error", the recording stays.
    ASSERT_TRUE (file.replaceWithData ("\x12\x34\x56\xFF\x55\xAA\x01\x04", 8));
    click ("load");
    pendingChoice (file);
    EXPECT_EQ (boxes, juce::StringArray ("File error"));
    EXPECT_EQ (page->recordInto().encodeRecording(), saved);

    // An unwritable target: "File error", nothing written.
    boxes.clear();
    click ("save");
    // Choosing the directory itself as the target makes the write fail; the directory is left in
    // place.
    pendingChoice (dir);
    EXPECT_EQ (boxes, juce::StringArray ("File error"));
    EXPECT_TRUE (dir.isDirectory());
    dir.deleteRecursively();
}

TEST_F (RecordPage, StopEndsAReplayAndFreesThePage)
{
    recordingfile::Recording loaded;
    // Five bars with one note in bar 0, one event and barIndex 2: a replay that stays pending
    // until the timer runs.
    loaded.bars.resize (5);
    loaded.bars[0].notes.push_back ({});
    loaded.bars[0].notes[0].key = 39;
    loaded.bars[0].notes[0].startMs = 0;
    loaded.bars[0].notes[0].endMs = 500;
    RecordEvent e;
    e.status = 0x93;
    loaded.events = { e };
    loaded.barIndex = 2;
    page->recordInto().showLoadedBars (std::move (loaded));
    ASSERT_TRUE (page->isBusy());

    click ("stop");
    EXPECT_FALSE (page->isBusy()) << "the page container may change pages";
    // After STOP the loaded bar index and all five bars are kept.
    EXPECT_EQ (page->recordInto().savedBarIndex(), 2);
    EXPECT_EQ (page->recordInto().copyBars().size(), 5u) << "the two bars and their spares";
    click ("save");
    EXPECT_TRUE (boxes.isEmpty());
    EXPECT_TRUE (static_cast<bool> (pendingChoice)) << "SAVE is free again";
}

// The switch is shared with the education page: shown again, the button
// shows what the other page left.
TEST_F (RecordPage, TheMetronomeButtonShowsTheSharedSwitchWhenThePageIsShown)
{
    page->setVisible (true);
    ASSERT_TRUE (page->button ("metronome").getToggleState());
    page->setVisible (false);
    // The page reads the shared switch each time it is shown, so a change made while it was hidden
    // shows the next time.
    recordMetronomeOn = 0; // switched off on the education page
    page->setVisible (true);
    EXPECT_FALSE (page->button ("metronome").getToggleState());
    page->setVisible (false);
    recordMetronomeOn = 1;
    page->setVisible (true);
    EXPECT_TRUE (page->button ("metronome").getToggleState());
}
