#pragma once

#include "curves/CurveStroke.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The surface on which the player draws a touch curve in one stroke, from
// the green bar at the left to the one at the right. A finished stroke is
// written into one current bank and raises the new-curve flag, which the
// curve panel polls. Message thread.
class DrawCur final : public juce::Component, private juce::Timer
{
public:
    DrawCur();
    ~DrawCur() override;

    void clearStroke();
    void setBankIndex (uint8_t bank) { bankIndex = bank; }
    uint8_t getBankIndex() const noexcept { return bankIndex; }
    void setErrorCode (uint8_t code) { stroke.errorCode = code; }

    const CurveStroke& currentStroke() const noexcept { return stroke; }
    uint8_t newCurve = 0; // set when a stroke went into a bank; the curve panel clears it

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // The 1 ms tick that lets one point in per millisecond; runs only while
    // a stroke is being drawn.
    void timerCallback() override;
    bool isTicking() const noexcept { return isTimerRunning(); }

private:
    void take (const std::optional<CurveTable>& table);

    CurveStroke stroke;
    uint8_t bankIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawCur)
};
