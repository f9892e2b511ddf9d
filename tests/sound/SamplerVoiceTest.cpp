/*
 * Tests the sampler sound and voice pair: how a sound is built from a reader (length and channel
 * caps, envelope parameters, rejection of unusable headers), which notes and channels it answers,
 * which sounds a voice accepts, and what a voice writes. BareSynth drives a juce::Synthesiser of
 * SamplerVoice_SL_new voices directly, with no device, so each test starts notes and renders
 * blocks by hand. Sample data comes either from FixtureReader's ramp or from 16-bit WAV bytes
 * built by makeWav. Rendered output is checked against soundtest::expectedNote, a separate model
 * of interpolation and mixing. The channel tests change the globals fixtureIndex,
 * samplerSoundIndex and recordClock.soundIndex, and set them back to 0 before they end.
 */
#include "state/RecordClock.h"
#include "state/SamplerSoundIndex.h"
#include "sound/SamplerVoice_SL.h"
#include "sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using soundtest::FixtureReader;

namespace
{
// A synthesiser of our voices without any device, rendered by hand.
struct BareSynth
{
    // The device rate given here is the output rate the voices divide by when they work out their
    // step through the sample.
    explicit BareSynth (double deviceRate, int voices = 4)
    {
        for (int i = 0; i < voices; ++i)
            synth.addVoice (new SamplerVoice_SL_new());
        synth.setCurrentPlaybackSampleRate (deviceRate);
    }

    // The reader owns the stream, but the stream does not copy wav. The reader is destroyed on
    // return, so the sound must take its frames during construction. ASSERT_NE returns only from
    // this helper, not from the test. Every sound is named "Metronome sound", so channel 16
    // accepts it whatever the index holds. It answers only note, plays root at the sample's own
    // pitch, has attack 0, the given release, and keeps at most 10 seconds.
    void addWav (const juce::MemoryBlock& wav, int note, int root, double release = 0.25)
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (
            format.createReaderFor (new juce::MemoryInputStream (wav, false), true));
        ASSERT_NE (reader, nullptr);
        juce::BigInteger notes;
        notes.setBit (note);
        synth.addSound (new SamplerSound_SL_new ("Metronome sound", *reader, notes, root, 0.0, release, 10.0));
    }

    // The voices add into the buffer, so it starts cleared. The MIDI buffer is empty, so only
    // notes already begun with noteOn sound.
    juce::AudioBuffer<float> render (int channels, int frames)
    {
        juce::AudioBuffer<float> out (channels, frames);
        out.clear();
        synth.renderNextBlock (out, juce::MidiBuffer(), 0, frames);
        return out;
    }

    int activeVoices() const
    {
        int n = 0;
        for (int i = 0; i < synth.getNumVoices(); ++i)
            n += synth.getVoice (i)->isVoiceActive();
        return n;
    }

    // Yields nullptr if that voice is not a sound::KitSampleVoice.
    sound::KitSampleVoice* voice (int i) const { return dynamic_cast<sound::KitSampleVoice*> (synth.getVoice (i)); }

    juce::Synthesiser synth;
};

// The two amplitudes sum to at most 15000, well inside the int16 range, so the cast never wraps.
std::vector<int16_t> monoFixture (int frames)
{
    std::vector<int16_t> v ((size_t) frames);
    for (int i = 0; i < frames; ++i)
        v[(size_t) i] = (int16_t) (12000.0 * std::sin (i * 0.05) + 3000.0 * std::sin (i * 0.71));
    return v;
}

// Left and right differ, so a swap or a lost channel shows.
std::vector<int16_t> stereoFixture (int frames)
{
    // Even frames hold left and odd frames hold right, in the interleaved order makeWav expects.
    std::vector<int16_t> v ((size_t) frames * 2);
    for (int i = 0; i < frames; ++i)
    {
        v[(size_t) i * 2] = (int16_t) (15000.0 * std::sin (i * 0.03));
        v[(size_t) i * 2 + 1] = (int16_t) (-9000.0 * std::cos (i * 0.11));
    }
    return v;
}

