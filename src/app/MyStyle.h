#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The program's look: one embedded typeface for all text and the program's
// colours. The drawing of each kind of control comes with the look-and-feel work.
class MyStyle final : public juce::LookAndFeel_V4
{
public:
    MyStyle();
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    static juce::Typeface::Ptr programTypeface();

private:
    juce::Typeface::Ptr typeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyStyle)
};
