#pragma once

#include "rhythm/DrumSink.h"
#include "rhythm/RhythmShared.h"

namespace rhythm
{
// Hands every waiting hit of the table to the sink at its due time, in note
// order: a hi-hat hit first silences the hi-hats still ringing (notes 46, 26,
// 22 and 42), and each velocity is scaled by the rhythm volume (0..1).
// Returns the number of hits handed over. Message thread.
int drainDrumNotes (DrumNoteSlots& table, DrumSink& sink, float rhythmVolume);
} // namespace rhythm
