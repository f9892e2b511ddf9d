#include "app/AppTestSupport.h"
#include "state/VelocityCurveBanks.h"
#include "support/WholeProgram.h"

#include <gtest/gtest.h>

namespace
{
class GlobalWindow : public WholeProgramTest
{
protected:
    void SetUp() override
    {
        WholeProgramTest::SetUp();
        ASSERT_TRUE (deliverPendingMessages());
        ASSERT_TRUE (program->openPage (MainWindow::globalPage));
        page = dynamic_cast<globalwindow*> (main().getPage (MainWindow::globalPage));
        ASSERT_NE (page, nullptr);
        ports->piano.clearReceived();
    }

    // The curve editor, shown and still.
    void openCurveEditor()
    {
        program->click (page->viewButton());
        ASSERT_TRUE (pumpUntil ([this] { return page->curvePanel().isShowing() && ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    }

    int countFrames (const std::string& body) { return ports->piano.countReceived (hex ("F0 MFR 32 " + body + " F7")); }

    globalwindow* page = nullptr;
};
} // namespace

TEST_F (GlobalWindow, ReverbTypeAndADraggedEqualiserBandReachThePiano)
{
    ASSERT_TRUE (page->isVisible());
    ASSERT_TRUE (page->graph().isShowing());
    // The piano's own reverb names filled the list.
    ASSERT_EQ (page->reverbCombo().getItemText (1), "Room");
    page->reverbCombo().setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_EQ (countFrames ("09 00 02"), 1);

    // The treble handle, dragged to the top, well left of where it was.
    auto& graph = page->graph();
    const auto treble = graph.trebleHandle();
    const int w = graph.getWidth(), h = graph.getHeight();
    program->drag (graph, treble, { w * 80 / 127, 0 });
    EXPECT_FALSE (graph.isHolding());
    EXPECT_EQ (pianoParameters.eqTrebleGain, 12);
    EXPECT_EQ (pianoParameters.eqTrebleFreq, 80);
    EXPECT_EQ (page->eqSlider (2).getValue(), 12.0);
    EXPECT_EQ (countFrames ("09 09 4C"), 1) << "treble gain +12";
    EXPECT_EQ (countFrames ("09 0B 50"), 1) << "treble frequency 80";
    // The bass handle was not moved: it reports exactly what it showed.
    EXPECT_EQ (countFrames ("09 08 40"), 1) << "bass gain 0";
    EXPECT_EQ (countFrames ("09 0A 20"), 1) << "bass frequency 32, not 31";
    EXPECT_EQ (pianoParameters.eqBassFreq, 32);

    // Released again where it was, every value comes back unchanged.
    ports->piano.clearReceived();
    const auto now = graph.trebleHandle();
    program->drag (graph, now, now, 1);
    EXPECT_EQ (pianoParameters.eqTrebleFreq, 80);
    EXPECT_EQ (pianoParameters.eqBassFreq, 32);
    EXPECT_EQ (countFrames ("09 0B 50"), 1);
    (void) h;
}

TEST_F (GlobalWindow, ThePointEditorInsertsMovesAndDeletesPoints)
{
    openCurveEditor();
    auto& editor = page->curvePanel().pointEditor();
    auto& points = page->curvePanel().samples();
    ASSERT_EQ (points.count(), 33);
    const auto geo = editor.geometry();

    // A press near sample 4 (x 32) selects it; dragged up it moves there.
    const auto [sx, sy] = geo.pointToScreen (*points.pointAt (4));
    program->drag (editor, { sx + 1, sy }, { sx + 1, geo.pointToScreen ({ 0, 100 }).second });
    EXPECT_EQ (points.count(), 33);
    EXPECT_EQ (points.selectedIndex(), 4);
    EXPECT_NEAR (points.pointAt (4)->y, 100, 1);

    // Dragged far above the chart, an inner point goes.
    program->drag (editor, { sx, geo.pointToScreen ({ 0, points.pointAt (4)->y }).second }, { sx, -600 });
    EXPECT_EQ (points.count(), 32);
    EXPECT_FALSE (editor.isDragging());

    // The last point dragged there stays at 127.
    const auto [lx, ly] = geo.pointToScreen (*points.pointAt (31));
    program->drag (editor, { lx, ly }, { lx, -600 });
    EXPECT_EQ (points.count(), 32);
    EXPECT_EQ (*points.pointAt (31), (CurvePointList::Point { 255, 127 }));
}

TEST_F (GlobalWindow, AStrokeOnTheSurfaceBecomesTheBlackKeysCurve)
{
    openCurveEditor();
    program->click (page->blackKeysButton());
    ASSERT_TRUE (pumpUntil ([this] { return page->getCurveSide() == 1; }));
    const auto whiteBefore = velocityCurveBanks.current[0];
    program->click (page->drawButton());
    auto& panel = page->curvePanel();
    auto& surface = panel.drawingSurface();
    ASSERT_TRUE (pumpUntil ([&] { return surface.isShowing(); }));

    // A stroke from the bottom left, rising to the top right, in a hand's
    // small steps; the surface's own timer takes one point a tick.
    const int w = surface.getWidth(), h = surface.getHeight();
    program->drag (surface, { 2, h - 2 }, { w - 2, 2 }, 120,
                   [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (3); });
    ASSERT_TRUE (surface.currentStroke().isDone());
    EXPECT_EQ (surface.currentStroke().frameState, CurveStroke::finished);

    // Within 200 ms the editor shows it and draw mode ends.
    ASSERT_TRUE (pumpUntil ([&] { return panel.pointEditorShown == 1 && ! page->drawButton().getToggleState(); }, 30000));
    const auto& bank = velocityCurveBanks.current[1];
    EXPECT_LE (bank[0], 3);
    EXPECT_GE (bank[255], 120) << "the height where the stroke passed the completion line";
    for (size_t x = 1; x < 256; ++x)
        ASSERT_GE (bank[x], bank[x - 1]) << x;
    EXPECT_EQ (velocityCurveBanks.current[0], whiteBefore) << "the white keys are untouched";
    EXPECT_EQ (velocityCurveBanks.editBank, 1);
    EXPECT_EQ (panel.samples().pointAt (32)->y, bank[255]);
    EXPECT_TRUE (page->resetButton().isEnabled());
}

// The drawing surface fits inside the page beside the transpose box, and the
// curve panel lets a press on the curve menu's arrow through to the menu.
TEST_F (GlobalWindow, TheCurvePanelLeavesTheTransposeBoxAndTheCurveMenuArrowTheirPresses)
{
    openCurveEditor();
    auto& combo = page->curveChoice();
    const auto comboArea = WholeProgram::visibleArea (combo);
    const juce::Point<int> arrow { comboArea.getRight() - 3, comboArea.getCentreY() };
    ASSERT_TRUE (WholeProgram::visibleArea (page->curvePanel()).contains (arrow)) << "the panel overhangs the arrow";
    program->clickAt (arrow);
    EXPECT_TRUE (pumpUntil ([&] { return combo.isPopupActive(); }, 3000)) << "the press on the arrow opens the menu";
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }, 3000)) << "the menu closed";

