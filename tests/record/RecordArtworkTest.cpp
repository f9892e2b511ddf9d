/*
 * Checks that each record-page button picture, in its off and on states, decodes from the embedded
 * resources and fits its place on the page. Each place's size comes from fractions of the 1080 by
 * 730 start size. The pressed state is recognised by counting near-accent pixels: none may appear
 * in the off picture, and a good share must appear in the on picture.
 */
#include "EmbeddedResources.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The record page's pictures fill their places at the page's start size
// (1080 by 730) without being enlarged; the pressed picture is orange, the
// normal one grey.
TEST (RecordArtwork, PicturesFitTheirPlacesAndShowTheirState)
{
    struct Placed
    {
        const char* name;
        const char *off, *on;
        int offSize, onSize;
        double w, h;
    };
// Each entry scales fractions to pixels: record's 0.0824 by 0.0726 gives a place of about 89 by 53
// pixels.
#define PAIR(n, fw, fh) Placed { #n, EmbeddedResources::record_##n##_off_png, EmbeddedResources::record_##n##_on_png, \
                                 EmbeddedResources::record_##n##_off_pngSize, EmbeddedResources::record_##n##_on_pngSize, fw * 1080, fh * 730 }
    const Placed pictures[] = {
        PAIR (record, 0.0824, 0.0726), PAIR (stop, 0.0824, 0.0726), PAIR (play, 0.0824, 0.0726),
        PAIR (save, 0.0333, 0.0493),   PAIR (load, 0.0333, 0.0493),  PAIR (metronome, 0.0435, 0.0644),
        PAIR (tempo, 0.0287, 0.0644),
    };
#undef PAIR
    const juce::Colour accent (0xFFEF7A00);
    // A pixel counts as orange only when it is nearly opaque (alpha above 230) and each colour
    // channel is within 30 of the accent.
    auto orangePixels = [&] (const juce::Image& image)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                if (c.getAlpha() > 230 && std::abs (c.getRed() - accent.getRed()) < 30 && std::abs (c.getGreen() - accent.getGreen()) < 30
                    && std::abs (c.getBlue() - accent.getBlue()) < 30)
                    ++n;
            }
        return n;
    };
    for (const auto& p : pictures)
    {
        SCOPED_TRACE (p.name);
        const auto off = juce::ImageFileFormat::loadFrom (p.off, (size_t) p.offSize);
        const auto on = juce::ImageFileFormat::loadFrom (p.on, (size_t) p.onSize);
        ASSERT_TRUE (off.isValid() && on.isValid());
        EXPECT_EQ (off.getBounds(), on.getBounds());
        // The width-to-height ratio may differ from the place's ratio by at most 6 percent of it.
        EXPECT_NEAR ((double) off.getWidth() / off.getHeight(), p.w / p.h, 0.06 * p.w / p.h);
        // At least as wide as its place, so drawing it there only shrinks it.
        EXPECT_GE (off.getWidth(), p.w);
        EXPECT_EQ (off.getPixelAt (0, 0).getAlpha(), 0) << "the page shows around it";
        EXPECT_EQ (orangePixels (off), 0);
        // More than one twentieth of the on picture's pixels must be accent-coloured.
        EXPECT_GT (orangePixels (on), off.getWidth() * off.getHeight() / 20);
    }
    const auto background = juce::ImageFileFormat::loadFrom (EmbeddedResources::record_background_jpg,
                                                             (size_t) EmbeddedResources::record_background_jpgSize);
    // The background is 1080 by 800, taller than the 730 start height.
    EXPECT_EQ (background.getBounds(), juce::Rectangle<int> (0, 0, 1080, 800));
}
