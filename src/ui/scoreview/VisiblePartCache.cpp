#include "scoreview/VisiblePartCache.h"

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
    return true;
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

void VisiblePartCache::follow (juce::Rectangle<int> visible)
{
    if (picture.isNull() || picture.getWidth() != visible.getWidth() || picture.getHeight() != visible.getHeight())
    {
        // An opaque owner's picture needs no alpha, and copies out without blending.
        picture = juce::Image (owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, visible.getWidth(), visible.getHeight(), true,
                               juce::SoftwareImageType());
        origin = visible.getPosition();
        valid.clear();
        return;
    }
    if (visible.getPosition() == origin)
        return;
    const auto kept = visible.getIntersection ({ origin.x, origin.y, picture.getWidth(), picture.getHeight() });
    if (! kept.isEmpty())
        picture.moveImageSection (kept.getX() - visible.getX(), kept.getY() - visible.getY(), kept.getX() - origin.x, kept.getY() - origin.y,
                                  kept.getWidth(), kept.getHeight());
    origin = visible.getPosition();
    valid.clipTo (visible);
}

void VisiblePartCache::render (const juce::RectangleList<int>& areas)
{
    if (! owner.isOpaque())
        for (const auto& area : areas)
            picture.clear (area - origin);
    // One pass for all of them, so the owner's children are walked once.
    juce::Graphics g (picture);
    g.setOrigin (-origin);
    g.reduceClipRegion (areas);
    owner.paintEntireComponent (g, true);
}

void VisiblePartCache::paint (juce::Graphics& g)
{
    const auto visible = visibleArea();
    // Where a pixel is not a pixel of the picture, there is nothing to copy.
    if (visible.isEmpty() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        owner.paintEntireComponent (g, false);
        return;
    }
    follow (visible);

    const auto clip = g.getClipBounds();
    juce::RectangleList<int> stale (clip.getIntersection (visible));
    stale.subtract (valid);
    if (! stale.isEmpty())
    {
        render (stale);
        valid.add (stale);
        valid.consolidate();
    }

    g.drawImageAt (picture, origin.x, origin.y);
    if (! visible.contains (clip))
    {
        juce::Graphics::ScopedSaveState s (g);
        g.excludeClipRegion (visible);
        owner.paintEntireComponent (g, false);
    }
}
} // namespace score
