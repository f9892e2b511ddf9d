/*
 * Implements the program's look and feel on top of JUCE's V4 and V2 drawing, plus three pure free
 * functions that hold the decisions tests check. drawButtonBackground and drawRotarySlider call
 * buttonFill, rotaryValueDots and dotAlpha and turn their results into colours and paths. The
 * constructor loads one typeface from embedded font data and keeps it, and it is returned for
 * every font request. Several draw methods call setColour on this object while painting. Those
 * colours persist and reach later drawing by any component using the same instance, so some
 * results depend on what was drawn before.
 */
#include "base/MyStyle.h"

#include "EmbeddedResources.h"

#include <cmath>

using namespace mystyle::palette;

namespace mystyle
{
juce::Colour buttonFill (const ButtonState& s)
{
    // Buttons are matched by component name, not by type. These three names get a two-state fill:
    // full accent when hovered while enabled or when toggled on, accentAtRest otherwise. Pressed
    // and highlighted states are ignored for them, and renaming such a button moves it to the
    // other branch.
    if (s.name == "mode1" || s.name == "mode3" || s.name == "zhijiao")
        return juce::Colour ((s.mouseOverOrDragging && s.enabled) || s.toggledOn ? accent : accentAtRest);

    const juce::Colour base (accent);
    // drawnDown is tested before drawnHighlighted, so a button that is both gets the stronger 0.2
    // contrast.
    if (s.drawnDown)
        return base.contrasting (0.2f);
    if (s.drawnHighlighted)
        return base.contrasting (0.05f);
    return base;
}

ValueDots rotaryValueDots (double position) noexcept
{
    // The position is clamped to 0..1 and scaled to sixteen steps. The whole part counts full dots
    // and the remainder is the next dot's alpha. Example: 0.53 gives 8.48, so 8 full dots and a
    // ninth at 0.48. 1.0 gives 16 and 0, and out-of-range values act like the ends.
    const double steps = 16.0 * juce::jlimit (0.0, 1.0, position);
    const int full = (int) steps;
    return { full, (float) (steps - full) };
}

float dotAlpha (bool hovered, bool enabled) noexcept
{
    // Only an enabled, unhovered slider dims its dots to 0.7; hovering or being disabled both give
    // 1.0.
    return enabled && !hovered ? 0.7f : 1.0f;
}
} // namespace mystyle

juce::Typeface::Ptr MyStyle::programTypeface()
{
    // The constructor calls this once and keeps the result, so getTypefaceForFont never loads font
    // data.
    return juce::Typeface::createSystemTypefaceFor (
        EmbeddedResources::DejaVuSansBold_ttf, (size_t) EmbeddedResources::DejaVuSansBold_ttfSize);
}

MyStyle::MyStyle() : typeface (programTypeface())
{
    // Pages draw on light paper; a label that names no colour stays readable.
    setColour (juce::Label::textColourId, juce::Colour (textGrey));
}

MyStyle::~MyStyle() = default;

juce::Typeface::Ptr MyStyle::getTypefaceForFont (const juce::Font&)
{
    // Every name and style ("Regular", "Bold", "Italic") gets the one face.
    return typeface;
}

//==============================================================================
void MyStyle::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool vertical, int thumbStart,
    int thumbSize, bool over, bool down)
{
    // The translucent ground is filled across the whole bar first, then V2 draws the thumb and
    // arrows over it; the reverse order would hide them.
    g.setColour (juce::Colour (scrollBarGround));
    g.fillRect (x, y, width, height);
    LookAndFeel_V2::drawScrollbar (g, bar, x, y, width, height, vertical, thumbStart, thumbSize, over, down);
}

