#pragma once

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>

// The record and playback clock, advanced by the clock thread and read by the
// link (to route played notes) and by the page container (to refuse page
// changes while busy). Each word has one writer at a time.
struct RecordClock
{
    enum State : int32_t { idle = 0, countIn = 1, recording = 2, playback = 4, playbackFinished = 5, lessonPlayback = 132 };

    std::atomic<int32_t> barIndex { 0 };
    std::atomic<int32_t> msClock { 0 };
    std::atomic<int32_t> state { 0 };
    std::atomic<int32_t> nextEventIndex { 0 };
    std::atomic<int32_t> rightHandChannel { 0 };
    std::atomic<int32_t> finishedBarFlag { 0 };
    std::atomic<int32_t> optimisationFlag { 0 };
    std::atomic<int32_t> soundIndex { 0 };
    std::atomic<int32_t> msInBar { 0 };
    // barIndex and msInBar published together, so a reader that loads this
    // once gets a bar and a time inside that bar (high word bar, low word ms).
    std::atomic<uint64_t> barPosition { 0 };
    // Which recorder's clock thread ran the playback that state 5 ends
    // (0: none); a recorder takes state 5 only for its own playback.
    std::atomic<int32_t> playbackOwner { 0 };

private:
    static constexpr uint32_t kSlots = 4, kNoSegment = kSlots;
    struct Slot
    {
        std::atomic<uint32_t> version { 0 };
        std::atomic<int64_t> dueNs { 0 }, quiet { 0 };
        std::atomic<int32_t> state { 0 }, msClock { 0 }, bar { 0 }, msInBar { 0 }, nextEvent { 0 }, slopes { 0 };
    };
    Slot slots[kSlots];
    std::atomic<uint32_t> current { kNoSegment };

public:

    struct BarPosition { int32_t bar; int32_t msInBar; };

    // The clock as a reader sees it: what a thread ticking every millisecond
    // would have made of it by now.
    struct Reading
    {
        int32_t state = 0, msClock = 0, bar = 0, msInBar = 0, nextEventIndex = 0;
    };

    // What the clock thread publishes after a tick that acts: the words as
    // that tick left them, the time it was due, and how many ticks follow
    // that only move msClock and msInBar by their slopes (0 or 1 a tick).
    struct Segment
    {
        int64_t dueNs = 0; // on steadyNowNs()'s base
        Reading at;
        int64_t quietTicks = 0;
        int32_t msClockSlope = 0, msInBarSlope = 0;
    };

