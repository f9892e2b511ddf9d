#pragma once

#include "link/MidiPorts.h"
#include "support/SimulatedPiano.h"

#include <mutex>
#include <vector>

// Named MIDI devices for tests. A device may have a simulated piano behind it
// (then it has both an input and an output of its name) or be a plain device
// that never answers. Unplugging takes its names off the lists.
class FakeMidiPorts final : public MidiPorts
{
public:
    struct Device
    {
        juce::String name;
        bool hasInput = true, hasOutput = true;
        SimulatedPiano* piano = nullptr; // not owned
    };

    void addDevice (Device d);
    void addPiano (SimulatedPiano& piano) { addDevice ({ piano.name, true, true, &piano }); }
    void unplug (const juce::String& name);

    juce::StringArray inputNames() override;
    juce::StringArray outputNames() override;
    bool openInput (int index, juce::MidiInputCallback& callback) override;
    bool openOutput (int index) override;
    void send (const juce::MidiMessage& message) override;
    void closeAll() override;

    // What the program has done with the devices.
    juce::StringArray openedInputs, openedOutputs; // in order of opening
    juce::String openInputName() const;
    juce::String openOutputName() const;
    std::vector<Bytes> sentToUnansweringDevices;

private:
    std::vector<Device> listedInputs() const;
    std::vector<Device> listedOutputs() const;

    mutable std::mutex lock;
    std::vector<Device> devices;
    int openIn = -1, openOut = -1; // indexes into devices
};
