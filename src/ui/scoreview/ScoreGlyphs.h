#pragma once

#include "score/DrawList.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace score
{
// The glyph pictures, decoded once through the image cache.
struct GlyphImages
{
    GlyphImages();

    std::array<juce::Image, (size_t) Glyph::count> glyphs;
    // Each glyph already scaled to the size the bars draw it at, so that
    // painting copies pixels instead of resampling.
    std::array<juce::Image, (size_t) Glyph::count> atDrawSize;
    const juce::Image& operator[] (Glyph g) const { return glyphs[(size_t) g]; }

    static juce::Point<int> drawSize (Glyph g);
};

struct ScoreImages
{
    ScoreImages();

    juce::Image bassClef, tieArc, trebleClef;
};

// Draws a bar's list as it stands: glyphs scaled into their rectangles, lines
// and beams filled.
void renderDrawList (juce::Graphics& g, const DrawList& items, const GlyphImages& images);
} // namespace score
