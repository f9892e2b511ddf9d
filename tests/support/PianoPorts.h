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

    juce::StringArray inputNames() override { return ports.inputNames(); }
    juce::StringArray outputNames() override { return ports.outputNames(); }
    bool openInput (int i, juce::MidiInputCallback& c) override { return ports.openInput (i, c); }
    bool openOutput (int i) override { return ports.openOutput (i); }
    void send (const juce::MidiMessage& m) override { ports.send (m); }
    void closeAll() override { ports.closeAll(); }

    SimulatedPiano piano;
    FakeMidiPorts ports;
    TransferPacer pacer { piano }; // the piano paces the settings sync and the curve upload
};
