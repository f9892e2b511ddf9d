#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// What the rhythm and metronome threads hand to the message thread.
namespace rhythm
{
// Notes 0..87 can be handed over; higher notes are never emitted.
constexpr int kDrumNotes = 88;

// A due time: microseconds of juce::Time::getMillisecondCounterHiRes().
using DueMicros = int64_t;

// The current time on the clock the due times use. Any thread.
DueMicros nowMicros() noexcept;

// The rhythm thread's hand-over of drum notes to the page's drain. Each slot
// is one 64-bit word (state, velocity and due time together), so a reader
// never sees a velocity of one hit with the due time of another.
class DrumNoteSlots
{
public:
    enum State : uint8_t { noteOffSeen = 0, waiting = 1, played = 0xFF };

    struct Slot
    {
        uint8_t state = noteOffSeen;
        uint8_t velocity = 0;
        DueMicros due = 0;
    };

    DrumNoteSlots() noexcept;

    // Rhythm thread (or a test driving the pass). Notes outside 0..87 are
    // ignored. A note-off cancels a waiting note-on due at the same time (a
    // hit that ends as it starts is not played); a waiting note-on from an
    // earlier time stays, so a drain that runs late plays it late rather
    // than never.
    void noteOn (int note, uint8_t velocity, DueMicros due) noexcept;
    void noteOff (int note, DueMicros due) noexcept;

    // Any thread.
    Slot read (int note) const noexcept;
    uint8_t state (int note) const noexcept { return read (note).state; }
    uint8_t velocity (int note) const noexcept { return read (note).velocity; }

    // Message thread: takes a waiting note-on and marks it played. False when
    // the slot holds none (or the thread replaced it in between; the next
    // drain takes the new one).
    bool take (int note, Slot& hit) noexcept;

    // Any thread: every slot back to its start state (nothing waiting).
    void clear() noexcept;

private:
    static uint64_t pack (const Slot& s) noexcept;
    static Slot unpack (uint64_t word) noexcept;

    std::array<std::atomic<uint64_t>, kDrumNotes> slots;
};

// One click flag with the time at which its click is due; set by a
// metronome thread, cleared by whichever tempo panel plays it first.
class ClickFlag
{
public:
    void raise (DueMicros due) noexcept;          // metronome thread
    bool take (DueMicros& due) noexcept;          // message thread; true once per raise
    bool isRaised() const noexcept;               // any thread
    void clear() noexcept;                        // any thread

private:
    std::atomic<uint64_t> word { 0 };
};

struct MetronomeClicks
{
    ClickFlag accentClick; // first beat of the bar
    ClickFlag normalClick; // any other beat
};
} // namespace rhythm

// The drum notes the rhythm thread has made due, drained by the rhythm page.
extern rhythm::DrumNoteSlots DrumNoteTable;
// Set by the rhythm thread when an ending has played out; cleared by the page.
extern std::atomic<uint8_t> rhythmEnded;
// Raised by the rhythm page panel's metronome thread, played by that panel
// (the record page's panel keeps its clicks to itself).
extern rhythm::MetronomeClicks MetronomeClickFlags;
// The velocity (0..127) of the record clock's clicks, set by the record
// page's tempo panel; it starts at that panel's volume slider's start value.
extern std::atomic<uint8_t> metronomeClickVolume;
