/*
 * Runs globalwindow on a link to a connected piano and checks how reports and user actions move
 * its controls and state. Reports come in through applyParameter. They update sliders, captions,
 * lists and the equaliser graph without sending anything back, except a transpose report that
 * changes the shown value. The graph's own reports and choices made in the combos turn into frames
 * sent to the piano, read back through sent(). The velocity curve editor is driven through its
 * buttons. Questions are recorded with their id instead of being shown, and the answers come back
 * through handleModalResult with the same mailbox ids.
 */
#include "GlobalPageFixture.h"

#include "curves/CurveTables.h"

TEST_F (GlobalPage, ReportsMoveTheControlsWithoutEchoingExceptTranspose)
{
    page->applyParameter (pid::eqBassGain, 5);
    EXPECT_EQ (page->eqSlider (0).getValue(), 5.0);
    EXPECT_EQ (page->getEqSettings()[0], 5);
    const int h = page->graph().getHeight();
    // The handle's y is (13 - gain) * h / 26; with h = 248 and gain 5 that is 8 * 248 / 26 = 76.
    EXPECT_EQ (page->graph().bassHandle().y, (13 - 5) * h / 26);
    page->applyParameter (pid::eqTrebleFreq, 100);
    // The handle's x is width * frequency / 127, truncated.
    EXPECT_EQ (page->graph().trebleHandle().x, page->graph().getWidth() * 100 / 127);

    page->applyParameter (pid::localControl, 1);
    EXPECT_EQ (page->localCaption().getText(), "LOCAL: ON");
    page->applyParameter (pid::autoPowerOff, 0);
    EXPECT_EQ (page->autoPowerCaption().getText(), "AUTO POWER: OFF");
    page->applyParameter (pid::reverbType, 2);
    EXPECT_EQ (page->reverbCombo().getSelectedItemIndex(), 2);
    // Pending messages are delivered first, so a send made asynchronously would also be caught.
    apptest::deliverPendingMessages();
    EXPECT_TRUE (sent().empty());

    // A transpose report that changes the shown value is answered once.
    page->applyParameter (pid::transpose, 0);
    // Transpose 0 is already what the page shows, so nothing goes out.
    apptest::deliverPendingMessages();
    EXPECT_TRUE (sent().empty()) << "the value shown already";
    // A transpose that differs is sent back once, and the slot is set to the reported value.
    page->applyParameter (pid::transpose, -3);
    apptest::deliverPendingMessages();
    EXPECT_EQ (sent(), (std::vector<std::string> { frame ("08 00 3D") }));
    EXPECT_EQ (pianoParameters.transpose, -3);
}

TEST_F (GlobalPage, TheCatalogueFillsTheListsAndDisablesWhatThePianoLacks)
{
    // A curve count report fills the curve list from the slots: three curves give three named
    // items and then the user curve.
    pianoParameters.curveCount = 3;
    pianoParameters.selectedCurve = 1;
    velocityCurveBanks.presets[4][0].fill (9);
    page->applyParameter (pid::curveCount, 0);
    auto& combo = page->curveChoice();
    ASSERT_EQ (combo.getNumItems(), 4);
    EXPECT_EQ (combo.getItemText (0), "Curve 1");
    EXPECT_EQ (combo.getItemText (2), "Curve 3");
    EXPECT_EQ (combo.getItemText (3), "User Curve");
    // The user curve's item id is one past the last curve's.
    EXPECT_EQ (combo.getItemId (3), 4);
    EXPECT_EQ (combo.getSelectedItemIndex(), 1);
    // The report leaves the curve tables alone: the presets are still linear from SetUp, and the
    // one table filled beforehand keeps its value.
    for (size_t e = 0; e <= 3; ++e)
        EXPECT_EQ (velocityCurveBanks.presets[e][1], VelocityCurveBanks::linear()) << e;
    EXPECT_EQ (velocityCurveBanks.presets[4][0][0], 9);

    // A piano that claims more curves than the table holds, or selects past them.
    pianoParameters.curveCount = 120;
    page->applyParameter (pid::curveCount, 0);
    EXPECT_EQ (combo.getNumItems(), 121) << "each curve the piano has, then the user curve";
    EXPECT_EQ (combo.getItemText (119), "Curve 120");
    // A selected curve past the count is clamped to the count, which is the user curve's slot; a
    // negative one is clamped to 0.
    page->applyParameter (pid::selectedCurve, 126);
    EXPECT_EQ (pianoParameters.selectedCurve, 120);
    EXPECT_EQ (combo.getText(), "User Curve");
    page->applyParameter (pid::selectedCurve, -1);
    EXPECT_EQ (pianoParameters.selectedCurve, 0);

    pianoParameters.reverbTypeCount = 3;
    pianoCatalogue.reverbTypeNames = { "Off", "Room", "" };
    // The chorus count is 9 but only two names came, so the list holds only the named types.
    pianoParameters.chorusTypeCount = 9; // more than the names that came
    pianoCatalogue.chorusTypeNames = { "Off", "Chorus" };
    page->applyParameter (pid::fillEffectLists, 0);
    EXPECT_EQ (page->reverbCombo().getNumItems(), 2) << "empty names are skipped";
    EXPECT_EQ (page->chorusCombo().getNumItems(), 2);
    EXPECT_EQ (page->chorusCombo().getItemText (1), "Chorus");
    // The reverb list has only its two named types, and the first of them is selected.
    EXPECT_EQ (page->reverbCombo().getSelectedItemIndex(), 0);

    // The zero flags take away the local switch and the equaliser: the graph is hidden and all
    // four equaliser sliders are disabled, with nothing sent.
    pianoCatalogue.globalFeatures = { 1, 0, 1, 1, 1, 0 };
    page->applyParameter (pid::disableMissingGlobals, 0);
    EXPECT_FALSE (page->localSwitch().isEnabled());
    EXPECT_TRUE (page->autoPowerSwitch().isEnabled());
    EXPECT_FALSE (page->graph().isVisible());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (page->eqSlider (i).isEnabled()) << i;
    EXPECT_TRUE (sent().empty());
}

