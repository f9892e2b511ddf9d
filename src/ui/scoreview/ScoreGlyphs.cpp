/*
 * Loads the score's glyph and clef pictures from embedded resources and draws a bar's draw list
 * with them. GlyphImages keeps each glyph twice: as decoded, and scaled once to drawSize.
 * renderDrawList copies the scaled one when an item's rectangle matches that size, and stretches
 * the decoded one otherwise. tiePath builds the crescent outline that ties are filled with.
 */
#include "scoreview/ScoreGlyphs.h"

#include "EmbeddedResources.h"

namespace score
{
namespace
{
juce::Image decode (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); }
} // namespace

GlyphImages::GlyphImages()
{
    using namespace EmbeddedResources;
    auto set = [this] (Glyph g, const char* data, int size) { glyphs[(size_t) g] = decode (data, size); };
    set (Glyph::restBlock, rest_block_png, rest_block_pngSize);
    set (Glyph::wholeHead, whole_head_png, whole_head_pngSize);
    set (Glyph::hollowHead, hollow_head_png, hollow_head_pngSize);
    set (Glyph::filledHead, filled_head_png, filled_head_pngSize);
    set (Glyph::quarterRest, quarter_rest_png, quarter_rest_pngSize);
    set (Glyph::eighthRest, eighth_rest_png, eighth_rest_pngSize);
    set (Glyph::sixteenthRest, sixteenth_rest_png, sixteenth_rest_pngSize);
    set (Glyph::sharp, sharp_png, sharp_pngSize);
    set (Glyph::flat, flat_png, flat_pngSize);
    set (Glyph::natural, natural_png, natural_pngSize);
    set (Glyph::flagUp, flag_up_png, flag_up_pngSize);
    set (Glyph::flagDown, flag_down_png, flag_down_pngSize);

    // Each glyph is resampled here once at high quality, so painting at the usual size needs no
    // resampling.
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        const auto size = drawSize ((Glyph) i);
        atDrawSize[i] = glyphs[i].rescaled (size.x, size.y, juce::Graphics::highResamplingQuality);
    }
}

juce::Point<int> GlyphImages::drawSize (Glyph g)
{
    // Rest blocks are 15x4, the three noteheads 8x8, and every other glyph 8x16.
    switch (g)
    {
        case Glyph::restBlock: return { 15, 4 };
        case Glyph::wholeHead:
        case Glyph::hollowHead:
        case Glyph::filledHead: return { 8, 8 };
        default: return { 8, 16 };
    }
}

ScoreImages::ScoreImages()
    : bassClef (decode (EmbeddedResources::bass_clef_png, EmbeddedResources::bass_clef_pngSize))
    , trebleClef (decode (EmbeddedResources::treble_clef_png, EmbeddedResources::treble_clef_pngSize))
{
}

juce::Path tiePath (int x, int y, int w)
{
    // The ends sit on the head's top edge; the arc rises with its length up
    // to 5 px, and is about 1.6 px thick at its middle and thinner at its ends.
    const float left = (float) x, right = (float) (x + w), mid = 0.5f * (left + right);
    const float base = (float) y + 16.5f;
    // The rise is a tenth of the width, kept within 2.5 to 5 px: a 10 px tie rises 2.5 px, a 30 px
    // tie 3 px, an 80 px tie 5 px.
    const float rise = juce::jlimit (2.5f, 5.0f, (float) w / 10.0f);
    constexpr float kThickness = 1.6f;
    juce::Path p;
    p.startNewSubPath (left, base);
    // A quadratic's peak lies halfway to its control point, so a control point 2*rise above the
    // base puts the outer arc's top rise above it. The inner arc peaks kThickness lower: 3 px and
    // 1.4 px for a 30 px tie.
    p.quadraticTo (mid, base - 2.0f * rise, right, base);
    p.quadraticTo (mid, base - 2.0f * (rise - kThickness), left, base);
    p.closeSubPath();
    return p;
}

void renderDrawList (juce::Graphics& g, const DrawList& items, const GlyphImages& images)
{
    g.setColour (juce::Colour (0xFF000000));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    for (const auto& item : items)
    {
        if (item.kind == DrawKind::glyph)
        {
            const auto& ready = images.atDrawSize[(size_t) item.glyph];
            // The pre-scaled image is used only on an exact size match; any other size stretches
            // the decoded picture into the item's rectangle.
            if (ready.getWidth() == item.w && ready.getHeight() == item.h)
                g.drawImageAt (ready, item.x, item.y);
            else
                g.drawImage (images[item.glyph], juce::Rectangle<int> (item.x, item.y, item.w, item.h).toFloat(), juce::RectanglePlacement::stretchToFit);
        }
        else
            g.fillRect (item.x, item.y, item.w, item.h);
    }
}
} // namespace score
