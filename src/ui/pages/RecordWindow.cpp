/*
 * The record page: transport, metronome, tempo, save and load buttons built from embedded
 * pictures, a beat display, the recorder that captures and plays back MIDI, a not-connected
 * overlay, and a side panel holding the tempo panel. Every click goes through buttonClicked, which
 * checks isBusy and warns before starting anything. Save and load go through chooseFile, an
 * asynchronous chooser whose callback first checks that the page still exists and is idle.
 * Incoming MIDI is forwarded to the recorder. A slow timer ends a recording that passes one hour.
 * stopThreads halts the timer and the recorder's and tempo panel's threads, and the destructor
 * runs it first.
 */
#include "pages/RecordWindow.h"

#include "widgets/QuietSidePanel.h"
#include "EmbeddedResources.h"
#include "base/MidiInOut.h"
#include "record/OpeningSettings.h"

namespace
{
juce::Image picture (const char* data, int size)
{
    // ImageCache keeps decoded images keyed by their data, so repeated lookups of one resource
    // share a single image.
    return juce::ImageCache::getFromMemory (data, size);
}

// Grey normally, orange when pressed or on.
void setPictures (juce::ImageButton& b, const juce::Image& off, const juce::Image& on)
{
    // The normal and hover images are both the off picture, so hovering shows no change; the on
    // picture is used for the down state.
    b.setImages (false, true, true, off, 1.0f, {}, off, 1.0f, {}, on, 1.0f, {});
}

// Expands to two arguments, the off and on images of one resource pair: PICTURES (stop) names
// record_stop_off_png and record_stop_on_png, filling the last two parameters of setPictures.
#define PICTURES(name) picture (EmbeddedResources::record_##name##_off_png, EmbeddedResources::record_##name##_off_pngSize), \
                       picture (EmbeddedResources::record_##name##_on_png, EmbeddedResources::record_##name##_on_pngSize)

// What RECORD, SAVE and LOAD say while busy: the clock's work is a recording
// or its playback; a replay into the score or a pre-send is neither.
const juce::String& busyText (const Dataclass& data)
{
    return RecordClock::isBusyState (recordClock.state.load()) ? data.textRecordingInProgress : data.textRecordPlaybackInProgress;
}

juce::Rectangle<int> fraction (int w, int h, double x, double y, double fw, double fh)
{
    // At the default 1080 by 730, fraction (0.0741, 0.2192, 0.0824, 0.0726) gives the record
    // button x 80, y 160, width 89, height 53.
    return { juce::roundToInt (x * w), juce::roundToInt (y * h), juce::roundToInt (fw * w), juce::roundToInt (fh * h) };
}
} // namespace

RecordWindow::RecordWindow()
{
    titleLabel.setText ("RECORD\n", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xFF595757));
    // The title spans the full width across the home button's row, so it must take no clicks.
    titleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (titleLabel);

    const auto home = picture (EmbeddedResources::home_png, EmbeddedResources::home_pngSize);
    // One image serves all three states, dimmed to 0.8 on hover and 0.6 when pressed.
    homeButton.setImages (false, true, true, home, 1.0f, juce::Colour (0xFF595757), home, 0.8f, juce::Colour (0xFF595757), home, 0.6f,
                          juce::Colour (0xFF595757));
    setPictures (metronomeButton, PICTURES (metronome));
    setPictures (tempoButton, PICTURES (tempo));
    setPictures (recordButton, PICTURES (record));
    setPictures (stopButton, PICTURES (stop));
    setPictures (playButton, PICTURES (play));
    setPictures (saveButton, PICTURES (save));
    setPictures (loadButton, PICTURES (load));
    // Set from the shared flag without notification, so building the page does not run
    // buttonClicked.
    metronomeButton.setToggleState (recordMetronomeOn.load() != 0, juce::dontSendNotification);

    // The page listens to every button, and buttonClicked tells them apart by address.
    for (auto* b : { &homeButton, &metronomeButton, &tempoButton, &recordButton, &stopButton, &playButton, &saveButton, &loadButton })
    {
        b->addListener (this);
        addAndMakeVisible (b);
    }
    addAndMakeVisible (beats);

