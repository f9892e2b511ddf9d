/*
 * Starts the application: it picks the MIDI ports factory, refuses to start without a display, and
 * builds the top-level window around MainComponent. The window starts at the content's size,
 * centred, with a fixed aspect ratio. On every resize it hands the whole area and the full-screen
 * flag to the content.
 */
#include "app/Application.h"

#include "link/MidiPorts.h"

NewProjectApplication::NewProjectApplication (PortsFactory factory) : makePorts (std::move (factory))
{
    // An empty factory means the real JUCE devices.
    if (! makePorts)
        makePorts = [] { return std::make_unique<JuceMidiPorts>(); };
}

void NewProjectApplication::initialise (const juce::String&)
{
    // Without a display the window cannot be made; say so instead of crashing.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::fputs ("Bramwelton Piano needs a graphical display (none was found; is DISPLAY set?).\n", stderr);
        setApplicationReturnValue (1);
        quit();
        return;
    }
    // The ports are made only now, once a window can exist.
    mainWindow = std::make_unique<MainWindow> ("Bramwelton " + getApplicationVersion(), makePorts());
}

void NewProjectApplication::shutdown()
{
    mainWindow.reset();
}

NewProjectApplication::MainWindow::MainWindow (const juce::String& name, std::unique_ptr<MidiPorts> ports)
    : DocumentWindow (name,
                      juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                      DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    // Passing true resizes the window to the content's 1080 x 800 before centring.
    setContentOwned (new MainComponent (std::move (ports)), true);
    setResizable (false, false);
    // Centred at the size the content gave it.
    centreWithSize (getWidth(), getHeight());
    setResizable (true, true);
    setResizeLimits (1080, 800, 2160, 1600);
    if (auto* c = getConstrainer())
        c->setFixedAspectRatio (1.35);
    // No upper bound: the window grows at its fixed proportion.
    setResizeLimits (1080, 800, 65000, 65000);
    setVisible (true);
}

void NewProjectApplication::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

void NewProjectApplication::MainWindow::resized()
{
    DocumentWindow::resized();
    if (auto* c = dynamic_cast<MainComponent*> (getContentComponent()))
    {
        // The flag is copied before the explicit layout call, so a change into or out of full
        // screen is laid out even when the bounds are unchanged.
        c->setBounds (0, 0, getWidth(), getHeight());
        c->fullScreen = isFullScreen();
        c->resized();
    }
}
