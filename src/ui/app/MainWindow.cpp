/*
 * Builds the page container: the four-item main menu with captions, the tab bar, the global and
 * about buttons, the six pages, and the connection side panel. It also owns the MIDI ports, the
 * MIDI link, the synthesiser and the audio device manager. The link reports back through
 * onPianoIdentified and showDisconnected. A 10 ms timer carries answers from the modal-result
 * mailbox to the global page, the link and the record page. Changes in audio devices lead to a
 * choice of the piano's audio output by name.
 */
#include "app/MainWindow.h"

#include "widgets/QuietSidePanel.h"
#include "EmbeddedResources.h"

namespace
{
// ImageCache keeps the decoded image, so repeated calls with the same data reuse it.
juce::Image picture (const void* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

void setPicture (juce::ImageButton& b, const juce::Image& normal, const juce::Image& on)
{
    // The normal image is shown at rest and at 85% opacity under the mouse. The second image is
    // shown while the button is pressed, and in JUCE also while it is toggled on, which is how a
    // lit tab shows its on picture.
    b.setImages (false, true, true, normal, 1.0f, {}, normal, 0.85f, {}, on, 1.0f, {});
}

// x, y, w, h as fractions of the container, truncated to whole pixels.
juce::Rectangle<int> area (int w, int h, double x, double y, double bw, double bh)
{
    // At 1080 x 800, area (0.3259, 0.27, 0.138, 0.17) gives x 351, y 216, width 149 and height
    // 136.
    return { (int) (x * w), (int) (y * h), (int) (bw * w), (int) (bh * h) };
}
} // namespace

int findPianoAudioOutput (const juce::StringArray& names, const juce::String& modelName)
{
    // Returns the first name holding either fixed name or the model name, or -1 when none does.
    for (int i = 0; i < names.size(); ++i)
    {
        const auto& n = names[i];
        // The isNotEmpty check keeps an empty model name from taking part in the match.
        if (n.contains ("Dulcamber") || (modelName.isNotEmpty() && n.contains (modelName)) || n.contains ("Lumivelle"))
            return i;
    }
    return -1;
}

MainWindow::MainWindow (std::unique_ptr<MidiPorts> p) : ports (std::move (p))
{
    // widgets
    messageLbl.setFont (juce::Font (30.0f).withTypefaceStyle ("Regular"));
    messageLbl.setJustificationType (juce::Justification::centred);
    // Brought to the front over the pages' no-piano covers, which must still take their clicks.
    messageLbl.setInterceptsMouseClicks (false, false);
    // Hidden until showDisconnected shows it.
    addChildComponent (messageLbl);

    const auto bt = picture (EmbeddedResources::bluetooth_png, EmbeddedResources::bluetooth_pngSize);
    setPicture (bluetoothBtn, bt, bt);
    addChildComponent (bluetoothBtn); // never shown

    modelLbl.setFont (juce::Font (25.0f));
    modelLbl.setJustificationType (juce::Justification::centredLeft);
    modelLbl.setColour (juce::Label::textColourId, juce::Colour (0xFF595757));
    addAndMakeVisible (modelLbl);

    // Index i in these arrays belongs to page i as getPage numbers it, since the buttons' clicks
    // open getPage(i).
    const juce::Image menuPictures[4] = {
        picture (EmbeddedResources::menu_voice_png, EmbeddedResources::menu_voice_pngSize),
        picture (EmbeddedResources::menu_rhythm_png, EmbeddedResources::menu_rhythm_pngSize),
        picture (EmbeddedResources::menu_record_png, EmbeddedResources::menu_record_pngSize),
        picture (EmbeddedResources::menu_education_png, EmbeddedResources::menu_education_pngSize),
    };
    const juce::Image tabOn[4] = {
        picture (EmbeddedResources::tab_voice_on_png, EmbeddedResources::tab_voice_on_pngSize),
        picture (EmbeddedResources::tab_rhythm_on_png, EmbeddedResources::tab_rhythm_on_pngSize),
        picture (EmbeddedResources::tab_record_on_png, EmbeddedResources::tab_record_on_pngSize),
        picture (EmbeddedResources::tab_education_on_png, EmbeddedResources::tab_education_on_pngSize),
    };
    const juce::Image tabOff[4] = {
        picture (EmbeddedResources::tab_voice_off_png, EmbeddedResources::tab_voice_off_pngSize),
        picture (EmbeddedResources::tab_rhythm_off_png, EmbeddedResources::tab_rhythm_off_pngSize),
        picture (EmbeddedResources::tab_record_off_png, EmbeddedResources::tab_record_off_pngSize),
        picture (EmbeddedResources::tab_education_off_png, EmbeddedResources::tab_education_off_pngSize),
    };
    const juce::String captionTexts[4] = { data.textVoice, data.textRhythm, data.textRecord, data.textEducation };
    for (int i = 0; i < 4; ++i)
    {
        menuButtons[i] = std::make_unique<juce::ImageButton> ("new button");
        setPicture (*menuButtons[i], menuPictures[i], menuPictures[i]);
        menuButtons[i]->addListener (this);
        addAndMakeVisible (*menuButtons[i]);

        captions[i].setName ("new label");
        captions[i].setText (captionTexts[i], juce::dontSendNotification);
        captions[i].setFont (juce::Font (30.0f));
        captions[i].setJustificationType (juce::Justification::centred);
        captions[i].setColour (juce::Label::textColourId, juce::Colour (0xFF595757));
        addAndMakeVisible (captions[i]);

        tabButtons[i] = std::make_unique<juce::ImageButton> ("new button");
        setPicture (*tabButtons[i], tabOff[i], tabOn[i]);
        // Tab lighting is set only in buttonClicked, so one click cannot leave two tabs lit.
        tabButtons[i]->setClickingTogglesState (false);
        tabButtons[i]->addListener (this);
        addAndMakeVisible (*tabButtons[i]);
    }

    const auto connectPicture = picture (EmbeddedResources::connect_png, EmbeddedResources::connect_pngSize);
    setPicture (connectionBtn, connectPicture, connectPicture);
    connectionBtn.addListener (this);
    addAndMakeVisible (connectionBtn); // above the top edge: never seen

    const auto g = picture (EmbeddedResources::button_global_png, EmbeddedResources::button_global_pngSize);
    const auto a = picture (EmbeddedResources::button_about_png, EmbeddedResources::button_about_pngSize);
    setPicture (globalBtn, g, g);
    setPicture (aboutBtn, a, a);
    globalBtn.addListener (this);
    aboutBtn.addListener (this);
    addAndMakeVisible (globalBtn);
    addAndMakeVisible (aboutBtn);

    background = juce::Drawable::createFromImageData (EmbeddedResources::background_jpg, (size_t) EmbeddedResources::background_jpgSize);
    logo = juce::Drawable::createFromImageData (EmbeddedResources::logo_png, (size_t) EmbeddedResources::logo_pngSize);

    audioSynth = std::make_unique<AudioSynthesiserDemo_new>(); // its output opens and plays from now on

    modelLbl.setText (data.textNoPianoConnected, juce::dontSendNotification);

    // The link sends and receives through the ports owned here, which must outlive it.
    midiInOut = std::make_unique<MidiInOut> (*ports);
    midiInOut->owner = this;

    // pages, hidden
    struct Named { juce::Component* page; const char* name; };
    const Named pages[] = {
        { &voiceWindow, "voicewindow" }, { &rhythmWindow, "rhywindow" }, { &recordWindow, "rhywindow" },
        { &educationWindow, "rhywindow" }, { &globalWindow, "globalwindow" }, { &aboutWindow, "settingwindow" },
    };
    for (auto& n : pages)
    {
        addChildComponent (n.page);
        n.page->setName (n.name);
        // A provisional size; resized sets the real bounds.
        n.page->setSize (1080, 730);
    }
    usbPage.setName ("USBchosewindow");
    usbPage.setSize (1080, 800);

    // links
    midiInOut->recordPage = &recordWindow;
    midiInOut->voicePage = &voiceWindow;
    midiInOut->globalPage = &globalWindow;
    midiInOut->lessonPage = &educationWindow;
    midiInOut->connectionPage = &usbPage;
    educationWindow.owner = this;
    rhythmWindow.owner = this;
    recordWindow.owner = this;
    voiceWindow.owner = this;
    globalWindow.owner = this;
    globalWindow.link = midiInOut.get();
    globalWindow.voicePage = &voiceWindow;
    // A loaded file's keyboard mode lights the voice page's mode buttons and goes to the piano.
    globalWindow.keyboardModeLoaded = [this]
    {
        voiceWindow.updateModeButtons();
        voiceWindow.sendKeyboardMode (true);
    };
    aboutWindow.owner = this;
    usbPage.owner = this;

    // The container starts on the main menu, with the tabs hidden.
    setMainMenuHidden (false);

    // The width is still 0 here, so the panel is built 1 px wide. The setSize below runs resized,
    // which builds it again at full width.
    rebuildConnectionPanel();
    setSize (1080, 800);
    // The covers start hidden and are shown only by showDisconnected.
    setNoPianoCovers (false);

    voiceWindow.setMidiLink (midiInOut.get());
    recordWindow.setMidiLink (midiInOut.get());
    educationWindow.setMidiLink (midiInOut.get());
    rhythmWindow.setSynth (audioSynth.get());
    recordWindow.setSynth (audioSynth.get());

    // Gives an empty list when the device manager has no current device type.
    listAudioOutputs = [this]
    {
        juce::StringArray names;
        if (auto* type = outputDevices.getCurrentDeviceTypeObject())
            names = type->getDeviceNames (false);
        return names;
    };

    // The mailbox is read on a 10 ms tick, which runs only while an answer waits.
    modalResultMailbox.onPosted = [this] { startTimer (10); };
    // An answer posted before the hook was set still starts the tick.
    if (modalResultMailbox.answerPending != 0)
        startTimer (10);
    messageLbl.setVisible (false);
    bluetoothBtn.setVisible (false);

    // No inputs, two outputs, no saved state, and the default device selected when none is saved.
    outputDevices.initialise (0, 2, nullptr, true);
    // Listing devices is slow: done once here and again only when the
    // device manager reports a change, never on the 10 ms tick.
    lastAudioOutputs = listAudioOutputs();
    // Registered after the first listing, so the first notice is compared against that list.
    outputDevices.addChangeListener (this);
}

MainWindow::~MainWindow()
{
    // Stopped before anything else, so a late post cannot restart the tick on an object being
    // destroyed.
    stopTimer();
    modalResultMailbox.onPosted = nullptr;
    outputDevices.removeChangeListener (this);
    // Every thread that sends to the piano or plays the sound stops before
    // the link and the synthesiser go.
    rhythmWindow.stopThreads();
    recordWindow.stopThreads();
    educationWindow.stopThreads();

    audioSynth.reset();
    // The rest goes in reverse order of declaration: widgets, the output
    // device manager, the link (its devices close), the About page, the
    // panel, the connection page, then the pages.
}

juce::Component* MainWindow::getPage (int page)
{
    // Any number outside the six pages gives null.
    switch (page)
    {
        case voicePage:     return &voiceWindow;
        case rhythmPage:    return &rhythmWindow;
        case recordPage:    return &recordWindow;
        case educationPage: return &educationWindow;
        case globalPage:    return &globalWindow;
        case aboutPage:     return &aboutWindow;
        default:            return nullptr;
    }
}

void MainWindow::rebuildConnectionPanel()
{
    // A first build counts as showing. Later builds keep whatever the old panel was doing.
    const bool wasShowing = sidePanel == nullptr || sidePanel->isPanelShowing();
    if (sidePanel != nullptr)
        removeChildComponent (sidePanel.get());
    // The panel only carries the connection page; the container keeps it.
    sidePanel = std::make_unique<QuietSidePanel> ("name", juce::jmax (1, getWidth()));
    sidePanel->setContent (&usbPage, false);
    sidePanel->setName ("sliderwindow_usb");
    addChildComponent (*sidePanel);
    if (wasShowing)
        sidePanel->showOrHide (true);
}

void MainWindow::setNoPianoCovers (bool shown)
{
    // The rhythm and about pages have no cover.
    educationWindow.setNoPianoCoverVisible (shown);
    recordWindow.setNoPianoCoverVisible (shown);
    voiceWindow.setNoPianoCoverVisible (shown);
    globalWindow.setNoPianoCoverVisible (shown);
}

void MainWindow::showConnectionPanel (bool show)
{
    if (sidePanel != nullptr)
        sidePanel->showOrHide (show);
}

void MainWindow::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xFF000000));
    const int w = getWidth(), h = getHeight();
    if (background != nullptr)
        background->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
    if (logo != nullptr)
        logo->drawWithin (g, { 0.0157f * w, 0.1163f * h, 0.162f * w, 0.0838f * h }, juce::RectanglePlacement::centred, 1.0f);
}

