// The program's look and feel, drawn into images where that is the honest check.
#include "base/MyStyle.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mystyle;

namespace
{
// The palette accent as a colour, the value most pixel checks below expect to find.
const juce::Colour accentColour (palette::accent);

// Compares only the red, green and blue channels, each within the tolerance, and ignores alpha;
// for example (200, 100, 50) and (205, 96, 50) pass at the default of 6.
bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Gives the colour a translucent paint shows once blended onto the ground, which is what an RGB
// test image reads back after drawing on white.
juce::Colour over (juce::Colour ground, juce::Colour paint)
{
    return ground.overlaidWith (paint);
}

// The image has no alpha channel and is painted white, so every pixel read from it is a fill
// already composited on white.
juce::Image white (int w, int h)
{
    juce::Image image (juce::Image::RGB, w, h, true);
    juce::Graphics (image).fillAll (juce::Colours::white);
    return image;
}
} // namespace

// Each row gives the button's name and state flags and the exact fill expected: the mode buttons
// take the accent only when toggled on or hovered while enabled and ignore down and highlight,
// while "Yes" also darkens or lightens under the mouse.
TEST (LookAndFeel, ButtonFillRule)
{
    struct Case
    {
        const char* name;
        bool over, enabled, toggled, down, highlighted;
        // Expected ARGB value, compared exactly rather than with a tolerance.
        juce::uint32 fill;
    };
    // Both derived colours are checked at the end to differ from the accent; if they did not, the
    // "Yes" rows would pass even when the fill ignored down and highlight.
    const juce::uint32 pressed = accentColour.contrasting (0.2f).getARGB();
    const juce::uint32 lit = accentColour.contrasting (0.05f).getARGB();
    const Case table[] = {
        { "mode1", false, true, true, false, false, palette::accent }, // on, mouse elsewhere
        { "mode1", false, true, false, false, false, palette::accentAtRest }, // off
        { "mode1", true, true, false, false, false, palette::accent }, // hovered
        { "mode1", true, false, false, false, false, palette::accentAtRest }, // hovered but disabled
        { "mode1", false, true, false, true, true, palette::accentAtRest }, // down and highlight make no difference
        { "mode3", true, true, false, false, false, palette::accent },
        { "zhijiao", false, true, true, false, false, palette::accent },
        { "zhijiao", false, true, false, false, false, palette::accentAtRest },
        { "Yes", false, true, false, false, false, palette::accent },
        { "Yes", true, true, false, true, true, pressed },
        { "Yes", true, true, false, false, true, lit },
        { "", false, true, true, false, false, palette::accent },
    };
    // The braces build buttonFill's argument in the same field order as the table, so each row's
    // flags pass through unchanged.
    for (const auto& c : table)
        EXPECT_EQ (buttonFill ({ c.name, c.over, c.enabled, c.toggled, c.down, c.highlighted }).getARGB(), c.fill)
            << c.name << " over " << c.over << " enabled " << c.enabled << " on " << c.toggled << " down " << c.down;
    EXPECT_NE (pressed, palette::accent);
    EXPECT_NE (lit, palette::accent);
}

