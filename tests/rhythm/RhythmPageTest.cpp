// The rhythm page as a player meets it, with a fake sink in place of the
// sampler. The rhythm thread runs for real where a test starts it, on the
// test's own clock where a test needs it to stand; waits pump the message
// loop until a condition holds.
#include "app/AppTestSupport.h"
#include "state/PianoState.h"
#include "rhythm/FakeDrumSink.h"
#include "rhythm/RhythmTestStyles.h"
#include "rhythm/ThreadHandClock.h"
#include "pages/drumwindow.h"
#include "state/SamplerSoundIndex.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using rhythm::RhythmEngine;
using rhythmtest::FakeDrumSink;

struct Page
{
    Page()
    {
        DrumNoteTable.clear();
        rhythmEnded = 0;
        page.setSink (&sink);
        apptest::deliverPendingMessages(); // the tempo control's and the volume's first notifications
    }
    ~Page()
    {
        page.stopThreads();
        DrumNoteTable.clear();
        rhythmEnded = 0;
        MetronomeClickFlags.accentClick.clear();
        MetronomeClickFlags.normalClick.clear();
        pianoParameters = PianoParameterBlock {};
        samplerSoundIndex = 0;
    }

    void click (juce::Button& b)
    {
        b.triggerClick();
        ASSERT_TRUE (apptest::deliverPendingMessages());
    }

    // A short style of our own, so that endings and fills take a moment.
    void loadShortStyle()
    {
        page.rhythm().engine.loadStyle (shortStyle.table, 120);
        page.rhythm().setTempo (200);
    }

    FakeDrumSink sink;
    drumwindow page;
    rhythmtest::StyleSet shortStyle { rhythmtest::styleFile ({ { 0, 36, 100 }, { 240, 42, 60 }, { 1800, 42, 61 } }),
                                      rhythmtest::styleFile ({ { 0, 45, 90 }, { 120, 47, 91 } }),
                                      rhythmtest::styleFile ({ { 0, 38, 80 }, { 240, 44, 70 }, { 1800, 44, 71 } }),
                                      rhythmtest::styleFile ({ { 0, 49, 70 }, { 120, 51, 71 } }) };
};

TEST (RhythmPage, StartsOnEightBeatAtOneHundredTwentyWithA)
{
    Page p;
    EXPECT_EQ (p.page.getCurrentStyle(), 0);
    EXPECT_TRUE (p.page.styleButton (0).getToggleState());
    EXPECT_TRUE (p.page.buttonA().getToggleState());
    EXPECT_EQ (p.page.tempoControl().getValue(), 120);
    EXPECT_EQ (p.page.rhythm().engine.getTempo(), 120);
    EXPECT_EQ (p.page.tempoPanel().metronome().engine.getTempo(), 120);
    EXPECT_FLOAT_EQ (p.page.getRhythmVolume(), 1.0f);
    EXPECT_FALSE (p.page.isPlaying());

    // The style already loaded: nothing but the lit button.
    p.click (p.page.styleButton (0));
    EXPECT_TRUE (p.page.styleButton (0).getToggleState());
    EXPECT_TRUE (p.sink.notes.empty());
}

TEST (RhythmPage, ChoosingAStyleWhilePlayingRestartsItAtItsTempoKeepingTheVariation)
{
    Page p;
    p.click (p.page.buttonB()); // stopped: B is pending at once
    EXPECT_EQ (p.page.rhythm().engine.pendingPattern(), RhythmEngine::patternB);
    p.click (p.page.startStopButton());
    ASSERT_TRUE (p.page.isPlaying());
    ASSERT_TRUE (apptest::pumpUntil ([&] { return p.page.rhythm().engine.currentPattern() == RhythmEngine::patternB; }));
    ASSERT_TRUE (apptest::pumpUntil ([&] { return p.page.buttonB().getToggleState(); }));

    p.sink.notes.clear();
    p.click (p.page.styleButton (8)); // Bossa Nova
    EXPECT_EQ (p.page.getCurrentStyle(), 8);
    EXPECT_EQ (p.page.tempoControl().getValue(), 90);
    EXPECT_EQ (p.page.rhythm().engine.getTempo(), 90);
    EXPECT_EQ (p.page.tempoPanel().metronome().engine.getTempo(), 90);
    EXPECT_EQ (pianoParameters.tempo, 90);
    EXPECT_TRUE (p.page.isPlaying());
    EXPECT_TRUE (p.page.startStopButton().getToggleState());
    EXPECT_EQ (p.page.rhythm().engine.currentPattern(), RhythmEngine::patternB);
    EXPECT_FALSE (p.page.styleButton (0).getToggleState());

    // Every drum note was silenced at once before the restart.
    std::set<int> silenced;
    for (const auto& n : p.sink.notes)
        if (n.dueMs < 0 && n.velocity == 0.0f)
            silenced.insert (n.note);
    EXPECT_EQ (silenced.size(), 88u);
    EXPECT_GE (p.sink.cancels, 1);

    // The new style's hits arrive, each with its due time.
    ASSERT_TRUE (apptest::pumpUntil ([&] { return ! p.sink.soundingNotes().empty(); }));
    EXPECT_GT (p.sink.soundingNotes()[0].dueMs, 0.0);
    p.click (p.page.startStopButton());
    EXPECT_FALSE (p.page.isPlaying());
}

