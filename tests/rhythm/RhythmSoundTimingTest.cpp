// Where the hits and clicks sound, rendered offline through the passes, the
// drain, the sampler's schedule and the sampler, against a grid taken from
// the style file's ticks (read by JUCE's MidiFile, not by the engine) and the
// tempo the control shows: 60000 / BPM per beat, a shown 200 playing as 199.
#include "rhythm/OfflineRhythm.h"
#include "rhythm/RhythmShared.h"
#include "rhythm/RhythmTestStyles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using rhythm::RhythmEngine;
using rhythmtest::OfflineRhythm;

// A due time is kept to the microsecond, an onset found to the sample.
double toleranceMs (const OfflineRhythm& rig)
{
    return rig.sampleMs() + 0.001;
}

double beatMsOfShownTempo (int shownBpm)
{
    return 60000.0 / (shownBpm == 200 ? 199 : shownBpm);
}

// The hits of the first four bars, in ms from the first, on the file's grid.
std::vector<double> fileGrid (const rhythm::StyleFile& file, int shownBpm, double sampleMs)
{
    const auto ticks = rhythmtest::readStyleTicks (file);
    const double tickMs = beatMsOfShownTempo (shownBpm) / ticks.ppq;
    std::vector<double> grid;
    for (int loopStart = 0; loopStart < 4 * ticks.barTicks; loopStart += ticks.loopTicks)
        for (int t : ticks.noteOnTicks)
            if (loopStart + t < 4 * ticks.barTicks)
                grid.push_back ((loopStart + t) * tickMs);
    return rhythmtest::uniqueTimes (grid, OfflineRhythm::kBurstFrames * sampleMs);
}

void expectOnGrid (const std::vector<OfflineRhythm::Onset>& heard, const std::vector<double>& grid,
                   double spanMs, double tolMs)
{
    ASSERT_FALSE (grid.empty());
    ASSERT_FALSE (heard.empty());
    std::vector<double> played;
    for (const auto& o : heard)
        if (o.ms - heard.front().ms < spanMs - 0.5)
            played.push_back (o.ms - heard.front().ms + grid.front());
    ASSERT_EQ (played.size(), grid.size());
    for (size_t i = 0; i < grid.size(); ++i)
        ASSERT_NEAR (played[i], grid[i], tolMs) << "hit " << i << " of " << grid.size();
}
} // namespace

TEST (RhythmSoundTiming, FourBarsOfEveryStyleSoundOnTheFilesGridAtTheShownTempo)
{
    struct Case { int style; int bpm; uint8_t pattern; };
    std::vector<Case> cases;
    for (int style = 0; style < rhythm::kStyleCount; ++style)
        cases.push_back ({ style, 120, RhythmEngine::patternA });
    for (int bpm : { 40, 90, 167, 200 })
        for (uint8_t pattern : { RhythmEngine::patternA, RhythmEngine::patternB })
            cases.push_back ({ 0, bpm, pattern });
    cases.push_back ({ 6, 137, RhythmEngine::patternB });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (rhythm::styleLabel (c.style)) + " at " + std::to_string (c.bpm)
                      + (c.pattern == RhythmEngine::patternB ? " B" : " A"));
        const auto& file = RhythmStyleTable[(size_t) (4 * c.style + c.pattern)];
        RhythmEngine engine;
        engine.loadStyle (&RhythmStyleTable[(size_t) (4 * c.style)], rhythm::styleListedTempo (c.style));
        engine.setTempo (c.bpm);
        engine.requestVariation (c.pattern);

        OfflineRhythm rig ({});
        const auto ticks = rhythmtest::readStyleTicks (file);
        const double fourBarsMs = 4 * ticks.barTicks * beatMsOfShownTempo (c.bpm) / ticks.ppq;
        rig.runRhythm (engine, fourBarsMs + 200.0);
        expectOnGrid (rig.onsets(), fileGrid (file, c.bpm, rig.sampleMs()), fourBarsMs, toleranceMs (rig));
    }
}

