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

    juce::Image bassClef, trebleClef;
};

// A tie over the head it starts from, in the rectangle (x, y, w, 16) whose
// bottom edge is that head's top: a thin crescent drawn as a path, so a long
// tie is no thicker than a short one and the ties of a chord stay apart.
juce::Path tiePath (int x, int y, int w);

// Draws a bar's list as it stands: glyphs scaled into their rectangles, lines
// and beams filled.
void renderDrawList (juce::Graphics& g, const DrawList& items, const GlyphImages& images);
} // namespace score
