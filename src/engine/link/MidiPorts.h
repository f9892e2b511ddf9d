#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <mutex>

// The link's only way to the MIDI devices. The real ports wrap JUCE's devices;
// tests put a fake with a simulated piano behind it.
//
// A device is opened by the identifier it had in a listing, so what is opened
// is the device that was chosen, whatever was listed in between; a device
// that has gone since opens nothing.
class MidiPorts
{
public:
    virtual ~MidiPorts() = default;
    virtual juce::Array<juce::MidiDeviceInfo> inputDevices() = 0; // the system's inputs, in its order
    virtual juce::Array<juce::MidiDeviceInfo> outputDevices() = 0;
    virtual bool openInput (const juce::MidiDeviceInfo& device, juce::MidiInputCallback& callback) = 0; // opens and starts
    virtual bool openOutput (const juce::MidiDeviceInfo& device) = 0;
    virtual void send (const juce::MidiMessage& message) = 0; // to the open output; no-op if none; any thread
    virtual void closeAll() = 0; // after it returns, the input's callback runs no more

    juce::StringArray inputNames() { return namesOf (inputDevices()); }
    juce::StringArray outputNames() { return namesOf (outputDevices()); }

    static juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices);
};

// JUCE's MIDI devices. send and closeAll exclude each other, so a sender on
// another thread never touches a closed output.
class JuceMidiPorts final : public MidiPorts
{
public:
    JuceMidiPorts() = default;
    ~JuceMidiPorts() override;

    juce::Array<juce::MidiDeviceInfo> inputDevices() override { return juce::MidiInput::getAvailableDevices(); }
    juce::Array<juce::MidiDeviceInfo> outputDevices() override { return juce::MidiOutput::getAvailableDevices(); }
    bool openInput (const juce::MidiDeviceInfo& device, juce::MidiInputCallback& callback) override;
    bool openOutput (const juce::MidiDeviceInfo& device) override;
    void send (const juce::MidiMessage& message) override;
    void closeAll() override;

private:
    std::unique_ptr<juce::MidiInput> input;
    std::unique_ptr<juce::MidiOutput> output;
    std::mutex outputLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceMidiPorts)
};