// drawButtonBackground is passed blue, yet the checks expect the palette fills, so the colour
// argument has no effect on these buttons.
TEST (LookAndFeel, NamedButtonsAreDrawnInTheirFill)
{
    MyStyle style;
    // Samples the centre pixel, (40, 15) on an 80 by 30 button, far from the rounded corners and
    // any antialiased edge.
    const auto centreOf = [&style] (juce::TextButton& b, bool highlighted, bool down)
    {
        b.setSize (80, 30);
        auto image = white (80, 30);
        juce::Graphics g (image);
        style.drawButtonBackground (g, b, juce::Colours::blue, highlighted, down);
        return image.getPixelAt (40, 15);
    };

    juce::TextButton mode ("mode1");
    mode.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (near (centreOf (mode, false, false), accentColour));
    mode.setToggleState (false, juce::dontSendNotification);
    // The resting fill is compared as a blend over white, so it may be translucent, while the
    // accent above is compared directly as opaque.
    EXPECT_TRUE (near (centreOf (mode, false, false), over (juce::Colours::white, juce::Colour (palette::accentAtRest))));
    EXPECT_TRUE (near (centreOf (mode, true, true), over (juce::Colours::white, juce::Colour (palette::accentAtRest))));

    juce::TextButton named ("Yes");
    EXPECT_TRUE (near (centreOf (named, false, false), accentColour));
    EXPECT_TRUE (near (centreOf (named, false, true), accentColour.contrasting (0.2f)));
    // With a tolerance of 10 the pressed fill must still miss the plain accent, so the contrast
    // step is large enough to see.
    EXPECT_FALSE (near (centreOf (named, false, true), accentColour, 10)) << "pressed stands out";

    // Connected edges are square: the top-left corner is filled only when
    // connected on the left.
    named.setConnectedEdges (juce::Button::ConnectedOnLeft);
    // The Graphics lives in its own block so drawing is finished before the pixels are read.
    auto image = white (80, 30);
    {
        juce::Graphics g (image);
        style.drawButtonBackground (g, named, {}, false, false);
    }
    // (1, 1) would fall outside a rounded corner; with ConnectedOnLeft it is filled, while (78, 1)
    // on the unconnected right stays white. The tolerance of 30 allows for antialiasing.
    EXPECT_TRUE (near (image.getPixelAt (1, 1), accentColour, 30));
    EXPECT_TRUE (near (image.getPixelAt (78, 1), juce::Colours::white, 30));
}