// A fill asked for before the start, and one on a bar's last beat: its bar
// holds the fill's hits on the fill file's grid, then B goes on from its own
// second bar. At 120 and 200 a restarted pattern has a pre-roll pass, which
// takes no time.
TEST (RhythmSoundTiming, AFillsHitsSoundOnTheFillFilesGrid)
{
    for (int bpm : { 90, 120, 200 })
        for (bool lastBeat : { false, true })
        {
            SCOPED_TRACE (std::to_string (bpm) + (lastBeat ? " BPM, fill on the last beat" : " BPM, fill at the start"));
            RhythmEngine engine;
            engine.loadStyle (&RhythmStyleTable[0], rhythm::styleListedTempo (0));
            engine.setTempo (bpm);
            if (lastBeat)
            {
                // Three beats of A, then the fill: the passes run offline
                // until the last beat, so the request lands exactly there.
                rhythmtest::PassDriver d (engine);
                engine.resetForRhythmStart();
                d.runUntilTick (3 * engine.getPpq() + 10);
            }
            engine.startFill();

            OfflineRhythm rig ({});
            const auto fill = rhythmtest::readStyleTicks (RhythmStyleTable[1]);
            const auto b = rhythmtest::readStyleTicks (RhythmStyleTable[2]);
            const double tickMs = beatMsOfShownTempo (bpm) / fill.ppq;
            std::vector<double> grid;
            for (int t : fill.noteOnTicks)
                if (t < fill.barTicks)
                    grid.push_back (t * tickMs);
            for (int t : b.noteOnTicks)
                if (t >= b.barTicks && t < 2 * b.barTicks)
                    grid.push_back (t * tickMs);
            grid = rhythmtest::uniqueTimes (grid, OfflineRhythm::kBurstFrames * rig.sampleMs());

            if (lastBeat)
                rig.continueRhythm (engine, 2 * fill.barTicks * tickMs + 200.0);
            else
                rig.runRhythm (engine, 2 * fill.barTicks * tickMs + 200.0);
            const auto heard = rig.onsets();
            ASSERT_FALSE (heard.empty());
            EXPECT_LE (heard[0].ms, 20.0);
            expectOnGrid (heard, grid, 2 * fill.barTicks * tickMs, toleranceMs (rig));
        }
}

TEST (RhythmSoundTiming, MetronomeClicksSoundOnTheBeatsOfEveryMeter)
{
    // Signature index: beats in the bar, and whether it clicks eighth notes.
    struct Meter { int index; int beats; bool eighths; };
    const Meter meters[] = { { 0, 2, false }, { 1, 3, false }, { 2, 4, false }, { 3, 5, false }, { 4, 6, true },
                             { 5, 7, true },  { 6, 9, true },  { 7, 12, true }, { 8, 6, false } };
    for (const auto& m : meters)
    {
        for (int bpm : { 40, 120, 200 })
        {
            SCOPED_TRACE ("meter " + std::to_string (m.index) + " at " + std::to_string (bpm));
            RhythmEngine engine;
            engine.setTempo (bpm);
            engine.timeSignatureIndex = m.index;
            const double clickMs = beatMsOfShownTempo (bpm) / (m.eighths ? 2 : 1);
            const double twoBarsMs = 2 * m.beats * clickMs;

            OfflineRhythm rig ({});
            rig.runMetronome (engine, twoBarsMs + 100.0);
            const auto heard = rig.onsets();
            std::vector<double> grid;
            for (int k = 0; k < 2 * m.beats; ++k)
                grid.push_back (k * clickMs);
            expectOnGrid (heard, grid, twoBarsMs, toleranceMs (rig));
            // The accent at full velocity, the others at half: 1.6 and 0.8 over both outputs.
            for (size_t k = 0; k < std::min (heard.size(), grid.size()); ++k)
                EXPECT_EQ (heard[k].level > 1.2f, k % (size_t) m.beats == 0) << "click " << k << " level " << heard[k].level;
        }
    }
}

// The first hit sounds within 20 ms of Start at a 512-frame block, on its own
// place on the grid (not pushed to a block's start), wherever the device's
// blocks and the drain's timer happen to fall.
TEST (RhythmSoundTiming, StartSoundsWithinTwentyMillisecondsAndOnTheGrid)
{
    for (double rate : { 44100.0, 48000.0 })
        for (double callbackPhase : { 0.0, 0.37, 0.81 })
            for (double drainPhase : { 0.05, 1.0, 1.95 })
                for (bool metronome : { false, true })
                {
                    OfflineRhythm::Device device;
                    device.rate = rate;
                    device.callbackPhaseMs = callbackPhase * 512 * 1000.0 / rate;
                    device.drainPhaseMs = drainPhase;
                    SCOPED_TRACE (std::to_string (rate) + " Hz, blocks at " + std::to_string (callbackPhase)
                                  + ", drain at " + std::to_string (drainPhase) + (metronome ? ", metronome" : ", 8 Beat"));

                    RhythmEngine engine;
                    engine.loadStyle (&RhythmStyleTable[0], rhythm::styleListedTempo (0));
                    engine.setTempo (120);
                    OfflineRhythm rig (device);
                    if (metronome)
                        rig.runMetronome (engine, 1200.0);
                    else
                        rig.runRhythm (engine, 1200.0);
                    const auto heard = rig.onsets();
                    ASSERT_GE (heard.size(), 2u);
                    EXPECT_GE (heard[0].ms, 0.0);
                    EXPECT_LE (heard[0].ms, 20.0);

                    const double firstGapMs = metronome ? 500.0 : [&]
                    {
                        const auto grid = fileGrid (RhythmStyleTable[0], 120, rig.sampleMs());
                        return grid[1] - grid[0];
                    }();
                    EXPECT_NEAR (heard[1].ms - heard[0].ms, firstGapMs, toleranceMs (rig));
                }
}
