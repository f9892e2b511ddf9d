#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A side panel that hears the desktop's mouse only while it shows.
// juce::SidePanel listens to every mouse event of the desktop from its
// construction to its end, for its drag to close; while any such listener
// exists, JUCE asks the window system where the pointer is ten times a
// second (on X11 a round trip to the server each), for as long as the
// program runs. A hidden panel does nothing with what it hears.
// Message thread only.
class QuietSidePanel final : public juce::SidePanel
{
public:
    QuietSidePanel (juce::StringRef title, int width)
        : juce::SidePanel (title, width, false, nullptr, false)
    {
        listen (false); // the panel starts hidden
    }

    void visibilityChanged() override { listen (isVisible()); }

    bool hearsTheDesktop() const { return listening; }

private:
    void listen (bool on)
    {
        if (on == listening)
            return;
        listening = on;
        if (on)
            juce::Desktop::getInstance().addGlobalMouseListener (this);
        else
            juce::Desktop::getInstance().removeGlobalMouseListener (this);
    }

    bool listening = true; // as the base leaves it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuietSidePanel)
};