// The lists skip unnamed types; what is chosen, sent and shown is the type's
// id on the wire, not its place in the list.
TEST_F (GlobalPage, EffectTypesAreSentAndShownByIdAcrossGapsInTheList)
{
    pianoParameters.reverbTypeCount = 4;
    pianoCatalogue.reverbTypeNames = { "Off", "", "Hall", "Room" };
    pianoParameters.chorusTypeCount = 3;
    pianoCatalogue.chorusTypeNames = { "Off", "", "Flanger" };
    page->applyParameter (pid::fillEffectLists, 0);

    struct Case { const char* name; juce::ComboBox& combo; int index; const char* frame; int32_t* slot; };
    // Each case first selects item 0 silently, then its own index with a synchronous notification,
    // so each send comes from one change.
    for (const Case c : { Case { "Hall", page->reverbCombo(), 1, "09 00 02", &pianoParameters.reverbType },
                          Case { "Room", page->reverbCombo(), 2, "09 00 03", &pianoParameters.reverbType },
                          Case { "Flanger", page->chorusCombo(), 1, "09 01 02", &pianoParameters.chorusType } })
    {
        c.combo.setSelectedItemIndex (0, juce::dontSendNotification);
        c.combo.setSelectedItemIndex (c.index, juce::sendNotificationSync);
        EXPECT_EQ (c.combo.getText(), c.name);
        EXPECT_EQ (sent(), (std::vector<std::string> { frame (c.frame) })) << c.name;
        // The slot holds the id in the frame's last byte, read as hex (Hall 0x02, Room 0x03,
        // Flanger 0x02), not the position in the list.
        EXPECT_EQ (*c.slot, std::stoi (std::string (c.frame).substr (6), nullptr, 16)) << c.name;
    }

    // Reports pick the list item by type id: reverb 3 is Room, in list position 2.
    page->applyParameter (pid::reverbType, 3);
    EXPECT_EQ (page->reverbCombo().getText(), "Room");
    page->applyParameter (pid::chorusType, 2);
    EXPECT_EQ (page->chorusCombo().getText(), "Flanger");
    page->applyParameter (pid::reverbType, 0);
    EXPECT_EQ (page->reverbCombo().getText(), "Off");
    EXPECT_TRUE (sent().empty()) << "reports are not echoed";
}

