#pragma once

#include "support/PianoPerformer.h"
#include "support/PianoPorts.h"

#include <memory>

// The simulated piano with a player at it: a simple two-hand tune with pedal,
// repeated for ten minutes, so the record page has something to record. The
// player stops before the piano goes.
class PerformingPorts final : public MidiPorts
{
public:
    PerformingPorts()
    {
        std::vector<PianoPerformer::Cue> cues;
        const int melody[] = { 60, 62, 64, 65, 67, 65, 64, 62 };
        const double beat = 500;
        for (int b = 0; b < 1200; ++b)
        {
            const double t = 3000 + b * beat;
            PianoPerformer::note (cues, t, t + beat * 0.9, melody[b % 8] + 12 * ((b / 16) % 2));
            if (b % 4 == 0)
            {
                for (int k : { 48, 52, 55 })
                    PianoPerformer::note (cues, t, t + beat * 3.8, k + (b / 4) % 3 * 2, 60, 1);
                PianoPerformer::controller (cues, t + 10, 64, 127);
                PianoPerformer::controller (cues, t + beat * 3.9, 64, 0);
            }
        }
        performer.play (std::move (cues));
    }
    ~PerformingPorts() override { performer.stop(); }

    juce::Array<juce::MidiDeviceInfo> inputDevices() override { return ports.inputDevices(); }
    juce::Array<juce::MidiDeviceInfo> outputDevices() override { return ports.outputDevices(); }
    bool openInput (const juce::MidiDeviceInfo& d, juce::MidiInputCallback& c) override { return ports.openInput (d, c); }
    bool openOutput (const juce::MidiDeviceInfo& d) override { return ports.openOutput (d); }
    void send (const juce::MidiMessage& m) override { ports.send (m); }
    void closeAll() override { ports.closeAll(); } // detaches the input: the player plays on to no one

private:
    PianoPorts ports;
    PianoPerformer performer { ports.piano };
};