    recorder.setName ("recordwindow");
    recorder.setPage (this);
    // The recorder's area reaches up under the transport buttons: only its
    // score takes clicks, and it lies below the buttons.
    recorder.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (recorder);
    recorder.toBack();

    notConnectedOverlay.addListener (this);
    // Added hidden. While it shows, it covers everything below the title row, and a click on it
    // only brings up the connect warning.
    addChildComponent (notConnectedOverlay);

    // Its paint covers it, so what lies under it (the main menu) is never painted while it shows.
    setOpaque (true);
    background = juce::Drawable::createFromImageData (EmbeddedResources::record_background_jpg,
                                                      (size_t) EmbeddedResources::record_background_jpgSize);

    chooseFile = [this] (bool forSaving, std::function<void (const juce::File&)> chosen)
    {
        // Kept as a member because an asynchronous JUCE chooser must stay alive until its callback
        // runs.
        chooser = std::make_unique<juce::FileChooser> (forSaving ? data.textSelectFileToSave : data.textSelectFileToOpen,
                                                       juce::File::getCurrentWorkingDirectory(), recordingfile::kFilePattern, true);
        const int flags = forSaving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                    : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                          | juce::FileBrowserComponent::canSelectMultipleItems;
        chooser->launchAsync (flags, [chosen] (const juce::FileChooser& fc)
                              {
                                  const auto results = fc.getResults();
                                  // A cancelled chooser gives an empty result, which is passed on
                                  // as juce::File(); when several files are picked for opening,
                                  // only the last is used.
                                  chosen (results.isEmpty() ? juce::File() : results.getLast());
                              });
    };

    // tempoPanelChanged checks for this name before acting on a change.
    tempoPanelComponent.setName ("tempowindowname2");
    tempoPanelComponent.setSize (1080, 730);
    tempoPanelComponent.setMode (tempowindow::recordMode);
    tempoPanelComponent.recordOwner = this;
    tempoPanelComponent.showSliders (120, 127);

    setSize (1080, 730);
    // Fires every 20 s, so a recording may run up to 20 s past the one-hour limit before it is
    // stopped.
    startTimer (20000);
}

RecordWindow::~RecordWindow()
{
    // Threads stop before the members they use are destroyed. The side panel then lets go of the
    // tempo panel, which the page owns and which was set without deletion.
    stopThreads();
    if (sidePanel != nullptr)
        sidePanel->setContent (nullptr, false);
}

void RecordWindow::stopThreads()
{
    stopTimer();
    recorder.stopThreads();
    tempoPanelComponent.stopThreads();
}

void RecordWindow::setMidiLink (MidiInOut* l)
{
    link = l;
    // The recorder gets the same link, which the stop button also uses to silence the output.
    recorder.setLink (l);
}

juce::Button& RecordWindow::button (const juce::String& which)
{
    if (which == "record") return recordButton;
    if (which == "stop") return stopButton;
    if (which == "play") return playButton;
    if (which == "save") return saveButton;
    if (which == "load") return loadButton;
    if (which == "metronome") return metronomeButton;
    if (which == "tempo") return tempoButton;
    if (which == "overlay") return notConnectedOverlay;
    // Any other name, including an unknown one, gives the home button.
    return homeButton;
}

void RecordWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    if (background != nullptr)
        background->drawWithin (g, { 0.0f, 0.0f, (float) getWidth(), (float) getHeight() * 1.0959f }, juce::RectanglePlacement::stretchToFit, 1.0f);
}

