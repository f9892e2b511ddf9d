#pragma once

#include "base/Dataclass.h"
#include "base/MyStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MainWindow;
class MidiPorts;

// Where the page container goes: the whole component, or a centred 4:3 area
// when the window is full screen.
juce::Rectangle<int> pageContainerBounds (int width, int height, bool fullScreen);

// Fills the top-level window: installs the look and feel and holds the page
// container over the background picture.
class MainComponent final : public juce::Component
{
public:
    explicit MainComponent (std::unique_ptr<MidiPorts> ports);
    ~MainComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    bool fullScreen = false; // written by the top-level window before each layout
    MainWindow& pageContainer() { return *mainWindow; }

private:
    Dataclass data;
    MyStyle style;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<juce::Drawable> background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
