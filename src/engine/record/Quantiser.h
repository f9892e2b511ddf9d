#pragma once

#include "state/ScoreRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The quarter-beat grid a recorded bar is written on.
namespace quantiser
{
// One time within a bar, to the grid. Computed in 64 bits so no stored time
// can overflow; a start never lands on or past the bar's end. ScoreNote::kOpen
// passes through.
int32_t quantize (int64_t t, bool isEnd, int32_t msPerBeat, int32_t beatsPerBar);

// Quantises bar b in place: with carry, notes held at the end of bar b-1
// (tie 3) continue through bar b unless bar b has the key; open starts and
// ends become ties or go when shorter than half a beat.
void quantizeBar (std::vector<ScoreBar>& bars, size_t b, const BarInfo& info, bool carry);
} // namespace quantiser
