// What the player sees of the rhythm page and both tempo panels, drawn with
// the program's look: no control drawn over another, the tempo dial's dots
// clear of the tempo marks around it, and the tempo control on its pictures.
#include "app/AppTestSupport.h"
#include "base/MyStyle.h"
#include "pages/drumwindow.h"
#include "widgets/tempojiajianzhuanyong.h"
#include "widgets/tempowindow.h"

#include <EmbeddedResources.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
struct ScopedProgramLook
{
    ScopedProgramLook() { juce::LookAndFeel::setDefaultLookAndFeel (&style); }
    ~ScopedProgramLook() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
    MyStyle style;
};

// What one thing draws, in its parent's coordinates: a picture as large as
// the parent, transparent wherever it draws nothing.
struct Layer
{
    std::string name;
    juce::Rectangle<int> bounds;
    juce::Image pixels;
};

std::string nameOf (juce::Component& c)
{
    if (auto* b = dynamic_cast<juce::Button*> (&c); b != nullptr && b->getButtonText().isNotEmpty())
        return b->getButtonText().toStdString();
    if (auto* l = dynamic_cast<juce::Label*> (&c))
        return ("label \"" + l->getText().trim() + "\"").toStdString();
    return (c.getName() + " at " + c.getBounds().toString()).toStdString();
}

std::vector<Layer> visibleChildren (juce::Component& parent)
{
    std::vector<Layer> layers;
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible() || child->getBounds().isEmpty())
            continue;
        juce::Image pixels (juce::Image::ARGB, parent.getWidth(), parent.getHeight(), true);
        {
            juce::Graphics g (pixels);
            g.drawImageAt (child->createComponentSnapshot (child->getLocalBounds(), true, 1.0f), child->getX(), child->getY());
        }
        layers.push_back ({ nameOf (*child), child->getBounds(), pixels });
    }
    return layers;
}

// Pixels that two layers both draw (each at least a little opaque, so that
// two soft edges brushing each other do not count).
int pixelsDrawnByBoth (const Layer& a, const Layer& b)
{
    const auto common = a.bounds.getIntersection (b.bounds);
    int n = 0;
    for (int y = common.getY(); y < common.getBottom(); ++y)
        for (int x = common.getX(); x < common.getRight(); ++x)
            n += a.pixels.getPixelAt (x, y).getAlpha() > 96 && b.pixels.getPixelAt (x, y).getAlpha() > 96;
    return n;
}

void expectNoLayerOverAnother (const std::vector<Layer>& layers, const std::string& where)
{
    ASSERT_GE (layers.size(), 3u) << where << ": too few controls to compare";
    for (size_t i = 0; i < layers.size(); ++i)
        for (size_t j = i + 1; j < layers.size(); ++j)
            EXPECT_EQ (pixelsDrawnByBoth (layers[i], layers[j]), 0)
                << where << ": " << layers[i].name << " and " << layers[j].name << " are drawn over each other";
}

