// Every style played as a player would (A, a fill into B, B, the ending) at
// full volume through the drain and the production sampler: the mix stays
// below -1 dBFS. And the kit's drums have an attack that small speakers play.
#include "widgets/SynthSink.h"
#include "rhythm/DrumDrain.h"
#include "rhythm/RhythmEngine.h"
#include "widgets/AudioSynthesiserDemo.h"
#include "sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = soundtest::OfflineAudioDevice::kBlock;

// Drives the engine on an ideal clock, drains after every pass, and renders
// the sampler whenever the next pass lies beyond what is rendered.
struct StylePlayer
{
    explicit StylePlayer (int style)
    {
        engine.loadStyle (&RhythmStyleTable[(size_t) (4 * style)], rhythm::styleListedTempo (style));
        engine.setTempo (engine.getStyleTempo());
        engine.resetForRhythmStart();
        demo->synthAudioSource.schedule.nowMs = [this]
        {
            const double t = renderedMs;
            renderedMs += 1000.0 * kBlock / kRate;
            return t;
        };
    }

    // Passes until the grid reaches the tick, or the rhythm ends (false).
    bool playUntil (double tick)
    {
        while (gridMs < tick * engine.getTickLengthMs())
        {
            int32_t advance = 1;
            const auto due = (rhythm::DueMicros) std::llround ((gridMs + kStartMs) * 1000.0);
            const bool goesOn = engine.rhythmPass (table, due, advance) == rhythm::RhythmEngine::PassResult::carryOn;
            rhythm::drainDrumNotes (table, sink, 1.0f);
            gridMs += advance * engine.getTickLengthMs();
            renderUntil (gridMs + kStartMs - 200.0);
            if (! goesOn)
                return false;
        }
        return true;
    }

    void renderUntil (double ms)
    {
        while (renderedMs < ms)
        {
            const auto out = soundtest::render (*demo, kBlock);
            for (int c = 0; c < out.getNumChannels(); ++c)
                peak = std::max (peak, out.getMagnitude (c, 0, out.getNumSamples()));
        }
    }

    static constexpr double kStartMs = 1000.0;
    rhythm::RhythmEngine engine;
    rhythm::DrumNoteSlots table;
    std::unique_ptr<AudioSynthesiserDemo_new> demo = soundtest::makeOfflineSynth (kRate);
    rhythm::SynthSink sink { demo.get() };
    double gridMs = 0.0, renderedMs = 0.0;
    float peak = 0.0f;
};
} // namespace

TEST (StyleLevels, EveryStylePlayedThroughAtFullVolumeStaysBelowMinusOneDecibel)
{
    const float limit = std::pow (10.0f, -1.0f / 20.0f);
    for (int k = 0; k < rhythm::kStyleCount; ++k)
    {
        StylePlayer p (k);
        const double bar = 4.0 * p.engine.getPpq();
        ASSERT_TRUE (p.playUntil (3 * bar + 1)); // A up to its last bar
        p.engine.startFill();                    // a fill from the last bar's start into B
        ASSERT_TRUE (p.playUntil (8 * bar + 1)); // the fill, then B
        p.engine.startEnding();
        EXPECT_FALSE (p.playUntil (14 * bar)) << rhythm::styleLabel (k) << ": the ending did not end";
        p.renderUntil (p.renderedMs + 3000.0); // the last hits ring out
        EXPECT_LT (p.peak, limit) << rhythm::styleLabel (k) << " peaks at "
                                  << 20.0f * std::log10 (p.peak) << " dBFS";
        EXPECT_GT (p.peak, limit / 8.0f) << rhythm::styleLabel (k) << " is hardly heard";
    }
}

TEST (StyleLevels, KickAndTomsHaveAnAttackAboveOneAndAHalfKilohertz)
{
    // A one-pole high-pass at 1.5 kHz over the first 20 ms of each hit: the
    // beater and the stick must carry a real share of the attack.
    for (int note : { 36, 43, 45, 47, 48 })
    {
        const auto wav = soundtest::kitWav (note);
        ASSERT_TRUE (wav.ok) << note;
        const double a = std::exp (-2.0 * juce::MathConstants<double>::pi * 1500.0 / wav.sampleRate);
        double high = 0.0, all = 0.0, y = 0.0, px = 0.0;
        const size_t n = (size_t) (0.02 * wav.sampleRate);
        for (size_t i = 0; i < n; ++i)
        {
            double x = 0.0;
            for (size_t c = 0; c < wav.channels; ++c)
                x += wav.at (c, i);
            y = a * (y + x - px);
            px = x;
            high += y * y;
            all += x * x;
        }
        EXPECT_GT (10.0 * std::log10 (high / all), -20.0) << "note " << note << ": no attack above 1.5 kHz";
    }
}
