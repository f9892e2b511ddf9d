/*
 * Checks two embedded images against the page's geometry. The voice button outline must be
 * transparent across its middle so the label drawn beneath it shows. The 88-key keyboard image
 * must have the right colour, fully opaque, under the split-point slider thumb for each key index.
 */
#include "EmbeddedResources.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
juce::Image load (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

bool isBlackKey (int index)
{
    // Key index 0 is MIDI note 21, so the pitch class is taken from note = index + 21. Pitch
    // classes 1, 3, 6, 8 and 10 are the sharps. For example, index 1 (note 22, 22 % 12 = 10) is
    // black and index 3 (note 24, a C) is white.
    switch ((21 + index) % 12)
    {
        case 1:
        case 3:
        case 6:
        case 8:
        case 10:
            return true;
        default:
            return false;
    }
}
} // namespace

TEST (VoiceArtwork, TheVoiceLabelShowsThroughTheVoiceButton)
{
    const auto outline = load (EmbeddedResources::voicebuttonshow_png, EmbeddedResources::voicebuttonshow_pngSize);
    ASSERT_TRUE (outline.isValid());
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
    // On a 1080 by 730 page these proportions round to 32, 560, 1016 and 40, the same bounds the
    // layout test expects of the real slider.
    slider.setBounds (page.proportionOfWidth (0.0296f), page.proportionOfHeight (0.7671f), page.proportionOfWidth (0.9407f),
        page.proportionOfHeight (0.0548f));

    const auto keys = load (EmbeddedResources::keyboard88_png, EmbeddedResources::keyboard88_pngSize);
    ASSERT_TRUE (keys.isValid());
    // Converts page x into image pixels, so the image can have any width as long as it is drawn
    // across the full page width.
    const double scale = keys.getWidth() / 1080.0;
    // A quarter of the way down the image the black keys are still present. Lower down every key
    // would read as white.
    const int upper = keys.getHeight() / 4; // where the black keys are

    for (int i = 0; i < 88; ++i)
    {
        // getPositionOfValue is relative to the slider, so adding the slider's x gives the thumb
        // centre in page coordinates.
        const double pageX = slider.getX() + slider.getPositionOfValue (i);
        const auto pixel = keys.getPixelAt ((int) std::lround (pageX * scale), upper);
        if (isBlackKey (i))
            EXPECT_LT (pixel.getBrightness(), 0.4f) << "key index " << i << " should be black under its thumb";
        else
            EXPECT_GT (pixel.getBrightness(), 0.85f) << "key index " << i << " should be white under its thumb";
        EXPECT_EQ (pixel.getAlpha(), 255) << "key index " << i;
    }
}
