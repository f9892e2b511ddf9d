#include "sound/DrumKit.h"

#include "EmbeddedResources.h"
#include "sound/SamplerSound_SL.h"

#include <array>
#include <memory>

namespace sound
{
const KitEntry* drumKit() noexcept
{
    namespace er = EmbeddedResources;
    // Built on first use: the resource pointers are set up by another unit.
    static const std::array<KitEntry, kDrumKitSize> kit { {
        { 0, er::metrosound1_wav, er::metrosound1_wavSize, 0 },
        { 1, er::metrosound2_wav, er::metrosound2_wavSize, 1 },
        { 36, er::_36_wav, er::_36_wavSize, 36 },
        { 37, er::_37_wav, er::_37_wavSize, 37 },
        { 38, er::_38_wav, er::_38_wavSize, 38 },
        { 40, er::_40_wav, er::_40_wavSize, 40 },
        { 42, er::_42_wav, er::_42_wavSize, 41 },
        { 43, er::_43_wav, er::_43_wavSize, 42 },
        { 44, er::_44_wav, er::_44_wavSize, 44 },
        { 45, er::_45_wav, er::_45_wavSize, 45 },
        { 46, er::_46_wav, er::_46_wavSize, 46 },
        { 47, er::_47_wav, er::_47_wavSize, 47 },
        { 48, er::_48_wav, er::_48_wavSize, 48 },
        { 49, er::_49_wav, er::_49_wavSize, 49 },
        { 51, er::_51_wav, er::_51_wavSize, 51 },
        { 53, er::_53_wav, er::_53_wavSize, 53 },
        { 54, er::_54_wav, er::_54_wavSize, 54 },
        { 55, er::_55_wav, er::_55_wavSize, 55 },
        { 59, er::_59_wav, er::_59_wavSize, 59 },
        { 75, er::_75_wav, er::_75_wavSize, 75 },
        { 76, er::_76_wav, er::_76_wavSize, 76 },
    } };
    return kit.data();
}

template <typename Sound>
int loadKit (juce::Synthesiser& synth, const KitEntry* entries, size_t count)
{
    // Voices let go of their sounds here, on this thread, so that the old
    // sounds are freed here and not by the audio thread inside a render.
    synth.allNotesOff (0, false); // takes the synthesiser's lock
    synth.clearSounds();

    if (entries == nullptr)
        return 0;

    juce::WavAudioFormat wav;
    int added = 0;

    for (size_t i = 0; i < count; ++i)
    {
        const auto& entry = entries[i];
        if (entry.wavData == nullptr || entry.wavSize <= 0 || entry.note < 0 || entry.note > 127)
            continue;

        // The reader owns the stream once it exists, and deletes it if it cannot.
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (new juce::MemoryInputStream (entry.wavData, (size_t) entry.wavSize, false), true));
        // Only what the sampler can hold and the reader can read: one or two
        // channels of whole bytes per sample. A header can claim anything,
        // and JUCE's reader would make a huge buffer or never finish on it.
        if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > 2
            || ! (reader->bitsPerSample == 8 || reader->bitsPerSample == 16 || reader->bitsPerSample == 24
                  || reader->bitsPerSample == 32))
            continue;

        juce::BigInteger note;
        note.setBit (entry.note);
        auto sound = std::make_unique<Sound> (kKitSoundName, *reader, note, entry.rootNote,
                                              kKitAttackSeconds, kKitReleaseSeconds, kKitMaxLengthSeconds);
        if (! sound->hasData())
            continue;

        synth.addSound (sound.release());
        ++added;
    }
    return added;
}

template int loadKit<SamplerSound_SL_new> (juce::Synthesiser&, const KitEntry*, size_t);
template int loadKit<SamplerSound_SL> (juce::Synthesiser&, const KitEntry*, size_t);
} // namespace sound
