#pragma once

// Stand-in for the education page: it keeps its name, what the page
// container and the link call on it, a title and a back button, until the
// real page replaces it.

#include "link/LinkTargets.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

class MidiInOut;
class AudioSynthesiserDemo_new;

class StandInPage : public juce::Component, private juce::Button::Listener
{
public:
    struct Owner
    {
        virtual ~Owner() = default;
        virtual void setMainMenuHidden (bool hidden) = 0;
    };

    explicit StandInPage (const juce::String& title);
    ~StandInPage() override;

    Owner* owner = nullptr; // not owned
    bool noPianoCoverShown = false;
    void setNoPianoCoverVisible (bool shown) { noPianoCoverShown = shown; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void buttonClicked (juce::Button*) override;

    juce::String title;
    juce::ImageButton backButton { "new button" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandInPage)
};