void MyStyle::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    // A half-pixel inset with the size reduced by one keeps the 1 px stroke inside the button, and
    // jmax stops a zero-size button giving a negative rectangle.
    const float corner = 6.0f;
    const juce::Rectangle<float> bounds (
        0.5f, 0.5f, (float) juce::jmax (0, button.getWidth() - 1), (float) juce::jmax (0, button.getHeight() - 1));

    // The colour argument is ignored: the fill comes only from buttonFill, using the button's name
    // and current state.
    g.setColour (mystyle::buttonFill (
        { button.getName(), button.isMouseOverOrDragging(), button.isEnabled(), button.getToggleState(), down, highlighted }));

    // Connected edges are square: a corner is rounded only if neither side meeting there is
    // connected. Example: connected on the left only, the two left corners are square and the two
    // right ones stay rounded.
    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
    juce::Path shape;
    if (left || right || top || bottom)
        shape.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), corner, corner, !(left || top),
            !(right || top), !(left || bottom), !(right || bottom));
    else
        shape.addRoundedRectangle (bounds, corner);

    g.fillPath (shape);
    // The outline is stroked in the fully transparent palette colour, so no border is visible.
    g.setColour (juce::Colour (invisible));
    g.strokePath (shape, juce::PathStrokeType (1.0f));
}

void MyStyle::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File& file, const juce::String& filename,
    juce::Image* icon, const juce::String& size, const juce::String& time, bool isDirectory, bool selected, int index,
    juce::DirectoryContentsDisplayComponent& list)
{
    // Written into this look and feel before V2 draws the row, so a list that sets no colours of
    // its own shows its selection in the accent.
    setColour (juce::AlertWindow::textColourId, juce::Colour (accent));
    setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, juce::Colour (accent));
    LookAndFeel_V2::drawFileBrowserRow (g, width, height, file, filename, icon, size, time, isDirectory, selected, index, list);
    // Set after the row is drawn, so it doesn't change this row; it changes only later drawing
    // that reads the button colour from this look and feel.
    setColour (juce::TextButton::buttonColourId, juce::Colour (accent));
}

//==============================================================================
juce::AlertWindow* MyStyle::createAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1,
    const juce::String& button2, const juce::String& button3, juce::MessageBoxIconType iconType, int numButtons,
    juce::Component* associated)
{
    // The caller takes ownership of the returned window.
    auto* window = new juce::AlertWindow (title, message, iconType, associated);
    // Before the buttons: each one lays the message out again in this colour.
    window->setColour (juce::AlertWindow::textColourId, juce::Colour (textGrey));

    // The buttons and their keys as JUCE's own boxes have them.
    if (numButtons == 1)
    {
        // With one button, both Escape and Return trigger it, and it returns 0.
        window->addButton (button1, 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));
    }
    else
    {
        // For two or three buttons, each label's first letter, lower-cased, becomes its shortcut.
        // If the first two labels start alike, the second loses its key so one key never triggers
        // two buttons. Example: "Save" and "Skip" both give 's', so only "Save" keeps it.
        const juce::KeyPress shortcut1 ((int) juce::CharacterFunctions::toLowerCase (button1[0]), 0, 0);
        juce::KeyPress shortcut2 ((int) juce::CharacterFunctions::toLowerCase (button2[0]), 0, 0);
        if (shortcut1 == shortcut2)
            shortcut2 = juce::KeyPress();

        if (numButtons == 2)
        {
            // The first button returns 1 and also answers Return. The second returns 0 and answers
            // Escape, so Escape means the negative choice.
            window->addButton (button1, 1, juce::KeyPress (juce::KeyPress::returnKey), shortcut1);
            window->addButton (button2, 0, juce::KeyPress (juce::KeyPress::escapeKey), shortcut2);
        }
        else if (numButtons == 3)
        {
            // The buttons return 1, 2 and 0; only the third answers Escape and none answers
            // Return.
            window->addButton (button1, 1, shortcut1);
            window->addButton (button2, 2, shortcut2);
            window->addButton (button3, 0, juce::KeyPress (juce::KeyPress::escapeKey));
        }
    }

    // Recolours every TextButton that addButton has just added as a child; other children are left
    // as they are.
    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            button->setColour (juce::TextButton::buttonColourId, juce::Colour (accent));
            button->setColour (juce::TextButton::textColourOffId, juce::Colour (white));
        }

    // 50 px larger about the same centre, the buttons moved to match.
    window->setBounds (window->getBounds().withSizeKeepingCentre (window->getWidth() + 50, window->getHeight() + 50));
    // The window grew by 50 px on each axis around its centre, so each button moves 25 px right
    // and 40 px down. Changing the growth without changing these offsets would move the buttons
    // from their place.
    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->setBounds (button->getBounds() + juce::Point<int> (25, 40));
    return window;
}

