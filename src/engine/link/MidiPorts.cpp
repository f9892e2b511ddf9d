/*
 * Opens, feeds and closes the JUCE MIDI devices behind MidiPorts; the output pointer is swapped
 * and used only under outputLock, while the input is handled by whoever opens or closes it.
 */
#include "link/MidiPorts.h"

juce::StringArray MidiPorts::namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;
    for (const auto& d : devices)
        names.add (d.name);
    return names;
}

JuceMidiPorts::~JuceMidiPorts()
{
    closeAll();
}

bool JuceMidiPorts::openInput (const juce::MidiDeviceInfo& device, juce::MidiInputCallback& callback)
{
    // Stop and delete the old input before opening another: its callback
    // must not run while the new one is set up.
    if (input != nullptr)
        input->stop();
    input.reset();
    // The old input is already gone, so an empty identifier leaves no input open.
    if (device.identifier.isEmpty())
        return false;
    input = juce::MidiInput::openDevice (device.identifier, &callback);
    if (input == nullptr)
        return false;
    input->start();
    return true;
}

bool JuceMidiPorts::openOutput (const juce::MidiDeviceInfo& device)
{
    std::unique_ptr<juce::MidiOutput> opened;
    // The device is opened before the lock is taken, so a slow open never holds up senders; an
    // empty identifier still replaces the old output with none.
    if (device.identifier.isNotEmpty())
        opened = juce::MidiOutput::openDevice (device.identifier);
    const std::lock_guard<std::mutex> lock (outputLock);
    output = std::move (opened);
    return output != nullptr;
}

void JuceMidiPorts::send (const juce::MidiMessage& message)
{
    const std::lock_guard<std::mutex> lock (outputLock);
    if (output != nullptr)
        output->sendMessageNow (message);
}

void JuceMidiPorts::closeAll()
{
    if (input != nullptr)
        input->stop();
    input.reset();
    const std::lock_guard<std::mutex> lock (outputLock);
    output.reset();
}