void MainWindow::resized()
{
    const int w = getWidth(), h = getHeight();
    messageLbl.setBounds (area (w, h, 0, 0.2, 1, 0.65));
    bluetoothBtn.setBounds (area (w, h, 0.9259, 0.02, 0.037, 0.05));
    modelLbl.setBounds (area (w, h, 0.0148, 0.93, 0.2741, 0.06));
    const double menuX[4] = { 0.3259, 0.5556, 0.3259, 0.5556 };
    const double menuY[4] = { 0.27, 0.27, 0.55, 0.55 };
    const double menuH[4] = { 0.17, 0.17, 0.1737, 0.1737 };
    const double captionY[4] = { 0.45, 0.45, 0.74, 0.74 };
    const double tabX[4] = { 0.3185, 0.4296, 0.5482, 0.6593 };
    for (int i = 0; i < 4; ++i)
    {
        menuButtons[i]->setBounds (area (w, h, menuX[i], menuY[i], 0.138, menuH[i]));
        captions[i].setBounds (area (w, h, menuX[i], captionY[i], 0.138, 0.04));
        // The caption size follows the height, truncated: 24 at a height of 800.
        captions[i].setFont (juce::Font ((float) (int) (0.03 * h)).withTypefaceStyle ("Regular"));
        tabButtons[i]->setBounds (area (w, h, tabX[i], 0.92, 0.0556, 0.075));
    }
    // The negative y puts the button above the top edge, at -72 for a height of 800.
    connectionBtn.setBounds (area (w, h, 0.0148, -0.09, 0.037, 0.05));
    globalBtn.setBounds (area (w, h, 0.8444, 0.93, 0.0518, 0.06));
    aboutBtn.setBounds (area (w, h, 0.9037, 0.93, 0.0518, 0.06));

    for (auto* page : { (juce::Component*) &voiceWindow, (juce::Component*) &rhythmWindow, (juce::Component*) &globalWindow,
                        (juce::Component*) &aboutWindow })
        page->setBounds (area (w, h, 0, 0, 1, 0.9125));
    recordWindow.setBounds (area (w, h, 0, 0, 1, 0.90625));
    educationWindow.setBounds (area (w, h, 0, 0, 1, 0.90625));
    usbPage.setBounds (0, 0, w, h);

    // Rebuilt on every resize so the panel's width follows the window.
    rebuildConnectionPanel();
}

