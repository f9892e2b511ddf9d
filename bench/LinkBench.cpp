/*
 * Times the piano link, MidiInOut, on four paths: encoding outgoing parameter frames, decoding
 * incoming reports, draining a full queue of placeholder frames, and a whole catalogue exchange
 * with a simulated piano. Incoming messages go to handleIncomingMidiMessage and take effect when
 * deliverPendingMessages runs, so the benchmarks call both. The link reads and writes the global
 * pianoLink and pianoCatalogue, so each benchmark calls resetSharedState before and after itself.
 * NullPorts drops all output so that only the link's work is timed; wholeCatalogue uses
 * FakeMidiPorts with a SimulatedPiano so that replies come back.
 */
#include "state/SharedState.h"
#include "support/FakeMidiPorts.h"
#include "base/MidiInOut.h"

#include <benchmark/benchmark.h>

namespace
{
// Ports that take every message and drop it, so the link's own cost shows.
class NullPorts final : public MidiPorts
{
public:
    juce::Array<juce::MidiDeviceInfo> inputDevices() override { return {}; }
    juce::Array<juce::MidiDeviceInfo> outputDevices() override { return {}; }
    bool openInput (const juce::MidiDeviceInfo&, juce::MidiInputCallback&) override { return true; }
    bool openOutput (const juce::MidiDeviceInfo&) override { return true; }
    // DoNotOptimize on the raw bytes keeps the built message from being discarded, so building it
    // stays in the timing.
    void send (const juce::MidiMessage& m) override { benchmark::DoNotOptimize (m.getRawData()); }
    void closeAll() override {}
};

void encodeFrames (benchmark::State& state)
{
    resetSharedState();
    NullPorts ports;
    MidiInOut link (ports);
    // The flags are set directly, putting sendParameter in the connected, sending state without a
    // handshake.
    pianoLink.pianoConnected = true;
    pianoLink.sendingEnabled = true;
    const ParameterId ids[] = { 6, 9, 13, 24, 27, 44, 54, 58, 76, 80, 84, 85 };
    int v = 0;
    // v++ & 0x3F cycles the value through 0 to 63, so the 65th call sends 0 again rather than one
    // fixed value.
    for (auto _ : state)
        for (auto id : ids)
            link.sendParameter (id, v++ & 0x3F);
    // Items are parameters sent: 12 per iteration.
    state.SetItemsProcessed (state.iterations() * (int64_t) std::size (ids));
    resetSharedState();
}
BENCHMARK (encodeFrames);

void decodeReports (benchmark::State& state)
{
    resetSharedState();
    NullPorts ports;
    MidiInOut link (ports);
    const juce::MidiMessage reports[] = {
        juce::MidiMessage (hex ("F0 MFR 32 03 00 64 F7").data(), 9), juce::MidiMessage (hex ("F0 MFR 32 08 07 40 F7").data(), 9),
        juce::MidiMessage (hex ("F0 MFR 32 00 22 2C F7").data(), 9), juce::MidiMessage (hex ("F0 MFR 32 09 08 34 F7").data(), 9),
        juce::MidiMessage (hex ("F0 MFR 32 02 00 0D F7").data(), 9), juce::MidiMessage (hex ("F0 MFR 32 0B 02 24 F7").data(), 9),
    };
    for (auto _ : state)
    {
        for (auto& m : reports)
            link.handleIncomingMidiMessage (nullptr, m);
        // Delivery runs once per batch of six, so each iteration times both the callbacks and the
        // delivery.
        link.deliverPendingMessages();
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) std::size (reports));
    resetSharedState();
}
BENCHMARK (decodeReports);

// A full queue of frames that each ask for 16,383 placeholders, read as the
// message thread reads it: the cost of the longest one callback can take.
void placeholderFlood (benchmark::State& state)
{
    resetSharedState();
    NullPorts ports;
    MidiInOut link (ports);
    const Bytes raw[] = { hex ("F0 MFR 32 0E 03 00 7F 7F F7"), hex ("F0 MFR 32 0E 03 00 7F 7E F7") };
    const juce::MidiMessage frames[] = { juce::MidiMessage (raw[0].data(), (int) raw[0].size()),
                                         juce::MidiMessage (raw[1].data(), (int) raw[1].size()) };
    for (auto _ : state)
    {
        // Filling the queue is left out of the timing; only the drain in deliverPendingMessages is
        // measured.
        state.PauseTiming();
        for (size_t i = 0; i < MidiInOut::maxPending; ++i)
            link.handleIncomingMidiMessage (nullptr, frames[i % 2]);
        state.ResumeTiming();
        link.deliverPendingMessages();
        // Checks that delivery actually filled the voice list, so a run that read nothing is
        // reported as an error rather than as a fast figure.
        if (pianoCatalogue.voiceNames.size() != 16382)
            state.SkipWithError ("the frames were not read");
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) MidiInOut::maxPending);
    resetSharedState();
}
BENCHMARK (placeholderFlood)->Unit (benchmark::kMillisecond);

// The same frames, each made into its list at once (what every frame cost
// before the lists were made once per batch): the figure to compare with.
void placeholderFramesEachBuilt (benchmark::State& state)
{
    resetSharedState();
    NullPorts ports;
    MidiInOut link (ports);
    // These bodies go straight to parseSysEx, so there is no queueing and no batched delivery;
    // each call handles one frame on its own.
    const Bytes bodies[] = { hex ("0E 03 00 7F 7F"), hex ("0E 03 00 7F 7E") };
    for (auto _ : state)
        for (size_t i = 0; i < MidiInOut::maxPending; ++i)
            link.parseSysEx (bodies[i % 2].data(), bodies[i % 2].size());
    state.SetItemsProcessed (state.iterations() * (int64_t) MidiInOut::maxPending);
    resetSharedState();
}
BENCHMARK (placeholderFramesEachBuilt)->Unit (benchmark::kMillisecond);

// From the identity request to sending enabled, with a piano that answers at once.
void wholeCatalogue (benchmark::State& state)
{
    for (auto _ : state)
    {
        // The reset, piano, ports and link are built outside the timing, giving every iteration a
        // fresh handshake.
        state.PauseTiming();
        resetSharedState();
        SimulatedPiano piano;
        FakeMidiPorts ports;
        ports.addPiano (piano);
        auto link = std::make_unique<MidiInOut> (ports);
        state.ResumeTiming();

        // A single delivery is expected to finish the exchange because the piano answers at once;
        // sendingEnabled shows whether it did.
        link->probeNewDevice();
        link->deliverPendingMessages();
        if (! pianoLink.sendingEnabled)
            state.SkipWithError ("the catalogue did not end");

        state.PauseTiming();
        // Destroying the link is kept out of the timing.
        link.reset();
        state.ResumeTiming();
    }
    resetSharedState();
}
BENCHMARK (wholeCatalogue)->Unit (benchmark::kMillisecond);
} // namespace
