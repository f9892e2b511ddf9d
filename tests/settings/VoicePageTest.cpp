/*
 * Drives the voice page against a simulated piano linked byte for byte, checking what each control
 * sends and stores. Reports from the piano move controls without echoing frames back. Keyboard
 * modes rewrite their bits in the link's mode byte, and twin mode pins the point and refuses split
 * and layer actions. Feature bytes enable part controls, and hostile catalogue sizes are clamped
 * to the chooser tables. The fixture wires the page into the link before any report arrives, and
 * the tests use sent() to collect the frames the piano received since the last call.
 */
#include "app/FakePageOwner.h"
#include "pages/Voicewindow.h"
#include "support/LinkFixture.h"

#include <gtest/gtest.h>

using namespace voicepage;

namespace
{
// The voice page on a link whose devices are open on a simulated piano, with
// the catalogue ended: what the page sends reaches the piano byte for byte.
class VoicePage : public ConnectedLink
{
protected:
    // The order matters. The link must know the page before the mode report below, or that report
    // would reach no page.
    void SetUp() override
    {
        ConnectedLink::SetUp();
        page = std::make_unique<Voicewindow>();
        link->voicePage = page.get();
        page->setMidiLink (link.get());
        page->owner = &owner;
        // The piano's mode byte as a connected piano has reported it.
        fromPiano (hex ("F0 MFR 32 02 00 00 F7"));
        // The result is discarded so that only frames caused by the test itself are compared
        // later.
        sent();
    }

    // The link's pointer is cleared before the page is destroyed, so the link never holds a
    // pointer to a freed page while the fixture tears down.
    void TearDown() override
    {
        link->voicePage = nullptr;
        page.reset();
        ConnectedLink::TearDown();
    }

    void click (juce::Button& b)
    {
        // Flips the toggle without notification and then calls buttonClicked directly, so the
        // handler sees the new state exactly as after a real click.
        b.setToggleState (!b.getToggleState(), juce::dontSendNotification); // as a click on a toggling button
        page->buttonClicked (&b);
    }
    // A synchronous notification runs the page's slider handler before setValue returns, so the
    // frame is already out when sent() is read.
    void move (juce::Slider& s, double v) { s.setValue (v, juce::sendNotificationSync); }
    juce::Slider& control (Kind k, Part p) { return page->partSlider (k, p); }

    std::unique_ptr<Voicewindow> page;
    FakePageOwner owner;
    const juce::StringArray& warnings = owner.warnings;
};
} // namespace

