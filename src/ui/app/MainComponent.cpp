/*
 * Lays out and owns the top-level content. It installs the style as the look and feel for every
 * component, creates the page container with the MIDI ports, and draws the background under it.
 * pageContainerBounds decides the container's area, so that in full screen the container is a
 * centred 4:3 box.
 */
#include "app/MainComponent.h"

#include "EmbeddedResources.h"
#include "app/MainWindow.h"
#include "state/VelocityCurveBanks.h"
#include "link/MidiPorts.h"

// Outside full screen the container fills the whole component.
juce::Rectangle<int> pageContainerBounds (int width, int height, bool fullScreen)
{
    if (! fullScreen)
        return { 0, 0, width, height };

    const double w = width, h = height, aspect = 4.0 / 3.0;
    const juce::Rectangle<int> pillarBox ((int) (w / 2 - (h * aspect) / 2), 0, (int) (h * aspect), height);
    const juce::Rectangle<int> letterBox (0, (int) (h / 2 - (w / aspect) / 2), width, (int) (w / aspect));

    const bool wide = width > 800, tall = height > 600;
    if (wide && ! tall)
        return pillarBox;
    if (! wide && tall)
        return letterBox;
    // For 1920 x 1080 both sides are larger, and (1920 - 800) / (4 / 3) = 840 exceeds 1080 - 600 =
    // 480. The pillar box is chosen: x 240, width 1440, height 1080.
    return (w - 800) / aspect > h - 600 ? pillarBox : letterBox;
}

MainComponent::MainComponent (std::unique_ptr<MidiPorts> ports)
{
    // The touch curves start linear, once, before any page reads them.
    velocityCurveBanks.makeLinear();

    setLookAndFeel (&style);
    juce::LookAndFeel::setDefaultLookAndFeel (&style);
    // Components already on the desktop pick up the new default at once.
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* c = juce::Desktop::getInstance().getComponent (i))
            c->sendLookAndFeelChange();

    mainWindow = std::make_unique<MainWindow> (std::move (ports));
    addAndMakeVisible (*mainWindow);
    mainWindow->setName ("new component");

    background = juce::Drawable::createFromImageData (EmbeddedResources::background_jpg, (size_t) EmbeddedResources::background_jpgSize);
    // This starting size is what the top-level window adopts.
    setSize (1080, 800);
}

MainComponent::~MainComponent()
{
    // The container goes first, while the style it uses still exists.
    mainWindow.reset();
    background.reset();
    setLookAndFeel (nullptr);
    // The default is cleared only if it is still this style, which dies with this object.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &style)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void MainComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xFF000000));
    // The black colour set above has no visible effect when the picture draws, because the picture
    // is stretched over the whole area.
    if (background != nullptr)
        background->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}

void MainComponent::resized()
{
    mainWindow->setBounds (pageContainerBounds (getWidth(), getHeight(), fullScreen));
    // In full screen the container leaves bars uncovered, so the background is repainted.
    if (fullScreen)
        repaint();
}
