/*
 * Wraps JUCE's MIDI devices behind the MidiPorts interface. inputNames and outputNames each
 * refresh a cached device list, and openInput and openOutput take an index into the list last
 * fetched, so a name query must come before the matching open. The output pointer is swapped, used
 * and released only under outputLock, so send may run on any thread while the message thread
 * reopens or closes the output.
 */
#include "link/MidiPorts.h"

namespace
{
// Keeps the system's order, so index i of the result is index i of the cached device list.
juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;
    for (const auto& d : devices)
        names.add (d.name);
    return names;
}
} // namespace

JuceMidiPorts::~JuceMidiPorts()
{
    closeAll();
}

juce::StringArray JuceMidiPorts::inputNames()
{
    // Refreshes the cache that openInput's index refers to.
    inputs = juce::MidiInput::getAvailableDevices();
    return namesOf (inputs);
}

juce::StringArray JuceMidiPorts::outputNames()
{
    outputs = juce::MidiOutput::getAvailableDevices();
    return namesOf (outputs);
}

bool JuceMidiPorts::openInput (int index, juce::MidiInputCallback& callback)
{
    // An index outside the last listing fails without touching the open input.
    if (! juce::isPositiveAndBelow (index, inputs.size()))
        return false;

    // Stop and delete the old input before opening another: its callback
    // must not run while the new one is set up.
    input.reset();
    input = juce::MidiInput::openDevice (inputs[index].identifier, &callback);
    // When opening fails, the old input is already gone, so no input stays open.
    if (input == nullptr)
        return false;
    input->start();
    return true;
}

bool JuceMidiPorts::openOutput (int index)
{
    if (! juce::isPositiveAndBelow (index, outputs.size()))
        return false;

    // Opened outside the lock so a slow open does not block senders. The move below deletes the
    // previous output under the lock, and a failed open leaves no output.
    auto opened = juce::MidiOutput::openDevice (outputs[index].identifier);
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
    // Stopped before deletion so no callback runs while the object is destroyed.
    if (input != nullptr)
        input->stop();
    input.reset();
    const std::lock_guard<std::mutex> lock (outputLock);
    output.reset();
}