// Position times 16 gives whole dots and the fraction of the next one: 0.53 gives 8.48, so 8 full
// and 0.48; values above 1 give 16 and 0, values below 0 give 0 and 0.
TEST (LookAndFeel, RotaryValueDotsFadeInTheLastOne)
{
    struct Case
    {
        double position;
        int full;
        float fraction;
    };
    for (const auto& c : { Case { 0.0, 0, 0.0f }, Case { 0.5, 8, 0.0f }, Case { 0.53, 8, 0.48f }, Case { 1.0, 16, 0.0f },
             Case { 1.7, 16, 0.0f }, Case { -0.2, 0, 0.0f } })
    {
        const auto dots = rotaryValueDots (c.position);
        EXPECT_EQ (dots.full, c.full) << c.position;
        EXPECT_NEAR (dots.fraction, c.fraction, 1.0e-4) << c.position;
    }
    // Only the (false, true) combination lowers the alpha, to 0.7; the other two checked give full
    // opacity.
    EXPECT_FLOAT_EQ (dotAlpha (false, true), 0.7f);
    EXPECT_FLOAT_EQ (dotAlpha (true, true), 1.0f);
    EXPECT_FLOAT_EQ (dotAlpha (false, false), 1.0f);

    // Drawn: dots of 0.15 R at 0.925 R, one per sixteenth of the travel.
    MyStyle style;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setSize (100, 100);
    // The travel runs from 1.2π to 2.8π, so each sixteenth is 0.1π.
    const float a0 = juce::MathConstants<float>::pi * 1.2f, a1 = juce::MathConstants<float>::pi * 2.8f;
    const auto dotColour = [&] (const juce::Image& image, int i)
    {
        // Dot i sits half a step before the end of its sixteenth. Subtracting half π turns JUCE's
        // angle, measured from twelve o'clock, into the cos and sin convention that starts at
        // three o'clock; dot 1 lands at 0.75π, pixel (24, 76) at radius 37 about (50, 50).
        const float at = a0 + ((float) i - 0.5f) * (a1 - a0) / 16.0f - juce::MathConstants<float>::halfPi;
        return image.getPixelAt ((int) std::lround (50.0f + std::cos (at) * 37.0f), (int) std::lround (50.0f + std::sin (at) * 37.0f));
    };
    const auto render = [&] (double p)
    {
        auto image = white (100, 100);
        juce::Graphics g (image);
        style.drawRotarySlider (g, 0, 0, 100, 100, (float) p, a0, a1, slider);
        return image;
    };

    // Only dots 1 to 10 are checked. An alpha of 0 expects plain white, and 0.336 is the 0.48
    // fraction times the 0.7 alpha.
    struct Drawn
    {
        double position;
        std::vector<float> alphas;
    }; // alpha of dots 1..10, 0 for none
    const Drawn drawn[] = {
        { 0.0, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { 0.5, { 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0, 0 } },
        { 0.53, { 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.336f, 0 } },
    };
    for (const auto& d : drawn)
    {
        const auto image = render (d.position);
        for (int i = 1; i <= 10; ++i)
        {
            const auto expected = over (juce::Colours::white, accentColour.withAlpha (d.alphas[(size_t) i - 1]));
            // A tolerance of 12 covers antialiasing and the rounding of the sample point to a
            // whole pixel.
            EXPECT_TRUE (near (dotColour (image, i), expected, 12))
                << "position " << d.position << " dot " << i << ": " << dotColour (image, i).toDisplayString (false) << " expected "
                << expected.toDisplayString (false);
        }
    }

    // Disabled: the dots are opaque, the fading one too.
    slider.setEnabled (false);
    // Position 0.53 again, so dot 9 is the partly filled one; disabled, it must come out as the
    // opaque accent like dot 1.
    const auto image = render (0.53);
    EXPECT_TRUE (near (dotColour (image, 1), accentColour, 12));
    EXPECT_TRUE (near (dotColour (image, 9), accentColour, 12));
}

// Counts colour changes along row 10, skipping 12 pixels at each end where the rounded caps are.
// Pixels whose red exceeds 0xC0 count as accent; it returns the count and whether the last sample
// was accent.
TEST (LookAndFeel, AProgressAboveOneShowsStripesNotAFullBar)
{
    MyStyle style;
    double progress = 0.0;
    juce::ProgressBar bar (progress);
    bar.setSize (300, 20);
    const auto switchesAlongTheMiddle = [&] (double p)
    {
        auto image = white (300, 20);
        {
            juce::Graphics g (image);
            style.drawProgressBar (g, bar, 300, 20, p, {});
        }
        int switches = 0;
        bool wasAccent = false;
        for (int x = 12; x < 288; ++x)
        {
            const bool accent = image.getPixelAt (x, 10).getRed() > 0xC0;
            // At x = 12 there is no previous sample yet, so that pixel only seeds wasAccent.
            switches += (x > 12 && accent != wasAccent) ? 1 : 0;
            wasAccent = accent;
        }
        return std::make_pair (switches, wasAccent);
    };
    EXPECT_EQ (switchesAlongTheMiddle (1.0), std::make_pair (0, true)) << "a full bar";
    EXPECT_EQ (switchesAlongTheMiddle (0.5).first, 1) << "half filled";
    // A value above 1 and a negative one both show a striped pattern with at least six changes,
    // not a solid or empty bar.
    EXPECT_GE (switchesAlongTheMiddle (1.5).first, 6) << "stripes";
    EXPECT_GE (switchesAlongTheMiddle (-1.0).first, 6) << "stripes";
    // The bar reports itself not opaque, consistent with the unpainted corners checked in the next
    // test.
    EXPECT_FALSE (style.isProgressBarOpaque (bar));
}

// The linear bar's track is the text grey and its fill the accent; the
// spinning one swaps the roles: a ring in the accent, a moving grey arc.
TEST (LookAndFeel, ProgressBarsAreDrawnInTheTrackGreyAndTheAccent)
{
    MyStyle style;
    double progress = 0.0;
    juce::ProgressBar bar (progress);
    const juce::Colour grey (palette::textGrey);

    bar.setSize (300, 20);
    for (const double p : { 0.25, 0.5, 0.75 })
    {
        auto image = white (300, 20);
        {
            juce::Graphics g (image);
            style.drawProgressBar (g, bar, 300, 20, p, {});
        }
        // The fill ends at 300 × p, for example 75 at 0.25; samples 12 pixels either side, at 63
        // and 87, keep clear of the antialiased boundary, so exact equality holds.
        const int edge = (int) (300 * p);
        EXPECT_EQ (image.getPixelAt (edge - 12, 10), accentColour) << p << ": the filled part";
        EXPECT_EQ (image.getPixelAt (edge + 12, 10), grey) << p << ": the track";
        EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::white) << "rounded ends leave the corners";
    }

    // Square: a ring 4 px wide on a circle through the bar's reduced edge.
    bar.setSize (60, 60);
    auto image = white (60, 60);
    {
        juce::Graphics g (image);
        // A negative progress on a square bar draws the spinning form.
        style.drawProgressBar (g, bar, 60, 60, -1.0, {});
    }
    int accent = 0, arc = 0, other = 0;
    // Samples 120 points, one every 3 degrees, on a circle of radius 28 about the centre; at most
    // 12 of them, a tenth, may be neither accent nor grey.
    for (int i = 0; i < 360; i += 3)
    {
        const double a = juce::degreesToRadians ((double) i);
        const auto c = image.getPixelAt ((int) std::lround (30.0 + 28.0 * std::cos (a)), (int) std::lround (30.0 + 28.0 * std::sin (a)));
        if (near (c, accentColour, 10))
            ++accent;
        else if (near (c, grey, 10))
            ++arc;
        else
            ++other;
    }
    EXPECT_GT (accent, 0) << "the ring";
    EXPECT_GT (arc, 0) << "the arc";
    EXPECT_LE (other, 12) << "only antialiased joins between them";
}

