#pragma once

#include "EmbeddedResources.h"
#include "support/Pump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace apptest
{
using ::deliverPendingMessages;
using ::pumpUntil;

// Draws every font in the committed face, so that what is painted does not
// depend on the fonts of the machine that runs the tests.
struct EmbeddedFaceLookAndFeel final : juce::LookAndFeel_V4
{
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override { return face; }

    // A member, not a static: JUCE's caches let go of it at shutdown, before
    // the leak detectors count what is left.
    juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor (EmbeddedResources::DejaVuSansBold_ttf,
                                                                        (size_t) EmbeddedResources::DejaVuSansBold_ttfSize);
};

struct ScopedEmbeddedFace
{
    ScopedEmbeddedFace() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~ScopedEmbeddedFace() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    EmbeddedFaceLookAndFeel lookAndFeel;
};

inline bool isNear (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance
        && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace apptest
