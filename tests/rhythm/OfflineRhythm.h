#pragma once

#include "rhythm/RhythmEngine.h"
#include "sound/KitAudioSource.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace rhythmtest
{
// The path from a pass to the sound, offline and on a clock of its own: the
// thread's passes at their due times (a look-ahead early), the page's drain
// every 2 ms, the sampler's schedule, and a device that pulls blocks at an
// exact pace. The kit is a short burst on every note, so each hit's onset is
// found to the sample in what is rendered.
class OfflineRhythm
{
public:
    struct Device
    {
        double rate = 48000.0;
        int block = 512;
        double callbackPhaseMs = 0.0; // where the first callback lies after the start, within a block
        double drainPhaseMs = 1.0;    // where the first drain lies after the start, within its period
    };

    explicit OfflineRhythm (Device device);

    // Starts at startMs on the rig's clock and runs for lengthMs; the rhythm
    // page's path (drainDrumNotes) or the tempo panel's (the click flags).
    void runRhythm (rhythm::RhythmEngine& engine, double lengthMs);
    // The same without the start's reset: the passes go on where the engine is.
    void continueRhythm (rhythm::RhythmEngine& engine, double lengthMs);
    void runMetronome (rhythm::RhythmEngine& engine, double lengthMs);

    // Where a burst begins in the audio (ms after the start) and its level.
    struct Onset
    {
        double ms;
        float level;
    };
    std::vector<Onset> onsets() const;
    double sampleMs() const { return 1000.0 / device.rate; }

    static constexpr double kStartMs = 100000.0;
    static constexpr int kBurstFrames = 24;

private:
    template <typename Pass, typename Drain>
    void run (Pass&& pass, Drain&& drain, double lengthMs);

    Device device;
    double now = 0.0;
    juce::MidiKeyboardState keys;
    SynthAudioSource_new source { keys };
    juce::MemoryBlock burst;
    std::vector<float> audio;
    double firstFrameMs = 0.0; // the clock time of audio[0]
};

// What an independent reader (JUCE's MidiFile) finds in a style file: its
// division, its bar length in ticks and the ticks of its note-ons below 88.
struct StyleTicks
{
    int ppq = 0;
    int barTicks = 0;
    int loopTicks = 0; // whole bars up to the last event; a bar at least
    std::vector<int> noteOnTicks;
};
StyleTicks readStyleTicks (const rhythm::StyleFile& file);

// Each instant at most once: hits at the same time sound as one onset.
std::vector<double> uniqueTimes (std::vector<double> times, double apartMs);
} // namespace rhythmtest
