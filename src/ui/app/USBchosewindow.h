#pragma once

#include "base/Dataclass.h"
#include "widgets/combox_floatinf_windows.h"
#include "link/LinkTargets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MidiInOut;

// The connection page: slides in over the window while the program looks
// for the piano, asks the link once a second to try the next new MIDI device,
// and shows the progress of the piano's catalogue.
class USBchosewindow final : public juce::Component,
                             public ConnectionPageTarget,
                             public combox_floatinf_windows::Listener,
                             private juce::Timer,
                             private juce::Button::Listener
{
public:
    // What the page needs of the page container.
    struct Owner
    {
        virtual ~Owner() = default;
        virtual MidiInOut& midiLink() = 0;
        virtual void showConnectionPanel (bool show) = 0;
    };

    USBchosewindow();
    ~USBchosewindow() override;

    Owner* owner = nullptr; // not owned

    void refreshDeviceList2();
    void setLoadingProgress (int count) override;
    void setConnectingState (bool finished) override;
    void deviceClicked (const juce::String& listName, int index);

    // The loading text for a count of catalogue messages, and the bar's value.
    juce::String loadingText (int count) const;
    static double loadingProgress (int count);

    juce::StringArray deviceNames;
    juce::String chosenDeviceName;

    // Asks the yes/no question; tests replace it.
    std::function<void (const juce::String& message)> askToConnect;

    void paint (juce::Graphics&) override;
    void resized() override;
    void focusGained (FocusChangeType) override {}
    void timerCallback() override;

    bool isProbing() const { return isTimerRunning(); }
    juce::ProgressBar& getProgressBar() { return progressBar; }
    combox_floatinf_windows& getPickList() { return pickList; }
    juce::Button& getConnectIcon() { return connectIcon; }
    const juce::Label& getCaption() const { return caption; }

private:
    void buttonClicked (juce::Button*) override;
    void pickListItemClicked (const juce::String& listName, int index) override { deviceClicked (listName, index); }

    Dataclass data;
    int listWidth = 0, listHeight = 0;
    uint8_t connectIconPresses = 0;
    double progress = 0.0;

    juce::ImageButton connectIcon { "new button" };
    combox_floatinf_windows pickList;
    juce::Label caption { "new label" };
    juce::ProgressBar progressBar { progress };
    std::unique_ptr<juce::Drawable> background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (USBchosewindow)
};