void MainWindow::setMainMenuHidden (bool hidden)
{
    // The tabs show only while the menu is hidden, and the global and about buttons only while it
    // shows. The menu buttons themselves are not touched here.
    for (auto& t : tabButtons)
        t->setVisible (hidden);
    globalBtn.setVisible (! hidden);
    aboutBtn.setVisible (! hidden);
}

void MainWindow::showWarning (const juce::String& message)
{
    // A page's warning sits over that page, the container's own over the window.
    juce::Component* over = this;
    // Pages are scanned in order, and the last visible one wins.
    for (int p = voicePage; p <= aboutPage; ++p)
        if (auto* page = getPage (p); page != nullptr && page->isVisible())
            over = page;
    showWarningOver (message, *over);
}

void MainWindow::showWarningOver (const juce::String& message, juce::Component& over)
{
    // The box is asynchronous, so this returns at once.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, data.textWarning, message, "OK", &over);
}

bool MainWindow::isBusy() const
{
    // Every page runs on the one record clock, so the record page's answer
    // (a busy clock, or its own pre-send or replay) holds for all of them.
    return recordWindow.isBusy();
}

void MainWindow::showPage (int page)
{
    // Any page other than rhythm stops the rhythm page fully, including its metronome.
    if (page != rhythmPage)
        rhythmWindow.stopAndReset(); // leaving the rhythm page stops its rhythm and metronome
    // All six pages are hidden first, so only the requested page stays visible.
    for (int p = 0; p < 6; ++p)
        getPage (p)->setVisible (false);
    if (auto* c = getPage (page))
        c->setVisible (true);
}