// The rhythm thread runs on the test's clock, so B is pressed while the fill
// plays, and the bar line comes only when the test steps the clock to it.
TEST (RhythmPage, BDuringAFillIsIgnored)
{
    Page p;
    p.loadShortStyle();
    auto& engine = p.page.rhythm().engine;
    rhythmtest::ThreadHandClock clock (p.page.rhythm(), 500000.0);
    const double tickMs = engine.getTickLengthMs();
    const double barMs = 480 * tickMs; // the short style counts 120 ticks a beat
    p.click (p.page.buttonB());
    p.click (p.page.startStopButton());
    ASSERT_TRUE (apptest::pumpUntil ([&] { return engine.currentPattern() == RhythmEngine::patternB; }));

    p.click (p.page.fillButton()); // from B the fill leads to A
    EXPECT_TRUE (p.page.fillButton().getToggleState());
    EXPECT_FALSE (p.page.buttonA().getToggleState());
    EXPECT_FALSE (p.page.buttonB().getToggleState());
    // A waiting means the thread has started the fill.
    const auto fillStarted = [&] { return engine.pendingPattern() == RhythmEngine::patternA && engine.isFillActive(); };
    ASSERT_TRUE (clock.stepUntil (fillStarted, barMs, tickMs));
    p.click (p.page.buttonB());
    ASSERT_TRUE (clock.stepUntil ([&] { return engine.pendingPattern() == RhythmEngine::noPattern; }, 2 * barMs, 2 * tickMs));
    EXPECT_EQ (engine.currentPattern(), RhythmEngine::patternA);
    ASSERT_TRUE (apptest::pumpUntil ([&] { return ! p.page.fillButton().getToggleState(); }));
    ASSERT_TRUE (apptest::pumpUntil ([&] { return p.page.buttonA().getToggleState(); }));
    EXPECT_FALSE (p.page.buttonB().getToggleState());
}

// The passes run on this thread, so a fill lands exactly where the test puts
// it in the bar; the page's own timer drains and lights as it does in play.
TEST (RhythmPage, ThePatternThatPlaysIsLitOnceAFillEnds)
{
    for (int fillAt : { 150, 400 }) // inside the bar; on its last beat, where the switch comes at once
    {
        SCOPED_TRACE (fillAt);
        Page p;
        p.loadShortStyle();
        // Held by a clock that stands, the thread makes only the start's own
        // passes before it is stopped.
        rhythmtest::ThreadHandClock clock (p.page.rhythm(), 500000.0);
        p.click (p.page.startStopButton());
        p.page.rhythm().stopThread (1000);
        ASSERT_TRUE (p.page.isPlaying());

        auto& engine = p.page.rhythm().engine;
        int32_t advance = 0;
        rhythm::DueMicros due = rhythm::nowMicros();
        auto pass = [&] { engine.rhythmPass (DrumNoteTable, due += 1000, advance); };
        while (engine.mainTick < 480 + fillAt)
            pass();

        p.click (p.page.fillButton()); // from A the fill leads to B
        // A fill's tick-0 hit comes a pass late (after a pre-roll pass, two),
        // on its own place in the grid.
        for (int i = 0; i < 4 && DrumNoteTable.state (45) != rhythm::DrumNoteSlots::waiting; ++i)
            pass();
        if (fillAt >= 360)
        {
            // The first tom drained means the page has seen the switch.
            ASSERT_TRUE (apptest::pumpUntil ([&]
            {
                for (const auto& n : p.sink.soundingNotes())
                    if (n.note == 45)
                        return true;
                return false;
            }));
        }
        for (int i = 0; i < 1000 && (engine.isFillActive() || engine.pendingPattern() != RhythmEngine::noPattern); ++i)
            pass();
        ASSERT_EQ (engine.currentPattern(), RhythmEngine::patternB);
        ASSERT_TRUE (apptest::pumpUntil ([&] { return ! p.page.fillButton().getToggleState(); }));
        ASSERT_TRUE (apptest::deliverPendingMessages());
        EXPECT_TRUE (p.page.buttonB().getToggleState());
        EXPECT_FALSE (p.page.buttonA().getToggleState());
    }
}