// Without an equaliser the graph stays hidden through every trip between the
// views, and a drop that still reached the page would send nothing.
TEST_F (GlobalPage, OnAPianoWithoutAnEqualiserTheGraphStaysHiddenAndSendsNothing)
{
    pianoCatalogue.globalFeatures = { 1, 1, 1, 1, 1, 0 };
    page->applyParameter (pid::disableMissingGlobals, 0);
    // Two round trips through the curve view, to show that a later return to the effects view does
    // not bring the graph back either.
    for (int trip = 0; trip < 2; ++trip)
    {
        click (page->viewButton());
        ASSERT_TRUE (page->isEditingUserCurve());
        click (page->viewButton());
        ASSERT_FALSE (page->isEditingUserCurve());
        EXPECT_FALSE (page->graph().isVisible()) << trip;
        EXPECT_TRUE (page->reverbCombo().isVisible()) << "the rest of the effects view is back";
    }
    const auto before = pianoParameters;
    // Reports from each graph id, bass gain through treble frequency, are ignored while the
    // equaliser is missing.
    for (int id = pid::graphBassGain; id <= pid::graphTrebleFreq; ++id)
        page->applyParameter (id, 3);
    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (pianoParameters.eqBassGain, before.eqBassGain);
    EXPECT_EQ (pianoParameters.eqTrebleFreq, before.eqTrebleFreq);
    // The equaliser values shown stay at their defaults: gains 0, frequencies 32 and 95.
    EXPECT_EQ (page->getEqSettings(), (std::array<int, 4> { 0, 32, 0, 95 }));

    // With an equaliser the same trip shows the graph.
    pianoCatalogue.globalFeatures[5] = 1;
    click (page->viewButton());
    click (page->viewButton());
    EXPECT_TRUE (page->graph().isVisible());
}

TEST_F (GlobalPage, TheGraphsReportsBecomeGainsAndFrequenciesSentToThePiano)
{
    // The graph reports gains with the opposite sign: -3 becomes a bass gain of 3, and 12 becomes
    // a treble gain of -12. Frequencies pass through unchanged.
    page->applyParameter (pid::graphBassGain, -3);
    page->applyParameter (pid::graphBassFreq, 40);
    page->applyParameter (pid::graphTrebleGain, 12);
    page->applyParameter (pid::graphTrebleFreq, 95);
    EXPECT_EQ (page->eqSlider (0).getValue(), 3.0);
    EXPECT_EQ (pianoParameters.eqBassGain, 3);
    EXPECT_EQ (pianoParameters.eqBassFreq, 40);
    EXPECT_EQ (pianoParameters.eqTrebleGain, -12);
    // Each graph report sends one frame, in the order the reports came; the frequency frames end
    // in 0x28 = 40 and 0x5F = 95.
    EXPECT_EQ (sent(), (std::vector<std::string> { frame ("09 08 43"), frame ("09 0A 28"), frame ("09 09 34"), frame ("09 0B 5F") }));
}

TEST_F (GlobalPage, ChoosingACurveLoadsItIntoTheEditorAndResetAndSendsTheChoice)
{
    auto& banks = velocityCurveBanks;
    for (size_t e = 0; e < 3; ++e)
        for (size_t b = 0; b < 2; ++b)
            banks.presets[e][b].fill ((uint8_t) (20 + 10 * e + b));
    // Choosing a curve below returns the editor to the white keys, so this first switch to the
    // black keys shows that happen.
    click (page->blackKeysButton()); // the choice shows the white keys again
    ASSERT_EQ (page->curveChoice().getSelectedItemIndex(), 1);
    auto& points = page->curvePanel().samples();
    auto& editor = page->curvePanel().pointEditor();

    for (const int chosen : { 2, 0 })
    {
        // Choosing curve n sends the choice as n + 1: curve 2 goes out as "08 0A 03".
        page->curveChoice().setSelectedItemIndex (chosen, juce::sendNotificationSync);
        EXPECT_EQ (pianoParameters.selectedCurve, chosen);
        EXPECT_EQ (sent(), (std::vector<std::string> { frame ("08 0A 0" + std::to_string (chosen + 1)) }));
        // Both the current curve and the reference become the chosen preset.
        EXPECT_EQ (banks.current, banks.presets[(size_t) chosen]) << chosen;
        EXPECT_EQ (banks.reference, banks.presets[(size_t) chosen]) << chosen;
        EXPECT_EQ (page->getCurveSide(), 0);
        EXPECT_EQ (points.pointAt (7)->y, 20 + 10 * chosen) << "the editor shows the chosen curve";
        EXPECT_EQ (editor.referencePoints().pointAt (7)->y, 20 + 10 * chosen) << "and so does the reference";

        // Edits the white side and stores it, then confirms Reset with answer 1, which must bring
        // back the chosen preset.
        points.select (7);
        points.setPoint (56, 110);
        page->curvePanel().storeCurveToBank (0);
        click (page->resetButton());
        page->handleModalResult (ModalResultMailbox::resetCurve, 1);
        EXPECT_EQ (banks.current[0], banks.presets[(size_t) chosen][0]) << "Reset restores the chosen curve";
        EXPECT_EQ (points.pointAt (7)->y, 20 + 10 * chosen);
    }
}

