#include "state/SharedState.h"
#include "app/Application.h"
#include "app/AppTestSupport.h"
#include "app/MainWindow.h"
#include "state/VelocityCurveBanks.h"
#include "support/PianoPorts.h"

#include <gtest/gtest.h>

namespace
{
// A mouse event on `c` at (x, y), as the component's own handlers get it.
juce::MouseEvent mouseAt (juce::Component& c, int x, int y, bool dragged = false)
{
    const juce::Point<float> p ((float) x, (float) y);
    return { juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), p,
             juce::Time::getCurrentTime(), 1, dragged };
}

void drag (juce::Component& c, juce::Point<int> from, juce::Point<int> to, int steps = 8)
{
    c.mouseDown (mouseAt (c, from.x, from.y));
    for (int i = 1; i <= steps; ++i)
    {
        const auto p = from + (to - from) * i / steps;
        c.mouseDrag (mouseAt (c, p.x, p.y, true));
    }
    c.mouseUp (mouseAt (c, to.x, to.y, true));
}

class GlobalWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSharedState();
        auto p = std::make_unique<PianoPorts>();
        ports = p.get();
        window = std::make_unique<NewProjectApplication::MainWindow> ("Bramwelton 1.02", std::move (p));
        main = &window->content().pageContainer();
        ASSERT_TRUE (apptest::pumpUntil ([] { return pianoLink.sendingEnabled.load(); }, 30000));
        ASSERT_TRUE (apptest::deliverPendingMessages());
        main->buttonClicked (&main->globalButton());
        page = dynamic_cast<globalwindow*> (main->getPage (MainWindow::globalPage));
        ASSERT_NE (page, nullptr);
        ports->piano.clearReceived();
    }

    void TearDown() override
    {
        apptest::answerWarningBoxes(); // none stays up for the next test
        window.reset();
        resetSharedState();
    }

    int countFrames (const std::string& body) { return ports->piano.countReceived (hex ("F0 MFR 32 " + body + " F7")); }

    PianoPorts* ports = nullptr;
    std::unique_ptr<NewProjectApplication::MainWindow> window;
    MainWindow* main = nullptr;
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
    drag (graph, treble, { w * 80 / 127, 0 });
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
    drag (graph, now, now, 1);
    EXPECT_EQ (pianoParameters.eqTrebleFreq, 80);
    EXPECT_EQ (pianoParameters.eqBassFreq, 32);
    EXPECT_EQ (countFrames ("09 0B 50"), 1);
    (void) h;
}

TEST_F (GlobalWindow, ThePointEditorInsertsMovesAndDeletesPoints)
{
    page->viewButton().triggerClick();
    ASSERT_TRUE (apptest::pumpUntil ([this] { return page->curvePanel().isShowing(); }));
    auto& editor = page->curvePanel().pointEditor();
    auto& points = page->curvePanel().samples();
    ASSERT_EQ (points.count(), 33);
    const auto geo = editor.geometry();

    // A press near sample 4 (x 32) selects it; dragged up it moves there.
    const auto [sx, sy] = geo.pointToScreen (*points.pointAt (4));
    drag (editor, { sx + 1, sy }, { sx + 1, geo.pointToScreen ({ 0, 100 }).second });
    EXPECT_EQ (points.count(), 33);
    EXPECT_EQ (points.selectedIndex(), 4);
    EXPECT_NEAR (points.pointAt (4)->y, 100, 1);

    // Dragged far above the chart, an inner point goes.
    drag (editor, { sx, geo.pointToScreen ({ 0, points.pointAt (4)->y }).second }, { sx, -600 });
    EXPECT_EQ (points.count(), 32);
    EXPECT_FALSE (editor.isDragging());

    // The last point dragged there stays at 127.
    const auto [lx, ly] = geo.pointToScreen (*points.pointAt (31));
    drag (editor, { lx, ly }, { lx, -600 });
    EXPECT_EQ (points.count(), 32);
    EXPECT_EQ (*points.pointAt (31), (CurvePointList::Point { 255, 127 }));
}

