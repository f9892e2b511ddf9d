#pragma once

#include "score/DrawList.h"

#include <string>
#include <vector>

namespace scoretest
{
// What one staff of a drawn bar adds up to, read from the pictures alone as
// a musician reads them: a head's value from its shape, its stem's flags and
// beams; a chord counts once; a whole rest alone on a staff is the whole bar.
struct DrawnValue
{
    int x = 0; // a chord's column (its stem less 8, or a whole note's head); a rest's left edge
    int sixteenths = 0;
    bool rest = false;
};

struct StaffBeats
{
    int sixteenths = 0; // notes and rests together
    int restSixteenths = 0;
    bool wholeBarRest = false;
    std::vector<DrawnValue> values; // left to right
    std::string problem; // a head without a stem, an unknown picture; empty if none
};

struct DrawnBeats
{
    StaffBeats treble, bass;
};

// barWidth tells the bar line from the stems.
DrawnBeats readDrawnBeats (const score::DrawList& items, int barWidth);

// The staff's total in sixteenths against a bar of beatsPerBar quarters.
inline int heldSixteenths (const StaffBeats& s, int beatsPerBar)
{
    return s.wholeBarRest ? 4 * beatsPerBar : s.sixteenths;
}
// Reads the bar as a musician counts it: in each staff a value starts where
// the values left of it end, and heads drawn in one column of the two staves
// sound together, so a head further right starts later. Whatever breaks this
// (a value reaching past the next onset of its staff, past the bar line, or
// a staff that does not fill its bar) is described; empty if nothing does.
std::string rhythmProblems (const DrawnBeats& drawn, int beatsPerBar);
} // namespace scoretest