void RecordWindow::resized()
{
    const int w = getWidth(), h = getHeight();
    titleLabel.setBounds (fraction (w, h, 0, 0.0329, 1, 0.0548));
    titleLabel.setFont (juce::Font ((float) titleLabel.getHeight(), juce::Font::plain));
    homeButton.setBounds (fraction (w, h, 0.0222, 0.0329, 0.037, 0.0548));
    metronomeButton.setBounds (fraction (w, h, 0.85, 0.1055, 0.0435, 0.0644));
    tempoButton.setBounds (fraction (w, h, 0.9185, 0.1055, 0.0287, 0.0644));
    recordButton.setBounds (fraction (w, h, 0.0741, 0.2192, 0.0824, 0.0726));
    stopButton.setBounds (fraction (w, h, 0.1778, 0.2192, 0.0824, 0.0726));
    playButton.setBounds (fraction (w, h, 0.2815, 0.2192, 0.0824, 0.0726));
    saveButton.setBounds (fraction (w, h, 0.8593, 0.2192, 0.0333, 0.0493));
    loadButton.setBounds (fraction (w, h, 0.9185, 0.2192, 0.0333, 0.0493));
    beats.setBounds (fraction (w, h, 0, 0.3397, 1, 0.0548));
    // The recorder keeps its own size and is placed by offsets from the page centre: at 1080 by
    // 730 it lands at (0, 176).
    recorder.setBounds (w / 2 - 540, h / 2 - 189, recorder.getWidth(), recorder.getHeight());
    // At 730 px high the overlay starts at y 70, below the home button's row (24 to 64), so home
    // stays clickable.
    notConnectedOverlay.setBounds (fraction (w, h, 0, 0.0959, 1, 0.9041));
    rebuildTempoSidePanel();
}

void RecordWindow::visibilityChanged()
{
    // Re-read on every show or hide, so the button matches the shared flag.
    metronomeButton.setToggleState (recordMetronomeOn.load() != 0, juce::dontSendNotification);
}

// The side panel takes its width when built, so it is built anew at every
// layout, keeping whether it was showing.
void RecordWindow::rebuildTempoSidePanel()
{
    // Whether the panel was open must be read before the old panel is torn down.
    const bool showing = sidePanel != nullptr && sidePanel->isPanelShowing();
    if (sidePanel != nullptr)
        sidePanel->setContent (nullptr, false);
    // The old panel is detached from the page before make_unique replaces it, which destroys it.
    if (sidePanel != nullptr)
        removeChildComponent (sidePanel.get());
    // jmax keeps the width at 1 or more before the page has been laid out.
    sidePanel = std::make_unique<QuietSidePanel> ("name", juce::jmax (1, getWidth()));
    sidePanel->setName ("sliderwindow_tempo");
    sidePanel->setTitleBarHeight (0);
    sidePanel->setShadowWidth (0);
    sidePanel->setContent (&tempoPanelComponent, false);
    addChildComponent (*sidePanel);
    if (showing)
    {
        // A panel that was open is shown again over the whole page.
        sidePanel->setBounds (getLocalBounds());
        sidePanel->setVisible (true);
        sidePanel->showOrHide (true);
    }
}

void RecordWindow::hideTempoPanel()
{
    if (sidePanel != nullptr && sidePanel->isPanelShowing())
        sidePanel->showOrHide (false);
}

//==============================================================================
void RecordWindow::recordControllerEvent (uint8_t slotTag, uint8_t status, uint8_t data1, uint8_t data2)
{
    recorder.captureMessage (slotTag, status, data1, data2);
}

void RecordWindow::recordIncomingNote (uint8_t status, uint8_t key)
{
    recorder.captureNote (status, key);
}

void RecordWindow::recordInitialSettings()
{
    // Each opening setting is captured as if it had just arrived, with its slot and bytes as
    // given; the record button runs this before startRecording.
    for (const auto& e : openingSettings())
        recorder.captureMessage (e.slot, e.status, e.data1, e.data2);
}

void RecordWindow::tempoPanelChanged (const juce::String& panelName, int kind, int value)
{
    // Changes from any other panel, or made while the page is busy, are ignored.
    if (panelName != "tempowindowname2" || isBusy())
        return;
    if (kind == 0)
    {
        // Kind 0 is the time signature, clamped to 0..3 before it indexes kMeterTable, so a value
        // of 7 becomes 3. Kind 1 is the tempo, and any other kind does nothing.
        timeSignatureIndex = juce::jlimit (0, 3, value);
        recorder.setBeatsPerBar (Record_Into_Score::kMeterTable[(size_t) timeSignatureIndex]);
        beats.setBeat (timeSignatureIndex, timeSignatureIndex);
    }
    else if (kind == 1)
    {
        recorder.setTempo (value);
    }
}

