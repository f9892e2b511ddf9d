// The voice page in the whole program, with the simulated piano behind fake
// ports, and the message boxes of the look and feel. Needs a display.
#include "app/AppTestSupport.h"
#include "base/MyStyle.h"
#include "support/WholeProgram.h"

#include <stdexcept>

#include <gtest/gtest.h>

using namespace voicepage;

namespace
{
class VoicePageInProgram : public WholeProgramTest
{
protected:
    void SetUp() override
    {
        WholeProgramTest::SetUp();
        ASSERT_TRUE (program->openPage (MainWindow::voicePage));
        ports->piano.clearReceived();
    }

    // The "-" or "+" of an octave control.
    static juce::Button& stepButton (juce::Slider& s, const juce::String& text)
    {
        for (auto* child : s.getChildren())
            if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == text)
                return *b;
        throw std::runtime_error ("no " + text.toStdString() + " button");
    }

    bool panelSettled (Part part)
    {
        auto& panel = main().voice().chooserPanel (part);
        return ! juce::Desktop::getInstance().getAnimator().isAnimating (&panel);
    }

    std::vector<std::string> received()
    {
        std::vector<std::string> out;
        for (auto& m : ports->piano.received())
            out.push_back (toHex (m));
        ports->piano.clearReceived();
        return out;
    }
};
} // namespace

TEST_F (VoicePageInProgram, APickedVoiceAndAMovedSliderReachThePiano)
{
    auto& page = main().voice();
    ASSERT_TRUE (page.isVisible());
    EXPECT_FALSE (page.getNotConnectedOverlay().isVisible());
    EXPECT_EQ (page.voiceLabel (mainPart).getText(), "Grand Piano");

    // The catalogue's 132 voices in three groups of 40, 50 and 42.
    auto& chooser = page.voiceChooser (mainPart);
    EXPECT_EQ (chooser.getGroupList().getNumItems(), 3);
    EXPECT_EQ (chooser.getGroupList().getItemText (2), "Strings & Pads");
    EXPECT_EQ (chooser.getItemList().getNumItems(), 40);

    program->click (page.voiceButton (mainPart));
    EXPECT_TRUE (page.chooserPanel (mainPart).isPanelShowing());
    EXPECT_EQ (chooser.getTitleLabel().getText(), "SELECT MAIN VOICE");
    ASSERT_TRUE (pumpUntil ([&] { return page.chooserPanel (mainPart).getX() == 0 && panelSettled (mainPart); })) << "the chooser slides in";

    // A group picks its first voice at once; then item 3 of it.
    program->clickRow (chooser.getGroupList(), 2);
    EXPECT_EQ (chooser.getGroupLabel().getText(), "Strings & Pads");
    EXPECT_EQ (chooser.getItemList().getNumItems(), 42);
    program->clickRow (chooser.getItemList(), 3);
    EXPECT_EQ (received(), (std::vector<std::string> { toHex (hex ("F0 MFR 32 00 00 5A F7")), toHex (hex ("F0 MFR 32 00 00 5D F7")) }));
    EXPECT_EQ (pianoParameters.voiceMain, 93);
    EXPECT_EQ (page.voiceLabel (mainPart).getText(), juce::String (pianoCatalogue.voiceNames[93]));

    // Closing hides only this chooser's panel and sends nothing; the page takes clicks again.
    program->click (chooser.getCloseButton());
    EXPECT_FALSE (page.chooserPanel (mainPart).isPanelShowing());
    EXPECT_FALSE (page.chooserPanel (splitPart).isPanelShowing());
    EXPECT_FALSE (page.chooserPanel (layerPart).isPanelShowing());
    ASSERT_TRUE (pumpUntil ([&] { return panelSettled (mainPart); }));
    EXPECT_FALSE (page.chooserPanel (mainPart).getBounds().intersects (page.getLocalBounds())) << "slid away";

    // One wheel notch over the main volume: the value it lands on goes out.
    auto& volume = page.partSlider (Kind::volume, mainPart);
    const auto before = volume.getValue();
    program->wheel (volume, 1);
    EXPECT_GT (volume.getValue(), before);
    EXPECT_EQ (received(), (std::vector<std::string> { toHex (hex ("F0 MFR 32 03 00 " + toHex ({ (uint8_t) volume.getValue() }) + " F7")) }));
}

