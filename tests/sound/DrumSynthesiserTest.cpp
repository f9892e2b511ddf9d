/*
 * Tests the drum-kit synthesiser by building it on an offline audio device and rendering audio
 * only when asked, so output can be compared frame by frame with renders predicted from the kit's
 * own WAV data. Each test builds a demo with makeOfflineSynth or directly with an
 * OfflineAudioDeviceType, sends notes through the synth's noteOn, and pulls audio through
 * soundtest::render or the device's render. A parameterised suite repeats the rate-sensitive
 * checks at 44100 and 48000 Hz. Two globals, samplerSoundIndex and recordClock.soundIndex, outlive
 * a single test, so the tests that change them hold a SoundIndexGuard that zeroes both on exit.
 */
#include "state/RecordClock.h"
#include "widgets/AudioSynthesiserDemo.h"
#include "state/SamplerSoundIndex.h"
#include "sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using soundtest::OfflineAudioDeviceType;

namespace
{
// The cut point is counted in file frames and passed to expectedNote; the ride test scales it to
// the device rate, so at 48000 Hz it becomes 441000 × 48000 / 44100 = 480000 output frames.
constexpr int kCutFrames44100 = 441000; // 10.0 s of a 44100 Hz sample

// Adds each voice's isVoiceActive as 0 or 1. The tests use the count to see voice stealing,
// retriggering and the end of a release.
int activeVoices (juce::Synthesiser& synth)
{
    int n = 0;
    for (int i = 0; i < synth.getNumVoices(); ++i)
        n += synth.getVoice (i)->isVoiceActive();
    return n;
}

// Walks backwards from the last frame and checks every channel at each frame. Returns the latest
// frame where any channel is non-zero, or -1 for a silent or empty buffer.
int lastNonZeroFrame (const juce::AudioBuffer<float>& b)
{
    for (int i = b.getNumSamples(); --i >= 0;)
        for (int c = 0; c < b.getNumChannels(); ++c)
            if (b.getSample (c, i) != 0.0f)
                return i;
    return -1;
}

double stepFor (const sound::KitEntry& e, const soundtest::Wav& wav, double deviceRate)
{
    // Gives the playback step in file frames per output frame: the pitch ratio 2^(semitones/12)
    // times file rate over device rate. For note 43 (root 42) with a 44100 Hz file on a 48000 Hz
    // device, this is 1.0595 × 0.91875 ≈ 0.9734.
    return std::pow (2.0, (e.note - e.rootNote) / 12.0) * wav.sampleRate / deviceRate;
}

// Restores the shared index whatever a test does with it.
struct SoundIndexGuard
{
    // Runs even when an assertion returns early, so a later test always starts with both indexes
    // at 0.
    ~SoundIndexGuard()
    {
        samplerSoundIndex = 0;
        recordClock.soundIndex = 0;
    }
};

// The parameter is the device sample rate in Hz; the instantiation below supplies 44100 and 48000.
class DrumSynthesiserAtRate : public testing::TestWithParam<double>
{
};
} // namespace

TEST (DrumSynthesiser, HasFortyVoicesAndTheWholeKit)
{
    auto demo = soundtest::makeOfflineSynth (44100.0);
    auto& synth = demo->synthAudioSource.synth;
    EXPECT_EQ (synth.getNumVoices(), 40);
    ASSERT_EQ (synth.getNumSounds(), (int) sound::kDrumKitSize);
    for (int i = 0; i < synth.getNumSounds(); ++i)
    {
        auto* s = dynamic_cast<SamplerSound_SL_new*> (synth.getSound (i).get());
        ASSERT_NE (s, nullptr);
        // Every kit sound carries this same name, so only appliesToNote, checked against the kit
        // entry at the same position, tells the sounds apart.
        EXPECT_EQ (s->getName(), "Metronome sound");
        EXPECT_TRUE (s->hasData());
        EXPECT_TRUE (s->appliesToNote (sound::drumKit()[i].note));
    }
    EXPECT_EQ (demo->getWidth(), 640);
    EXPECT_EQ (demo->getHeight(), 480);
    EXPECT_EQ (demo->keyboardComponent.getBounds(), juce::Rectangle<int> (0, 0, 610, 64));
    EXPECT_FALSE (demo->keyboardComponent.polls()) << "the component is never shown; its keyboard must not wake the program";
}

