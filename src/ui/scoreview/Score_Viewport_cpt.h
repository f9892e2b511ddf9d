#pragma once

#include "state/RecordClock.h"
#include "scoreview/ScoreGlyphs.h"
#include "score/ScoreModel.h"
#include "scoreview/Score_Xiaojie_cpt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace score
{
class VisiblePartCache;
}

// The score's content: staff lines, clefs, time signature, ties and the
// cursor, with one bar component per bar side by side. What the view shows
// is kept as a picture, so that scrolling renders only the strips it brings
// in; the cursor is drawn over the picture, so its moves render nothing.
// Message thread only.
class Score_Viewport_cpt final : public juce::Component
{
public:
    explicit Score_Viewport_cpt (RecordClock& clock = recordClock);
    ~Score_Viewport_cpt() override;

    // k is the recorder's bar index at the call.
    void addBar (const std::vector<ScoreBar>& bars, const BarInfo& info, int n, int k);
    // Places the newest bar; with sizeContent false the content keeps its size
    // until sizeToModel().
    int updateWidth (int k, bool sizeContent = true);
    void sizeToModel();
    void collectBars();
    // Moves the cursor to the clock and repaints the strips it left and
    // entered. Returns false once ticking changes nothing until playback
    // begins again.
    bool tickCursor();
    void repaintCursor() { repaintCursorAt (shownCursor); }
    // What a sideways move of the view, its left edge from `from` to `to`,
    // changes on screen, in the view's coordinates: around everything drawn
    // where either view shows, as it was before and after. Paper and staff
    // lines look the same at every x; the cursor is the caller's to repaint.
    std::vector<juce::Rectangle<int>> areaAScrollChanges (int from, int to, int viewWidth, int viewHeight) const;

    int cursorX() const { return model.cursor.x; }
    const score::ScoreModel& getModel() const { return model; }
    Score_Xiaojie_cpt* barComponent (int i) const { return barComponents[i]; }
    int barComponentCount() const { return barComponents.size(); }
    // Bar i's top left in the content (its component lies in a group of bars).
    juce::Point<int> barPosition (int i) const;
    const juce::Label& timeSignatureLabel (int i) const { return *labels[(size_t) i]; }

    // The view may show the content further right than where it lies: see
    // VisiblePartCache. Moving the content ends the lead.
    int viewLead() const;
    void setViewLead (int pixels);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void moved() override;

private:
    void showTimeSignature();
    void repaintCursorAt (std::optional<int> x);
    void paintCursor (juce::Graphics& g) const;
    // Puts bar i at its sheet's place, and its group around it.
    void placeBar (int i, int width);
    // Bar i's ink (its draw list and its children), 1 px wider all round,
    // as runs of columns in each row of tiles, in the bar's coordinates:
    // what a scroll repaints around, gathered once per bar.
    struct InkRun
    {
        int row, x0, x1;
    };
    const std::vector<InkRun>& inkOf (int i) const;

    RecordClock& clock;
    score::ScoreModel model; // before the components, which show its sheets
    // Bars lie in groups of kBarsPerGroup, each a component as wide as its
    // bars: drawing a strip then walks a few groups and one group's bars,
    // not every bar of a long score. Before the bars, which are their children.
    static constexpr int kBarsPerGroup = 32;
    juce::OwnedArray<juce::Component> barGroups;
    juce::OwnedArray<Score_Xiaojie_cpt> barComponents;
    score::ScoreImages images;
    juce::Label trebleNumerator { "new label" }, trebleDenominator { "new label" }, bassNumerator { "new label" }, bassDenominator { "new label" };
    std::array<juce::Label*, 4> labels { &trebleNumerator, &trebleDenominator, &bassNumerator, &bassDenominator };
    std::optional<int> shownCursor;
    mutable std::vector<std::optional<std::vector<InkRun>>> barInk; // none until asked for
    mutable std::vector<InkRun> newestInk;
    mutable std::vector<char> tileScratch;
    score::VisiblePartCache* cache = nullptr; // owned as this component's cached image

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Score_Viewport_cpt)
};
