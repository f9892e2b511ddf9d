/*
 * Draws a two-handle equaliser curve and lets the user drag the handles. Each handle keeps an
 * integer point, which becomes the reported parameters, and a float draw position, which follows
 * the pointer. setPoints places both from parameter values. mouseDown and mouseDrag grab the
 * handle near the pointer and then move only its draw position. mouseUp sets the point where the
 * pointer let go, and sendPoints reports all four values. paint asks columnValue for every pixel
 * column, and columnValue reads only the draw positions, so the curve follows the pointer during a
 * hold.
 */
#include "widgets/eqfilterShow.h"

#include "state/PianoState.h"
#include "settings/EqGraphMapping.h"

#include <cmath>
#include <optional>

namespace
{
const juce::Colour fillGreen { 0xFF90EE90 };
const juce::Colour grid { 0x3F595757 };
const juce::Colour labelGrey { 0xFF595757 };
// Grab distance in pixels. A press counts as near a handle when it is under 70 pixels away on both
// axes, so the grab area is a square and not a circle.
constexpr int reach = 70;
} // namespace

eqfilterShow::eqfilterShow()
{
    setSize (560, 288);
}

eqfilterShow::~eqfilterShow() = default;

// Positions are computed from the current size, and resized does nothing, so a later size change
// leaves the handles where they were. Any hold in progress is dropped, and nothing is reported to
// the owner.
void eqfilterShow::setPoints (int bassGain, int bassFreq, int trebleGain, int trebleFreq)
{
    const int w = getWidth(), h = getHeight();
    trebleHeld = bassHeld = false;
    bassPoint = { eqgraph::freqToX (bassFreq, w), eqgraph::gainToY (bassGain, h) };
    treblePoint = { eqgraph::freqToX (trebleFreq, w), eqgraph::gainToY (trebleGain, h) };
    bassDrawPos = bassPoint.toFloat();
    trebleDrawPos = treblePoint.toFloat();
    repaint();
}

void eqfilterShow::mouseDown (const juce::MouseEvent& e)
{
    grabOrFollow (e);
}

void eqfilterShow::mouseDrag (const juce::MouseEvent& e)
{
    grabOrFollow (e);
}

void eqfilterShow::grabOrFollow (const juce::MouseEvent& e)
{
    const int w = getWidth(), h = getHeight();
    const auto p = e.position;
    const auto near = [&e] (juce::Point<int> handle) { return std::abs (e.x - handle.x) < reach && std::abs (e.y - handle.y) < reach; };

    // While a handle is held, only its draw position follows the pointer, and it is not clamped;
    // its point keeps the grab position until mouseUp. Treble is tested before bass, so when both
    // handles are within reach the treble one is taken. A drag that starts away from both handles
    // can still grab one once the pointer comes within reach.
    if (trebleHeld)
        trebleDrawPos = p;
    else if (bassHeld)
        bassDrawPos = p;
    else if (near (treblePoint))
    {
        trebleDrawPos = p;
        treblePoint = { eqgraph::limitX (e.x, w), eqgraph::limitY (e.y, h) };
        trebleHeld = true;
    }
    else if (near (bassPoint))
    {
        bassDrawPos = p;
        bassPoint = { eqgraph::limitX (e.x, w), eqgraph::limitY (e.y, h) };
        bassHeld = true;
    }
    repaint();
}

void eqfilterShow::mouseUp (const juce::MouseEvent& e)
{
    const int h = getHeight();
    const auto drop = [&e, h] (juce::Point<int>& point, juce::Point<float>& drawPos)
    {
        drawPos = e.position;
        // Here x is only kept non-negative and y is clamped; sendPoints then applies limitX to
        // both points before reporting.
        point = { std::max (e.x, 0), eqgraph::limitY (e.y, h) };
    };
    // grabOrFollow holds at most one handle, so a release reports once.
    if (trebleHeld)
    {
        drop (treblePoint, trebleDrawPos);
        trebleHeld = false;
        sendPoints();
        repaint();
    }
    if (bassHeld)
    {
        drop (bassPoint, bassDrawPos);
        bassHeld = false;
        sendPoints();
        repaint();
    }
}

void eqfilterShow::sendPoints()
{
    const int w = getWidth(), h = getHeight();
    // Both points are clamped even when there is no owner, so the handle accessors return the
    // limited values afterwards.
    for (auto* p : { &bassPoint, &treblePoint })
        *p = { eqgraph::limitX (p->x, w), eqgraph::limitY (p->y, h) };
    if (owner == nullptr)
        return;
    // All four values go out on every report, including those of the handle that did not move.
    owner->applyParameter (pid::graphBassGain, eqgraph::yToReportedHeight (bassPoint.y, h));
    owner->applyParameter (pid::graphBassFreq, eqgraph::xToFreq (bassPoint.x, w));
    owner->applyParameter (pid::graphTrebleGain, eqgraph::yToReportedHeight (treblePoint.y, h));
    owner->applyParameter (pid::graphTrebleFreq, eqgraph::xToFreq (treblePoint.x, w));
}

// Draw positions may lie outside the component while dragging; the curve and the handles use them
// clamped to 0..width and 0..height.
juce::Point<float> eqfilterShow::limitedDrawPosition (juce::Point<float> p) const
{
    return { juce::jlimit (0.0f, (float) getWidth(), p.x), juce::jlimit (0.0f, (float) getHeight(), p.y) };
}

