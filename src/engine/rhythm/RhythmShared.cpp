#include "rhythm/RhythmShared.h"

#include <EmbeddedResources.h>
#include <juce_core/juce_core.h>

namespace rhythm
{
namespace
{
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
        if (s.state == waiting && s.due != (due & DueMicros (kDueMask)))
            return;
        s.state = noteOffSeen;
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

const char* styleLabel (int style) noexcept
{
    static const char* const labels[kStyleCount] = {
        "8 Beat", "80\xe2\x80\x99s Pop Rock", "8 Beat Country", "8 Beat Rock", "16 Beat", "16 Beat Funk", "Big Band",
        "Shuffle", "Bossa Nova", "Blues", "Disco", "Rock 1", "Rock 2", "Jazz Pop", "Funky", "Love Song", "Rock 3",
        "Rock n Roll", "Smooth Jazz", "Swing",
    };
    return style >= 0 && style < kStyleCount ? labels[style] : "";
}

int32_t styleListedTempo (int style) noexcept
{
    return style == 8 ? 90 : style == 13 ? 110 : 120;
}
} // namespace rhythm

rhythm::DrumNoteSlots DrumNoteTable;
std::atomic<uint8_t> rhythmEnded { 0 };
rhythm::MetronomeClicks MetronomeClickFlags;
std::atomic<uint8_t> metronomeClickVolume { 127 };

#define BRAMWELTON_STYLE(id)                                                                                     \
    rhythm::StyleFile { EmbeddedResources::id##A_mid, (uint32_t) EmbeddedResources::id##A_midSize },              \
        rhythm::StyleFile { EmbeddedResources::id##F_mid, (uint32_t) EmbeddedResources::id##F_midSize },          \
        rhythm::StyleFile { EmbeddedResources::id##B_mid, (uint32_t) EmbeddedResources::id##B_midSize },          \
        rhythm::StyleFile { EmbeddedResources::id##E_mid, (uint32_t) EmbeddedResources::id##E_midSize }

const std::array<rhythm::StyleFile, rhythm::kStyleFiles> RhythmStyleTable = { {
    BRAMWELTON_STYLE (_8Beat),      BRAMWELTON_STYLE (_80sPopRock), BRAMWELTON_STYLE (_8BeatCountry),
    BRAMWELTON_STYLE (_8BeatRock),  BRAMWELTON_STYLE (_16Beat),     BRAMWELTON_STYLE (_16BeatFunk),
    BRAMWELTON_STYLE (BigBand),     BRAMWELTON_STYLE (BlueHawaii),  BRAMWELTON_STYLE (BossaNova),
    BRAMWELTON_STYLE (CoolBlues),   BRAMWELTON_STYLE (Disco),       BRAMWELTON_STYLE (HardRock),
    BRAMWELTON_STYLE (HeartBeat),   BRAMWELTON_STYLE (JazzPop),     BRAMWELTON_STYLE (KoolShuffle),
    BRAMWELTON_STYLE (LoveSong),    BRAMWELTON_STYLE (Rock1),       BRAMWELTON_STYLE (RocknRoll),
    BRAMWELTON_STYLE (SmoothJazz),  BRAMWELTON_STYLE (SwinginBlues),
} };
#undef BRAMWELTON_STYLE
