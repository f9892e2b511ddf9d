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
    virtual void click (bool accent) = 0;                            // clock thread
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

// The thread that runs the tick once per millisecond of a monotonic clock:
// tick k is due k ms after the start; a late thread catches up at once and
// re-bases when it has fallen more than kRebaseTicks behind. It sleeps on a
// condition variable that stop() signals, so a stop takes no longer than one
// tick.
class TimeThread final : public juce::Thread, private TickSinks
{
public:
    explicit TimeThread (RecordClock& clock = recordClock, RecordClickFlags& clicks = recordClickFlags);
    ~TimeThread() override;

    static constexpr int kRebaseTicks = 20;

    // One millisecond of the record, playback and lesson clock, as a plain
    // function of the fields, the clock and the sinks. Allocates nothing,
    // takes no lock. Clock thread (tests call it directly).
    static void tick (ClockFields& f, RecordClock& clock, TickSinks& out);
    static void playEvent (ClockFields& f, const RecordClock& clock, TickSinks& out, uint8_t status, uint8_t data1, uint8_t data2);
    static void countInClick (const ClockFields& f, TickSinks& out, int beat);

    // Message thread. Joins a running thread first, then starts from the
    // first event with the bar count at 0.
    void start();
    // Message thread. Signals the thread and joins it.
    void stop();

    ClockFields fields;
    std::atomic<PianoSender*> link { nullptr }; // the piano or null; must outlive the running thread

    // Counters for benchmarks and tests; any thread.
    std::atomic<int64_t> ticksRun { 0 }, rebases { 0 };

private:
    void run() override;
    bool hasLink() const override { return link.load (std::memory_order_relaxed) != nullptr; }
    void send (uint8_t status, uint8_t data1, uint8_t data2) override;
    void click (bool accent) override;

    RecordClock& clock;
    RecordClickFlags& clickFlags;
    std::mutex wakeLock;
    std::condition_variable wake;
    bool stopRequested = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimeThread)
};
