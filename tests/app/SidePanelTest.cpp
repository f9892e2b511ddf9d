// The side panels hear the desktop's mouse only while they show, and a shown
// panel still closes when a press that began beside it drags it away.
#include "support/PeerPointer.h"
#include "support/Pump.h"
#include "widgets/QuietSidePanel.h"

#include <gtest/gtest.h>

TEST (QuietSidePanel, HearsTheDesktopOnlyWhileShownAndStillClosesWhenDraggedAway)
{
    juce::Component window;
    window.setSize (400, 300);
    QuietSidePanel panel ("", 200);
    window.addChildComponent (panel);
    window.addToDesktop (0);
    window.setVisible (true);
    EXPECT_FALSE (panel.hearsTheDesktop()) << "hidden from the start";

    auto& animator = juce::Desktop::getInstance().getAnimator();
    panel.showOrHide (true);
    ASSERT_TRUE (pumpUntil ([&] { return ! animator.isAnimating (&panel); }));
    ASSERT_EQ (panel.getBounds(), juce::Rectangle<int> (200, 0, 200, 300));
    EXPECT_TRUE (panel.hearsTheDesktop());

    // Pressed beside the panel, dragged over it to the window's right edge
    // and let go: the panel follows and closes.
    auto& peer = *window.getPeer();
    const auto left = juce::ModifierKeys::leftButtonModifier;
    juce::int64 t = juce::Time::currentTimeMillis();
    sendPointer (peer, { 100.0f, 150.0f }, left, t);
    for (const float x : { 150.0f, 250.0f, 320.0f, 390.0f })
        sendPointer (peer, { x, 150.0f }, left, t += 20);
    EXPECT_EQ (panel.getX(), 390) << "the panel followed the drag";
    sendPointer (peer, { 390.0f, 150.0f }, {}, t += 20);
    ASSERT_TRUE (pumpUntil ([&] { return ! animator.isAnimating (&panel); }));
    EXPECT_FALSE (panel.isPanelShowing());
    EXPECT_FALSE (panel.isVisible());
    EXPECT_FALSE (panel.hearsTheDesktop());
    window.removeFromDesktop();
}
