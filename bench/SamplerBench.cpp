/*
 * Measures how long a juce::Synthesiser takes to render one second of stereo audio with forty
 * notes held. It runs once with the program's sampler sound and voice and once with JUCE's own, at
 * device rates of 44100 and 48000 Hz. makeSynth builds each synth from seven kit samples, each
 * mapped to six neighbouring notes from 20 upward. renderOneSecondFortyVoices restarts notes 20 to
 * 59 outside the timing before each timed second of 512-frame blocks. Afterwards it requires every
 * voice to still be sounding and reports a realtime rate.
 */
#include "sound/DrumKit.h"
#include "sound/SamplerVoice_SL.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Seven long samples of the kit (mono and stereo, 44100 and 22050 Hz), each
// spread over six notes around its root, so forty notes keep forty voices
// busy for the whole second, most of them resampling.
constexpr int kLongNotes[] = { 49, 53, 59, 55, 43, 45, 48 };
constexpr int kNotesPerSound = 6;
constexpr int kVoices = 40;
constexpr int kBlock = 512;

// Linear search of the kit for the entry with this note; a note not in the kit falls back to the
// first entry instead of failing.
const sound::KitEntry& kitEntry (int note)
{
    const auto* kit = sound::drumKit();
    for (size_t i = 0; i < sound::kDrumKitSize; ++i)
        if (kit[i].note == note)
            return kit[i];
    return kit[0];
}

template <typename Sound, typename Voice>
std::unique_ptr<juce::Synthesiser> makeSynth (double deviceRate)
{
    auto synth = std::make_unique<juce::Synthesiser>();
    for (int i = 0; i < kVoices; ++i)
        synth->addVoice (new Voice());

    juce::WavAudioFormat wav;
    for (size_t k = 0; k < std::size (kLongNotes); ++k)
    {
        const auto& entry = kitEntry (kLongNotes[k]);
        // The reader reads the kit's WAV bytes through a stream over that memory; the true flag
        // deletes the stream if the reader cannot open it.
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (new juce::MemoryInputStream (entry.wavData, (size_t) entry.wavSize, false), true));
        // A null synth makes the caller skip the benchmark with an error instead of rendering an
        // incomplete synth.
        if (reader == nullptr)
            return nullptr;
        // Sound k covers notes lowest to lowest+5 with root lowest+3; e.g. k = 2 gives notes 32 to
        // 37 with root 35, so struck notes play from three below to two above the sample's pitch.
        const int lowest = 20 + (int) k * kNotesPerSound;
        juce::BigInteger notes;
        notes.setRange (lowest, kNotesPerSound, true);
        // For juce::SamplerSound the numbers are root note, attack 0 s, release 0.25 s and at most
        // 10 s of sample.
        synth->addSound (new Sound ("Metronome sound", *reader, notes, lowest + 3, 0.0, 0.25, 10.0));
    }
    synth->setCurrentPlaybackSampleRate (deviceRate);
    return synth;
}

template <typename Sound, typename Voice>
void renderOneSecondFortyVoices (benchmark::State& state)
{
    const auto deviceRate = (double) state.range (0);
    auto synth = makeSynth<Sound, Voice> (deviceRate);
    if (synth == nullptr)
    {
        state.SkipWithError ("a kit sample could not be read");
        return;
    }

    juce::AudioBuffer<float> out (2, kBlock);
    const juce::MidiBuffer noMidi;
    // One second of audio at the device rate; at 48000 that is 93 full blocks plus a last block of
    // 384 frames, and at 44100 it is 86 blocks plus 68 frames.
    const int frames = (int) deviceRate;

    for (auto _ : state)
    {
        // Restarting the notes is not timed, so an iteration measures only rendering; stopping
        // without tail-off frees every voice at once, so each of the forty noteOns finds a free
        // voice.
        state.PauseTiming();
        synth->allNotesOff (0, false);
        for (int i = 0; i < kVoices; ++i)
            synth->noteOn (16, 20 + i, 0.8f);
        state.ResumeTiming();

        for (int done = 0; done < frames; done += kBlock)
        {
            const int n = juce::jmin (kBlock, frames - done);
            // The voices add into the buffer, so it is cleared before each block.
            out.clear();
            synth->renderNextBlock (out, noMidi, 0, n);
            benchmark::DoNotOptimize (out.getReadPointer (0));
        }
    }

    // Counts voices still sounding after the last iteration; a sample shorter than the second
    // would have freed its voice and understated the work.
    int busy = 0;
    for (int i = 0; i < synth->getNumVoices(); ++i)
        busy += synth->getVoice (i)->isVoiceActive();
    if (busy != kVoices)
        state.SkipWithError ("not all forty voices were busy to the end");

    // seconds of audio made per second of work
    state.counters["realtime"] = benchmark::Counter (1.0, benchmark::Counter::kIsIterationInvariantRate);
}

void ours (benchmark::State& state) { renderOneSecondFortyVoices<SamplerSound_SL_new, SamplerVoice_SL_new> (state); }
void juces (benchmark::State& state) { renderOneSecondFortyVoices<juce::SamplerSound, juce::SamplerVoice> (state); }
} // namespace

// Registered once per device rate and reported in milliseconds per rendered second.
BENCHMARK (ours)->Name ("SamplerOneSecond40Voices/ours")->Arg (44100)->Arg (48000)->Unit (benchmark::kMillisecond);
BENCHMARK (juces)->Name ("SamplerOneSecond40Voices/juce")->Arg (44100)->Arg (48000)->Unit (benchmark::kMillisecond);