TEST_F (VoicePage, EachControlSendsItsFrameThroughTheLinkAndStoresItsValue)
{
    struct Case
    {
        Kind kind;
        Part part;
        int value;
        const char* frame;
        ParameterId id;
    };
    // Volume goes out unchanged (90 is 0x5A). Octave, pan and tune go out offset by 64, so pan -10
    // becomes 0x36 and pan -64 becomes 0x00. Reverb and chorus use their own command byte with one
    // sub-byte per part.
    const Case table[] = {
        { Kind::volume, mainPart, 90, "F0 MFR 32 03 00 5A F7", 6 },
        { Kind::volume, splitPart, 91, "F0 MFR 32 03 01 5B F7", 7 },
        { Kind::volume, layerPart, 92, "F0 MFR 32 03 02 5C F7", 8 },
        { Kind::octave, mainPart, 1, "F0 MFR 32 08 04 41 F7", 21 },
        { Kind::octave, splitPart, -2, "F0 MFR 32 08 05 3E F7", 22 },
        { Kind::octave, layerPart, 2, "F0 MFR 32 08 06 42 F7", 23 },
        { Kind::pan, mainPart, -10, "F0 MFR 32 08 07 36 F7", 24 },
        { Kind::pan, splitPart, 63, "F0 MFR 32 08 08 7F F7", 25 },
        { Kind::pan, layerPart, -64, "F0 MFR 32 08 09 00 F7", 26 },
        { Kind::tune, mainPart, 5, "F0 MFR 32 08 01 45 F7", 27 },
        { Kind::tune, splitPart, -5, "F0 MFR 32 08 02 3B F7", 30 },
        { Kind::tune, layerPart, 7, "F0 MFR 32 08 03 47 F7", 33 },
        { Kind::reverbLevel, mainPart, 33, "F0 MFR 32 09 02 21 F7", 46 },
        { Kind::reverbLevel, splitPart, 34, "F0 MFR 32 09 04 22 F7", 47 },
        { Kind::reverbLevel, layerPart, 35, "F0 MFR 32 09 06 23 F7", 45 },
        { Kind::chorusLevel, mainPart, 44, "F0 MFR 32 09 03 2C F7", 51 },
        { Kind::chorusLevel, splitPart, 45, "F0 MFR 32 09 05 2D F7", 52 },
        { Kind::chorusLevel, layerPart, 46, "F0 MFR 32 09 07 2E F7", 50 },
    };
    for (const auto& c : table)
    {
        move (control (c.kind, c.part), c.value);
        EXPECT_EQ (sent(), std::vector<std::string> { toHex (hex (c.frame)) }) << "id " << c.id;
        // parameterSlot gives the stored value for the id, showing that each move also updates the
        // parameter block a settings file saves.
        EXPECT_EQ (*parameterSlot (c.id), c.value) << "id " << c.id;
    }
    EXPECT_TRUE (warnings.isEmpty());

    // The split point: id 5 with the key index, the key lit on the echo channel.
    move (page->getSplitPointSlider(), 3);
    // The result is discarded so that the next check sees only the frame for moving to key 0.
    sent();
    EXPECT_EQ (pianoParameters.splitPoint, 3) << "stored when moved";
    move (page->getSplitPointSlider(), 0);
    // The split point goes out as key index + 1, so index 0 sends 01 and index 87 sends 0x58 (88).
    EXPECT_EQ (sent(), std::vector<std::string> { toHex (hex ("F0 MFR 32 02 01 01 F7")) });
    EXPECT_EQ (pianoParameters.splitPoint, 0);
    // The chosen key lights on the echo channel 16 as MIDI note index + 21, here 21 for index 0.
    EXPECT_TRUE (page->keyEchoState().isNoteOn (16, 21));
    EXPECT_EQ (page->getPointLabel().getText(), "SPLIT POINT: A-1:21  ");
    move (page->getSplitPointSlider2(), 87);
    EXPECT_EQ (sent(), std::vector<std::string> { toHex (hex ("F0 MFR 32 02 01 58 F7")) });
    // Moving either point slider moves the other and sends one frame.
    EXPECT_EQ (page->getSplitPointSlider().getValue(), 87.0) << "the two point sliders move together";
    EXPECT_EQ (pianoParameters.splitPoint, 87);
    // Only the current key stays lit, so the earlier note 21 goes off when 108 lights.
    EXPECT_FALSE (page->keyEchoState().isNoteOn (16, 21));
    EXPECT_TRUE (page->keyEchoState().isNoteOn (16, 108));
    EXPECT_EQ (page->getPointLabel().getText(), "SPLIT POINT: C7:108  ");
}

TEST_F (VoicePage, ReportsMoveTheControlsWithoutSendingAnything)
{
    // Each report arrives as the page would receive it from the piano. The checks below show the
    // controls move, and the last check shows nothing is sent back.
    fromPiano (hex ("F0 MFR 32 03 01 2A F7")); // split volume 42
    fromPiano (hex ("F0 MFR 32 08 07 30 F7")); // main pan -16
    fromPiano (hex ("F0 MFR 32 09 06 11 F7")); // layer reverb 17
    fromPiano (hex ("F0 MFR 32 08 06 3F F7")); // layer octave -1
    // The report carries key index + 1, here 0x29 (41), so the page shows key index 40.
    fromPiano (hex ("F0 MFR 32 02 01 29 F7")); // split point key index 40
    EXPECT_EQ (control (Kind::volume, splitPart).getValue(), 42.0);
    EXPECT_EQ (control (Kind::pan, mainPart).getValue(), -16.0);
    EXPECT_EQ (control (Kind::reverbLevel, layerPart).getValue(), 17.0);
    EXPECT_EQ (control (Kind::octave, layerPart).getValue(), -1.0);
    EXPECT_EQ (page->splitPointKey, 40);
    EXPECT_EQ (page->getSplitPointSlider2().getValue(), 40.0);

    // A mode report moves the toggles and the point sliders.
    fromPiano (hex ("F0 MFR 32 02 00 03 F7"));
    // Mode byte 03 sets both the split and layer bits, and twin stays off.
    EXPECT_TRUE (page->splitOn && page->layerOn && !page->twinOn);
    EXPECT_TRUE (page->modeButton (splitPart).getToggleState());
    EXPECT_TRUE (page->getSplitPointSlider().isVisible() && page->getSplitPointSlider2().isVisible());

    // Directly, as the settings file calls it: the page stores nothing itself.
    const auto before = pianoParameters.volumeMain;
    // updateParameter only moves the control. The block keeps its old value because the caller
    // (the settings file) is the one that stores it.
    page->updateParameter (pid::volumeMain, 12);
    EXPECT_EQ (control (Kind::volume, mainPart).getValue(), 12.0);
    EXPECT_EQ (pianoParameters.volumeMain, before);

    // Ids the page does not show, or above 96, change nothing.
    for (int id : { 97, 98, 500, -1, 44, 58 })
        page->updateParameter (id, 3);
    EXPECT_EQ (control (Kind::volume, mainPart).getValue(), 12.0);
    EXPECT_TRUE (sent().empty());
}