// The tempo marks the record page's panel draws around its dial, as a layer.
Layer tempoMarks (tempowindow& panel)
{
    juce::Image pixels (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g (pixels);
    const auto marks = juce::Drawable::createFromImageData (EmbeddedResources::tempo_level_png, EmbeddedResources::tempo_level_pngSize);
    marks->drawWithin (g, panel.tempoScaleArea(), juce::RectanglePlacement::centred, 1.0f);
    return { "the tempo marks", panel.tempoScaleArea().getSmallestIntegerContainer(), pixels };
}

const juce::Point<int> kSizes[] = { { 1080, 730 }, { 1600, 1081 } };

TEST (TempoLayout, NoControlOfTheRecordPagesTempoPanelIsDrawnOverAnotherOrOverTheTempoMarks)
{
    ScopedProgramLook look;
    for (const auto size : kSizes)
    {
        tempowindow panel;
        panel.setMode (tempowindow::recordMode);
        panel.setSize (size.x, size.y);
        // The dial drawn at two ends of its travel and in the middle.
        for (const int bpm : { 20, 150, 280 })
        {
            panel.tempoSlider().setValue (bpm, juce::dontSendNotification);
            auto layers = visibleChildren (panel);
            ASSERT_TRUE (panel.tapButton().isVisible());
            layers.push_back (tempoMarks (panel));
            expectNoLayerOverAnother (layers, "record panel " + size.toString().toStdString() + " at " + std::to_string (bpm));
        }
        panel.stopThreads();
    }
}

TEST (TempoLayout, NoControlOfTheRhythmPageOrItsPanelIsDrawnOverAnother)
{
    ScopedProgramLook look;
    for (const auto size : kSizes)
    {
        drumwindow page;
        page.setSize (size.x, size.y);
        expectNoLayerOverAnother (visibleChildren (page), "rhythm page " + size.toString().toStdString());

        auto& panel = page.tempoPanel();
        panel.setSize (size.x, size.y);
        expectNoLayerOverAnother (visibleChildren (panel), "rhythm page's panel " + size.toString().toStdString());
    }
}

// The control stands on its own pictures: a cap behind each button, a white
// field behind the words, and a black line between each cap and the field.
TEST (TempoLayout, TheTempoControlDrawsItsCapsFieldAndSeparatorLines)
{
    ScopedProgramLook look;
    for (const auto size : { juce::Point<int> { 347, 46 }, juce::Point<int> { 414, 44 } })
    {
        tempojiajianzhuanyong control (nullptr);
        control.setSize (size.x, size.y);
        const auto shot = control.createComponentSnapshot (control.getLocalBounds(), true, 1.0f);
        const int mid = size.y / 2;
        const auto left = control.capArea (true), right = control.capArea (false);
        SCOPED_TRACE (size.toString());

        EXPECT_EQ (shot.getPixelAt (left.getRight(), mid).getARGB(), 0xFF000000u);
        EXPECT_EQ (shot.getPixelAt (right.getX() - 1, mid).getARGB(), 0xFF000000u);
        const juce::Colour cap (0xFFDFDEDB);
        EXPECT_TRUE (apptest::isNear (shot.getPixelAt (left.getRight() - 3, mid), cap, 6));
        EXPECT_TRUE (apptest::isNear (shot.getPixelAt (right.getX() + 3, mid), cap, 6));
        // Between the caption and the value.
        EXPECT_TRUE (apptest::isNear (shot.getPixelAt ((int) (0.448 * size.x), mid), juce::Colours::white, 4));
        EXPECT_EQ (shot.getPixelAt ((int) (0.448 * size.x), mid).getAlpha(), 255);
    }
}
} // namespace

namespace
{
// The rows holding the caption's ink in a meter picture: dark on the white
// button, light on the lit one.
juce::Range<int> inkRows (const juce::Image& image, bool lit)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = image.getWidth() / 5; x < image.getWidth() * 4 / 5; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const bool ink = c.getAlpha() > 200 && (lit ? c.getBrightness() > 0.9f && c.getSaturation() < 0.1f : c.getBrightness() < 0.5f);
            if (ink)
            {
                top = top < 0 ? y : top;
                bottom = y + 1;
                break;
            }
        }
    return { std::max (0, top), std::max (0, bottom) };
}
} // namespace

// Every meter is written in one size: a long one such as 12/8 is not shrunk.
TEST (TempoLayout, EveryMeterIsWrittenInOneSize)
{
    const char* meters[] = { "2_2", "1_4", "2_4", "3_4", "4_4", "5_4", "6_4", "3_8", "6_8", "7_8", "9_8", "12_8" };
    for (bool lit : { false, true })
    {
        std::optional<juce::Range<int>> first;
        for (const char* m : meters)
        {
            const auto name = juce::String ("meter_") + m + (lit ? "_on_png" : "_off_png");
            int size = 0;
            const char* data = EmbeddedResources::getNamedResource (name.toRawUTF8(), size);
            ASSERT_NE (data, nullptr) << name;
            const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
            ASSERT_TRUE (image.isValid()) << name;
            const auto rows = inkRows (image, lit);
            ASSERT_GT (rows.getLength(), image.getHeight() / 4) << name;
            if (! first)
                first = rows;
            EXPECT_NEAR (rows.getStart(), first->getStart(), 1) << name;
            EXPECT_NEAR (rows.getEnd(), first->getEnd(), 1) << name;
        }
    }
}
