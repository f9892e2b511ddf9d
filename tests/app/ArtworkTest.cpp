/*
 * Checks that the embedded artwork decodes and suits the layout at the window's start size. Each
 * button picture must keep the proportions of the place it fills, be at least as wide as that
 * place so it is never enlarged, and have a transparent top-left pixel. Each background must be
 * exactly 1080 by 800. Each tab's on picture must be mostly the accent colour, and its off picture
 * must have none of it. The two tables built by PICTURE feed all three tests, and the tab test
 * takes its on/off pairs from the picture table by index.
 */
#include "AppTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Decodes from the bytes alone; a failed decode yields an invalid Image, which the tests stop on
// with ASSERT_TRUE (isValid).
juce::Image load (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

// Each picture and the place it fills at the window's start size, from the
// layout's fractions of 1080 by 800 (pages 1080 by 730).
struct Placed
{
    const char* name;
    const char* data;
    int size;
    double placeWidth, placeHeight;
};

// Stringising the resource name gives the failure messages their label, and pasting Size onto it
// reaches the matching byte count, so name, bytes and size always come from one token.
#define PICTURE(res, w, h) Placed { #res, EmbeddedResources::res, EmbeddedResources::res##Size, w, h }

// Places from the header down to the bluetooth icon use the 800 window height, and the rest use
// the 730 page height. For example, the logo is 0.162 * 1080 = 174.96 wide and 0.0838 * 800 =
// 67.04 high.
const Placed pictures[] = {
    PICTURE (logo_png, 0.162 * 1080, 0.0838 * 800),
    PICTURE (menu_voice_png, 0.138 * 1080, 0.17 * 800),
    PICTURE (menu_rhythm_png, 0.138 * 1080, 0.17 * 800),
    PICTURE (menu_record_png, 0.138 * 1080, 0.1737 * 800),
    PICTURE (menu_education_png, 0.138 * 1080, 0.1737 * 800),
    PICTURE (tab_voice_on_png, 0.0556 * 1080, 0.075 * 800),
    PICTURE (tab_voice_off_png, 0.0556 * 1080, 0.075 * 800),
    PICTURE (tab_rhythm_on_png, 0.0556 * 1080, 0.075 * 800),
    PICTURE (tab_rhythm_off_png, 0.0556 * 1080, 0.075 * 800),
    PICTURE (tab_record_on_png, 0.0556 * 1080, 0.075 * 800),
    PICTURE (tab_record_off_png, 0.0556 * 1080, 0.075 * 800),
    PICTURE (tab_education_on_png, 0.0556 * 1080, 0.075 * 800),
    PICTURE (tab_education_off_png, 0.0556 * 1080, 0.075 * 800),
    PICTURE (button_global_png, 0.0518 * 1080, 0.06 * 800),
    PICTURE (button_about_png, 0.0518 * 1080, 0.06 * 800),
    PICTURE (connect_png, 0.037 * 1080, 0.05 * 800),
    PICTURE (bluetooth_png, 0.037 * 1080, 0.05 * 800),
    PICTURE (home_png, 0.037 * 1080, 0.0548 * 730),
    // the voice page and its chooser
    PICTURE (mode_main_on_png, 0.0861 * 1080, 0.0479 * 730),
    PICTURE (mode_split_on_png, 0.0861 * 1080, 0.0479 * 730),
    PICTURE (mode_split_off_png, 0.0861 * 1080, 0.0479 * 730),
    PICTURE (mode_layer_on_png, 0.0861 * 1080, 0.0479 * 730),
    PICTURE (mode_layer_off_png, 0.0861 * 1080, 0.0479 * 730),
    PICTURE (mode_twin_on_png, 0.0861 * 1080, 0.0479 * 730),
    PICTURE (mode_twin_off_png, 0.0861 * 1080, 0.0479 * 730),
    PICTURE (voicebuttonshow_png, 0.1482 * 1080, 0.0479 * 730),
    PICTURE (speaker_png, 0.0278 * 1080, 0.0411 * 730),
    PICTURE (keyboard88_png, 1080, 0.1534 * 730),
    PICTURE (chooser_close_png, 0.037 * 1080, 0.0548 * 730),
};

// Backgrounds fill the whole window, so their place is the full start size.
const Placed backgrounds[] = {
    PICTURE (background_jpg, 1080, 800),
    PICTURE (about_background_jpg, 1080, 800),
    PICTURE (connect_background_jpg, 1080, 800),
    PICTURE (voicewindowselect_jpg, 1080, 800),
};

#undef PICTURE

TEST (Artwork, ButtonPicturesFitTheirPlacesSharply)
{
    for (const auto& p : pictures)
    {
        const auto image = load (p.data, p.size);
        ASSERT_TRUE (image.isValid()) << p.name;

        // The ratio of the two aspects must lie within 1.5% of 1. A tab place of 60.048 by 60 has
        // an aspect of about 1.0008, so a 120 by 120 picture gives about 0.9992 and passes.
        const double aspect = (double) image.getWidth() / image.getHeight();
        const double placeAspect = p.placeWidth / p.placeHeight;
        EXPECT_NEAR (aspect / placeAspect, 1.0, 0.015) << p.name << " keeps its place's proportions";
        // Width alone is enough here, because the aspect check above already ties the height to
        // the width.
        EXPECT_GE (image.getWidth(), p.placeWidth) << p.name << " is not enlarged at the start size";

        EXPECT_TRUE (image.hasAlphaChannel()) << p.name;
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << p.name << " lets the page show around it";
    }
}

TEST (Artwork, BackgroundsAreTheWindowsSize)
{
    for (const auto& p : backgrounds)
    {
        const auto image = load (p.data, p.size);
        ASSERT_TRUE (image.isValid()) << p.name;
        EXPECT_EQ (image.getWidth(), 1080) << p.name;
        EXPECT_EQ (image.getHeight(), 800) << p.name;
    }
}

// A tab shows its page is open by colour alone.
TEST (Artwork, TabPicturesAreColouredWhenOnAndGreyWhenOff)
{
    const juce::Colour accent (0xFFEF7A00);
    // Counts pixels with alpha of at least 230 as ink through the out parameter, and returns how
    // many of those lie within 30 of the accent according to apptest::isNear. Half-transparent
    // edge pixels are skipped so that antialiasing does not count either way.
    auto count = [&] (const juce::Image& image, int& inkPixels)
    {
        int accentPixels = 0;
        inkPixels = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                if (c.getAlpha() < 230)
                    continue;
                ++inkPixels;
                accentPixels += apptest::isNear (c, accent, 30) ? 1 : 0;
            }
        return accentPixels;
    };

    // Indices 5 to 12 are the tab_*_on/off entries in table order, so reordering the pictures
    // table silently breaks these pairs.
    const std::pair<Placed, Placed> tabs[] = {
        { pictures[5], pictures[6] }, { pictures[7], pictures[8] }, { pictures[9], pictures[10] }, { pictures[11], pictures[12] },
    };
    for (const auto& [on, off] : tabs)
    {
        int onInk = 0, offInk = 0;
        const int onAccent = count (load (on.data, on.size), onInk);
        const int offAccent = count (load (off.data, off.size), offInk);

        // Over 300 ink pixels means an empty picture cannot pass. With integer division, an on
        // picture with 1000 ink pixels needs more than 900 accent pixels.
        EXPECT_GT (onInk, 300) << on.name;
        EXPECT_GT (onAccent, onInk * 9 / 10) << on.name;
        EXPECT_GT (offInk, 300) << off.name;
        EXPECT_EQ (offAccent, 0) << off.name;
    }
}
} // namespace
