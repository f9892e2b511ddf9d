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
        // Each test opens the voice page in the full program, then clears the piano port so
        // startup traffic is not counted.
        ASSERT_TRUE (program->openPage (MainWindow::voicePage));
        ports->piano.clearReceived();
    }

    // The "-" or "+" of an octave control.
    static juce::Button& stepButton (juce::Slider& s, const juce::String& text)
    {
        // The step buttons are child buttons of the slider found by their text. If none matches,
        // the function throws, so a missing button stops the test with a message instead of a null
        // reference.
        for (auto* child : s.getChildren())
            if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == text)
                return *b;
        throw std::runtime_error ("no " + text.toStdString() + " button");
    }

    bool panelSettled (Part part)
    {
        auto& panel = main().voice().chooserPanel (part);
        // A panel counts as settled once the desktop animator is no longer moving it. Position
        // checks are only meaningful after that.
        return ! juce::Desktop::getInstance().getAnimator().isAnimating (&panel);
    }

    std::vector<std::string> received()
    {
        std::vector<std::string> out;
        // Converts each message the piano port received to hex and then clears the port, so each
        // call returns only the traffic since the previous call.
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
    // The simulated piano's catalogue starts MAIN on "Grand Piano", and the first group shows 40
    // items.
    EXPECT_EQ (page.voiceLabel (mainPart).getText(), "Grand Piano");

    // The catalogue's 132 voices in three groups of 40, 50 and 42.
    auto& chooser = page.voiceChooser (mainPart);
    EXPECT_EQ (chooser.getGroupList().getNumItems(), 3);
    EXPECT_EQ (chooser.getGroupList().getItemText (2), "Strings & Pads");
    EXPECT_EQ (chooser.getItemList().getNumItems(), 40);

    program->click (page.voiceButton (mainPart));
    EXPECT_TRUE (page.chooserPanel (mainPart).isPanelShowing());
    EXPECT_EQ (chooser.getTitleLabel().getText(), "SELECT MAIN VOICE");
    // The panel slides in by animation, so the test pumps messages until it reaches x 0 and stops
    // moving.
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
    // After closing, the panel slides out, and it must end fully outside the page's bounds.
    ASSERT_TRUE (pumpUntil ([&] { return panelSettled (mainPart); }));
    EXPECT_FALSE (page.chooserPanel (mainPart).getBounds().intersects (page.getLocalBounds())) << "slid away";

    // One wheel notch over the main volume: the value it lands on goes out.
    auto& volume = page.partSlider (Kind::volume, mainPart);
    const auto before = volume.getValue();
    program->wheel (volume, 1);
    EXPECT_GT (volume.getValue(), before);
    // The expected frame is built from the slider's new value after the wheel notch, so the test
    // does not depend on the wheel step size.
    EXPECT_EQ (received(), (std::vector<std::string> { toHex (hex ("F0 MFR 32 03 00 " + toHex ({ (uint8_t) volume.getValue() }) + " F7")) }));
}

TEST_F (VoicePageInProgram, OneWheelNotchScrollsTheVoiceList)
{
    auto& page = main().voice();
    auto& list = page.voiceChooser (mainPart).getItemList();
    program->click (page.voiceButton (mainPart));
    ASSERT_TRUE (pumpUntil ([&] { return page.chooserPanel (mainPart).getX() == 0 && panelSettled (mainPart); }));
    // The 40-row list must be longer than its view, or scrolling it would do nothing.
    ASSERT_TRUE (list.isScrolling());
    const int first = list.getScrollOffset();
    program->wheel (list, -1);
    // A negative wheel delta moves the offset down by one row, and the opposite notch restores it.
    EXPECT_EQ (list.getScrollOffset(), first - 1) << "one notch towards the player shows the next row";
    program->wheel (list, 1);
    EXPECT_EQ (list.getScrollOffset(), first);
    EXPECT_TRUE (received().empty());
}

