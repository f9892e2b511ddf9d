#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace score
{
// A picture of the part of a component that its parent shows, for a
// component far larger than its view that scrolls sideways under it. The
// picture wraps around: the owner's column x lives in the picture's column
// x modulo its width, so when the view moves, what is already drawn stays
// where it is and only the strip brought into view is rendered; a repaint
// renders only the area it names. Everything else on screen is copied from
// the picture. Set it on the component with setCachedComponentImage.
//
// The picture may also show the owner a lead of some pixels further right
// than where the owner lies: a view can then follow something sideways
// without moving the owner, which on X11 costs a round trip to the server
// on every move. While there is a lead, the owner's repaints reach its
// parent where they show. Message thread only.
class VisiblePartCache final : public juce::CachedComponentImage
{
public:
    explicit VisiblePartCache (juce::Component& owner);

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

    // Drawn over the picture where the owner shows, never into it: something
    // that moves on its own, like a cursor, then costs no drawing of what
    // lies under it. The owner leaves it out while the picture is drawn.
    std::function<void (juce::Graphics&)> drawOverlay;
    bool isDrawingPicture() const { return drawingPicture; }
    // Repaints where the owner's `area` shows, keeping the picture.
    void repaintOverlay (juce::Rectangle<int> area) const;

    int getLead() const { return lead; }
    // The owner's pixels then show `lead` pixels left of where they lie.
    void setLead (int pixels) { lead = pixels; }

private:
    // Where the owner lies on screen, in its coordinates.
    juce::Rectangle<int> visibleArea() const;
    // Draws the owner afresh, shifted by the lead.
    void paintAnew (juce::Graphics& g) const;
    // Makes the picture show `visible`, keeping what it already holds of it.
    void follow (juce::Rectangle<int> visible);
    void render (const juce::RectangleList<int>& areas);
    // The owner's columns held in the picture's columns from 0: the first
    // multiple of the picture's width at or left of the shown area.
    int wrapStart() const;
    void copyOut (juce::Graphics& g, juce::Rectangle<int> pictureArea, juce::Point<int> at) const;

    juce::Component& owner;
    juce::Image picture;
    juce::Rectangle<int> shown;     // the owner's area the picture holds
    juce::RectangleList<int> valid; // what the picture holds up to date, in the owner's coordinates
    int lead = 0;
    bool drawingPicture = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VisiblePartCache)
};
} // namespace score