void MyStyle::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea, juce::TextLayout& layout)
{
    // Changes only the shared default; windows built by createAlertWindow carry their own text
    // colour.
    setColour (juce::AlertWindow::textColourId, juce::Colour (accent));

    const float corner = 4.0f;
    // The 2 px outline is centred on the window's edge and the grey fill is clipped 1 px inside
    // it, so only a 1 px band of outline shows around the panel.
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), corner, 2.0f);

    const auto bounds = alert.getLocalBounds().reduced (1);
    g.reduceClipRegion (bounds);
    g.setColour (juce::Colour (panelGrey));
    g.fillRoundedRectangle (bounds.toFloat(), corner);

    int iconSpace = 0;
    // The icon is at most 130 px and at most the box height plus 20. With extra components or more
    // than two buttons, it is also capped at the text height plus 50. Example: box 200 high, text
    // 60 high, three buttons: min(130, 220) = 130, then min(130, 110) = 110.
    int iconSize = juce::jmin (130, bounds.getHeight() + 20);
    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);
    // The square starts a tenth of its size above and left of the origin, so the clip cuts off
    // part of the icon. A 130 px icon spans -13 to 117.
    const juce::Rectangle<int> iconRect (iconSize / -10, iconSize / -10, iconSize, iconSize);

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        juce::Path icon;
        char character;
        juce::Colour colour;
        // A warning gets a rounded triangle in the solid accent. Info gets 'i' and any other type
        // gets '?', each in a circle in the translucent icon accent.
        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            character = '!';
            icon.addTriangle ((float) iconRect.getX() + (float) iconRect.getWidth() * 0.5f, (float) iconRect.getY(),
                (float) iconRect.getRight(), (float) iconRect.getBottom(), (float) iconRect.getX(), (float) iconRect.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
            colour = juce::Colour (accent);
        }
        else
        {
            character = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
            icon.addEllipse (iconRect.toFloat());
            colour = juce::Colour (accentIcon);
        }

        juce::GlyphArrangement glyph;
        // The glyph is 90% of the icon's height, clamped to a usable font size, and its outline is
        // appended to the icon path.
        glyph.addFittedText ({ juce::jlimit (0.1f, 10000.0f, (float) iconRect.getHeight() * 0.9f), juce::Font::bold },
            juce::String::charToString ((juce::juce_wchar) (juce::uint8) character), (float) iconRect.getX(), (float) iconRect.getY(),
            (float) iconRect.getWidth(), (float) iconRect.getHeight(), juce::Justification::centred, false);
        glyph.createPath (icon);
        icon.setUsingNonZeroWinding (false); // the character is cut out of the shape
        g.setColour (colour);
        g.fillPath (icon);
        // The text starts right of the icon, which reaches past the usual 80 px;
        // the box was made 50 px wider for it.
        iconSpace = juce::jmax (80, iconRect.getRight() + 8);
    }

    // The window's own text colour, set when it was made, wins over the one above.
    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The text starts iconSpace pixels in (0 with no icon) and 30 px from the top. Its height
    // leaves room for the 40 px button row plus 20 px. Example: a 130 px icon ends at 117, so
    // iconSpace is max(80, 125) = 125.
    const juce::Rectangle<int> textBounds (
        bounds.getX() + iconSpace, 30, bounds.getWidth(), bounds.getHeight() - getAlertWindowButtonHeight() - 20);
    layout.draw (g, textBounds.toFloat());
}

//==============================================================================
void MyStyle::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Menu colours are rewritten into this look and feel each time a menu background is painted,
    // so menu items drawn afterwards read these values. The frame uses the text colour at 60%
    // alpha.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (accent));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (panelGrey));
    setColour (juce::PopupMenu::textColourId, juce::Colour (accent));

    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.6f));
    g.drawRect (0, 0, width, height);
}

