#include "app/AppTestSupport.h"
#include "curves/CurveTables.h"
#include "settings/EqGraphMapping.h"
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

TEST_F (GlobalWindow, EffectTypesChosenInTheirMenusAndADraggedEqualiserBandReachThePiano)
{
    ASSERT_TRUE (page->isVisible());
    ASSERT_TRUE (page->graph().isShowing());
    // The piano's own names filled the lists; each is chosen in its popup menu.
    ASSERT_EQ (page->reverbCombo().getItemText (1), "Room");
    ASSERT_TRUE (program->choose (page->reverbCombo(), "Hall"));
    EXPECT_EQ (page->reverbCombo().getText(), "Hall");
    EXPECT_EQ (countFrames ("09 00 02"), 1);
    EXPECT_EQ (pianoParameters.reverbType, 2);
    ASSERT_TRUE (program->choose (page->chorusCombo(), "Celeste"));
    EXPECT_EQ (countFrames ("09 01 02"), 1) << "the chorus frame, not the reverb's";
    EXPECT_EQ (pianoParameters.chorusType, 2);
    EXPECT_EQ (pianoParameters.reverbType, 2);
    ASSERT_TRUE (program->choose (page->chorusCombo(), "Off"));
    EXPECT_EQ (countFrames ("09 01 00"), 1);
    ports->piano.clearReceived();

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

// Two handles within reach of one press: the treble handle is taken, the
// bass stays where it was. A press out of reach of both takes nothing, and
// its release reports nothing.
TEST_F (GlobalWindow, TheTrebleHandleWinsWhenBothAreInReachAndAMissTakesNothing)
{
    auto& graph = page->graph();
    const int w = graph.getWidth();
    // The piano reports both bands at gain 0, frequencies 60 and 64: the
    // handles stand a few pixels apart on the centre line.
    ports->piano.sendReport (0x09, 0x0A, 60);
    ports->piano.sendReport (0x09, 0x0B, 64);
    ASSERT_TRUE (pumpUntil ([&] { return page->eqSlider (3).getValue() == 64.0 && page->eqSlider (1).getValue() == 60.0; }));
    const auto bass = graph.bassHandle(), treble = graph.trebleHandle();
    ASSERT_LT (std::abs (bass.x - treble.x), 30);
    ports->piano.clearReceived();

    // Pressed between them, dragged up and to the right.
    const juce::Point<int> between { (bass.x + treble.x) / 2, treble.y };
    program->drag (graph, between, { eqgraph::freqToX (100, w), 0 });
    EXPECT_FALSE (graph.isHolding());
    EXPECT_EQ (pianoParameters.eqTrebleFreq, 100);
    EXPECT_EQ (pianoParameters.eqTrebleGain, 12);
    EXPECT_EQ (pianoParameters.eqBassFreq, 60) << "the bass handle stayed";
    EXPECT_EQ (pianoParameters.eqBassGain, 0);
    EXPECT_EQ (graph.bassHandle(), bass);
    EXPECT_EQ (countFrames ("09 0B 64"), 1) << "treble frequency 100";
    EXPECT_EQ (countFrames ("09 0A 3C"), 1) << "bass frequency 60, reported unchanged";

    // Far from both handles: nothing moves and nothing is sent.
    ports->piano.clearReceived();
    const auto bassNow = graph.bassHandle(), trebleNow = graph.trebleHandle();
    const juce::Point<int> empty { 10, graph.getHeight() - 10 };
    ASSERT_GT (std::abs (empty.x - bassNow.x), 100);
    program->drag (graph, empty, empty + juce::Point<int> (30, -30));
    deliverPendingMessages();
    EXPECT_FALSE (graph.isHolding());
    EXPECT_EQ (graph.bassHandle(), bassNow);
    EXPECT_EQ (graph.trebleHandle(), trebleNow);
    EXPECT_TRUE (ports->piano.received().empty()) << ports->piano.received().size() << " frames";
    EXPECT_EQ (pianoParameters.eqBassFreq, 60);
    EXPECT_EQ (pianoParameters.eqTrebleFreq, 100);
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

    // Where sample 4 was, the gap is wide enough for a new point. The right
    // button neither inserts nor moves one.
    const auto [gx, gy] = geo.pointToScreen ({ 32, 100 });
    program->rightClickAt (editor, { gx, gy });
    EXPECT_EQ (points.count(), 32) << "the right button inserted a point";
    const auto [qx, qy] = geo.pointToScreen (*points.pointAt (3));
    const auto third = *points.pointAt (3);
    program->rightDrag (editor, { qx, qy }, { qx, geo.pointToScreen ({ 0, 120 }).second });
    EXPECT_EQ (*points.pointAt (3), third) << "the right button moved a point";
    EXPECT_FALSE (editor.isDragging());

    program->clickAt (editor, { gx, gy });
    ASSERT_EQ (points.count(), 33) << "a left click in the gap inserts";
    EXPECT_EQ (points.selectedIndex(), 4);
    EXPECT_NEAR (points.pointAt (4)->x, 32, 1);
    EXPECT_NEAR (points.pointAt (4)->y, 100, 1);
    EXPECT_TRUE (editor.pointInserted());
}

// The surface takes one point a tick of its own timer, which a real press
// starts and the release stops: each point of a slow stroke is taken once
// the tick after the previous one has come, and nothing ticks at rest.
TEST_F (GlobalWindow, TheDrawingSurfaceTicksFromARealPressUntilItsRelease)
{
    openCurveEditor();
    auto& surface = page->curvePanel().drawingSurface();
    program->click (page->drawButton());
    ASSERT_TRUE (pumpUntil ([&] { return surface.isShowing(); }));
    EXPECT_FALSE (surface.isTicking()) << "ticking before any press";

    const int w = surface.getWidth(), h = surface.getHeight();
    constexpr int steps = 40;
    bool tickedAtPress = false, allTaken = true;
    int step = 0;
    program->drag (surface, { 2, h - 2 }, { w - 2, 2 }, steps,
                   [&]
                   {
                       if (step++ == 0)
                           tickedAtPress = surface.isTicking();
                       // A state, not a time: the tick after the last point has come.
                       if (allTaken && ! pumpUntil ([&] { return ! surface.currentStroke().isBusy(); }))
                           allTaken = false;
                   });
    EXPECT_TRUE (tickedAtPress) << "the press did not start the tick";
    EXPECT_TRUE (allTaken) << "no tick freed the surface for the next point";
    // Every move was rightwards and inside: each was taken up to the first
    // past the completion line, which is taken twice and ends the stroke.
    int expected = 0;
    for (int i = 1; i <= steps; ++i)
        if (++expected; 2 + (w - 4) * i / steps > surface.currentStroke().completionLimit())
            break;
    EXPECT_EQ ((int) surface.currentStroke().stroke().size(), expected + 1);
    EXPECT_TRUE (surface.currentStroke().isDone());
    EXPECT_FALSE (surface.isTicking()) << "still ticking after the release";
    ASSERT_TRUE (pumpUntil ([&] { return page->curvePanel().pointEditorShown == 1; }));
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
    EXPECT_TRUE (pumpUntil ([&] { return combo.isPopupActive(); })) << "the press on the arrow opens the menu";
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; })) << "the menu closed";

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