TEST_F (VoicePage, TheSplitPointStaysOnTheKeyboardWhateverIsReported)
{
    // Out-of-range reports, including very large and negative ones, must leave the key within the
    // keyboard, with the slider matching the key.
    for (int reported : { 200, 88, -3, 1000000 })
    {
        page->updateParameter (pid::splitPoint, reported);
        EXPECT_LE (page->splitPointKey, 87) << reported;
        EXPECT_EQ (page->getSplitPointSlider().getValue(), (double) page->splitPointKey) << reported;
    }
    page->updateParameter (pid::splitPoint, 200);
    EXPECT_EQ (page->splitPointKey, 87);
    // Switching split on makes the point label show the clamped key, 87, which is C7:108.
    click (page->modeButton (splitPart));
    EXPECT_EQ (page->getPointLabel().getText(), "SPLIT POINT: C7:108  ");
}

TEST_F (VoicePage, FeatureBytesEnableThePartControls)
{
    auto& features = pianoCatalogue.partFeatures;
    // Entries are indexed by Kind, so the comment's order is the kinds' order.
    features = { 0, 1, 2, 1, 0, 2 }; // pan none, tune shared, reverb per part, chorus shared, octave none, volume per part
    // This id makes the page re-read partFeatures from the catalogue. The value passed with it is
    // not used by the checks.
    page->updateParameter (pid::enablePartControls, 0);

    struct Expect
    {
        Kind kind;
        bool main, others;
    };
    const Expect table[] = {
        { Kind::pan, false, false },
        { Kind::tune, true, false },
        { Kind::reverbLevel, true, true },
        { Kind::chorusLevel, true, false },
        { Kind::octave, false, false },
        { Kind::volume, true, true },
    };
    // Main is enabled when the byte is 1 or more. Split and layer are enabled only at 2 or more.
    const auto check = [&] (const char* when)
    {
        for (const auto& e : table)
        {
            EXPECT_EQ (control (e.kind, mainPart).isEnabled(), e.main) << when << " kind " << (int) e.kind;
            EXPECT_EQ (control (e.kind, splitPart).isEnabled(), e.others) << when << " kind " << (int) e.kind;
            EXPECT_EQ (control (e.kind, layerPart).isEnabled(), e.others) << when << " kind " << (int) e.kind;
        }
    };
    check ("after the catalogue");

    // A mode change never offers what the model lacks or shares.
    click (page->modeButton (splitPart));
    check ("after SPLIT");
    fromPiano (hex ("F0 MFR 32 02 00 02 F7"));
    check ("after a mode report");
    sent();

    // Byte 1: moving MAIN stores the value for all three parts, sends MAIN only.
    pianoParameters.tuneSplit = pianoParameters.tuneLayer = -9;
    move (control (Kind::tune, mainPart), 10);
    // Tune 10 goes out as 64 + 10 = 0x4A for MAIN only, even though three slots change.
    EXPECT_EQ (sent(), std::vector<std::string> { toHex (hex ("F0 MFR 32 08 01 4A F7")) });
    EXPECT_EQ (pianoParameters.tuneMain, 10);
    EXPECT_EQ (pianoParameters.tuneSplit, 10);
    EXPECT_EQ (pianoParameters.tuneLayer, 10);
    // The split slider stays at 0 even though its slot now holds 10.
    EXPECT_EQ (control (Kind::tune, splitPart).getValue(), 0.0) << "their sliders stay";

    move (control (Kind::chorusLevel, mainPart), 20);
    EXPECT_EQ (pianoParameters.chorusSplit, 20);
    EXPECT_EQ (pianoParameters.chorusLayer, 20);

    // Byte 2: only MAIN's slot.
    move (control (Kind::reverbLevel, mainPart), 30);
    EXPECT_EQ (pianoParameters.reverbMain, 30);
    EXPECT_EQ (pianoParameters.reverbSplit, 0);
    EXPECT_EQ (pianoParameters.reverbLayer, 0);
}