//==============================================================================
void MyStyle::drawComboBox (juce::Graphics& g, int width, int height, bool, int bx, int by, int bw, int bh, juce::ComboBox& box)
{
    // Filling transparent black leaves the box see-through. The outline colour is written into
    // this look and feel first, so the box's findColour returns textGrey unless the box sets its
    // own.
    g.setColour (juce::Colours::transparentBlack);
    g.fillRect (0, 0, width, height);

    setColour (juce::ComboBox::outlineColourId, juce::Colour (textGrey));
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height);

    setColour (juce::ComboBox::arrowColourId, juce::Colour (accent));
    // A disabled box draws its arrows at 30% of the colour's alpha.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withMultipliedAlpha (box.isEnabled() ? 1.0f : 0.3f));
    const float x = (float) bx, y = (float) by, w = (float) bw, h = (float) bh;
    juce::Path arrows;
    // Two triangles sit in the button area: one points up within 25–45% of its height, the other
    // points down within 55–75%, each spanning 30–70% of its width. Example: a 20×20 button at
    // (80,0) has the up apex at (90,5) and its base at y 9 from x 86 to 94.
    arrows.addTriangle (x + 0.5f * w, y + 0.25f * h, x + 0.7f * w, y + 0.45f * h, x + 0.3f * w, y + 0.45f * h);
    arrows.addTriangle (x + 0.5f * w, y + 0.75f * h, x + 0.7f * w, y + 0.55f * h, x + 0.3f * w, y + 0.55f * h);
    g.fillPath (arrows);
}

juce::Font MyStyle::getComboBoxFont (juce::ComboBox& box)
{
    // The font height follows the box: a 40 px box gets 22 px text.
    return { (float) box.getHeight() * 0.55f };
}

void MyStyle::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label leaves 30 px on the right for the arrows and a 1 px margin elsewhere. The accent
    // colour set on the label itself overrides the look and feel's grey label default.
    label.setBounds (1, 1, box.getWidth() - 30, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
    label.setColour (juce::Label::textColourId, juce::Colour (accent));
}

