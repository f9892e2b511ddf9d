#pragma once

#include "link/MidiPorts.h"
#include "support/SimulatedPiano.h"

#include <functional>
#include <mutex>
#include <vector>

// Named MIDI devices for tests. A device may have a simulated piano behind it
// (then it has both an input and an output of its name) or be a plain device
// that never answers. Each device gets an identifier of its own when added;
// unplugging takes it off the lists, and its identifier opens nothing after.
class FakeMidiPorts final : public MidiPorts
{
public:
    struct Device
    {
        juce::String name;
        bool hasInput = true, hasOutput = true;
        SimulatedPiano* piano = nullptr; // not owned
        juce::String identifier = {};    // given by addDevice
    };

    void addDevice (Device d);
    void addPiano (SimulatedPiano& piano) { addDevice ({ piano.name, true, true, &piano }); }
    void unplug (const juce::String& name);

    juce::Array<juce::MidiDeviceInfo> inputDevices() override;
    juce::Array<juce::MidiDeviceInfo> outputDevices() override;
    bool openInput (const juce::MidiDeviceInfo& device, juce::MidiInputCallback& callback) override;
    bool openOutput (const juce::MidiDeviceInfo& device) override;
    void send (const juce::MidiMessage& message) override;
    void closeAll() override;

    // Runs at the start of every openInput, before the device is looked up:
    // what happens between the listing and the opening.
    std::function<void()> beforeOpening;

    // What the program has done with the devices.
    juce::StringArray openedInputs, openedOutputs; // in order of opening
    juce::String openInputName() const;
    juce::String openOutputName() const;
    std::vector<Bytes> sentToUnansweringDevices;

private:
    juce::Array<juce::MidiDeviceInfo> listed (bool inputs) const;
    int find (const juce::MidiDeviceInfo& device, bool input) const; // index into devices, or -1

    mutable std::mutex lock;
    std::vector<Device> devices;
    int nextIdentifier = 1;
    int openIn = -1, openOut = -1; // indexes into devices
};
