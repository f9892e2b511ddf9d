#pragma once

#include "link/PianoSender.h"
#include "state/RecordClock.h"
#include "state/ScoreRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// Where one clock tick's output goes: the piano and the click flags.
class TickSinks
{
public:
    virtual ~TickSinks() = default;
    virtual bool hasLink() const = 0;                                // clock thread
    virtual void send (uint8_t status, uint8_t data1, uint8_t data2) = 0; // clock thread
    virtual void click (bool accent) = 0;                            // clock thread, inside a tick: no lock
    // The ticks of one wake-up raised one or more clicks. Clock thread,
    // after the ticks: may post.
    virtual void clicksRaised() {}
    // A beat or bar line of a count-in or recording has passed, or the
    // state changed. Clock thread.
    virtual void beatPassed() {}
};

// Told by the clock thread at each beat and bar line (and state change), so
// that the page needs no fast timer of its own.
class ClockBeatListener
{
public:
    virtual ~ClockBeatListener() = default;
    virtual void clockBeat() = 0; // clock thread: post, never wait
};

// What the clock thread plays and counts. The message thread writes it only
// while the thread is stopped; handMask may change at any time.
struct ClockFields
{
    static constexpr uint8_t kEmptySlot = 255;
    static constexpr int kHeldSlots = 10;

    struct HeldNotes
    {
        std::array<uint8_t, kHeldSlots> keys;
        uint8_t next = 0;
        HeldNotes() { keys.fill (kEmptySlot); }
    };

    BarInfo barInfo;
    uint8_t handMode = 0; // 0 as recorded; 1 lesson: hands by channel, all on channel 1
    std::vector<RecordEvent> events;
    int32_t playIndex = 0;
    int32_t playbackBarCount = 0;
    int32_t barMsCounter = 1;
    int32_t countInPending = 1;
    std::atomic<uint8_t> handMask { 3 }; // bit 0 left hand sounds, bit 1 right hand
    HeldNotes left, right;
};

// What every start does: the first event next, no bar begun.
void armClockStart (ClockFields& f);

// Which ticks run when, apart from any thread: tick k is due k ms after
// begin(). Every tick runs, in order, through TimeThread::tick(); between
// two ticks that act it may instead sleep through the quiet ones (which only
// move msClock and msInBar) and run them back to back when the acting one
// is due, publishing a segment from which readers compute the clock as if
// every tick had run on time. A caller late for the tick that acts catches
// up exactly, unless it is more than kLateNs late (the thread was held up:
// a suspend, a debugger); then the clock re-bases so that tick is due now,
// and what follows is delayed by the hold-up instead of played in a burst.
class ClockPacer final
{
public:
    enum class Pace : uint8_t { everyTick, sleepBetween };
    static constexpr int64_t kTickNs = 1000000;
    static constexpr int64_t kLateNs = 20 * kTickNs; // the most a late caller catches up
    static constexpr int64_t kMaxQuietTicks = 1000; // wakes at least once a second

    ClockPacer (ClockFields& f, RecordClock& c, TickSinks& s, Pace p) : fields (f), clock (c), out (s), pace (p) {}

    void begin (int64_t nowNs);
    // Runs every tick due by nowNs, publishes the clock's segment, tells
    // the sinks of clicks and beats once, and returns when the next tick
    // that acts is due (every tick: when the next tick is due).
    int64_t runDue (int64_t nowNs);

    int64_t ticksRun = 0;
    int64_t lateWakes = 0; // wakes more than kLateNs after the tick that acts was due: each re-based

private:
    ClockFields& fields;
    RecordClock& clock;
    TickSinks& out;
    const Pace pace;
    int64_t base = 0, next = 0, acting = 0; // next: the tick to run; acting: the next tick that acts
};

// The thread that paces the tick on the monotonic clock (see ClockPacer).
// It waits on a condition variable that stop() signals, so a stop is taken
// at once. Nothing another thread may change while it runs (the hands, the
// metronome switch, the link) is read outside a tick that acts, so nothing
// else needs to wake it.
class TimeThread final : public juce::Thread, private TickSinks
{
public:
    explicit TimeThread (RecordClock& clock = recordClock, RecordClickFlags& clicks = recordClickFlags);
    ~TimeThread() override;

    // One millisecond of the record, playback and lesson clock, as a plain
    // function of the fields, the clock and the sinks. Allocates nothing,
    // takes no lock. Clock thread (tests call it directly).
    static void tick (ClockFields& f, RecordClock& clock, TickSinks& out);
    static void playEvent (ClockFields& f, const RecordClock& clock, TickSinks& out, uint8_t status, uint8_t data1, uint8_t data2);
    static void countInClick (const ClockFields& f, TickSinks& out, int beat);
    // How many ticks after the last one change nothing but msClock and
    // msInBar (each by 0 or 1, as segmentAfter says), given the fields and
    // the clock as it left them; at most ClockPacer::kMaxQuietTicks.
    static int64_t quietTicksAfter (const ClockFields& f, const RecordClock& clock);
    // The clock as the last tick left it, due at dueNs, for readers.
    static RecordClock::Segment segmentAfter (const ClockFields& f, const RecordClock& clock, int64_t dueNs, int64_t quietTicks);

    // Message thread. Joins a running thread first, then starts from the
    // first event with the bar count at 0.
    void start();
    // Message thread. Signals the thread and joins it; the ticks due by then
    // have run.
    void stop();

    // Sleeping between ticks that act, or every millisecond (the way the
    // clock ran before; tests and the benchmark compare the two). Set while
    // the thread is stopped.
    std::atomic<ClockPacer::Pace> pace { ClockPacer::Pace::sleepBetween };
    std::atomic<ClockBeatListener*> beatListener { nullptr };

    ClockFields fields;
    std::atomic<PianoSender*> link { nullptr }; // the piano or null; must outlive the running thread

    // Counters for benchmarks and tests; any thread. ticksRun counts from
    // the last start; the others from construction.
    std::atomic<int64_t> ticksRun { 0 }, lateWakes { 0 }, wakes { 0 };

private:
    void run() override;
    bool hasLink() const override { return link.load (std::memory_order_relaxed) != nullptr; }
    void send (uint8_t status, uint8_t data1, uint8_t data2) override;
    void click (bool accent) override;
    void clicksRaised() override;
    void beatPassed() override;

    RecordClock& clock;
    RecordClickFlags& clickFlags;
    std::mutex wakeLock;
    std::condition_variable wake;
    bool stopRequested = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimeThread)
};
