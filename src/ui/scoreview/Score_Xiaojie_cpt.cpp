/*
 * Shows one bar. setBar and setBarNumber hand changes to the shared sheet, then refresh updates
 * the number label and repaints, and paint draws the sheet's layout with the shared glyph images.
 */
#include "scoreview/Score_Xiaojie_cpt.h"

Score_Xiaojie_cpt::Score_Xiaojie_cpt (score::BarSheet& s, RecordClock& c) : sheet (s), clock (c)
{
    numberLabel.setFont (juce::Font (15.0f).withTypefaceStyle ("Regular"));
    numberLabel.setColour (juce::Label::textColourId, juce::Colour (0xFF000000));
    numberLabel.setBounds (0, 40, 40, 18);
    addAndMakeVisible (numberLabel);
    setSize (score::kEmptyBarWidth, score::kBarHeight);
    refresh();
}

void Score_Xiaojie_cpt::setBar (const ScoreBar& bar, const BarInfo& info, int n)
{
    // Only when the sheet reports a change from setBar is the clock's finishedBarFlag cleared.
    if (sheet.setBar (bar, info, n, score::SheetInputs::from (clock)))
        clock.finishedBarFlag = 0;
    refresh();
}

void Score_Xiaojie_cpt::setBarNumber (int n)
{
    sheet.setBarNumber (n);
    refresh();
}

void Score_Xiaojie_cpt::refresh()
{
    // With barNumber 255 the label keeps its previous text.
    if (sheet.barNumber != 255)
        numberLabel.setText (juce::String (sheet.barNumber), juce::dontSendNotification);
    repaint();
}

void Score_Xiaojie_cpt::paint (juce::Graphics& g) { score::renderDrawList (g, sheet.getLayout().items, *images); }
