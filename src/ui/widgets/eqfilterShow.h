#pragma once

#include "link/LinkTargets.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The two-band equaliser as a response curve with two handles: across is a
// band's frequency (0..127), up its gain (+12 at the top). A dropped handle
// reports both bands to the owner as ids 90..93; nothing is reported while a
// handle is held. Message thread.
class eqfilterShow final : public juce::Component
{
public:
    eqfilterShow();
    ~eqfilterShow() override;

    void setOwner (GlobalPageTarget* o) { owner = o; }
    void setPoints (int bassGain, int bassFreq, int trebleGain, int trebleFreq);

    juce::Point<int> bassHandle() const noexcept { return bassPoint; }
    juce::Point<int> trebleHandle() const noexcept { return treblePoint; }
    bool isHolding() const noexcept { return bassHeld || trebleHeld; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override { }

    // The height of the response curve in column x.
    int columnValue (int x) const;

private:
    void grabOrFollow (const juce::MouseEvent&);
    void sendPoints();
    juce::Point<float> limitedDrawPosition (juce::Point<float>) const;

    GlobalPageTarget* owner = nullptr;
    float trebleHalfWidth = 100.0f; // half the width in pixels of each band's slope
    float bassHalfWidth = 100.0f;
    juce::Point<int> treblePoint, bassPoint;
    bool trebleHeld = false, bassHeld = false;
    juce::Point<float> trebleDrawPos, bassDrawPos;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (eqfilterShow)
};