//==============================================================================
void MyStyle::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
    float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const bool horizontal = slider.isHorizontal();
    // Bar sliders fill from the left edge to the position when horizontal, or from the position
    // down to the bottom when vertical. They then return early, with no track or thumb.
    if (slider.isBar())
    {
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        g.fillRect (horizontal
                ? juce::Rectangle<float> ((float) x, (float) y + 0.5f, sliderPos - (float) x, (float) height - 1.0f)
                : juce::Rectangle<float> ((float) x + 0.5f, sliderPos, (float) width - 1.0f, (float) y + ((float) height - sliderPos)));
        setColour (juce::TextButton::buttonColourId, juce::Colour (accent));
        return;
    }

    const bool twoValues = style == juce::Slider::TwoValueVertical || style == juce::Slider::TwoValueHorizontal;
    const bool threeValues = style == juce::Slider::ThreeValueVertical || style == juce::Slider::ThreeValueHorizontal;
    // The track is a quarter of the cross size, at most 6 px. Example: a horizontal slider 20 px
    // high gets 5 px; one 40 px high gets 6.
    const float trackWidth = juce::jmin (6.0f, horizontal ? (float) height * 0.25f : (float) width * 0.25f);

    // Horizontal tracks run left to right through the vertical middle. Vertical tracks run bottom
    // to top, so low values sit at the bottom.
    const juce::Point<float> start (
        horizontal ? (float) x : (float) x + (float) width * 0.5f, horizontal ? (float) y + (float) height * 0.5f : (float) (height + y));
    const juce::Point<float> end (horizontal ? (float) (width + x) : start.x, horizontal ? start.y : (float) y);

    juce::Path background;
    background.startNewSubPath (start);
    background.lineTo (end);
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.strokePath (background, { trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });

    juce::Point<float> minPoint, maxPoint, thumbPoint;
    // For two- and three-value styles the coloured segment starts at the min marker. It ends at
    // the middle thumb for three values and at the max marker for two.
    if (twoValues || threeValues)
    {
        minPoint = { horizontal ? minSliderPos : (float) width * 0.5f, horizontal ? (float) height * 0.5f : minSliderPos };
        if (threeValues)
            thumbPoint = { horizontal ? sliderPos : (float) width * 0.5f, horizontal ? (float) height * 0.5f : sliderPos };
        maxPoint = { horizontal ? maxSliderPos : (float) width * 0.5f, horizontal ? (float) height * 0.5f : maxSliderPos };
    }
    else
    {
        // With a single value, the coloured segment runs from the track start to the current
        // position.
        minPoint = start;
        maxPoint
            = { horizontal ? sliderPos : (float) x + (float) width * 0.5f, horizontal ? (float) y + (float) height * 0.5f : sliderPos };
    }

    juce::Path value;
    value.startNewSubPath (minPoint);
    value.lineTo (threeValues ? thumbPoint : maxPoint);
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.strokePath (value, { trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });

    // Two-value sliders get no round thumb, only the pointers drawn below.
    if (!twoValues)
    {
        // The thumb doubles while the mouse is on the slider.
        const bool hovered = slider.isMouseOverOrDragging() && slider.isEnabled();
        // The thumb radius is used as the diameter: radius 8 gives an 8 px circle at rest and 16
        // px on hover.
        const float diameter = (float) getSliderThumbRadius (slider) * (hovered ? 2.0f : 1.0f);
        g.setColour (slider.findColour (juce::Slider::thumbColourId));
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (threeValues ? thumbPoint : maxPoint));
    }

    if (twoValues || threeValues)
    {
        // sr is the track width or 40% of the cross size, whichever is smaller. Each pointer is
        // twice the track width, and its position is clamped to stay inside the slider. The last
        // argument picks the direction drawPointer faces.
        const float sr = juce::jmin (trackWidth, (horizontal ? (float) height : (float) width) * 0.4f);
        const juce::Colour pointer (accent);
        if (horizontal)
        {
            drawPointer (g, minSliderPos - sr, juce::jmax (0.0f, (float) y + (float) height * 0.5f - trackWidth * 2.0f), trackWidth * 2.0f,
                pointer, 2);
            drawPointer (g, maxSliderPos - trackWidth,
                juce::jmin ((float) (y + height) - trackWidth * 2.0f, (float) y + (float) height * 0.5f), trackWidth * 2.0f, pointer, 4);
        }
        else
        {
            drawPointer (g, juce::jmax (0.0f, (float) x + (float) width * 0.5f - trackWidth * 2.0f), minSliderPos - trackWidth,
                trackWidth * 2.0f, pointer, 1);
            drawPointer (g, juce::jmin ((float) (x + width) - trackWidth * 2.0f, (float) x + (float) width * 0.5f), maxSliderPos - sr,
                trackWidth * 2.0f, pointer, 3);
        }
    }
    // Set after drawing, so it affects only later drawing that reads this colour, not this slider.
    setColour (juce::TextButton::buttonColourId, juce::Colour (accent));
}