TEST_F (VoicePageInProgram, ModeButtonsAndTheOctaveStepsTakeTheirClicks)
{
    auto& page = main().voice();
    struct Case { Part part; const char* octaveFrame; };
    // Octave -1 goes out as 64 - 1 = 0x3F. The sub-byte 05 or 06 selects the split or layer part.
    for (const auto& c : { Case { splitPart, "F0 MFR 32 08 05 3F F7" }, Case { layerPart, "F0 MFR 32 08 06 3F F7" } })
    {
        SCOPED_TRACE (c.part == splitPart ? "split" : "layer");
        program->click (page.modeButton (c.part));
        EXPECT_TRUE (page.modeButton (c.part).getToggleState());
        EXPECT_FALSE (received().empty()) << "the keyboard mode went out";

        auto& octave = page.partSlider (Kind::octave, c.part);
        ASSERT_TRUE (octave.isEnabled());
        ASSERT_EQ (octave.getValue(), 0.0);
        // The click goes through the window system at the button's place, so the slider's caption
        // must not cover the step button.
        program->click (stepButton (octave, "-"));
        EXPECT_EQ (octave.getValue(), -1.0) << "the OCTAVE caption must not take the press";
        EXPECT_EQ (received(), (std::vector<std::string> { toHex (hex (c.octaveFrame)) }));
        program->click (stepButton (octave, "+"));
        EXPECT_EQ (octave.getValue(), 0.0);
        received();

        // The mode is switched off again, so the next case starts from single mode.
        program->click (page.modeButton (c.part));
        EXPECT_FALSE (page.modeButton (c.part).getToggleState());
        received();
    }
}

// With layer only there is no split point to set: the point sliders stay on
// the page but take no drag. With split and layer the same drag moves them.
TEST_F (VoicePageInProgram, LayerOnlyLeavesTheSplitPointWhereItIs)
{
    auto& page = main().voice();
    auto& first = page.getSplitPointSlider();
    auto& second = page.getSplitPointSlider2();
    // From the slider's visible centre, a quarter of its width to one side.
    const auto dragAcross = [&] (juce::Slider& s, int quarters)
    {
        // visibleCentre is in the top-level window's coordinates, so it is converted to the
        // slider's own space before the drag.
        const auto from = s.getLocalPoint (s.getTopLevelComponent(), WholeProgram::visibleCentre (s));
        program->drag (s, from, from + juce::Point<int> (quarters * s.getWidth() / 4, 0));
        // Pending messages are delivered so any frame the drag caused has reached the piano port
        // before it is read.
        deliverPendingMessages();
    };

    program->click (page.modeButton (splitPart));
    program->click (page.modeButton (layerPart));
    ASSERT_TRUE (page.modeButton (splitPart).getToggleState() && page.modeButton (layerPart).getToggleState());
    ASSERT_TRUE (first.isShowing() && second.isShowing());
    received();
    const auto start = first.getValue();
    dragAcross (second, 1);
    // With split and layer on, dragging the second slider moves the first as well and sends a
    // frame.
    ASSERT_NE (first.getValue(), start) << "with split and layer the drag moves the point";
    ASSERT_FALSE (received().empty());

    // Pressing SPLIT again leaves layer only.
    program->click (page.modeButton (splitPart));
    ASSERT_TRUE (! page.modeButton (splitPart).getToggleState() && page.modeButton (layerPart).getToggleState());
    received();
    const auto point = pianoParameters.splitPoint;
    for (juce::Slider* s : { &first, &second })
    {
        SCOPED_TRACE (s == &first ? "the split point slider" : "the second point slider");
        EXPECT_TRUE (s->isShowing());
        EXPECT_FALSE (s->isEnabled());
        const auto before = std::make_pair (first.getValue(), second.getValue());
        // Each drag ends away from where the drag before it ended.
        dragAcross (*s, s == &first ? -1 : 1);
        EXPECT_EQ (std::make_pair (first.getValue(), second.getValue()), before) << "the drag moved the point";
        EXPECT_TRUE (received().empty()) << "something went to the piano";
        EXPECT_EQ (pianoParameters.splitPoint, point);
    }
}

