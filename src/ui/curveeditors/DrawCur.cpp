/*
 * Turns one mouse stroke into a curve table. Press, drag and release positions go to a
 * CurveStroke, which returns a table once the stroke completes, and take writes that table into a
 * current bank and raises newCurve. A 1 ms timer ticks the stroke only between press and release.
 * paint draws the two bars, then any prompt or error chosen by the stroke's errorCode, then the
 * stroke itself, then a frame coloured by its frameState.
 */
#include "curveeditors/DrawCur.h"

#include "state/VelocityCurveBanks.h"

namespace
{
const juce::Colour surfaceColour { 0xFF323E44 };
const juce::Colour barColour { 0x7F2AA578 };
const juce::Colour textColour { 0xFFEF7A00 };
// Opaque and 3 px wide: a faint hairline was lost on the dark ground.
const juce::Colour strokeColour { 0xFFFF7F50 };
constexpr float strokeWidth = 3.0f;
const juce::Colour frameColours[]
    = { juce::Colour (0xFF00FF00), juce::Colour (0xFFFFF760), juce::Colour (0xFF00FF00), juce::Colour (0xFFFF0000) };

// Converts fractions of the surface into pixels: on an 800 by 400 surface, part (0.9, 0, 0.1, 1)
// gives x 720, y 0, width 80, height 400, which is the right bar.
juce::Rectangle<int> part (int w, int h, double x, double y, double bw, double bh)
{
    return { juce::roundToInt (x * w), juce::roundToInt (y * h), juce::roundToInt (bw * w), juce::roundToInt (bh * h) };
}

// A text wider than its box (the prompt, on a surface of the program's size)
// wraps at the box's width onto as many lines as it needs, centred on the
// box, rather than ending in an ellipsis.
void drawWrapped (juce::Graphics& g, const juce::String& text, float height, juce::Rectangle<int> box)
{
    juce::AttributedString s;
    s.append (text, juce::Font (height).withTypefaceStyle ("Regular"), textColour);
    s.setJustification (juce::Justification::centred);
    s.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout layout;
    // The layout is built at the box's width, which is where the wrapping happens; the box's
    // height only places the text.
    layout.createLayout (s, (float) box.getWidth());
    layout.draw (g, box.toFloat());
}
} // namespace

DrawCur::DrawCur()
{
    setSize (800, 400);
}

DrawCur::~DrawCur()
{
    // Stopped in the body, before the stroke member is destroyed.
    stopTimer();
}

void DrawCur::resized()
{
    stroke.setSize (getWidth(), getHeight());
}

void DrawCur::clearStroke()
{
    stroke.clear();
    repaint();
}

void DrawCur::mouseDown (const juce::MouseEvent&)
{
    // Each press restarts the stroke's tracking and the 1 ms tick that paces the points taken in.
    stroke.press();
    startTimer (1);
}

void DrawCur::mouseDrag (const juce::MouseEvent& e)
{
    // Comparing the point count before and after shows whether the drag added a point; only then
    // is the surface repainted.
    const auto before = stroke.stroke().size();
    take (stroke.drag (e.x, e.y));
    if (stroke.stroke().size() != before)
        repaint();
}

void DrawCur::mouseUp (const juce::MouseEvent& e)
{
    // A stroke that a drag has already completed is not released a second time.
    if (!stroke.isDone())
        take (stroke.release (e.x, e.y));
    stopTimer();
    repaint();
}

void DrawCur::timerCallback()
{
    stroke.tick();
}

void DrawCur::take (const std::optional<CurveTable>& table)
{
    if (!table)
        return;
    // Only banks 0 and 1 are written, yet newCurve is raised for every completed table, so the
    // panel reloads its bank in either case.
    if (bankIndex <= 1)
        velocityCurveBanks.current[bankIndex] = *table;
    newCurve = 1;
}

void DrawCur::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (surfaceColour);
    g.setColour (barColour);
    g.fillRect (part (w, h, 0, 0, 0.1, 1));
    g.fillRect (part (w, h, 0.9, 0, 0.1, 1));

    // At the default 800 by 400, the message box is 640 by 30 at (80, 141), and the retry line
    // sits below it at y 229.
    const auto message = part (w, h, 0.1, 0.3525, 0.8, 0.075);
    const auto again = part (w, h, 0.1, 0.5725, 0.8, 0.075);
    switch (stroke.errorCode)
    {
        case CurveStroke::showPrompt:
            drawWrapped (g, "Click and hover your mouse cursor from the left green bar to the right green bar.", 15.0f, message);
            // The prompt stays until the surface is next painted for a reason.
            stroke.errorCode = CurveStroke::showNothing;
            break;
        case CurveStroke::badStart:
        case CurveStroke::badEnd:
            drawWrapped (g,
                stroke.errorCode == CurveStroke::badStart ? "Error: Drawing must start within the left green bar area."
                                                          : "Error: Drawing must end within the right green bar area.",
                stroke.errorCode == CurveStroke::badStart ? 11.0f : 12.0f, message);
            drawWrapped (g, "Please try again.", 15.0f, again);
            break;
        default:
            break;
    }

    const auto& points = stroke.stroke();
    g.setColour (strokeColour);
    for (size_t i = 1; i < points.size(); ++i)
        g.drawLine ((float) points[i - 1].x, (float) points[i - 1].y, (float) points[i].x, (float) points[i].y, strokeWidth);

    // The green frame is always drawn. States 1 to 3 draw over it in their own colour, with state
    // 2 in the same green, and any other state leaves it green.
    g.setColour (frameColours[0]);
    g.drawRect (0, 0, w, h, 5);
    if (stroke.frameState >= 1 && stroke.frameState <= 3)
    {
        g.setColour (frameColours[stroke.frameState]);
        g.drawRect (0, 0, w, h, 5);
    }
}
