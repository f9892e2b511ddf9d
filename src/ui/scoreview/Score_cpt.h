#pragma once

#include "state/RecordClock.h"
#include "record/ScoreSink.h"
#include "scoreview/Score_Viewport_cpt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The score on a record or lesson page: a sideways-scrolling view of the
// score's content, following the playback cursor. One timer moves the
// cursor and the view together, and runs only while the cursor can move.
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
    // Playback may be about to begin: the cursor ticks again.
    void wakeCursor();
    bool isCursorTicking() const { return isTimerRunning(); }

    void timerCallback() override;
    void resized() override {}

private:
    void buildViewport();

    RecordClock& clock;
    std::unique_ptr<juce::Viewport> viewport;
    Score_Viewport_cpt* content = nullptr; // owned by the viewport
    bool layoutHeld = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Score_cpt)
};