TEST_P (DrumSynthesiserAtRate, EachKitNoteSoundsItsFileFromTheNextBlockAtItsPitch)
{
    const double rate = GetParam();
    auto demo = soundtest::makeOfflineSynth (rate);
    auto& synth = demo->synthAudioSource.synth;
    ASSERT_NE (soundtest::offlineDevice (*demo), nullptr);

    // before is the silence checked ahead of each note; after is the stretch compared with the
    // expected render.
    const int before = 300, after = 6000;
    for (size_t i = 0; i < sound::kDrumKitSize; ++i)
    {
        const auto& entry = sound::drumKit()[i];
        SCOPED_TRACE (testing::Message() << "note " << entry.note);
        const auto wav = soundtest::kitWav (entry.note);
        ASSERT_TRUE (wav.ok) << wav.error;

        // Proves the previous note, stopped by allNotesOff without tail, left no sound before the
        // next note-on.
        EXPECT_FALSE (soundtest::anyNonZero (soundtest::render (*demo, before, 100), 0, before));
        // Channel 16 answers at sound index 0, the default. The velocity 0.8 is also handed to
        // expectedNote as the gain.
        synth.noteOn (16, entry.note, 0.8f);
        const auto out = soundtest::render (*demo, after);
        ASSERT_EQ (out.getNumChannels(), 2);

        // a mono file sounds the same on both sides; every file at its own step
        const auto expected = soundtest::expectedNote (wav, stepFor (entry, wav, rate), 0.8f, 2, after, kCutFrames44100);
        // The tolerance sits close to float rounding, so any change in interpolation, gain or
        // channel mapping fails here.
        EXPECT_LT (soundtest::maxDifference (out, expected), 2.0e-6f);
        // out begins with the first frame rendered after noteOn, so a zero here means the voice
        // started a block late.
        EXPECT_NE (out.getSample (0, 0), 0.0f) << "no sound at the first frame of the block after the note-on";
        synth.allNotesOff (0, false);
    }
}

TEST_P (DrumSynthesiserAtRate, TheRideStopsAtTenSecondsByItself)
{
    const double rate = GetParam();
    auto demo = soundtest::makeOfflineSynth (rate);
    auto& synth = demo->synthAudioSource.synth;

    // Note 59 is the ride, whose file runs past ten seconds, so the end seen here comes from the
    // cut and not from the file.
    synth.noteOn (16, 59, 1.0f);
    // The extra 0.2 s after the cut shows that the voice stays silent once it has stopped.
    const auto out = soundtest::render (*demo, (int) (10.2 * rate));
    const int cut = (int) std::lround (kCutFrames44100 * rate / 44100.0);
    // exact where the step is exactly 1; one frame of rounding where it is not
    EXPECT_NEAR (lastNonZeroFrame (out), cut, rate == 44100.0 ? 0 : 1);
    // Frames cut-200 to cut-51 must still sound, so the silence comes from the cut and not from an
    // earlier fade.
    EXPECT_TRUE (soundtest::anyNonZero (out, cut - 200, 150)) << "the ride is silent before the cut";
    // The voice has freed itself with no note-off sent.
    EXPECT_EQ (activeVoices (synth), 0);
}

