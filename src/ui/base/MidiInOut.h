#pragma once

#include "link/MidiLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The link as the page container owns it: a component that is never shown.
// Everything it does is MidiLink's, which needs no window.
class MidiInOut final : public juce::Component,
                        public MidiLink
{
public:
    explicit MidiInOut (MidiPorts& ports) : MidiLink (ports) {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiInOut)
};
