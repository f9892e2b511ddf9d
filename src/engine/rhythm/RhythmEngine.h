#pragma once

#include "midifile/MidiFileReader.h"
#include "rhythm/RhythmShared.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace rhythm
{
struct TimeSignature
{
    int32_t unit;
    int32_t beats;
};

// What a style file's header and events are allowed to give; anything else
// falls back to these.
constexpr int32_t kFallbackPpq = 120;
constexpr int32_t kFallbackBeats = 4;
constexpr int32_t kMinTempo = 40, kMaxTempo = 200;
// The record page's tempo dial, which its panel's metronome plays as shown.
constexpr int32_t kMinDialTempo = 20, kMaxDialTempo = 280;

// The metronome's meters by signature index: 2/4 3/4 4/4 5/4, the eighth
// meters 6/8 7/8 9/8 12/8 (4..7), and 6/4 (8), which only the record page offers.
constexpr int32_t kTimeSignatures = 9;
constexpr bool isEighthMeter (int32_t timeSignatureIndex) noexcept
{
    return timeSignatureIndex >= 4 && timeSignatureIndex <= 7;
}

// The tempo the passes run at: 200 is played as 199, as the piano does.
int32_t effectiveTempo (int32_t bpm) noexcept;

// The exact length of one tick, one beat and one click, in milliseconds, at
// the tempo the rhythm page plays for a shown bpm.
double tickLengthMs (int32_t bpm, int32_t ppq) noexcept;
double beatLengthMs (int32_t bpm) noexcept;
double clickPeriodMs (int32_t bpm, int32_t timeSignatureIndex) noexcept;

// The rhythm and metronome passes with every counter they keep, free of any
// clock: the thread calls rhythmPass once per tick or metronomePass once per
// click, and tests call them directly.
//
// The message thread talks to a running engine only through requests
// (variation, fill, ending), the tempo and the time-signature index, all
// atomic; the pass applies requests at its start, so none is lost or applied
// half. Loading a style and the start/rewind resets are for a stopped engine.
class RhythmEngine
{
public:
    RhythmEngine();
    ~RhythmEngine();

    enum class PassResult { carryOn, ended };

    // Patterns: 0 A, 1 fill, 2 B, 3 ending.
    enum Pattern : uint8_t { patternA = 0, patternFill = 1, patternB = 2, patternEnding = 3, noPattern = 0xFF };

    // Stopped engine only. Loads the four files of a style; a file that does
    // not load leaves what its reader produced. A tempo outside 40..200 in
    // the file gives listedTempo instead.
    void loadStyle (const StyleFile files[4], int32_t listedTempo);

    // How an asked tempo becomes the tempo played: the rhythm page's rule
    // (40..200, 200 played as 199), or as shown on the record page's dial
    // (20..280). Message thread, while stopped; the tempo is taken again.
    enum class TempoRule : uint8_t { rhythmPage, asShown };
    void setTempoRule (TempoRule rule) noexcept;

    // Any thread.
    void setTempo (int32_t bpm) noexcept;
    int32_t getTempo() const noexcept { return tempo.load(); }
    double getTickLengthMs() const noexcept;
    double getClickPeriodMs() const noexcept;
    int32_t getPreRollTicks() const noexcept { return preRollTicks.load(); }

    // Stopped engine only: the resets of a start and of a rewinding stop.
    void resetForRhythmStart() noexcept;
    void resetForMetronomeStart() noexcept;
    void rewind() noexcept;

    // Message thread; applied at the start of the next pass.
    void requestVariation (uint8_t pattern) noexcept;
    void startFill() noexcept;
    void startEnding() noexcept;

    // One tick of the rhythm: emits due notes into out, with due as their time
    // (or the exact grid time of a note that is a tick behind). advanceTicks
    // says how many ticks of time lie before the next pass: 1, or 0 for the
    // pre-roll passes of a restarted pattern, which sit on its bar line.
    PassResult rhythmPass (DrumNoteSlots& out, DueMicros due, int32_t& advanceTicks);
    // One beat of the metronome.
    void metronomePass (MetronomeClicks& out, DueMicros due) noexcept;

    // What the page reads (any thread).
    uint8_t currentPattern() const noexcept { return uint8_t (variationState.load() & 0xFF); }
    uint8_t pendingPattern() const noexcept;
    bool isFillActive() const noexcept { return fillActive.load() != 0 || fillRequested.load() != 0; }
    bool isEndingActive() const noexcept { return endingActive.load() != 0 || endingRequested.load() != 0; }
    bool takeFillFinished() noexcept { return fillFinished.exchange (0) != 0; }
    bool takeVariationChanged() noexcept { return variationChanged.exchange (0) != 0; }

    const std::array<TimeSignature, kTimeSignatures>& getTimeSignatures() const noexcept { return timeSignatures; }
    int32_t getStyleTempo() const noexcept { return styleTempo; }
    int32_t getPpq() const noexcept { return ppq; }
    const MidiFileTrack* getPatternList (int i) const noexcept { return patternLists[(size_t) i].get(); }

    // The pass's counters, for tests and the thread.
    int32_t beatCounter = 0;
    int32_t beatInBar = 0;
    uint32_t mainIndex = 0, fillIndex = 0, endIndex = 0;
    int32_t mainTick = 0, fillTick = 0, endTick = 0;
    bool mainConsumed = false;
    // From a fill's start to the next bar line the pattern stays silent, also
    // after a fill shorter than the rest of its bar.
    bool mainHeldForFill = false;

    std::atomic<int32_t> timeSignatureIndex { 2 };
    std::atomic<uint32_t> variationState { 0xFF00 }; // low byte current, second byte pending

private:
    void applyRequests() noexcept;
    void applyStartFill() noexcept;
    void applyStartEnding() noexcept;
    int32_t beatsInBar() const noexcept;
    bool switchesAtThisBarLine() const noexcept;
    int32_t barPosition() const noexcept;
    void emit (const MidiFileEvent& e, DrumNoteSlots& out, DueMicros due) const noexcept;
    DueMicros dueOf (uint32_t eventTick, int64_t passTick, DueMicros passDue) const noexcept;

    std::array<TimeSignature, kTimeSignatures> timeSignatures;
    std::array<MidiFileReader, 4> styleReaders;
    std::array<std::unique_ptr<MidiFileTrack>, 4> patternLists;
    int32_t ppq = kFallbackPpq;
    int32_t styleTempo = 120;

    TempoRule tempoRule = TempoRule::rhythmPage;
    std::atomic<int32_t> tempo { 120 };
    std::atomic<int32_t> preRollTicks { 1 };

    std::atomic<uint8_t> fillActive { 0 }, fillFinished { 0 }, endingActive { 0 }, variationChanged { 0 };
    std::atomic<uint8_t> fillRequested { 0 }, endingRequested { 0 };
};
} // namespace rhythm
