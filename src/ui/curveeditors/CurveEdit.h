#pragma once

#include "curves/CurvePointList.h"
#include "curves/CurveTables.h"
#include "state/CurveTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The chart on which the player edits a touch curve point by point: the
// edited curve's points joined by lines over the reference curve drawn
// faintly. A click selects the nearest point or inserts one, a drag moves
// the selected point, and an inner point dragged far off the chart is
// deleted. Message thread.
class CurveEdit final : public juce::Component
{
public:
    // Told whenever a point is selected, inserted, moved or loaded.
    struct Owner
    {
        virtual ~Owner() = default;
        virtual void showPoint (int x, int y, int index) = 0;
    };

    explicit CurveEdit (Owner* owner = nullptr);
    ~CurveEdit() override;

    // The reference curve: its points are copied. The list is also the one
    // edited until the edited curve is loaded.
    void loadReferenceCurve (CurvePointList& list);
    // The curve to edit; the list stays the caller's.
    void loadEditedCurve (CurvePointList& list);
    void selectPoint (int index);

    // The edited curve as 256 velocities, also kept in `curveTable`.
    const std::array<int32_t, 256>& buildTable();

    bool pointInserted() const noexcept { return changed; }
    bool isDragging() const noexcept { return dragging; }
    const CurvePointList& referencePoints() const noexcept { return reference; }
    curves::ChartGeometry geometry() const noexcept { return { getWidth(), getHeight() }; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void reportSelected();

    Owner* owner;
    CurvePointList* edited = nullptr;
    CurvePointList reference;
    bool dragging = false, changed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveEdit)
};