void MainWindow::buttonClicked (juce::Button* b)
{
    // Every click stops the rhythm first, including clicks that are then refused.
    rhythmWindow.stopRhythm();

    for (int p = 0; p < 4; ++p)
    {
        if (b == menuButtons[p].get())
        {
            // Opening from the main menu does not check isBusy, but switching by tab below does.
            getPage (p)->setVisible (true);
            setMainMenuHidden (true);
            // Only the open page's tab is lit, whichever tab was lit before.
            for (int t = 0; t < 4; ++t)
                tabButtons[t]->setToggleState (t == p, juce::dontSendNotification);
            return;
        }
        if (b == tabButtons[p].get())
        {
            if (isBusy())
            {
                showWarningOver (data.textSongInProgress, *this);
                return;
            }
            showPage (p);
            for (int t = 0; t < 4; ++t)
                tabButtons[t]->setToggleState (t == p, juce::dontSendNotification);
            return;
        }
    }

    if (b == &connectionBtn)
    {
        // The device list is refreshed before the panel slides in.
        usbPage.refreshDeviceList2();
        showConnectionPanel (true);
    }
    else if (b == &globalBtn || b == &aboutBtn)
    {
        getPage (b == &globalBtn ? globalPage : aboutPage)->setVisible (true);
        setMainMenuHidden (true);
        // Neither of these pages has a tab, so every tab is unlit.
        for (auto& t : tabButtons)
            t->setToggleState (false, juce::dontSendNotification);
    }
}

