#include "support/FakeMidiPorts.h"

void FakeMidiPorts::addDevice (Device d)
{
    const std::lock_guard<std::mutex> l (lock);
    devices.push_back (std::move (d));
}

void FakeMidiPorts::unplug (const juce::String& name)
{
    const std::lock_guard<std::mutex> l (lock);
    for (int i = (int) devices.size(); --i >= 0;)
    {
        if (devices[(size_t) i].name != name)
            continue;
        if (auto* p = devices[(size_t) i].piano)
            p->attach (nullptr);
        devices.erase (devices.begin() + i);
        // indexes of the open devices move with the list
        if (openIn == i) openIn = -1; else if (openIn > i) --openIn;
        if (openOut == i) openOut = -1; else if (openOut > i) --openOut;
    }
}

std::vector<FakeMidiPorts::Device> FakeMidiPorts::listedInputs() const
{
    std::vector<Device> out;
    for (auto& d : devices)
        if (d.hasInput)
            out.push_back (d);
    return out;
}

std::vector<FakeMidiPorts::Device> FakeMidiPorts::listedOutputs() const
{
    std::vector<Device> out;
    for (auto& d : devices)
        if (d.hasOutput)
            out.push_back (d);
    return out;
}

juce::StringArray FakeMidiPorts::inputNames()
{
    const std::lock_guard<std::mutex> l (lock);
    juce::StringArray names;
    for (auto& d : listedInputs())
        names.add (d.name);
    return names;
}

juce::StringArray FakeMidiPorts::outputNames()
{
    const std::lock_guard<std::mutex> l (lock);
    juce::StringArray names;
    for (auto& d : listedOutputs())
        names.add (d.name);
    return names;
}

namespace
{
// The index in `devices` of the n-th device that has the given kind of port.
template <typename Pred>
int nth (const std::vector<FakeMidiPorts::Device>& devices, int n, Pred has)
{
    for (int i = 0; i < (int) devices.size(); ++i)
        if (has (devices[(size_t) i]) && n-- == 0)
            return i;
    return -1;
}
} // namespace

bool FakeMidiPorts::openInput (int index, juce::MidiInputCallback& callback)
{
    const std::lock_guard<std::mutex> l (lock);
    const int i = nth (devices, index, [] (const Device& d) { return d.hasInput; });
    if (i < 0)
        return false;
    if (openIn >= 0 && devices[(size_t) openIn].piano != nullptr)
        devices[(size_t) openIn].piano->attach (nullptr);
    openIn = i;
    openedInputs.add (devices[(size_t) i].name);
    if (auto* p = devices[(size_t) i].piano)
        p->attach (&callback);
    return true;
}

bool FakeMidiPorts::openOutput (int index)
{
    const std::lock_guard<std::mutex> l (lock);
    const int i = nth (devices, index, [] (const Device& d) { return d.hasOutput; });
    if (i < 0)
        return false;
    openOut = i;
    openedOutputs.add (devices[(size_t) i].name);
    return true;
}

void FakeMidiPorts::send (const juce::MidiMessage& message)
{
    SimulatedPiano* piano = nullptr;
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
