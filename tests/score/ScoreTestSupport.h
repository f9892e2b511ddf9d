#pragma once

#include "state/ScoreRecords.h"
#include "score/BarLayout.h"
#include "score/DrawList.h"

#include <ostream>
#include <string>
#include <vector>

namespace scoretest
{
// A note by MIDI number and times within the bar; clockMs defaults to the start.
ScoreNote note (int midi, int startMs, int endMs, uint8_t tie = 0, uint8_t channel = 255);

BarInfo meter (int beatsPerBar, int tempo = 120);

bool contains (const score::DrawList& items, const score::DrawItem& item);
int countOf (const score::DrawList& items, score::DrawKind kind, score::Glyph glyph = score::Glyph::restBlock);
std::string describe (const score::DrawItem& item);
std::string describe (const score::DrawList& items);

// Every item lies inside a bar of this width and the score's height.
bool allInside (const score::DrawList& items, int width);
} // namespace scoretest

namespace score
{
void PrintTo (const DrawItem& item, std::ostream* os);
}