int eqfilterShow::columnValue (int xi) const
{
    const float h = (float) getHeight();
    const float mid = h / 2.0f, x = (float) xi;
    const auto t = limitedDrawPosition (trebleDrawPos), b = limitedDrawPosition (bassDrawPos);

    // Treble: a rising shelf, the centre line on the left and its handle's height on the right.
    float d = trebleHalfWidth;
    // With d = 100, mid = 144 and a treble handle at y = 44, st is -0.5. The parabola rises from
    // mid at t.x - 100 to 94 at t.x, halfway to the handle. The second piece reaches 44 at t.x +
    // 100, and past that the curve stays at the handle's height. Left of t.x - d the treble band
    // gives no value.
    const float st = (t.y - mid) / (2.0f * d);
    std::optional<float> treble;
    if (x >= t.x - d && x <= t.x)
        treble = mid + (x - (t.x - d)) * (x - (t.x - d)) / d * st;
    else if (x > t.x && x <= t.x + d)
    {
        // P: the value in the last column at or left of the handle.
        const float left = std::floor (t.x);
        // Starting from the floored column keeps the two pieces joined when t.x is fractional; if
        // that column lies left of the slope's start, mid is used.
        const float p = left >= t.x - d ? mid + (left - (t.x - d)) * (left - (t.x - d)) / d * st : mid;
        treble = p + (1.0f + (t.x + d - x) / d) * (x - t.x) * st;
    }
    else if (x > t.x + d)
        treble = t.y;

    // Bass: a falling shelf, its handle's height on the left and the centre line on the right.
    d = bassHalfWidth;
    // Mirror image of the treble band: the handle's height left of b.x - d, halfway back to mid at
    // b.x, mid again at b.x + d, and no value to the right of that.
    const float sb = (b.y - mid) / (2.0f * d);
    std::optional<float> bass;
    if (x < b.x - d)
        bass = b.y;
    else if (x <= b.x)
        bass = (2.0f - (b.x - x) / d) * (b.x - x) * sb + d * sb + mid;
    else if (x <= b.x + d)
        bass = (b.x + d - x) * (b.x + d - x) / d * sb + mid;

    int y;
    if (treble && bass)
    {
        // When both bands sit at or above the centre line (smaller y), their lifts add and are
        // capped at the top edge. For example, mid 144, treble 94 and bass 124 give lifts of 50
        // and 20, so y is 74; lifts that add to more than 144 give y = 0. Otherwise the offsets
        // from mid are simply added. Each value is truncated to int before adding.
        if (mid >= *treble && mid >= *bass)
            y = (int) (mid - (float) std::min ((int) mid, 2 * (int) mid - (int) *bass - (int) *treble));
        else
            y = (int) *bass - (int) mid + (int) *treble;
    }
    else if (treble)
        y = (int) *treble;
    else if (bass)
        y = (int) *bass;
    else
        y = (int) mid;
    return juce::jlimit (0, getHeight(), y);
}

void eqfilterShow::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const float mid = (float) h / 2.0f;

    g.setColour (fillGreen);
    g.drawLine (0.0f, mid, (float) w, mid, 2.0f);
    juce::Path curve;
    curve.startNewSubPath (0.0f, mid);
    for (int x = 0; x < w; ++x)
    {
        const float y = (float) columnValue (x);
        curve.lineTo ((float) x, y);
        // Each column gets a 2-pixel line from the centre line to the curve, filling the area
        // between them in green, while the path collects the same points for the outline stroked
        // over it.
        g.drawLine ((float) x, mid, (float) x, y, 2.0f);
    }
    g.setColour (findColour (juce::Slider::thumbColourId));
    g.strokePath (curve, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const auto t = limitedDrawPosition (trebleDrawPos), b = limitedDrawPosition (bassDrawPos);
    g.setColour (juce::Colour (0xFFEF7A00));
    g.fillEllipse (t.x - 10.0f, t.y - 10.0f, 20.0f, 20.0f);
    g.setColour (juce::Colour (0xFF23B6EB));
    g.fillEllipse (b.x - 10.0f, b.y - 10.0f, 20.0f, 20.0f);

    g.setFont (juce::Font (10.0f).withTypefaceStyle ("Regular"));
    const char* gains[] = { "+12", nullptr, "+6", nullptr, "0", nullptr, "-6", nullptr, "-12", nullptr };
    for (int i = 0; i < 10; ++i)
    {
        // Ten grid lines at tenths of the height. Only the even ones carry a gain label, and each
        // label box is vertically centred on the line after its own.
        const int y = i * h / 10;
        g.setColour (grid);
        g.drawLine (0.0f, (float) y, (float) w, (float) y, 2.0f);
        if (gains[i] != nullptr)
        {
            g.setColour (labelGrey);
            g.drawText (TRANS (gains[i]), 0, h / 20 + y, 100, h / 10, juce::Justification::centredLeft);
        }
    }
    const char* freqs[] = { "400", "1.5K", "6K", "24K" };
    const int shift[] = { 10, 5, 5, 20 };
    for (int k = 1; k <= 4; ++k)
    {
        // Vertical lines fall at quarters of the width. With w = 560, 5 * 560 / 20 is 140, so the
        // lines are at x = 140, 280, 420 and 560, the last on the right edge. Each label starts
        // its shift to the left of its line.
        const int x = k * (5 * w / 20);
        g.setColour (grid);
        g.drawLine ((float) x, 0.0f, (float) x, (float) h, 1.0f);
        g.setColour (labelGrey);
        g.drawText (TRANS (freqs[k - 1]), x - shift[k - 1], h - 20, 100, 20, juce::Justification::centredLeft);
    }
    g.setColour (grid);
    g.drawRect (0, 0, w, h, 1);
}