TEST_P (DrumSynthesiserAtRate, ARetriggeredNoteReleasesItsFirstVoiceOverAQuarterSecondOfItsOwnRate)
{
    const double rate = GetParam();
    struct Case
    {
        int note;
        double releaseFrames; // output frames: 0.25 s at the file's rate, whatever the device's
    };
    // Note 38 has a 44100 Hz file, so its release is 11025 output frames. Notes 47 and 0 have
    // 22050 Hz files, so theirs is 5512.5 frames, at either device rate.
    for (const auto& c : { Case { 38, 0.25 * 44100 }, Case { 47, 0.25 * 22050 }, Case { 0, 0.25 * 22050 } })
    {
        SCOPED_TRACE (testing::Message() << "note " << c.note);
        auto demo = soundtest::makeOfflineSynth (rate);
        auto& synth = demo->synthAudioSource.synth;
        auto* device = soundtest::offlineDevice (*demo);
        ASSERT_NE (device, nullptr);

        synth.noteOn (16, c.note, 1.0f);
        // Lets the first voice run before the same note comes again.
        device->render (1000);
        // A repeated note starts a second voice instead of restarting the first one; the count of
        // 2 checks this.
        synth.noteOn (16, c.note, 1.0f);
        ASSERT_EQ (activeVoices (synth), 2);

        int frames = 0;
        // Renders one frame per call until the first voice ends, so frames counts output frames
        // exactly. The 20000 cap ends the loop if the voice never finishes.
        while (activeVoices (synth) == 2 && frames < 20000)
        {
            device->render (1, 1);
            ++frames;
        }
        EXPECT_NEAR (frames, c.releaseFrames, 2.0);
    }
}

TEST_P (DrumSynthesiserAtRate, FortyOneLongNotesTakeOverTheOldestVoice)
{
    auto demo = soundtest::makeOfflineSynth (GetParam());
    auto& synth = demo->synthAudioSource.synth;
    auto* device = soundtest::offlineDevice (*demo);
    ASSERT_NE (device, nullptr);

    // 40 held notes fill every voice, the oldest first.
    const int longNotes[] = { 49, 53, 59, 55, 51 };
    std::vector<juce::SynthesiserVoice*> started;
    for (int i = 0; i < 40; ++i)
    {
        synth.noteOn (16, longNotes[i % 5], 1.0f);
        // Rendering between note-ons puts each start in its own block, so the start order is
        // unambiguous.
        device->render (64);
        ASSERT_EQ (activeVoices (synth), i + 1);
        // Appends each newly active voice, so started keeps the voices in the order their notes
        // began.
        for (int v = 0; v < synth.getNumVoices(); ++v)
            if (auto* voice = synth.getVoice (v); voice->isVoiceActive()
                && std::find (started.begin(), started.end(), voice) == started.end())
                started.push_back (voice);
    }
    ASSERT_EQ (started.size(), 40u);

    // A new pitch takes the oldest voice that does not hold the lowest (49)
    // or the highest (59) note: the second one started, playing 53.
    synth.noteOn (16, 46, 1.0f);
    EXPECT_EQ (activeVoices (synth), 40);
    // started[1] was playing longNotes[1], which is 53.
    EXPECT_EQ (started[1]->getCurrentlyPlayingNote(), 46);
    EXPECT_EQ (started[0]->getCurrentlyPlayingNote(), 49);
    for (size_t i = 2; i < started.size(); ++i)
        EXPECT_EQ (started[i]->getCurrentlyPlayingNote(), longNotes[i % 5]) << "voice started " << i;
    // The taken-over voice and the other 39 still render sound.
    EXPECT_TRUE (soundtest::anyNonZero (device->render (256), 0, 256));
}

TEST_P (DrumSynthesiserAtRate, ANoteOnAtVelocityZeroSilencesTheNote)
{
    const double rate = GetParam();
    auto demo = soundtest::makeOfflineSynth (rate);
    auto& synth = demo->synthAudioSource.synth;

    // Note 49, the long crash, is still sounding when the zero-velocity note-on arrives.
    synth.noteOn (16, 49, 1.0f);
    soundtest::render (*demo, 512);
    // A note-on at velocity 0 acts as a note-off, so the voice enters its release.
    synth.noteOn (16, 49, 0.0f);
    const auto out = soundtest::render (*demo, 11025 + 1024);
    // The first 512 frames still hold the release tail.
    EXPECT_TRUE (soundtest::anyNonZero (out, 0, 512));
    // This checks 512 frames starting at 11537, past the 11025-frame release of a 44100 Hz file,
    // which must be silent.
    EXPECT_FALSE (soundtest::anyNonZero (out, 11025 + 512, 512));
}