void RecordWindow::timerCallback()
{
    // One snapshot gives state and clock together; only a recording at or past kOneHourMs is
    // stopped.
    if (const auto now = recordClock.read(); now.state == RecordClock::recording && now.msClock >= kOneHourMs)
        recorder.stopRecording();
}

void RecordWindow::buttonClicked (juce::Button* b)
{
    if (b == &recordButton)
    {
        // The play button's toggle marks a running playback, and record then does nothing, not
        // even warn.
        if (playButton.getToggleState())
            return; // a playback runs
        if (isBusy())
        {
            showWarning (busyText (data));
            return;
        }
        beats.setBeat (1, timeSignatureIndex);
        recordInitialSettings();
        recorder.startRecording();
    }
    else if (b == &stopButton)
    {
        beats.setBeat (1, timeSignatureIndex);
        recorder.stopRecording();
        // Sound is cut only when the page has both an owner and a MIDI link.
        if (owner != nullptr && link != nullptr)
            link->allSoundOff();
    }
    else if (b == &playButton)
    {
        beats.setBeat (1, timeSignatureIndex);
        // While the recorder has pending work, play does nothing beyond resetting the beat
        // display.
        if (recorder.hasPendingWork())
            return;
        recorder.prepareEventPlayback();
        // Events with no note-on among them bring up the no-demo warning once playback is
        // prepared.
        if (recorder.hasEvents() && ! recorder.hasNoteOn())
            showWarning (data.textNoDemoSaved);
    }
    else if (b == &metronomeButton)
    {
        // The shared flag flips between 0 and 1, and the button follows it.
        const int on = recordMetronomeOn.load() == 0 ? 1 : 0;
        recordMetronomeOn = on;
        metronomeButton.setToggleState (on != 0, juce::dontSendNotification);
    }
    else if (b == &tempoButton)
    {
        if (isBusy())
            showWarning (data.textRecordPlaybackInProgress);
        else if (sidePanel != nullptr)
            sidePanel->showOrHide (true);
    }
    else if (b == &homeButton)
    {
        if (isBusy())
        {
            showWarning (data.textSongInProgress);
            return;
        }
        // The page hides itself first, then asks the owner to show the main menu again.
        setVisible (false);
        if (owner != nullptr)
            owner->setMainMenuHidden (false);
    }
    else if (b == &saveButton || b == &loadButton)
    {
        if (isBusy())
            showWarning (busyText (data));
        else if (b == &saveButton)
            save();
        else
            load();
    }
    else if (b == &notConnectedOverlay)
    {
        showWarning (data.textPleaseConnect);
    }
}

void RecordWindow::save()
{
    // With nothing recorded, no chooser opens.
    if (! recorder.hasEvents())
        return;
    // The SafePointer becomes null if the page is deleted while the chooser is open, and the
    // callback then does nothing.
    juce::Component::SafePointer<RecordWindow> self (this);
    chooseFile (true, [self] (const juce::File& file)
                {
                    // The page may have started something while the chooser was open.
                    if (self == nullptr || file == juce::File() || self->isBusy())
                        return;
                    // The recording file extension is applied to the chosen name before saving.
                    if (! self->recorder.saveTo (recordingfile::withExtension (file)))
                        self->showWarning (self->data.textFileError);
                });
}

void RecordWindow::load()
{
    juce::Component::SafePointer<RecordWindow> self (this);
    chooseFile (false, [self] (const juce::File& file)
                {
                    // Unlike saving, loading also requires that the chosen file exists, and a
                    // missing file is skipped without a warning.
                    if (self == nullptr || file == juce::File() || ! file.existsAsFile() || self->isBusy())
                        return;
                    if (! self->recorder.loadFrom (file))
                        self->showWarning (self->data.textFileError);
                });
}