void MyStyle::drawRotarySlider (
    juce::Graphics& g, int x, int y, int width, int height, float position, float startAngle, float endAngle, juce::Slider& slider)
{
    // The knob is inset 10 px and its radius is half the smaller side. Example: 80×60 becomes
    // 60×40, giving radius 20, line width min(2, 10) = 2 and arc radius 19. The ring is then 9.5
    // px, or 14.25 px when hovered.
    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (10.0f);
    const float radius = juce::jmin (area.getWidth(), area.getHeight()) / 2.0f;
    const float cx = area.getCentreX(), cy = area.getCentreY();
    const float angle = startAngle + position * (endAngle - startAngle);
    const float lineWidth = juce::jmin (2.0f, radius / 2.0f);
    const float arcRadius = radius - lineWidth / 2.0f;
    const bool enabled = slider.isEnabled();
    const bool hovered = slider.isMouseOverOrDragging() && enabled;
    const float ring = (hovered ? 0.75f : 0.5f) * arcRadius;
    const juce::PathStrokeType stroke (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path circle;
    // The arc sweeps 0 to 10 radians, more than a full turn, so the ring is closed. When enabled,
    // the accent stroke drawn next covers the outline-colour stroke.
    circle.addCentredArc (cx, cy, ring, ring, 0.0f, 0.0f, 10.0f, true);
    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    g.strokePath (circle, stroke);

    if (enabled)
    {
        g.setColour (juce::Colour (accent));
        g.strokePath (circle, stroke);
        const float d = 2.0f * lineWidth;
        // The pointer dot sits halfway from the centre to the ring at the value's angle.
        // Subtracting a quarter turn maps the slider's zero, at twelve o'clock, onto the cos/sin
        // frame, whose zero points right.
        const juce::Point<float> pointer (cx + std::cos (angle - juce::MathConstants<float>::halfPi) * ring / 2.0f,
            cy + std::sin (angle - juce::MathConstants<float>::halfPi) * ring / 2.0f);
        g.setColour (slider.findColour (juce::Slider::thumbColourId));
        g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (pointer));
    }

    const auto dots = mystyle::rotaryValueDots (position);
    const float alpha = mystyle::dotAlpha (hovered, enabled);
    // Sixteen steps split the sweep, and dot i is centred at (i - 0.5) steps from startAngle, so
    // dot 1 sits half a step in. The dots lie at 92.5% of the radius, outside the ring.
    const float step = (endAngle - startAngle) / 16.0f;
    const float dotSize = 0.15f * radius;
    const auto dotAt = [&] (int i, float a)
    {
        const float at = startAngle + ((float) i - 0.5f) * step - juce::MathConstants<float>::halfPi;
        g.setColour (juce::Colour (accent).withAlpha (a));
        g.fillEllipse (juce::Rectangle<float> (dotSize, dotSize)
                           .withCentre ({ cx + std::cos (at) * 0.925f * radius, cy + std::sin (at) * 0.925f * radius }));
    };
    // Full dots use the shared alpha. The partial dot uses fraction × alpha when enabled but full
    // opacity when disabled. Example at 0.53, enabled and unhovered: 8 dots at 0.7 and a ninth at
    // 0.48 × 0.7 ≈ 0.34.
    for (int i = 1; i <= dots.full; ++i)
        dotAt (i, alpha);
    if (dots.fraction > 0.0f)
        dotAt (dots.full + 1, enabled ? dots.fraction * alpha : 1.0f);
}

juce::Label* MyStyle::createSliderTextBox (juce::Slider& slider)
{
    // Starts from V4's text box so its behaviour is kept, then recolours it: grey when shown,
    // accent while editing. The caller owns the returned label.
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    label->setColour (juce::Label::textColourId, juce::Colour (textGrey));
    label->setColour (juce::Label::textWhenEditingColourId, juce::Colour (accent));
    return label;
}

//==============================================================================
void MyStyle::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress, const juce::String& text)
{
    // A square bar is drawn as the spinner, which ignores progress; any other shape gets the
    // linear bar.
    if (width == height)
        drawCircularProgressBar (g, bar, text);
    else
        drawLinearProgressBar (g, bar, width, height, progress, text);
}

