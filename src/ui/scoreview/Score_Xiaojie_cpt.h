#pragma once

#include "state/ScoreRecords.h"
#include "scoreview/ScoreGlyphs.h"
#include "score/ScoreModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One bar of the score. What it shows is its sheet, which the score's model
// owns and lays out; paint only renders the sheet's draw list.
class Score_Xiaojie_cpt final : public juce::Component
{
public:
    explicit Score_Xiaojie_cpt (score::BarSheet& sheet, RecordClock& clock);

    void setBar (const ScoreBar& bar, const BarInfo& info, int n);
    void setBarNumber (int n);
    // After the sheet changed: label, size and picture follow it.
    void refresh();

    void paint (juce::Graphics& g) override;
    void resized() override {}

    const juce::Label& barNumberLabel() const { return numberLabel; }

private:
    score::BarSheet& sheet;
    RecordClock& clock;
    juce::Label numberLabel { "new label" };
    juce::SharedResourcePointer<score::GlyphImages> images; // one decoded set for every bar

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Score_Xiaojie_cpt)
};
