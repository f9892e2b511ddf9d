/*
 * Loads the embedded bold typeface once per style object, returns it for every font request and
 * sets the default label text colour.
 */
#include "app/MyStyle.h"

#include "EmbeddedResources.h"

juce::Typeface::Ptr MyStyle::programTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (EmbeddedResources::DejaVuSansBold_ttf, (size_t) EmbeddedResources::DejaVuSansBold_ttfSize);
}

MyStyle::MyStyle() : typeface (programTypeface())
{
    setColour (juce::Label::textColourId, juce::Colour (0xFF595757));
}

juce::Typeface::Ptr MyStyle::getTypefaceForFont (const juce::Font&)
{
    return typeface;
}