    program->click (page->drawButton());
    auto& surface = page->curvePanel().drawingSurface();
    ASSERT_TRUE (pumpUntil ([&] { return surface.isShowing(); }));
    const auto surfaceArea = page->getLocalArea (&surface, surface.getLocalBounds());
    EXPECT_TRUE (page->getLocalBounds().contains (surfaceArea)) << surfaceArea.toString() << " runs past the page";
    EXPECT_FALSE (surfaceArea.intersects (page->transposeControl().getBounds())) << "covers the transpose box";
    EXPECT_FALSE (surfaceArea.intersects (combo.getBounds()));
    // What the window system's press finds at every corner of the transpose box.
    const auto box = WholeProgram::visibleArea (page->transposeControl());
    for (const auto corner : { box.getTopRight() + juce::Point<int> (-2, 2), box.getBottomRight() - juce::Point<int> (2, 2) })
    {
        auto* hit = program->window().getComponentAt (corner);
        EXPECT_TRUE (hit == &page->transposeControl() || page->transposeControl().isParentOf (hit)) << corner.toString();
    }
    program->click (page->drawButton());
}

// What the player sees of the curves: the reference plain beside the edited
// curve, the stroke while drawing, the surface's frame colours and texts.
TEST_F (GlobalWindow, TheCurvesAndTheDrawingAreDrawnPlainToSee)
{
    using juce::Colour;
    openCurveEditor();
    auto& editor = page->curvePanel().pointEditor();
    auto& points = page->curvePanel().samples();
    // Sample 16 lifted to the top: the reference (linear) runs alone below it.
    const auto geo = editor.geometry();
    const auto [sx, sy] = geo.pointToScreen (*points.pointAt (16));
    program->drag (editor, { sx, sy }, { sx, geo.pointToScreen ({ 0, 127 }).second });
    const auto shot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    int bestAlpha = 0;
    for (int dy = -3; dy <= 3; ++dy)
        bestAlpha = std::max (bestAlpha, (int) shot.getPixelAt (sx, sy + dy).getAlpha());
    EXPECT_GE (bestAlpha, 70) << "the reference curve under the lifted point (the design's opacity 0.3 gives 76)";

    auto& surface = page->curvePanel().drawingSurface();
    program->click (page->drawButton());
    ASSERT_TRUE (pumpUntil ([&] { return surface.isShowing(); }));
    const int w = surface.getWidth(), h = surface.getHeight();
    const auto countNear = [] (const juce::Image& im, juce::Rectangle<int> area, Colour c, int tolerance)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += apptest::isNear (im.getPixelAt (x, y), c, tolerance) ? 1 : 0;
        return n;
    };
    const juce::Rectangle<int> message (w / 10, juce::roundToInt (0.3525 * h), w * 8 / 10, juce::roundToInt (0.075 * h));
    auto snap = surface.createComponentSnapshot (surface.getLocalBounds(), true, 1.0f);
    EXPECT_GT (countNear (snap, message, Colour (0xFFEF7A00), 40), 30) << "the prompt in the accent";
    EXPECT_TRUE (apptest::isNear (snap.getPixelAt (2, h / 2), Colour (0xFF00FF00), 10)) << "the green frame";

    // Mid-stroke: a yellow frame and a stroke that shows.
    juce::Image during;
    int step = 0;
    program->drag (surface, { 2, h - 2 }, { w - 2, 2 }, 120,
                   [&]
                   {
                       juce::MessageManager::getInstance()->runDispatchLoopUntil (3);
                       if (++step == 60)
                           during = surface.createComponentSnapshot (surface.getLocalBounds(), true, 1.0f);
                   });
    ASSERT_TRUE (during.isValid());
    EXPECT_TRUE (apptest::isNear (during.getPixelAt (2, h / 2), Colour (0xFFFFF760), 10)) << "the frame while drawing";
    EXPECT_GT (countNear (during, { w / 5, h / 5, w * 3 / 10, h * 3 / 5 }, Colour (0xFFFF7F50), 30), 3 * w / 10)
        << "the stroke, at least a line of it as wide as the part of the surface it crossed, in its own colour";

    // A press and release in the middle of the surface: the start error, in red.
    ASSERT_TRUE (pumpUntil ([&] { return page->curvePanel().pointEditorShown == 1; }));
    program->click (page->drawButton());
    ASSERT_TRUE (pumpUntil ([&] { return surface.isShowing(); }));
    program->clickAt (surface, { w / 2, h / 2 });
    snap = surface.createComponentSnapshot (surface.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (surface.currentStroke().errorCode, CurveStroke::badStart);
    EXPECT_TRUE (apptest::isNear (snap.getPixelAt (2, h / 2), Colour (0xFFFF0000), 10)) << "the red frame";
    EXPECT_GT (countNear (snap, message, Colour (0xFFEF7A00), 40), 30) << "the error text";
    program->click (page->drawButton());
}

