#include "scoreview/Score_cpt.h"

namespace
{
// The cursor follows the clock at the score's 20 ms: a finer tick only wakes
// the message thread more often, for moves no one sees.
constexpr int kCursorPeriodMs = (int) score::RefreshPacer::periodMs;

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
} // namespace

Score_cpt::Score_cpt (RecordClock& c) : clock (c), refresh (this, [this] { onRefresh(); })
{
    setSize (score::ScoreModel::kViewWidth, 400);
    buildViewport();
}

Score_cpt::~Score_cpt()
{
    stopTimer();
    content = nullptr;
    viewport.reset();
}

void Score_cpt::buildViewport()
{
    content = nullptr;
    layoutHeld = false;
    viewport = std::make_unique<juce::Viewport> ("new viewport");
    viewport->setBounds (0, 0, score::ScoreModel::kViewWidth, 400);
    viewport->setScrollBarsShown (false, true, false, true);
    viewport->setScrollBarThickness (13);
    content = new Score_Viewport_cpt (clock);
    viewport->setViewedComponent (content, true);
    addAndMakeVisible (*viewport);
}

void Score_cpt::resetView()
{
    if (content != nullptr)
        buildViewport();
}

void Score_cpt::addBar (const std::vector<ScoreBar>& bars, const BarInfo& info, int n, int k)
{
    if (content != nullptr)
        content->addBar (bars, info, n, k);
}

int Score_cpt::scrollToEnd (int k)
{
    if (content == nullptr)
        return 0;
    if (layoutHeld)
        return content->updateWidth (k, false);
    const int w = content->getWidth();
    // The viewport would stop at its last full view anyway; from there the
    // view steps back to the start of the bar it would cut.
    const int x = std::min (w <= score::ScoreModel::kViewWidth ? w : w - 500, w - viewport->getViewWidth());
    viewport->setViewPosition (content->getModel().viewXAtBarStart (x), 0);
    return content->updateWidth (k);
}

void Score_cpt::holdLayout (bool held)
{
    if (layoutHeld == held)
        return;
    layoutHeld = held;
    if (! held && content != nullptr)
        content->sizeToModel();
}

void Score_cpt::scrollToStart()
{
    if (viewport != nullptr)
        viewport->setViewPosition (0, 0);
    wakeCursor(); // playback is about to begin, or has
}

void Score_cpt::collectBars()
{
    if (content == nullptr)
        return;
    content->collectBars();
    wakeCursor(); // its first tick lets the cursor move
}

void Score_cpt::wakeCursor()
{
    if (content == nullptr || cursorAwake)
        return;
    cursorAwake = true;
    pacer.restart();
    startTimer (kCursorPeriodMs); // until the first refresh comes
}

void Score_cpt::onRefresh()
{
    // Every refresh of the window comes here; a score at rest does nothing.
    if (! cursorAwake)
        return;
    const double now = nowMs();
    lastRefreshMs = now;
    if (getTimerInterval() != kWatchdogMs)
        startTimer (kWatchdogMs);
    if (pacer.takesStep (now))
        stepCursor();
}

void Score_cpt::timerCallback()
{
    if (getTimerInterval() == kWatchdogMs)
    {
        if (nowMs() - lastRefreshMs < kWatchdogMs)
            return;
        startTimer (kCursorPeriodMs); // refreshes stopped coming; the pacer starts afresh when they return
    }
    stepCursor();
}

void Score_cpt::setViewX (int x)
{
    if (viewport != nullptr)
        viewport->setViewPosition (x, 0);
}

void Score_cpt::stepCursor()
{
    if (content == nullptr)
    {
        cursorAwake = false;
        stopTimer();
        return;
    }
    // The content repaints the cursor's strips itself, and the view, when it
    // moves, what it brings in: nothing else changes here.
    const bool ticking = content->tickCursor();
    if (score::isPlaybackState (clock.state.load()))
        if (const auto x = score::followViewX (content->cursorX()))
            viewport->setViewPosition (*x, 0);
    if (! ticking)
    {
        cursorAwake = false;
        stopTimer();
    }
}
