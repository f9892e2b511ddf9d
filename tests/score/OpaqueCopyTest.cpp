// Copying an opaque picture row by row must give what JUCE's own drawing of
// it gives, pixel for pixel, under every clip, origin and edge it meets; and
// whatever it cannot copy safely must still be drawn, JUCE's way.
#include "scoreview/OpaqueCopy.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Fills an image with colours from a seeded generator, each with alpha forced to 0xFF. The same
// seed always gives the same opaque pixels, so two draws can be compared pixel for pixel.
juce::Image patterned (juce::Image::PixelFormat format, int w, int h, uint32_t seed)
{
    juce::Image image (format, w, h, false, juce::SoftwareImageType());
    juce::Random random ((juce::int64) seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xFF000000u));
    return image;
}

// One drawing situation: the target's format, what setUp does to the Graphics before drawing, the
// part of the picture drawn, where it goes, and whether drawOpaqueImageAt should report that it
// copied rows.
struct CopyCase
{
    const char* name;
    juce::Image::PixelFormat target;
    std::function<void (juce::Graphics&)> setUp;
    juce::Rectangle<int> pictureArea; // the part of the picture drawn, as the cache draws one turn
    juce::Point<int> at;
    bool copiesRows;
};

// Both draws start from the same 120 × 90 target patterned with seed 7. Pixels the picture does
// not cover must stay the same in both. copied must point somewhere whenever ours is true.
juce::Image drawn (const CopyCase& c, const juce::Image& picture, bool ours, bool* copied = nullptr)
{
    auto target = patterned (c.target, 120, 90, 7);
    juce::Graphics g (target);
    c.setUp (g);
    const auto piece = picture.getClippedImage (c.pictureArea);
    if (ours)
        *copied = score::drawOpaqueImageAt (g, piece, c.at.x, c.at.y);
    else
        g.drawImageAt (piece, c.at.x, c.at.y);
    return target;
}
} // namespace

TEST (OpaqueCopy, GivesWhatJucesDrawingGivesUnderEveryClipOriginAndEdge)
{
    // 70 × 50 with every pixel opaque: the only kind of picture drawOpaqueImageAt is asked to
    // copy.
    const auto picture = patterned (juce::Image::ARGB, 70, 50, 3);
    const juce::Rectangle<int> whole (0, 0, 70, 50);
    // The first seven cases expect rows copied, even when the picture lies wholly beside the
    // 120-wide target at x 200. Scaling, half opacity, a round clip and an RGB target expect
    // JUCE's own drawing instead.
    const CopyCase cases[] = {
        { "whole picture", juce::Image::ARGB, [] (juce::Graphics&) {}, whole, { 10, 20 }, true },
        { "a part of it, as one turn of a wrapped picture", juce::Image::ARGB, [] (juce::Graphics&) {}, { 23, 0, 47, 50 }, { 5, 5 }, true },
        { "moved origin", juce::Image::ARGB, [] (juce::Graphics& g) { g.setOrigin ({ 13, -6 }); }, whole, { 4, 9 }, true },
        { "clip with a hole in it",
          juce::Image::ARGB,
          [] (juce::Graphics& g) {
              g.excludeClipRegion ({ 30, 30, 12, 8 });
              g.excludeClipRegion ({ 0, 0, 15, 90 });
          },
          whole, { 10, 20 }, true },
        { "clip of two strips",
          juce::Image::ARGB,
          [] (juce::Graphics& g) {
              juce::RectangleList<int> strips ({ 12, 0, 3, 90 });
              strips.add ({ 60, 10, 5, 40 });
              g.reduceClipRegion (strips);
          },
          whole, { 10, 20 }, true },
        { "hanging over every edge", juce::Image::ARGB, [] (juce::Graphics&) {}, whole, { -20, 60 }, true },
        { "beside the target", juce::Image::ARGB, [] (juce::Graphics&) {}, whole, { 200, 0 }, true },
        { "scaled", juce::Image::ARGB, [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (1.5f)); }, whole, { 3, 3 }, false },
        { "half transparent", juce::Image::ARGB, [] (juce::Graphics& g) { g.setOpacity (0.5f); }, whole, { 3, 3 }, false },
        { "round clip",
          juce::Image::ARGB,
          [] (juce::Graphics& g) {
              juce::Path round;
              round.addEllipse (10, 10, 60, 50);
              g.reduceClipRegion (round);
          },
          whole, { 3, 3 }, false },
        { "target without alpha", juce::Image::RGB, [] (juce::Graphics&) {}, whole, { 3, 3 }, false },
    };
    for (const auto& c : cases)
    {
        bool copied = false;
        const auto ours = drawn (c, picture, true, &copied);
        const auto juces = drawn (c, picture, false);
        EXPECT_EQ (copied, c.copiesRows) << c.name;
        // Every pixel of the target is compared, not only those under the picture, so a write
        // outside the clip is caught too.
        int wrong = 0;
        for (int y = 0; y < ours.getHeight(); ++y)
            for (int x = 0; x < ours.getWidth(); ++x)
                wrong += ours.getPixelAt (x, y) != juces.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (wrong, 0) << c.name << ": pixels that differ from JUCE's drawing";
    }
}