// DRAW pressed again before the panel's next tick has taken the finished
// stroke: the editor shows the drawing, SAVE (answered Yes) keeps it, and the
// next drawing session waits for its own stroke.
TEST_F (GlobalWindow, ADrawingCancelledAtOnceIsKeptAndSaved)
{
    openCurveEditor();
    auto& panel = page->curvePanel();
    auto& surface = panel.drawingSurface();
    program->click (page->drawButton());
    ASSERT_TRUE (pumpUntil ([&] { return surface.isShowing(); }));
    const int w = surface.getWidth(), h = surface.getHeight();
    // The loop runs between steps only until the stroke is done, so no tick
    // of the panel can take it before DRAW is pressed again.
    program->drag (surface, { 2, h - 2 }, { w - 2, 2 }, 120,
                   [&]
                   {
                       if (! surface.currentStroke().isDone())
                           juce::MessageManager::getInstance()->runDispatchLoopUntil (3);
                   });
    ASSERT_TRUE (surface.currentStroke().isDone());
    ASSERT_EQ (surface.newCurve, 1) << "not yet taken";
    const auto drawn = velocityCurveBanks.current[0];
    program->click (page->drawButton());
    EXPECT_EQ (panel.pointEditorShown, 1);
    EXPECT_EQ (panel.samples().pointAt (16)->y, drawn[128]) << "the editor shows the drawing";
    EXPECT_EQ (panel.samples().pointAt (32)->y, drawn[255]);

    program->click (page->saveCurveButton());
    ASSERT_TRUE (program->answer ("Yes"));
    ASSERT_TRUE (pumpUntil ([] { return modalResultMailbox.answerPending == 0; }));
    const auto& user = velocityCurveBanks.userCurve (pianoParameters.curveCount)[0];
    EXPECT_EQ (user[128], drawn[128]) << "SAVE kept the drawing";
    EXPECT_EQ (user[255], drawn[255]);

    program->click (page->drawButton());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
    EXPECT_EQ (panel.pointEditorShown, 0) << "the next session did not end by itself";
    EXPECT_TRUE (page->drawButton().getToggleState());
    program->click (page->drawButton());
}