void MainWindow::timerCallback()
{
    auto& mailbox = modalResultMailbox;
    // At most one answer is handled per tick, in order: the global page, then the connect request,
    // then the record page.
    if (mailbox.answerPending != 0)
    {
        const int id = mailbox.dialogId, answer = mailbox.answer;
        globalWindow.handleModalResult (id, answer);
        // A connect answer opens the chosen device only when it is non-zero and the connection
        // page lists at least one device.
        if (id == ModalResultMailbox::connectDevice && answer != 0 && ! usbPage.deviceNames.isEmpty())
            midiInOut->connect (usbPage.chosenDeviceName);
        recordWindow.handleModalResult (id, answer);
        mailbox.answerPending = 0;
    }
    // The tick stops once no answer waits. The next post starts it again.
    if (mailbox.answerPending == 0)
        stopTimer();
}

void MainWindow::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Without a lister the list is empty, so any earlier non-empty list counts as a change.
    const auto names = listAudioOutputs ? listAudioOutputs() : juce::StringArray();
    if (names == lastAudioOutputs)
        return; // the manager also reports its own device being set up
    lastAudioOutputs = names;
    chooseAudioOutput (names);
}

void MainWindow::chooseAudioOutput (const juce::StringArray& names)
{
    const int i = findPianoAudioOutput (names, juce::String (pianoCatalogue.modelName));
    // When no name matches, the current output stays in use.
    if (i < 0)
        return;
    chosenAudioOutput = names[i];
    // The output that plays is not opened again (that would break the sound
    // off); the same one chosen after it failed to open or was lost is. The
    // pages' tempo panels play on this same synthesiser.
    if (! audioSynth->playsOn (chosenAudioOutput))
        audioSynth->reinitialiseOutput (chosenAudioOutput);
}

void MainWindow::onPianoIdentified()
{
    showConnectionPanel (false);
    // The label shows the catalogue's model name, unless the branch below replaces it.
    modelLbl.setText (juce::String (pianoCatalogue.modelName), juce::dontSendNotification);
    setNoPianoCovers (false);
    connectionBtn.setVisible (false);

    // For one fixed model name the twin button is hidden and the label is replaced. Any other
    // model hides the button only when its catalogue reports voicePageFeature 0.
    if (juce::String (pianoCatalogue.modelName).contains ("Lumivelle 500"))
    {
        voiceWindow.hideTwinButton();
        modelLbl.setText ("LUMIVELLE-500", juce::dontSendNotification);
    }
    else if (pianoCatalogue.voicePageFeature == 0)
    {
        voiceWindow.hideTwinButton();
    }

    // A piano plugged in after the start may bring an output no notice
    // announced (ALSA sends none): listed once more only if none matches.
    if (findPianoAudioOutput (lastAudioOutputs, juce::String (pianoCatalogue.modelName)) < 0 && listAudioOutputs)
        lastAudioOutputs = listAudioOutputs();
    // The same matching as for a device notice.
    chooseAudioOutput (lastAudioOutputs);
    // Lays out again, which also rebuilds the connection panel.
    resized();
}

void MainWindow::showDisconnected()
{
    modelLbl.setText (data.textNoPianoConnected, juce::dontSendNotification);
    setNoPianoCovers (true);
    // Every page and every menu item is hidden, so only the message and the bottom bar remain.
    for (int p = 0; p < 6; ++p)
        getPage (p)->setVisible (false);
    for (int i = 0; i < 4; ++i)
    {
        menuButtons[i]->setVisible (false);
        captions[i].setVisible (false);
    }
    messageLbl.setColour (juce::Label::textColourId, juce::Colour (0xFFEF7A00));
    messageLbl.setVisible (true);
    messageLbl.setText (data.textDeviceDisconnected, juce::dontSendNotification);
    // The label is raised over the pages' covers without taking the keyboard focus.
    messageLbl.toFront (false);
    showConnectionPanel (false);
}
