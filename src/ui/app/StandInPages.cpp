/*
 * Draws a placeholder page: a filled background, the title in the top fifth in a font 5% of the
 * page height, and a home-image back button that hides the page and gives the main menu back to
 * the owner.
 */
#include "app/StandInPages.h"

#include "EmbeddedResources.h"

StandInPage::StandInPage (const juce::String& t) : title (t)
{
    const auto home = juce::ImageCache::getFromMemory (EmbeddedResources::home_png, EmbeddedResources::home_pngSize);
    backButton.setImages (false, true, true, home, 1.0f, {}, home, 0.8f, {}, home, 0.6f, {});
    backButton.addListener (this);
    addAndMakeVisible (backButton);
}

StandInPage::~StandInPage() = default;

void StandInPage::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF323E44));
    g.setColour (juce::Colour (0xFFEF7A00));
    g.setFont (juce::Font ((float) getHeight() * 0.05f));
    g.drawText (title, getLocalBounds().withHeight (getHeight() / 5), juce::Justification::centred);
}

void StandInPage::resized()
{
    backButton.setBounds ((int) (getWidth() * 0.0148), (int) (getHeight() * 0.02), (int) (getWidth() * 0.037), (int) (getHeight() * 0.055));
}

// The back button is the only button this page listens to, so any click is treated as going back.
void StandInPage::buttonClicked (juce::Button*)
{
    setVisible (false);
    if (owner != nullptr)
        owner->setMainMenuHidden (false);
}