// Switching key colour keeps the unsaved edits of the side being left; an
// untouched side keeps its full detail, not the editor's 33 samples of it.
TEST_F (GlobalPage, PointEditsSurviveSwitchingKeyColourBeforeSaving)
{
    auto& banks = velocityCurveBanks;
    auto& points = page->curvePanel().samples();
    for (size_t i = 0; i < 256; ++i)
        banks.current[1][i] = (uint8_t) ((i * 7) % 128); // detail between the samples
    const auto blackBefore = banks.current[1];

    points.select (5);
    points.setPoint (40, 111);
    click (page->blackKeysButton());
    EXPECT_EQ (page->getCurveSide(), 1);
    // Leaving the white keys keeps their unsaved point edit, and the black side, which was only
    // viewed, keeps its full table.
    click (page->whiteKeysButton());
    EXPECT_EQ (banks.current[1], blackBefore) << "the black keys were only looked at";
    EXPECT_EQ (*points.pointAt (5), (CurvePointList::Point { 40, 111 })) << "the white keys' edit is back";

    // Edits on both sides, then saved from the white keys: both are kept.
    click (page->blackKeysButton());
    points.select (20);
    points.setPoint (160, 3);
    click (page->whiteKeysButton());
    EXPECT_EQ (*points.pointAt (5), (CurvePointList::Point { 40, 111 }));
    // Saving from the white keys stores edits from both sides into the current curve and into the
    // user curve at the curve count's slot.
    click (page->saveCurveButton());
    page->handleModalResult (ModalResultMailbox::saveUserCurve, 1);
    EXPECT_EQ (banks.current[0][40], 111);
    EXPECT_EQ (banks.current[1][160], 3);
    EXPECT_EQ (banks.userCurve (pianoParameters.curveCount), banks.current);
}

TEST_F (GlobalPage, ResetRestoresTheSelectedPresetAndNoChangesNothing)
{
    auto& banks = velocityCurveBanks;
    CurveTable preset {};
    preset.fill (90);
    // Preset 1 is 90 on both sides; the selectedCurve report loads it as both the reference and
    // the current curve.
    banks.presets[1] = { preset, preset };
    page->applyParameter (pid::selectedCurve, 1); // reference and current := preset 1
    click (page->blackKeysButton());
    EXPECT_EQ (page->getCurveSide(), 1);
    auto& editor = page->curvePanel().pointEditor();
    auto& points = page->curvePanel().samples();
    points.select (10);
    points.setPoint (80, 20);
    // The black side now differs from the preset, so a reset has something to restore.
    page->curvePanel().storeCurveToBank (1);
    ASSERT_NE (banks.current[1], preset);
    const auto before = banks.current;

    click (page->resetButton());
    // Reset only asks, with question id 1; nothing changes until the answer arrives.
    ASSERT_EQ (questions.size(), 1);
    EXPECT_EQ (questions[0], "1: Do you want to reset the curve?");
    page->handleModalResult (ModalResultMailbox::resetCurve, 0);
    EXPECT_EQ (banks.current, before) << "No changes nothing";

    // A yes restores only the side being edited, here the black keys, and updates both the
    // editor's samples and its reference points.
    page->handleModalResult (ModalResultMailbox::resetCurve, 1);
    EXPECT_EQ (banks.current[1], preset) << "the black keys go back to the preset";
    EXPECT_EQ (banks.current[0], before[0]);
    EXPECT_EQ (curves::buildTable (points)[200], 90) << "and the editor shows it";
    EXPECT_EQ (editor.referencePoints().pointAt (3)->y, 90);
    EXPECT_TRUE (sent().empty());

    // A result for another mailbox id is ignored by the page.
    page->handleModalResult (ModalResultMailbox::connectDevice, 1); // not the page's
    EXPECT_EQ (banks.current[1], preset);
}

