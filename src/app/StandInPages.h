#pragma once

// Stand-ins for the rhythm, record and education pages: each keeps its
// name, what the page container and the link call on
// it, a title and a back button. Each is replaced by the real page.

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

class drumwindow final : public StandInPage
{
public:
    drumwindow() : StandInPage ("RHYTHM") {}
    void stopRhythm() {}
    void stopAndReset() {}
    void stopThreads() {} // the rhythm and metronome thread
    void setSynth (AudioSynthesiserDemo_new* s) { synth = s; }
    AudioSynthesiserDemo_new* synth = nullptr;
};

class RecordWindow final : public StandInPage, public RecordPageTarget
{
public:
    RecordWindow() : StandInPage ("RECORD") {}
    void setMidiLink (MidiInOut* l) { link = l; }
    void handleModalResult (int, int) {}
    void recordControllerEvent (uint8_t, uint8_t, uint8_t, uint8_t) override {}
    void recordIncomingNote (uint8_t, uint8_t) override {}
    void stopThreads() {} // the record and playback clock
    MidiInOut* link = nullptr;
};
