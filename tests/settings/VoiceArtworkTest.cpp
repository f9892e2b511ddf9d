#include "EmbeddedResources.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

namespace
{
juce::Image load (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

struct Placed
{
    const char* name;
    const char* data;
    int size;
    double placeWidth, placeHeight; // on a 1080 by 730 page
};

#define PICTURE(res, w, h) Placed { #res, EmbeddedResources::res, EmbeddedResources::res##Size, (w) * 1080, (h) * 730 }

const Placed pictures[] = {
    PICTURE (mode_main_on_png, 0.0861, 0.0479),   PICTURE (mode_split_on_png, 0.0861, 0.0479),
    PICTURE (mode_split_off_png, 0.0861, 0.0479), PICTURE (mode_layer_on_png, 0.0861, 0.0479),
    PICTURE (mode_layer_off_png, 0.0861, 0.0479), PICTURE (mode_twin_on_png, 0.0861, 0.0479),
    PICTURE (mode_twin_off_png, 0.0861, 0.0479),  PICTURE (voicebuttonshow_png, 0.1482, 0.0479),
    PICTURE (speaker_png, 0.0278, 0.0411),        PICTURE (keyboard88_png, 1.0, 0.1534),
    PICTURE (chooser_close_png, 0.037, 0.0548),
};

#undef PICTURE

bool isBlackKey (int index)
{
    switch ((21 + index) % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}
} // namespace

TEST (VoiceArtwork, PicturesFitTheirPlacesSharply)
{
    for (const auto& p : pictures)
    {
        const auto image = load (p.data, p.size);
        ASSERT_TRUE (image.isValid()) << p.name;
        EXPECT_NEAR (((double) image.getWidth() / image.getHeight()) / (p.placeWidth / p.placeHeight), 1.0, 0.015) << p.name;
        EXPECT_GE (image.getWidth(), p.placeWidth) << p.name;
        EXPECT_TRUE (image.hasAlphaChannel()) << p.name;
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << p.name << " lets the page show around it";
    }

    const auto chooserGround = load (EmbeddedResources::voicewindowselect_jpg, EmbeddedResources::voicewindowselect_jpgSize);
    EXPECT_EQ (chooserGround.getWidth(), 1080);
    EXPECT_EQ (chooserGround.getHeight(), 800);

    // The voice label shows through the button's outline.
    const auto outline = load (EmbeddedResources::voicebuttonshow_png, EmbeddedResources::voicebuttonshow_pngSize);
    for (double fx : { 0.1, 0.4, 0.7 })
        EXPECT_EQ (outline.getPixelAt ((int) (fx * outline.getWidth()), outline.getHeight() / 2).getAlpha(), 0) << fx;
}

TEST (VoiceArtwork, EachKeyOfTheKeyboardLiesUnderTheSplitPointThumbForIt)
{
    // The split-point slider as the page lays it out on a 1080 by 730 page.
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setRange (0, 87, 1);
    juce::Component page;
    page.setSize (1080, 730);
    slider.setBounds (page.proportionOfWidth (0.0296f), page.proportionOfHeight (0.7671f), page.proportionOfWidth (0.9407f),
                      page.proportionOfHeight (0.0548f));

    const auto keys = load (EmbeddedResources::keyboard88_png, EmbeddedResources::keyboard88_pngSize);
    ASSERT_TRUE (keys.isValid());
    const double scale = keys.getWidth() / 1080.0;
    const int upper = keys.getHeight() / 4; // where the black keys are

    for (int i = 0; i < 88; ++i)
    {
        const double pageX = slider.getX() + slider.getPositionOfValue (i);
        const auto pixel = keys.getPixelAt ((int) std::lround (pageX * scale), upper);
        if (isBlackKey (i))
            EXPECT_LT (pixel.getBrightness(), 0.4f) << "key index " << i << " should be black under its thumb";
        else
            EXPECT_GT (pixel.getBrightness(), 0.85f) << "key index " << i << " should be white under its thumb";
        EXPECT_EQ (pixel.getAlpha(), 255) << "key index " << i;
    }
}
