#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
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

    struct BarPosition { int32_t bar; int32_t msInBar; };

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
        return *this;
    }
};

struct RecordClickFlags
{
    std::atomic<uint8_t> accentClick { 0 };
    std::atomic<uint8_t> normalClick { 0 };
    // Told (asynchronously, on the message thread) whenever a clock that
    // raises these flags starts: a tempo panel polls them only while one
    // runs. Any thread may send; listeners are added on the message thread.
    juce::ChangeBroadcaster clockStarted;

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
