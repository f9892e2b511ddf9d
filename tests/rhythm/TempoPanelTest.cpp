// Tap tempo, the tempo control and the tempo panel in both modes, with a
// fake owner and a fake sink in place of the record page and the sampler.
#include "app/AppTestSupport.h"
#include "state/PianoState.h"
#include "state/RecordClock.h"
#include "rhythm/FakeDrumSink.h"
#include "rhythm/TapTempo.h"
#include "rhythm/ThreadHandClock.h"
#include "sound/SoundTestSupport.h"
#include "widgets/AudioSynthesiserDemo.h"
#include "widgets/SynthSink.h"
#include "widgets/tempojiajianzhuanyong.h"
#include "widgets/tempowindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <tuple>
#include <string>

namespace
{
using rhythmtest::FakeDrumSink;

TEST (TapTempo, TheMeanOfTheLastIntervalsGivesTheTempo)
{
    struct Case
    {
        const char* name;
        std::vector<int64_t> taps;
        std::vector<std::optional<int>> results;
    };
    const Case cases[] = {
        { "120 BPM", { 1000, 1500, 2000, 2500 }, { {}, {}, 120, 120 } },
        { "across a wall-clock minute", { 59750, 60250, 60750 }, { {}, {}, 120 } },
        { "mean of two, then of three", { 0, 375, 1000, 1250 }, { {}, {}, 120, 144 } },
        { "only the last three count", { 0, 1000, 2000, 2500, 3000, 3500 }, { {}, {}, 60, 72, 90, 120 } },
        { "too fast is 200", { 0, 100, 200 }, { {}, {}, 200 } },
        { "too slow is 40", { 0, 1900, 3800 }, { {}, {}, 40 } },
        { "same millisecond ignored", { 0, 500, 500, 1000 }, { {}, {}, {}, 120 } },
        { "a pause of 2 s starts anew", { 0, 500, 2500, 3000, 3500 }, { {}, {}, {}, {}, 120 } },
    };
    for (const auto& c : cases)
    {
        rhythm::TapTempo taps;
        for (size_t i = 0; i < c.taps.size(); ++i)
            EXPECT_EQ (taps.tap (c.taps[i]), c.results[i]) << c.name << ", tap " << i;
    }
}

struct CallCounter final : tempojiajianzhuanyongcallback
{
    void tempoChanged (tempojiajianzhuanyong* c) override { values.push_back (c->getValue()); }
    std::vector<int> values;
};

TEST (TempoControl, ShowsTheValueAndKeepsToItsRange)
{
    CallCounter owner;
    tempojiajianzhuanyong control (&owner);
    control.setRange();
    control.setValue (120);
    EXPECT_EQ (control.valueLabel().getText(), "120 BPM");
    control.setValue (39);
    control.setValue (201);
    EXPECT_EQ (control.getValue(), 120);
    ASSERT_TRUE (apptest::deliverPendingMessages());
    EXPECT_EQ (owner.values, std::vector<int> ({ 120 })); // the slider's echo of setValue (120)
}

TEST (TempoControl, PlusAndMinusStepOnceAndTellTheOwnerTwice)
{
    struct Case { int start; bool plus; int want; std::vector<int> heard; };
    for (auto c : { Case { 120, true, 121, { 121, 121 } }, Case { 200, true, 200, { 200 } },
                    Case { 40, false, 40, { 40 } }, Case { 41, false, 40, { 40, 40 } } })
    {
        CallCounter owner;
        tempojiajianzhuanyong control (&owner);
        control.setRange();
        control.setValue (c.start);
        ASSERT_TRUE (apptest::deliverPendingMessages());
        owner.values.clear();
        (c.plus ? control.plusButton() : control.minusButton()).triggerClick();
        ASSERT_TRUE (apptest::deliverPendingMessages());
        ASSERT_TRUE (apptest::deliverPendingMessages());
        EXPECT_EQ (control.getValue(), c.want) << c.start;
        EXPECT_EQ (owner.values, c.heard) << c.start;
        EXPECT_EQ (control.valueLabel().getText(), juce::String (c.want) + " BPM");
    }
}

struct FakeRecordPage final : TempoPanelOwner
{
    void tempoPanelChanged (const juce::String& name, int kind, int value) override
    {
        calls.push_back ({ name, kind, value });
    }
    void hideTempoPanel() override { ++hides; }