TEST_P (DrumSynthesiserAtRate, AStereoFileOnAMonoOutputGivesTheMeanOfItsSides)
{
    const double rate = GetParam();
    // The device lists a single output, so the synth renders into one channel.
    auto demo = std::make_unique<AudioSynthesiserDemo_new> (
        std::make_unique<OfflineAudioDeviceType> (juce::StringArray { "Mono Out" }, 0, rate, 1));
    auto& synth = demo->synthAudioSource.synth;

    // Notes 43 and 44 have stereo files; 36 is mono, so its single channel must come through
    // unchanged.
    for (int note : { 43, 44, 36 })
    {
        SCOPED_TRACE (testing::Message() << "note " << note);
        const auto* kit = sound::drumKit();
        const auto& entry = *std::find_if (kit, kit + sound::kDrumKitSize, [note] (const auto& e) { return e.note == note; });
        const auto wav = soundtest::kitWav (note);
        synth.noteOn (16, note, 1.0f);
        const auto out = soundtest::render (*demo, 4096);
        ASSERT_EQ (out.getNumChannels(), 1);
        // expectedNote with one output channel builds the mean of the file's sides; the comparison
        // uses the same tolerance as the stereo test.
        EXPECT_LT (soundtest::maxDifference (out, soundtest::expectedNote (wav, stepFor (entry, wav, rate), 1.0f, 1, 4096, kCutFrames44100)),
                   2.0e-6f);
        synth.allNotesOff (0, false);
    }
}

// Test names get "44100Hz" or "48000Hz" appended.
INSTANTIATE_TEST_SUITE_P (DeviceRates, DrumSynthesiserAtRate, testing::Values (44100.0, 48000.0),
                          [] (const auto& info) { return std::to_string ((int) info.param) + "Hz"; });

TEST (DrumSynthesiser, NotesOutsideTheKitAndOtherChannelsStaySilent)
{
    SoundIndexGuard guard;
    auto demo = soundtest::makeOfflineSynth (44100.0);
    auto& synth = demo->synthAudioSource.synth;

    struct Case
    {
        int channel, note, index;
        bool sounds;
    };
    // On channel 16 at index 0, only notes in the kit sound. Note 41 stays silent even though
    // 42.wav has 41 as its root, because a sound answers to its note and not to its root. Channel
    // 1 sounds only at index 15, and channel 10 also sounds at index 15.
    const Case cases[] = {
        { 16, 41, 0, false }, { 16, 39, 0, false }, { 16, 52, 0, false }, { 16, 57, 0, false },
        { 16, 65, 0, false }, { 16, 2, 0, false },  { 16, 127, 0, false }, { 16, 38, 0, true },
        { 1, 38, 0, false },  { 1, 38, 14, false }, { 1, 38, 15, true },   { 10, 36, 15, true },
        { 1, 41, 15, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "channel " << c.channel << " note " << c.note << " index " << c.index);
        // The global index is read at noteOn, so it is set before each note; the guard restores it
        // afterwards.
        samplerSoundIndex = (uint8_t) c.index;
        synth.noteOn (c.channel, c.note, 1.0f);
        // Both the voice count and the rendered audio must agree with the case.
        EXPECT_EQ (activeVoices (synth) > 0, c.sounds);
        EXPECT_EQ (soundtest::anyNonZero (soundtest::render (*demo, 1024), 0, 1024), c.sounds);
        synth.allNotesOff (0, false);
    }
}