TEST_F (VoicePage, KeyboardModesSendTheLinksModeValuesAndReplaceTheModeBits)
{
    struct Step
    {
        const char* press;
        const char* report;
        int sent;
        int byte;
    };
    // Split is bit 0x01, layer 0x02, the chord bits 0x0C and twin 0x40. A mode button sends the
    // whole new byte, keeping the chord bits but replacing the split and layer bits. For example,
    // going from 0x0F and pressing SPLIT gives 0x0E.
    const Step steps[] = {
        { "SPLIT", nullptr, 1, 0x01 }, { "LAYER", nullptr, 3, 0x03 },
        { "SPLIT", nullptr, 2, 0x02 }, // layer only: the split bit is replaced, not kept
        { "LAYER", nullptr, 0, 0x00 }, { nullptr, "0C", -1, 0x0C }, // the piano turns its chord on
        { "SPLIT", nullptr, 13, 0x0D }, { "LAYER", nullptr, 15, 0x0F }, { "SPLIT", nullptr, 14, 0x0E }, { "LAYER", nullptr, 12, 0x0C },
        { "TWIN", nullptr, 64, 0x40 }, // twin clears the chord bits
        { "TWIN", nullptr, 0, 0x00 }, { "TWIN", nullptr, 64, 0x40 }, { "SPLIT", nullptr, 1, 0x01 }, // SPLIT leaves twin
    };
    for (const auto& s : steps)
    {
        // A report changes the byte without sending anything. A press sends one frame with the new
        // byte.
        if (s.report != nullptr)
        {
            fromPiano (hex (std::string ("F0 MFR 32 02 00 ") + s.report + " F7"));
            EXPECT_TRUE (sent().empty());
        }
        else
        {
            const juce::String press (s.press);
            auto& b = press == "SPLIT" ? page->modeButton (splitPart)
                : press == "LAYER"     ? page->modeButton (layerPart)
                                       : page->getTwinButton();
            click (b);
            // Builds the expected frame from the decimal value in the step, so for example 13
            // becomes "0D".
            char frame[64];
            std::snprintf (frame, sizeof (frame), "F0 MFR 32 02 00 %02X F7", s.sent);
            EXPECT_EQ (sent(), std::vector<std::string> { toHex (hex (frame)) }) << s.press << " after byte";
        }
        EXPECT_EQ (link->keyboardModeByte(), s.byte) << (s.press ? s.press : s.report);
        // The link's byte and the block's keyboardMode must agree after both presses and reports.
        EXPECT_EQ (pianoParameters.keyboardMode, s.byte) << "the block holds the byte a settings file saves";
    }
    // The last step to leave twin left the chord bits cleared, and the block records that the
    // chord was turned off.
    EXPECT_EQ (pianoParameters.chordOff, 1) << "twin turned the chord off";
}