// At the program's size the prompt is wider than its box: the whole of it is
// drawn inside the surface, not cut off. The accent it leaves on the surface
// is weighed against the same text drawn whole on one line in the same font.
TEST_F (GlobalWindow, TheDrawingPromptIsDrawnWholeInsideTheSurface)
{
    openCurveEditor();
    program->click (page->drawButton());
    auto& surface = page->curvePanel().drawingSurface();
    ASSERT_TRUE (pumpUntil ([&] { return surface.isShowing(); }));
    const juce::String prompt = "Click and hover your mouse cursor from the left green bar to the right green bar.";
    const auto font = juce::Font (15.0f).withTypefaceStyle ("Regular");
    const int w = surface.getWidth();
    ASSERT_GT (font.getStringWidthFloat (prompt), 0.8f * (float) w) << "one line would fit: nothing to show here";

    // How much of the accent covers each pixel, read from the red channel
    // (the ground, the green bars and the green frame have less red), summed.
    const juce::Colour ground (0xFF323E44), accent (0xFFEF7A00);
    const auto ink = [&] (const juce::Image& im, juce::Rectangle<int> area)
    {
        double sum = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += juce::jlimit (0.0, 1.0, (im.getPixelAt (x, y).getRed() - ground.getRed()) / double (accent.getRed() - ground.getRed()));
        return sum;
    };

    juce::Image whole (juce::Image::ARGB, juce::roundToInt (font.getStringWidthFloat (prompt)) + 40, 3 * juce::roundToInt (font.getHeight()), true);
    {
        juce::Graphics g (whole);
        g.fillAll (ground);
        g.setColour (accent);
        g.setFont (font);
        g.drawSingleLineText (prompt, 20, 2 * juce::roundToInt (font.getHeight()));
    }
    const double expected = ink (whole, whole.getBounds());
    ASSERT_GT (expected, 100.0);

    // The prompt as drawing starts; the surface keeps it until it is next painted.
    surface.setErrorCode (CurveStroke::showPrompt);
    const auto shot = surface.createComponentSnapshot (surface.getLocalBounds(), true, 1.0f);
    EXPECT_NEAR (ink (shot, shot.getBounds().reduced (5)), expected, 0.01 * expected)
        << "less: words cut off or elided; more: drawn twice";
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

namespace
{
// What the piano reads from one of its frames: F0, the maker's three bytes,
// the model byte, then command, subcommand and value.
struct Received
{
    int command, sub, value;
};

std::vector<Received> framesOfCommand (const std::vector<Bytes>& all, int command)
{
    const auto header = hex ("F0 MFR 32");
    std::vector<Received> out;
    for (const auto& m : all)
        if (m.size() == 9 && std::equal (header.begin(), header.end(), m.begin()) && m[5] == command && m[8] == 0xF7)
            out.push_back ({ m[5], m[6], m[7] });
    return out;
}

// The text a slider shows in its box.
juce::String shownText (juce::Slider& s)
{
    for (auto* child : s.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            return box->getText();
    return {};
}
} // namespace

// Each click on a switch sends the value the switch shows after it, in both
// directions; each equaliser slider dragged through the window sends what it
// shows, gains above and below zero on both bands; the view button names the
// other view.
TEST_F (GlobalWindow, TheSwitchesTheEqualiserSlidersAndTheViewButtonAnswerThePlayer)
{
    // Local control goes as 08 0B v; automatic power-off carries its value
    // in the subcommand byte: 13 v 00.
    struct Switch { const char* name; juce::Slider& slider; const juce::Label& caption; int command; bool valueInSub; const char* on; const char* off; };
    for (const Switch sw : { Switch { "local", page->localSwitch(), page->localCaption(), 0x08, false, "LOCAL: ON", "LOCAL: OFF" },
                             Switch { "auto power", page->autoPowerSwitch(), page->autoPowerCaption(), 0x13, true, "AUTO POWER: ON", "AUTO POWER: OFF" } })
    {
        std::vector<int> shown;
        for (int click = 0; click < 2; ++click)
        {
            SCOPED_TRACE (juce::String (sw.name) + ", click " + juce::String (click + 1));
            ports->piano.clearReceived();
            program->click (sw.slider);
            const auto caption = sw.caption.getText();
            ASSERT_TRUE (caption == sw.on || caption == sw.off) << caption;
            const int value = caption == sw.on ? 1 : 0;
            EXPECT_EQ (sw.slider.getValue(), (double) value) << "the thumb and the caption agree";
            const auto sent = framesOfCommand (ports->piano.received(), sw.command);
            ASSERT_EQ (sent.size(), 1u) << "one frame a click";
            if (sw.valueInSub)
            {
                EXPECT_EQ (sent[0].sub, value) << "the piano is told what the switch shows";
            }
            else
            {
                EXPECT_EQ (sent[0].sub, 0x0B);
                EXPECT_EQ (sent[0].value, value) << "the piano is told what the switch shows";
            }
            shown.push_back (value);
        }
        EXPECT_NE (shown[0], shown[1]) << sw.name << ": both directions";
    }

    // Gains go with 64 added (09 08 bass, 09 09 treble), frequencies as they
    // are (09 0A bass, 09 0B treble).
    struct Eq { const char* name; int index; int sub; bool gain; double to; };
    for (const Eq eq : { Eq { "bass gain up", 0, 0x08, true, 7 }, Eq { "bass gain down", 0, 0x08, true, -5 },
                         Eq { "treble gain up", 2, 0x09, true, 9 }, Eq { "treble gain down", 2, 0x09, true, -10 },
                         Eq { "bass frequency", 1, 0x0A, false, 20 }, Eq { "treble frequency", 3, 0x0B, false, 110 } })
    {
        SCOPED_TRACE (eq.name);
        ports->piano.clearReceived();
        auto& slider = page->eqSlider (eq.index);
        const int y = slider.getHeight() / 2;
        program->drag (slider, { juce::roundToInt (slider.getPositionOfValue (slider.getValue())), y },
                       { juce::roundToInt (slider.getPositionOfValue (eq.to)), y });
        const int value = (int) slider.getValue();
        EXPECT_NEAR (value, eq.to, 1) << "the drag moved the slider";
        if (eq.gain)
            EXPECT_EQ (shownText (slider), juce::String (value)) << "the box shows the gain";
        const auto sent = framesOfCommand (ports->piano.received(), 0x09);
        ASSERT_FALSE (sent.empty());
        EXPECT_EQ (sent.back().sub, eq.sub);
        EXPECT_EQ (sent.back().value - (eq.gain ? 64 : 0), value) << "the piano ends with what the slider shows";
        EXPECT_EQ (page->getEqSettings()[(size_t) eq.index], value);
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

// With the pointer on it, a switch's thumb is drawn twice as wide, in the
// accent; away from it, at its plain size.
TEST_F (GlobalWindow, ASwitchsThumbGrowsUnderThePointer)
{
    auto& slider = page->localSwitch();
    const auto centre = juce::Point<int> (juce::roundToInt (slider.getPositionOfValue (slider.getValue())), slider.getHeight() / 2);
    const int radius = slider.getLookAndFeel().getSliderThumbRadius (slider);
    ASSERT_GE (radius, 6);
    // Below the track, between the plain thumb's edge and the grown one's.
    const juce::Point<int> probe = centre + juce::Point<int> (0, radius * 3 / 4);
    const auto accent = juce::Colour (0xFFEF7A00);
    const auto colourAtProbe = [&] { return slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f).getPixelAt (probe.x, probe.y); };

    program->moveTo (page->viewButton(), { 2, 2 });
    ASSERT_FALSE (slider.isMouseOverOrDragging());
    EXPECT_FALSE (apptest::isNear (colourAtProbe(), accent, 30)) << "the plain thumb reaches " << probe.toString();
    program->moveTo (slider, centre);
    ASSERT_TRUE (slider.isMouseOverOrDragging());
    EXPECT_EQ (colourAtProbe(), accent) << "the grown thumb";
    program->moveTo (page->viewButton(), { 2, 2 });
    EXPECT_FALSE (apptest::isNear (colourAtProbe(), accent, 30)) << "back to its plain size";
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
// A piano with seven curves of its own: the table keeps five, and the
// piano's user curve is its eighth.
class GlobalWindowOfAPianoWithSevenCurves : public GlobalWindow
{
protected:
    void configure (PianoPorts& p) override { p.piano.catalogue.curveCount = 7; }
};
} // namespace

TEST_F (GlobalWindowOfAPianoWithSevenCurves, TheUserCurveIsChosenAndSavedByThePianosOwnNumber)
{
    auto& combo = page->curveChoice();
    ASSERT_EQ (combo.getNumItems(), 8);
    ASSERT_TRUE (program->choose (combo, "User Curve"));
    EXPECT_EQ (countFrames ("08 0A 08"), 1) << "the user curve after all seven";
    EXPECT_EQ (countFrames ("08 0A 06"), 0) << "the sixth preset";
    ASSERT_TRUE (program->choose (combo, "Curve 2"));
    EXPECT_EQ (countFrames ("08 0A 02"), 1);

    // SAVE answered No sends nothing; Yes selects the user curve and uploads
    // it to the same number.
    openCurveEditor();
    ports->piano.clearReceived();
    program->click (page->saveCurveButton());
    ASSERT_TRUE (program->answer ("No"));
    // The container's 10 ms timer hands the answer to the page.
    ASSERT_TRUE (pumpUntil ([] { return modalResultMailbox.answerPending == 0; }));
    EXPECT_TRUE (ports->piano.received().empty());
    EXPECT_EQ (combo.getText(), "Curve 2");
    program->click (page->saveCurveButton());
    ASSERT_TRUE (program->answer ("Yes"));
    ASSERT_TRUE (pumpUntil ([this] { return countFrames ("14 00 00") == 1; })) << "the upload ended";
    EXPECT_EQ (countFrames ("08 0A 08"), 1);
    EXPECT_EQ (combo.getText(), "User Curve");
    int blocks = 0;
    const auto blockStart = toHex (hex ("F0 MFR 32 12 08"));
    for (const auto& m : ports->piano.received())
        blocks += toHex (m).rfind (toHex (hex ("F0 MFR 32 12")), 0) == 0 ? 1 : 0;
    int toEight = 0;
    for (const auto& m : ports->piano.received())
        toEight += toHex (m).rfind (blockStart, 0) == 0 ? 1 : 0;
    EXPECT_EQ (blocks, 16);
    EXPECT_EQ (toEight, 16) << "every block goes to the curve the selection named";
}

// The piano's sixth and seventh curves are its own, listed and chosen by
// their numbers; the table has no room for them, so neither their selection
// nor their data may touch the user curve that follows the fifth.
TEST_F (GlobalWindowOfAPianoWithSevenCurves, ThePianosSixthAndSeventhCurvesAreListedAsItsOwn)
{
    auto& combo = page->curveChoice();
    ASSERT_EQ (combo.getItemText (5), "Curve 6");
    ASSERT_EQ (combo.getItemText (6), "Curve 7");
    ASSERT_EQ (combo.getItemText (7), "User Curve");
    auto& user = velocityCurveBanks.userCurve (pianoParameters.curveCount);
    user[0].fill (9);
    const auto userBefore = user;

    ports->piano.sendReport (0x08, 0x0A, 7);
    ASSERT_TRUE (pumpUntil ([&] { return combo.getText() == "Curve 7"; })) << combo.getText();
    EXPECT_EQ (pianoParameters.selectedCurve, 6);
    EXPECT_EQ (velocityCurveBanks.reference[0], VelocityCurveBanks::linear()) << "the editor starts from no curve of the table";

    ports->piano.clearReceived();
    ASSERT_TRUE (program->choose (combo, "Curve 6"));
    EXPECT_EQ (countFrames ("08 0A 06"), 1);
    EXPECT_EQ (pianoParameters.selectedCurve, 5);

    // Curve data for the piano's sixth curve is dropped; for its user curve
    // (its eighth) it lands on the user curve's entry.
    ports->piano.sendFrame (hex ("12 05 00 04 21 22 23 24"));
    ports->piano.sendFrame (hex ("12 07 40 02 31 32"));
    ports->piano.sendReport (0x08, 0x0A, 2);
    ASSERT_TRUE (pumpUntil ([&] { return combo.getText() == "Curve 2"; }));
    EXPECT_EQ (user[0], userBefore[0]);
    EXPECT_EQ (user[1][0], 0x31);
    EXPECT_EQ (user[1][1], 0x32);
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
    EXPECT_EQ (points.pointAt (8)->y, 110) << "the editor keeps the edit";
    ASSERT_TRUE (answer ("Yes"));
    EXPECT_EQ (banks.current[0], banks.reference[0]) << "Yes restores the selected preset";
    EXPECT_EQ (points.all(), curves::sampleBank (banks.reference[0]).all()) << "the editor shows what Reset restored";
    EXPECT_EQ (page->curvePanel().pointEditor().referencePoints().all(), points.all());
}

// The faint curve behind the edited one is the chosen preset's, from the
// reference bank: it stays so while the player edits and switches keys.
TEST_F (GlobalWindow, TheReferenceCurveIsTheChosenPresetWhateverTheEdits)
{
    auto& banks = velocityCurveBanks;
    // The piano's third curve, as its curve data would have filled it.
    CurveTable soft {};
    for (size_t i = 0; i < 256; ++i)
        soft[i] = (uint8_t) (20 + i * 90 / 255);
    banks.presets[2] = { soft, soft };
    openCurveEditor();
    ASSERT_EQ (page->curveChoice().getText(), "Curve 2") << "the piano's selection";
    ASSERT_TRUE (program->choose (page->curveChoice(), "Curve 3"));
    EXPECT_EQ (countFrames ("08 0A 03"), 1);
    auto& editor = page->curvePanel().pointEditor();
    const auto preset = curves::sampleBank (soft).all();
    EXPECT_EQ (editor.referencePoints().all(), preset);
    EXPECT_EQ (page->curvePanel().samples().all(), preset) << "the editor starts from the preset";

    // Sample 20 lifted by a drag; then to the black keys and back.
    auto& points = page->curvePanel().samples();
    const auto geo = editor.geometry();
    const auto [sx, sy] = geo.pointToScreen (*points.pointAt (20));
    program->drag (editor, { sx, sy }, { sx, geo.pointToScreen ({ 0, 125 }).second });
    ASSERT_NE (points.all(), preset);
    program->click (page->blackKeysButton());
    ASSERT_TRUE (pumpUntil ([this] { return page->getCurveSide() == 1; }));
    program->click (page->whiteKeysButton());
    ASSERT_TRUE (pumpUntil ([this] { return page->getCurveSide() == 0; }));
    EXPECT_NEAR (points.pointAt (20)->y, 125, 1) << "the edit came back";
    EXPECT_EQ (editor.referencePoints().all(), preset) << "the reference is the preset, not the edit";
}
