#include "curveeditors/tab1.h"

#include "state/VelocityCurveBanks.h"

namespace
{
juce::Rectangle<int> part (int w, int h, double x, double y, double bw, double bh)
{
    return { juce::roundToInt (x * w), juce::roundToInt (y * h), juce::roundToInt (bw * w), juce::roundToInt (bh * h) };
}
} // namespace

tab1::tab1()
{
    // The panel overhangs the curve menu's arrow; only its chart and drawing
    // surface take clicks, the rest lets them through to what lies beneath.
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (editor);
    surface.setName ("new component");
    addChildComponent (surface);
    setSize (1000, 700);
    loadBank (0);
    startTimer (200);
}

tab1::~tab1()
{
    stopTimer();
}

void tab1::loadBank (uint8_t bank)
{
    auto& banks = velocityCurveBanks;
    banks.editBank = bank;
    const size_t b = bank <= 1 ? bank : 0;
    sampleList = curves::sampleBank (banks.reference[b]);
    editor.loadReferenceCurve (sampleList);
    sampleList = curves::sampleBank (banks.current[b]);
    editor.loadEditedCurve (sampleList);
    editor.selectPoint (0);
    loadedPoints = sampleList.all();
}

void tab1::selectBank (uint8_t bank)
{
    loadBank (bank);
}

void tab1::storeCurveToBank (uint8_t bank)
{
    velocityCurveBanks.editBank = bank;
    const auto& table = editor.buildTable();
    if (bank > 1)
        return;
    for (size_t i = 0; i < 256; ++i)
        velocityCurveBanks.current[bank][i] = (uint8_t) table[i];
}

void tab1::keepEdits (uint8_t bank)
{
    if (bank <= 1 && sampleList.all() != loadedPoints)
        storeCurveToBank (bank);
}

void tab1::resetCurve()
{
    auto& banks = velocityCurveBanks;
    const auto bank = banks.editBank;
    if (bank > 1 || banks.current[bank] == banks.reference[bank])
        return;
    banks.current[bank] = banks.reference[bank];
    sampleList = curves::sampleBank (banks.current[bank]);
    editor.loadEditedCurve (sampleList);
    editor.selectPoint (0);
    loadedPoints = sampleList.all();
}

void tab1::setDrawMode (bool on)
{
    if (on)
    {
        surface.setErrorCode (CurveStroke::showPrompt);
        surface.setVisible (true);
        surface.setBankIndex (velocityCurveBanks.editBank);
        surface.clearStroke();
        pointEditorShown = 0;
    }
    else
    {
        // A stroke finished since the last tick is the player's curve: taken
        // now, or the editor would keep showing, and later save, the old one.
        takeFinishedDrawing();
        pointEditorShown = 1;
        surface.setVisible (false);
        surface.clearStroke();
    }
}

void tab1::timerCallback()
{
    takeFinishedDrawing();
}

bool tab1::takeFinishedDrawing()
{
    if (surface.newCurve == 0)
        return false;
    surface.newCurve = 0;
    pointEditorShown = 1;
    surface.setVisible (false);
    // The drawing went into the bank the player chose; that bank stays the
    // one being edited, so a second drawing lands there too.
    loadBank (velocityCurveBanks.editBank);
    return true;
}

void tab1::showPoint (int x, int y, int)
{
    shownX = (uint8_t) x;
    shownY = (uint8_t) y;
}

void tab1::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto box = [w, h] (double x, double y) { return part (w, h, x, y, 0.2, 0.0429); };
    g.setColour (juce::Colour (0xFFEF7A00));
    g.setFont (juce::Font ((float) box (0, 0).getHeight()).withTypefaceStyle ("Regular"));
    g.drawText (TRANS ("1"), box (-0.039, 0.8614), juce::Justification::centred);
    g.drawText (TRANS ("127"), box (-0.069, 0.1029), juce::Justification::centred);
    g.drawText (TRANS ("255"), box (0.794, 0.8614), juce::Justification::centred);
    g.drawText (TRANS ("1"), box (-0.069, 0.8057), juce::Justification::centred);
}

void tab1::resized()
{
    const int w = getWidth(), h = getHeight();
    editor.setBounds (part (w, h, 0.048, 0.0914, 0.936, 0.7657));
    // Narrower than the panel: from 0.008 it covered the transpose box and
    // ran 5 px past the page's right edge (the panel overhangs the page).
    surface.setBounds (part (w, h, 0.034, 0.0686, 0.932, 0.8457));
}