TEST (DrumSynthesiser, ClavesAndWoodBlockAreDifferentSamples)
{
    auto demo = soundtest::makeOfflineSynth (44100.0);
    auto& synth = demo->synthAudioSource.synth;
    // Note 75 is the claves and 76 the wood block; the two are rendered one after the other on the
    // same synth.
    synth.noteOn (16, 75, 1.0f);
    const auto claves = soundtest::render (*demo, 2048);
    synth.allNotesOff (0, false);
    synth.noteOn (16, 76, 1.0f);
    const auto woodBlock = soundtest::render (*demo, 2048);

    float difference = 0.0f;
    for (int i = 0; i < 2048; ++i)
        difference = std::max (difference, std::abs (claves.getSample (0, i) - woodBlock.getSample (0, i)));
    // Only channel 0 is compared; a peak difference above 0.1 shows the two notes do not share one
    // file.
    EXPECT_GT (difference, 0.1f);
}

TEST (DrumSynthesiser, ReinitialisingOpensTheNamedOutputElseTheDefault)
{
    // The device at index 2 is opened when the demo is built.
    AudioSynthesiserDemo_new demo (std::make_unique<OfflineAudioDeviceType> (
        juce::StringArray { "Speakers", "Dulcamber Audio", "Headphones" }, 2, 44100.0));
    const auto current = [&demo] {
        auto* d = demo.audioDeviceManager.getCurrentAudioDevice();
        return d != nullptr ? d->getName() : juce::String ("(none)");
    };
    EXPECT_EQ (current(), "Headphones");

    struct Case
    {
        const char* asked;
        const char* opened;
    };
    // An unknown name or an empty name each fall back to the default device.
    const Case cases[] = {
        { "Dulcamber Audio", "Dulcamber Audio" },
        { "No device has this name", "Headphones" },
        { "Speakers", "Speakers" },
        { "", "Headphones" },
    };
    for (const auto& c : cases)
    {
        demo.reinitialiseOutput (c.asked);
        EXPECT_EQ (current(), c.opened) << "asked for " << c.asked;
    }

    // the new device plays the same synthesiser, still sounding when destroyed
    demo.reinitialiseOutput ("Dulcamber Audio");
    demo.synthAudioSource.synth.noteOn (16, 49, 1.0f);
    EXPECT_TRUE (soundtest::anyNonZero (soundtest::render (demo, 512), 0, 512));
}

TEST (DrumSynthesiser, WithoutAnOutputDeviceItStillTakesNotesAndRendersWhenAsked)
{
    // With an empty device list, the demo has no device to open.
    AudioSynthesiserDemo_new demo (std::make_unique<OfflineAudioDeviceType> (juce::StringArray(), 0, 44100.0));
    EXPECT_EQ (demo.audioDeviceManager.getCurrentAudioDevice(), nullptr);
    demo.reinitialiseOutput ("Dulcamber");
    EXPECT_EQ (demo.audioDeviceManager.getCurrentAudioDevice(), nullptr);

    auto& source = demo.synthAudioSource;
    // With no device driving the source, prepareToPlay and getNextAudioBlock are called by hand,
    // here at 48000 Hz.
    source.prepareToPlay (512, 48000.0);
    source.synth.noteOn (16, 36, 1.0f);
    juce::AudioBuffer<float> out (2, 512);
    out.clear();
    source.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, 512));
    EXPECT_TRUE (soundtest::anyNonZero (out, 0, 512));
}

TEST (DrumSynthesiser, BuildsOnThisMachinesOwnAudioSystem)
{
    // Whatever the machine has, or nothing at all: building, asking for a
    // device and destroying must work. No note is played here.
    AudioSynthesiserDemo_new demo;
    // This runs on whatever real device type the machine provides, and the kit must still be fully
    // loaded.
    demo.reinitialiseOutput ("No device has this name");
    EXPECT_EQ (demo.synthAudioSource.synth.getNumSounds(), (int) sound::kDrumKitSize);
}