void MyStyle::drawLinearProgressBar (
    juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress, const juce::String& text)
{
    const juce::Colour track (textGrey), fill (accent);
    auto bounds = bar.getLocalBounds().toFloat();
    // Corners of half the height make the ends fully round.
    const float corner = (float) bar.getHeight() * 0.5f;

    g.setColour (track);
    g.fillRoundedRectangle (bounds, corner);

    // Known progress fills a width in proportion to it. The fill is clipped to the rounded track
    // so a short fill keeps the left curve, and the saved state confines that clip to this fill.
    // Example: 200 px wide at 0.25 fills 50 px.
    if (progress >= 0.0 && progress <= 1.0)
    {
        juce::Path clip;
        clip.addRoundedRectangle (bounds, corner);
        g.saveState();
        g.reduceClipRegion (clip);
        g.setColour (fill);
        g.fillRoundedRectangle (bounds.withWidth (bounds.getWidth() * (float) progress), corner);
        g.restoreState();
    }
    else
    {
        // Unknown progress: stripes that move with the clock.
        const int stripeWidth = height * 2;
        // The offset grows one pixel every 15 ms and wraps at a stripe width, so the stripes slide
        // left. Example: a height of 10 gives 20 px stripes. The stripeWidth > 0 check avoids a
        // modulo by zero when the height is zero.
        const int offset = stripeWidth > 0 ? (int) (juce::Time::getMillisecondCounter() / 15) % stripeWidth : 0;
        juce::Path stripes;
        // Each stripe is a parallelogram half a stripe wide whose top sits to the right of its
        // bottom. Starting at -offset and running past width + stripeWidth covers the whole bar.
        for (float sx = (float) -offset; sx < (float) (width + stripeWidth) && stripeWidth > 0; sx += (float) stripeWidth)
            stripes.addQuadrilateral (
                sx, 0.0f, sx + (float) stripeWidth * 0.5f, 0.0f, sx, (float) height, sx - (float) stripeWidth * 0.5f, (float) height);

        // The stripes are painted through a tile holding the rounded bar in the fill colour, so
        // stripe parts beyond the round ends stay transparent, at 85% opacity. The tile is at
        // least 1×1, so a zero-size bar still gives a valid image.
        juce::Image tile (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
        {
            juce::Graphics tg (tile);
            tg.setColour (fill);
            tg.fillRoundedRectangle (bounds, corner);
        }
        g.setTiledImageFill (tile, 0, 0, 0.85f);
        g.fillPath (stripes);
    }

    if (text.isNotEmpty())
    {
        // The text colour contrasts with both track and fill, so it reads over either; its height
        // is 60% of the bar's.
        g.setColour (juce::Colour::contrasting (track, fill));
        g.setFont ((float) height * 0.6f);
        g.drawText (text, 0, 0, width, height, juce::Justification::centred, false);
    }
}

void MyStyle::drawCircularProgressBar (juce::Graphics& g, juce::ProgressBar& bar, const juce::String& text)
{
    const auto bounds = bar.getLocalBounds().reduced (2, 2).toFloat();
    // Rotation rises one degree every 10 ms and wraps at 360, so one cycle takes 3.6 s.
    const float rotation = (float) ((juce::Time::getMillisecondCounter() / 10) % 360);
    const float normalised = rotation / 360.0f;
    const float offset = 22.5f, maxSweep = 315.0f;

    float startDegrees = rotation, endDegrees = startDegrees + offset;
    // In the first quarter the arc stays a 22.5° stub. In the second quarter it grows to 337.5°,
    // and over the second half its start catches up until it is a stub again. Example: at 0.375,
    // end = start + 22.5 + 315 × 0.5 = start + 180.
    if (normalised >= 0.25f && normalised < 0.5f)
    {
        endDegrees = startDegrees + offset + maxSweep * (normalised * 4.0f - 1.0f);
    }
    else if (normalised >= 0.5f && normalised <= 1.0f)
    {
        endDegrees = startDegrees + offset + maxSweep;
        startDegrees = endDegrees - offset - maxSweep * (1.0f - (normalised * 2.0f - 1.0f));
    }

    juce::Path ring;
    ring.addCentredArc (bounds.getCentreX(), bounds.getCentreY(), bounds.getWidth() * 0.5f, bounds.getHeight() * 0.5f, 0.0f, 0.0f,
        juce::MathConstants<float>::twoPi, true);
    // A full 4 px accent ring is drawn first, and the grey arc is stroked over it.
    g.setColour (juce::Colour (accent));
    g.strokePath (ring, juce::PathStrokeType (4.0f));

    juce::Path arc;
    arc.addCentredArc (bounds.getCentreX(), bounds.getCentreY(), bounds.getWidth() * 0.5f, bounds.getHeight() * 0.5f, 0.0f,
        juce::degreesToRadians (startDegrees), juce::degreesToRadians (endDegrees), true);
    // The arc is also rotated about the centre by normalised × 2.25π, on top of the spin already
    // in startDegrees.
    arc.applyTransform (
        juce::AffineTransform::rotation (normalised * juce::MathConstants<float>::pi * 2.25f, bounds.getCentreX(), bounds.getCentreY()));
    g.setColour (juce::Colour (textGrey));
    g.strokePath (arc, juce::PathStrokeType (4.0f));

    if (text.isNotEmpty())
    {
        // The text uses the bar's own TextButton text colour, looked up on the bar, in 12 px
        // italic.
        g.setColour (bar.findColour (juce::TextButton::textColourOffId));
        g.setFont ({ 12.0f, juce::Font::italic });
        g.drawText (text, bounds, juce::Justification::centred, false);
    }
}
