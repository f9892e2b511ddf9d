#include "app/MainComponent.h"

#include <gtest/gtest.h>

TEST (MainComponentLayout, FullScreenPlacesTheContainerInACentred4to3Area)
{
    struct Case { int w, h; bool full; juce::Rectangle<int> expected; };
    const Case cases[] = {
        { 1080, 800, false, { 0, 0, 1080, 800 } },
        { 1920, 1080, false, { 0, 0, 1920, 1080 } },
        { 1920, 1080, true, { 240, 0, 1440, 1080 } },  // (1920-800)/(4/3) = 840 > 480: pillar box
        { 1280, 1024, true, { 0, 32, 1280, 960 } },    // 360 is not > 424: letter box
        { 1000, 500, true, { 166, 0, 666, 500 } },     // wide and short: pillar box
        { 700, 900, true, { 0, 187, 700, 525 } },      // narrow and tall: letter box
        { 700, 500, true, { 16, 0, 666, 500 } },       // both small: -75 > -100, pillar box
    };
    for (const auto& c : cases)
        EXPECT_EQ (pageContainerBounds (c.w, c.h, c.full), c.expected) << c.w << "x" << c.h << (c.full ? " full" : "");
}
