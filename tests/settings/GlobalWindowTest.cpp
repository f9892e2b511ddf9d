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

TEST_F (GlobalWindow, ASyncWhosePianoFallsSilentOrIsLostEndsWithLoadingCleared)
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
    EXPECT_EQ (countFrames ("14 00 00"), 0) << "no upload was finished";
    EXPECT_TRUE (main().isEnabled()) << "a silent piano is not a lost one";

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