// The twin warning is modal: a click on it where a control lies beneath, or
// beside it, reaches nothing behind it, and one click on its OK closes it.
TEST_F (VoicePageInProgram, TheTwinWarningTakesEveryClickAndItsOKClosesItAtOnce)
{
    auto& page = main().voice();
    program->click (page.getTwinButton());
    ASSERT_TRUE (page.getTwinButton().getToggleState());
    received();

    // With twin on, the split voice button is refused, and the page opens a warning box
    // asynchronously.
    program->click (page.voiceButton (splitPart));
    ASSERT_TRUE (pumpUntil ([] { return WholeProgram::openBox() != nullptr; }));
    EXPECT_TRUE (WholeProgram::openBoxText().containsIgnoreCase ("twin mode")) << WholeProgram::openBoxText();
    auto* box = WholeProgram::openBox();
    // In screen coordinates: the box may be a window of its own or lie inside the program's.
    const auto onScreen = [this] (juce::Component& c) { return program->window().localPointToGlobal (WholeProgram::visibleCentre (c)); };
    const auto boxArea = box->getScreenBounds();

    // Every enabled step button of MAIN, whether the box covers it or not.
    std::vector<juce::Button*> covered, beside;
    for (int k = 0; k < kindCount; ++k)
        for (auto* child : page.partSlider ((Kind) k, mainPart).getChildren())
            if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->isShowing() && b->isEnabled())
                (boxArea.contains (onScreen (*b)) ? covered : beside).push_back (b);
    ASSERT_FALSE (covered.empty() && beside.empty());
    const auto before = [&]
    {
        std::vector<double> v;
        for (int k = 0; k < kindCount; ++k)
            v.push_back (page.partSlider ((Kind) k, mainPart).getValue());
        return v;
    };
    const auto values = before();
    const auto overABoxButton = [box] (juce::Point<int> at)
    {
        for (auto* child : box->getChildren())
            if (dynamic_cast<juce::Button*> (child) != nullptr && child->getScreenBounds().contains (at))
                return true;
        return false;
    };
    for (auto* b : covered)
    {
        // Pressed where the player sees the box (its OK comes last, below):
        // through the box's own window when it has one.
        const auto at = onScreen (*b);
        // Points that land on one of the box's own buttons are skipped, so that only OK, pressed
        // later, can close the box.
        if (overABoxButton (at))
            continue;
        // The press is sent to whichever window shows the box at that point: the box's own desktop
        // window, or the program window that contains it.
        if (box->isOnDesktop())
            program->clickAt (*box, box->getLocalPoint (nullptr, at));
        else
            program->clickAt (program->window().getLocalPoint (nullptr, at));
    }
    for (auto* b : beside)
        program->click (*b);
    deliverPendingMessages();
    // Every MAIN control still holds its value, the piano received nothing and the split chooser
    // did not open.
    EXPECT_EQ (before(), values) << "a click reached a control behind the box";
    EXPECT_TRUE (received().empty());
    EXPECT_FALSE (page.chooserPanel (splitPart).isPanelShowing());
    ASSERT_EQ (WholeProgram::openBox(), box) << "the box is still up";

    // One click on OK, through the window system like any other.
    juce::Button* ok = nullptr;
    for (auto* child : box->getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == "OK")
            ok = b;
    ASSERT_NE (ok, nullptr);
    // SafePointer becomes null when the box is deleted, which shows the box closed after one
    // click.
    juce::Component::SafePointer<juce::AlertWindow> open (box);
    program->click (*ok);
    EXPECT_TRUE (pumpUntil ([&open] { return open == nullptr; })) << "OK closes the box at the first click";
    deliverPendingMessages();
    EXPECT_EQ (before(), values) << "nor does the press on OK reach what lies beneath it";
    EXPECT_TRUE (received().empty());
    auto& octave = page.partSlider (Kind::octave, mainPart);
    program->click (stepButton (octave, "-"));
    // A step on MAIN's octave now changes it by one, so the page takes input again after the box.
    EXPECT_EQ (octave.getValue(), values[(size_t) Kind::octave] - 1) << "after the box the page takes clicks again";
}

