#include "widgets/tempojiajianzhuanyong.h"

#include <EmbeddedResources.h>

namespace
{
const juce::Colour kText (0xFF595757);
const juce::Colour kAccent (0xFFEF7A00);

void setPicture (juce::ImageButton& b, const char* data, int size)
{
    const auto img = juce::ImageCache::getFromMemory (data, size);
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
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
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
    value = (int) slider.getValue();
    updateLabel (value);
    if (owner != nullptr)
        owner->tempoChanged (this);
}

void tempojiajianzhuanyong::paint (juce::Graphics& g)
{
    // A light rounded field behind the value; the labels draw themselves.
    const auto h = (float) getHeight();
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle ({ 0.44f * getWidth(), 0.12f * h, 0.42f * getWidth(), 0.76f * h }, 0.2f * h);
    g.setColour (kAccent.withAlpha (0.6f));
    g.drawRoundedRectangle ({ 0.44f * getWidth(), 0.12f * h, 0.42f * getWidth(), 0.76f * h }, 0.2f * h, 1.0f);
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
    const auto f = juce::Font ((float) (0.4347826 * h)).withTypefaceStyle ("Regular");
    caption.setFont (f);
    valueLbl.setFont (f);
    slider.setBounds (0, 0, 0, getHeight()); // never seen
}
