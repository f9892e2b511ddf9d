#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The beat display: one pill per beat of the bar, the current one in orange.
class clickshowcpt final : public juce::Component
{
public:
    clickshowcpt();

    // beat is 1-based (0: none highlighted); signatureIndex 0..3 = 4/4, 2/4, 3/4, 6/4.
    void setBeat (int beat, int signatureIndex);
    void paint (juce::Graphics&) override;

    int highlighted() const { return currentBeat; }
    int pills() const { return beatCount; }

    static constexpr std::array<int, 4> beatsPerSignature { 4, 2, 3, 6 };

private:
    int currentBeat = -1;
    int beatCount = 4;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (clickshowcpt)
};