TEST_F (GlobalPage, SavingTheUserCurveFromTheBlackKeysStoresBothBanksAndUploads)
{
    auto& banks = velocityCurveBanks;
    pianoParameters.curveCount = 3;
    // The curve count is 3, so the user curve is preset slot 3 and is chosen as curve 3.
    page->applyParameter (pid::curveCount, 0);
    banks.current[0].fill (33); // as after a drawing on the white keys
    click (page->blackKeysButton());
    auto& points = page->curvePanel().samples();
    points.select (16);
    points.setPoint (128, 100);
    // sent() hands back and clears the frames recorded so far, so the check at the end sees only
    // what the save sends.
    sent();

    click (page->saveCurveButton());
    ASSERT_EQ (questions.size(), 1);
    // The save asks first, with question id 2.
    EXPECT_TRUE (questions[0].startsWith ("2: Save to User Curve?"));
    page->handleModalResult (ModalResultMailbox::saveUserCurve, 1);

    // Saving writes the editor into the black side, keeps the white side as stored, copies the
    // result into the user curve and the reference, selects the user curve and returns to the
    // white keys.
    EXPECT_EQ (banks.current[1][128], 100) << "the editor's curve went into the black keys";
    EXPECT_EQ (banks.current[0][5], 33) << "the white keys as they were at the last side choice";
    EXPECT_EQ (banks.presets[3], banks.current) << "the user curve of curve count 3";
    EXPECT_EQ (banks.reference, banks.current);
    EXPECT_EQ (pianoParameters.selectedCurve, 3);
    EXPECT_EQ (page->curveChoice().getText(), "User Curve");
    EXPECT_EQ (page->getCurveSide(), 0);
    EXPECT_TRUE (page->whiteKeysButton().getToggleState());
    EXPECT_FALSE (page->blackKeysButton().getToggleState());
    const auto out = sent();
    ASSERT_FALSE (out.empty());
    // The first frame selects curve 3 as "08 0A 04", again one more than the curve.
    EXPECT_EQ (out[0], frame ("08 0A 04"));
}

TEST_F (GlobalPage, ADrawingStaysOnTheChosenBankAndEndsDrawMode)
{
    auto& banks = velocityCurveBanks;
    auto& panel = page->curvePanel();
    // Draw mode needs the curve view. In draw mode the point editor is hidden and Reset and the
    // curve choice are disabled until the drawing ends.
    click (page->viewButton());
    EXPECT_TRUE (page->isEditingUserCurve());
    click (page->blackKeysButton());
    click (page->drawButton());
    EXPECT_EQ (panel.pointEditorShown, 0);
    EXPECT_TRUE (panel.drawingSurface().isVisible());
    EXPECT_FALSE (page->resetButton().isEnabled());
    EXPECT_FALSE (page->curveChoice().isEnabled());
    EXPECT_EQ (panel.drawingSurface().getBankIndex(), 1);

    for (int round = 0; round < 2; ++round)
    {
        // What the surface does when a stroke is finished.
        CurveTable drawn {};
        drawn.fill ((uint8_t) (50 + round));
        banks.current[1] = drawn;
        // Acts out a finished stroke: the flag is set, the panel's timer takes the drawing into
        // the editor, and the page's tick then ends draw mode.
        panel.drawingSurface().newCurve = 1;
        panel.timerCallback();
        page->tickDrawMode();
        EXPECT_EQ (panel.pointEditorShown, 1);
        EXPECT_FALSE (panel.drawingSurface().isVisible());
        EXPECT_TRUE (page->resetButton().isEnabled());
        EXPECT_FALSE (page->drawButton().getToggleState());
        EXPECT_EQ (banks.editBank, 1) << "the black keys stay the bank being edited";
        EXPECT_EQ (panel.samples().pointAt (5)->y, 50 + round) << "the editor shows the drawing";
        // Pressing DRAW starts the next round; the surface is still on the black keys.
        click (page->drawButton());
        EXPECT_EQ (panel.drawingSurface().getBankIndex(), 1) << "so the next drawing lands there too";
    }
    // A press while drawing ends draw mode without a stroke and brings the point editor back.
    click (page->drawButton()); // cancel
    EXPECT_EQ (panel.pointEditorShown, 1);
    EXPECT_FALSE (panel.drawingSurface().isVisible());
}

