// The rhythm and metronome passes driven pass by pass on an ideal clock:
// where each hit lands on the grid, how patterns, fills and endings follow
// each other, and the exact tick and click lengths.
#include "rhythm/RhythmEngine.h"
#include "rhythm/OfflineRhythm.h"
#include "rhythm/RhythmShared.h"
#include "rhythm/RhythmTestStyles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace
{
using rhythm::RhythmEngine;
using rhythmtest::Hit;
using rhythmtest::PassDriver;
using rhythmtest::StyleSet;
using rhythmtest::styleFile;

// One microsecond of due time, in ticks.
constexpr double kTol = 1e-3;
constexpr int kKick = 36, kSnare = 38, kHat = 42, kTom = 45, kCrash = 49, kClaves = 75;

// A: kick on every bar start, hats on beats 2..4; last event at 1800.
// B: snare on every bar start. Fill: toms on each beat. Ending: crash on beats.
StyleSet basicStyle (int bpm = 120)
{
    return StyleSet (styleFile ({ { 0, kKick, 100 }, { 120, kHat, 60 }, { 240, kHat, 61 }, { 360, kHat, 62 },
                                  { 480, kKick, 101 }, { 960, kKick, 102 }, { 1440, kKick, 103 }, { 1800, kHat, 63 } },
                                bpm),
                     styleFile ({ { 0, kTom, 90 }, { 120, kTom, 91 }, { 240, kTom, 92 }, { 360, kTom, 93 } }, bpm),
                     styleFile ({ { 0, kSnare, 80 }, { 480, kSnare, 81 }, { 960, kSnare, 82 }, { 1440, kSnare, 83 } }, bpm),
                     styleFile ({ { 0, kCrash, 70 }, { 120, kCrash, 71 }, { 240, kCrash, 72 }, { 360, kCrash, 73 } }, bpm));
}

std::vector<PassDriver::Heard> heardOf (const PassDriver& d, int note)
{
    std::vector<PassDriver::Heard> out;
    for (const auto& h : d.heard)
        if (h.note == note)
            out.push_back (h);
    return out;
}

struct Loaded
{
    explicit Loaded (int bpm, StyleSet s = basicStyle()) : style (std::move (s))
    {
        engine.loadStyle (style.table, 120);
        engine.setTempo (bpm);
        engine.resetForRhythmStart();
    }
    StyleSet style;
    RhythmEngine engine;
    PassDriver driver { engine };
};

TEST (RhythmTiming, TickBeatAndClickLengthsAreExactAtEveryTempo)
{
    for (int bpm = 40; bpm <= 200; ++bpm)
    {
        SCOPED_TRACE (bpm);
        const double beat = 60000.0 / (bpm == 200 ? 199 : bpm);
        EXPECT_NEAR (rhythm::tickLengthMs (bpm, 120) * 120, beat, 1e-9);
        EXPECT_NEAR (rhythm::beatLengthMs (bpm), beat, 1e-9);
        for (int sig = 0; sig < 8; ++sig)
            EXPECT_NEAR (rhythm::clickPeriodMs (bpm, sig), sig >= 4 ? beat / 2 : beat, 1e-9);
    }
    struct Case { int bpm, tempo, preRoll; };
    for (auto c : { Case { 200, 199, 1 }, Case { 99, 99, 0 }, Case { 100, 100, 1 }, Case { 40, 40, 0 }, Case { 120, 120, 1 } })
    {
        RhythmEngine e;
        e.setTempo (c.bpm);
        EXPECT_EQ (e.getTempo(), c.tempo) << c.bpm;
        EXPECT_EQ (e.getPreRollTicks(), c.preRoll) << c.bpm;
    }
}

TEST (RhythmTiming, FourBarsOfAStyleLastExactlyFourBarsOnTheGridWithNoDrift)
{
    // 40 and 90 have no pre-roll, 120 and 199 one tick of it.
    for (int bpm : { 40, 90, 120, 200 })
    {
        SCOPED_TRACE (bpm);
        Loaded l (bpm);
        l.driver.runUntilTick (10 * 1920 + 3);
        const auto kicks = heardOf (l.driver, kKick);
        ASSERT_EQ (kicks.size(), 41u); // 4 per loop, 10 loops, and the next loop's first
        for (size_t i = 0; i < kicks.size(); ++i)
            EXPECT_NEAR (kicks[i].dueTicks, 480.0 * (double) i, kTol) << "kick " << i;
        // The hats of beats 2..4 also sit exactly on their beats.
        for (const auto& h : heardOf (l.driver, kHat))
            EXPECT_NEAR (h.dueTicks, 120.0 * std::round (h.dueTicks / 120.0), kTol);
    }
}

TEST (RhythmPass, PatternLoopsAtTheBarLineAfterItsLastEvent)
{
    Loaded l (120);
    l.driver.runUntilTick (1921);
    const auto hats = heardOf (l.driver, kHat);
    ASSERT_FALSE (hats.empty());
    EXPECT_NEAR (hats.back().dueTicks, 1800.0, kTol);
    const auto kicks = heardOf (l.driver, kKick);
    ASSERT_EQ (kicks.size(), 5u);
    EXPECT_NEAR (kicks[4].dueTicks, 1920.0, kTol); // not at 1801
    EXPECT_EQ (kicks[4].velocity, 100);
}

TEST (RhythmPass, VariationSwitchesAtTheNextBarStartWithAndWithoutPreRoll)
{
    for (int bpm : { 90, 120 }) // no pre-roll, one tick of it
    {
        SCOPED_TRACE (bpm);
        Loaded l (bpm);
        l.driver.runUntilTick (150); // in beat 2
        l.engine.requestVariation (RhythmEngine::patternB);
        EXPECT_EQ (l.engine.pendingPattern(), RhythmEngine::patternB);
        l.driver.runUntilTick (480 + 481);

        EXPECT_EQ (l.engine.currentPattern(), RhythmEngine::patternB);
        EXPECT_EQ (l.engine.pendingPattern(), RhythmEngine::noPattern);
        EXPECT_TRUE (l.engine.takeVariationChanged());
        EXPECT_FALSE (l.engine.takeVariationChanged());

        const auto snares = heardOf (l.driver, kSnare);
        ASSERT_EQ (snares.size(), 2u);
        EXPECT_NEAR (snares[0].dueTicks, 480.0, kTol); // B from its start, on the bar line
        EXPECT_EQ (snares[0].velocity, 80);
        EXPECT_NEAR (snares[1].dueTicks, 960.0, kTol);
        for (const auto& h : heardOf (l.driver, kKick))
            EXPECT_LT (h.dueTicks, 479.0); // nothing of A from the switch on, not even its downbeat
    }
}

TEST (RhythmPass, WithoutPreRollTicksZeroAndOneOfTheNewPatternComeInOnePass)
{
    auto style = basicStyle();
    style = StyleSet (style.files[0], style.files[1],
                      styleFile ({ { 0, kSnare, 80 }, { 1, kClaves, 50 }, { 480, kSnare, 81 } }), style.files[3]);
    Loaded l (90, std::move (style));
    l.driver.runUntilTick (10);
    l.engine.requestVariation (RhythmEngine::patternB);
    l.driver.runUntilTick (480 + 3);
    const auto snare = heardOf (l.driver, kSnare), claves = heardOf (l.driver, kClaves);
    ASSERT_EQ (snare.size(), 1u);
    ASSERT_EQ (claves.size(), 1u);
    EXPECT_EQ (snare[0].pass, claves[0].pass);
    EXPECT_NEAR (snare[0].dueTicks, 480.0, kTol); // each still at its own tick
    EXPECT_NEAR (claves[0].dueTicks, 481.0, kTol);
}

TEST (RhythmPass, FillFromInsideTheBarPlaysFromThatPlaceAndSwitchesAtTheBarLine)
{
    Loaded l (120);
    l.driver.runUntilTick (480 + 100); // bar 2, position 100
    l.engine.startFill();
    EXPECT_TRUE (l.engine.isFillActive());
    l.driver.runUntilTick (960 + 1);

    const auto toms = heardOf (l.driver, kTom);
    ASSERT_EQ (toms.size(), 3u); // 120, 240, 360 of the fill; 0 lies before position 100
    EXPECT_NEAR (toms[0].dueTicks, 480.0 + 120.0, kTol);
    EXPECT_EQ (toms[0].velocity, 91);
    EXPECT_NEAR (toms[2].dueTicks, 480.0 + 360.0, kTol);
    EXPECT_TRUE (l.engine.takeFillFinished());
    EXPECT_FALSE (l.engine.isFillActive());

    // A was current, so the fill leads into B at the next bar start.
    EXPECT_EQ (l.engine.currentPattern(), RhythmEngine::patternB);
    const auto snares = heardOf (l.driver, kSnare);
    ASSERT_EQ (snares.size(), 1u);
    EXPECT_NEAR (snares[0].dueTicks, 960.0, kTol);
    // Under the fill the pattern is silent and nothing of it bunches up afterwards.
    for (const auto& h : l.driver.heard)
        if (h.dueTicks > 580.0 && h.dueTicks < 959.0)
            EXPECT_EQ (h.note, kTom);
}

TEST (RhythmPass, FillOnTheLastBeatPlaysWholeAndSwitchesAtOnce)
{
    Loaded l (120);
    l.driver.runUntilTick (400);
    l.engine.startFill();
    l.driver.pass();
    EXPECT_EQ (l.engine.currentPattern(), RhythmEngine::patternB); // no waiting for the bar line
    EXPECT_TRUE (l.engine.takeVariationChanged());

    l.driver.runUntilTick (400 + 480 + 10);
    const auto toms = heardOf (l.driver, kTom);
    ASSERT_EQ (toms.size(), 4u); // the whole fill, from its tick 0
    EXPECT_EQ (toms[0].velocity, 90);
    for (size_t i = 1; i < toms.size(); ++i)
        EXPECT_NEAR (toms[i].dueTicks - toms[i - 1].dueTicks, 120.0, kTol);

    // B goes on where its own clock is after the fill: its tick 480 one bar
    // after the restart, with nothing of its first bar played at once.
    const auto snares = heardOf (l.driver, kSnare);
    ASSERT_EQ (snares.size(), 1u);
    EXPECT_EQ (snares[0].velocity, 81);
    EXPECT_NEAR (snares[0].dueTicks - toms[0].dueTicks, 480.0, 1.0 + kTol);
}

// Whatever the style, pattern, bar and place in it, the hits from a fill's
// start to the next bar line are the fill file's own (read by JUCE's
// MidiFile), none of the pattern's; a fill on the last beat begins a bar.
TEST (RhythmPass, AFillsBarHoldsTheFillAlone)
{
    for (int style = 0; style < rhythm::kStyleCount; ++style)
    {
        const auto fill = rhythmtest::readStyleTicks (RhythmStyleTable[(size_t) (4 * style + RhythmEngine::patternFill)]);
        for (uint8_t pattern : { RhythmEngine::patternA, RhythmEngine::patternB })
            for (int bar = 0; bar < 4; ++bar)
                for (int pos : { 0, 100, 250, 400 })
                {
                    SCOPED_TRACE (std::string (rhythm::styleLabel (style)) + (pattern == RhythmEngine::patternB ? " B" : " A")
                                  + " bar " + std::to_string (bar) + " at " + std::to_string (pos));
                    RhythmEngine engine;
                    engine.loadStyle (&RhythmStyleTable[(size_t) (4 * style)], rhythm::styleListedTempo (style));
                    engine.setTempo (120);
                    engine.resetForRhythmStart();
                    engine.requestVariation (pattern);
                    PassDriver d (engine);
                    const int bar0 = bar * 4 * engine.getPpq();
                    d.runUntilTick (bar0 + pos);
                    engine.startFill();
                    const size_t before = d.heard.size();
                    const bool lastBeat = pos >= 3 * engine.getPpq();
                    const int from = lastBeat ? 0 : pos;
                    const double barEnd = lastBeat ? bar0 + pos + 4 * engine.getPpq() : bar0 + 4 * engine.getPpq();
                    d.runUntilTick (barEnd - 0.5);

                    size_t fillHits = 0;
                    for (int t : fill.noteOnTicks)
                        fillHits += t >= from && t < 4 * engine.getPpq() ? 1 : 0;
                    EXPECT_EQ (d.heard.size() - before, fillHits);
                }
    }
}

// A pattern whose every event lies on its tick 0 has no length of its own:
// it repeats once a bar, and time moves on between its repeats (before, each
// restart took no time, so the thread passed without ever waiting).
TEST (RhythmPass, PatternWithoutLengthRepeatsOnceABar)
{
    Loaded l (120, StyleSet (styleFile ({ { 0, kKick, 100 } }), styleFile ({ { 0, kTom, 90 } }),
                             styleFile ({ { 0, kSnare, 80 } }), styleFile ({ { 0, kCrash, 70 } })));
    for (int i = 0; i < 3 * 480 + 100; ++i)
        ASSERT_TRUE (l.driver.pass());

    EXPECT_GE (l.driver.gridTicks(), 3 * 480.0);
    const auto kicks = heardOf (l.driver, kKick);
    ASSERT_EQ (kicks.size(), 4u);
    for (size_t i = 0; i < kicks.size(); ++i)
        EXPECT_NEAR (kicks[i].dueTicks, 480.0 * (double) i, kTol) << i;
}

// Stopped between the pattern's last event (1800) and its loop point (1920),
// the next start plays the pattern's first hit on its first pass, whatever
// brought the stop: Stop, a style change or an ending that ran out there.
TEST (RhythmPass, AStartAfterThePatternsLastEventPlaysItsFirstHitAtOnce)
{
    struct Case
    {
        const char* name;
        std::function<void (RhythmEngine&, PassDriver&)> stop;
    };
    const StyleSet again = basicStyle();
    const Case cases[] = {
        { "stop", [] (RhythmEngine& e, PassDriver&) { e.rewind(); } },
        { "style change", [&] (RhythmEngine& e, PassDriver&) { e.rewind(); e.loadStyle (again.table, 120); } },
        { "ending run out", [] (RhythmEngine& e, PassDriver& d)
          {
              e.startEnding(); // every crash lies before 1850: it ends at once
              int passes = 0;
              while (d.pass())
                  ASSERT_LT (++passes, 10);
          } },
    };
    for (const auto& c : cases)
    {
        for (int stopTick : { 1801, 1850, 1919 })
        {
            SCOPED_TRACE (std::string (c.name) + " at " + std::to_string (stopTick));
            Loaded l (120);
            l.driver.runUntilTick (stopTick);
            ASSERT_EQ (heardOf (l.driver, kKick).size(), 4u);
            c.stop (l.engine, l.driver);
            l.engine.resetForRhythmStart();

            const double startTick = l.driver.gridTicks();
            const size_t before = l.driver.heard.size();
            l.driver.pass();
            ASSERT_GT (l.driver.heard.size(), before) << "the first pass after the start is silent";
            EXPECT_EQ (l.driver.heard[before].note, kKick);
            EXPECT_NEAR (l.driver.heard[before].dueTicks, startTick, kTol);

            // And the loop goes on from there, a bar at a time.
            l.driver.runUntilTick (startTick + 1920 + 1);
            const auto kicks = heardOf (l.driver, kKick);
            ASSERT_EQ (kicks.size(), 9u);
            EXPECT_NEAR (kicks.back().dueTicks, startTick + 1920.0, kTol);
        }
    }

    // A pattern without length, stopped after its hit, starts with it too
    // and still repeats once a bar, time moving on between its repeats.
    Loaded z (120, StyleSet (styleFile ({ { 0, kKick, 100 } }), styleFile ({ { 0, kTom, 90 } }),
                             styleFile ({ { 0, kSnare, 80 } }), styleFile ({ { 0, kCrash, 70 } })));
    z.driver.runUntilTick (300);
    z.engine.rewind();
    z.engine.resetForRhythmStart();
    const double startTick = z.driver.gridTicks();
    for (int i = 0; i < 2 * 480 + 10; ++i)
        ASSERT_TRUE (z.driver.pass());
    const auto kicks = heardOf (z.driver, kKick);
    ASSERT_EQ (kicks.size(), 4u);
    EXPECT_NEAR (kicks[1].dueTicks, startTick, kTol);
    EXPECT_NEAR (kicks[2].dueTicks, startTick + 480.0, kTol);
    EXPECT_NEAR (kicks[3].dueTicks, startTick + 960.0, kTol);
}

TEST (RhythmPass, EndingPlaysFromItsPlaceInTheBarAndEndsTheRhythm)
{
    Loaded l (120);
    l.driver.runUntilTick (250);
    l.engine.startEnding();
    EXPECT_TRUE (l.engine.isEndingActive());
    int passes = 0;
    while (l.driver.pass())
        ASSERT_LT (++passes, 1000);

    const auto crashes = heardOf (l.driver, kCrash);
    ASSERT_EQ (crashes.size(), 1u); // only the crash at 360 lies after position 250
    EXPECT_EQ (crashes[0].velocity, 73);
    EXPECT_NEAR (crashes[0].dueTicks, 360.0, kTol);
    EXPECT_FALSE (l.engine.isEndingActive());
    EXPECT_EQ (l.engine.mainTick, 0);
    EXPECT_EQ (l.engine.mainIndex, 0u);
    for (const auto& h : heardOf (l.driver, kHat))
        EXPECT_LE (h.dueTicks, 250.0); // the pattern falls silent under the ending
}

TEST (RhythmPass, StopKeepsTheEndingAndThePendingPatternForTheNextStart)
{
    Loaded l (120);
    l.driver.runUntilTick (100);
    l.engine.startEnding();
    l.driver.runUntilTick (200); // the crash at 120 has played
    ASSERT_EQ (heardOf (l.driver, kCrash).size(), 1u);

    // Stop (rewind), then start again: the ending goes on where it stopped.
    l.engine.rewind();
    l.engine.resetForRhythmStart();
    int passes = 0;
    while (l.driver.pass())
        ASSERT_LT (++passes, 1000);
    EXPECT_EQ (heardOf (l.driver, kCrash).size(), 3u);

    // A pattern asked for while stopped takes over at the first bar start.
    Loaded p (120);
    p.engine.requestVariation (RhythmEngine::patternB);
    p.driver.runUntilTick (2);
    EXPECT_EQ (p.engine.currentPattern(), RhythmEngine::patternB);
    EXPECT_EQ (heardOf (p.driver, kKick).size(), 0u);
    ASSERT_EQ (heardOf (p.driver, kSnare).size(), 1u);
}

TEST (RhythmPass, NoteOnAndNoteOffInOnePassAreNotPlayed)
{
    Loaded l (120, StyleSet (styleFile ({ { 0, kKick, 100 }, { 0, kKick, 0 }, { 0, kSnare, 90 }, { 1880, kHat, 10 } }),
                             styleFile ({}), styleFile ({}), styleFile ({})));
    int32_t advance = 0;
    l.engine.rhythmPass (l.driver.slots, 1000, advance);
    EXPECT_EQ (l.driver.slots.state (kKick), rhythm::DrumNoteSlots::noteOffSeen);
    EXPECT_EQ (l.driver.slots.state (kSnare), rhythm::DrumNoteSlots::waiting);
    EXPECT_EQ (l.driver.slots.velocity (kSnare), 90);
}

TEST (RhythmPass, ANoteOffInALaterPassLeavesAnUndrainedHitWaiting)
{
    // The drain may run late; the hit is then played late, not lost.
    Loaded l (200, StyleSet (styleFile ({ { 0, kKick, 100 }, { 1, kKick, 0 }, { 1880, kHat, 10 } }),
                             styleFile ({}), styleFile ({}), styleFile ({})));
    int32_t advance = 0;
    l.engine.rhythmPass (l.driver.slots, 1000, advance);
    l.engine.rhythmPass (l.driver.slots, 3500, advance);
    rhythm::DrumNoteSlots::Slot hit;
    ASSERT_TRUE (l.driver.slots.take (kKick, hit));
    EXPECT_EQ (hit.velocity, 100);
    EXPECT_EQ (hit.due, 1000);
}

TEST (RhythmPass, NotesOfEightyEightAndAboveAreNotEmitted)
{
    Loaded l (120, StyleSet (styleFile ({ { 0, 87, 100 }, { 0, 88, 100 }, { 0, 127, 100 }, { 1880, kHat, 10 } }),
                             styleFile ({}), styleFile ({}), styleFile ({})));
    l.driver.pass();
    ASSERT_EQ (l.driver.heard.size(), 1u);
    EXPECT_EQ (l.driver.heard[0].note, 87);
}

TEST (MetronomePass, AccentsFollowTheMeterAndEveryStartBeginsWithOne)
{
    struct Case { int signature; const char* pattern; };
    for (auto c : { Case { 1, "ANNANNA" }, Case { 4, "ANNNNNANN" }, Case { 0, "ANANA" }, Case { 7, "ANNNNNNNNNNNAN" } })
    {
        RhythmEngine e;
        e.timeSignatureIndex = c.signature;
        e.resetForMetronomeStart();
        rhythm::MetronomeClicks clicks;
        std::string heard;
        rhythm::DueMicros when = 1000;
        auto click = [&]
        {
            e.metronomePass (clicks, ++when);
            rhythm::DueMicros accentDue = 0, normalDue = 0;
            if (clicks.accentClick.take (accentDue))
                heard += 'A';
            if (clicks.normalClick.take (normalDue))
                heard += 'N';
            EXPECT_EQ (accentDue + normalDue, when);
        };
        click();
        click();
        e.resetForMetronomeStart(); // started anew in the middle of a bar
        heard += '|';
        for (size_t i = 0; i < std::strlen (c.pattern); ++i)
            click();
        const std::string expected = std::string (c.pattern).substr (0, 2) + "|" + c.pattern;
        EXPECT_EQ (heard, expected) << "signature " << c.signature;
    }
}

TEST (StyleLoading, EmbeddedStylesGiveTheirTempoFourBeatsAndTheirDivision)
{
    for (int k = 0; k < rhythm::kStyleCount; ++k)
    {
        RhythmEngine e;
        e.loadStyle (&RhythmStyleTable[(size_t) (4 * k)], rhythm::styleListedTempo (k));
        EXPECT_EQ (e.getStyleTempo(), k == 8 ? 90 : k == 13 ? 110 : 120) << rhythm::styleLabel (k);
        EXPECT_EQ (e.getTimeSignatures()[2].beats, 4) << rhythm::styleLabel (k);
        EXPECT_EQ (e.getPpq(), 120);
        for (int part = 0; part < 4; ++part)
            EXPECT_GT (e.getPatternList (part)->events.size(), 1u) << k << " " << part;
    }
}

TEST (StyleLoading, BrokenDivisionTempoAndMeterFallBack)
{
    struct Case { const char* name; int division, bpm, numerator; int wantPpq, wantTempo, wantBeats; };
    const Case cases[] = {
        { "division 0", 0, 120, 4, 120, 120, 4 },
        { "SMPTE division", 0xE728, 120, 4, 120, 120, 4 },
        { "tempo 0", 120, 0, 4, 120, 110, 4 },
        { "numerator 1", 120, 120, 1, 120, 120, 4 },
        { "numerator 0", 120, 120, 0, 120, 120, 4 },
        { "three beats", 96, 100, 3, 96, 100, 3 },
    };
    for (const auto& c : cases)
    {
        auto file = styleFile ({ { 0, kKick, 100 } }, c.bpm, c.division, c.numerator);
        StyleSet s (file, file, file, file);
        RhythmEngine e;
        e.loadStyle (s.table, 110);
        EXPECT_EQ (e.getPpq(), c.wantPpq) << c.name;
        EXPECT_EQ (e.getStyleTempo(), c.wantTempo) << c.name;
        EXPECT_EQ (e.getTimeSignatures()[2].beats, c.wantBeats) << c.name;
        EXPECT_GT (e.getTickLengthMs(), 0.0) << c.name;
    }
}
} // namespace
