/*
 * Declares the application object and its top-level window. The PortsFactory chosen at
 * construction is kept until initialise, which calls it once to make the MIDI ports that the
 * window's content receives. mainWindow stays null until initialise succeeds, and it is null again
 * after shutdown.
 */
#pragma once

#include "app/MainComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class MidiPorts;

class NewProjectApplication final : public juce::JUCEApplication
{
public:
    // Makes the MIDI ports the program talks through: JUCE's devices in the
    // program, a simulated piano in the program that tests look at.
    using PortsFactory = std::function<std::unique_ptr<MidiPorts>()>;

    explicit NewProjectApplication (PortsFactory makePorts = {});

    const juce::String getApplicationName() override { return "Bramwelton Piano"; }
    const juce::String getApplicationVersion() override { return "1.02"; }
    // Several copies may run at once, and a second start is ignored.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    // Quits at once, without asking the pages.
    void systemRequestedQuit() override { quit(); }
    void anotherInstanceStarted (const juce::String&) override {}

    class MainWindow final : public juce::DocumentWindow
    {
    public:
        MainWindow (const juce::String& name, std::unique_ptr<MidiPorts> ports);
        void closeButtonPressed() override;
        void resized() override;
        // Assumes the content is the MainComponent set in the constructor.
        MainComponent& content() { return *static_cast<MainComponent*> (getContentComponent()); }

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

    // Null before initialise, after shutdown, or when no display was found.
    MainWindow* window() { return mainWindow.get(); }

private:
    PortsFactory makePorts;
    std::unique_ptr<MainWindow> mainWindow;
};
