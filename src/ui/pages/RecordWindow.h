#pragma once

#include "base/Dataclass.h"
#include "base/PageOwner.h"
#include "link/LinkTargets.h"
#include "scoreview/Record_Into_Score.h"
#include "widgets/clickshowcpt.h"
#include "widgets/TempoPanelOwner.h"
#include "widgets/tempowindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class AudioSynthesiserDemo_new;
class MidiInOut;

// The RECORD page: record what is played, play it back on the piano, save
// and load recordings. The capture calls arrive on the MIDI input thread.
class RecordWindow final : public juce::Component,
                           public RecordPageTarget,
                           public RecorderPage,
                           public TempoPanelOwner,
                           private juce::Timer,
                           private juce::Button::Listener
{
public:
    RecordWindow();
    ~RecordWindow() override;

    PageOwner* owner = nullptr; // the page container; not owned

    // ---- what the page container and the link call
    void setMidiLink (MidiInOut* link); // null leaves the recorder's link as it was
    void handleModalResult (int, int) {} // no yes/no box is addressed to this page
    void setNoPianoCoverVisible (bool shown) { notConnectedOverlay.setVisible (shown); }
    void stopThreads(); // before the link goes: the recorder's timer, then its clock thread
    void recordControllerEvent (uint8_t slotTag, uint8_t status, uint8_t data1, uint8_t data2) override; // MIDI input thread, message thread
    void recordIncomingNote (uint8_t status, uint8_t key) override;                                      // MIDI input thread

    // ---- the tempo panel's reports: kind 0 time signature (0..3), kind 1 tempo in BPM
    void tempoPanelChanged (const juce::String& panelName, int kind, int value) override;
    void hideTempoPanel() override;
    // The sampler the tempo panel plays the record clock's clicks on.
    void setSynth (AudioSynthesiserDemo_new* synth) { tempoPanelComponent.setSynth (synth); }
    tempowindow& tempoPanel() { return tempoPanelComponent; }
    juce::SidePanel* tempoSidePanel() { return sidePanel.get(); }

    void recordInitialSettings();
    // Count-in, recording, playback, lesson, pre-send or replay.
    bool isBusy() const { return recorder.isBusy(); }

    // Where file choices go; tests replace it.
    std::function<void (bool forSaving, std::function<void (const juce::File&)> chosen)> chooseFile;

    // For tests.
    Record_Into_Score& recordInto() { return recorder; }
    clickshowcpt& beatDisplay() { return beats; }
    juce::Button& button (const juce::String& which);
    int timeSignature() const { return timeSignatureIndex; }
    void timerCallback() override; // the one-hour limit

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override; // the education page may have switched the metronome

    // RecorderPage
    void setRecordToggle (bool on) override { recordButton.setToggleState (on, juce::dontSendNotification); }
    void setPlayToggle (bool on) override { playButton.setToggleState (on, juce::dontSendNotification); }
    void showBeat (int beat) override { beats.setBeat (beat, timeSignatureIndex); }

    static constexpr int kOneHourMs = 3600000;

private:
    void buttonClicked (juce::Button*) override;
    void showWarning (const juce::String& message)
    {
        if (owner != nullptr)
            owner->showWarning (message);
    }
    void save();
    void load();
    void rebuildTempoSidePanel();

    int timeSignatureIndex = 0;
    MidiInOut* link = nullptr;
    Dataclass data;
    std::unique_ptr<juce::FileChooser> chooser;

    juce::Label titleLabel { "new label" };
    juce::ImageButton homeButton { "new button" }, metronomeButton { "new button" }, tempoButton { "new button" };
    juce::ImageButton recordButton { "new button" }, stopButton { "new button" }, playButton { "new button" };
    juce::ImageButton saveButton { "new button" }, loadButton { "new button" };
    juce::ImageButton notConnectedOverlay { "new button" };
    clickshowcpt beats;
    Record_Into_Score recorder;
    tempowindow tempoPanelComponent;
    std::unique_ptr<juce::SidePanel> sidePanel;
    std::unique_ptr<juce::Drawable> background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecordWindow)
};
