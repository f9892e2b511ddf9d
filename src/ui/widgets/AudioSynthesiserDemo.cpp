#include "widgets/AudioSynthesiserDemo.h"

#include "state/RecordClock.h"

AudioSynthesiserDemo_new::AudioSynthesiserDemo_new (std::unique_ptr<juce::AudioIODeviceType> outputType)
    : KitSynthesiserComponent (std::move (outputType), true)
{
}

void AudioSynthesiserDemo_new::reinitialiseOutput (const juce::String& deviceName)
{
    // The manager falls back to the default output when no name matches; an
    // output that cannot be opened just leaves the drums unheard.
    audioDeviceManager.initialise (0, 2, nullptr, true, deviceName, nullptr);
}

bool AudioSynthesiserDemo_new::playsOn (const juce::String& deviceName) const
{
    // A device that failed to open is none; one that was pulled out or broke
    // down may stay current but no longer plays.
    auto* device = audioDeviceManager.getCurrentAudioDevice();
    return device != nullptr && device->getName() == deviceName && device->isOpen() && device->isPlaying();
}

//==============================================================================
AudioSynthesiserDemo::AudioSynthesiserDemo()
    : KitSynthesiserComponent (nullptr, false)
{
    keyboardState.addListener (this);
    keyboardComponent.setKeyWidth (16.5f);
    keyboardComponent.setAvailableRange (21, 108);
    recordClock.soundIndex = 0;
}

AudioSynthesiserDemo::~AudioSynthesiserDemo()
{
    keyboardState.removeListener (this);
}
