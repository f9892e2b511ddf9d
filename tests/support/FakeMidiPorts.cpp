/*
 * Keeps a locked list of fake devices and the indexes of one open input and one open output.
 * Opening an input attaches the program's callback to that device's piano and detaches the
 * previous one; unplugging and closing detach too. Sending hands bytes to the open output's piano
 * outside the lock, or logs them when that device has no piano.
 */
#include "support/FakeMidiPorts.h"

void FakeMidiPorts::addDevice (Device d)
{
    const std::lock_guard<std::mutex> l (lock);
    // Identifiers count up from 1 and are never reused, so a device added again after unplugging
    // gets a new one and the old identifier finds nothing.
    d.identifier = "fake-midi-" + juce::String (nextIdentifier++);
    devices.push_back (std::move (d));
}

void FakeMidiPorts::unplug (const juce::String& name)
{
    const std::lock_guard<std::mutex> l (lock);
    // Walking backward keeps the unvisited indexes valid across erases; every device with the name
    // is removed, not only the first.
    for (int i = (int) devices.size(); --i >= 0;)
    {
        if (devices[(size_t) i].name != name)
            continue;
        if (openIn == i)
            if (auto* p = devices[(size_t) i].piano)
                p->attach (nullptr);
        devices.erase (devices.begin() + i);
        // indexes of the open devices move with the list
        if (openIn == i) openIn = -1; else if (openIn > i) --openIn;
        if (openOut == i) openOut = -1; else if (openOut > i) --openOut;
    }
}

juce::Array<juce::MidiDeviceInfo> FakeMidiPorts::listed (bool inputs) const
{
    juce::Array<juce::MidiDeviceInfo> out;
    // Callers must hold the lock.
    for (auto& d : devices)
        if (inputs ? d.hasInput : d.hasOutput)
            out.add ({ d.name, d.identifier });
    return out;
}

juce::Array<juce::MidiDeviceInfo> FakeMidiPorts::inputDevices()
{
    const std::lock_guard<std::mutex> l (lock);
    return listed (true);
}

juce::Array<juce::MidiDeviceInfo> FakeMidiPorts::outputDevices()
{
    const std::lock_guard<std::mutex> l (lock);
    return listed (false);
}

int FakeMidiPorts::find (const juce::MidiDeviceInfo& device, bool input) const
{
    for (int i = 0; i < (int) devices.size(); ++i)
    {
        const auto& d = devices[(size_t) i];
        // Matching is by identifier only, and the device must have the direction asked for.
        if (d.identifier == device.identifier && (input ? d.hasInput : d.hasOutput))
            return i;
    }
    return -1;
}

bool FakeMidiPorts::openInput (const juce::MidiDeviceInfo& device, juce::MidiInputCallback& callback)
{
    // The hook runs before the lock is taken, so it may call unplug or addDevice without
    // deadlocking.
    if (beforeOpening)
        beforeOpening();
    const std::lock_guard<std::mutex> l (lock);
    if (openIn >= 0 && devices[(size_t) openIn].piano != nullptr)
        devices[(size_t) openIn].piano->attach (nullptr);
    // The old input is detached and replaced before the lookup, so a failed open leaves no input
    // open.
    openIn = find (device, true);
    if (openIn < 0)
        return false;
    openedInputs.add (devices[(size_t) openIn].name);
    if (auto* p = devices[(size_t) openIn].piano)
        p->attach (&callback);
    return true;
}

bool FakeMidiPorts::openOutput (const juce::MidiDeviceInfo& device)
{
    const std::lock_guard<std::mutex> l (lock);
    openOut = find (device, false);
    if (openOut < 0)
        return false;
    openedOutputs.add (devices[(size_t) openOut].name);
    return true;
}

void FakeMidiPorts::send (const juce::MidiMessage& message)
{
    SimulatedPiano* piano = nullptr;
    // The bytes are copied before the lock, so the piano gets a vector of its own.
    const Bytes raw (message.getRawData(), message.getRawData() + message.getRawDataSize());
    {
        const std::lock_guard<std::mutex> l (lock);
        if (openOut < 0)
            return;
        piano = devices[(size_t) openOut].piano;
        if (piano == nullptr)
            sentToUnansweringDevices.push_back (raw);
    }
    // The piano answers outside the ports' lock, as a real device's reply
    // arrives on another thread.
    if (piano != nullptr)
        piano->receive (raw);
}

void FakeMidiPorts::closeAll()
{
    const std::lock_guard<std::mutex> l (lock);
    if (openIn >= 0 && devices[(size_t) openIn].piano != nullptr)
        devices[(size_t) openIn].piano->attach (nullptr);
    openIn = openOut = -1;
}

juce::String FakeMidiPorts::openInputName() const
{
    const std::lock_guard<std::mutex> l (lock);
    return openIn >= 0 ? devices[(size_t) openIn].name : juce::String();
}

juce::String FakeMidiPorts::openOutputName() const
{
    const std::lock_guard<std::mutex> l (lock);
    return openOut >= 0 ? devices[(size_t) openOut].name : juce::String();
}
