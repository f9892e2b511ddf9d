#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace score
{
// A picture of the part of a component that its parent shows, for a
// component far larger than its view that scrolls under it. When the view
// moves, what is already drawn is moved in the picture and only the strip
// brought into view is rendered; a repaint renders only the area it names.
// Everything else on screen is copied from the picture. Set it on the
// component with setCachedComponentImage. Message thread only.
class VisiblePartCache final : public juce::CachedComponentImage
{
public:
    explicit VisiblePartCache (juce::Component& owner);

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

private:
    juce::Rectangle<int> visibleArea() const;
    // Moves the picture to show `visible`, keeping what both share.
    void follow (juce::Rectangle<int> visible);
    void render (const juce::RectangleList<int>& areas);

    juce::Component& owner;
    juce::Image picture;
    juce::Point<int> origin;        // the owner's point at the picture's (0, 0)
    juce::RectangleList<int> valid; // what the picture holds up to date, in the owner's coordinates

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VisiblePartCache)
};
} // namespace score