TEST (LookAndFeel, EveryFontAndStyleComesOutInTheEmbeddedFace)
{
    MyStyle style;
    // Making the style the default routes every Font's typeface lookup through getTypefaceForFont,
    // and clearing the cache drops typefaces resolved earlier in the process.
    juce::LookAndFeel::setDefaultLookAndFeel (&style);
    juce::Typeface::clearTypefaceCache();

    const auto face = style.getTypefaceForFont ({});
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face->getName(), "DejaVu Sans");

    const juce::Font plain (30.0f);
    const juce::Font fonts[] = { plain, juce::Font (30.0f, juce::Font::bold), juce::Font (30.0f, juce::Font::italic),
        juce::Font (30.0f).withTypefaceStyle ("Bold"), juce::Font (30.0f).withTypefaceStyle ("Italic"),
        juce::Font ("Some Other Face", 30.0f, juce::Font::plain) };
    const auto render = [] (const juce::Font& f)
    {
        auto image = white (120, 50);
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        g.setFont (f);
        g.drawText ("Ag", 0, 0, 120, 50, juce::Justification::centred);
        return image;
    };
    const auto reference = render (plain);
    // Counts dark pixels in the plain rendering; more than 100 shows that glyphs were drawn, so
    // the identical-image checks below cannot pass on blank images.
    int inked = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 120; ++x)
            inked += reference.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;
    EXPECT_GT (inked, 100) << "the face draws";

    for (const auto& f : fonts)
    {
        // Bold, italic, style names and a foreign face name all must resolve to the very same
        // Typeface object and draw pixel-identical glyphs.
        EXPECT_EQ (f.getTypefacePtr().get(), face.get()) << f.getTypefaceName() << " " << f.getTypefaceStyle();
        const auto image = render (f);
        int differing = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 120; ++x)
                differing += image.getPixelAt (x, y) != reference.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << f.getTypefaceName() << " " << f.getTypefaceStyle() << ": the same glyphs";
    }

    // The default look and feel points at the local style, which is destroyed at the end of this
    // test, so it is reset here and the cache is cleared again.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}

