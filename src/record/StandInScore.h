/*
 * A ScoreSink that keeps no bars and only counts calls. resets counts resetView calls, and
 * barsAdded counts addBar calls since the last reset. The view paints a white rounded sheet with
 * two empty five-line staves. Mouse clicks pass through it to whatever lies beneath.
 */
#pragma once

#include "record/ScoreSink.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Until the score view is built: an empty two-staff sheet that lays nothing
// out; every bar is 100 px wide. Message thread.
class StandInScore final : public juce::Component, public ScoreSink
{
public:
    StandInScore() { setInterceptsMouseClicks (false, false); }

    void resetView() override { ++resets; barsAdded = 0; }
    void addBar (const std::vector<ScoreBar>&, const BarInfo&, int, int) override { ++barsAdded; }
    // The reported width is always 100, whatever is asked.
    int scrollToEnd (int) override { return 100; }
    void scrollToStart() override {}
    void collectBars() override {}
    void setViewX (int) override {}

    int resets = 0, barsAdded = 0;

    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
        g.setColour (juce::Colour (0xFF595757));
        // The line gap is a 24th of the height. At a height of 480 the gap is 20 px, so the upper
        // staff covers y 120 to 200 and the lower covers y 288 to 368.
        const float left = 24.0f, right = (float) getWidth() - 24.0f, gap = (float) getHeight() / 24.0f;
        for (int staff = 0; staff < 2; ++staff)
        {
            const float top = (float) getHeight() * (staff == 0 ? 0.25f : 0.6f);
            for (int line = 0; line < 5; ++line)
                g.drawLine (left, top + gap * (float) line, right, top + gap * (float) line, 1.0f);
        }
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandInScore)
};
