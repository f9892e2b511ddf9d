/*
 * Hands each waiting drum hit from the slot table to the sink as a scheduled note, with hi-hat
 * chokes, volume scaling and microsecond-to-millisecond conversion.
 */
#include "rhythm/DrumDrain.h"

namespace rhythm
{
namespace
{
constexpr int kHatNotes[] = { 46, 26, 22, 42 };

bool isHat (int note)
{
    return note == 22 || note == 26 || note == 42 || note == 46;
}
} // namespace

int drainDrumNotes (DrumNoteSlots& table, DrumSink& sink, float rhythmVolume)
{
    int handed = 0;
    for (int note = 0; note < kDrumNotes; ++note)
    {
        DrumNoteSlots::Slot hit;
        // A note with no waiting hit is skipped, so handed counts only real hits.
        if (! table.take (note, hit))
            continue;
        // The slot's due time is in microseconds, and the sink wants milliseconds: 1500000 becomes
        // 1500.0.
        const double dueMs = (double) hit.due / 1000.0;
        if (isHat (note))
            for (int hat : kHatNotes)
                sink.playAt (hat, 0.0f, dueMs);
        // The hit is handed after the hi-hat silences at the same due time, so a hat note
        // re-sounds. Velocity 100 at volume 0.5 gives 100 / 127 * 0.5, about 0.39.
        sink.playAt (note, hit.velocity / 127.0f * rhythmVolume, dueMs);
        ++handed;
    }
    return handed;
}
} // namespace rhythm