// Drawing a combo box, a popup menu and a linear slider stores palette colours in the style, which
// findColour then returns.
TEST (LookAndFeel, DrawingWritesItsColoursIntoTheLookAndFeel)
{
    MyStyle style;
    juce::ComboBox box;
    box.setLookAndFeel (&style);
    box.setSize (200, 30);
    auto image = white (200, 30);
    {
        juce::Graphics g (image);
        style.drawComboBox (g, 200, 30, false, 170, 0, 30, 30, box);
    }
    auto menu = white (40, 40);
    {
        juce::Graphics g (menu);
        style.drawPopupMenuBackground (g, 40, 40);
    }
    EXPECT_TRUE (near (menu.getPixelAt (20, 20), juce::Colour (palette::panelGrey), 2));
    // Column 0 is the menu frame, blended over the panel grey.
    EXPECT_TRUE (near (menu.getPixelAt (0, 20), over (juce::Colour (palette::panelGrey), juce::Colour (palette::menuFrame)), 4));
    EXPECT_EQ (style.findColour (juce::ComboBox::outlineColourId).getARGB(), palette::textGrey);
    EXPECT_EQ (style.findColour (juce::ComboBox::arrowColourId).getARGB(), palette::accent);
    EXPECT_EQ (style.findColour (juce::PopupMenu::backgroundColourId).getARGB(), palette::panelGrey);
    EXPECT_EQ (style.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), palette::accent);
    // (185, 9) lies in the upper half of the 30-pixel arrow area that starts at x = 170.
    EXPECT_TRUE (near (image.getPixelAt (185, 9), accentColour, 20)) << "the up arrow";
    EXPECT_TRUE (near (image.getPixelAt (100, 0), juce::Colour (palette::textGrey), 20)) << "the outline";

    juce::Label text;
    style.positionComboBoxText (box, text);
    // The label is inset 1 pixel at the top, left and bottom (28 = 30 − 2) and is 170 wide, ending
    // where the arrow area begins.
    EXPECT_EQ (text.getBounds(), juce::Rectangle<int> (1, 1, 170, 28));
    EXPECT_EQ (text.findColour (juce::Label::textColourId).getARGB(), palette::accent);
    // The font height is 0.55 of the box height: 30 × 0.55 = 16.5.
    EXPECT_FLOAT_EQ (style.getComboBoxFont (box).getHeight(), 30.0f * 0.55f);

    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    slider.setSize (200, 40);
    // Setting blue first means the later check can only pass if drawing the slider overwrote it
    // with the accent.
    style.setColour (juce::TextButton::buttonColourId, juce::Colours::blue);
    {
        auto track = white (200, 40);
        juce::Graphics g (track);
        style.drawLinearSlider (g, 0, 0, 200, 40, 100.0f, 0.0f, 200.0f, juce::Slider::LinearHorizontal, slider);
    }
    EXPECT_EQ (style.findColour (juce::TextButton::buttonColourId).getARGB(), palette::accent);

    // createSliderTextBox returns a new label, which the unique_ptr then owns and deletes.
    std::unique_ptr<juce::Label> textBox (style.createSliderTextBox (slider));
    EXPECT_EQ (textBox->findColour (juce::Label::textColourId).getARGB(), palette::textGrey);
    EXPECT_EQ (textBox->findColour (juce::Label::textWhenEditingColourId).getARGB(), palette::accent);
    box.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, ScrollBarsStandOnAFaintGreyGround)
{
    MyStyle style;
    juce::ScrollBar bar (true);
    bar.setSize (20, 200);
    auto image = white (20, 200);
    {
        juce::Graphics g (image);
        // A vertical bar, 20 by 200, with a thumb starting at 50 and 40 long, neither hovered nor
        // pressed.
        style.drawScrollbar (g, bar, 0, 0, 20, 200, true, 50, 40, false, false);
    }
    // Outside the slot (inset 1 px) only the ground shows.
    EXPECT_TRUE (near (image.getPixelAt (0, 100), over (juce::Colours::white, juce::Colour (palette::scrollBarGround)), 2));
    // The ground must actually tint the white, not be fully transparent.
    EXPECT_FALSE (near (image.getPixelAt (0, 100), juce::Colours::white, 2));
}
