#include "pages/RecordWindow.h"
#include "record/RecordingFile.h"
#include "sound/SoundTestSupport.h"
#include "state/RecordClock.h"
#include "support/WholeProgram.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
// The program from its first moment, before the piano answers.
class ProgramStart : public WholeProgramTest
{
protected:
    bool startsAtTheMainMenu() override { return false; }

    bool connectionPanelShowing() { return main().connectionPanel() != nullptr && main().connectionPanel()->isPanelShowing(); }
    bool identified() { return pianoLink.sendingEnabled && main().modelLabel().getText() == "Lumivelle 300"; }
    bool disconnected()
    {
        return ! main().isEnabled() && main().messageLabel().isVisible()
               && main().messageLabel().getText() == "Device disconnected. Please restart application. ";
    }
};

// The program at its main menu, the piano identified.
class AtTheMainMenu : public ProgramStart
{
protected:
    bool startsAtTheMainMenu() override { return true; }
};
} // namespace

TEST_F (ProgramStart, StartsOnTheConnectionPageAndReachesTheMainMenuWithThePiano)
{
    EXPECT_TRUE (connectionPanelShowing());
    EXPECT_EQ (main().connectionPanel()->getName(), "sliderwindow_usb");
    EXPECT_EQ (main().modelLabel().getText(), "NO PIANO CONNECTED");
    EXPECT_TRUE (main().connectionPage().isProbing());
    EXPECT_EQ (main().drumSynth().synthAudioSource.synth.getNumVoices(), 40) << "the program's own sound is built, device or not";

    ASSERT_TRUE (pumpUntil ([this] { return identified(); })) << "the piano was not identified";
    EXPECT_TRUE (pumpUntil ([this] { return ! connectionPanelShowing(); }));
    EXPECT_FALSE (main().connectionPage().isProbing()) << "no more probing once the piano answered";
    EXPECT_FALSE (main().connectionPage().getProgressBar().isVisible());
    EXPECT_TRUE (main().menuButton (0).isVisible());
    EXPECT_TRUE (main().globalButton().isVisible());
    EXPECT_FALSE (main().tabButton (0).isVisible());
    EXPECT_EQ (juce::String (pianoCatalogue.modelName), "Lumivelle 300");
    EXPECT_EQ (pianoCatalogue.voiceNames.size(), 132u);

    ports->piano.clearReceived();
    main().midiLink().sendParameter (pid::volumeSplit, 90);
    EXPECT_EQ (ports->piano.received(), (std::vector<Bytes> { hex ("F0 MFR 32 03 01 5A F7") }));

    // The panel is rebuilt at every resize, without losing the page it carries.
    program->window().setBoundsConstrained ({ 0, 0, 1350, 1000 });
    EXPECT_TRUE (pumpUntil ([this] { return main().getWidth() == program->window().getWidth(); }));
    EXPECT_EQ (main().connectionPanel()->getWidth(), main().getWidth());
    EXPECT_FALSE (connectionPanelShowing());
    EXPECT_EQ (main().connectionPage().getName(), "USBchosewindow");
}

namespace
{
class StallingPiano : public ProgramStart
{
    void configure (PianoPorts& p) override { p.piano.stallAfter = 10; }
};
class UnpluggedPiano : public AtTheMainMenu {};
class SilentDevice : public ProgramStart
{
    void configure (PianoPorts& p) override
    {
        p.piano.silent = true;
        p.ports.addDevice ({ "Quiet Keys", true, true, nullptr });
    }
};
} // namespace

TEST_F (StallingPiano, IsLostHalfASecondAfterItsLastFrame)
{
    // a generous bound: on a loaded machine under the sanitizers, 10 ms ticks come late
    ASSERT_TRUE (pumpUntil ([this] { return disconnected(); }, 30000));
    EXPECT_FALSE (pianoLink.pianoConnected);
    EXPECT_EQ (main().modelLabel().getText(), "NO PIANO CONNECTED");
    EXPECT_FALSE (main().menuButton (0).isVisible());
    EXPECT_EQ (main().messageLabel().findColour (juce::Label::textColourId), juce::Colour (0xFFEF7A00));
    // nothing more happens, nothing crashes
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_TRUE (disconnected());
}

