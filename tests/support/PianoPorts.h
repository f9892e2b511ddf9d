#pragma once

#include "support/FakeMidiPorts.h"
#include "support/SimulatedPiano.h"
#include "support/TransferPacer.h"

#include <memory>

// Fake ports that own the simulated piano behind them, for handing to the
// whole program (which owns its ports).
class PianoPorts final : public MidiPorts
{
public:
    PianoPorts() { ports.addPiano (piano); }

    juce::Array<juce::MidiDeviceInfo> inputDevices() override { return ports.inputDevices(); }
    juce::Array<juce::MidiDeviceInfo> outputDevices() override { return ports.outputDevices(); }
    bool openInput (const juce::MidiDeviceInfo& d, juce::MidiInputCallback& c) override { return ports.openInput (d, c); }
    bool openOutput (const juce::MidiDeviceInfo& d) override { return ports.openOutput (d); }
    void send (const juce::MidiMessage& m) override { ports.send (m); }
    void closeAll() override { ports.closeAll(); }

    SimulatedPiano piano;
    FakeMidiPorts ports;
    TransferPacer pacer { piano }; // the piano paces the settings sync and the curve upload
};
