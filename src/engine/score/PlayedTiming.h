#pragma once

#include "state/ScoreRecords.h"

#include <vector>

namespace score
{
// Evens out the notes of a played bar before they are drawn: a note of about
// an eighth moves to the nearest half beat, one of about a beat to the
// nearest beat, and one that crosses a beat and lasts most of 2, 3 or 4 beats
// is widened to them from its beat's start. A note whose evened value would
// reach past the next onset of its staff or past the bar line keeps the start
// and length it was played (quantised) with.
//
// trebleStaff[i] tells which staff note i is drawn on. Every start must lie
// in the bar and every end between its start and the bar's end; the notes keep
// their order. info must be layoutable.
void evenPlayedNotes (std::vector<ScoreNote>& notes, const std::vector<bool>& trebleStaff, const BarInfo& info);
} // namespace score
