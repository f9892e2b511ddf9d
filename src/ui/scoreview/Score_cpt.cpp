#include "scoreview/Score_cpt.h"

namespace
{
// The cursor follows the clock at the score's 20 ms: a finer tick only wakes
// the message thread more often, for moves no one sees.
constexpr int kCursorPeriodMs = (int) score::RefreshPacer::periodMs;

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
} // namespace

// Passes every repaint below it on, except, while the content moves to
// where the view already shows it, the repaint of the whole view that the
// move asks for: nothing on screen changes then, and every pixel repainted
// costs a clear, a copy and a copy to the screen.
class Score_cpt::ScrollRepaints final : public juce::CachedComponentImage
{
public:
    explicit ScrollRepaints (Score_cpt& o) : owner (o) {}

    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override { return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { return held.isEmpty() || ! held.contains (area); }
    void releaseResources() override {}

    juce::Rectangle<int> held; // repaints within it are dropped

private:
    Score_cpt& owner;
};

Score_cpt::Score_cpt (RecordClock& c) : clock (c), refresh (this, [this] { onRefresh(); })
{
    scrollRepaints = new ScrollRepaints (*this);
    setCachedComponentImage (scrollRepaints);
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
    moveView (content->getModel().viewXAtBarStart (x));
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
        moveView (0);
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

void Score_cpt::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (viewport != nullptr && viewport->getBounds().contains (e.getPosition()))
        viewport->mouseWheelMove (e.getEventRelativeTo (viewport.get()), wheel);
    else
        juce::Component::mouseWheelMove (e, wheel);
}

void Score_cpt::setViewX (int x)
{
    if (viewport != nullptr)
        moveView (x);
}

int Score_cpt::shownViewX() const
{
    return viewport->getViewPositionX() + (content != nullptr ? content->viewLead() : 0);
}

void Score_cpt::moveView (int x)
{
    if (content != nullptr && content->viewLead() != 0)
    {
        content->setViewLead (0);
        viewport->getHorizontalScrollBar().setCurrentRangeStart (viewport->getViewPositionX(), juce::dontSendNotification);
        repaint(); // the view jumps back to where the content lies
    }
    viewport->setViewPosition (x, 0);
}

void Score_cpt::followTo (int x)
{
    auto* holder = content->getParentComponent();
    x = juce::jlimit (0, std::max (0, content->getWidth() - viewport->getViewWidth()), x);
    const int from = shownViewX();
    if (x == from)
        return;
    // Only a purely sideways move keeps rows in place. (Not isShowing(): on
    // X11 that too is a round trip.)
    if (holder == nullptr || getPeer() == nullptr || viewport->getViewPositionY() != 0)
    {
        moveView (x);
        return;
    }
    // The content stays where it lies and shows further right: moving it
    // would ask the X server whether the window is minimised on every step.
    // It moves once the lead reaches a view's width, and when playback ends.
    const auto view = getLocalArea (holder, holder->getLocalBounds());
    content->setViewLead (x - viewport->getViewPositionX());
    viewport->getHorizontalScrollBar().setCurrentRangeStart (x, juce::dontSendNotification);
    for (const auto& changed : content->areaAScrollChanges (from, x, view.getWidth(), view.getHeight()))
        repaint (changed + view.getPosition());
    // While the view follows, the cursor keeps its place on screen; on the
    // step where following begins it does not.
    content->repaintCursor();
    if (std::abs (content->viewLead()) >= view.getWidth())
        settleView();
}

void Score_cpt::settleView()
{
    if (content == nullptr || content->viewLead() == 0)
        return;
    // The content goes where the view shows it: nothing on screen changes,
    // so the move's repaint of the whole view is dropped.
    const int x = shownViewX();
    scrollRepaints->held = getLocalBounds();
    viewport->setViewPosition (x, 0);
    scrollRepaints->held = {};
    if (content->viewLead() != 0 || viewport->getViewPositionX() != x)
        moveView (viewport->getViewPositionX()); // it could not go there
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
            followTo (*x);
    if (! ticking)
    {
        settleView();
        cursorAwake = false;
        stopTimer();
    }
}
