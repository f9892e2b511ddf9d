#pragma once

#include "link/LinkTargets.h"
#include "link/MidiInOut.h"
#include "link/MidiPorts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The page container: holds the link and the pages, and shows the loss of
// the piano. The pages and their navigation come with the page work.
class MainWindow final : public juce::Component, public LinkOwner
{
public:
    explicit MainWindow (std::unique_ptr<MidiPorts> ports);
    ~MainWindow() override;

    void showDisconnected() override;
    void onPianoIdentified() override;
    void disableAfterLoss() override { setEnabled (false); }

    MidiInOut& link() { return *midiInOut; }

private:
    std::unique_ptr<MidiPorts> ports;
    std::unique_ptr<MidiInOut> midiInOut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
