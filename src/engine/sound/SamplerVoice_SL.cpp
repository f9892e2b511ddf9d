/*
 * Renders one kit sample per voice. startNote checks the sound and the device rate, works out the
 * step through the source, and starts an ADSR. renderNextBlock then walks the sample in chunks of
 * up to 256 frames: it interpolates each chunk into scratch arrays, shapes it with the envelope,
 * and adds it to the output with gains, folding channels to fit the output. The note ends and
 * frees the voice once the position passes the sample's length or the envelope goes idle. Each
 * concrete voice accepts only sounds of its matching sound class.
 */
#include "sound/SamplerVoice_SL.h"

#include <cmath>
#include <type_traits>

namespace sound
{
KitSampleVoice::KitSampleVoice() = default;
KitSampleVoice::~KitSampleVoice() = default;

void KitSampleVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* s, int)
{
    const auto* sound = asOwnSound (s);
    const double deviceRate = getSampleRate();

    // A sound without data, or a rate that gives no forward step, would have
    // the voice read outside the sample: such a note stays silent. A note-on
    // of velocity 0 (how the drums are silenced) frees the voice at once
    // rather than holding it at zero gain to the end of its sample.
    if (sound == nullptr || ! sound->hasData() || ! (deviceRate > 0.0) || ! (velocity > 0.0f))
    {
        finishNote();
        return;
    }

    // Example: note 44 on root 42, with a 22050 Hz sample on a 44100 Hz device, gives 2^(2/12) ×
    // 0.5 ≈ 0.561 source frames per output frame.
    pitchRatio = std::pow (2.0, (midiNoteNumber - sound->getMidiRootNote()) / 12.0)
                 * sound->getSourceSampleRate() / deviceRate;
    if (! std::isfinite (pitchRatio) || pitchRatio <= 0.0)
    {
        finishNote();
        return;
    }

    sourceSamplePosition = 0.0;
    // Both gains start as the velocity; they differ only in how renderNextBlock mixes them.
    lgain = velocity;
    rgain = velocity;

    // The envelope counts at the sample's rate, not the device's: a release
    // of 0.25 s on a 22050 Hz sample ends after 0.125 s on a 44100 Hz device.
    adsr.reset();
    adsr.setSampleRate (sound->getSourceSampleRate());
    adsr.setParameters (sound->getParameters());
    adsr.noteOn();
    // Set last, so a note refused above leaves the voice with nothing to render.
    playing = sound;
}

void KitSampleVoice::stopNote (float, bool allowTailOff)
{
    // With tail-off, the release runs and renderNextBlock frees the voice once the envelope goes
    // idle.
    if (allowTailOff)
        adsr.noteOff();
    else
        finishNote();
}

void KitSampleVoice::pitchWheelMoved (int) {}
void KitSampleVoice::controllerMoved (int, int) {}

void KitSampleVoice::finishNote()
{
    // Lets the synthesiser hand this voice to a new note.
    clearCurrentNote();
    adsr.reset();
    playing = nullptr;
}

void KitSampleVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (playing == nullptr)
        return;
    // If the base's current sound no longer matches the cached pointer, that pointer is dropped
    // rather than read.
    if (getCurrentlyPlayingSound().get() != playing)
    {
        playing = nullptr;
        return;
    }

    const int outChannels = outputBuffer.getNumChannels();
    if (outChannels < 1 || startSample < 0 || numSamples <= 0 || startSample >= outputBuffer.getNumSamples())
        return;
    // Clips the request to the buffer: startSample 500 with 600 samples asked for on a 1024-sample
    // buffer renders 524.
    numSamples = juce::jmin (numSamples, outputBuffer.getNumSamples() - startSample);

    const auto& data = playing->getAudioData();
    const float* const inL = data.getReadPointer (0);
    const float* const inR = data.getNumChannels() > 1 ? data.getReadPointer (1) : nullptr;
    const auto end = (double) playing->getLength();

    float* outL = outputBuffer.getWritePointer (0, startSample);
    float* outR = outChannels > 1 ? outputBuffer.getWritePointer (1, startSample) : nullptr;

    while (numSamples > 0)
    {
        const int todo = juce::jmin (numSamples, kChunk);
        int done = 0;
        bool sampleEnded = false;
        // The position steps in a local and is stored back after each chunk.
        double position = sourceSamplePosition;

        // position never passes end before a frame is read, and the sample
        // holds four frames beyond end, so pos + 1 stays inside it.
        const auto interpolate = [&] (auto stereo) {
            while (done < todo)
            {
                const auto pos = (int) position;
                const auto alpha = (float) (position - pos);
                const auto invAlpha = 1.0f - alpha;
                // Example: position 10.25 mixes 0.75 of frame 10 with 0.25 of frame 11.
                scratchLeft[(size_t) done] = inL[pos] * invAlpha + inL[pos + 1] * alpha;
                if constexpr (decltype (stereo)::value)
                    scratchRight[(size_t) done] = inR[pos] * invAlpha + inR[pos + 1] * alpha;
                ++done;

                position += pitchRatio;
                // A frame at exactly end is still read, from the spare frames; only passing end
                // stops the chunk.
                if (position > end)
                {
                    sampleEnded = true;
                    break;
                }
            }
        };
        if (inR != nullptr)
            interpolate (std::true_type {});
        else
            interpolate (std::false_type {});
        sourceSamplePosition = position;

        float* shapedChannels[] = { scratchLeft.data(), scratchRight.data() };
        // Wraps the scratch arrays without copying, so the envelope shapes only the done frames.
        juce::AudioBuffer<float> shaped (shapedChannels, inR != nullptr ? 2 : 1, done);
        adsr.applyEnvelopeToBuffer (shaped, 0, done);

        using Ops = juce::FloatVectorOperations;
        // With mono input, the left scratch feeds the right output too, so one sample sounds on
        // both sides.
        const float* const right = inR != nullptr ? scratchRight.data() : scratchLeft.data();
        if (outR != nullptr)
        {
            Ops::addWithMultiply (outL, scratchLeft.data(), lgain, done);
            Ops::addWithMultiply (outR, right, rgain, done);
            outR += done;
        }
        else if (inR != nullptr)
        {
            // A stereo sample on a mono output is averaged, each side at half its gain.
            Ops::addWithMultiply (outL, scratchLeft.data(), lgain * 0.5f, done);
            Ops::addWithMultiply (outL, scratchRight.data(), rgain * 0.5f, done);
        }
        else
        {
            Ops::addWithMultiply (outL, scratchLeft.data(), (lgain + rgain) * 0.5f, done);
        }
        outL += done;
        numSamples -= done;

        // Either ending frees the voice mid-block; the rest of the output is left untouched.
        if (sampleEnded || ! adsr.isActive())
        {
            finishNote();
            return;
        }
    }
}
} // namespace sound

//==============================================================================
bool SamplerVoice_SL_new::canPlaySound (juce::SynthesiserSound* sound)
{
    // Accepts only SamplerSound_SL_new sounds; asOwnSound below applies the same test.
    return dynamic_cast<const SamplerSound_SL_new*> (sound) != nullptr;
}

const sound::KitSampleSound* SamplerVoice_SL_new::asOwnSound (juce::SynthesiserSound* sound) const noexcept
{
    return dynamic_cast<const SamplerSound_SL_new*> (sound);
}

bool SamplerVoice_SL::canPlaySound (juce::SynthesiserSound* sound)
{
    // Accepts only SamplerSound_SL sounds, matching asOwnSound below.
    return dynamic_cast<const SamplerSound_SL*> (sound) != nullptr;
}

const sound::KitSampleSound* SamplerVoice_SL::asOwnSound (juce::SynthesiserSound* sound) const noexcept
{
    return dynamic_cast<const SamplerSound_SL*> (sound);
}