// The switches toggle and send at each click, an equaliser slider stores and
// sends what one wheel notch gives, and the view button names the other view.
TEST_F (GlobalWindow, TheSwitchesTheEqualiserSlidersAndTheViewButtonAnswerThePlayer)
{
    const auto framesStarting = [this] (const std::string& start)
    {
        std::vector<std::string> out;
        for (auto& m : ports->piano.received())
            if (toHex (m).rfind (toHex (hex ("F0 MFR 32 " + start)), 0) == 0)
                out.push_back (toHex (m));
        return out;
    };
    struct Switch { const char* name; juce::Slider& slider; const juce::Label& caption; int32_t& slot; const char* frame; const char* on; };
    for (const Switch sw : { Switch { "local", page->localSwitch(), page->localCaption(), pianoParameters.localControl, "08 0B", "LOCAL: ON" },
                             Switch { "auto power", page->autoPowerSwitch(), page->autoPowerCaption(), pianoParameters.autoPowerOff, "13", "AUTO POWER: ON" } })
    {
        ports->piano.clearReceived();
        const int first = sw.slot;
        program->click (sw.slider);
        EXPECT_EQ (sw.slot, 1 - first) << sw.name;
        EXPECT_EQ (sw.caption.getText() == sw.on, sw.slot != 0) << sw.name;
        program->click (sw.slider);
        EXPECT_EQ (sw.slot, first) << sw.name;
        const auto sent = framesStarting (sw.frame);
        ASSERT_EQ (sent.size(), 2u) << sw.name << ": one frame a click";
        EXPECT_NE (sent[0], sent[1]) << sw.name << ": the two values differ";
    }

    struct Eq { int index; int32_t& slot; const char* frame; };
    for (const Eq eq : { Eq { 0, pianoParameters.eqBassGain, "09 08" }, Eq { 1, pianoParameters.eqBassFreq, "09 0A" },
                         Eq { 2, pianoParameters.eqTrebleGain, "09 09" }, Eq { 3, pianoParameters.eqTrebleFreq, "09 0B" } })
    {
        ports->piano.clearReceived();
        auto& slider = page->eqSlider (eq.index);
        const auto before = slider.getValue();
        program->wheel (slider, 1);
        EXPECT_NE (slider.getValue(), before) << eq.index;
        EXPECT_EQ (eq.slot, (int) slider.getValue()) << eq.index;
        EXPECT_EQ (page->getEqSettings()[(size_t) eq.index], (int) slider.getValue());
        EXPECT_FALSE (framesStarting (eq.frame).empty()) << eq.index;
    }

    EXPECT_EQ (page->viewButton().getButtonText(), "EDIT USER CURVE");
    program->click (page->viewButton());
    EXPECT_EQ (page->viewButton().getButtonText(), "EFFECTS");
    EXPECT_TRUE (page->curvePanel().isVisible());
    EXPECT_FALSE (page->reverbCombo().isVisible());
    program->click (page->viewButton());
    EXPECT_EQ (page->viewButton().getButtonText(), "EDIT USER CURVE");
    EXPECT_TRUE (page->graph().isVisible());
}

namespace
{
// A piano without automatic power-off, transpose, reverb and chorus types.
class GlobalWindowOfASmallPiano : public GlobalWindow
{
protected:
    // wire order: power-off, local, transpose, equaliser, reverb type, chorus type
    void configure (PianoPorts& p) override { p.piano.catalogue.globalFeatures = { 0, 1, 0, 1, 0, 0 }; }
};
} // namespace

TEST_F (GlobalWindowOfASmallPiano, WhatThePianoLacksTakesNoPress)
{
    for (juce::Component* c : { (juce::Component*) &page->autoPowerSwitch(), (juce::Component*) &page->transposeControl(),
                                (juce::Component*) &page->reverbCombo(), (juce::Component*) &page->chorusCombo() })
        EXPECT_FALSE (c->isEnabled()) << c->getName();
    EXPECT_TRUE (page->localSwitch().isEnabled());
    const int power = pianoParameters.autoPowerOff;
    program->click (page->autoPowerSwitch());
    program->click (page->reverbCombo());
    deliverPendingMessages();
    EXPECT_EQ (pianoParameters.autoPowerOff, power);
    EXPECT_FALSE (page->reverbCombo().isPopupActive());
    EXPECT_TRUE (ports->piano.received().empty());
}

