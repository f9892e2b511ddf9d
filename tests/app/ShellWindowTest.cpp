/*
 * Builds the whole program over fake MIDI ports and checks the main window. It must open visible
 * on the desktop at 1080 by 800 and be resizable. Its constrainer keeps that size as the minimum,
 * allows up to 65000, and fixes the ratio at 1.35. The content and the page container must fill
 * the window, and both velocity curve banks must start linear.
 */
#include "state/VelocityCurveBanks.h"
#include "support/FakeMidiPorts.h"
#include "support/WholeProgram.h"

#include <gtest/gtest.h>

TEST (ShellWindow, OpensTitledAtItsSizeAndKeepsItsProportionWithoutUpperBound)
{
    WholeProgram program (std::make_unique<FakeMidiPorts>());
    auto* window = &program.window();
    EXPECT_EQ (window->getName(), "Bramwelton 1.02");
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_EQ (window->getWidth(), 1080);
    EXPECT_EQ (window->getHeight(), 800);
    EXPECT_TRUE (window->isResizable());

    auto* c = window->getConstrainer();
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (c->getMinimumWidth(), 1080);
    EXPECT_EQ (c->getMinimumHeight(), 800);
    EXPECT_EQ (c->getMaximumWidth(), 65000);
    EXPECT_EQ (c->getMaximumHeight(), 65000);
    // 1080 / 800 = 1.35. The 1620 x 1300 request below must therefore be reshaped to about that
    // ratio while staying wider than the minimum.
    EXPECT_DOUBLE_EQ (c->getFixedAspectRatio(), 1.35);

    // Dragging smaller stops at the minimum; larger keeps 1080:800.
    window->setBoundsConstrained ({ 0, 0, 600, 400 });
    EXPECT_GE (window->getWidth(), 1080);
    EXPECT_GE (window->getHeight(), 800);
    window->setBoundsConstrained ({ 0, 0, 1620, 1300 });
    EXPECT_NEAR ((double) window->getWidth() / window->getHeight(), 1.35, 0.01);
    EXPECT_GT (window->getWidth(), 1080);

    // The content follows the window, and the page container fills it.
    auto& content = window->content();
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, window->getWidth(), window->getHeight()));
    EXPECT_EQ (content.pageContainer().getBounds(), content.getLocalBounds());
    EXPECT_EQ (content.pageContainer().getName(), "new component");

    // The touch curves are linear from the start: entry i is i / 2.
    for (int bank = 0; bank < 2; ++bank)
    {
        EXPECT_EQ (velocityCurveBanks.current[(size_t) bank], VelocityCurveBanks::linear());
        EXPECT_EQ (velocityCurveBanks.reference[(size_t) bank], VelocityCurveBanks::linear());
    }
    // Entry i is i / 2 by integer division: 255 gives 127 and 1 gives 0.
    EXPECT_EQ (VelocityCurveBanks::linear()[255], 127);
    EXPECT_EQ (VelocityCurveBanks::linear()[1], 0);
}
