/*
 * Passes drum hits and metronome clicks between threads without locks. Each drum slot is one
 * 64-bit atomic word: state in the top byte, velocity in the next and the due time in the low 48
 * bits. The rhythm thread stores note-ons and changes note-offs with compare-exchange, and take
 * marks a waiting hit played only if the word has not changed. A click flag keeps its raised bit
 * at bit 63 and the due time below it.
 */
#include "state/RhythmFlags.h"

#include <juce_core/juce_core.h>

namespace rhythm
{
namespace
{
// 2^48 microseconds is about 8.9 years of counter time; pack cuts due times to this, so noteOff
// masks the caller's time the same way before comparing.
constexpr uint64_t kDueMask = (uint64_t (1) << 48) - 1;
constexpr uint64_t kRaised = uint64_t (1) << 63;

bool validNote (int note) noexcept { return note >= 0 && note < kDrumNotes; }
} // namespace

DueMicros nowMicros() noexcept
{
    return (DueMicros) (juce::Time::getMillisecondCounterHiRes() * 1000.0);
}

DrumNoteSlots::DrumNoteSlots() noexcept
{
    clear();
}

uint64_t DrumNoteSlots::pack (const Slot& s) noexcept
{
    return (uint64_t (s.state) << 56) | (uint64_t (s.velocity) << 48) | (uint64_t (s.due) & kDueMask);
}

DrumNoteSlots::Slot DrumNoteSlots::unpack (uint64_t word) noexcept
{
    return { uint8_t (word >> 56), uint8_t (word >> 48), DueMicros (word & kDueMask) };
}

void DrumNoteSlots::noteOn (int note, uint8_t velocity, DueMicros due) noexcept
{
    if (validNote (note))
        slots[(size_t) note].store (pack ({ waiting, velocity, due }), std::memory_order_release);
}

void DrumNoteSlots::noteOff (int note, DueMicros due) noexcept
{
    if (! validNote (note))
        return;
    // Only the state changes; the velocity stays as the last note-on left it.
    auto& slot = slots[(size_t) note];
    auto word = slot.load (std::memory_order_acquire);
    for (;;)
    {
        auto s = unpack (word);
        // A waiting note-on due at another time stays; only one due at the same masked time, or a
        // slot that is not waiting, becomes noteOffSeen.
        if (s.state == waiting && s.due != (due & DueMicros (kDueMask)))
            return;
        s.state = noteOffSeen;
        // When the exchange fails, word is reloaded with the current value and the checks run
        // again on it.
        if (slot.compare_exchange_weak (word, pack (s), std::memory_order_acq_rel))
            return;
    }
}

DrumNoteSlots::Slot DrumNoteSlots::read (int note) const noexcept
{
    return validNote (note) ? unpack (slots[(size_t) note].load (std::memory_order_acquire)) : Slot {};
}

bool DrumNoteSlots::take (int note, Slot& hit) noexcept
{
    if (! validNote (note))
        return false;
    auto& slot = slots[(size_t) note];
    auto word = slot.load (std::memory_order_acquire);
    hit = unpack (word);
    if (hit.state != waiting)
        return false;
    auto marked = hit;
    marked.state = played;
    return slot.compare_exchange_strong (word, pack (marked), std::memory_order_acq_rel);
}

void DrumNoteSlots::clear() noexcept
{
    for (auto& s : slots)
        s.store (0, std::memory_order_release);
}

void ClickFlag::raise (DueMicros due) noexcept
{
    word.store (kRaised | (uint64_t (due) & ~kRaised), std::memory_order_release);
}

bool ClickFlag::take (DueMicros& due) noexcept
{
    // Reading and clearing in one exchange means that when two panels take at once, only one sees
    // the raised bit.
    const auto w = word.exchange (0, std::memory_order_acq_rel);
    due = DueMicros (w & ~kRaised);
    return (w & kRaised) != 0;
}

bool ClickFlag::isRaised() const noexcept
{
    return (word.load (std::memory_order_acquire) & kRaised) != 0;
}

void ClickFlag::clear() noexcept
{
    word.store (0, std::memory_order_release);
}
} // namespace rhythm
