/*
 * Lets the player edit a curve held in a CurvePointList the caller owns. Presses are mapped
 * through the chart geometry to insert or select a point, and drags move it. Each change reports
 * the selected point's x, y and index to the owner. A separate copy of the reference list is drawn
 * faintly behind the edited one. buildTable turns the edited list into a 256-entry table. Only a
 * pointer to the edited list is held, so it must outlive the editor or be replaced by loading
 * another.
 */
#include "curveeditors/CurveEdit.h"


namespace
{
const juce::Colour accent { 0xFFEF7A00 };
const juce::Colour faintAccent { 0x5FEF7A00 };
const juce::Colour disabledWash { 0xFF0000FF };
} // namespace

CurveEdit::CurveEdit (Owner* o) : owner (o)
{
    setSize (600, 168);
}

CurveEdit::~CurveEdit() = default;

void CurveEdit::loadReferenceCurve (CurvePointList& list)
{
    list.attach();
    edited = &list;
    // Copied, so later edits to the list do not move the faint reference line.
    reference = list;
}

void CurveEdit::loadEditedCurve (CurvePointList& list)
{
    list.attach();
    edited = &list;
    repaint();
}

void CurveEdit::selectPoint (int index)
{
    // Nothing can be selected until a list is loaded.
    if (edited == nullptr)
        return;
    edited->select (index);
    repaint();
    reportSelected();
}

void CurveEdit::reportSelected()
{
    if (owner == nullptr || edited == nullptr)
        return;
    const auto p = edited->selectedPoint();
    owner->showPoint (p.x, p.y, edited->selectedIndex());
}

// With no list loaded, the table built last is returned unchanged.
const std::array<int32_t, 256>& CurveEdit::buildTable()
{
    if (edited != nullptr)
        curveTable = curves::buildTable (*edited);
    return curveTable;
}

void CurveEdit::mouseDown (const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || !isEnabled() || edited == nullptr)
        return;
    // Cleared at every press, so pointInserted speaks only of the current gesture; a press the
    // geometry maps to no point leaves it false.
    changed = false;
    const auto p = geometry().pressToPoint (e.x, e.y);
    if (!p)
        return;
    changed = edited->insertPoint (p->x, p->y);
    repaint();
    dragging = true;
    reportSelected();
}

void CurveEdit::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragging || edited == nullptr)
        return;
    const auto p = geometry().dragToPoint (e.x, e.y);
    // Once setPoint reports true the drag ends, and further movement in this gesture changes
    // nothing.
    if (edited->setPoint (p.x, p.y))
        dragging = false;
    reportSelected();
    changed = true;
    repaint();
}

void CurveEdit::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
}

void CurveEdit::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto geo = geometry();

    g.setColour (accent);
    g.drawRect (5, 5, w - 62, h - 10, 5);

    if (edited != nullptr)
    {
        const auto& points = edited->all();
        for (size_t i = 0; i < points.size(); ++i)
        {
            const auto [cx, cy] = geo.pointToScreen (points[i]);
            // The selected point is drawn opaque and the rest at half opacity; each line joins a
            // point back to its predecessor.
            g.setColour (accent.withAlpha ((int) i == edited->selectedIndex() ? 1.0f : 0.5f));
            g.fillEllipse ((float) cx - 5.0f, (float) cy - 5.0f, 10.0f, 10.0f);
            if (i > 0)
            {
                const auto [px, py] = geo.pointToScreen (points[i - 1]);
                g.setColour (accent);
                g.drawLine ((float) px, (float) py, (float) cx, (float) cy, 3.0f);
            }
        }
    }

    const bool disabled = !isEnabled();
    if (disabled)
    {
        g.setColour (disabledWash.withAlpha (0.5f));
        g.fillRect (8, 10, w - 52, h - 20);
    }

    // Opacity 0.3 of the accent (alpha 76): faint beside the edited curve
    // yet plain to see; multiplying the colour's own 0x5F left it at 29.
    g.setColour (faintAccent.withAlpha (0.3f));
    const auto& ref = reference.all();
    // Starting at 1 means a reference of zero or one point draws no line.
    for (size_t i = 1; i < ref.size(); ++i)
    {
        const auto [px, py] = geo.pointToScreen (ref[i - 1]);
        const auto [cx, cy] = geo.pointToScreen (ref[i]);
        g.drawLine ((float) px, (float) py, (float) cx, (float) cy, 3.0f);
    }
    if (disabled)
    {
        g.setColour (disabledWash.withAlpha (0.5f));
        g.fillRect (8, 10, w - 52, h - 20);
    }
}