    struct Call
    {
        juce::String name;
        int kind, value;
        bool operator== (const Call& o) const { return name == o.name && kind == o.kind && value == o.value; }
    };
    std::vector<Call> calls;
    int hides = 0;
};

// Restores what the panel writes into the shared state.
struct SharedStateGuard
{
    ~SharedStateGuard()
    {
        pianoParameters = PianoParameterBlock {};
        metronomeClickVolume = 127;
        recordClickFlags.accentClick = 0;
        recordClickFlags.normalClick = 0;
        MetronomeClickFlags.accentClick.clear();
        MetronomeClickFlags.normalClick.clear();
    }
};

struct RecordPanel
{
    RecordPanel()
    {
        panel.setName ("tempowindowname2");
        panel.setSink (&sink);
        panel.recordOwner = &page;
        panel.setMode (tempowindow::recordMode);
        panel.tempoSlider().setValue (120, juce::dontSendNotification);
        panel.volumeSlider().setValue (127, juce::dontSendNotification);
    }
    SharedStateGuard guard;
    FakeRecordPage page;
    FakeDrumSink sink;
    tempowindow panel;
};

struct RhythmOwner final : TempoPanelRhythmOwner
{
    void blinkMetronomeButton (int) override { ++blinks; }
    void metronomeStateChanged (bool playing) override { states.push_back (playing); }
    std::vector<bool> states;
    void hideTempoPanel() override { ++hides; }
    void stopRhythm() override { ++stops; }
    int blinks = 0, hides = 0, stops = 0;
};

// The rhythm page's panel as the page sets it up.
struct RhythmPanel
{
    RhythmPanel()
    {
        panel.setName ("tempowindowname1");
        panel.setSink (&sink);
        panel.rhythmOwner = &owner;
        panel.setMode (tempowindow::rhythmMode);
        panel.hideForRhythmPage();
    }
    SharedStateGuard guard;
    RhythmOwner owner;
    FakeDrumSink sink;
    tempowindow panel;
};

TEST (TempoPanelRecordMode, OffersFourMetersAndReportsThemByTheRecordPagesIndex)
{
    RecordPanel r;
    for (int code = 0; code < rhythm::kTimeSignatureCodes; ++code)
        EXPECT_EQ (r.panel.signatureButton (code).isVisible(), code == 2 || code == 3 || code == 4 || code == 6) << code;

    struct Case { int code; int index; };
    for (auto c : { Case { 3, 2 }, Case { 2, 1 }, Case { 6, 3 }, Case { 4, 0 } })
    {
        r.page.calls.clear();
        r.panel.signatureButton (c.code).triggerClick();
        ASSERT_TRUE (apptest::deliverPendingMessages());
        ASSERT_EQ (r.page.calls.size(), 1u) << c.code;
        EXPECT_EQ (r.page.calls[0], (FakeRecordPage::Call { "tempowindowname2", 0, c.index }));
        EXPECT_EQ (pianoParameters.timeSignature, c.code);
        EXPECT_TRUE (r.panel.signatureButton (c.code).getToggleState());
    }
}

TEST (TempoPanelRecordMode, ParameterSixtyFourLocksTheMeter)
{
    RecordPanel r;
    pianoParameters.timeSignature = 4;
    pianoParameters.id64 = 1;
    r.panel.signatureButton (3).triggerClick();
    ASSERT_TRUE (apptest::deliverPendingMessages());
    EXPECT_TRUE (r.page.calls.empty());
    EXPECT_EQ (pianoParameters.timeSignature, 4);
}

TEST (TempoPanelRecordMode, TempoGoesToTheRecordPageAndTheOwnMetronomeOnly)
{
    RecordPanel r;
    const int rhythmPageTempo = pianoParameters.tempo;
    r.panel.tempoSlider().setValue (97, juce::sendNotificationSync);
    ASSERT_EQ (r.page.calls.size(), 1u);
    EXPECT_EQ (r.page.calls[0], (FakeRecordPage::Call { "tempowindowname2", 1, 97 }));
    EXPECT_EQ (r.panel.metronome().engine.getTempo(), 97);
    EXPECT_EQ (pianoParameters.tempo, rhythmPageTempo);
    EXPECT_EQ (r.panel.tempoValueLabel().getText(), "97\nbpm");
    EXPECT_EQ (r.panel.getTempo(), 97);

    // Three taps 500 ms apart report 120.
    int64_t now = 10000;
    r.panel.tapClock = [&] { return now; };
    for (int i = 0; i < 3; ++i, now += 500)
    {
        r.panel.tapButton().triggerClick();
        ASSERT_TRUE (apptest::deliverPendingMessages());
    }
    EXPECT_EQ (r.page.calls.back(), (FakeRecordPage::Call { "tempowindowname2", 1, 120 }));
}

TEST (TempoPanelRecordMode, RecordClicksPlayAtTheClickVolumeEvenBeforeTheSliderMoves)
{
    RecordPanel r;
    ASSERT_EQ (metronomeClickVolume.load(), 127);
    recordClickFlags.accentClick = 1;
    r.panel.timerCallback();
    recordClickFlags.normalClick = 1;
    r.panel.volumeSlider().setValue (64, juce::sendNotificationSync);
    r.panel.timerCallback();
    ASSERT_EQ (r.sink.notes.size(), 2u);
    EXPECT_EQ (r.sink.notes[0].note, 1);
    EXPECT_FLOAT_EQ (r.sink.notes[0].velocity, 1.0f);
    EXPECT_EQ (r.sink.notes[1].note, 0);
    EXPECT_FLOAT_EQ (r.sink.notes[1].velocity, 64 / 127.0f);
    EXPECT_EQ (recordClickFlags.accentClick.load(), 0);

    // The record page's panel leaves the metronome clicks to the rhythm page's.
    MetronomeClickFlags.accentClick.raise (5000);
    r.panel.timerCallback();
    EXPECT_EQ (r.sink.notes.size(), 2u);

    r.panel.closeButton().triggerClick();
    ASSERT_TRUE (apptest::deliverPendingMessages());
    EXPECT_EQ (r.page.hides, 1);
}

// Play on the record page's panel clicks the tempo and meter the panel
// shows, however they came there: the dial turned, a meter pressed (also one
// the locked meter only lights), or the page moving the dial silently.
TEST (TempoPanelRecordMode, PlayClicksTheShownTempoAndMeter)
{
    struct Case { const char* name; int code; int bpm; bool silently; bool meterLocked; const char* bar; };
    const Case cases[] = {
        { "3/4 at 80", 3, 80, false, false, "ANNANNA" },
        { "6/4 at 150", 6, 150, false, false, "ANNNNNANN" },
        { "2/4 at 66, dial moved by the page", 2, 66, true, false, "ANANA" },
        { "4/4 at 280 plays the top tempo", 4, 280, false, false, "ANNNANNNA" },
        { "3/4 lit while ParameterId 64 locks the meter", 3, 100, false, true, "ANNANNA" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecordPanel r;
        pianoParameters.id64 = c.meterLocked ? 1 : 0;
        if (c.code != 4)
        {
            r.panel.signatureButton (c.code).triggerClick();
            ASSERT_TRUE (apptest::deliverPendingMessages());
        }
        if (c.silently)
            r.panel.showSliders (c.bpm, 127);
        else
            r.panel.tempoSlider().setValue (c.bpm, juce::sendNotificationSync);
        ASSERT_EQ (r.panel.tempoValueLabel().getText().getIntValue(), c.bpm);

        r.panel.playButton().triggerClick();
        ASSERT_TRUE (apptest::deliverPendingMessages());
        ASSERT_TRUE (r.panel.isPlaying());
        r.panel.stopMetronome();

        // The clicks the started metronome makes, pass by pass.
        auto& engine = r.panel.metronome().engine;
        EXPECT_DOUBLE_EQ (engine.getClickPeriodMs(), 60000.0 / c.bpm);
        engine.resetForMetronomeStart();
        rhythm::MetronomeClicks clicks;
        std::string bar;
        for (size_t i = 0; i < std::strlen (c.bar); ++i)
        {
            engine.metronomePass (clicks, 0);
            rhythm::DueMicros due = 0;
            bar += clicks.accentClick.take (due) ? 'A' : clicks.normalClick.take (due) ? 'N' : '-';
        }
        EXPECT_EQ (bar, c.bar);
    }
}

TEST (TempoPanelRhythmMode, MetersSetTheMetronomeAndClicksPlayAtTheirDueTime)
{
    RhythmPanel r;
    auto& panel = r.panel;
    EXPECT_EQ (panel.metronome().engine.timeSignatureIndex.load(), 2); // starts in 4/4
    EXPECT_FALSE (panel.tempoSlider().isVisible());

    struct Case { int code; int signature; };
    for (auto c : { Case { 8, 4 }, Case { 0, 4 }, Case { 3, 1 }, Case { 11, 7 }, Case { 6, 7 } })
    {
        panel.selectTimeSignature (c.code);
        EXPECT_EQ (panel.metronome().engine.timeSignatureIndex.load(), c.signature) << c.code;
    }

    panel.volume = 100;
    MetronomeClickFlags.accentClick.raise (2500000);
    MetronomeClickFlags.normalClick.raise (3000000);
    panel.timerCallback();
    ASSERT_EQ (r.sink.notes.size(), 2u);
    EXPECT_EQ (r.sink.notes[0].note, 1);
    EXPECT_DOUBLE_EQ (r.sink.notes[0].dueMs, 2500.0);
    EXPECT_FLOAT_EQ (r.sink.notes[0].velocity, 100 / 127.0f);
    EXPECT_EQ (r.sink.notes[1].note, 0);
    EXPECT_DOUBLE_EQ (r.sink.notes[1].dueMs, 3000.0);
    EXPECT_EQ (r.owner.blinks, 2);
    panel.timerCallback(); // played once only
    EXPECT_EQ (r.sink.notes.size(), 2u);

    panel.setTempo (90);
    EXPECT_EQ (panel.metronome().engine.getTempo(), 90);
    EXPECT_EQ (pianoParameters.tempo, 90);

    panel.closeButton().triggerClick();
    ASSERT_TRUE (apptest::deliverPendingMessages());
    EXPECT_EQ (r.owner.hides, 1);
    EXPECT_EQ (r.owner.stops, 1);
}

TEST (TempoPanelRhythmMode, AStopSilencesTheClicksNotYetSounded)
{
    RhythmPanel r;
    auto& panel = r.panel;
    panel.setTempo (200);

    panel.startMetronome();
    ASSERT_TRUE (apptest::pumpUntil ([&] { return ! r.sink.soundingNotes().empty(); }));
    const int cancelsBefore = r.sink.cancels;

    // The thread has just raised the next click, due a look-ahead from now.
    MetronomeClickFlags.normalClick.raise (rhythm::nowMicros() + 40000);
    panel.stopMetronome();
    EXPECT_FALSE (MetronomeClickFlags.accentClick.isRaised());
    EXPECT_FALSE (MetronomeClickFlags.normalClick.isRaised());
    EXPECT_GT (r.sink.cancels, cancelsBefore) << "clicks already with the sampler still sound";

    const size_t sounded = r.sink.soundingNotes().size();
    panel.timerCallback();
    EXPECT_EQ (r.sink.soundingNotes().size(), sounded);
}

// Idle panels cost nothing: each polls its click flags only while its own
// metronome runs; a record clock tells the record page's panel of each
// click it raises.
TEST (TempoPanel, PollsOnlyWhileAClockThatClicksRuns)
{
    RhythmPanel rhythm;
    auto& rhythmPanel = rhythm.panel;
    auto& rhythmSink = rhythm.sink;
    RecordPanel r;
    ASSERT_TRUE (apptest::deliverPendingMessages());
    EXPECT_FALSE (rhythmPanel.isTimerRunning());
    EXPECT_FALSE (r.panel.isTimerRunning());

    // Each panel's metronome, heard through that panel alone; the record
    // page's at its click volume.
    metronomeClickVolume = 90;
    for (const auto& heard : { std::tuple { &rhythmPanel, &rhythmSink, rhythmPanel.volume / 127.0f },
                               std::tuple { &r.panel, &r.sink, 90 / 127.0f } })
    {
        // Named copies, not a structured binding: the lambdas below capture them.
        auto* const panel = std::get<0> (heard);
        auto* const sink = std::get<1> (heard);
        const float velocity = std::get<2> (heard);
        // On a clock that stands, the start's own pass is the one click made
        // before the stop, however late the panel's timer comes to drain it.
        rhythmtest::ThreadHandClock clock (panel->metronome(), 500000.0);
        panel->startMetronome();
        EXPECT_TRUE (panel->isTimerRunning());
        ASSERT_TRUE (apptest::pumpUntil ([&] { return ! sink->soundingNotes().empty(); }));
        EXPECT_EQ (sink->soundingNotes().front().note, 1);
        EXPECT_FLOAT_EQ (sink->soundingNotes().front().velocity, velocity);
        panel->stopMetronome();
        ASSERT_TRUE (apptest::pumpUntil ([&] { return ! panel->isTimerRunning(); }));
    }
    EXPECT_EQ (rhythmSink.soundingNotes().size() + r.sink.soundingNotes().size(), 2u)
        << "a click played by both panels, or none at all";

    // A record clock's click, as the clock thread tells it: played at once
    // by one panel, with no timer started.
    const auto stateBefore = recordClock.state.load();
    recordClock.state = RecordClock::recording;
    recordClickFlags.accentClick = 1;
    recordClickFlags.clicked.sendChangeMessage();
    ASSERT_TRUE (apptest::pumpUntil ([&] { return recordClickFlags.accentClick.load() == 0; }));
    EXPECT_EQ (rhythmSink.soundingNotes().size() + r.sink.soundingNotes().size(), 3u);
    EXPECT_EQ ((rhythmSink.notes.back().dueMs < 0 ? rhythmSink.notes : r.sink.notes).back().note, 1) << "the accent, at once";
    EXPECT_FALSE (rhythmPanel.isTimerRunning());
    EXPECT_FALSE (r.panel.isTimerRunning());
    recordClock.state = stateBefore;
    rhythmPanel.stopThreads();
}

// A click of the record clock, raised and told as its thread does, sounds
// once on the one sampler both pages' panels play on: at the click volume,
// neither doubled nor lost, with or without the rhythm page's panel; a click
// told once is not heard again with the next.
TEST (TempoPanel, ARecordClockClickSoundsOnceOnTheSampler)
{
    constexpr double kRate = 48000.0;
    constexpr int kFrames = 4096;
    constexpr int kClickVolume = 90;
    const std::pair<std::atomic<uint8_t>*, int> clicks[] = { { &recordClickFlags.accentClick, 1 },
                                                             { &recordClickFlags.normalClick, 0 } };

    // The accent, then the other beat, each played once straight on a sampler.
    std::vector<juce::AudioBuffer<float>> once;
    {
        auto synth = soundtest::makeOfflineSynth (kRate);
        rhythm::SynthSink direct (synth.get());
        for (auto [flag, note] : clicks)
        {
            direct.playNow (note, kClickVolume / 127.0f);
            once.push_back (soundtest::render (*synth, kFrames));
            ASSERT_TRUE (soundtest::anyNonZero (once.back(), 0, kFrames));
        }
    }
    auto largestDifference = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float most = 0.0f;
        for (int c = 0; c < std::min (a.getNumChannels(), b.getNumChannels()); ++c)
            for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
                most = std::max (most, std::abs (a.getSample (c, i) - b.getSample (c, i)));
        return most;
    };

    for (const bool rhythmPageToo : { true, false })
    {
        SCOPED_TRACE (rhythmPageToo ? "both pages' panels" : "the record page's panel alone");
        auto synth = soundtest::makeOfflineSynth (kRate);
        std::optional<RhythmPanel> rhythm;
        if (rhythmPageToo)
        {
            rhythm.emplace();
            rhythm->panel.setSink (nullptr);
            rhythm->panel.setSynth (synth.get());
        }
        RecordPanel record;
        record.panel.setSink (nullptr);
        record.panel.setSynth (synth.get());
        metronomeClickVolume = kClickVolume;

        for (size_t i = 0; i < std::size (clicks); ++i)
        {
            auto* flag = clicks[i].first;
            *flag = 1;
            recordClickFlags.clicked.sendChangeMessage();
            ASSERT_TRUE (apptest::pumpUntil ([flag] { return flag->load() == 0; })) << "the click was not played";
            EXPECT_LT (largestDifference (soundtest::render (*synth, kFrames), once[i]), 1.0e-6f) << "click " << i;
        }
        if (rhythm)
            rhythm->panel.stopThreads();
        record.panel.stopThreads();
    }
}

// After a page or the window closing stopped the threads, nothing starts the
// metronome again: neither the play button nor the rhythm page.
TEST (TempoPanel, NoMetronomeStartsAfterTheThreadsStopped)
{
    RhythmPanel rhythm;
    RecordPanel record;
    for (auto* panel : { &rhythm.panel, &record.panel })
    {
        SCOPED_TRACE (panel->getName());
        panel->stopThreads();
        panel->playButton().triggerClick();
        ASSERT_TRUE (apptest::deliverPendingMessages());
        panel->startMetronome();
        EXPECT_FALSE (panel->metronome().isThreadRunning());
        EXPECT_FALSE (panel->isTimerRunning());
        EXPECT_FALSE (panel->isPlaying());
        EXPECT_FALSE (panel->playButton().getToggleState());
    }
    EXPECT_TRUE (rhythm.owner.states.empty()) << "the rhythm page was told of a metronome that never ran";
}

// A metronome that plays when the window closes or the piano is lost stops
// there: no click waiting or handed to the sampler sounds after, and the
// panel shows it stopped.
TEST (TempoPanel, StoppingTheThreadsSilencesAPlayingMetronome)
{
    RhythmPanel rhythm;
    RecordPanel record;
    const std::pair<tempowindow*, FakeDrumSink*> panels[] = { { &rhythm.panel, &rhythm.sink }, { &record.panel, &record.sink } };
    for (const auto& [panel, sink] : panels)
    {
        SCOPED_TRACE (panel->getName());
        panel->playButton().triggerClick();
        ASSERT_TRUE (apptest::deliverPendingMessages());
        ASSERT_TRUE (panel->isPlaying());
        auto& clicks = *panel->metronome().clickSink;
        clicks.normalClick.raise (1); // as the thread raises one the panel has not played yet
        const int cancels = sink->cancels;

        panel->stopThreads();
        EXPECT_FALSE (panel->metronome().isThreadRunning());
        EXPECT_FALSE (panel->isPlaying());
        EXPECT_FALSE (panel->playButton().getToggleState());
        EXPECT_EQ (sink->cancels, cancels + 1) << "clicks already handed to the sampler still sound";
        EXPECT_FALSE (clicks.normalClick.isRaised() || clicks.accentClick.isRaised()) << "a raised click is still waiting";
    }
}
} // namespace