TEST_F (VoicePage, TwinModeFixesThePointAndRefusesSplitAndLayerActions)
{
    // A split point of 12 is set before twin, so that leaving twin can show it comes back.
    page->updateParameter (pid::splitPoint, 12);
    click (page->getTwinButton());
    sent();
    EXPECT_TRUE (page->twinOn);
    auto& point = page->getSplitPointSlider();
    // Twin fixes the point at key index 40 (C#3:61), disables the slider and hides the second
    // point slider.
    EXPECT_EQ (point.getValue(), 40.0);
    EXPECT_FALSE (point.isEnabled());
    EXPECT_TRUE (point.isVisible());
    EXPECT_FALSE (page->getSplitPointSlider2().isVisible());
    EXPECT_EQ (page->getPointLabel().getText(), "TWIN POINT: C#3:61  ");

    // Refused: a warning; nothing stored or sent; the slider stays where it was left.
    const int before = pianoParameters.panSplit;
    move (control (Kind::pan, splitPart), 20);
    page->buttonClicked (&page->voiceButton (splitPart));
    page->buttonClicked (&page->voiceButton (layerPart));
    EXPECT_EQ (warnings.size(), 3);
    EXPECT_EQ (warnings[0], "Not possible when using Twin mode.");
    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (pianoParameters.panSplit, before);
    // The refused slider keeps the value it was dragged to. Only storing and sending are refused.
    EXPECT_EQ (control (Kind::pan, splitPart).getValue(), 20.0);
    EXPECT_FALSE (page->chooserPanel (splitPart).isPanelShowing());
    EXPECT_FALSE (page->chooserPanel (layerPart).isPanelShowing());

    // MAIN's own button does nothing, in twin mode as always.
    page->buttonClicked (&page->modeButton (mainPart));
    EXPECT_TRUE (page->twinOn);
    EXPECT_TRUE (sent().empty());

    // Leaving twin gives the split point back.
    click (page->getTwinButton());
    EXPECT_EQ (point.getValue(), 12.0);
    EXPECT_EQ (page->getSplitPointSlider2().getValue(), 12.0);
    EXPECT_EQ (page->getPointLabel().getText(), "SPLIT POINT: " + keyName (12));
}

TEST_F (VoicePage, KeysOnTheEchoChannelAreNeverSentButOthersAre)
{
    // Channel 16 is the page's own echo of the chosen key, so these note events must not reach the
    // piano.
    page->keyEchoState().noteOn (16, 60, 1.0f);
    page->keyEchoState().noteOff (16, 60, 1.0f);
    EXPECT_TRUE (sent().empty());
    page->keyEchoState().noteOn (1, 60, 1.0f);
    page->keyEchoState().noteOff (1, 60, 1.0f);
    // Note 60 on another channel goes out as key index 60 - 21 = 39 (0x27), once for the note-on
    // and once for the note-off.
    EXPECT_EQ (sent(), (std::vector<std::string> { toHex (hex ("F0 MFR 32 11 27 40 F7")), toHex (hex ("F0 MFR 32 11 27 00 F7")) }));
}

TEST_F (VoicePage, WhatThePageContainerSetsShows)
{
    // setNoPianoCoverVisible only shows the overlay. A click on the overlay then asks the owner
    // for exactly one warning.
    page->setNoPianoCoverVisible (true);
    EXPECT_TRUE (page->getNotConnectedOverlay().isVisible());
    page->buttonClicked (&page->getNotConnectedOverlay());
    EXPECT_EQ (warnings, juce::StringArray ("Please connect Piano."));
    page->setNoPianoCoverVisible (false);
    EXPECT_FALSE (page->getNotConnectedOverlay().isVisible());

    EXPECT_TRUE (page->getTwinButton().isVisible());
    // Hiding the twin button also clears twinButtonShown, which the page keeps in step with it.
    page->hideTwinButton();
    EXPECT_FALSE (page->getTwinButton().isVisible());
    EXPECT_FALSE (page->twinButtonShown);
}