TEST_F (UnpluggedPiano, IsLostAtTheNextPresenceCheck)
{
    ASSERT_TRUE (pumpUntil ([this] { return identified(); }));
    EXPECT_TRUE (main().isEnabled());
    ports->ports.unplug (ports->piano.name);
    ASSERT_TRUE (pumpUntil ([this] { return disconnected(); }, 30000)) << "the 2 s presence check did not notice";
}

TEST_F (SilentDevice, AChosenDeviceThatNeverAnswersIsLostAfterFiftyTicks)
{
    // The device is chosen on the connection page and the player says yes.
    // No press reaches the device list: it lies left of the page and is
    // picked only by the program, so the test picks as the list reports.
    auto& page = main().connectionPage();
    page.refreshDeviceList2();
    ASSERT_EQ (page.deviceNames, juce::StringArray ({ "Lumivelle Digital Piano", "Quiet Keys" }));
    // No leaves the device alone; asked again, Yes connects. The open port
    // cannot tell the answers apart: the page's own probe opens Quiet Keys by
    // itself on its 1 s tick. Only connect marks the piano connected and
    // starts the link's ticks; a probe of a silent device does neither.
    page.deviceClicked ("datelist", 1);
    ASSERT_TRUE (pumpUntil ([] { return WholeProgram::openBox() != nullptr; }));
    ASSERT_TRUE (program->answer ("No"));
    ASSERT_TRUE (pumpUntil ([] { return modalResultMailbox.answerPending == 0; }));
    deliverPendingMessages();
    EXPECT_EQ (main().midiLink().timerPeriod(), 0) << "No started the watchdog";
    ASSERT_FALSE (pianoLink.pianoConnected) << "No connected: the link is " << linkStateName (main().midiLink().linkState());
    page.deviceClicked ("datelist", 1);
    ASSERT_TRUE (pumpUntil ([] { return WholeProgram::openBox() != nullptr; }));
    EXPECT_EQ (WholeProgram::openBoxText(), "Warning. Do you want to connect?Quiet Keys ?");
    ASSERT_TRUE (program->answer ("Yes"));
    ASSERT_TRUE (pumpUntil ([] { return pianoLink.pianoConnected.load(); }));
    EXPECT_EQ (main().midiLink().linkState(), LinkState::connecting);
    EXPECT_EQ (ports->ports.openOutputName(), "Quiet Keys");
    EXPECT_EQ (ports->ports.openInputName(), "Quiet Keys");
    EXPECT_EQ (main().midiLink().timerPeriod(), 500);

    // The exact count of ticks is the link's own test; here the link's own
    // timer may also have ticked meanwhile.
    for (int i = 0; i < MidiInOut::watchdogTicks && main().isEnabled(); ++i)
        main().midiLink().timerCallback();
    EXPECT_TRUE (disconnected());
}

