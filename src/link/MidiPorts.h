#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <mutex>

// The link's only way to the MIDI devices. The real ports wrap JUCE's devices;
// tests put a fake with a simulated piano behind it.
class MidiPorts
{
public:
    virtual ~MidiPorts() = default;
    virtual juce::StringArray inputNames() = 0;  // the system's inputs, in its order
    virtual juce::StringArray outputNames() = 0;
    virtual bool openInput (int index, juce::MidiInputCallback& callback) = 0; // opens and starts
    virtual bool openOutput (int index) = 0;
    virtual void send (const juce::MidiMessage& message) = 0; // to the open output; no-op if none; any thread
    virtual void closeAll() = 0;
};

// JUCE's MIDI devices, opened by identifier. send and closeAll exclude each
// other, so a sender on another thread never touches a closed output.
class JuceMidiPorts final : public MidiPorts
{
public:
    JuceMidiPorts() = default;
    ~JuceMidiPorts() override;

    juce::StringArray inputNames() override;
    juce::StringArray outputNames() override;
    bool openInput (int index, juce::MidiInputCallback& callback) override;
    bool openOutput (int index) override;
    void send (const juce::MidiMessage& message) override;
    void closeAll() override;

private:
    juce::Array<juce::MidiDeviceInfo> inputs, outputs; // as last listed
    std::unique_ptr<juce::MidiInput> input;
    std::unique_ptr<juce::MidiOutput> output;
    std::mutex outputLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceMidiPorts)
};
