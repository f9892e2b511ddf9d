#pragma once

#include "state/ScoreRecords.h"

#include <juce_core/juce_core.h>

#include <vector>

// What the recorder calls on its score view. Message thread only.
// k is the recorder's own bar index at the call, never read from the global
// clock, which the clock thread and the other page move.
class ScoreSink
{
public:
    virtual ~ScoreSink() = default;

    virtual void resetView() = 0;
    // bars is valid during the call only; it is never the list the capture writes into.
    virtual void addBar (const std::vector<ScoreBar>& bars, const BarInfo& info, int n, int k) = 0;
    // Returns the new content width.
    virtual int scrollToEnd (int k) = 0;
    virtual void scrollToStart() = 0;
    virtual void collectBars() = 0;
    virtual void setViewX (int x) = 0;
    // While held, bars are laid out and placed but the content is neither
    // resized nor scrolled; releasing sizes it once. A replay holds it, so a
    // long file does not move every bar already there once per bar.
    virtual void holdLayout (bool held) { juce::ignoreUnused (held); }
};