// Twin mode: no SPLIT or LAYER control changes a setting or sends. The mode
// disables them; the piano's per-part features enable some again, and a press
// on one of those only shows the twin warning.
TEST_F (VoicePageInProgram, TwinModeKeepsTheSplitAndLayerControlsFromThePiano)
{
    auto& page = main().voice();
    program->click (page.getTwinButton());
    ASSERT_TRUE (page.getTwinButton().getToggleState());
    received();
    // Snapshot of the whole block, to compare byte for byte after the attempts.
    const auto slots = pianoParameters;
    int warned = 0;
    for (const Part part : { splitPart, layerPart })
        for (int k = 0; k < kindCount; ++k)
        {
            auto& s = page.partSlider ((Kind) k, part);
            // A feature byte of 2 or more is the only thing that re-enables a split or layer
            // control in twin mode.
            const bool perPart = pianoCatalogue.partFeatures[(size_t) k] >= 2;
            EXPECT_EQ (s.isEnabled(), perPart) << "kind " << k << " part " << part;
            // The wheel is turned on every control. A disabled one must do nothing, and an enabled
            // one must only raise the warning, which is answered with OK.
            program->wheel (s, 1);
            if (! s.isEnabled())
                continue;
            ASSERT_TRUE (pumpUntil ([] { return WholeProgram::openBox() != nullptr; })) << "kind " << k << " part " << part;
            EXPECT_TRUE (WholeProgram::openBoxText().containsIgnoreCase ("twin mode"));
            ASSERT_TRUE (program->answer ("OK"));
            ++warned;
        }
    deliverPendingMessages();
    // At least one control must have been enabled, or the warning path would not have been
    // exercised.
    EXPECT_GT (warned, 0);
    EXPECT_TRUE (received().empty());
    EXPECT_EQ (std::memcmp (&slots, &pianoParameters, sizeof (slots)), 0) << "nothing stored";

    program->click (page.getTwinButton());
    EXPECT_TRUE (page.partSlider (Kind::volume, splitPart).isEnabled()) << "leaving twin enables them again";
}

TEST_F (VoicePageInProgram, AnOpenChooserStaysOpenAcrossAResize)
{
    auto& page = main().voice();
    program->click (page.voiceButton (layerPart));
    ASSERT_TRUE (page.chooserPanel (layerPart).isPanelShowing());
    // Split and layer share the same panel name, and MAIN has its own.
    EXPECT_EQ (page.chooserPanel (layerPart).getName(), "sliderwindowsplit");
    EXPECT_EQ (page.chooserPanel (splitPart).getName(), "sliderwindowsplit");
    EXPECT_EQ (page.chooserPanel (mainPart).getName(), "sliderwindowmain");

    program->window().setBoundsConstrained ({ 0, 0, 1350, 1000 });
    // The resize reaches the page through the main component. The test waits until the page, the
    // main component and the window all have the new width and the panel has stopped moving.
    ASSERT_TRUE (pumpUntil ([&] { return page.getWidth() == main().getWidth() && main().getWidth() == program->window().getWidth() && panelSettled (layerPart); }));
    auto& panel = page.chooserPanel (layerPart);
    EXPECT_TRUE (panel.isPanelShowing());
    // The open panel and its chooser follow the page's new bounds instead of keeping the old size.
    EXPECT_EQ (panel.getBounds(), page.getLocalBounds());
    EXPECT_EQ (page.voiceChooser (layerPart).getBounds(), page.getLocalBounds()) << "the chooser fills its new panel";
    EXPECT_FALSE (page.chooserPanel (mainPart).isPanelShowing());
    EXPECT_EQ (received(), std::vector<std::string>()) << "opening and resizing send nothing";

    // Its close button still takes the click in the new size.
    program->click (page.voiceChooser (layerPart).getCloseButton());
    EXPECT_FALSE (panel.isPanelShowing());
}

