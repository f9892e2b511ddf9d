// The voice page in the whole program, with the simulated piano behind fake
// ports, and the message boxes of the look and feel. Needs a display.
#include "state/SharedState.h"
#include "app/AppTestSupport.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "base/MyStyle.h"
#include "support/PianoPorts.h"

#include <gtest/gtest.h>

using namespace voicepage;

namespace
{
using apptest::pumpUntil;

// A click on row `row` of a pick list, the way the mouse makes one.
void clickRow (combox_floatinf_windows& list, int row)
{
    const int rowHeight = list.getHeight() / list.visibleRows;
    const int y = row * rowHeight + rowHeight / 2;
    list.pressAt (y);
    list.releaseAt (list.getWidth() / 2, y);
}

class VoicePageInProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSharedState();
        auto p = std::make_unique<PianoPorts>();
        ports = p.get();
        window = std::make_unique<NewProjectApplication::MainWindow> ("Bramwelton 1.02", std::move (p));
        main = &window->content().pageContainer();
        ASSERT_TRUE (pumpUntil ([] { return pianoLink.sendingEnabled.load(); }, 30000)) << "the piano was not identified";
        main->buttonClicked (&main->menuButton (MainWindow::voicePage));
        ports->piano.clearReceived();
    }

    void TearDown() override
    {
        window.reset();
        resetSharedState();
    }

    std::vector<std::string> received()
    {
        std::vector<std::string> out;
        for (auto& m : ports->piano.received())
            out.push_back (toHex (m));
        ports->piano.clearReceived();
        return out;
    }

    PianoPorts* ports = nullptr;
    std::unique_ptr<NewProjectApplication::MainWindow> window;
    MainWindow* main = nullptr;
};
} // namespace

TEST_F (VoicePageInProgram, APickedVoiceAndAMovedSliderReachThePiano)
{
    auto& page = main->voice();
    ASSERT_TRUE (page.isVisible());
    EXPECT_FALSE (page.getNotConnectedOverlay().isVisible());
    EXPECT_EQ (page.voiceLabel (mainPart).getText(), "Grand Piano");

    // The catalogue's 132 voices in three groups of 40, 50 and 42.
    auto& chooser = page.voiceChooser (mainPart);
    EXPECT_EQ (chooser.getGroupList().getNumItems(), 3);
    EXPECT_EQ (chooser.getGroupList().getItemText (2), "Strings & Pads");
    EXPECT_EQ (chooser.getItemList().getNumItems(), 40);

    page.buttonClicked (&page.voiceButton (mainPart));
    EXPECT_TRUE (page.chooserPanel (mainPart).isPanelShowing());
    EXPECT_EQ (chooser.getTitleLabel().getText(), "SELECT MAIN VOICE");
    ASSERT_TRUE (pumpUntil ([&] { return page.chooserPanel (mainPart).getX() == 0; })) << "the chooser slides in";

    // A group picks its first voice at once; then item 3 of it.
    clickRow (chooser.getGroupList(), 2);
    EXPECT_EQ (chooser.getGroupLabel().getText(), "Strings & Pads");
    EXPECT_EQ (chooser.getItemList().getNumItems(), 42);
    clickRow (chooser.getItemList(), 3);
    EXPECT_EQ (received(), (std::vector<std::string> { toHex (hex ("F0 MFR 32 00 00 5A F7")), toHex (hex ("F0 MFR 32 00 00 5D F7")) }));
    EXPECT_EQ (pianoParameters.voiceMain, 93);
    EXPECT_EQ (page.voiceLabel (mainPart).getText(), juce::String (pianoCatalogue.voiceNames[93]));

    // Closing hides only this chooser's panel and sends nothing.
    chooser.buttonClicked (&chooser.getCloseButton());
    EXPECT_FALSE (page.chooserPanel (mainPart).isPanelShowing());
    EXPECT_FALSE (page.chooserPanel (splitPart).isPanelShowing());
    EXPECT_FALSE (page.chooserPanel (layerPart).isPanelShowing());

    page.partSlider (Kind::volume, mainPart).setValue (80, juce::sendNotificationSync);
    EXPECT_EQ (received(), (std::vector<std::string> { toHex (hex ("F0 MFR 32 03 00 50 F7")) }));
}

TEST_F (VoicePageInProgram, AnOpenChooserStaysOpenAcrossAResize)
{
    auto& page = main->voice();
    page.buttonClicked (&page.voiceButton (layerPart));
    ASSERT_TRUE (page.chooserPanel (layerPart).isPanelShowing());
    EXPECT_EQ (page.chooserPanel (layerPart).getName(), "sliderwindowsplit");
    EXPECT_EQ (page.chooserPanel (splitPart).getName(), "sliderwindowsplit");
    EXPECT_EQ (page.chooserPanel (mainPart).getName(), "sliderwindowmain");

    window->setBoundsConstrained ({ 0, 0, 1350, 1000 });
    ASSERT_TRUE (pumpUntil ([&] { return page.getWidth() == main->getWidth() && main->getWidth() == window->getWidth(); }));
    auto& panel = page.chooserPanel (layerPart);
    EXPECT_TRUE (panel.isPanelShowing());
    EXPECT_EQ (panel.getBounds(), page.getLocalBounds());
    EXPECT_EQ (page.voiceChooser (layerPart).getBounds(), page.getLocalBounds()) << "the chooser fills its new panel";
    EXPECT_FALSE (page.chooserPanel (mainPart).isPanelShowing());
    EXPECT_EQ (received(), std::vector<std::string>()) << "opening and resizing send nothing";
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
