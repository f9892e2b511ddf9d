/*
 * Draws one 60 px pill per beat on an 80 px pitch, joined by an orange line; setBeat sets the pill
 * count and the orange pill, then repaints.
 */
#include "widgets/clickshowcpt.h"

clickshowcpt::clickshowcpt()
{
    setSize (1080, 40);
    setInterceptsMouseClicks (false, false);
}

void clickshowcpt::setBeat (int beat, int signatureIndex)
{
    currentBeat = beat - 1;
    beatCount = beatsPerSignature[(size_t) juce::jlimit (0, (int) beatsPerSignature.size() - 1, signatureIndex)];
    repaint();
}

void clickshowcpt::paint (juce::Graphics& g)
{
    const juce::Colour accent (0xFFEF7A00), grey (0xFF595757);
    // Centres a row 80 * beatCount - 20 px wide: four pills in 1080 px start at x 390.
    const int x0 = (getWidth() - 80 * beatCount + 20) / 2;
    g.setColour (accent);
    g.drawLine ((float) x0, 10.0f, (float) (x0 + 80 * (beatCount - 1)), 10.0f, 2.0f);
    for (int i = 0; i < beatCount; ++i)
    {
        g.setColour (i == currentBeat ? accent : grey);
        g.fillRoundedRectangle ((float) (x0 + 80 * i), 0.0f, 60.0f, 20.0f, 10.0f);
    }
}
