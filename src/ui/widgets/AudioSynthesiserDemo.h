#pragma once

#include "sound/KitAudioSource.h"
#include "widgets/HiddenKeyboard.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

namespace sound
{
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
    HiddenKeyboard keyboardComponent { keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard };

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
    // True while the output of that name is open and playing: opening it
    // again would only break the sound off. Message thread.
    bool playsOn (const juce::String& deviceName) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioSynthesiserDemo_new)
};

//==============================================================================

// The record clock's twin: built with its kit, but no device is ever opened,
// so it never renders. Its sounds follow the record clock's sound index.
class AudioSynthesiserDemo final : public sound::KitSynthesiserComponent<SynthAudioSource>
{
public:
    AudioSynthesiserDemo();
    ~AudioSynthesiserDemo() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioSynthesiserDemo)
};
