#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

// A keyboard component that the design keeps but never shows (it lies off
// the page, or its owner is never on screen). JUCE's keyboard polls its key
// state twenty times a second to repaint pressed keys; that repaints nothing
// here and only wakes the program, so the poll is stopped.
class HiddenKeyboard final : public juce::MidiKeyboardComponent
{
public:
    HiddenKeyboard (juce::MidiKeyboardState& state, Orientation orientation)
        : juce::MidiKeyboardComponent (state, orientation)
    {
        // The timer is a private base of JUCE's class; an explicit cast to
        // an inaccessible base is the one conversion C++ allows for it.
        ((juce::Timer*) this)->stopTimer();
    }

    // True while the key-state poll runs (tests check that it does not).
    bool polls() const { return ((const juce::Timer*) this)->isTimerRunning(); }
};
