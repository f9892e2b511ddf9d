#pragma once

#include "curveeditors/CurveEdit.h"
#include "curveeditors/DrawCur.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The curve panel of the global page's user-curve view: the point editor and
// the drawing surface over it. It samples a bank into 33 points for the
// editor, writes the editor's table back into a bank, restores the reference
// curve, switches between pointing and drawing, and picks up a curve that has
// just been drawn. The page's buttons drive it. Message thread.
class tab1 final : public juce::Component, public CurveEdit::Owner, private juce::Timer
{
public:
    tab1();
    ~tab1() override;

    void selectBank (uint8_t bank);
    void storeCurveToBank (uint8_t bank);
    void resetCurve();
    void setDrawMode (bool on);
    // Writes the editor's curve into `bank` when the player has changed it
    // since it was loaded; an untouched editor leaves the bank's full detail.
    void keepEdits (uint8_t bank);
    void showPoint (int x, int y, int index) override;

    int pointEditorShown = 1; // 0 while drawing; the page watches it to end its draw mode
    uint8_t shownX = 0, shownY = 0;

    CurvePointList& samples() noexcept { return sampleList; }
    CurveEdit& pointEditor() noexcept { return editor; }
    DrawCur& drawingSurface() noexcept { return surface; }

    void paint (juce::Graphics&) override;
    void resized() override;
    // Every 200 ms from construction on: takes a finished drawing into the editor.
    void timerCallback() override;

private:
    void loadBank (uint8_t bank);
    bool takeFinishedDrawing();

    CurvePointList sampleList;
    std::vector<CurvePointList::Point> loadedPoints; // what the editor showed before the player's edits
    CurveEdit editor { this };
    DrawCur surface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tab1)
};
