// What the score repaints while its cursor moves: the strips the cursor
// leaves and enters, never the page behind the score.
#include "ScoreTestSupport.h"

#include "app/AppTestSupport.h"
#include "scoreview/Score_cpt.h"

#include <gtest/gtest.h>

namespace
{
// Records the clip of every paint it gets, and each paint whose clip region
// (not just its bounding box: a window's expose paints around an opaque
// child) reaches into the watched area.
struct PaintRecorder : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::lightgrey);
        clips.push_back (g.getClipBounds());
        if (g.clipRegionIntersects (watched))
            paintsUnderWatched.push_back (g.getClipBounds());
    }
    std::vector<juce::Rectangle<int>> clips, paintsUnderWatched;
    juce::Rectangle<int> watched;
};

struct Probe final : PaintRecorder
{
    Probe() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics& g) override { clips.push_back (g.getClipBounds()); }
};
} // namespace

TEST (ScorePlaybackPaint, TheCursorRepaintsItsStripsAndNeverThePageBehind)
{
    RecordClock clock;
    clock.optimisationFlag = 1;
    PaintRecorder page; // the page the score lies on
    page.setSize (1100, 500);
    Score_cpt score (clock);
    score.setTopLeftPosition (50, 50);
    page.addAndMakeVisible (score);

    std::vector<ScoreBar> bars (3);
    BarInfo info = scoretest::meter (4);
    for (int b = 0; b < 3; ++b)
    {
        score.addBar (bars, info, b, b);
        bars[(size_t) b].notes = { scoretest::note (72, 0, 500), scoretest::note (74, 500, 1000), scoretest::note (76, 1000, 2000) };
        for (auto& n : bars[(size_t) b].notes)
            n.clockMs = 2000 * b + n.startMs; // played at 120 BPM
        bars[(size_t) b].number = (uint32_t) b;
        clock.finishedBarFlag = 1;
        score.addBar (bars, info, b, b + 1);
        bars[(size_t) b].width = (uint32_t) score.scrollToEnd (b + 1);
        bars.emplace_back();
    }
    score.collectBars();
    score.setViewX (0);

    Probe probe; // over the whole content, above the bars
    auto* content = score.getContent();
    probe.setBounds (content->getLocalBounds());
    content->addAndMakeVisible (probe);

    page.addToDesktop (0);
    page.setVisible (true);
    ASSERT_TRUE (apptest::pumpUntil ([&] { return !probe.clips.empty() && !page.clips.empty(); }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100); // the cursor's first tick, idle

    // Playback through the first bar and a half: the cursor moves, the view
    // does not follow yet.
    clock.msClock = 0;
    clock.state = RecordClock::playback;
    score.scrollToStart();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200); // the window's first paints
    page.clips.clear();
    probe.clips.clear();
    page.watched = (score.getViewport().getBounds().withHeight (score.getViewport().getMaximumVisibleHeight()) + score.getPosition()).reduced (1);
    for (int t = 0; t <= 3000; t += 20)
    {
        clock.msClock = t;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    const int cursorX = content->cursorX();
    clock.state = RecordClock::idle;
    ASSERT_GT (cursorX, 120) << "the cursor moved";
    ASSERT_LT (cursorX, 500) << "the view did not have to follow";
    EXPECT_EQ (score.getViewport().getViewPositionX(), 0);

    const auto view = score.getViewport().getBounds().withHeight (score.getViewport().getMaximumVisibleHeight()) + score.getPosition();
    for (const auto& clip : page.paintsUnderWatched)
        ADD_FAILURE() << "the page repainted under the score: " << clip.toString();
    // 150 frames of a cursor strip a few pixels wide, against 150 views.
    ASSERT_FALSE (probe.clips.empty()) << "the cursor was repainted";
    int64_t painted = 0;
    for (const auto& clip : probe.clips)
        painted += (int64_t) clip.getWidth() * clip.getHeight();
    const int64_t views = 150 * (int64_t) view.getWidth() * view.getHeight();
    EXPECT_LT (painted * 20, views) << "the score repainted " << painted << " pixels";
    page.removeFromDesktop();
}