TEST_F (VoicePageInProgram, ModeButtonsAndTheOctaveStepsTakeTheirClicks)
{
    auto& page = main().voice();
    struct Case { Part part; const char* octaveFrame; };
    for (const auto& c : { Case { splitPart, "F0 MFR 32 08 05 3F F7" }, Case { layerPart, "F0 MFR 32 08 06 3F F7" } })
    {
        SCOPED_TRACE (c.part == splitPart ? "split" : "layer");
        program->click (page.modeButton (c.part));
        EXPECT_TRUE (page.modeButton (c.part).getToggleState());
        EXPECT_FALSE (received().empty()) << "the keyboard mode went out";

        auto& octave = page.partSlider (Kind::octave, c.part);
        ASSERT_TRUE (octave.isEnabled());
        ASSERT_EQ (octave.getValue(), 0.0);
        program->click (stepButton (octave, "-"));
        EXPECT_EQ (octave.getValue(), -1.0) << "the OCTAVE caption must not take the press";
        EXPECT_EQ (received(), (std::vector<std::string> { toHex (hex (c.octaveFrame)) }));
        program->click (stepButton (octave, "+"));
        EXPECT_EQ (octave.getValue(), 0.0);
        received();

        program->click (page.modeButton (c.part));
        EXPECT_FALSE (page.modeButton (c.part).getToggleState());
        received();
    }
}

TEST_F (VoicePageInProgram, AnOpenChooserStaysOpenAcrossAResize)
{
    auto& page = main().voice();
    program->click (page.voiceButton (layerPart));
    ASSERT_TRUE (page.chooserPanel (layerPart).isPanelShowing());
    EXPECT_EQ (page.chooserPanel (layerPart).getName(), "sliderwindowsplit");
    EXPECT_EQ (page.chooserPanel (splitPart).getName(), "sliderwindowsplit");
    EXPECT_EQ (page.chooserPanel (mainPart).getName(), "sliderwindowmain");

    program->window().setBoundsConstrained ({ 0, 0, 1350, 1000 });
    ASSERT_TRUE (pumpUntil ([&] { return page.getWidth() == main().getWidth() && main().getWidth() == program->window().getWidth() && panelSettled (layerPart); }));
    auto& panel = page.chooserPanel (layerPart);
    EXPECT_TRUE (panel.isPanelShowing());
    EXPECT_EQ (panel.getBounds(), page.getLocalBounds());
    EXPECT_EQ (page.voiceChooser (layerPart).getBounds(), page.getLocalBounds()) << "the chooser fills its new panel";
    EXPECT_FALSE (page.chooserPanel (mainPart).isPanelShowing());
    EXPECT_EQ (received(), std::vector<std::string>()) << "opening and resizing send nothing";

    // Its close button still takes the click in the new size.
    program->click (page.voiceChooser (layerPart).getCloseButton());
    EXPECT_FALSE (panel.isPanelShowing());
}