// The warning icon keeps its size, but no letter of the title or the message
// is drawn over it: found by colour in the rendered box.
TEST (MessageBox, TheWarningIconCoversNoText)
{
    MyStyle style;
    // The style is set as the default so the box and its buttons draw with it. The inner block
    // destroys the box before the default is reset and before the style goes out of scope.
    juce::LookAndFeel::setDefaultLookAndFeel (&style);
    {
        std::unique_ptr<juce::AlertWindow> box (style.createAlertWindow (
            "Warning", "Not possible when using Twin mode.", "OK", {}, {}, juce::MessageBoxIconType::WarningIcon, 1, nullptr));
        const auto image = box->createComponentSnapshot (box->getLocalBounds(), true, 1.0f);
        // Starts at the box height and is lowered to the top of the highest button, bounding the
        // area of the title, message and icon.
        int buttonTop = box->getHeight();
        for (auto* child : box->getChildren())
            if (dynamic_cast<juce::Button*> (child) != nullptr)
                buttonTop = juce::jmin (buttonTop, child->getY());

        // The icon: every accent pixel above the button.
        juce::Rectangle<int> icon;
        // The icon is found as the bounding box of every pixel exactly in the accent colour above
        // the buttons.
        for (int y = 0; y < buttonTop; ++y)
            for (int x = 0; x < box->getWidth(); ++x)
                if (image.getPixelAt (x, y).getARGB() == mystyle::palette::accent)
                    icon = icon.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : icon.getUnion ({ x, y, 1, 1 });
        ASSERT_GT (icon.getWidth(), 80) << "the icon keeps its size";
        ASSERT_GT (icon.getHeight(), 80);

        const auto isText = [&image] (int x, int y) { return image.getPixelAt (x, y).getBrightness() < 0.5f; };
        int textInIcon = 0, textElsewhere = 0;
        // A 2-pixel margin skips the box's outline. Dark pixels inside the icon count as text
        // drawn over it, and dark pixels elsewhere show the text was drawn at all.
        for (int y = 2; y < buttonTop; ++y)
            for (int x = 2; x < box->getWidth() - 2; ++x)
                if (isText (x, y))
                    ++(icon.contains (x, y) ? textInIcon : textElsewhere);
        EXPECT_EQ (textInIcon, 0) << "text drawn over the icon at " << icon.toString();
        EXPECT_GT (textElsewhere, 50) << "the title and the message are drawn";
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

// Questions and information wear a round icon in the faint accent, with
// their character cut out to the box's ground; warnings a triangle in the
// full accent.
TEST (MessageBox, TheQuestionIconIsAFaintAccentDiscWithItsMarkCutOut)
{
    MyStyle style;
    juce::LookAndFeel::setDefaultLookAndFeel (&style);
    {
        const auto ground = juce::Colour (mystyle::palette::panelGrey);
        const auto faint = ground.overlaidWith (juce::Colour (mystyle::palette::accentIcon));
        for (const auto type : { juce::MessageBoxIconType::QuestionIcon, juce::MessageBoxIconType::InfoIcon })
        {
            std::unique_ptr<juce::AlertWindow> box (
                style.createAlertWindow ("Warning", "Do you want to connect?", "Yes", "No", {}, type, 2, nullptr));
            const auto image = box->createComponentSnapshot (box->getLocalBounds(), true, 1.0f);
            // The icon: a disc of the box's height + 20 at most 130, from
            // a tenth of its size above and left of the corner.
            const int size = juce::jmin (130, box->getHeight() - 2 + 20);
            // Integer division truncates toward zero, so 130 / -10 is -13.
            const juce::Point<int> centre { size / -10 + size / 2, size / -10 + size / 2 };
            // Left of the character, inside the disc.
            const auto disc = image.getPixelAt (centre.x - size * 3 / 10, centre.y);
            EXPECT_TRUE (apptest::isNear (disc, faint, 3)) << disc.toDisplayString (true) << " not " << faint.toDisplayString (true);
            EXPECT_FALSE (apptest::isNear (disc, juce::Colour (mystyle::palette::accent), 20)) << "the full accent is the warning's";
            // The character's middle stroke is the ground again.
            int cut = 0;
            // Scans down the icon's middle column for size / 4 above and below the centre. More
            // than three pixels of the ground colour show the mark is cut out.
            for (int y = centre.y - size / 4; y < centre.y + size / 4; ++y)
                cut += apptest::isNear (image.getPixelAt (centre.x, y), ground, 3) ? 1 : 0;
            EXPECT_GT (cut, 3) << "the mark is cut out of the disc";
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (MessageBox, TwoButtonsInThePalette)
{
    MyStyle style;
    juce::LookAndFeel::setDefaultLookAndFeel (&style);
    {
        // The base look and feel's version is built as the reference for size and centre.
        std::unique_ptr<juce::AlertWindow> standard (style.LookAndFeel_V2::createAlertWindow (
            "Warning", "Do you want to connect?", "Yes", "No", {}, juce::MessageBoxIconType::QuestionIcon, 2, nullptr));
        std::unique_ptr<juce::AlertWindow> box (style.createAlertWindow (
            "Warning", "Do you want to connect?", "Yes", "No", {}, juce::MessageBoxIconType::QuestionIcon, 2, nullptr));
        // The styled box is 50 larger in each direction and shares the reference's centre, so it
        // grows equally on every side.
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
        // A point 6 pixels in from the top-right corner must be the panel grey ground.
        EXPECT_EQ (image.getPixelAt (box->getWidth() - 6, 6), juce::Colour (mystyle::palette::panelGrey));
        int greyText = 0;
        // This band, to the right of the icon, is where the message is drawn.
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
        // Insets of 3 pixels skip the button's edge. More than a third of the inner area must be
        // accent, with some pure white pixels for the word.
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
    // The holder is put on the desktop so it gets a peer. Mouse events must come through that peer
    // for isOver to change.
    holder.addToDesktop (0);
    holder.setVisible (true);

    const auto fill = [&]
    {
        // The background is drawn into a fresh white image with the button's current hover and
        // down states, and the centre pixel is read back.
        juce::Image image (juce::Image::RGB, 120, 40, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        style.drawButtonBackground (g, mode, {}, mode.isOver(), mode.isDown());
        return image.getPixelAt (60, 20);
    };

    // The pointer as the window system reports it to the window.
    const auto pointerAt = [&] (juce::Point<float> p)
    {
        // The position is in the holder's coordinates. The button fills 0..120 by 0..40, so (180,
        // 80) is off it and (60, 20) is on it.
        holder.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, {}, juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    };
    // Checked before any pointerAt call, since the lambda uses the peer.
    ASSERT_NE (holder.getPeer(), nullptr);
    const auto atRest = juce::Colours::white.overlaidWith (juce::Colour (mystyle::palette::accentAtRest));

    pointerAt ({ 180.0f, 80.0f });
    EXPECT_FALSE (mode.isOver());
    EXPECT_TRUE (apptest::isNear (fill(), atRest, 2));

    pointerAt ({ 60.0f, 20.0f });
    EXPECT_TRUE (mode.isOver());
    EXPECT_TRUE (apptest::isNear (fill(), juce::Colour (mystyle::palette::accent), 2)) << "lit while hovered";

    // The button is disabled while the pointer is still over it, so this checks that disabled wins
    // over hover.
    mode.setEnabled (false);
    EXPECT_TRUE (apptest::isNear (fill(), atRest, 2)) << "a disabled button does not light";
    mode.setEnabled (true);

    pointerAt ({ 180.0f, 80.0f });
    EXPECT_FALSE (mode.isOver());
    // The pointer is moved away first, so the lit colour here comes from the toggle state alone.
    mode.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (apptest::isNear (fill(), juce::Colour (mystyle::palette::accent), 2)) << "lit while on";

    // The button is removed from the desktop and the look and feel is cleared before the local
    // style is destroyed.
    holder.removeFromDesktop();
    holder.setLookAndFeel (nullptr);
}
