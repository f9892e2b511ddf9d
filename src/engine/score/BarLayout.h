#pragma once

#include "state/ScoreRecords.h"
#include "score/DrawList.h"

#include <vector>

namespace score
{
struct LayoutOptions
{
    uint8_t handLayout = 0;   // 0 staff by pitch, 1 by channel
    int rightHandChannel = 0; // the treble staff's channel when handLayout is 1
    bool optimise = true;     // snap near-eighths and near-quarters before the grid
    bool finished = true;     // the bar is complete; otherwise it is only marked as having notes
};

struct BarLayout
{
    std::vector<ScoreNote> notes; // laid out (x, y, valueKind, tie, stemDown), sorted by start
    std::vector<int> noteOf;      // per laid-out note: the index of the input note it is a segment of
    int width = 100;
    DrawList items;               // everything the bar draws, in paint order
    bool laidOut = false;         // notation was made (false: whole rests or a bare bar line)
};

constexpr int kBarHeight = 500;
constexpr int kEmptyBarWidth = 100;

// A BarInfo the layout can divide by and size its beat tables from.
bool isLayoutableInfo (const BarInfo& info);

// Turns one bar's notes into notation and its draw list. Pure: the same input
// gives the same output, and nothing outside the result is touched.
BarLayout layoutBar (const std::vector<ScoreNote>& notes, const BarInfo& info, const LayoutOptions& options);
} // namespace score
