#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <cstdint>

namespace sound
{
// The MIDI channel on which the program plays its drums and clicks.
constexpr int kDrumChannel = 16;

// Every sound of the kit carries this name; the channel rule keys on it.
inline const char* const kKitSoundName = "Metronome sound";

// Reads the sound-table entry that applies on channels other than 16.
using SoundIndexSource = int (*)() noexcept;

// One recorded sample answering a set of notes; plays like juce::SamplerSound,
// but which channels it answers depends on a table of sound names and an
// index that lives outside the sound.
class KitSampleSound : public juce::SynthesiserSound
{
public:
    struct SoundTableEntry
    {
        juce::String name;
        int32_t channel = 0;
    };

    static constexpr int kSoundTableSize = 16;

    // Beyond these a reader's header is not believed: no drum sample has them,
    // and they would ask for absurd buffers.
    static constexpr double kMaxSourceRate = 384000.0;
    static constexpr int kMaxFrames = 1 << 24;

    ~KitSampleSound() override;

    bool appliesToNote (int midiNoteNumber) override;  // any thread
    bool appliesToChannel (int midiChannel) override;  // any thread

    // False when the reader gave nothing playable; such a sound never sounds.
    bool hasData() const noexcept { return length > 0; }

    const juce::String& getName() const noexcept { return name; }
    const juce::AudioBuffer<float>& getAudioData() const noexcept { return data; }
    int getLength() const noexcept { return length; }
    double getSourceSampleRate() const noexcept { return sourceSampleRate; }
    int getMidiRootNote() const noexcept { return midiRootNote; }
    const juce::ADSR::Parameters& getParameters() const noexcept { return params; }
    const SoundTableEntry& getSoundTableEntry (int index) const noexcept;

protected:
    KitSampleSound (SoundIndexSource indexSource,
                    const juce::String& soundName,
                    juce::AudioFormatReader& source,
                    const juce::BigInteger& notes,
                    int midiNoteForNormalPitch,
                    double attackTimeSecs,
                    double releaseTimeSecs,
                    double maxSampleLengthSeconds);

private:
    std::array<SoundTableEntry, kSoundTableSize> soundTable;
    juce::String name;
    juce::AudioBuffer<float> data;
    double sourceSampleRate = 0.0;
    juce::BigInteger midiNotes;
    int length = 0;
    int midiRootNote = 0;
    juce::ADSR::Parameters params;
    SoundIndexSource soundIndex;
};
} // namespace sound

// The audible synthesiser's sounds: on channels other than 16 they follow
// samplerSoundIndex.
class SamplerSound_SL_new final : public sound::KitSampleSound
{
public:
    SamplerSound_SL_new (const juce::String& soundName,
                         juce::AudioFormatReader& source,
                         const juce::BigInteger& notes,
                         int midiNoteForNormalPitch,
                         double attackTimeSecs,
                         double releaseTimeSecs,
                         double maxSampleLengthSeconds);

    // The index source is open for tests; the program uses the one above.
    SamplerSound_SL_new (sound::SoundIndexSource indexSource,
                         const juce::String& soundName,
                         juce::AudioFormatReader& source,
                         const juce::BigInteger& notes,
                         int midiNoteForNormalPitch,
                         double attackTimeSecs,
                         double releaseTimeSecs,
                         double maxSampleLengthSeconds);

    static int readSamplerSoundIndex() noexcept;

    JUCE_LEAK_DETECTOR (SamplerSound_SL_new)
};

// The record clock's silent synthesiser's sounds: they follow the record
// clock's sound index instead.
class SamplerSound_SL final : public sound::KitSampleSound
{
public:
    SamplerSound_SL (const juce::String& soundName,
                     juce::AudioFormatReader& source,
                     const juce::BigInteger& notes,
                     int midiNoteForNormalPitch,
                     double attackTimeSecs,
                     double releaseTimeSecs,
                     double maxSampleLengthSeconds);

    static int readRecordClockSoundIndex() noexcept;

    JUCE_LEAK_DETECTOR (SamplerSound_SL)
};
