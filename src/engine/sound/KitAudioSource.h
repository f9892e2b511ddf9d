#pragma once

#include "sound/DrumKit.h"
#include "sound/NoteSchedule.h"
#include "sound/SamplerVoice_SL.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>

namespace sound
{
constexpr int kKitVoices = 40;

// The synthesiser with its kit, fed by the device's callback through an
// AudioSourcePlayer. Callers play it with synth.noteOn (16, note, velocity)
// on the message thread; the synthesiser's own lock keeps that apart from
// rendering.
template <typename Sound, typename Voice>
class KitAudioSource : public juce::AudioSource
{
public:
    explicit KitAudioSource (juce::MidiKeyboardState& keyState)
        : keyboardState (keyState)
    {
        for (int i = 0; i < kKitVoices; ++i)
            synth.addVoice (new Voice());
        // Scheduled notes start at their own sample, not at the next 32.
        synth.setMinimumRenderingSubdivisionSize (1, true);
        incomingMidi.ensureSize (4096);
        setUsingSampledSound();
    }

    // Message thread.
    void setUsingSampledSound() { loadKit<Sound> (synth, drumKit(), kDrumKitSize); }

    // Message thread; returns the number of sounds loaded.
    int setUsingSampledSound (const KitEntry* entries, size_t count) { return loadKit<Sound> (synth, entries, count); }

    void prepareToPlay (int, double sampleRate) override // audio or message thread, before rendering
    {
        midiCollector.reset (sampleRate);
        synth.setCurrentPlaybackSampleRate (sampleRate);
        this->sampleRate = sampleRate;
    }

    // Message thread: plays a note on the drum channel at its due time
    // (milliseconds of juce::Time::getMillisecondCounterHiRes).
    void scheduleNoteOn (int note, float velocity, double dueMs)
    {
        schedule.add (juce::MidiMessage::noteOn (kDrumChannel, note, velocity), dueMs);
    }

    void releaseResources() override {}

    void getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill) override // audio thread
    {
        bufferToFill.clearActiveBufferRegion();

        incomingMidi.clear();
        midiCollector.removeNextBlockOfMessages (incomingMidi, bufferToFill.numSamples);
        schedule.takeBlock (incomingMidi, bufferToFill.numSamples, sampleRate);
        keyboardState.processNextMidiBuffer (incomingMidi, bufferToFill.startSample, bufferToFill.numSamples, true);
        synth.renderNextBlock (*bufferToFill.buffer, incomingMidi, bufferToFill.startSample, bufferToFill.numSamples);
    }

    juce::MidiMessageCollector midiCollector;
    juce::MidiKeyboardState& keyboardState;
    juce::Synthesiser synth;
    NoteSchedule schedule;

private:
    juce::MidiBuffer incomingMidi; // the audio thread's, sized once
    double sampleRate = 44100.0;   // written before rendering starts
};

} // namespace sound

//==============================================================================
class SynthAudioSource_new final : public sound::KitAudioSource<SamplerSound_SL_new, SamplerVoice_SL_new>
{
public:
    using KitAudioSource::KitAudioSource;
};

class SynthAudioSource final : public sound::KitAudioSource<SamplerSound_SL, SamplerVoice_SL>
{
public:
    using KitAudioSource::KitAudioSource;
};