TEST_F (VoicePage, VoiceReportsOutsideTheCatalogueShowAnEmptyName)
{
    // The count and group count are set alongside the names. With one group, the rebuild below
    // puts all three voices in it.
    pianoCatalogue.voiceNames = { "Grand", "Bright", "Organ" };
    pianoCatalogue.voiceCount = 3;
    pianoCatalogue.voiceGroupCount = 1;
    // Rebuilding the choosers only fills lists and labels. MAIN shows voice 0, "Grand", and
    // nothing is sent.
    page->updateParameter (pid::rebuildVoiceChoosers, 0);
    EXPECT_EQ (page->voiceLabel (mainPart).getText(), "Grand");
    EXPECT_TRUE (sent().empty()) << "showing the catalogue changes no voice of the piano";
    for (auto part : { mainPart, splitPart, layerPart })
    {
        auto& c = page->voiceChooser (part);
        EXPECT_EQ (c.groupNames[0], "Group") << part;
        EXPECT_EQ (c.getGroupList().getItemText (0), "Group") << part;
        // With a single group the group list is hidden, and its one entry is named "Group".
        EXPECT_FALSE (c.getGroupList().isVisible()) << part;
        EXPECT_EQ (c.getItemList().getNumItems(), 3) << part << ": one group of all voices";
        EXPECT_EQ (c.getItemList().getItemText (2), "Organ") << part;
    }

    // Split voice 2 selects item 2 and names it "Organ".
    fromPiano (hex ("F0 MFR 32 00 20 02 F7")); // split voice 2
    EXPECT_EQ (page->voiceLabel (splitPart).getText(), "Organ");
    EXPECT_EQ (page->voiceChooser (splitPart).getItemList().selectedIndex, 2);

    // Voice 4095 lies beyond the three voices, so the label is emptied. suppressReport stays
    // false, so a later pick is still sent.
    fromPiano (hex ("F0 MFR 32 00 5F 7F F7")); // layer voice 4095
    EXPECT_EQ (page->voiceLabel (layerPart).getText(), "");
    EXPECT_FALSE (page->voiceChooser (layerPart).suppressReport) << "a later pick still counts";
    // The names are cleared while the count stays 3. voiceName then finds an empty list and
    // returns an empty name.
    pianoCatalogue.voiceNames.clear(); // emptied while connected
    page->updateParameter (pid::voiceMain, 1);
    EXPECT_EQ (page->voiceLabel (mainPart).getText(), "");
    EXPECT_TRUE (sent().empty());
}

TEST_F (VoicePage, GroupsThatClaimMoreVoicesThanThePianoHasShowOnlyItsVoices)
{
    // 25 voices, but the group sizes add up to 37: group 1 reaches past the
    // last voice and group 2 lies wholly beyond it.
    auto& cat = pianoCatalogue;
    // Group starts are running sums of the sizes: 0, 11 and 31. Group 1 would end at 31, but it is
    // cut at voice 24, leaving 14 items. Group 2 starts past the last voice and has no items.
    cat.voiceCount = 25;
    cat.voiceNames.clear();
    for (int i = 0; i < 25; ++i)
        cat.voiceNames.push_back ("Voice " + std::to_string (i));
    cat.voiceGroupCount = 3;
    cat.voiceGroupNames = { "Pianos", "Organs", "Strings" };
    cat.voiceGroupSizes.fill (0);
    cat.voiceGroupSizes[0] = 11;
    cat.voiceGroupSizes[1] = 20;
    cat.voiceGroupSizes[2] = 6;
    page->updateParameter (pid::rebuildVoiceChoosers, 0);
    sent();

    auto& chooser = page->voiceChooser (mainPart);
    struct Case
    {
        int group, items;
        const char* last;
    };
    for (const auto& c : { Case { 0, 11, "Voice 10" }, Case { 1, 14, "Voice 24" }, Case { 2, 0, "" } })
    {
        // A group click on its own also sends the group's first voice, so the frames sent here are
        // discarded afterwards.
        chooser.itemChosen ("group", c.group);
        EXPECT_EQ (chooser.getItemList().getNumItems(), c.items) << "group " << c.group;
        if (c.items > 0)
            EXPECT_EQ (chooser.getItemList().getItemText (c.items - 1), c.last) << "group " << c.group;
    }
    sent();

    // The last voice is picked as itself, and nothing past it can be.
    chooser.itemChosen ("group", 1);
    // In group 1, item 13 is voice 11 + 13 = 24, the last voice. Item 14 would be voice 25, which
    // does not exist, so that pick sends nothing.
    chooser.itemChosen ("datelist", 13);
    chooser.itemChosen ("datelist", 14);
    // The voice number goes out as two 7-bit bytes: 11 is 0x0B and 24 is 0x18.
    EXPECT_EQ (sent(), (std::vector<std::string> { toHex (hex ("F0 MFR 32 00 00 0B F7")), toHex (hex ("F0 MFR 32 00 00 18 F7")) }))
        << "the group's first voice on the group click, then voice 24";
    EXPECT_EQ (page->voiceLabel (mainPart).getText(), "Voice 24");
}