TEST_F (GlobalWindow, AStrokeOnTheSurfaceBecomesTheBlackKeysCurve)
{
    page->viewButton().triggerClick();
    page->blackKeysButton().triggerClick();
    ASSERT_TRUE (apptest::pumpUntil ([this] { return page->getCurveSide() == 1; }));
    const auto whiteBefore = velocityCurveBanks.current[0];
    page->drawButton().triggerClick();
    auto& panel = page->curvePanel();
    auto& surface = panel.drawingSurface();
    ASSERT_TRUE (apptest::pumpUntil ([&] { return surface.isShowing(); }));

    // A stroke from the bottom left, rising to the top right, one point a tick.
    const int w = surface.getWidth(), h = surface.getHeight();
    surface.mouseDown (mouseAt (surface, 2, h - 2));
    for (int i = 0; i <= 40 && ! surface.currentStroke().isDone(); ++i)
    {
        const int x = 2 + i * (w - 4) / 40;
        surface.mouseDrag (mouseAt (surface, x, h - 2 - i * (h - 4) / 40, true));
        surface.timerCallback();
    }
    surface.mouseUp (mouseAt (surface, w - 2, 2, true));
    ASSERT_TRUE (surface.currentStroke().isDone());
    EXPECT_EQ (surface.currentStroke().frameState, CurveStroke::finished);

    // Within 200 ms the editor shows it and draw mode ends.
    ASSERT_TRUE (apptest::pumpUntil ([&] { return panel.pointEditorShown == 1 && ! page->drawButton().getToggleState(); }, 30000));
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
    ASSERT_TRUE (apptest::answerWarningBoxes().isEmpty());
    page->loadSettingsFrom (file);
    EXPECT_EQ (page->loadingLabel().getText(), "LOADING...");
    EXPECT_TRUE (page->overlay().isVisible());
    ASSERT_TRUE (apptest::pumpUntil ([this] { return page->loadingLabel().getText().isEmpty(); }, 30000));
    EXPECT_FALSE (page->overlay().isVisible());
    EXPECT_EQ (countFrames ("14 00 00"), 1) << "the upload's end";
    EXPECT_EQ (ports->pacer.framesAnswered(), 40 + 16);
    EXPECT_TRUE (main->isEnabled());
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
    ASSERT_TRUE (apptest::pumpUntil ([this] { return ! main->midiLink().isTransferring(); }, 30000));
    EXPECT_EQ (page->loadingLabel().getText(), "");
    EXPECT_FALSE (page->overlay().isVisible());
    EXPECT_EQ (countFrames ("14 00 00"), 1) << "the piano is told the transfer is over";
    EXPECT_EQ (ports->pacer.framesAnswered(), 10);
    EXPECT_TRUE (main->isEnabled()) << "a silent piano is not a lost one";
    ASSERT_TRUE (apptest::pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    const auto boxes = apptest::answerWarningBoxes();
    ASSERT_EQ (boxes.size(), 1);
    EXPECT_TRUE (boxes[0].startsWith ("Warning: The piano stopped answering.")) << boxes[0];

    // Lost during the next one.
    ports->pacer.silentAfter = -1;
    page->loadSettingsFrom (file);
    ASSERT_TRUE (apptest::pumpUntil ([this] { return ports->pacer.framesAnswered() > 20; }, 30000));
    ports->ports.unplug (ports->piano.name);
    ASSERT_TRUE (apptest::pumpUntil ([this] { return ! main->isEnabled(); }, 30000));
    EXPECT_FALSE (main->midiLink().isTransferring());
    EXPECT_EQ (page->loadingLabel().getText(), "");
    EXPECT_FALSE (pianoLink.pianoConnected);
    dir.deleteRecursively();
}

TEST_F (GlobalWindow, TheResetQuestionIsAnsweredThroughTheMailbox)
{
    auto& banks = velocityCurveBanks;
    page->viewButton().triggerClick();
    ASSERT_TRUE (apptest::pumpUntil ([this] { return page->curvePanel().isShowing(); }));
    // The editor's curve moved away from the selected preset and stored.
    auto& points = page->curvePanel().samples();
    points.select (8);
    points.setPoint (64, 110);
    page->curvePanel().storeCurveToBank (0);
    const auto edited = banks.current[0];
    ASSERT_NE (edited, banks.reference[0]);

    const auto answer = [this] (int result)
    {
        page->resetButton().triggerClick();
        juce::AlertWindow* box = nullptr;
        apptest::pumpUntil ([&]
        {
            box = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
            return box != nullptr;
        });
        if (box == nullptr)
            return false;
        EXPECT_EQ (box->getName(), "Warning");
        box->exitModalState (result);
        // The box's callback runs on a later turn of the loop, then the
        // container's 10 ms timer hands the answer to the page.
        apptest::deliverPendingMessages();
        return apptest::pumpUntil ([] { return modalResultMailbox.answerPending == 0; });
    };

    ASSERT_TRUE (answer (0)) << "No";
    EXPECT_EQ (banks.current[0], edited) << "No changes nothing";
    ASSERT_TRUE (answer (1)) << "Yes";
    EXPECT_EQ (banks.current[0], banks.reference[0]) << "Yes restores the selected preset";
}