TEST (RhythmPage, ItsTimerRunsOnlyWhileTheRhythmPlaysOrAPatternWaits)
{
    Page p;
    EXPECT_FALSE (p.page.isTimerRunning());
    p.click (p.page.buttonB()); // asked for while stopped: it blinks
    EXPECT_TRUE (p.page.isTimerRunning());

    p.click (p.page.startStopButton());
    EXPECT_TRUE (p.page.isTimerRunning());
    ASSERT_TRUE (apptest::pumpUntil ([&] { return p.page.buttonB().getToggleState(); }));
    p.click (p.page.startStopButton());
    ASSERT_TRUE (apptest::pumpUntil ([&] { return ! p.page.isTimerRunning(); }));
    EXPECT_EQ (p.page.buttonB().getButtonText(), "B");
}

TEST (RhythmPage, EndThenStopThenStartPlaysTheRestOfTheEndingAndStops)
{
    Page p;
    p.loadShortStyle();
    {
        // The clock stands after the start's own passes: the ending's first
        // hit is played and its second is not yet due when STOP is pressed.
        rhythmtest::ThreadHandClock clock (p.page.rhythm(), 500000.0);
        p.click (p.page.endButton()); // asked for while stopped: it plays from the bar's start
        p.click (p.page.startStopButton());
        EXPECT_TRUE (p.page.endButton().getToggleState());
        ASSERT_TRUE (apptest::pumpUntil ([&]
        {
            for (const auto& n : p.sink.soundingNotes())
                if (n.note == 49)
                    return true;
            return false;
        }));
        p.click (p.page.startStopButton()); // stop in the middle of the ending
        EXPECT_FALSE (p.page.isPlaying());
        EXPECT_TRUE (p.page.rhythm().engine.isEndingActive());
    }

    p.page.rhythm().setTempo (200);
    p.sink.notes.clear();
    p.click (p.page.startStopButton());
    ASSERT_TRUE (apptest::pumpUntil ([&] { return ! p.page.isPlaying(); }, 30000));
    EXPECT_FALSE (p.page.endButton().getToggleState());
    EXPECT_FALSE (p.page.startStopButton().getToggleState());
    EXPECT_TRUE (p.page.buttonA().getToggleState());
    const auto played = p.sink.soundingNotes();
    ASSERT_EQ (played.size(), 1u); // the ride of the ending's second beat, nothing of A
    EXPECT_EQ (played[0].note, 51);
}

TEST (RhythmPage, RhythmAndMetronomeExcludeEachOther)
{
    Page p;
    p.click (p.page.startStopButton());
    ASSERT_TRUE (p.page.isPlaying());
    const size_t before = p.sink.notes.size();
    p.click (p.page.metronomeButton());
    EXPECT_FALSE (p.page.isPlaying());
    EXPECT_FALSE (p.page.rhythm().isThreadRunning());
    EXPECT_TRUE (p.page.tempoPanel().isPlaying());
    EXPECT_TRUE (p.page.tempoPanel().playButton().getToggleState());
    EXPECT_EQ (samplerSoundIndex.load(), 15);

    // The metronome's clicks reach the sink through the panel and blink the button.
    auto clicks = [&]
    {
        // What sounds from the first metronome click on (a rhythm hit
        // drained before the click was handled may come first).
        std::vector<FakeDrumSink::Note> out;
        for (size_t i = before; i < p.sink.notes.size(); ++i)
            if (p.sink.notes[i].velocity > 0.0f && (! out.empty() || p.sink.notes[i].note < 2))
                out.push_back (p.sink.notes[i]);
        return out;
    };
    ASSERT_TRUE (apptest::pumpUntil ([&] { return clicks().size() >= 2; }));
    EXPECT_EQ (clicks()[0].note, 1); // a start begins with the accent
    for (const auto& n : clicks())
        EXPECT_LT (n.note, 2) << "a rhythm hit after the metronome started";

    p.click (p.page.startStopButton());
    EXPECT_TRUE (p.page.isPlaying());
    EXPECT_FALSE (p.page.tempoPanel().isPlaying());
    EXPECT_FALSE (p.page.metronomeButton().getToggleState());

    p.page.stopAndReset(); // leaving the page
    EXPECT_FALSE (p.page.isPlaying());
    EXPECT_FALSE (p.page.rhythm().isThreadRunning());
}

