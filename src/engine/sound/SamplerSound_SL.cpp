/*
 * Builds kit sample sounds from a WAV reader and decides, per note and per channel, whether a
 * sound answers. The constructor fills a fixed table of sound names, checks the reader's header
 * against limits, and copies a capped number of frames into a buffer that has four spare frames.
 * On channel 16 only sounds named kKitSoundName answer. On any other channel a sound answers only
 * when its name matches the table entry chosen by an index, read through a function pointer. Each
 * concrete class passes its own static reader of an atomic index as that pointer.
 */
#include "sound/SamplerSound_SL.h"

#include "state/RecordClock.h"
#include "state/SamplerSoundIndex.h"

#include <cmath>

namespace sound
{
KitSampleSound::KitSampleSound (SoundIndexSource indexSource,
                                const juce::String& soundName,
                                juce::AudioFormatReader& source,
                                const juce::BigInteger& notes,
                                int midiNoteForNormalPitch,
                                double attackTimeSecs,
                                double releaseTimeSecs,
                                double maxSampleLengthSeconds)
    : name (soundName),
      sourceSampleRate (source.sampleRate),
      midiNotes (notes),
      midiRootNote (midiNoteForNormalPitch),
      soundIndex (indexSource)
{
    // Slots 4 to 14 keep their defaults: an empty name and channel 0.
    soundTable[0] = { "GPiano sound", 1 };
    soundTable[1] = { "EPiano1 sound", 1 };
    soundTable[2] = { "EPiano2 sound", 1 };
    soundTable[3] = { "Drums sound", 1 };
    // With index 15, the kit sounds answer on every channel, not only on 16.
    soundTable[15] = { kKitSoundName, kDrumChannel };

    // A header with no rate, no frames, no channels or absurd numbers gives a
    // sound without data: it is never played rather than read past its end.
    const bool rateUsable = std::isfinite (sourceSampleRate) && sourceSampleRate > 0.0
                            && sourceSampleRate <= kMaxSourceRate;
    // Returning here leaves length at 0, so hasData is false and loadKit discards the sound.
    if (! rateUsable || source.lengthInSamples <= 0 || source.numChannels < 1)
        return;

    // Example: a 10 s cap at 44100 Hz allows at most 441000 frames.
    const double maxFrames = maxSampleLengthSeconds * sourceSampleRate;
    if (! (maxFrames >= 1.0)) // also refuses NaN
        return;

    // Keeps the smallest of the file's length, the time cap and kMaxFrames; a 2 s file at 44100 Hz
    // (88200 frames) under a 10 s cap keeps all 88200.
    const auto frames = juce::jmin ((double) source.lengthInSamples, std::floor (maxFrames), (double) kMaxFrames);
    length = (int) frames;

    // Four spare frames so the interpolation may look one frame past the end.
    data.setSize (juce::jmin (2, (int) source.numChannels), length + 4);
    // Clearing first keeps at zero any frame the reader does not fill.
    data.clear();
    source.read (&data, 0, length + 4, 0, true, true);

    // Only attack and release come from the caller; decay and sustain keep their default values.
    params.attack = static_cast<float> (attackTimeSecs);
    params.release = static_cast<float> (releaseTimeSecs);
}

KitSampleSound::~KitSampleSound() = default;

bool KitSampleSound::appliesToNote (int midiNoteNumber)
{
    // A note above the highest set bit is refused before indexing; with only note 42 set, 43 stops
    // at the second test.
    return midiNoteNumber >= 0 && midiNoteNumber <= midiNotes.getHighestBit() && midiNotes[midiNoteNumber];
}

bool KitSampleSound::appliesToChannel (int midiChannel)
{
    // On channel 16 the index is ignored.
    if (midiChannel == kDrumChannel)
        return name == kKitSoundName;

    // Without an index source, entry 0 applies; an index outside 0 to 15 makes the sound answer no
    // channel other than 16.
    const int index = soundIndex != nullptr ? soundIndex() : 0;
    if (index < 0 || index >= kSoundTableSize)
        return false;
    return name == soundTable[(size_t) index].name;
}

const KitSampleSound::SoundTableEntry& KitSampleSound::getSoundTableEntry (int index) const noexcept
{
    // Any out-of-range index gets one shared default entry, with an empty name and channel 0.
    static const SoundTableEntry none;
    return index >= 0 && index < kSoundTableSize ? soundTable[(size_t) index] : none;
}
} // namespace sound

//==============================================================================
SamplerSound_SL_new::SamplerSound_SL_new (const juce::String& soundName,
                                          juce::AudioFormatReader& source,
                                          const juce::BigInteger& notes,
                                          int midiNoteForNormalPitch,
                                          double attackTimeSecs,
                                          double releaseTimeSecs,
                                          double maxSampleLengthSeconds)
    : SamplerSound_SL_new (&SamplerSound_SL_new::readSamplerSoundIndex, soundName, source, notes,
                           midiNoteForNormalPitch, attackTimeSecs, releaseTimeSecs, maxSampleLengthSeconds)
{
}

// Both constructors hand everything to KitSampleSound; the other one supplies
// readSamplerSoundIndex as the index source.
SamplerSound_SL_new::SamplerSound_SL_new (sound::SoundIndexSource indexSource,
                                          const juce::String& soundName,
                                          juce::AudioFormatReader& source,
                                          const juce::BigInteger& notes,
                                          int midiNoteForNormalPitch,
                                          double attackTimeSecs,
                                          double releaseTimeSecs,
                                          double maxSampleLengthSeconds)
    : KitSampleSound (indexSource, soundName, source, notes, midiNoteForNormalPitch,
                      attackTimeSecs, releaseTimeSecs, maxSampleLengthSeconds)
{
}

int SamplerSound_SL_new::readSamplerSoundIndex() noexcept
{
    // A relaxed atomic load, called from appliesToChannel on whatever thread asks.
    return samplerSoundIndex.load (std::memory_order_relaxed);
}

SamplerSound_SL::SamplerSound_SL (const juce::String& soundName,
                                  juce::AudioFormatReader& source,
                                  const juce::BigInteger& notes,
                                  int midiNoteForNormalPitch,
                                  double attackTimeSecs,
                                  double releaseTimeSecs,
                                  double maxSampleLengthSeconds)
    : KitSampleSound (&SamplerSound_SL::readRecordClockSoundIndex, soundName, source, notes,
                      midiNoteForNormalPitch, attackTimeSecs, releaseTimeSecs, maxSampleLengthSeconds)
{
}

int SamplerSound_SL::readRecordClockSoundIndex() noexcept
{
    // The same kind of relaxed load, on the record clock's index instead.
    return recordClock.soundIndex.load (std::memory_order_relaxed);
}
