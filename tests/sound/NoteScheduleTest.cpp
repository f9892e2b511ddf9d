// Notes handed to the sampler with a due time start at the sample that time
// gives, whatever the block; silencing note-ons free their voices.
#include "widgets/AudioSynthesiserDemo.h"
#include "sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = soundtest::OfflineAudioDevice::kBlock;

int firstNonZeroFrame (const juce::AudioBuffer<float>& b, int from)
{
    for (int i = from; i < b.getNumSamples(); ++i)
        for (int c = 0; c < b.getNumChannels(); ++c)
            if (b.getSample (c, i) != 0.0f)
                return i;
    return -1;
}

int activeVoices (juce::Synthesiser& synth)
{
    int n = 0;
    for (int i = 0; i < synth.getNumVoices(); ++i)
        n += synth.getVoice (i)->isVoiceActive();
    return n;
}

// The synthesiser on an offline device whose block clock is exact: every
// callback is one block later than the one before, starting at 0 ms.
struct ScheduledSynth
{
    ScheduledSynth()
    {
        source().schedule.nowMs = [this]
        {
            const double t = clockMs;
            clockMs += 1000.0 * kBlock / kRate;
            return t;
        };
    }
    SynthAudioSource_new& source() { return demo->synthAudioSource; }

    std::unique_ptr<AudioSynthesiserDemo_new> demo = soundtest::makeOfflineSynth (kRate);
    double clockMs = 0.0;
};
} // namespace

TEST (NoteSchedule, EachNoteStartsAtTheSampleOfItsDueTimePlusTheLatency)
{
    const double latency = sound::NoteSchedule::latencyMs (kBlock, kRate);
    // Due times that fall anywhere in a block: its start, its middle, its end.
    for (double due : { 10.0, 103.27, 253.5, 511.9, 1500.0 })
    {
        ScheduledSynth s;
        s.source().scheduleNoteOn (75, 1.0f, due);
        const auto out = soundtest::render (*s.demo, (int) (1.6 * kRate));
        const double expected = (due + latency) * kRate / 1000.0;
        const int onset = firstNonZeroFrame (out, 0);
        EXPECT_NEAR (onset, expected, 1.0) << due;
        EXPECT_EQ (s.source().schedule.waitingCount(), 0);
    }
}

TEST (NoteSchedule, LateNotesPlayAtTheNextBlockStartAndClearForgetsWaitingOnes)
{
    ScheduledSynth s;
    soundtest::render (*s.demo, 10 * kBlock); // the clock now stands at ten blocks
    s.source().scheduleNoteOn (75, 1.0f, 0.0);  // long past
    s.source().scheduleNoteOn (76, 1.0f, 5000.0);
    const auto out = soundtest::render (*s.demo, kBlock);
    EXPECT_LE (firstNonZeroFrame (out, 0), 2);
    EXPECT_EQ (s.source().schedule.waitingCount(), 1);

    s.source().schedule.clear();
    EXPECT_EQ (s.source().schedule.waitingCount(), 0);
}

TEST (NoteSchedule, VelocityZeroNoteOnsFreeTheirVoicesAtOnce)
{
    ScheduledSynth s;
    auto& synth = s.source().synth;
    // The rhythm page's stop sends 88 of these; each hi-hat hit sends four.
    for (int round = 0; round < 5; ++round)
        for (int note = 0; note < 88; ++note)
            synth.noteOn (16, note, 0.0f);
    EXPECT_EQ (activeVoices (synth), 0);

    synth.noteOn (16, 49, 1.0f); // a long crash
    EXPECT_EQ (activeVoices (synth), 1);
    synth.noteOn (16, 49, 0.0f); // silences it with its release, takes no voice
    soundtest::render (*s.demo, (int) (0.5 * kRate));
    EXPECT_EQ (activeVoices (synth), 0);
}

TEST (NoteSchedule, LateCallbacksDoNotMoveTheNotes)
{
    // A busy machine calls the device late now and then, and then in quick
    // succession to catch up: the frames still play in turn, so the notes
    // move by a fraction of a millisecond at most, not by the lateness.
    for (double lateMs : { 8.0, 30.0, 120.0 })
    {
        ScheduledSynth s;
        int block = 0;
        s.source().schedule.nowMs = [&]
        {
            const double nominal = 1000.0 * kBlock / kRate * block;
            const double late = (block >= 20 && block < 26) ? lateMs * (26 - block) / 6.0 : 0.0;
            ++block;
            return nominal + late;
        };
        const double due = 600.0;
        s.source().scheduleNoteOn (75, 1.0f, due);
        const auto out = soundtest::render (*s.demo, (int) (0.8 * kRate));
        const double expected = (due + sound::NoteSchedule::latencyMs (kBlock, kRate)) * kRate / 1000.0;
        EXPECT_NEAR (firstNonZeroFrame (out, 0), expected, 0.25 * kRate / 1000.0) << lateMs << " ms late";
    }
}