TEST_F (VoicePage, ASavedModeIsShownAgainFromTheBlock)
{
    // Split, then layer only: the block must say layer, not split with layer.
    click (page->modeButton (splitPart));
    click (page->modeButton (layerPart));
    click (page->modeButton (splitPart));
    const auto layerBlock = pianoParameters;
    click (page->getTwinButton());
    const auto twinBlock = pianoParameters;

    struct Case
    {
        PianoParameterBlock block;
        ModeFlags flags;
    };
    for (const auto& c : { Case { layerBlock, { false, true, false } }, Case { twinBlock, { false, false, true } } })
    {
        // A fresh page, not wired to the link, shows a block as loaded from a file. Setting pan
        // and voice as well checks that the rest of the block is shown too.
        Voicewindow loaded;
        pianoParameters = c.block;
        pianoParameters.panLayer = -7;
        pianoParameters.voiceSplit = 1;
        loaded.showParameterBlock();
        EXPECT_TRUE ((ModeFlags { loaded.splitOn, loaded.layerOn, loaded.twinOn } == c.flags)) << c.block.keyboardMode;
        EXPECT_EQ (loaded.partSlider (Kind::pan, layerPart).getValue(), -7.0);
    }
    // Only the four clicks sent frames. Showing each block on the fresh page added none.
    EXPECT_TRUE (sent().size() == 4u) << "four clicks, four frames; showing a block sends nothing";
}

TEST_F (VoicePage, AHostileCatalogueStaysWithinTheChoosersTables)
{
    auto& cat = pianoCatalogue;
    // The group count and sizes exceed what the chooser holds. The checks show the group count is
    // capped at the chooser's capacity, and names missing beyond the third group show as empty.
    cat.voiceGroupCount = 127; // the catalogue keeps 16 sizes
    cat.voiceGroupSizes.fill (255); // 16 x 255 voices claimed
    cat.voiceGroupNames.assign (3, "Short list"); // fewer names than groups
    cat.voiceCount = 16383; // more than the chooser's 2000
    cat.voiceNames.assign (16383, "V");
    page->updateParameter (pid::rebuildVoiceChoosers, 0);

    auto& chooser = page->voiceChooser (mainPart);
    EXPECT_EQ (chooser.groupCount, chooser::catalogueGroupCapacity);
    EXPECT_EQ (chooser.getGroupList().getNumItems(), chooser::catalogueGroupCapacity);
    EXPECT_EQ (chooser.getGroupList().getItemText (5), "") << "a group without a name";
    // Group starts are sums of sizes, but only over the catalogue's 16 sizes, so any later group
    // starts at 16 * 255. A negative group starts at 0.
    EXPECT_EQ (page->firstVoiceOfGroup (100), 16 * 255) << "within the catalogue's 16 sizes";
    EXPECT_EQ (page->firstVoiceOfGroup (-4), 0);

    // Group 7 starts at 1785: only 215 of its 255 voices fit the item table.
    chooser.itemChosen ("group", 7);
    // Group 7 starts at 7 * 255 = 1785, so only the items below itemCapacity are listed. That is
    // 215 items if the capacity is 2000.
    EXPECT_EQ (chooser.getItemList().getNumItems(), chooser::itemCapacity - 7 * 255);
    // 0x0D * 128 + 0x79 = 1664 + 121 = 1785, the group's first voice.
    EXPECT_EQ (sent(), std::vector<std::string> { toHex (hex ("F0 MFR 32 00 0D 79 F7")) }) << "the group's first voice, 1785";
    chooser.itemChosen ("group", 8);
    // Group 8 starts at 2040, beyond the item table, so it lists nothing and sends nothing.
    EXPECT_EQ (chooser.getItemList().getNumItems(), 0);
    EXPECT_TRUE (sent().empty()) << "an empty group picks nothing";

    // Reports far outside select nothing and name nothing.
    for (int v : { 1999, 2000, 16382, 20000 })
    {
        // None of these reports select an item, name a voice or set suppressReport.
        page->updateParameter (pid::voiceSplit, v);
        EXPECT_FALSE (page->voiceChooser (splitPart).suppressReport) << v;
    }
    EXPECT_EQ (page->voiceLabel (splitPart).getText(), "");
    EXPECT_TRUE (sent().empty());
}

