#include "scoreview/VisiblePartCache.h"

#include "scoreview/OpaqueCopy.h"

namespace score
{
VisiblePartCache::VisiblePartCache (juce::Component& c) : owner (c) {}

bool VisiblePartCache::invalidateAll()
{
    valid.clear();
    return true;
}

bool VisiblePartCache::invalidate (const juce::Rectangle<int>& area)
{
    valid.subtract (area);
    if (lead == 0 || owner.getParentComponent() == nullptr)
        return true;
    repaintOverlay (area);
    return false;
}

void VisiblePartCache::repaintOverlay (juce::Rectangle<int> area) const
{
    if (auto* parent = owner.getParentComponent())
        parent->repaint (area.translated (-lead, 0) + owner.getPosition());
}

void VisiblePartCache::releaseResources()
{
    picture = {};
    valid.clear();
}

juce::Rectangle<int> VisiblePartCache::visibleArea() const
{
    const auto* parent = owner.getParentComponent();
    if (parent == nullptr)
        return {};
    return owner.getLocalArea (parent, parent->getLocalBounds()).getIntersection (owner.getLocalBounds());
}

int VisiblePartCache::wrapStart() const
{
    // The shown area lies inside the owner, so never left of its column 0.
    return shown.getX() / picture.getWidth() * picture.getWidth();
}

void VisiblePartCache::follow (juce::Rectangle<int> visible)
{
    if (picture.isNull() || picture.getWidth() != visible.getWidth() || picture.getHeight() != visible.getHeight())
    {
        // Alpha even for an opaque owner: the window's own image has it, so
        // rows copy out whole instead of pixel by pixel.
        picture = juce::Image (juce::Image::ARGB, visible.getWidth(), visible.getHeight(), true, juce::SoftwareImageType());
        valid.clear();
    }
    else if (visible.getY() != shown.getY())
    {
        valid.clear(); // the picture wraps sideways only
    }
    shown = visible;
    valid.clipTo (visible);
}

void VisiblePartCache::render (const juce::RectangleList<int>& areas)
{
    // The shown area covers at most two turns of the picture: each is drawn
    // with its own origin.
    const int w = picture.getWidth(), start = wrapStart();
    for (const int turn : { start, start + w })
    {
        juce::RectangleList<int> part (areas);
        part.clipTo (juce::Rectangle<int> (turn, shown.getY(), w, shown.getHeight()));
        if (part.isEmpty())
            continue;
        const juce::Point<int> toPicture (-turn, -shown.getY());
        if (! owner.isOpaque())
            for (const auto& area : part)
                picture.clear (area + toPicture);
        // One pass for each turn, so the owner's children are walked at most twice.
        juce::Graphics g (picture);
        g.setOrigin (toPicture);
        g.reduceClipRegion (part);
        const juce::ScopedValueSetter<bool> drawing (drawingPicture, true);
        owner.paintEntireComponent (g, true);
    }
}

void VisiblePartCache::copyOut (juce::Graphics& g, juce::Rectangle<int> pictureArea, juce::Point<int> at) const
{
    if (pictureArea.isEmpty())
        return;
    const auto piece = picture.getClippedImage (pictureArea);
    if (owner.isOpaque())
        drawOpaqueImageAt (g, piece, at.x, at.y);
    else
        g.drawImageAt (piece, at.x, at.y);
}

void VisiblePartCache::paintAnew (juce::Graphics& g) const
{
    juce::Graphics::ScopedSaveState s (g);
    g.setOrigin ({ -lead, 0 });
    owner.paintEntireComponent (g, false);
}

void VisiblePartCache::paint (juce::Graphics& g)
{
    const auto onScreen = visibleArea();
    const auto visible = onScreen.translated (lead, 0);
    // Where a pixel is not a pixel of the picture, there is nothing to copy.
    if (visible.isEmpty() || ! owner.getLocalBounds().contains (visible)
        || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        paintAnew (g);
        return;
    }
    follow (visible);

    const auto clip = g.getClipBounds();
    juce::RectangleList<int> stale (clip.getIntersection (onScreen).translated (lead, 0));
    stale.subtract (valid);
    if (! stale.isEmpty())
    {
        render (stale);
        valid.add (stale);
        valid.consolidate();
    }

    // The shown area's left part lies at the picture's column `split`, its
    // right part, from the next turn, at column 0.
    const int w = picture.getWidth(), h = picture.getHeight();
    const int split = visible.getX() - wrapStart();
    copyOut (g, { split, 0, w - split, h }, onScreen.getPosition());
    copyOut (g, { 0, 0, split, h }, onScreen.getPosition() + juce::Point<int> (w - split, 0));
    if (! onScreen.contains (clip))
    {
        juce::Graphics::ScopedSaveState s (g);
        g.excludeClipRegion (onScreen);
        paintAnew (g);
    }
    if (drawOverlay != nullptr)
    {
        juce::Graphics::ScopedSaveState s (g);
        g.reduceClipRegion (onScreen);
        g.setOrigin ({ -lead, 0 });
        drawOverlay (g);
    }
}
} // namespace score
