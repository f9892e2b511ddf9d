/*
 * Copies an opaque ARGB picture straight into a software renderer's target pixels when the
 * renderer's state allows it, and otherwise draws it with Graphics::drawImageAt. softwareState
 * reaches the current saved state through the member pointer, and drawOpaqueImageAt then copies
 * the rows of each clip rectangle.
 */
#include "scoreview/OpaqueCopy.h"

#include <cstring>

namespace score
{
namespace
{
using SavedState = juce::RenderingHelpers::SoftwareRendererSavedState;
using StackBase = juce::RenderingHelpers::StackBasedLowLevelGraphicsContext<SavedState>;
using RectangleRegion = juce::RenderingHelpers::ClipRegions<SavedState>::RectangleListRegion;

// The renderer keeps its target and clip in a protected member; a pointer to
// that member, formed in a derived class, may be used on any renderer.
struct StateAccess : juce::LowLevelGraphicsSoftwareRenderer
{
    static constexpr auto stackMember = &StateAccess::stack;
};

SavedState* softwareState (juce::Graphics& g)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    if (renderer == nullptr)
        return nullptr;
    // Dereferencing the stack gives the saved state now in use, which holds the target image,
    // clip, transform and fill.
    return &*(static_cast<StackBase&> (*renderer).*StateAccess::stackMember);
}
} // namespace

bool drawOpaqueImageAt (juce::Graphics& g, const juce::Image& picture, int x, int y)
{
    auto* state = softwareState (g);
    const auto* rectangles = state != nullptr ? dynamic_cast<const RectangleRegion*> (state->clip.get()) : nullptr;
    // A scale or rotation, a clip that is not rectangles, a fill alpha below 255 (which would fade
    // the picture) or a non-ARGB image would make a raw copy differ from drawImageAt.
    if (rectangles == nullptr || ! state->transform.isOnlyTranslated || state->fillType.colour.getAlpha() != 0xFF
        || picture.getFormat() != juce::Image::ARGB || state->image.getFormat() != juce::Image::ARGB)
    {
        g.drawImageAt (picture, x, y);
        return false;
    }
    auto source = picture; // BitmapData wants a non-const image; this one shares the pixels
    // The picture's area in target pixels: a 100x50 picture at (10, 20) under an offset of (5, 0)
    // covers x 15..115 and y 20..70.
    const auto area = picture.getBounds() + juce::Point<int> (x, y) + state->transform.offset;
    for (const auto& r : rectangles->clip)
    {
        const auto part = r.getIntersection (area).getIntersection (state->image.getBounds());
        if (part.isEmpty())
            continue;
        const juce::Image::BitmapData to (state->image, part.getX(), part.getY(), part.getWidth(), part.getHeight(),
                                          juce::Image::BitmapData::writeOnly);
        // The source rectangle is the same part, shifted back by the area's origin into the
        // picture's own coordinates.
        const juce::Image::BitmapData from (source, part.getX() - area.getX(), part.getY() - area.getY(), part.getWidth(),
                                            part.getHeight(), juce::Image::BitmapData::readOnly);
        // Rows that are not packed 4-byte pixels fall back to drawImageAt for the whole picture.
        if (to.pixelStride != 4 || from.pixelStride != 4)
        {
            g.drawImageAt (picture, x, y);
            return false;
        }
        // Each row is copied on its own because the two images' line strides can differ.
        for (int row = 0; row < part.getHeight(); ++row)
            std::memcpy (to.getLinePointer (row), from.getLinePointer (row), (size_t) part.getWidth() * 4);
    }
    return true;
}
} // namespace score