TEST (DrumSynthesiser, TheKitLoaderLeavesOutFilesItCannotPlay)
{
    const auto good = soundtest::kitWav (36);
    ASSERT_TRUE (good.ok);
    const auto* kit = sound::drumKit();
    // The kick, at position 2 of the kit, supplies valid WAV data for the entries that only vary
    // size or note.
    const auto& kick = kit[2];
    ASSERT_EQ (kick.note, 36);

    const char garbage[] = "this is not a wav file at all, only text";
    const auto noFrames = soundtest::makeWav (44100, 1, {});
    const auto noRate = soundtest::makeWav (0, 1, std::vector<int16_t> (500, 9000));
    const auto noChannels = soundtest::makeWav (44100, 0, std::vector<int16_t> (500, 9000));
    // a header that promises 1000 frames over a file that holds ten
    auto truncated = soundtest::makeWav (44100, 1, std::vector<int16_t> (1000, 9000));
    // 44 header bytes plus 20 data bytes keep ten 16-bit mono frames.
    truncated.setSize (44 + 20);
    // Headers found by fuzzing the loader: more than two channels (JUCE's
    // reader never finishes reading them), a channel count that wraps to a
    // huge number, and a sample size the reader cannot read.
    const auto threeChannels = soundtest::makeWav (44100, 3, std::vector<int16_t> (1500, 9000));
    // Writes little-endian values into the channel-count field at offset 22 and the
    // bits-per-sample field at offset 34 of the standard 44-byte WAV header.
    auto patched = [] (uint16_t channels, uint16_t bits)
    {
        auto w = soundtest::makeWav (44100, 1, std::vector<int16_t> (500, 9000));
        auto* bytes = static_cast<uint8_t*> (w.getData());
        bytes[22] = uint8_t (channels), bytes[23] = uint8_t (channels >> 8);
        bytes[34] = uint8_t (bits), bytes[35] = uint8_t (bits >> 8);
        return w;
    };
    const auto hugeChannels = patched (0xFFFF, 16);
    const auto twelveBits = patched (1, 12);

    // Each entry holds note, data, size and root. Entry 200 carries valid kick data but a note
    // outside the MIDI range.
    const sound::KitEntry entries[] = {
        { 36, kick.wavData, kick.wavSize, 36 },
        { 39, garbage, (int) sizeof (garbage), 39 },
        { 41, nullptr, 1000, 41 },
        { 52, kick.wavData, 0, 52 },
        { 53, kick.wavData, -7, 53 },
        { 57, static_cast<const char*> (noFrames.getData()), (int) noFrames.getSize(), 57 },
        { 65, static_cast<const char*> (noRate.getData()), (int) noRate.getSize(), 65 },
        { 66, static_cast<const char*> (noChannels.getData()), (int) noChannels.getSize(), 66 },
        { 70, static_cast<const char*> (truncated.getData()), (int) truncated.getSize(), 70 },
        { 71, static_cast<const char*> (threeChannels.getData()), (int) threeChannels.getSize(), 71 },
        { 72, static_cast<const char*> (hugeChannels.getData()), (int) hugeChannels.getSize(), 72 },
        { 73, static_cast<const char*> (twelveBits.getData()), (int) twelveBits.getSize(), 73 },
        { 200, kick.wavData, kick.wavSize, 200 },
    };

    auto demo = soundtest::makeOfflineSynth (44100.0);
    auto& synth = demo->synthAudioSource.synth;
    // The loader returns the number of sounds it kept. Of these thirteen entries, only 36 and the
    // truncated 70 survive, so note 200 is left out too.
    EXPECT_EQ (demo->synthAudioSource.setUsingSampledSound (entries, std::size (entries)), 2);
    EXPECT_EQ (synth.getNumSounds(), 2);

    struct Case
    {
        int note;
        bool sounds;
    };
    for (const auto& c : { Case { 36, true }, Case { 39, false }, Case { 41, false }, Case { 52, false },
                           Case { 53, false }, Case { 57, false }, Case { 65, false }, Case { 66, false },
                           Case { 70, true }, Case { 71, false }, Case { 72, false }, Case { 73, false } })
    {
        synth.noteOn (16, c.note, 1.0f);
        const auto out = soundtest::render (*demo, 2048);
        EXPECT_EQ (soundtest::anyNonZero (out, 0, 2048), c.sounds) << "note " << c.note;
        synth.allNotesOff (0, false);
    }

    // A null array yields no sounds and also clears the kit loaded before.
    EXPECT_EQ (demo->synthAudioSource.setUsingSampledSound (nullptr, 5), 0);
    EXPECT_EQ (synth.getNumSounds(), 0);
}

