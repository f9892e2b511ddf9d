/*
 * Builds the About page once: three labels styled alike, a back button drawn from an embedded home
 * image, and an embedded background drawable. The version and privacy texts are set at
 * construction. resized places every child as a fraction of the page size, and the back button
 * hides the page and gives the main menu back to the owner.
 */
#include "app/Settingwindow.h"

#include "EmbeddedResources.h"

namespace
{
const juce::Colour textGrey { 0xFF595757 };
const juce::Colour pageColour { 0xFF323E44 };
// The background keeps its 1080:800 proportions on a 1080:730 page, so its
// lowest part falls below the page and the strip beneath carries on from it.
constexpr double backgroundOverhang = 1.0959;
} // namespace

const juce::String Settingwindow::privacyAddress { "https://example.org/bramwelton/privacy" };

juce::String Settingwindow::versionText()
{
    return juce::String ("App Version: ") + JUCE_APPLICATION_VERSION_STRING;
}

juce::String Settingwindow::privacyText()
{
    return "No personal or confidential data is collected or stored when this application is installed, used or uninstalled."
           + juce::String::repeatedString (" ", 22) + "\n" + privacyAddress + " ";
}

Settingwindow::Settingwindow()
{
    // Each label gets the same colour and centred 25-point font before it is shown; resized later
    // replaces the title's font.
    for (auto* label : { &titleLabel, &versionLabel, &privacyLabel })
    {
        styleLabel (*label);
        addAndMakeVisible (*label);
    }

    const auto home = juce::ImageCache::getFromMemory (EmbeddedResources::home_png, EmbeddedResources::home_pngSize);
    // One image serves all three states, and only the overlay changes: none when normal, a light
    // tint on hover and a denser one when pressed.
    backButton.setImages (false, true, true,
                          home, 1.0f, juce::Colours::transparentBlack,
                          home, 1.0f, juce::Colour (0x30EF7A00),
                          home, 1.0f, juce::Colour (0x60EF7A00));
    backButton.addListener (this);
    addAndMakeVisible (backButton);

    background = juce::Drawable::createFromImageData (EmbeddedResources::about_background_jpg,
                                                      EmbeddedResources::about_background_jpgSize);

    setSize (1080, 730);
    versionLabel.setText (versionText(), juce::dontSendNotification);
    privacyLabel.setText (privacyText(), juce::dontSendNotification);
}

Settingwindow::~Settingwindow()
{
    backButton.removeListener (this);
}

void Settingwindow::styleLabel (juce::Label& label)
{
    label.setFont (juce::Font (25.0f, juce::Font::plain).withTypefaceStyle ("Regular"));
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, textGrey);
    label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
}

void Settingwindow::paint (juce::Graphics& g)
{
    g.fillAll (pageColour);

    // If the image failed to decode, only the fill is drawn. At 730 high the target is roundToInt
    // (730 × 1.0959) = 800 pixels tall, and everything below 730 is clipped.
    if (background != nullptr)
        background->drawWithin (g,
                                juce::Rectangle<int> (0, 0, getWidth(), juce::roundToInt (getHeight() * backgroundOverhang)).toFloat(),
                                juce::RectanglePlacement::stretchToFit, 1.0f);
}

void Settingwindow::resized()
{
    const double w = getWidth();
    const double h = getHeight();
    // place turns fractions into pixels, so the layout scales with the page; at 1080 wide the back
    // button's x is round (0.0222 × 1080) = 24.
    auto place = [w, h] (juce::Component& c, double x, double y, double width, double height)
    {
        c.setBounds (juce::roundToInt (x * w), juce::roundToInt (y * h), juce::roundToInt (width * w), juce::roundToInt (height * h));
    };

    place (titleLabel, 0.0, 0.0329, 1.0, 0.0548);
    place (backButton, 0.0222, 0.0329, 0.037, 0.0548);
    place (versionLabel, 0.1, 0.252, 0.8, 0.0329);
    place (privacyLabel, 0.1, 0.3507, 0.8, 0.4822);

    // The font follows the label height, so at 730 high the title and its font are round (0.0548 ×
    // 730) = 40 pixels.
    titleLabel.setFont (juce::Font ((float) titleLabel.getHeight(), juce::Font::plain).withTypefaceStyle ("Regular"));
}

void Settingwindow::buttonClicked (juce::Button* button)
{
    if (button != &backButton)
        return;

    // With no owner set, the page just disappears and the menu stays hidden.
    setVisible (false);
    if (owner != nullptr)
        owner->setMainMenuHidden (false);
}
