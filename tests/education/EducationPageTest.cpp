#include "app/FakePageOwner.h"
// The education page in the whole program, with the simulated piano.
#include "education/HandClock.h"
#include "education/SongFixture.h"
#include "lessons/LessonScoring.h"
#include "pages/RecordWindow.h"
#include "pages/eduwindow.h"
#include "support/Hex.h"
#include "support/WholeProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace
{
using edutest::HandClock;
using edutest::SongFile;

// Two right-hand notes on channel 10 and one left-hand note on 11; 4/4 at 120.
Bytes shortSong()
{
    return SongFile()
        .meter (4)
        .tempo (120)
        .on (72, 0, 10)
        .on (48, 0, 11)
        .off (72, 47, 10)
        .on (74, 48, 10)
        .off (48, 95, 11)
        .off (74, 95, 10)
        .bytes();
}

// A component's timer where it is a private base (the C-style cast reaches
// it), for a test to hold it and run its ticks by hand.
template <typename Owner>
juce::Timer& privateTimerOf (Owner& owner)
{
    return (juce::Timer&) owner;
}

// The words of the box on screen, answered with its OK; empty when none came.
juce::String answerTheBox (WholeProgram& program)
{
    deliverPendingMessages();
    if (WholeProgram::openBox() == nullptr)
        return {};
    const auto text = WholeProgram::openBoxText().fromFirstOccurrenceOf ("Warning. ", false, false);
    program.answer ("OK");
    return text;
}

class EducationPage : public WholeProgramTest
{
protected:
    void SetUp() override
    {
        WholeProgramTest::SetUp();
        ASSERT_TRUE (program->openPage (MainWindow::educationPage));
        page = dynamic_cast<eduwindow*> (main().getPage (MainWindow::educationPage));
        ASSERT_NE (page, nullptr);
        piano().clearReceived();
    }

    void TearDown() override
    {
        WholeProgramTest::TearDown();
        recordClock.state = RecordClock::idle;
        recordClock.playbackOwner = 0;
        recordMetronomeOn = 1;
    }

    std::unique_ptr<MidiPorts> makePorts() override
    {
        auto p = WholeProgramTest::makePorts();
        pianoAtPorts = &ports->piano;
        return p;
    }

    SimulatedPiano& piano() { return *pianoAtPorts; }
    std::vector<std::string> sent()
    {
        std::vector<std::string> out;
        for (auto& m : piano().received())
            out.push_back (toHex (m));
        piano().clearReceived();
        return out;
    }

    // A song of the test's own in place of the loaded lesson, with the pause
    // after loading over.
    void loadShortSong() { loadSong (shortSong()); }

    void loadSong (Bytes bytes)
    {
        song = std::move (bytes); // the recorder reads the bytes where they lie
        page->recorder().loadSongBytes (song.data(), (uint32_t) song.size());
        ASSERT_TRUE (pumpUntil ([this] { return !page->recorder().hasPendingWork(); }));
        page->loadCooldown = 0;
    }

    // PLAY with the clock thread held at once: the test runs the ticks. The
    // press starts the thread before it returns, so it is held before the
    // box is read (which turns the loop, however long that takes).
    void playHeld (HandClock& clock)
    {
        program->click (page->playButton());
        ASSERT_EQ (recordClock.state.load(), RecordClock::lessonPlayback) << "PLAY started no lesson";
        page->recorder().clockThread().stop();
        clock.tick = page->recorder().clockThread().ticksRun.load();
        ASSERT_LT (clock.tick, 1500) << "the thread ran through most of the count-in before it was held";
        readTheBox();
    }

    void tick (HandClock& clock, int count) { clock.run (page->recorder().clockThread(), count); }

    // The lesson chooser, slid in and still.
    void openChooser()
    {
        click (page->lessonButton());
        ASSERT_TRUE (page->lessonChooserPanel()->isPanelShowing());
        ASSERT_TRUE (pumpUntil ([this] { return page->lessonChooserPanel()->getX() == 0 && ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    }

    // Closes the chooser; the pause is noted as the press left it, before a
    // turn of the loop lets the page's 1 s timer take any of it off.
    void closeChooser()
    {
        program->click (page->lessonChooser().getCloseButton());
        pauseAtClose = page->loadCooldown;
        readTheBox();
        ASSERT_TRUE (pumpUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    }

    // The page's timer that counts the pause after a load down, a second a tick.
    juce::Timer& pauseTimer() { return privateTimerOf (*page); }

    // Class and item chosen in the lists' own state, for rows out of sight.
    void pick (int group, int item)
    {
        page->lessonChooser().getGroupList().setSelectedIndex (group);
        page->lessonChooser().getItemList().setSelectedIndex (item);
    }

    // A click, and the box it may raise read and answered, before the next
    // press (the box would hold every click off the page).
    void click (juce::Button& b)
    {
        program->click (b);
        readTheBox();
    }

    void readTheBox()
    {
        if (const auto text = answerTheBox (*program); text.isNotEmpty())
            boxes.add (text);
    }

    // The player presses a key on the piano; the link delivers it later.
    void playerPresses (int key) { piano().send ({ 0x90, (uint8_t) key, 0x40 }); }

    SimulatedPiano* pianoAtPorts = nullptr;
    eduwindow* page = nullptr;
    juce::StringArray boxes;
    int pauseAtClose = -1;
    Bytes song;
};

// A player at the piano who plays every note-on the piano gets, at once, on
// the thread that sent it: the link stamps it there, however busy the
// message thread is.
class PlayAlongPorts final : public MidiPorts
{
public:
    PlayAlongPorts() { ports.addPiano (piano); }

    juce::Array<juce::MidiDeviceInfo> inputDevices() override { return ports.inputDevices(); }
    juce::Array<juce::MidiDeviceInfo> outputDevices() override { return ports.outputDevices(); }
    bool openInput (const juce::MidiDeviceInfo& d, juce::MidiInputCallback& c) override { return ports.openInput (d, c); }
    bool openOutput (const juce::MidiDeviceInfo& d) override { return ports.openOutput (d); }
    void send (const juce::MidiMessage& m) override
    {
        ports.send (m);
        if (m.isNoteOn())
            piano.send ({ 0x90, (uint8_t) m.getNoteNumber(), 0x40 });
    }
    void closeAll() override { ports.closeAll(); }

    SimulatedPiano piano;
    FakeMidiPorts ports;
};

class EducationPagePlayedAlong : public EducationPage
{
    std::unique_ptr<MidiPorts> makePorts() override
    {
        ports = nullptr;
        auto p = std::make_unique<PlayAlongPorts>();
        pianoAtPorts = &p->piano;
        return p;
    }
};

class EducationPageOnA318KR : public EducationPage
{
    void configure (PianoPorts& p) override { p.piano.catalogue.modelName = "Lumivelle 318 KR"; }
};
} // namespace

TEST_F (EducationPage, TheChooserHoldsTenClassesAndWritesTheLessonAndItsLabel)
{
    auto& chooser = page->lessonChooser();
    EXPECT_EQ (chooser.getName(), "educhousewindow");
    EXPECT_EQ (chooser.getTitleLabel().getText(), "EDUCATION MODE");
    EXPECT_EQ (chooser.groupCount, 10);
    EXPECT_EQ (chooser.groupNames[9], "Class 10");
    EXPECT_EQ (page->lessonChooserPanel()->getName(), "sliderwindow");
    EXPECT_EQ (page->lessonLabel().getText(), "Demo 1");
    EXPECT_EQ (page->recorder().getName(), "eduwindowscore");

    struct Case
    {
        int group, item, lesson;
        const char* name;
    } const cases[] = { { 1, 2, 12, "Demo 13" }, { 9, 0, 90, "Demo 91" }, { 9, 15, 105, "Demo 106" }, { 0, 0, 0, "Demo 1" } };
    for (const auto& c : cases)
    {
        pick (c.group, c.item);
        EXPECT_EQ (page->lessonIndex, c.lesson) << c.name;
        EXPECT_EQ (page->lessonLabel().getText(), c.name);
    }
    EXPECT_EQ (chooser.getItemList().getNumItems(), 10);
    pick (9, 0);
    EXPECT_EQ (chooser.getItemList().getNumItems(), 16) << "the last class holds sixteen";

    // Closing the chooser loads the lesson chosen, also the same one again.
    page->loadCooldown = 0;
    openChooser();
    program->clickRow (chooser.getGroupList(), 1);
    program->clickRow (chooser.getItemList(), 2);
    EXPECT_EQ (page->lessonLabel().getText(), "Demo 13");
    closeChooser();
    EXPECT_EQ (page->loadedLesson, 12);
    EXPECT_EQ (page->recorder().songIndex, 12);
    EXPECT_EQ (pauseAtClose, eduwindow::kCooldownSeconds) << "a load starts the pause";
    EXPECT_FALSE (page->lessonChooserPanel()->isPanelShowing());

    // The panel is rebuilt at every resize, keeping whether it showed and what it carries.
    click (page->lessonButton());
    page->setSize (1350, 906);
    EXPECT_TRUE (page->lessonChooserPanel()->isPanelShowing());
    EXPECT_EQ (page->lessonChooserPanel()->getWidth(), 1350);
    EXPECT_EQ (page->lessonChooserPanel()->getContent(), &chooser);
    page->lessonChooserPanel()->showOrHide (false);
    page->loadCooldown = 0; // a load would start the pause again
    page->chooserClosed ("mainvoicechose");
    EXPECT_EQ (page->loadCooldown, 0) << "another chooser's name is not acted on";
    EXPECT_TRUE (boxes.isEmpty());
}

TEST_F (EducationPage, AfterALoadPlayStopAndLoadingWaitFourSeconds)
{
    // The page's own timer counts the pause down, a second a tick. It is held
    // here, so that no turn of the loop ends the pause early, and its ticks
    // are run by hand.
    ASSERT_TRUE (pauseTimer().isTimerRunning());
    EXPECT_EQ (pauseTimer().getTimerInterval(), 1000);
    pauseTimer().stopTimer();

    loadShortSong();
    auto& chooser = page->lessonChooser();
    openChooser();
    program->clickRow (chooser.getGroupList(), 1);
    program->clickRow (chooser.getItemList(), 2);
    closeChooser();
    ASSERT_EQ (page->loadedLesson, 12);
    ASSERT_TRUE (pumpUntil ([this] { return ! page->recorder().hasPendingWork(); })) << "the lesson's score is built";
    ASSERT_EQ (page->loadCooldown, eduwindow::kCooldownSeconds);

    click (page->playButton());
    click (page->stopButton());
    EXPECT_EQ (boxes, (juce::StringArray { "Please slow down.", "Please slow down." }));
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    boxes.clear();

    for (int left = eduwindow::kCooldownSeconds - 1; left > 0; --left)
    {
        page->timerCallback();
        ASSERT_EQ (page->loadCooldown, left) << "one second off a tick";
    }
    click (page->playButton());
    EXPECT_EQ (boxes, (juce::StringArray { "Please slow down." })) << "PLAY waits through the last second";
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    boxes.clear();

    page->timerCallback();
    ASSERT_EQ (page->loadCooldown, 0);
    page->timerCallback();
    ASSERT_EQ (page->loadCooldown, 0) << "an ended pause stays ended";
    click (page->playButton());
    EXPECT_EQ (recordClock.state.load(), RecordClock::lessonPlayback);
    EXPECT_TRUE (boxes.isEmpty());
    page->recorder().stopIfFinished();
}

TEST_F (EducationPage, ARefusedLoadPutsTheChooserAndTheLabelBackOnTheLoadedLesson)
{
    // The first load's pause lasts through the chooser's slides however long
    // they take: the page's 1 s timer is held.
    pauseTimer().stopTimer();
    auto& chooser = page->lessonChooser();
    page->loadCooldown = 0;
    openChooser();
    program->clickRow (chooser.getGroupList(), 1);
    program->clickRow (chooser.getItemList(), 2);
    closeChooser();
    ASSERT_EQ (page->loadedLesson, 12);

    openChooser();
    program->clickRow (chooser.getGroupList(), 2);
    program->clickRow (chooser.getItemList(), 5);
    EXPECT_EQ (page->lessonLabel().getText(), "Demo 26");
    closeChooser();
    EXPECT_EQ (boxes, (juce::StringArray { "Please slow down." }));
    EXPECT_EQ (page->lessonIndex, 12);
    EXPECT_EQ (page->loadedLesson, 12);
    EXPECT_EQ (page->recorder().songIndex, 12);
    EXPECT_EQ (page->lessonLabel().getText(), "Demo 13") << "the label names what PLAY plays";
    EXPECT_EQ (chooser.selectedGroup(), 1);
    EXPECT_EQ (chooser.getItemList().selectedIndex, 2);
}

TEST_F (EducationPage, TheStartUpLoadAlsoStartsThePause)
{
    // A page of its own, as the container builds it.
    eduwindow fresh;
    FakePageOwner owner;
    fresh.owner = &owner;
    EXPECT_EQ (fresh.loadCooldown, eduwindow::kCooldownSeconds);
    EXPECT_EQ (fresh.loadedLesson, 0);
    // Off screen, so no pointer reaches it: its handler is called.
    fresh.buttonClicked (&fresh.playButton());
    EXPECT_EQ (owner.warnings, (juce::StringArray { "Please slow down." }));
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    EXPECT_FALSE (fresh.notConnectedOverlay().isVisible());
    EXPECT_TRUE (fresh.leftHandButton().getToggleState());
    EXPECT_TRUE (fresh.rightHandButton().getToggleState());
}

TEST_F (EducationPage, BackAndTheChooserAreRefusedWhileASongRuns)
{
    struct Case
    {
        int state;
        bool busy;
    } const cases[] = { { RecordClock::countIn, true }, { RecordClock::recording, true }, { RecordClock::playback, true },
        { RecordClock::lessonPlayback, true }, { RecordClock::playbackFinished, false }, { RecordClock::idle, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        recordClock.state = c.state;
        boxes.clear();
        if (c.busy)
        {
            click (page->lessonButton());
            click (page->homeButton());
            EXPECT_EQ (boxes, (juce::StringArray { "Song playback in progress.", "Song in progress, do not close." }));
            EXPECT_TRUE (page->isVisible());
            EXPECT_FALSE (page->lessonChooserPanel()->isPanelShowing());
        }
        else
        {
            click (page->lessonButton());
            EXPECT_TRUE (page->lessonChooserPanel()->isPanelShowing());
            page->lessonChooserPanel()->showOrHide (false);
            ASSERT_TRUE (pumpUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
            click (page->homeButton());
            EXPECT_TRUE (boxes.isEmpty());
            EXPECT_FALSE (page->isVisible());
            EXPECT_TRUE (main().globalButton().isVisible()) << "the main menu is back";
            ASSERT_TRUE (program->openPage (MainWindow::educationPage));
        }
    }
}

TEST_F (EducationPage, BackAndTheChooserWaitForTheRecordPagesPreSend)
{
    // The record page sends a take's opening settings before its playback,
    // one a tick of its recorder's timer. The timer is held once the
    // pre-send has begun, so that it is still sending when the presses come,
    // however long they take.
    auto* record = dynamic_cast<RecordWindow*> (main().getPage (MainWindow::recordPage));
    ASSERT_NE (record, nullptr);
    recordingfile::Recording take;
    for (int i = 0; i < 3; ++i)
    {
        RecordEvent e;
        e.status = 0xB3;
        e.data1 = 7;
        e.data2 = (uint8_t) (i * 40);
        take.events.push_back (e);
    }
    RecordEvent on;
    on.timeMs = 100;
    on.status = 0x93;
    on.data1 = 60;
    on.data2 = 90;
    take.events.push_back (on);
    record->recordInto().showLoadedBars (std::move (take));
    record->recordInto().prepareEventPlayback();
    privateTimerOf (record->recordInto()).stopTimer();
    ASSERT_TRUE (record->recordInto().hasPendingWork());
    ASSERT_EQ (recordClock.state.load(), RecordClock::idle) << "nothing the clock shows";

    click (page->lessonButton());
    click (page->homeButton());
    EXPECT_EQ (boxes, (juce::StringArray { "Song playback in progress.", "Song in progress, do not close." }));
    EXPECT_TRUE (page->isVisible());
    EXPECT_FALSE (page->lessonChooserPanel()->isPanelShowing());
    program->click (main().tabButton (MainWindow::voicePage));
    EXPECT_EQ (answerTheBox (*program), "Song in progress, do not close.") << "as the tabs say";
    ASSERT_TRUE (record->recordInto().hasPendingWork()) << "still sending: the presses came while it ran";

    // Its STOP ends the pre-send; the page acts again.
    record->recordInto().stopRecording();
    boxes.clear();
    click (page->homeButton());
    EXPECT_TRUE (boxes.isEmpty());
    EXPECT_FALSE (page->isVisible());
}

TEST_F (EducationPage, TheOverlayCoversThePageOnceThePianoIsLost)
{
    EXPECT_FALSE (page->notConnectedOverlay().isVisible());
    main().showDisconnected();
    EXPECT_TRUE (page->notConnectedOverlay().isVisible());
    const auto h = page->getHeight(); // 725 in a window of 800
    EXPECT_EQ (page->notConnectedOverlay().getBounds(),
        juce::Rectangle<int> (0, juce::roundToInt (0.0959 * h), 1080, juce::roundToInt (0.9041 * h)))
        << "below the title strip";
    // The page as the player left it, now under its cover.
    main().showPage (MainWindow::educationPage);
    click (page->notConnectedOverlay());
    EXPECT_EQ (boxes, (juce::StringArray { "Please connect the Piano." }));
    main().onPianoIdentified();
    EXPECT_FALSE (page->notConnectedOverlay().isVisible());
}

TEST_F (EducationPage, PlaySendsTheBankSelectThenAfterTheCountInTheSongOnChannelOne)
{
    loadShortSong();
    recordMetronomeOn = 0;
    HandClock clock (main().midiLink());
    playHeld (clock);
    EXPECT_EQ (sent(), (std::vector<std::string> { "B0 00 02" })) << "the piano's education bank, from its catalogue";

    tick (clock, 2000 - (int) clock.tick);
    EXPECT_EQ (sent(), (std::vector<std::string> { "90 48 50", "90 30 50" }));
    tick (clock, 1000);
    EXPECT_EQ (sent(), (std::vector<std::string> { "80 48 00", "90 4A 50", "80 4A 00", "80 30 00" }));
    EXPECT_EQ (recordClock.state.load(), RecordClock::playbackFinished);
}

TEST_F (EducationPageOnA318KR, PlaySendsBank100)
{
    loadShortSong();
    HandClock clock (main().midiLink());
    playHeld (clock);
    EXPECT_EQ (sent(), (std::vector<std::string> { "B0 00 64" }));
    EXPECT_EQ (pianoCatalogue.educationBank, 100);
    page->recorder().stopIfFinished();
}

TEST_F (EducationPage, HandButtonsMuteTheirHandAndScoringGoesOn)
{
    loadShortSong();
    click (page->leftHandButton());
    EXPECT_EQ (page->handSelection, 2);
    EXPECT_FALSE (page->leftHandButton().getToggleState());
    EXPECT_EQ (page->recorder().clockThread().fields.handMask.load(), 2);
    click (page->rightHandButton());
    EXPECT_EQ (page->handSelection, 0);
    EXPECT_EQ (page->recorder().clockThread().fields.handMask.load(), 0);

    HandClock clock (main().midiLink());
    playHeld (clock);
    sent();
    tick (clock, 2000 - (int) clock.tick + 10);
    playerPresses (72);
    playerPresses (48);
    tick (clock, 2000);
    for (const auto& m : sent())
        EXPECT_NE (m.substr (0, 2), "90") << "nothing of the song sounds with both hands muted: " << m;
    EXPECT_TRUE (pumpUntil ([this] { return page->hits == 2; }));

    // The song's end shows the score over the page; the player clears it first.
    ASSERT_TRUE (pumpUntil ([this] { return page->scoreCover().isVisible(); }));
    click (page->scoreCover());
    click (page->rightHandButton());
    EXPECT_EQ (page->handSelection, 2);
    EXPECT_TRUE (page->rightHandButton().getToggleState());
    EXPECT_EQ (page->recorder().clockThread().fields.handMask.load(), 2);
}

// The clock thread moves the next event on only as it plays one, so a note
// played in the count-in of a second run reads what PLAY left there.
TEST_F (EducationPage, ANotePlayedInTheCountInOfASecondRunScores)
{
    loadShortSong();
    {
        HandClock clock (main().midiLink());
        playHeld (clock);
        tick (clock, 2000 - (int) clock.tick + 1000);
        ASSERT_EQ (recordClock.state.load(), RecordClock::playbackFinished) << "the whole song played";
    }
    ASSERT_TRUE (pumpUntil ([this] { return page->scoreCover().isVisible(); }));
    click (page->scoreCover());

    HandClock clock (main().midiLink());
    playHeld (clock);
    ASSERT_EQ (recordClock.msClock.load(), 0) << "still in the count-in";
    playerPresses (72); // the song's first note, a little early
    EXPECT_TRUE (pumpUntil ([this] { return page->hits == 1; }));
    page->recorder().stopIfFinished();
}

TEST_F (EducationPage, StopShowsTheScoreAndSilencesThePiano)
{
    loadShortSong();
    HandClock clock (main().midiLink());
    playHeld (clock);
    tick (clock, 2000 - (int) clock.tick + 100);
    playerPresses (72); // one of the song's three notes
    playerPresses (61); // a key the song does not hold
    ASSERT_TRUE (pumpUntil ([this] { return page->hits == 1; }));
    sent();

    click (page->stopButton());
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    EXPECT_TRUE (page->scoreLabel().isVisible());
    EXPECT_TRUE (page->scoreCover().isVisible());
    EXPECT_EQ (page->scoreLabel().getText(), "33");
    // The lesson's own channel first, with its pedal released; then the page's all-sound-off.
    EXPECT_EQ (sent(), (std::vector<std::string> { "B0 78 00", "B0 40 00", "B0 78 00", "B1 78 00", "B2 78 00", "B3 78 00", "B4 78 00", "B5 78 00" }));
    EXPECT_FALSE (page->recorder().clockThread().isThreadRunning());

    click (page->scoreCover());
    EXPECT_FALSE (page->scoreLabel().isVisible());
    EXPECT_FALSE (page->scoreCover().isVisible());

    // STOP outside a lesson shows nothing and only silences the piano.
    click (page->stopButton());
    EXPECT_FALSE (page->scoreLabel().isVisible());
    EXPECT_EQ (sent().size(), 6u);
}

TEST_F (EducationPage, ALateDeliveredNoteScoresWhereItWasPlayed)
{
    loadSong (SongFile()
                  .meter (4)
                  .tempo (120)
                  .on (72, 0, 10)
                  .off (72, 47, 10)
                  .on (74, 48, 10)
                  .off (74, 95, 10)
                  .on (76, 480, 10)
                  .off (76, 527, 10)
                  .bytes());
    HandClock clock (main().midiLink());
    playHeld (clock);
    tick (clock, 2000 - (int) clock.tick + 400);
    playerPresses (74); // 100 ms before its note-on at 500 ms
    tick (clock, 1200); // the message thread was away: by now the note-on lies 1100 ms back
    EXPECT_EQ (page->hits, 0);
    EXPECT_TRUE (pumpUntil ([this] { return page->hits == 1; })) << "scored by the clock as it stood when the key was played";
    click (page->stopButton());
    EXPECT_EQ (page->scoreLabel().getText(), "33");
}

TEST_F (EducationPage, TheSongsEndShowsTheScoreNotTheOtherRecorders)
{
    loadShortSong();
    // The record page's recorder, with its own timer running.
    struct Page final : RecorderPage
    {
        void setRecordToggle (bool) override { }
        void setPlayToggle (bool) override { }
        void showBeat (int) override { }
        void playbackEnded() override { ++ended; }
        int ended = 0;
    } recordPage;
    Record_Into_Score recordRecorder;
    recordRecorder.setPage (&recordPage);

    HandClock clock (main().midiLink());
    playHeld (clock);
    tick (clock, 5000);
    ASSERT_EQ (recordClock.state.load(), RecordClock::playbackFinished);
    for (int i = 0; i < 5; ++i)
        recordRecorder.timerCallback();
    EXPECT_EQ (recordClock.state.load(), RecordClock::playbackFinished) << "not the other recorder's end";
    EXPECT_TRUE (pumpUntil ([this] { return page->scoreLabel().isVisible(); }));
    EXPECT_EQ (page->scoreLabel().getText(), "0");
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    EXPECT_EQ (recordPage.ended, 0);
}

TEST_F (EducationPage, TheMetronomeSwitchIsSharedWithTheRecordPage)
{
    recordMetronomeOn = 1;
    click (page->metronomeButton());
    EXPECT_EQ (recordMetronomeOn.load(), 0);
    EXPECT_FALSE (page->metronomeButton().getToggleState());
    recordMetronomeOn = 1; // the record page's button
    page->setVisible (false);
    page->setVisible (true);
    EXPECT_TRUE (page->metronomeButton().getToggleState());
}

TEST_F (EducationPagePlayedAlong, ALessonPlayedAlongOnThePianoEndsWithItsScore)
{
    // The real clock thread; the player plays every note the piano plays.
    loadSong (SongFile()
                  .meter (2)
                  .tempo (240)
                  .on (60, 0, 10)
                  .off (60, 23, 10)
                  .on (64, 24, 10)
                  .off (64, 47, 10)
                  .on (48, 48, 11)
                  .off (48, 71, 11)
                  .on (67, 72, 10)
                  .off (67, 95, 10)
                  .bytes());
    click (page->playButton());
    ASSERT_TRUE (pumpUntil ([this] { return page->scoreLabel().isVisible(); }, 30000));
    EXPECT_EQ (page->scoreLabel().getText(), "100");
    EXPECT_EQ (page->hits, 4);
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
}

TEST_F (EducationPage, EveryControlTakesItsOwnClicks)
{
    // The score's recorder spans the page from the middle of the button row down.
    for (juce::Button* b : { &page->playButton(), &page->stopButton(), &page->lessonButton(), &page->leftHandButton(),
             &page->rightHandButton(), &page->metronomeButton(), &page->homeButton() })
    {
        const auto r = b->getBounds();
        for (auto p :
            { r.getCentre(), juce::Point<int> (r.getX() + 2, r.getBottom() - 2), juce::Point<int> (r.getRight() - 2, r.getY() + 2) })
            EXPECT_EQ (page->getComponentAt (p), b) << b->getBounds().toString() << " at " << p.toString();
    }
    const auto scoreArea = page->scoreView().getScreenBounds().getCentre() - page->getScreenPosition();
    EXPECT_TRUE (page->scoreView().isParentOf (page->getComponentAt (scoreArea)) || page->getComponentAt (scoreArea) == &page->scoreView())
        << "the score still scrolls";
}

TEST_F (EducationPagePlayedAlong, AChosenLessonPlayedAlongAndStoppedShowsItsScore)
{
    page->loadCooldown = 0;
    openChooser();
    program->clickRow (page->lessonChooser().getGroupList(), 0);
    program->clickRow (page->lessonChooser().getItemList(), 0);
    closeChooser(); // lesson 1, from the song table
    ASSERT_TRUE (pumpUntil ([this] { return !page->recorder().hasPendingWork(); }));
    ASSERT_GT (page->recorder().lessonEventCount(), 0u);
    page->loadCooldown = 0;
    click (page->playButton());

    // The count-in bar, then a few of the song's notes, each played along.
    ASSERT_TRUE (pumpUntil ([] { return recordClock.nextEventIndex.load() >= 6; }, 30000));
    ASSERT_TRUE (pumpUntil ([this] { return page->hits > 0; }));
    const int hitsAtStop = page->hits; // hits change only on this thread
    click (page->stopButton());
    int noteOnsPlayed = 0;
    for (const auto& m : piano().received())
        noteOnsPlayed += m.size() == 3 && m[0] == 0x90 && m[2] > 0 ? 1 : 0;
    pumpUntil ([&] { return page->hits == noteOnsPlayed; });

    EXPECT_EQ (page->hits, noteOnsPlayed) << "every note the player played along scored";
    EXPECT_TRUE (page->scoreLabel().isVisible());
    const auto events = page->recorder().lessonEventCount();
    EXPECT_EQ (page->scoreLabel().getText(), juce::String (lessonscoring::percentScore (hitsAtStop, events)))
        << hitsAtStop << " of " << events / 2;
    EXPECT_NE (page->scoreLabel().getText(), "0");
}

TEST_F (EducationPage, PlayAgainStartsANewCount)
{
    loadShortSong();
    const auto run = [this] (std::initializer_list<int> keys) {
        HandClock clock (main().midiLink());
        playHeld (clock);
        tick (clock, 2000 - (int) clock.tick + 100);
        for (int key : keys)
            playerPresses (key);
        ASSERT_TRUE (pumpUntil ([&] { return page->hits >= (int) keys.size(); }));
        click (page->stopButton());
    };
    run ({ 72, 48 });
    EXPECT_EQ (page->scoreLabel().getText(), "66");
    // The score card covers the page until the player clicks it away.
    click (page->scoreCover());
    run ({ 72 });
    EXPECT_EQ (page->hits, 1) << "the second run counts only its own notes";
    EXPECT_EQ (page->scoreLabel().getText(), "33");
}

TEST_F (EducationPage, ALostPianoEndsTheLessonThatPlays)
{
    // After a loss the window takes no clicks, so the player could not stop
    // the lesson: the loss must. The start-up lesson plays long enough to be
    // still playing when the loss is noticed.
    ASSERT_TRUE (pumpUntil ([this] { return ! page->recorder().hasPendingWork(); }));
    page->loadCooldown = 0;
    click (page->playButton());
    ASSERT_TRUE (pumpUntil ([] { return recordClock.state.load() == RecordClock::lessonPlayback; }));

    ports->ports.unplug (ports->piano.name);
    ASSERT_TRUE (pumpUntil ([this] { return ! main().isEnabled(); })) << "the loss was not noticed";
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    EXPECT_FALSE (page->recorder().clockThread().isThreadRunning());
    const auto before = recordClock.msClock.load();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (recordClock.msClock.load(), before) << "a clock still runs";
}

TEST_F (EducationPage, ClosingDuringALessonSilencesThePianoAndStopsTheClock)
{
    // The piano goes with the window: what it hears is kept here.
    std::mutex lock;
    std::vector<std::string> heard;
    piano().receiveListener = [&] (const Bytes& m)
    {
        const std::lock_guard<std::mutex> l (lock);
        heard.push_back (toHex (m));
    };
    const auto heardSoFar = [&]
    {
        const std::lock_guard<std::mutex> l (lock);
        return heard;
    };
    ASSERT_TRUE (pumpUntil ([this] { return ! page->recorder().hasPendingWork(); }));
    page->loadCooldown = 0;
    click (page->playButton());
    ASSERT_TRUE (pumpUntil ([&] {
        const auto h = heardSoFar();
        return std::any_of (h.begin(), h.end(), [] (const std::string& m) { return m.rfind ("90 ", 0) == 0; });
    })) << "the lesson's first note was played";
    ASSERT_EQ (recordClock.state.load(), RecordClock::lessonPlayback);

    program->close();
    const auto h = heardSoFar();
    const auto lastNote = std::find_if (h.rbegin(), h.rend(), [] (const std::string& m) { return m.rfind ("90 ", 0) == 0; }).base();
    EXPECT_NE (std::find (lastNote, h.end(), "B0 78 00"), h.end()) << "all sound off on the lesson's channel";
    EXPECT_NE (std::find (lastNote, h.end(), "B0 40 00"), h.end()) << "the pedal released";
    EXPECT_EQ (recordClock.state.load(), RecordClock::idle);
    const auto before = recordClock.msClock.load();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (recordClock.msClock.load(), before) << "a clock still runs";
}