    static int64_t steadyNowNs() noexcept
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // Clock thread. A reader never waits for it: the segment goes into a
    // slot no reader is told of yet, and then becomes the current one.
    void publish (const Segment& s) noexcept
    {
        const auto i = (current.load (std::memory_order_relaxed) + 1) % kSlots;
        auto& slot = slots[i];
        const auto v = slot.version.load (std::memory_order_relaxed);
        slot.version.store (v + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
        slot.dueNs.store (s.dueNs, std::memory_order_relaxed);
        slot.quiet.store (s.quietTicks, std::memory_order_relaxed);
        slot.state.store (s.at.state, std::memory_order_relaxed);
        slot.msClock.store (s.at.msClock, std::memory_order_relaxed);
        slot.bar.store (s.at.bar, std::memory_order_relaxed);
        slot.msInBar.store (s.at.msInBar, std::memory_order_relaxed);
        slot.nextEvent.store (s.at.nextEventIndex, std::memory_order_relaxed);
        slot.slopes.store ((s.msClockSlope != 0 ? 1 : 0) | (s.msInBarSlope != 0 ? 2 : 0), std::memory_order_relaxed);
        slot.version.store (v + 2, std::memory_order_release);
        current.store (i, std::memory_order_release);
    }
    // Clock thread, as it ends: readers go back to the words themselves.
    void endSegment() noexcept { current.store (kNoSegment, std::memory_order_release); }

    // any thread: the clock at steady time nowNs.
    Reading read (int64_t nowNs) const noexcept
    {
        // A retry means the thread published twice more while this read ran:
        // it made progress, so the loop ends.
        for (;;)
        {
            const auto i = current.load (std::memory_order_acquire);
            if (i == kNoSegment)
            {
                // No clock thread runs: the words are all there is.
                Reading r;
                const auto pos = readBarPosition();
                r.state = state.load (std::memory_order_relaxed);
                r.msClock = msClock.load (std::memory_order_relaxed);
                r.bar = pos.bar;
                r.msInBar = pos.msInBar;
                r.nextEventIndex = nextEventIndex.load (std::memory_order_relaxed);
                return r;
            }
            const auto& slot = slots[i];
            const auto v = slot.version.load (std::memory_order_acquire);
            if ((v & 1) != 0)
                continue;
            Reading r;
            r.state = slot.state.load (std::memory_order_relaxed);
            r.msClock = slot.msClock.load (std::memory_order_relaxed);
            r.bar = slot.bar.load (std::memory_order_relaxed);
            r.msInBar = slot.msInBar.load (std::memory_order_relaxed);
            r.nextEventIndex = slot.nextEvent.load (std::memory_order_relaxed);
            const auto quiet = slot.quiet.load (std::memory_order_relaxed);
            const auto slopes = slot.slopes.load (std::memory_order_relaxed);
            const auto since = nowNs - slot.dueNs.load (std::memory_order_relaxed);
            std::atomic_thread_fence (std::memory_order_acquire);
            if (slot.version.load (std::memory_order_relaxed) != v)
                continue;
            const int64_t elapsed = since <= 0 ? 0 : std::min<int64_t> (since / 1000000, quiet);
            r.msClock = (int32_t) (r.msClock + ((slopes & 1) != 0 ? elapsed : 0));
            r.msInBar = (int32_t) (r.msInBar + ((slopes & 2) != 0 ? elapsed : 0));
            return r;
        }
    }
    Reading read() const noexcept { return read (steadyNowNs()); } // any thread

    // any thread
    void setBarPosition (int32_t bar, int32_t ms) noexcept
    {
        barIndex.store (bar, std::memory_order_relaxed);
        msInBar.store (ms, std::memory_order_relaxed);
        barPosition.store (((uint64_t) (uint32_t) bar << 32) | (uint32_t) ms, std::memory_order_release);
    }
    // any thread
    BarPosition readBarPosition() const noexcept
    {
        const auto w = barPosition.load (std::memory_order_acquire);
        return { (int32_t) (uint32_t) (w >> 32), (int32_t) (uint32_t) w };
    }
    // States in which a page must not be left and a new take not started.
    static bool isBusyState (int32_t s) noexcept { return s == countIn || s == recording || s == playback || s == lessonPlayback; }

    RecordClock() = default;
    RecordClock& operator= (const RecordClock& other) noexcept
    {
        barIndex = other.barIndex.load();
        msClock = other.msClock.load();
        state = other.state.load();
        nextEventIndex = other.nextEventIndex.load();
        rightHandChannel = other.rightHandChannel.load();
        finishedBarFlag = other.finishedBarFlag.load();
        optimisationFlag = other.optimisationFlag.load();
        soundIndex = other.soundIndex.load();
        msInBar = other.msInBar.load();
        barPosition = other.barPosition.load();
        playbackOwner = other.playbackOwner.load();
        current = kNoSegment; // a copy has no thread ticking it
        return *this;
    }
};

struct RecordClickFlags
{
    std::atomic<uint8_t> accentClick { 0 };
    std::atomic<uint8_t> normalClick { 0 };
    // Told (asynchronously, on the message thread) whenever a clock raises
    // one of these flags: a tempo panel plays the click then, without
    // polling. Any thread may send; listeners are added on the message thread.
    juce::ChangeBroadcaster clicked;

    RecordClickFlags() = default;
    RecordClickFlags& operator= (const RecordClickFlags& other) noexcept
    {
        accentClick = other.accentClick.load();
        normalClick = other.normalClick.load();
        return *this;
    }
};

extern RecordClock recordClock;
extern RecordClickFlags recordClickFlags;
extern std::atomic<int32_t> recordMetronomeOn;
