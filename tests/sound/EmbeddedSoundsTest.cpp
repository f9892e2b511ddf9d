/*
 * Checks the embedded WAV resources of the drum kit against a hand-written table of note, root,
 * rate, channel count and length. It also measures each file's audio for level, attack, ending and
 * instrument character. parsedFiles parses every resource once into a map keyed by note, and wavOf
 * looks a file up there. Small helpers cut millisecond windows and compute peak, RMS, a
 * zero-crossing frequency and a one-pole lowpass for the character tests. A separate test checks
 * that sound::drumKit lists the same resources, in the same order, as kFiles.
 */
#include "EmbeddedResources.h"
#include "sound/DrumKit.h"
#include "sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

using soundtest::Wav;

namespace
{
namespace er = EmbeddedResources;

struct SoundFile
{
    const char* file;
    // data and size point at the resource globals, so a test can compare the exact pointer and
    // size the kit stores.
    const char* const* data;
    const int* size;
    // rootNote differs from note only for 42 (root 41) and 43 (root 42), which play one semitone
    // above their file.
    int note, rootNote;
    uint32_t rate;
    uint16_t channels;
    // The length is in whole milliseconds; the format test rounds it to frames.
    uint32_t milliseconds;
};

// What the kit relies on, written out again here rather than taken from the code.
const SoundFile kFiles[] = {
    { "metrosound1.wav", &er::metrosound1_wav, &er::metrosound1_wavSize, 0, 0, 22050, 1, 297 },
    { "metrosound2.wav", &er::metrosound2_wav, &er::metrosound2_wavSize, 1, 1, 22050, 1, 270 },
    { "36.wav", &er::_36_wav, &er::_36_wavSize, 36, 36, 44100, 1, 575 },
    { "37.wav", &er::_37_wav, &er::_37_wavSize, 37, 37, 11025, 1, 191 },
    { "38.wav", &er::_38_wav, &er::_38_wavSize, 38, 38, 44100, 1, 1200 },
    { "40.wav", &er::_40_wav, &er::_40_wavSize, 40, 40, 44100, 1, 1200 },
    { "42.wav", &er::_42_wav, &er::_42_wavSize, 42, 41, 44100, 1, 204 },
    { "43.wav", &er::_43_wav, &er::_43_wavSize, 43, 42, 44100, 2, 2231 },
    { "44.wav", &er::_44_wav, &er::_44_wavSize, 44, 44, 22050, 2, 584 },
    { "45.wav", &er::_45_wav, &er::_45_wavSize, 45, 45, 44100, 2, 2188 },
    { "46.wav", &er::_46_wav, &er::_46_wavSize, 46, 46, 44100, 1, 1226 },
    { "47.wav", &er::_47_wav, &er::_47_wavSize, 47, 47, 22050, 1, 971 },
    { "48.wav", &er::_48_wav, &er::_48_wavSize, 48, 48, 44100, 2, 2242 },
    { "49.wav", &er::_49_wav, &er::_49_wavSize, 49, 49, 44100, 1, 8256 },
    { "51.wav", &er::_51_wav, &er::_51_wavSize, 51, 51, 44100, 1, 3018 },
    { "53.wav", &er::_53_wav, &er::_53_wavSize, 53, 53, 44100, 1, 8750 },
    { "54.wav", &er::_54_wav, &er::_54_wavSize, 54, 54, 44100, 1, 139 },
    { "55.wav", &er::_55_wav, &er::_55_wavSize, 55, 55, 22050, 2, 6994 },
    { "59.wav", &er::_59_wav, &er::_59_wavSize, 59, 59, 44100, 1, 10017 },
    { "75.wav", &er::_75_wav, &er::_75_wavSize, 75, 75, 44100, 1, 56 },
    { "76.wav", &er::_76_wav, &er::_76_wavSize, 76, 76, 44100, 1, 66 },
};

const std::map<int, Wav>& parsedFiles()
{
    // Parsed once, on the first call. at() in wavOf throws for a note not in the table.
    static const std::map<int, Wav> files = [] {
        std::map<int, Wav> m;
        for (const auto& f : kFiles)
            m[f.note] = soundtest::parseWav (*f.data, (size_t) *f.size);
        return m;
    }();
    return files;
}

const Wav& wavOf (int note) { return parsedFiles().at (note); }

std::vector<float> window (const Wav& w, double fromMs, double toMs, size_t channel = 0)
{
    const auto& s = w.samples[channel];
    // Both window ends are clamped to the sample count. At 22050 Hz, 0 to 5 ms gives samples 0 to
    // 110, since 5 × 22050 / 1000 = 110.25 truncates to 110.
    const auto a = std::min (s.size(), (size_t) (fromMs * w.sampleRate / 1000.0));
    const auto b = std::min (s.size(), (size_t) (toMs * w.sampleRate / 1000.0));
    return { s.begin() + (long) a, s.begin() + (long) b };
}

float peakOf (const std::vector<float>& x)
{
    float p = 0.0f;
    for (auto v : x)
        p = std::max (p, std::abs (v));
    return p;
}

double rmsOf (const std::vector<float>& x)
{
    double sum = 0.0;
    for (auto v : x)
        sum += (double) v * v;
    // An empty window returns 0 instead of dividing by zero.
    return x.empty() ? 0.0 : std::sqrt (sum / (double) x.size());
}

// Zero crossings per second over two: the frequency a mostly tonal signal has.
double crossingFrequency (const std::vector<float>& x, uint32_t rate)
{
    int crossings = 0;
    for (size_t i = 1; i < x.size(); ++i)
        crossings += (x[i - 1] < 0.0f) != (x[i] < 0.0f);
    // For example, 100 crossings in 1000 samples at 44100 Hz give 100 × 44100 / 2 / 1000 = 2205
    // Hz.
    return x.size() < 2 ? 0.0 : crossings * (double) rate / 2.0 / (double) x.size();
}

std::vector<float> onePoleLowpass (const std::vector<float>& x, uint32_t rate, double hz)
{
    // The coefficient a = exp(-2π·hz/rate) is about 0.958 for 300 Hz at 44100 Hz. Each output
    // mixes (1 - a) of the input with a of the previous output.
    const double a = std::exp (-2.0 * M_PI * hz / rate);
    double y = 0.0;
    std::vector<float> out (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = (float) (y = (1.0 - a) * x[i] + a * y);
    return out;
}

// The floor turns silence into -180 dB instead of minus infinity.
double dB (double v) { return 20.0 * std::log10 (std::max (v, 1e-9)); }
} // namespace

TEST (EmbeddedSounds, EachFileHasItsFormatRateChannelsAndLength)
{
    for (const auto& f : kFiles)
    {
        SCOPED_TRACE (f.file);
        const auto& w = wavOf (f.note);
        ASSERT_TRUE (w.ok) << w.error;
        EXPECT_EQ (w.format, 1);
        EXPECT_EQ (w.bitsPerSample, 16);
        EXPECT_EQ (w.sampleRate, f.rate);
        EXPECT_EQ (w.channels, f.channels);
        // Expects two bytes per sample per channel, matching 16-bit PCM.
        EXPECT_EQ (w.byteRate, f.rate * f.channels * 2u);
        // Rounds to the nearest frame: 297 ms at 22050 Hz gives (6548850 + 500) / 1000 = 6549.
        EXPECT_EQ (w.frames, ((size_t) f.milliseconds * f.rate + 500) / 1000);
    }
}

TEST (EmbeddedSounds, TheKitLoadsEachFileAtItsNoteAndRoot)
{
    const auto* kit = sound::drumKit();
    // Both tables must have the same length, so kit position i pairs with kFiles[i].
    ASSERT_EQ (sound::kDrumKitSize, std::size (kFiles));
    for (size_t i = 0; i < sound::kDrumKitSize; ++i)
    {
        SCOPED_TRACE (kFiles[i].file);
        EXPECT_EQ (kit[i].note, kFiles[i].note);
        EXPECT_EQ (kit[i].rootNote, kFiles[i].rootNote);
        // Pointer equality means the kit plays the embedded resource itself.
        EXPECT_EQ (kit[i].wavData, *kFiles[i].data);
        EXPECT_EQ (kit[i].wavSize, *kFiles[i].size);
    }
}

TEST (EmbeddedSounds, BothSnaresAreOneFileAndTheRideOutlastsTheCut)
{
    ASSERT_EQ (er::_38_wavSize, er::_40_wavSize);
    // Notes 38 and 40 are byte-for-byte the same file.
    EXPECT_EQ (std::memcmp (er::_38_wav, er::_40_wav, (size_t) er::_38_wavSize), 0);

    const auto& ride = wavOf (59);
    // The ride must run longer than ten seconds, so the synthesiser's ten-second cut is always
    // reached.
    EXPECT_GT (ride.frames, 10u * ride.sampleRate);
}

TEST (EmbeddedSounds, LevelsWithHeadroomStartAtOnceAndFadeToSilence)
{
    for (const auto& f : kFiles)
    {
        SCOPED_TRACE (f.file);
        const auto& w = wavOf (f.note);
        ASSERT_TRUE (w.ok);
        float peak = 0.0f, firstMs = 0.0f, firstFiveMs = 0.0f;
        for (size_t c = 0; c < w.channels; ++c)
        {
            peak = std::max (peak, peakOf (w.samples[c]));
            firstMs = std::max (firstMs, peakOf (window (w, 0.0, 1.0, c)));
            firstFiveMs = std::max (firstFiveMs, peakOf (window (w, 0.0, 5.0, c)));
            // A non-zero last sample would leave a step when the file ends.
            EXPECT_EQ (w.samples[c].back(), 0.0f) << "channel " << c << " ends on a step";
        }
        // The clicks sound alone and peak at -1 dBFS; the drums are mixed
        // with headroom, so that a whole style stays clear of full scale.
        if (f.note < 2)
        {
            EXPECT_NEAR (dB (peak), -1.0, 0.25);
        }
        else
        {
            EXPECT_LE (dB (peak), -6.0 + 0.25);
            EXPECT_GT (dB (peak), -24.0);
        }
        // The first millisecond must already reach 5% of the peak, and the first five milliseconds
        // half of it.
        EXPECT_GT (firstMs, 0.05f * peak) << "silence before the hit";
        EXPECT_GT (firstFiveMs, 0.5f * peak) << "the attack is not sharp";
    }
}

TEST (EmbeddedSounds, EachSoundHasItsInstrumentsCharacter)
{
    const auto rateOf = [] (int note) { return wavOf (note).sampleRate; };
    const auto crossings = [&] (int note, double a, double b) { return crossingFrequency (window (wavOf (note), a, b), rateOf (note)); };

    // the kick's pitch falls after the beater strikes
    EXPECT_GT (crossings (36, 3, 30), 1.8 * crossings (36, 150, 300));

    // the snare has a drum body and wire noise; the kick nearly no top
    for (int note : { 38, 36 })
    {
        const auto hit = window (wavOf (note), 0, 60);
        const auto low = onePoleLowpass (hit, rateOf (note), 300.0);
        const auto mid = onePoleLowpass (hit, rateOf (note), 2000.0);
        std::vector<float> high (hit.size());
        for (size_t i = 0; i < hit.size(); ++i)
            high[i] = hit[i] - mid[i];
        const double lowShare = rmsOf (low) / rmsOf (hit), highShare = rmsOf (high) / rmsOf (hit);
        EXPECT_GT (lowShare, 0.3) << note;
        if (note == 38)
            EXPECT_GT (highShare, 0.3);
        else
            EXPECT_LT (highShare, 0.15);
    }

    // toms, from the floor tom (a semitone up when played) to the hi-mid one, each higher
    const double floorTom = crossings (43, 60, 300) * std::pow (2.0, 1.0 / 12.0);
    double lower = floorTom;
    for (int note : { 45, 47, 48 })
    {
        const double f = crossings (note, 60, 300);
        // A 12% step is just under two semitones, since 2^(2/12) ≈ 1.1225.
        EXPECT_GT (f, lower * 1.12) << "tom " << note << " is not tuned above the one before";
        lower = f;
    }
    EXPECT_GT (floorTom, 60.0);
    EXPECT_LT (lower, 250.0);

    // hats, cymbals and the tambourine are bright noise
    for (int note : { 42, 44, 46, 49, 51, 54, 55, 59 })
        EXPECT_GT (crossings (note, 0, 100), 4000.0) << note;

    // the open hat rings on where the closed one has stopped
    const auto& closed = wavOf (42);
    const auto& open = wavOf (46);
    // The open hat's RMS from 150 to 200 ms, taken relative to its peak, must be at least 20 dB
    // above the closed hat's.
    EXPECT_GT (dB (rmsOf (window (open, 150, 200)) / peakOf (open.samples[0]))
                   - dB (rmsOf (window (closed, 150, 200)) / peakOf (closed.samples[0])),
               20.0);

    // claves ring high and clear, the wood block lower
    EXPECT_GT (crossings (75, 0, 40), 1.5 * crossings (76, 0, 40));

    // the first beat's click is brighter and louder
    EXPECT_GT (crossings (1, 0, 20), 1.5 * crossings (0, 0, 20));
    // Over the first 30 ms, the first-beat click must also have more RMS energy than note 0.
    EXPECT_GT (rmsOf (window (wavOf (1), 0, 30)), rmsOf (window (wavOf (0), 0, 30)));
}
