#pragma once

#include "state/RecordClock.h"
#include "state/ScoreRecords.h"
#include "score/BarLayout.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace score
{
// What a bar's layout takes from the record clock, read by whoever calls it.
struct SheetInputs
{
    bool finishedBar = false; // the recorder has finished the bar (its finishedBarFlag)
    int32_t rightHandChannel = 0;
    bool optimise = false;

    static SheetInputs from (const RecordClock& clock);
};

// What one bar component shows: the set-bar counter, its number and its layout.
class BarSheet final
{
public:
    // Lays the bar out once it is complete: in.finishedBar says so, or the
    // counter reaches the bar's beats. Returns true when it laid out a
    // finished bar: the caller clears the recorder's finished-bar flag then.
    bool setBar (const ScoreBar& bar, const BarInfo& info, int n, const SheetInputs& in);
    void setBarNumber (int n) { barNumber = n; }

    uint8_t handLayout = 0; // set by the score before each setBar
    int barNumber = 255;
    int x = 80; // left edge in the score's content
    int width() const { return layout.width; }
    bool isEmpty() const { return empty; }
    const BarLayout& getLayout() const { return layout; }

private:
    BarInfo info;
    int setBarCounter = 0;
    bool empty = true;
    BarLayout layout = layoutBar ({}, {}, {});
};

struct TieEntry
{
    int32_t x = 0, y = 0;           // head position in the content
    int32_t startMs = 0, endMs = 0; // within the note's bar
    int32_t bar = 0;                // the bar index k at which it was made
    int32_t note = -1;              // which note of its bar (recorder's order) it is a segment of
    bool carriedOn = false;         // that note continues into the next bar
};

struct TieChain
{
    std::vector<TieEntry> entries;
    uint8_t active = 0;  // two or more linked entries: drawn
    uint8_t closed = 0;  // nothing may join
    uint8_t tieKind = 0; // tie of the note that last joined or opened it
};

struct CursorCheckpoint
{
    int32_t timeMs = 0;
    int32_t x = 0;
};

// One drawn tie arc: the arc image is scaled into (x, y, w, 16).
struct TieSegment
{
    int x = 0, y = 0, w = 0;
};

// The playback cursor: interpolates between note positions by the clock.
class Cursor final
{
public:
    // One 1-ms tick with the clock's state and msClock.
    void tick (const std::vector<CursorCheckpoint>& checkpoints, int state, int32_t msClock);
    // The x the cursor line is painted at in this state, or none.
    std::optional<int> shownX (int state) const;
    // True while ticking can change something (playback with checkpoints, or a reset pending).
    bool needsTicks (const std::vector<CursorCheckpoint>& checkpoints, int state) const;

    int index = 0;
    bool mayMove = false; // set on the first tick outside playback
    int x = 0;
};

bool isPlaybackState (int state);
// The view's x that keeps the cursor 500 px from the view's left edge, when it has passed x 500.
std::optional<int> followViewX (int cursorX);

// The score's content as plain data: bars, their places, tie chains and
// cursor checkpoints. The components only draw what this holds.
class ScoreModel final
{
public:
    static constexpr int kFirstBarX = 80;
    static constexpr int kViewWidth = 1000;

    enum class Added
    {
        nothing,
        firstBar,
        newBar,
        laidOut
    };

    // k is the recorder's bar index at the call. The layout's clock inputs are
    // read here, and the finished-bar flag cleared once it has been used.
    Added addBar (const std::vector<ScoreBar>& bars, const BarInfo& info, int n, int k, RecordClock& clock);
    // After bar k - 1 was laid out: its width into the copy, the newest bar placed,
    // the content sized. Returns the newest bar's width.
    int updateWidth (int k);
    void collectBars();

    // x moved back to just before the start of the bar it falls in (to 0 in
    // the first bar), so that a view from there shows that bar whole, its
    // opening bar line included; x itself when that is more than half a view back.
    int viewXAtBarStart (int x) const;
    static constexpr int kViewMarginBeforeBar = 8;

    int contentWidth = kViewWidth, contentHeight = 400;
    const BarInfo& barInfo() const { return info; }
    const std::vector<std::unique_ptr<BarSheet>>& sheets() const { return bars; }
    const std::vector<ScoreBar>& copy() const { return barsCopy; }
    const std::vector<TieChain>& tieChains() const { return chains; }
    const std::vector<CursorCheckpoint>& checkpoints() const { return cursorCheckpoints; }
    // The tie arcs that meet [x0, x1), found without walking the whole score.
    std::vector<TieSegment> tiesMeeting (int x0, int x1) const;

    Cursor cursor;

private:
    int xOfBar (int index); // 80 + the copy's widths before it
    // The copy's width of bar `bar` (or the bar itself) changed: the sums after it are stale.
    void widthChanged (size_t bar) { summedBars = std::min (summedBars, bar); }
    void extendTieChains (int b, int k, const BarSheet& sheet, const std::vector<ScoreNote>& recorded);
    void linkTie (const TieEntry& entry, uint8_t tie, bool continuedFromPreviousBar);
    void addSegment (const TieEntry& from, const TieEntry& to);

    BarInfo info;
    std::vector<std::unique_ptr<BarSheet>> bars;
    std::vector<ScoreBar> barsCopy;
    std::vector<TieChain> chains;
    // The chains a tie of bar k can still join or close, in scan order: those
    // whose last entry is in bar k - 1 or later. Older ones never change again.
    std::vector<size_t> liveChains;
    // widthSums[i]: the copy's widths of bars 0..i-1, valid for i <= summedBars;
    // only the newest bars change, so each bar is summed about once.
    std::vector<int64_t> widthSums { 0 };
    size_t summedBars = 0;
    std::vector<CursorCheckpoint> cursorCheckpoints;
    std::vector<TieSegment> segments; // sorted by x
    int widestSegment = 0;
};
} // namespace score
