#pragma once

#include "score/DrawList.h"

#include <string>

namespace scoretest
{
// What one staff of a drawn bar adds up to, read from the pictures alone as
// a musician reads them: a head's value from its shape, its stem's flags and
// beams; a chord counts once; a whole rest alone on a staff is the whole bar.
struct StaffBeats
{
    int sixteenths = 0; // notes and rests together
    int restSixteenths = 0;
    bool wholeBarRest = false;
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
} // namespace scoretest