TEST (RhythmPage, TheDrainPlaysEachHitOnceAtItsDueTimeAndChokesTheHiHat)
{
    Page p;
    p.page.volumeSlider().setValue (50, juce::sendNotificationSync);
    DrumNoteTable.noteOn (42, 127, 7000000);
    DrumNoteTable.noteOn (44, 100, 7500000);
    p.page.timerCallback();
    p.page.timerCallback();

    struct Want { int note; float velocity; double dueMs; };
    const Want want[] = { { 46, 0.0f, 7000 }, { 26, 0.0f, 7000 }, { 22, 0.0f, 7000 }, { 42, 0.0f, 7000 },
                          { 42, 0.5f, 7000 }, { 44, 100 / 127.0f * 0.5f, 7500 } };
    ASSERT_EQ (p.sink.notes.size(), std::size (want));
    for (size_t i = 0; i < std::size (want); ++i)
    {
        EXPECT_EQ (p.sink.notes[i].note, want[i].note) << i;
        EXPECT_FLOAT_EQ (p.sink.notes[i].velocity, want[i].velocity) << i;
        EXPECT_DOUBLE_EQ (p.sink.notes[i].dueMs, want[i].dueMs) << i;
    }
    EXPECT_EQ (DrumNoteTable.state (42), rhythm::DrumNoteSlots::played);
}

TEST (RhythmPage, AStopLeavesNoWaitingHitBehind)
{
    Page p;
    DrumNoteTable.noteOn (36, 100, 1000);
    p.page.stopRhythm();
    p.sink.notes.clear();
    p.page.timerCallback();
    EXPECT_TRUE (p.sink.notes.empty());
    EXPECT_EQ (DrumNoteTable.state (36), rhythm::DrumNoteSlots::noteOffSeen);
}

TEST (RhythmPage, HitsWrittenAsTheRhythmEndsDuringADrainAreStillPlayed)
{
    // The thread writes its last hits and then says it ended, and both can
    // fall within one drain of the page. Were the end taken after the drain,
    // the page would stop its timer with those hits still waiting.
    Page p;
    rhythm::DrumNoteSlots elsewhere;
    std::atomic<uint8_t> elsewhereEnded { 0 };
    // The real thread plays on, but writes where the page does not look;
    // its last moments are played by hand below.
    p.page.rhythm().noteSink = &elsewhere;
    p.page.rhythm().endedFlag = &elsewhereEnded;
    p.click (p.page.startStopButton());
    ASSERT_TRUE (p.page.isPlaying());

    // While the drain hands over the hi-tom, the bass drum (a note the drain
    // has passed) is written and the end told.
    p.sink.onPlayAt = [&] (int note)
    {
        if (note == 50)
        {
            DrumNoteTable.noteOn (36, 100, 9000000);
            rhythmEnded = 1;
        }
    };
    DrumNoteTable.noteOn (50, 90, 8000000);
    ASSERT_TRUE (apptest::pumpUntil ([&] { return ! p.page.isTimerRunning(); }));
    EXPECT_FALSE (p.page.isPlaying());
    EXPECT_FALSE (p.page.startStopButton().getToggleState());
    const auto played = p.sink.soundingNotes();
    ASSERT_EQ (played.size(), 2u);
    EXPECT_EQ (played[0].note, 50);
    EXPECT_EQ (played[1].note, 36);
    EXPECT_DOUBLE_EQ (played[1].dueMs, 9000);
    p.page.stopThreads(); // before the tables it writes go
}

TEST (RhythmPage, TappingSetsTheTempoEverywhere)
{
    Page p;
    int64_t now = 50000;
    p.page.tapClock = [&] { return now; };
    for (int i = 0; i < 4; ++i, now += 625)
        p.page.tapTempo();
    EXPECT_EQ (p.page.tempoControl().getValue(), 96);
    EXPECT_EQ (p.page.rhythm().engine.getTempo(), 96);
    EXPECT_EQ (p.page.tempoPanel().metronome().engine.getTempo(), 96);
    EXPECT_EQ (pianoParameters.tempo, 96);

    p.page.tempoControl().plusButton().triggerClick();
    ASSERT_TRUE (apptest::deliverPendingMessages());
    EXPECT_EQ (p.page.rhythm().engine.getTempo(), 97);
}
} // namespace