TEST (DrumSynthesiser, ReloadingTheKitWhileANoteSoundsFreesTheOldSoundsHere)
{
    auto demo = soundtest::makeOfflineSynth (44100.0);
    auto& synth = demo->synthAudioSource.synth;
    synth.noteOn (16, 49, 1.0f); // a long crash
    soundtest::render (*demo, 512);
    // Keeps its own reference to the crash sound, so the reference count can be read after the
    // reload.
    juce::SynthesiserSound::Ptr crash;
    for (int i = 0; i < synth.getNumSounds(); ++i)
        if (synth.getSound (i)->appliesToNote (49))
            crash = synth.getSound (i);
    ASSERT_NE (crash, nullptr);

    // With default arguments, this reloads the built-in kit.
    demo->synthAudioSource.setUsingSampledSound();
    // Only this test still holds the old sound: neither the synthesiser nor
    // a voice, which would otherwise drop it inside the next render.
    EXPECT_EQ (crash->getReferenceCount(), 1);
    // The reload also stops every voice, including the one playing the crash.
    for (int i = 0; i < synth.getNumVoices(); ++i)
        EXPECT_FALSE (synth.getVoice (i)->isVoiceActive());
    // The newly loaded kit plays at once.
    synth.noteOn (16, 49, 1.0f);
    EXPECT_TRUE (soundtest::anyNonZero (soundtest::render (*demo, 512), 0, 512));
}

TEST (DrumSynthesiserTwin, IsBuiltWithoutADeviceAndFollowsTheRecordClocksIndex)
{
    SoundIndexGuard guard;
    // A non-zero value shows that building the twin resets the record clock's index to 0.
    recordClock.soundIndex = 9;
    AudioSynthesiserDemo twin;
    EXPECT_EQ (recordClock.soundIndex.load(), 0);
    EXPECT_EQ (twin.audioDeviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (twin.keyboardComponent.getKeyWidth(), 16.5f);
    EXPECT_EQ (twin.keyboardComponent.getRangeStart(), 21);
    EXPECT_EQ (twin.keyboardComponent.getRangeEnd(), 108);
    EXPECT_FALSE (twin.keyboardComponent.polls());

    auto& synth = twin.synthAudioSource.synth;
    EXPECT_EQ (synth.getNumVoices(), 40);
    ASSERT_EQ (synth.getNumSounds(), (int) sound::kDrumKitSize);
    // The twin loads SamplerSound_SL sounds, not the SamplerSound_SL_new sounds of the audible
    // demo.
    EXPECT_NE (dynamic_cast<SamplerSound_SL*> (synth.getSound (0).get()), nullptr);

    // it would sound if anything ever rendered it
    auto& source = twin.synthAudioSource;
    source.prepareToPlay (512, 44100.0);
    juce::AudioBuffer<float> out (2, 512);
    // Plays note 38 for a single block on the given channel and reports whether it sounded.
    const auto play = [&] (int channel) {
        synth.noteOn (channel, 38, 1.0f);
        out.clear();
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, 512));
        synth.allNotesOff (0, false);
        return soundtest::anyNonZero (out, 0, 512);
    };
    EXPECT_TRUE (play (16));
    samplerSoundIndex = 15;
    EXPECT_FALSE (play (1)) << "the twin ignores the audible synthesiser's index";
    // Channel 1 needs index 15 in the twin as well, but the twin reads it from the record clock.
    recordClock.soundIndex = 15;
    EXPECT_TRUE (play (1));
}