// namedSound hands readFixtureIndex to each sound, so a test sets this before asking
// appliesToChannel.
int fixtureIndex = 0;
int readFixtureIndex() noexcept { return fixtureIndex; }

// A 100-frame mono ramp at 44100 Hz that answers only note 36 and reads its index from
// fixtureIndex.
std::unique_ptr<SamplerSound_SL_new> namedSound (const juce::String& name)
{
    FixtureReader reader (44100.0, 100, 1);
    juce::BigInteger notes;
    notes.setBit (36);
    return std::make_unique<SamplerSound_SL_new> (&readFixtureIndex, name, reader, notes, 36, 0.0, 0.25, 10.0);
}
} // namespace

// The kept length is the smaller of the header's frames and ten seconds at its rate: 441750 frames
// at 44100 Hz keep 441000. A header claiming 2^40 frames is still read only up to that cap. Decay
// 0.1 and sustain 1.0 are never passed in; they are JUCE's ADSR defaults.
TEST (SamplerSound, KeepsAtMostTheMaximumLengthAndTwoChannels)
{
    struct Case
    {
        const char* name;
        double rate;
        juce::int64 frames;
        unsigned int channels;
        int expectedLength, expectedChannels;
    };
    const Case cases[] = {
        { "short mono", 22050.0, 1000, 1, 1000, 1 },
        { "short stereo", 48000.0, 777, 2, 777, 2 },
        { "six channels keep two", 44100.0, 100, 6, 100, 2 },
        { "a little past the cut", 44100.0, 441750, 1, 441000, 1 },
        { "header claims far more than it holds", 44100.0, juce::int64 (1) << 40, 1, 441000, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FixtureReader reader (c.rate, c.frames, c.channels);
        SamplerSound_SL_new s ("Metronome sound", reader, {}, 60, 0.0, 0.25, 10.0);
        ASSERT_TRUE (s.hasData());
        EXPECT_EQ (s.getLength(), c.expectedLength);
        EXPECT_EQ (s.getAudioData().getNumChannels(), c.expectedChannels);
        // The audio data holds four frames beyond the kept length.
        EXPECT_EQ (s.getAudioData().getNumSamples(), c.expectedLength + 4);
        EXPECT_EQ (s.getSourceSampleRate(), c.rate);
        EXPECT_EQ (s.getParameters().attack, 0.0f);
        EXPECT_EQ (s.getParameters().release, 0.25f);
        EXPECT_EQ (s.getParameters().decay, 0.1f);
        EXPECT_EQ (s.getParameters().sustain, 1.0f);
        // the last kept frame and the padding are what the reader gives there
        const auto last = (juce::int64) c.expectedLength - 1;
        // The ramp gives (last mod 1000 + 1) / 1000: 777 frames end on frame 776, giving 0.777,
        // and 441000 frames end on 440999, giving 1.0.
        EXPECT_FLOAT_EQ (s.getAudioData().getSample (0, (int) last), (float) (last % 1000 + 1) / 1000.0f);
    }
}

TEST (SamplerSound, UnusableReadersGiveASoundThatHoldsNoData)
{
    struct Case
    {
        const char* name;
        double rate;
        juce::int64 frames;
        unsigned int channels;
        double maxSeconds;
    };
    const Case cases[] = {
        { "rate 0", 0.0, 1000, 1, 10.0 },
        { "negative rate", -44100.0, 1000, 1, 10.0 },
        { "rate not a number", std::numeric_limits<double>::quiet_NaN(), 1000, 1, 10.0 },
        { "infinite rate", std::numeric_limits<double>::infinity(), 1000, 1, 10.0 },
        { "absurd rate", 4.0e9, 1000, 1, 10.0 },
        { "no frames", 44100.0, 0, 1, 10.0 },
        { "negative length", 44100.0, -5, 1, 10.0 },
        { "no channels", 44100.0, 1000, 0, 10.0 },
        { "no time allowed", 44100.0, 1000, 1, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FixtureReader reader (c.rate, c.frames, c.channels);
        SamplerSound_SL_new s ("Metronome sound", reader, {}, 60, 0.0, 0.25, c.maxSeconds);
        EXPECT_FALSE (s.hasData());
        EXPECT_EQ (s.getLength(), 0);
        EXPECT_EQ (s.getParameters().attack, 0.1f);
        EXPECT_EQ (s.getParameters().release, 0.1f);
    }
}

TEST (SamplerSound, AnswersOnlyItsOwnNotes)
{
    FixtureReader reader (44100.0, 100, 1);
    juce::BigInteger notes;
    notes.setBit (36);
    notes.setBit (40);
    SamplerSound_SL_new s ("Metronome sound", reader, notes, 36, 0.0, 0.25, 10.0);
    for (int note : { 36, 40 })
        EXPECT_TRUE (s.appliesToNote (note)) << note;
    // Negative values, values past 127 and INT_MIN must all answer false without failing the bit
    // lookup.
    for (int note : { -1, 0, 35, 37, 41, 127, 128, 100000, std::numeric_limits<int>::min() })
        EXPECT_FALSE (s.appliesToNote (note)) << note;
}

// On channel 16 only "Metronome sound" answers, whatever the index. On any other channel the table
// pairs Metronome with 15, GPiano with 0 and Drums with 3, and the channel number itself plays no
// part. Name matching is case-sensitive, and the indices 16, 255 and -1 match nothing.
TEST (SamplerSound, ChannelSixteenTakesTheKitOtherChannelsFollowTheIndex)
{
    struct Case
    {
        const char* soundName;
        int channel, index;
        bool applies;
    };
    const Case cases[] = {
        { "Metronome sound", 16, 0, true },
        { "Metronome sound", 16, 200, true },
        { "GPiano sound", 16, 0, false },
        { "Metronome sound", 1, 0, false },
        { "Metronome sound", 1, 14, false },
        { "Metronome sound", 1, 15, true },
        { "Metronome sound", 10, 15, true },
        { "GPiano sound", 1, 0, true },
        { "Drums sound", 2, 3, true },
        { "Drums sound", 2, 2, false },
        { "Metronome sound", 1, 16, false },
        { "Metronome sound", 1, 255, false },
        { "Metronome sound", 1, -1, false },
        { "metronome sound", 16, 15, false },
    };
    for (const auto& c : cases)
    {
        fixtureIndex = c.index;
        EXPECT_EQ (namedSound (c.soundName)->appliesToChannel (c.channel), c.applies)
            << c.soundName << " on channel " << c.channel << " with index " << c.index;
    }
    // Put back so that later tests start from index 0.
    fixtureIndex = 0;
}

// SamplerSound_SL_new follows samplerSoundIndex and SamplerSound_SL follows
// recordClock.soundIndex. Each one ignores the other's value.
TEST (SamplerSound, EachTwinReadsItsOwnIndex)
{
    FixtureReader reader (44100.0, 100, 1);
    SamplerSound_SL_new audible ("Metronome sound", reader, {}, 36, 0.0, 0.25, 10.0);
    SamplerSound_SL silent ("Metronome sound", reader, {}, 36, 0.0, 0.25, 10.0);

    samplerSoundIndex = 15;
    recordClock.soundIndex = 0;
    EXPECT_TRUE (audible.appliesToChannel (1));
    EXPECT_FALSE (silent.appliesToChannel (1));

    samplerSoundIndex = 0;
    recordClock.soundIndex = 15;
    EXPECT_FALSE (audible.appliesToChannel (1));
    EXPECT_TRUE (silent.appliesToChannel (1));
    recordClock.soundIndex = 0;
}

// A voice takes only sounds of its own class. A plain juce::SamplerSound and the other pair's
// sound are both refused.
TEST (SamplerVoice, PlaysOnlySoundsOfItsOwnPair)
{
    FixtureReader reader (44100.0, 100, 1);
    juce::SynthesiserSound::Ptr ours = new SamplerSound_SL_new ("Metronome sound", reader, {}, 36, 0.0, 0.25, 10.0);
    juce::SynthesiserSound::Ptr twins = new SamplerSound_SL ("Metronome sound", reader, {}, 36, 0.0, 0.25, 10.0);
    juce::SynthesiserSound::Ptr juces = new juce::SamplerSound ("x", reader, {}, 36, 0.0, 0.25, 10.0);

    SamplerVoice_SL_new voice;
    SamplerVoice_SL twinVoice;
    EXPECT_TRUE (voice.canPlaySound (ours.get()));
    EXPECT_FALSE (voice.canPlaySound (twins.get()));
    EXPECT_FALSE (voice.canPlaySound (juces.get()));
    EXPECT_TRUE (twinVoice.canPlaySound (twins.get()));
    EXPECT_FALSE (twinVoice.canPlaySound (ours.get()));
}

// The step is 2^((note - root) / 12) × sampleRate / deviceRate. For example, 22050 / 48000 =
// 0.459375. An octave down from 11025 Hz on a 44100 Hz device is 0.5 × 0.25 = 0.125.
TEST (SamplerVoice, StepsByTheIntervalAndTheTwoRates)
{
    struct Case
    {
        const char* name;
        uint32_t sampleRate;
        double deviceRate;
        int note, root;
        double step;
    };
    const Case cases[] = {
        { "22050 Hz sample on a 48000 Hz device", 22050, 48000.0, 60, 60, 0.459375 },
        { "two semitones up", 44100, 44100.0, 62, 60, std::pow (2.0, 2.0 / 12.0) },
        { "a semitone up, 48000 Hz device", 44100, 48000.0, 43, 42, std::pow (2.0, 1.0 / 12.0) * 0.91875 },
        { "an octave down", 11025, 44100.0, 48, 60, 0.125 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BareSynth bare (c.deviceRate, 1);
        bare.addWav (soundtest::makeWav (c.sampleRate, 1, monoFixture (100)), c.note, c.root);
        bare.synth.noteOn (16, c.note, 1.0f);
        ASSERT_EQ (bare.activeVoices(), 1);
        EXPECT_NEAR (bare.voice (0)->getPitchRatio(), c.step, 1e-12);
    }
}

// 3000 source frames are rendered into 4000 output frames, so at a step near 1 the note ends
// inside the render and the tail must stay silent. The cap of 441000 is the ten seconds kept at
// 44100 Hz.
TEST (SamplerVoice, MixesMonoAndStereoSamplesIntoMonoAndStereoOutputs)
{
    struct Case
    {
        const char* name;
        uint16_t sampleChannels;
        int outputs;
        double deviceRate;
        int note;
    };
    const Case cases[] = {
        { "mono sample, stereo output", 1, 2, 44100.0, 60 },
        { "stereo sample, stereo output", 2, 2, 44100.0, 60 },
        { "stereo sample, mono output", 2, 1, 44100.0, 60 },
        { "mono sample, mono output", 1, 1, 44100.0, 60 },
        { "stereo sample, stereo output, 48000 Hz, 3 up", 2, 2, 48000.0, 63 },
        { "mono sample, mono output, 48000 Hz, 5 down", 1, 1, 48000.0, 55 },
    };
    const int frames = 3000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto wavBytes = soundtest::makeWav (44100, c.sampleChannels,
                                                  c.sampleChannels == 1 ? monoFixture (frames) : stereoFixture (frames));
        const auto wav = soundtest::parseWav (wavBytes.getData(), wavBytes.getSize());
        ASSERT_TRUE (wav.ok) << wav.error;

        BareSynth bare (c.deviceRate);
        bare.addWav (wavBytes, c.note, 60);
        bare.synth.noteOn (16, c.note, 0.7f);
        const auto out = bare.render (c.outputs, 4000);

        const double step = std::pow (2.0, (c.note - 60) / 12.0) * 44100.0 / c.deviceRate;
        const auto expected = soundtest::expectedNote (wav, step, 0.7f, c.outputs, 4000, 441000);
        EXPECT_LT (soundtest::maxDifference (out, expected), 2.0e-6f);
        // A mono sample must reach both stereo outputs bit for bit, not merely within tolerance.
        if (c.sampleChannels == 1 && c.outputs == 2)
            for (int i = 0; i < 4000; ++i)
                ASSERT_EQ (out.getSample (0, i), out.getSample (1, i)) << "frame " << i;
    }
}

// Every frame is 16384 / 32768 = 0.5. The 100000 frames last long enough that the end of the
// release, not the end of the data, stops the voice.
TEST (SamplerVoice, ReleaseLastsItsTimeAtTheSamplesRate)
{
    // A steady sample makes the envelope itself visible in the output.
    struct Case
    {
        uint32_t sampleRate;
        double deviceRate;
    };
    const Case cases[] = { { 22050, 44100.0 }, { 22050, 48000.0 }, { 44100, 44100.0 }, { 44100, 48000.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz sample on a " << c.deviceRate << " Hz device");
        BareSynth bare (c.deviceRate, 1);
        bare.addWav (soundtest::makeWav (c.sampleRate, 1, std::vector<int16_t> (100000, 16384)), 60, 60);
        bare.synth.noteOn (16, 60, 1.0f);
        // With attack 0, these 100 frames put the envelope at full level before the note is
        // released.
        bare.render (2, 100);
        // allowTailOff true starts the release rather than cutting the voice off.
        bare.synth.noteOff (16, 60, 0.0f, true);

        const double releaseFrames = 0.25 * c.sampleRate; // output frames, whatever the device rate
        int frames = 0;
        float halfway = -1.0f;
        // The voice is rendered one frame at a time, so the count is exact to a frame. The 40000
        // limit ends the loop if the voice never stops.
        while (bare.activeVoices() > 0 && frames < 40000)
        {
            const auto out = bare.render (2, 1);
            if (frames == (int) (releaseFrames / 2))
                halfway = out.getSample (0, 0);
            ++frames;
        }
        EXPECT_NEAR (frames, releaseFrames, 2.0);
        // Halfway through a linear release the gain is 0.5, so 0.5 × 0.5 = 0.25.
        EXPECT_NEAR (halfway, 0.25f, 0.001f); // half of the sample's 0.5
    }
}

// A rate of 0 leaves the sound without data, so noteOn must start no voice and the output must
// stay silent.
TEST (SamplerVoice, ASoundWithoutDataIsNeverPlayed)
{
    BareSynth bare (44100.0);
    FixtureReader empty (0.0, 1000, 1);
    juce::BigInteger notes;
    notes.setBit (60);
    bare.synth.addSound (new SamplerSound_SL_new ("Metronome sound", empty, notes, 60, 0.0, 0.25, 10.0));

    bare.synth.noteOn (16, 60, 1.0f);
    EXPECT_EQ (bare.activeVoices(), 0);
    EXPECT_FALSE (soundtest::anyNonZero (bare.render (2, 512), 0, 512));
}

// The voice plays a steady 8000 sample that is still sounding through all three calls.
TEST (SamplerVoice, WritesOnlyInsideTheRegionItIsGiven)
{
    BareSynth bare (44100.0, 1);
    bare.addWav (soundtest::makeWav (44100, 1, std::vector<int16_t> (1000, 8000)), 60, 60);
    bare.synth.noteOn (16, 60, 1.0f);

    juce::AudioBuffer<float> out (2, 64);
    out.clear();
    // Asking for 100 frames from frame 60 of a 64-frame buffer may touch only frames 60 to 63.
    // Starts at -5 and 64 must write nothing at all.
    bare.synth.getVoice (0)->renderNextBlock (out, 60, 100); // runs past the end
    bare.synth.getVoice (0)->renderNextBlock (out, -5, 10);
    bare.synth.getVoice (0)->renderNextBlock (out, 64, 10);
    EXPECT_FALSE (soundtest::anyNonZero (out, 0, 60));
    EXPECT_TRUE (soundtest::anyNonZero (out, 60, 4));

    juce::AudioBuffer<float> noChannels (0, 64);
    // Rendering into a buffer with no channels must neither write anything nor end the note.
    bare.synth.getVoice (0)->renderNextBlock (noChannels, 0, 64);
    EXPECT_TRUE (bare.synth.getVoice (0)->isVoiceActive());
}
