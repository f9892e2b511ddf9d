// The cached picture of a long component's visible part must show what
// painting the component gives, wherever its parent's view moves it. On
// screen: a component that is not showing drops its cache when it moves.
#include "scoreview/VisiblePartCache.h"

#include <gtest/gtest.h>

namespace
{
// Marks that differ in every column and row band, so a picture turned by
// one column, or a strip left stale, shows.
struct Marks final : juce::Component
{
    explicit Marks (bool opaque) { setOpaque (opaque); }
    void paint (juce::Graphics& g) override
    {
        if (isOpaque())
            g.fillAll (juce::Colours::white);
        const auto clip = g.getClipBounds();
        for (int x = clip.getX() / 7 * 7; x < clip.getRight(); x += 7)
        {
            g.setColour (juce::Colour ((juce::uint8) (x * 13), (juce::uint8) (x / 7), (juce::uint8) (x * 5 + 40), (juce::uint8) 200));
            g.fillRect (x, (x * 11) % 90, 3, 25 + x % 40);
        }
        g.setColour (juce::Colours::black);
        if (flag.intersects (clip))
            g.fillRect (flag);
        for (int y = 4; y < getHeight(); y += 23)
            g.fillRect (clip.getX(), y, clip.getWidth(), 1);
    }
    juce::Rectangle<int> flag;
};

// Two identical views side by side: one shows its marks through the cache,
// the other paints them whole.
struct View
{
    struct Window
    {
        juce::Component frame, view;
        Marks marks;
        explicit Window (bool opaque) : marks (opaque)
        {
            frame.setSize (260, 120);
            view.setBounds (10, 8, 230, 100);
            frame.addAndMakeVisible (view);
            marks.setSize (20000, 160);
            view.addAndMakeVisible (marks);
            // Only a component on screen keeps its cache when it moves.
            frame.addToDesktop (0);
            frame.setVisible (true);
        }
        ~Window() { frame.removeFromDesktop(); }
    };
    Window cached, painted;
    Marks& marks = cached.marks;

    explicit View (bool opaque) : cached (opaque), painted (opaque)
    {
        cached.marks.setCachedComponentImage (new score::VisiblePartCache (cached.marks));
    }

    void setFlag (juce::Rectangle<int> flag)
    {
        for (auto* w : { &cached, &painted })
        {
            w->marks.flag = flag;
            w->marks.repaint (flag);
        }
    }

    int staleAfterMovingTo (juce::Point<int> viewPosition)
    {
        for (auto* w : { &cached, &painted })
            w->marks.setTopLeftPosition (-viewPosition);
        const auto shown = cached.frame.createComponentSnapshot (cached.frame.getLocalBounds());
        const auto whole = painted.frame.createComponentSnapshot (painted.frame.getLocalBounds());
        int stale = 0;
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
                stale += shown.getPixelAt (x, y) != whole.getPixelAt (x, y) ? 1 : 0;
        return stale;
    }
};
} // namespace

TEST (VisiblePartCache, ShowsWhatPaintingGivesWhereverTheViewMoves)
{
    // Steps of a playing score, a jump past a whole view, back, and down.
    const juce::Point<int> moves[] = { { 0, 0 }, { 3, 0 }, { 5, 0 }, { 229, 0 }, { 230, 0 }, { 231, 0 }, { 460, 0 },
                                       { 5000, 0 }, { 4990, 0 }, { 4990, 30 }, { 4995, 30 }, { 17, 0 }, { 0, 0 } };
    for (const bool opaque : { true, false })
    {
        View view (opaque);
        for (const auto& to : moves)
            EXPECT_EQ (view.staleAfterMovingTo (to), 0) << (opaque ? "opaque" : "transparent") << " marks, view at " << to.toString();
        // What changes, and is repainted, is drawn anew.
        ASSERT_EQ (view.staleAfterMovingTo ({ 4990, 0 }), 0);
        view.setFlag ({ 4990 + 40, 10, 6, 60 });
        EXPECT_EQ (view.staleAfterMovingTo ({ 4990, 0 }), 0);
    }
}
