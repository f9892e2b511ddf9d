#pragma once

#include "sound/DrumKit.h"
#include "sound/NoteSchedule.h"
#include "sound/SamplerVoice_SL.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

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

// The component that owns the output device and the synthesiser. It is never
// shown; its keyboard is a leftover of the design it grew from.
template <typename Source>
class KitSynthesiserComponent : public juce::Component,
                                public juce::MidiKeyboardState::Listener,
                                public juce::MidiInputCallback
{
public:
    ~KitSynthesiserComponent() override
    {
        // Sound stops before anything the callback reaches goes away.
        audioSourcePlayer.setSource (nullptr);
        audioDeviceManager.removeMidiInputDeviceCallback ({}, &synthAudioSource.midiCollector);
        audioDeviceManager.removeAudioCallback (&audioSourcePlayer);
    }

    void paint (juce::Graphics&) override {}
    void resized() override { keyboardComponent.setBounds (0, 0, getWidth() - 30, 64); }

    void handleNoteOn (juce::MidiKeyboardState*, int, int, float) override {}
    void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {} // MIDI input thread

    juce::AudioDeviceManager audioDeviceManager;
    juce::MidiKeyboardState keyboardState;
    juce::AudioSourcePlayer audioSourcePlayer;
    Source synthAudioSource { keyboardState };
    juce::MidiKeyboardComponent keyboardComponent { keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard };

protected:
    // outputType, when given, replaces the system's device types (tests give
    // an offline device); openOutput false leaves the manager uninitialised.
    KitSynthesiserComponent (std::unique_ptr<juce::AudioIODeviceType> outputType, bool openOutput)
    {
        if (outputType != nullptr)
            audioDeviceManager.addAudioDeviceType (std::move (outputType));

        addAndMakeVisible (keyboardComponent);
        audioSourcePlayer.setSource (&synthAudioSource);

        // With no sound card this opens nothing and reports no error; the
        // synthesiser then simply is not heard.
        if (openOutput)
            audioDeviceManager.initialise (0, 2, nullptr, true, {}, nullptr);

        audioDeviceManager.addAudioCallback (&audioSourcePlayer);
        audioDeviceManager.addMidiInputDeviceCallback ({}, &synthAudioSource.midiCollector);
        setOpaque (false);
        setSize (640, 480);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KitSynthesiserComponent)
};
} // namespace sound

//==============================================================================
class SynthAudioSource_new final : public sound::KitAudioSource<SamplerSound_SL_new, SamplerVoice_SL_new>
{
public:
    using KitAudioSource::KitAudioSource;
};

// The program's drum and click sound on the computer's audio output.
class AudioSynthesiserDemo_new final : public sound::KitSynthesiserComponent<SynthAudioSource_new>
{
public:
    // Opens the system's default output. Tests pass a device type of their
    // own, which then is the only one the manager knows.
    explicit AudioSynthesiserDemo_new (std::unique_ptr<juce::AudioIODeviceType> outputType = nullptr);

    // Opens the output whose name matches deviceName, else the default one.
    // Message thread.
    void reinitialiseOutput (const juce::String& deviceName);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioSynthesiserDemo_new)
};

//==============================================================================
class SynthAudioSource final : public sound::KitAudioSource<SamplerSound_SL, SamplerVoice_SL>
{
public:
    using KitAudioSource::KitAudioSource;
};

// The record clock's twin: built with its kit, but no device is ever opened,
// so it never renders. Its sounds follow the record clock's sound index.
class AudioSynthesiserDemo final : public sound::KitSynthesiserComponent<SynthAudioSource>
{
public:
    AudioSynthesiserDemo();
    ~AudioSynthesiserDemo() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioSynthesiserDemo)
};