TEST (MessageBox, TwoButtonsInThePalette)
{
    MyStyle style;
    juce::LookAndFeel::setDefaultLookAndFeel (&style);
    {
        std::unique_ptr<juce::AlertWindow> standard (style.LookAndFeel_V2::createAlertWindow (
            "Warning", "Do you want to connect?", "Yes", "No", {}, juce::MessageBoxIconType::QuestionIcon, 2, nullptr));
        std::unique_ptr<juce::AlertWindow> box (style.createAlertWindow (
            "Warning", "Do you want to connect?", "Yes", "No", {}, juce::MessageBoxIconType::QuestionIcon, 2, nullptr));
        EXPECT_EQ (box->getWidth(), standard->getWidth() + 50);
        EXPECT_EQ (box->getHeight(), standard->getHeight() + 50);
        EXPECT_EQ (box->getBounds().getCentre(), standard->getBounds().getCentre());
        EXPECT_EQ (box->findColour (juce::AlertWindow::textColourId).getARGB(), mystyle::palette::textGrey);

        int buttons = 0;
        for (auto* child : box->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child))
            {
                ++buttons;
                EXPECT_EQ (b->findColour (juce::TextButton::buttonColourId).getARGB(), mystyle::palette::accent);
                EXPECT_EQ (b->findColour (juce::TextButton::textColourOffId).getARGB(), mystyle::palette::white);
            }
        EXPECT_EQ (buttons, 2);

        // Drawn: light panel grey, grey text, accent buttons with white words.
        const auto image = box->createComponentSnapshot (box->getLocalBounds(), true, 1.0f);
        EXPECT_EQ (image.getPixelAt (box->getWidth() - 6, 6), juce::Colour (mystyle::palette::panelGrey));
        int greyText = 0;
        for (int y = 25; y < 70; ++y)
            for (int x = 80; x < box->getWidth() - 10; ++x)
                greyText += image.getPixelAt (x, y).getARGB() == mystyle::palette::textGrey ? 1 : 0;
        EXPECT_GT (greyText, 10) << "the message in 0xFF595757";
        juce::TextButton* yes = nullptr;
        for (auto* child : box->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == "Yes")
                yes = b;
        ASSERT_NE (yes, nullptr);
        const auto area = yes->getBounds();
        int accent = 0, whiteText = 0;
        for (int y = area.getY() + 3; y < area.getBottom() - 3; ++y)
            for (int x = area.getX() + 3; x < area.getRight() - 3; ++x)
            {
                const auto c = image.getPixelAt (x, y).getARGB();
                accent += c == mystyle::palette::accent ? 1 : 0;
                whiteText += c == mystyle::palette::white ? 1 : 0;
            }
        EXPECT_GT (accent, area.getWidth() * area.getHeight() / 3);
        EXPECT_GT (whiteText, 10) << "the button's word in white";
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (NamedModeButton, LightsWhileTheMouseIsOverIt)
{
    MyStyle style;
    juce::Component holder;
    juce::TextButton mode ("mode1");
    holder.setLookAndFeel (&style);
    holder.addAndMakeVisible (mode);
    mode.setBounds (0, 0, 120, 40);
    holder.setBounds (100, 100, 200, 100);
    holder.addToDesktop (0);
    holder.setVisible (true);

    const auto fill = [&]
    {
        juce::Image image (juce::Image::RGB, 120, 40, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        style.drawButtonBackground (g, mode, {}, mode.isOver(), mode.isDown());
        return image.getPixelAt (60, 20);
    };

    // The pointer as the window system reports it to the window.
    const auto pointerAt = [&] (juce::Point<float> p)
    {
        holder.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, {}, juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    };
    ASSERT_NE (holder.getPeer(), nullptr);
    const auto atRest = juce::Colours::white.overlaidWith (juce::Colour (mystyle::palette::accentAtRest));

    pointerAt ({ 180.0f, 80.0f });
    EXPECT_FALSE (mode.isOver());
    EXPECT_TRUE (apptest::isNear (fill(), atRest, 2));

    pointerAt ({ 60.0f, 20.0f });
    EXPECT_TRUE (mode.isOver());
    EXPECT_TRUE (apptest::isNear (fill(), juce::Colour (mystyle::palette::accent), 2)) << "lit while hovered";

    mode.setEnabled (false);
    EXPECT_TRUE (apptest::isNear (fill(), atRest, 2)) << "a disabled button does not light";
    mode.setEnabled (true);

    pointerAt ({ 180.0f, 80.0f });
    EXPECT_FALSE (mode.isOver());
    mode.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (apptest::isNear (fill(), juce::Colour (mystyle::palette::accent), 2)) << "lit while on";

    holder.removeFromDesktop();
    holder.setLookAndFeel (nullptr);
}
