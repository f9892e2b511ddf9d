#pragma once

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
        return *this;
    }
};

struct RecordClickFlags
{
    std::atomic<uint8_t> accentClick { 0 };
    std::atomic<uint8_t> normalClick { 0 };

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
