#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <vector>

namespace sound
{
// Notes handed to the sampler with the time they are due (milliseconds of
// juce::Time::getMillisecondCounterHiRes), placed at their own sample inside
// the block that plays that time. Every note sounds a fixed latency after it
// is due, so the spacing of the hits is the spacing of their due times, not
// of the timer that hands them over.
//
// The block clock follows the device: it counts the frames rendered from the
// first callback on and is pulled gently towards the callback times, so one
// late callback moves nothing and a device that stalls is taken up afresh.
class NoteSchedule
{
public:
    NoteSchedule();

    // Message thread (any thread). A note due in the past plays at the start
    // of the next block. Beyond kCapacity waiting notes, new ones are dropped.
    void add (const juce::MidiMessage& message, double dueMs);

    // Any thread: forgets every note not yet played.
    void clear();

    // Audio thread: moves the notes due within this block into out, at their
    // sample offsets, in the order they were added.
    void takeBlock (juce::MidiBuffer& out, int numSamples, double sampleRate);

    // The time from a note's due time to its sound, before the device's own
    // output latency.
    static double latencyMs (int blockSize, double sampleRate) noexcept;

    // The clock the block times are read from; tests give one of their own.
    // Set before rendering starts.
    std::function<double()> nowMs;

    int waitingCount() const;
    // The note numbers of the notes waiting, in order (for tests).
    std::vector<int> waitingNotes() const;
    // The same with the time each is due (for tests).
    struct WaitingNote
    {
        int note;
        double dueMs;
    };
    std::vector<WaitingNote> waitingNotesWithTimes() const;
    int droppedCount() const noexcept { return dropped.load(); }

    static constexpr size_t kCapacity = 1024;
    // Room for the hand-over (timer period, message-thread hiccups) before a
    // note must be in the schedule; part of latencyMs.
    static constexpr double kHandOverMs = 15.0;

private:
    struct Entry
    {
        juce::MidiMessage message;
        double dueMs;
    };

    juce::CriticalSection lock;
    std::vector<Entry> waiting;   // reserved once; never grows past kCapacity
    std::vector<Entry> remaining; // scratch of the audio thread
    double blockClockMs = -1.0;   // the host time of the current callback, smoothed
    double lastBlockMs = 0.0;
    std::atomic<int> dropped { 0 };
};
} // namespace sound
