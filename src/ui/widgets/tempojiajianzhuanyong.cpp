/*
 * A tempo stepper. Minus and plus image buttons step an integer value between minValue and
 * maxValue, a label shows it as BPM, and a zero-width slider mirrors it. A button click changes
 * the value, rewrites the label, tells the owner directly and passes the value to the slider
 * asynchronously. The slider's listener then stores the slider's value and tells the owner again.
 * setValue goes only through the slider, so the owner hears of it when the asynchronous
 * notification arrives, and only if the slider's value changed. paint draws stretched end caps
 * with a field between them, and resized places everything as fractions of the size.
 */
#include "widgets/tempojiajianzhuanyong.h"

#include <EmbeddedResources.h>

namespace
{
const juce::Colour kText (0xFF595757);
// The caps' pictures are 51 wide on a control 347 wide.
constexpr double kCapFraction = 51.0 / 347.0;

void setPicture (juce::ImageButton& b, const char* data, int size)
{
    const auto img = juce::ImageCache::getFromMemory (data, size);
    // One image serves all three states, dimmed to 0.85 opacity when hovered and 0.65 when
    // pressed.
    b.setImages (false, true, true, img, 1.0f, {}, img, 0.85f, {}, img, 0.65f, {});
}
} // namespace

tempojiajianzhuanyong::tempojiajianzhuanyong (tempojiajianzhuanyongcallback* o) : owner (o)
{
    setPicture (minus, EmbeddedResources::tempo_minus_png, EmbeddedResources::tempo_minus_pngSize);
    setPicture (plus, EmbeddedResources::tempo_plus_png, EmbeddedResources::tempo_plus_pngSize);
    for (auto* b : { &minus, &plus })
    {
        b->addListener (this);
        addAndMakeVisible (b);
    }
    for (auto* l : { &valueLbl, &caption })
    {
        l->setColour (juce::Label::textColourId, kText);
        l->setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (l);
    }
    capLeft = juce::ImageCache::getFromMemory (EmbeddedResources::tempo_cap_left_png, EmbeddedResources::tempo_cap_left_pngSize);
    capRight = juce::ImageCache::getFromMemory (EmbeddedResources::tempo_cap_right_png, EmbeddedResources::tempo_cap_right_pngSize);
    field = juce::Drawable::createFromImageData (EmbeddedResources::tempo_field_png, EmbeddedResources::tempo_field_pngSize);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The range 0..10 matches the field defaults until setRange switches both to 40..200.
    slider.setRange (0, 10, 1);
    slider.addListener (this);
    addAndMakeVisible (slider);
    setSize (347, 46);
}

tempojiajianzhuanyong::~tempojiajianzhuanyong() = default;

void tempojiajianzhuanyong::setRange()
{
    minValue = 40;
    maxValue = 200;
    slider.setRange (40, 200, 1);
}

void tempojiajianzhuanyong::setValue (int v)
{
    if (v < minValue || v > maxValue)
        return;
    value = v;
    updateLabel (v);
    slider.setValue (v, juce::sendNotificationAsync);
}

void tempojiajianzhuanyong::updateLabel (int v)
{
    valueLbl.setText (juce::String::formatted ("%d BPM", v), juce::dontSendNotification);
}

void tempojiajianzhuanyong::buttonClicked (juce::Button* b)
{
    // At a bound the value stays put, yet the label is rewritten and the owner is still told. The
    // slider then receives the value it already has, and a JUCE slider sends no notification for
    // an unchanged value, so the owner hears of it only once.
    if (b == &minus && value > minValue)
        --value;
    else if (b == &plus && value < maxValue)
        ++value;
    updateLabel (value);
    slider.setValue (value, juce::sendNotificationAsync);
    if (owner != nullptr)
        owner->tempoChanged (this);
}

void tempojiajianzhuanyong::sliderValueChanged (juce::Slider* s)
{
    if (s != &slider)
        return;
    // The slider steps by 1, so the cast drops no fraction.
    value = (int) slider.getValue();
    updateLabel (value);
    if (owner != nullptr)
        owner->tempoChanged (this);
}

juce::Rectangle<int> tempojiajianzhuanyong::capArea (bool left) const
{
    // At the designed width of 347 the caps are 51 pixels wide: the left one spans 0 to 51 and the
    // right one starts at 296.
    const int w = juce::roundToInt (kCapFraction * getWidth());
    return { left ? 0 : getWidth() - w, 0, w, getHeight() };
}

void tempojiajianzhuanyong::paint (juce::Graphics& g)
{
    const auto left = capArea (true), right = capArea (false);
    const auto between = juce::Rectangle<int>::leftTopRightBottom (left.getRight(), 0, right.getX(), getHeight());
    g.drawImage (capLeft, left.toFloat(), juce::RectanglePlacement::stretchToFit);
    g.drawImage (capRight, right.toFloat(), juce::RectanglePlacement::stretchToFit);
    if (field != nullptr)
        field->drawWithin (g, between.toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);

    g.setColour (juce::Colours::black);
    // The parting lines run from 15% to 85% of the height, which is 6.9 to 39.1 at a height of 46,
    // at x = 51 and x = 295.
    const float top = 0.15f * (float) getHeight(), bottom = 0.85f * (float) getHeight();
    g.drawVerticalLine (left.getRight(), top, bottom);
    g.drawVerticalLine (right.getX() - 1, top, bottom);
}

void tempojiajianzhuanyong::resized()
{
    const double w = getWidth(), h = getHeight();
    auto at = [&] (double x, double y, double bw, double bh)
    { return juce::Rectangle<int> ((int) (x * w), (int) (y * h), (int) (bw * w), (int) (bh * h)); };
    // The buttons are square, centred on their places.
    const int side = (int) (0.6 * h);
    minus.setBounds (juce::Rectangle<int> (side, side).withCentre (at (0.052, 0.283, 0.063, 0.478).getCentre()));
    plus.setBounds (juce::Rectangle<int> (side, side).withCentre (at (0.891, 0.283, 0.063, 0.478).getCentre()));
    caption.setBounds (at (0.161, 0.0, 0.274, 1.0));
    valueLbl.setBounds (at (0.461, 0.0, 0.386, 1.0));
    // At a height of 46 the font is 20 high.
    const auto f = juce::Font ((float) (0.4347826 * h)).withTypefaceStyle ("Regular");
    caption.setFont (f);
    valueLbl.setFont (f);
    // Zero width keeps the slider out of sight while it still carries value changes to
    // sliderValueChanged.
    slider.setBounds (0, 0, 0, getHeight()); // never seen
}