// DRAW pressed again before the panel's next tick has taken a finished
// stroke: the drawing is still what the editor shows and what SAVE keeps,
// and the next drawing session does not end by itself.
TEST_F (GlobalPage, ADrawingCancelledBeforeTheNextTickIsKept)
{
    auto& banks = velocityCurveBanks;
    auto& panel = page->curvePanel();
    click (page->viewButton());
    click (page->drawButton());
    CurveTable drawn {};
    for (size_t i = 0; i < 256; ++i)
        drawn[i] = (uint8_t) (10 + i / 4);
    banks.current[0] = drawn;
    // The stroke has ended but neither tick has run, so the drawing is still waiting in the
    // surface.
    panel.drawingSurface().newCurve = 1; // the stroke has just ended; no tick yet
    // At once: a turn of the message loop before the press could run the
    // panel's own tick, which would take the stroke first.
    pressAtOnce (page->drawButton());
    EXPECT_EQ (panel.pointEditorShown, 1);
    // The press takes the waiting drawing itself and clears the flag, so no later tick takes it
    // again.
    EXPECT_EQ (panel.drawingSurface().newCurve, 0);
    // Sample 16 sits at table index 128, so it must show the drawing's value there.
    EXPECT_EQ (panel.samples().pointAt (16)->y, drawn[128]) << "the editor shows the drawing";

    click (page->saveCurveButton());
    page->handleModalResult (ModalResultMailbox::saveUserCurve, 1);
    EXPECT_EQ (banks.userCurve (pianoParameters.curveCount)[0][128], drawn[128]) << "SAVE keeps the drawing";

    // A new session with no stroke of its own stays in draw mode through both ticks.
    click (page->drawButton());
    panel.timerCallback();
    page->tickDrawMode();
    EXPECT_EQ (panel.pointEditorShown, 0) << "the next session waits for its own stroke";
    EXPECT_TRUE (page->drawButton().getToggleState());
}

TEST_F (GlobalPage, TheCurvePanelSamplesStoresAndResetsOnlyItsBank)
{
    auto& banks = velocityCurveBanks;
    auto& panel = page->curvePanel();
    panel.selectBank (0);
    // A bank is shown as 33 samples every 8 steps; on the linear table from SetUp, sample 1 is at
    // x 8 with y 4, and sample 0 is selected.
    ASSERT_EQ (panel.samples().count(), 33);
    EXPECT_EQ (*panel.samples().pointAt (1), (CurvePointList::Point { 8, 4 }));
    EXPECT_EQ (panel.samples().selectedIndex(), 0);
    EXPECT_EQ (panel.shownX, 0);

    panel.samples().select (4);
    // Sample 4 is x 32, so storing to bank 1 writes 120 at index 32 and leaves bank 0 alone.
    panel.samples().setPoint (32, 120);
    const auto bank0 = banks.current[0];
    panel.storeCurveToBank (1);
    EXPECT_EQ (banks.current[0], bank0) << "only bank 1 is written";
    EXPECT_EQ (banks.current[1][32], 120);

    // With bank 1 equal to its reference there is nothing to reset, and resetCurve leaves the
    // samples as they were.
    banks.current[1] = banks.reference[1];
    const auto points = panel.samples().all();
    panel.resetCurve();
    EXPECT_EQ (panel.samples().all(), points) << "nothing to restore: the editor is left alone";
}

// The switch captions are drawn at their font's own width, never squeezed to
// fit: each text fits inside its box at the page's sizes.
TEST_F (GlobalPage, TheSwitchCaptionsFitTheirLongestTextsUnsqueezed)
{
    // The page's two sizes; the captions are laid out again at each.
    for (const auto size : { juce::Point<int> (1080, 730), juce::Point<int> (1440, 973) })
    {
        page->setSize (size.x, size.y);
        for (const auto* label : { &page->autoPowerCaption(), &page->localCaption() })
        {
            // The space left inside the label's border is what the text must fit in.
            const auto area = label->getBorderSize().subtractedFrom (label->getLocalBounds());
            for (const char* text : { "AUTO POWER: OFF", "AUTO POWER: ON", "LOCAL: OFF", "LOCAL: ON" })
                if (juce::String (text).startsWith (label == &page->localCaption() ? "LOCAL" : "AUTO"))
                    EXPECT_LE (label->getFont().getStringWidthFloat (text), (float) area.getWidth()) << text << " at " << size.toString();
        }
        // Both captions use the same font at each size.
        EXPECT_EQ (page->autoPowerCaption().getFont(), page->localCaption().getFont());
    }
}
