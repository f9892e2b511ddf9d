#pragma once

#include "sound/SamplerSound_SL.h"

#include <array>

namespace sound
{
// Plays one KitSampleSound at a time, exactly as juce::SamplerVoice would:
// linear interpolation, velocity as gain, an ADSR counted at the sample's own
// rate. It renders a chunk of interpolated frames first and then shapes and
// mixes them with vector operations, and it frees itself once its release has
// run out instead of playing silence to the end of the sample.
class KitSampleVoice : public juce::SynthesiserVoice
{
public:
    ~KitSampleVoice() override;

    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int pitchWheel) override; // audio or message thread, under the synth's lock
    void stopNote (float velocity, bool allowTailOff) override;    // audio or message thread, under the synth's lock
    void pitchWheelMoved (int newValue) override;
    void controllerMoved (int controllerNumber, int newValue) override;
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override; // audio thread

    // For tests: the step in source frames per output frame of the note playing.
    double getPitchRatio() const noexcept { return pitchRatio; }

protected:
    KitSampleVoice();

    // The sound if it is of this voice's own class, else nullptr.
    virtual const KitSampleSound* asOwnSound (juce::SynthesiserSound* sound) const noexcept = 0;

private:
    static constexpr int kChunk = 256;

    void finishNote();

    double pitchRatio = 0.0;
    double sourceSamplePosition = 0.0;
    float lgain = 0.0f, rgain = 0.0f;
    juce::ADSR adsr;
    const KitSampleSound* playing = nullptr; // kept alive by the base's sound pointer
    std::array<float, kChunk> scratchLeft {}, scratchRight {};
};
} // namespace sound

class SamplerVoice_SL_new final : public sound::KitSampleVoice
{
public:
    SamplerVoice_SL_new() = default;
    bool canPlaySound (juce::SynthesiserSound* sound) override;

protected:
    const sound::KitSampleSound* asOwnSound (juce::SynthesiserSound* sound) const noexcept override;

private:
    JUCE_LEAK_DETECTOR (SamplerVoice_SL_new)
};

class SamplerVoice_SL final : public sound::KitSampleVoice
{
public:
    SamplerVoice_SL() = default;
    bool canPlaySound (juce::SynthesiserSound* sound) override;

protected:
    const sound::KitSampleSound* asOwnSound (juce::SynthesiserSound* sound) const noexcept override;

private:
    JUCE_LEAK_DETECTOR (SamplerVoice_SL)
};
