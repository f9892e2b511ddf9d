#pragma once

#include "base/Dataclass.h"
#include "base/PageOwner.h"
#include "app/Settingwindow.h"
#include "app/USBchosewindow.h"
#include "pages/eduwindow.h"
#include "link/LinkTargets.h"
#include "base/MidiInOut.h"
#include "link/MidiPorts.h"
#include "pages/RecordWindow.h"
#include "pages/drumwindow.h"
#include "pages/Voicewindow.h"
#include "pages/globalwindow.h"
#include "widgets/AudioSynthesiserDemo.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The first output whose name shows the piano's own audio device, or -1.
// An empty model name matches nothing.
int findPianoAudioOutput (const juce::StringArray& outputNames, const juce::String& modelName);

// The page container: the main menu, the tab bar, the pages, the sliding
// connection panel, the link to the piano and the program's own sound. It
// delivers dialog answers, follows the audio outputs, and shows the loss of
// the piano. Message thread.
class MainWindow final : public juce::Component,
                         public LinkOwner,
                         public PageOwner,
                         public USBchosewindow::Owner,
                         private juce::Timer,
                         private juce::Button::Listener,
                         private juce::ChangeListener
{
public:
    explicit MainWindow (std::unique_ptr<MidiPorts> ports);
    ~MainWindow() override;

    enum Page { voicePage = 0, rhythmPage, recordPage, educationPage, globalPage, aboutPage };

    void showPage (int page);
    // True while a yes/no answer waits to be delivered.
    bool readsTheMailbox() const noexcept { return isTimerRunning(); }
    void setMainMenuHidden (bool hidden) override;
    void showWarning (const juce::String& message) override;
    bool isBusy() const override;
    void showDisconnected() override;
    void onPianoIdentified() override;
    // Nothing records, plays or drums on for a piano that is gone.
    void disableAfterLoss() override
    {
        setEnabled (false);
        recordWindow.stopThreads();
        educationWindow.stopThreads();
        rhythmWindow.stopAndReset(); // the disabled window could not stop it
    }
    MidiInOut& midiLink() override { return *midiInOut; }
    void showConnectionPanel (bool show) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void buttonClicked (juce::Button*) override;

    // The audio output names to follow; by default the output device manager's.
    // Read again only when the device manager says its devices changed.
    std::function<juce::StringArray()> listAudioOutputs;
    juce::AudioDeviceManager& audioOutputDevices() { return outputDevices; }
    // The piano's output last chosen for the drum and metronome sound (it may
    // have failed to open).
    juce::String chosenAudioOutput;

    // For tests and the pages.
    juce::Component* getPage (int page);
    juce::Button& menuButton (int page) { return *menuButtons[page]; }
    juce::Button& tabButton (int page) { return *tabButtons[page]; }
    juce::Button& globalButton() { return globalBtn; }
    juce::Button& aboutButton() { return aboutBtn; }
    const juce::Label& modelLabel() const { return modelLbl; }
    const juce::Label& messageLabel() const { return messageLbl; }
    USBchosewindow& connectionPage() { return usbPage; }
    juce::SidePanel* connectionPanel() { return sidePanel.get(); }
    Voicewindow& voice() { return voiceWindow; }
    AudioSynthesiserDemo_new& drumSynth() { return *audioSynth; }

private:
    void showWarningOver (const juce::String& message, juce::Component& over);
    void chooseAudioOutput (const juce::StringArray& names);
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void setNoPianoCovers (bool shown);
    void rebuildConnectionPanel();

    Dataclass data;

    // Pages first, so that the link and the widgets go before them.
    Voicewindow voiceWindow;
    drumwindow rhythmWindow;
    RecordWindow recordWindow;
    eduwindow educationWindow;
    globalwindow globalWindow;
    USBchosewindow usbPage;
    std::unique_ptr<juce::SidePanel> sidePanel;
    Settingwindow aboutWindow;

    std::unique_ptr<MidiPorts> ports;
    std::unique_ptr<MidiInOut> midiInOut;

    juce::AudioDeviceManager outputDevices;
    juce::StringArray lastAudioOutputs; // as last listed

    juce::Label messageLbl { "new label" };
    juce::ImageButton bluetoothBtn { "new button" };
    juce::Label modelLbl { "new label" };
    std::unique_ptr<juce::ImageButton> menuButtons[4];
    juce::ImageButton connectionBtn { "new button" };
    juce::ImageButton globalBtn { "new button" }, aboutBtn { "new button" };
    juce::Label captions[4];
    std::unique_ptr<juce::ImageButton> tabButtons[4];
    std::unique_ptr<juce::Drawable> background, logo;

    // Last, so that its sound stops before anything else goes.
    std::unique_ptr<AudioSynthesiserDemo_new> audioSynth;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
