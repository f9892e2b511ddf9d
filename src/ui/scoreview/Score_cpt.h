#pragma once

#include "state/RecordClock.h"
#include "record/ScoreSink.h"
#include "score/RefreshPacer.h"
#include "scoreview/Score_Viewport_cpt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The score on a record or lesson page: a sideways-scrolling view of the
// score's content, following the playback cursor. Every 20 ms, while the
// cursor can move, one step moves the cursor and the view together. On
// screen the steps ride on the window's own refreshes, so a step is drawn in
// the same wake-up of the message thread instead of the next one; off
// screen, or when refreshes stop coming, the score's timer steps it.
// Message thread only.
class Score_cpt final : public juce::Component, public ScoreSink, private juce::Timer
{
public:
    explicit Score_cpt (RecordClock& clock = recordClock);
    ~Score_cpt() override;

    void resetView() override;
    void addBar (const std::vector<ScoreBar>& bars, const BarInfo& info, int n, int k) override;
    int scrollToEnd (int k) override;
    void scrollToStart() override;
    void collectBars() override;
    void setViewX (int x) override;
    void holdLayout (bool held) override;

    Score_Viewport_cpt* getContent() const { return content; }
    juce::Viewport& getViewport() const { return *viewport; }
    // Where the view's left edge shows the content. While the view follows
    // the cursor it may lead the viewport's position (see followTo).
    int shownViewX() const;
    // Playback may be about to begin: the cursor ticks again.
    void wakeCursor();
    bool isCursorTicking() const { return cursorAwake; }
    // Whether the window's refreshes step the cursor now, not the timer.
    bool isSteppedByRefreshes() const { return cursorAwake && getTimerInterval() == kWatchdogMs; }
    // One step of the cursor and the view, as every 20 ms brings.
    void stepCursor();

    void resized() override {}
    // Nothing in the view takes the mouse (see Score_Viewport_cpt), so the
    // wheel over it lands here: it scrolls the view.
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    // While refreshes step the cursor, the timer only checks that they still come.
    static constexpr int kWatchdogMs = 100;

    class ScrollRepaints;

    void buildViewport();
    // Moves the view sideways as the cursor's follow does, repainting only
    // around what is drawn.
    void followTo (int x);
    // Moves the content to where the view shows it.
    void settleView();
    // Any other move of the view: it shows where the content goes.
    void moveView (int x);
    void timerCallback() override;
    void onRefresh();

    RecordClock& clock;
    ScrollRepaints* scrollRepaints = nullptr; // owned as this component's cached image
    std::unique_ptr<juce::Viewport> viewport;
    Score_Viewport_cpt* content = nullptr; // owned by the viewport
    bool layoutHeld = false;
    bool cursorAwake = false;
    score::RefreshPacer pacer;
    double lastRefreshMs = -1.0e9;
    juce::VBlankAttachment refresh;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Score_cpt)
};
