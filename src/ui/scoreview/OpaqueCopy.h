#pragma once

#include <juce_graphics/juce_graphics.h>

namespace score
{
// Draws an opaque ARGB picture at (x, y) the way Graphics::drawImageAt does,
// but copies it row by row when the target is a software-rendered ARGB image
// under a plain translation and a clip of rectangles, which is what a window
// repaint on Linux gives. JUCE's own path converts every pixel, and a score
// scrolling at 50 frames a second spends most of its paint time there. Any
// other context, clip or transform gets drawImageAt. Returns true when it
// copied. Every pixel of the picture must have alpha 255.
bool drawOpaqueImageAt (juce::Graphics& g, const juce::Image& picture, int x, int y);
} // namespace score
