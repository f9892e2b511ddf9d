#pragma once

#include "rhythm/RhythmEngine.h"
#include "sound/NoteSchedule.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

// The timing thread ("Metro Thread") of the rhythm page (rhythm mode) and of
// each tempo panel (metronome mode). It never plays a sound: each pass hands
// its notes or clicks, with the time they are due, to the shared tables that
// the pages' timers drain. Passes are due at exact times on the monotonic
// millisecond clock, accumulated from the start without rounding; between
// them the thread waits on its event, which a stop interrupts.
//
// Everything here is called on the message thread.
class TimeRunforDrum final : public juce::Thread
{
public:
    TimeRunforDrum();
    ~TimeRunforDrum() override;

    // Stops the thread first if it runs. Style 0..19.
    void loadStyle (int style);
    void setTempo (int bpm);

    void startRhythm();
    void startMetronome();
    void stopMetronome();
    void stopAndRewind();

    void requestVariation (uint8_t pattern) { engine.requestVariation (pattern); }
    void startFill() { engine.startFill(); }
    void startEnding() { engine.startEnding(); }

    // 1: rhythm passes, 0: metronome passes. Set before the first start.
    uint8_t isRhythmMode = 0;
    // 1 from a start until stopMetronome.
    std::atomic<uint8_t> running { 0 };

    rhythm::RhythmEngine engine;

    // Where the passes write; the program's shared tables unless a test
    // gives its own. Set while stopped.
    rhythm::DrumNoteSlots* noteSink = &DrumNoteTable;
    rhythm::MetronomeClicks* clickSink = &MetronomeClickFlags;
    std::atomic<uint8_t>* endedFlag = &rhythmEnded;

    // How far ahead of its due time a pass runs, so that the drain can hand
    // its notes to the sampler before they are due.
    static constexpr double kLookAheadMs = 40.0;

    // The first pass of a start is due this long before the start: the
    // sampler plays every note its hand-over reserve after it is due, and at
    // a start only the drain's own timer needs that room (kDrainSlackMs), so
    // the first hit sounds a block and that slack after Start instead of a
    // look-ahead, a block and the whole reserve. Later passes keep their
    // distance on the grid.
    static constexpr double kDrainSlackMs = 4.0;
    static constexpr double kStartLeadMs = sound::NoteSchedule::kHandOverMs - kDrainSlackMs;
    static double firstDueFor (double startMs) noexcept { return startMs - kStartLeadMs; }

    // Priority of the thread; JUCE's highest.
    static constexpr auto kPriority = juce::Thread::Priority::highest;

    // Counted by the thread, for the benchmark: passes run since the start.
    std::atomic<int64_t> passCount { 0 };

    // The monotonic clock the passes are timed by, in milliseconds; tests
    // give one of their own. Set while stopped.
    std::function<double()> nowMs;

private:
    void run() override; // the rhythm or metronome thread
    void startRunning();

    double firstDueMs = 0.0; // written before the thread starts, read by it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimeRunforDrum)
};