TEST_F (AtTheMainMenu, TabsRefuseToChangePageWhileTheClockOrTheRecordPageIsBusy)
{
    ASSERT_TRUE (program->openPage (MainWindow::voicePage));
    EXPECT_TRUE (main().tabButton (MainWindow::voicePage).getToggleState());

    // The record page's replay of a loaded file is pending work the clock does not show.
    auto* record = dynamic_cast<RecordWindow*> (main().getPage (MainWindow::recordPage));
    ASSERT_NE (record, nullptr);
    const auto startReplay = [record]
    {
        recordingfile::Recording loaded;
        loaded.bars.resize (4);
        loaded.barIndex = 4;
        record->recordInto().showLoadedBars (std::move (loaded));
    };

    struct Case { int state; bool replayPending; bool refused; };
    const Case cases[] = {
        { RecordClock::countIn, false, true },  { RecordClock::recording, false, true },
        { RecordClock::playback, false, true }, { RecordClock::lessonPlayback, false, true },
        { RecordClock::idle, false, false },    { RecordClock::playbackFinished, false, false },
        { RecordClock::idle, true, true },      { RecordClock::playbackFinished, true, true },
    };
    for (const auto& c : cases)
    {
        const auto where = juce::String ("state ") + juce::String (c.state) + (c.replayPending ? ", replay pending" : "");
        main().showPage (MainWindow::voicePage);
        recordClock.state = c.state;
        if (c.replayPending)
        {
            startReplay();
            ASSERT_TRUE (record->recordInto().hasPendingWork());
        }
        program->click (main().tabButton (MainWindow::recordPage));
        EXPECT_EQ (main().getPage (MainWindow::recordPage)->isVisible(), ! c.refused) << where;
        EXPECT_EQ (main().getPage (MainWindow::voicePage)->isVisible(), c.refused) << where;
        if (c.refused)
        {
            ASSERT_TRUE (pumpUntil ([] { return WholeProgram::openBox() != nullptr; })) << where;
            EXPECT_EQ (WholeProgram::openBoxText(), "Warning. Song in progress, do not close.") << where;
            // While the box is up, the window under it takes no clicks.
            recordClock.state = 0;
            program->click (main().tabButton (MainWindow::recordPage));
            EXPECT_FALSE (main().getPage (MainWindow::recordPage)->isVisible()) << "a click through the box, " << where;
            ASSERT_TRUE (program->answer ("OK"));
        }
        EXPECT_EQ (WholeProgram::openBox(), nullptr) << where;
        ASSERT_TRUE (pumpUntil ([record] { return ! record->recordInto().hasPendingWork(); })) << "the replay runs on the recorder's timer";
    }

    // From the keyboard too: Return dismisses the box.
    recordClock.state = RecordClock::recording;
    program->click (main().tabButton (MainWindow::recordPage));
    ASSERT_TRUE (pumpUntil ([] { return WholeProgram::openBox() != nullptr; }));
    program->key (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (pumpUntil ([] { return WholeProgram::openBox() == nullptr; }));
    recordClock.state = 0;

    // Global and About hide the tabs and show the small buttons' pages.
    main().showPage (-1);
    main().setMainMenuHidden (false);
    ASSERT_TRUE (program->openPage (MainWindow::aboutPage));
    for (int t = 0; t < 4; ++t)
        EXPECT_FALSE (main().tabButton (t).getToggleState());
}

TEST_F (ProgramStart, TheMailboxDeliversOnlyTheLastAnswerOfATick)
{
    auto& page = main().connectionPage();
    page.deviceNames = { "Lumivelle Digital Piano" };
    page.chosenDeviceName = "Lumivelle Digital Piano";
    // At rest nothing waits, so nothing wakes the window every 10 ms.
    EXPECT_FALSE (main().readsTheMailbox());
    // two answers before the 10 ms tick: the "No" after the "Yes" wins
    modalResultMailbox.post (ModalResultMailbox::connectDevice, 1);
    modalResultMailbox.post (ModalResultMailbox::connectDevice, 0);
    EXPECT_TRUE (main().readsTheMailbox());
    ASSERT_TRUE (pumpUntil ([] { return modalResultMailbox.answerPending == 0; }));
    EXPECT_TRUE (pumpUntil ([this] { return ! main().readsTheMailbox(); })) << "the tick stops once the answer is delivered";
    // (the page's own probe may have found the piano meanwhile; connect never ran)
    EXPECT_NE (main().midiLink().linkState(), LinkState::connecting) << "a No connects nothing";
}

// The outputs are listed when the device manager reports a change (as it does
// when a device comes or goes), not on every tick; an identified piano looks
// in the last list and the output in use is never opened twice.
TEST_F (ProgramStart, TheAudioOutputFollowsThePianosNameOnTheDeviceManagersNotice)
{
    juce::StringArray outputs { "Speakers", "HDMI" };
    int listed = 0;
    main().listAudioOutputs = [&]
    {
        ++listed;
        return outputs;
    };
    main().audioOutputDevices().sendChangeMessage();
    // The piano may be identified in the same slice, which lists once more.
    ASSERT_TRUE (pumpUntil ([&] { return listed >= 1; }));
    EXPECT_TRUE (main().chosenAudioOutput.isEmpty()) << "an empty model name matches nothing";

    ASSERT_TRUE (pumpUntil ([this] { return identified(); }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (listed, 2) << "ten ticks list nothing; the identification, finding no piano output, lists once";

    outputs.add ("USB Audio (Lumivelle 300)");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (main().chosenAudioOutput.isEmpty()) << "not seen before the notice";
    main().audioOutputDevices().sendChangeMessage();
    ASSERT_TRUE (pumpUntil ([this] { return main().chosenAudioOutput.isNotEmpty(); }));
    EXPECT_EQ (main().chosenAudioOutput, "USB Audio (Lumivelle 300)");
    EXPECT_EQ (listed, 3);

    // The piano's end of catalogue again: its output is known, nothing is listed anew.
    ports->piano.sendFrame ({ 0x0E, 0x7F });
    ASSERT_TRUE (pumpUntil ([this] { return ports->piano.countReceived (hex ("F0 MFR 32 14 01 01 F7")) > 0 || identified(); }));
    deliverPendingMessages();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (listed, 3);
    EXPECT_EQ (main().chosenAudioOutput, "USB Audio (Lumivelle 300)");
}

// The piano's output is chosen again each time the outputs change. Chosen
// while it plays, it is left alone (reopening it would break the sound off);
// chosen after it failed to open, was pulled out or stopped, it is opened again.
TEST_F (AtTheMainMenu, ThePianosOutputChosenAgainOpensUnlessItPlays)
{
    // The program's sound on outputs the test plugs in and pulls out.
    auto& devices = main().drumSynth().audioDeviceManager;
    devices.closeAudioDevice();
    auto type = std::make_unique<soundtest::OfflineAudioDeviceType> (juce::StringArray { "Speakers" }, 0, 48000.0);
    auto& outputs = *type;
    devices.addAudioDeviceType (std::move (type));
    devices.setCurrentAudioDeviceType ("Offline", true);
    auto listed = std::make_shared<int> (0);
    main().listAudioOutputs = [listed, &outputs]
    {
        ++*listed;
        return outputs.getDeviceNames (false);
    };

    struct Starts final : juce::AudioIODeviceCallback
    {
        explicit Starts (juce::AudioDeviceManager& m) : manager (m) { manager.addAudioCallback (this); }
        ~Starts() override { manager.removeAudioCallback (this); }
        void audioDeviceIOCallbackWithContext (const float* const*, int, float* const*, int, int,
                                               const juce::AudioIODeviceCallbackContext&) override {}
        void audioDeviceAboutToStart (juce::AudioIODevice*) override { ++count; }
        void audioDeviceStopped() override {}
        juce::AudioDeviceManager& manager;
        int count = 0;
    } starts (devices);
    ASSERT_EQ (starts.count, 1) << "the speakers play";

    const juce::String piano ("USB Audio (Lumivelle 300)");
    auto playing = [&devices]
    {
        auto* d = devices.getCurrentAudioDevice();
        return d != nullptr && d->isPlaying() ? d->getName() : juce::String ("nothing");
    };

    struct Step
    {
        const char* what;
        juce::StringArray outputs;
        bool refused;          // the piano's output fails to open
        bool stopFirst;        // the device in use stops playing before the change
        std::optional<bool> opened;
        const char* plays;
    };
    const Step steps[] = {
        { "held by another program", { "Speakers", piano }, true, false, false, "nothing" },
        { "free, chosen again as another output comes", { "Speakers", piano, "HDMI" }, false, false, true, piano.toRawUTF8() },
        { "chosen again while it plays", { "Speakers", piano }, false, false, false, piano.toRawUTF8() },
        { "pulled out", { "Speakers" }, false, false, {}, nullptr },
        { "plugged in again", { "Speakers", piano }, false, false, true, piano.toRawUTF8() },
        { "chosen again after it stopped", { "Speakers", piano, "HDMI" }, false, true, true, piano.toRawUTF8() },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        if (step.stopFirst)
            devices.getCurrentAudioDevice()->stop();
        outputs.refused = step.refused ? juce::StringArray { piano } : juce::StringArray();
        const int startsBefore = starts.count, listedBefore = *listed;
        outputs.setOutputs (step.outputs);
        main().audioOutputDevices().sendChangeMessage();
        ASSERT_TRUE (pumpUntil ([&] { return *listed > listedBefore; }));
        if (step.outputs.contains (piano))
            EXPECT_EQ (main().chosenAudioOutput, piano);
        if (step.opened)
            EXPECT_EQ (starts.count > startsBefore, *step.opened);
        if (step.plays != nullptr)
            EXPECT_EQ (playing(), juce::String (step.plays));
    }
    main().listAudioOutputs = nullptr;
}

TEST (IdentifiedPiano, TheModelLabelAndTheTwinButtonFollowTheModel)
{
    struct Case { const char* model; int voicePageFeature; const char* label; bool twinShown; };
    const Case cases[] = {
        { "Lumivelle 500", 1, "LUMIVELLE-500", false },
        { "Lumivelle 500 Pro", 1, "LUMIVELLE-500", false },
        { "Lumivelle 300", 0, "Lumivelle 300", false },
        { "Lumivelle 300", 1, "Lumivelle 300", true },
    };
    for (const auto& c : cases)
    {
        auto p = std::make_unique<PianoPorts>();
        p->piano.catalogue.modelName = c.model;
        p->piano.catalogue.voicePageFeature = c.voicePageFeature;
        WholeProgram program (std::move (p));
        auto& main = program.main();
        ASSERT_TRUE (pumpUntil ([] { return pianoLink.sendingEnabled.load(); })) << c.model;
        EXPECT_TRUE (pumpUntil ([&] { return main.modelLabel().getText() == c.label; })) << c.model << ": " << main.modelLabel().getText();
        EXPECT_EQ (main.voice().getTwinButton().isVisible(), c.twinShown) << c.model << " feature " << c.voicePageFeature;
    }
}

TEST_F (SilentDevice, ThePlayersAnswerReachesConnectThroughTheMailboxUnderItsOwnDialogId)
{
    auto& page = main().connectionPage();
    page.refreshDeviceList2();
    ASSERT_EQ (page.deviceNames.size(), 2);

    // Answers to the other questions of the program connect nothing.
    page.chosenDeviceName = "Quiet Keys";
    for (int id : { (int) ModalResultMailbox::resetCurve, (int) ModalResultMailbox::saveUserCurve, 3 })
    {
        modalResultMailbox.post ((uint8_t) id, 1);
        ASSERT_TRUE (pumpUntil ([] { return modalResultMailbox.answerPending == 0; }));
        EXPECT_NE (main().midiLink().linkState(), LinkState::connecting) << "dialog " << id;
    }

    // The real question: "No" connects nothing, "Yes" connects the device named.
    for (int answer : { 0, 1 })
    {
        page.deviceClicked ("datelist", 1);
        ASSERT_TRUE (pumpUntil ([] { return WholeProgram::openBox() != nullptr; }));
        EXPECT_EQ (WholeProgram::openBox()->getName(), "Warning");
        EXPECT_EQ (page.chosenDeviceName, "Quiet Keys");
        modalResultMailbox.dialogId = 0;
        ASSERT_TRUE (program->answer (answer == 1 ? "Yes" : "No"));
        // posted by the box's callback, then delivered by the container's timer
        ASSERT_TRUE (pumpUntil ([] { return modalResultMailbox.dialogId == ModalResultMailbox::connectDevice && modalResultMailbox.answerPending == 0; }));
        EXPECT_EQ (modalResultMailbox.answer, answer);
        if (answer == 0)
            EXPECT_NE (main().midiLink().linkState(), LinkState::connecting);
    }
    EXPECT_TRUE (pumpUntil ([this] { return main().midiLink().linkState() == LinkState::connecting; }));
    EXPECT_EQ (ports->ports.openOutputName(), "Quiet Keys");
    EXPECT_EQ (ports->ports.openInputName(), "Quiet Keys");
}

TEST_F (ProgramStart, FullScreenPutsThePagesInA4to3Area)
{
    auto& content = program->window().content();
    EXPECT_EQ (main().getBounds(), content.getLocalBounds());

    program->window().setFullScreen (true);
    ASSERT_TRUE (pumpUntil ([this] { return program->window().isFullScreen() && program->window().content().fullScreen; }));
    ASSERT_TRUE (pumpUntil ([&] { return main().getBounds() == pageContainerBounds (content.getWidth(), content.getHeight(), true); }))
        << main().getBounds().toString() << " in " << content.getLocalBounds().toString();
    EXPECT_NE (main().getBounds(), content.getLocalBounds()) << "the screen is not 4:3, so the area must differ";
    const double aspect = main().getWidth() / (double) main().getHeight();
    EXPECT_NEAR (aspect, 4.0 / 3.0, 0.01);

    program->window().setFullScreen (false);
    ASSERT_TRUE (pumpUntil ([&] { return ! program->window().content().fullScreen && main().getBounds() == content.getLocalBounds(); }));
}
