#include "sound/NoteSchedule.h"

#include <cmath>

namespace sound
{
namespace
{
// A callback this far from where the frame count puts it means the device
// restarted: the clock starts again from it. A callback that is merely late
// (a busy machine) moves nothing: the frames it renders still play in turn.
constexpr double kResyncMs = 250.0;
// How much of each callback's deviation the clock takes in, and at most how
// far one callback moves it: enough to follow a device clock that runs a
// little fast or slow (about 2 ms per second), too little for one late
// callback, or a run of them, to shift the notes.
constexpr double kFollow = 0.01;
constexpr double kMaxStepMs = 0.02;
} // namespace

NoteSchedule::NoteSchedule() : nowMs ([] { return juce::Time::getMillisecondCounterHiRes(); })
{
    waiting.reserve (kCapacity);
    remaining.reserve (kCapacity);
}

double NoteSchedule::latencyMs (int blockSize, double sampleRate) noexcept
{
    return (sampleRate > 0.0 ? 1000.0 * blockSize / sampleRate : 0.0) + kHandOverMs;
}

void NoteSchedule::add (const juce::MidiMessage& message, double dueMs)
{
    const juce::ScopedLock sl (lock);
    if (waiting.size() >= kCapacity)
    {
        ++dropped;
        return;
    }
    waiting.push_back ({ message, dueMs });
}

void NoteSchedule::clear()
{
    const juce::ScopedLock sl (lock);
    waiting.clear();
}

int NoteSchedule::waitingCount() const
{
    const juce::ScopedLock sl (lock);
    return (int) waiting.size();
}

std::vector<int> NoteSchedule::waitingNotes() const
{
    const juce::ScopedLock sl (lock);
    std::vector<int> notes;
    for (const auto& e : waiting)
        notes.push_back (e.message.getNoteNumber());
    return notes;
}

std::vector<NoteSchedule::WaitingNote> NoteSchedule::waitingNotesWithTimes() const
{
    const juce::ScopedLock sl (lock);
    std::vector<WaitingNote> notes;
    for (const auto& e : waiting)
        notes.push_back ({ e.message.getNoteNumber(), e.dueMs });
    return notes;
}

void NoteSchedule::takeBlock (juce::MidiBuffer& out, int numSamples, double sampleRate)
{
    if (numSamples <= 0 || ! (sampleRate > 0.0))
        return;

    const double now = nowMs();
    const double expected = blockClockMs + lastBlockMs;
    if (blockClockMs < 0.0 || std::abs (now - expected) > kResyncMs)
        blockClockMs = now;
    else
        blockClockMs = expected + juce::jlimit (-kMaxStepMs, kMaxStepMs, kFollow * (now - expected));
    lastBlockMs = 1000.0 * numSamples / sampleRate;

    const double windowStart = blockClockMs - latencyMs (numSamples, sampleRate);
    const double windowEnd = windowStart + lastBlockMs;

    const juce::ScopedLock sl (lock);
    if (waiting.empty())
        return;
    remaining.clear();
    for (auto& e : waiting)
    {
        if (e.dueMs >= windowEnd)
        {
            remaining.push_back (std::move (e));
            continue;
        }
        const auto offset = (int) std::floor ((e.dueMs - windowStart) * sampleRate / 1000.0);
        out.addEvent (e.message, juce::jlimit (0, numSamples - 1, offset));
    }
    waiting.swap (remaining);
}
} // namespace sound