namespace
{
// A settings file of this piano, saved now.
juce::File savedSettings (globalwindow& page, const juce::File& dir)
{
    const auto f = dir.getChildFile ("s.corvasksave");
    page.saveSettingsTo (f);
    return f;
}
} // namespace

TEST_F (GlobalWindow, ALoadedFileSyncsWithLoadingShownUntilTheUploadEnds)
{
    auto dir = juce::File::createTempFile ("sync");
    dir.createDirectory();
    const auto file = savedSettings (*page, dir);
    ASSERT_EQ (WholeProgram::openBox(), nullptr);
    page->loadSettingsFrom (file);
    EXPECT_EQ (page->loadingLabel().getText(), "LOADING...");
    EXPECT_TRUE (page->overlay().isVisible());
    ASSERT_TRUE (pumpUntil ([this] { return page->loadingLabel().getText().isEmpty(); }, 30000));
    EXPECT_FALSE (page->overlay().isVisible());
    EXPECT_EQ (countFrames ("14 00 00"), 1) << "the upload's end";
    EXPECT_EQ (ports->pacer.framesAnswered(), 40 + 16);
    EXPECT_TRUE (main().isEnabled());
    dir.deleteRecursively();
}

TEST_F (GlobalWindow, ASyncWhosePianoFallsSilentSaysSoOrIsLostEndsWithLoadingCleared)
{
    auto dir = juce::File::createTempFile ("sync");
    dir.createDirectory();
    const auto file = savedSettings (*page, dir);

    // Silent after ten frames: given up three seconds later.
    ports->pacer.silentAfter = 10;
    page->loadSettingsFrom (file);
    ASSERT_EQ (page->loadingLabel().getText(), "LOADING...");
    ASSERT_TRUE (pumpUntil ([this] { return ! main().midiLink().isTransferring(); }, 30000));
    EXPECT_EQ (page->loadingLabel().getText(), "");
    EXPECT_FALSE (page->overlay().isVisible());
    EXPECT_EQ (countFrames ("14 00 00"), 1) << "the piano is told the transfer is over";
    EXPECT_EQ (ports->pacer.framesAnswered(), 10);
    EXPECT_TRUE (main().isEnabled()) << "a silent piano is not a lost one";
    ASSERT_TRUE (pumpUntil ([] { return WholeProgram::openBox() != nullptr; }));
    EXPECT_TRUE (WholeProgram::openBoxText().startsWith ("Warning. The piano stopped answering.")) << WholeProgram::openBoxText();
    ASSERT_TRUE (program->answer ("OK"));

    // Lost during the next one.
    ports->pacer.silentAfter = -1;
    page->loadSettingsFrom (file);
    ASSERT_TRUE (pumpUntil ([this] { return ports->pacer.framesAnswered() > 20; }, 30000));
    ports->ports.unplug (ports->piano.name);
    ASSERT_TRUE (pumpUntil ([this] { return ! main().isEnabled(); }, 30000));
    EXPECT_FALSE (main().midiLink().isTransferring());
    EXPECT_EQ (page->loadingLabel().getText(), "");
    EXPECT_FALSE (pianoLink.pianoConnected);
    dir.deleteRecursively();
}

TEST_F (GlobalWindow, TheResetQuestionIsAnsweredThroughTheMailbox)
{
    auto& banks = velocityCurveBanks;
    openCurveEditor();
    // The editor's curve moved away from the selected preset and stored.
    auto& points = page->curvePanel().samples();
    points.select (8);
    points.setPoint (64, 110);
    page->curvePanel().storeCurveToBank (0);
    const auto edited = banks.current[0];
    ASSERT_NE (edited, banks.reference[0]);

    const auto answer = [this] (const char* button)
    {
        program->click (page->resetButton());
        EXPECT_TRUE (pumpUntil ([] { return WholeProgram::openBox() != nullptr; }));
        EXPECT_TRUE (WholeProgram::openBoxText().startsWith ("Warning. ")) << WholeProgram::openBoxText();
        if (! program->answer (button))
            return false;
        // The container's 10 ms timer hands the answer to the page.
        return pumpUntil ([] { return modalResultMailbox.answerPending == 0; });
    };

    ASSERT_TRUE (answer ("No"));
    EXPECT_EQ (banks.current[0], edited) << "No changes nothing";
    ASSERT_TRUE (answer ("Yes"));
    EXPECT_EQ (banks.current[0], banks.reference[0]) << "Yes restores the selected preset";
}
