// The two tempo panels' metronomes inside the whole program: the tempo is set
// as a player sets it, read where the player reads it, and checked against
// the clicks that reach the sampler. The metronome thread runs on a clock of
// the test's own (rhythm/ThreadHandClock.h), so every click lies on its grid.
#include "pages/RecordWindow.h"
#include "pages/drumwindow.h"
#include "rhythm/ThreadHandClock.h"
#include "sound/NoteSchedule.h"
#include "support/WholeProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int kAccentNote = 1, kNormalNote = 0;

class TempoPanelsInProgram : public WholeProgramTest
{
protected:
    sound::NoteSchedule& schedule() { return main().drumSynth().synthAudioSource.schedule; }

    // When each metronome click waiting in the sampler is due (no device plays them here).
    std::vector<double> clickTimes()
    {
        std::vector<double> out;
        for (const auto& n : schedule().waitingNotesWithTimes())
            if (n.note == kAccentNote || n.note == kNormalNote)
                out.push_back (n.dueMs);
        return out;
    }

    // The time from the first click to the second, with the thread's clock
    // stepped on until it has made them; a negative value when it made none.
    double firstClickInterval (rhythmtest::ThreadHandClock& clock, double limitMs)
    {
        if (! clock.stepUntilPasses (2, limitMs) || ! pumpUntil ([this] { return clickTimes().size() >= 2; }))
            return -1.0;
        const auto times = clickTimes();
        return times[1] - times[0];
    }

    static int shownOnDial (tempowindow& panel) { return panel.tempoValueLabel().getText().getIntValue(); }

    // Turns the dial as a player does: a drag across it, a look at the tempo
    // it shows, and another drag for what is left.
    void turnDialTo (tempowindow& panel, int bpm)
    {
        auto& dial = panel.tempoSlider();
        for (int attempt = 0; attempt < 12 && shownOnDial (panel) != bpm; ++attempt)
        {
            const int left = bpm - shownOnDial (panel);
            // About a step per pixel across or up the dial.
            int px = (int) std::lround (left * 250.0 / 260.0);
            if (px == 0)
                px = left > 0 ? 1 : -1;
            const auto centre = dial.getLocalBounds().getCentre();
            program->drag (dial, centre, centre + juce::Point<int> (px, 0));
            ASSERT_TRUE (deliverPendingMessages());
        }
        ASSERT_EQ (shownOnDial (panel), bpm) << "the dial would not come to " << bpm;
    }
};
} // namespace

// The record page's dial runs from 20 to 280 and its metronome clicks
// exactly the tempo the dial shows, 200 included: the rhythm page's limits
// and its 200 played as 199 are not the record page's.
TEST_F (TempoPanelsInProgram, TheRecordPagesPanelClicksTheTempoItsDialShowsOverItsWholeRange)
{
    ASSERT_TRUE (program->openPage (MainWindow::recordPage));
    auto* page = dynamic_cast<RecordWindow*> (main().getPage (MainWindow::recordPage));
    ASSERT_NE (page, nullptr);
    program->click (page->button ("tempo"));
    auto& panel = page->tempoPanel();
    ASSERT_TRUE (pumpUntil ([&] {
        return page->tempoSidePanel()->isPanelShowing() && ! juce::Desktop::getInstance().getAnimator().isAnimating();
    }));
    auto& metronome = panel.metronome();
    rhythmtest::ThreadHandClock clock (metronome, 500000.0);

    for (int bpm : { 20, 30, 199, 200, 240, 280 })
    {
        SCOPED_TRACE (std::to_string (bpm) + " BPM on the dial");
        turnDialTo (panel, bpm);
        const double beatMs = 60000.0 / shownOnDial (panel);

        schedule().clear();
        program->click (panel.playButton());
        ASSERT_TRUE (panel.isPlaying());
        const double intervalMs = firstClickInterval (clock, 2 * beatMs);
        EXPECT_NEAR (intervalMs, beatMs, 0.002);
        program->click (panel.playButton());
        ASSERT_FALSE (panel.isPlaying());
    }
}

// The rhythm page's tempo control runs from 40 to 200, and its panel's
// metronome plays a shown 200 as 199, as the rhythm does.
TEST_F (TempoPanelsInProgram, TheRhythmPagesMetronomePlaysAShownTwoHundredAsOneNinetyNine)
{
    ASSERT_TRUE (program->openPage (MainWindow::rhythmPage));
    auto* page = dynamic_cast<drumwindow*> (main().getPage (MainWindow::rhythmPage));
    ASSERT_NE (page, nullptr);
    auto& metronome = page->tempoPanel().metronome();
    rhythmtest::ThreadHandClock clock (metronome, 500000.0);

    int64_t tapMs = 10000;
    page->tapClock = [&tapMs] { return tapMs; };
    struct Case { int tapIntervalMs; int shown; double beatMs; };
    for (auto c : { Case { 250, 200, 60000.0 / 199 }, Case { 1500, 40, 1500.0 } })
    {
        SCOPED_TRACE (std::to_string (c.shown) + " BPM shown");
        tapMs += 5000; // a new sequence of taps
        for (int i = 0; i < 3; ++i, tapMs += c.tapIntervalMs)
            program->click (page->tapButton());
        ASSERT_TRUE (deliverPendingMessages());
        ASSERT_EQ (page->tempoControl().valueLabel().getText(), juce::String (c.shown) + " BPM");

        schedule().clear();
        program->click (page->metronomeButton());
        ASSERT_TRUE (page->tempoPanel().isPlaying());
        EXPECT_NEAR (firstClickInterval (clock, 2 * c.beatMs), c.beatMs, 0.002);
        program->click (page->metronomeButton());
        ASSERT_FALSE (page->tempoPanel().isPlaying());
    }
}