TEST_F (VoicePage, LayoutAtTheStartSizeKeepsTheKeyboardOffThePage)
{
    EXPECT_EQ (page->getBounds().getWidth(), 1080);
    // These are the bounds at the 1080-wide start size that the artwork tests assume.
    EXPECT_EQ (page->modeButton (splitPart).getBounds(), juce::Rectangle<int> (56, 104, 93, 35));
    EXPECT_EQ (page->voiceLabel (layerPart).getBounds(), juce::Rectangle<int> (856, 104, 130, 35));
    EXPECT_EQ (page->getSplitPointSlider().getBounds(), juce::Rectangle<int> (32, 560, 1016, 40));
    EXPECT_EQ (page->getNotConnectedOverlay().getBounds(), juce::Rectangle<int> (0, 70, 1080, 660));
    // The knobs of the three columns stand in rows.
    for (const auto kind : { Kind::pan, Kind::reverbLevel, Kind::chorusLevel })
        for (const auto part : { splitPart, layerPart })
            EXPECT_EQ (page->partSlider (kind, part).getY(), page->partSlider (kind, mainPart).getY()) << (int) kind << " " << (int) part;

    // The on-screen keyboard lies left of the page, never seen, and takes no clicks.
    auto& keys = page->getKeyboard();
    // The keyboard is kept off the page to the left and disabled. It serves only for the echo
    // state and key colours.
    EXPECT_LE (keys.getRight(), 0);
    EXPECT_FALSE (keys.isEnabled());
    // 88 keys, MIDI notes 21 to 108, the same range that key index + 21 covers.
    EXPECT_FLOAT_EQ (keys.getKeyWidth(), 20.77f);
    EXPECT_EQ (keys.getRangeStart(), 21);
    EXPECT_EQ (keys.getRangeEnd(), 108);
    // With polling off, the hidden keyboard does not run a timer.
    EXPECT_FALSE (keys.polls()) << "a keyboard nobody sees wakes the program twenty times a second";

    // Single mode at the start: no split point to show.
    EXPECT_FALSE (page->getSplitPointSlider().isVisible());
    EXPECT_FALSE (page->getSplitPointSlider2().isVisible());
    EXPECT_FALSE (page->getPointLabel().isVisible());
}

TEST_F (VoicePage, DraggingAPointSliderShowsThePointAndClearsTheLitKeyAfter)
{
    // Split is switched on first, so the point sliders are showing and can be dragged.
    click (page->modeButton (splitPart));
    auto& point = page->getSplitPointSlider();
    page->sliderDragStarted (&point);
    EXPECT_TRUE (page->getPointLabel().isVisible());
    // During a drag the lit key takes the drag overlay colour, and the point label shows.
    EXPECT_EQ (page->getKeyboard().findColour (juce::MidiKeyboardComponent::keyDownOverlayColourId).getARGB(), 0xFF2A906Cu);
    move (point, 30);
    // Value 30 lights note 30 + 21 = 51 on the echo channel.
    EXPECT_TRUE (page->keyEchoState().isNoteOn (16, 51));
    page->sliderDragEnded (&point);
    EXPECT_FALSE (page->getPointLabel().isVisible());
    // Ending the drag hides the label, turns the lit note off and restores the normal overlay
    // colour.
    EXPECT_FALSE (page->keyEchoState().isNoteOn (16, 51));
    EXPECT_EQ (page->getKeyboard().findColour (juce::MidiKeyboardComponent::keyDownOverlayColourId).getARGB(), 0xFFEF7A00u);

    // Dragging a part control shows no point.
    page->sliderDragStarted (&control (Kind::pan, mainPart));
    EXPECT_FALSE (page->getPointLabel().isVisible());
}

TEST_F (VoicePage, HomeHidesThePageAndShowsTheMainMenu)
{
    page->setVisible (true);
    page->buttonClicked (&page->getHomeButton());
    EXPECT_FALSE (page->isVisible());
    // The owner records one call, asking for the main menu not to be hidden, that is, to show it.
    EXPECT_EQ (owner.menuHidden, std::vector<bool> { false });
    EXPECT_TRUE (sent().empty());
}
