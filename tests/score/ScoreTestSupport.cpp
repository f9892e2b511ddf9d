/*
 * Helpers for the score tests: building notes and meters, replaying a lesson through the recorder,
 * and comparing and printing draw lists. note and meter fill only the fields the tests use.
 * describe, countOf and allInside read DrawItems, and PrintTo makes gtest print a failing item
 * through describe.
 */
#include "ScoreTestSupport.h"

#include <algorithm>

namespace scoretest
{
ScoreNote note (int midi, int startMs, int endMs, uint8_t tie, uint8_t channel)
{
    ScoreNote n;
    // Keys count from MIDI 21, so 21 becomes key 0 and 108 becomes key 87.
    n.key = midi - 21;
    n.startMs = startMs;
    n.endMs = endMs;
    n.tie = tie;
    n.clockMs = startMs;
    n.channel = channel;
    return n;
}

ReplayedLesson::ReplayedLesson (size_t lesson)
{
    recorder.setScore (score, score);
    recorder.songIndex = (int32_t) lesson;
    recorder.loadSong();
    // The 10000 cap ends the loop even if the recorder never runs out of work; finished() tells
    // whether it did.
    for (int i = 0; i < 10000 && recorder.hasPendingWork(); ++i)
        recorder.timerCallback();
}

BarInfo meter (int beatsPerBar, int tempo)
{
    BarInfo info;
    info.tempo = tempo;
    // Integer division: 120 gives 500 ms per beat and 60 gives 1000.
    info.msPerBeat = 60000 / tempo;
    info.beatsPerBar = beatsPerBar;
    return info;
}

bool contains (const score::DrawList& items, const score::DrawItem& item)
{
    return std::find (items.begin(), items.end(), item) != items.end();
}

int countOf (const score::DrawList& items, score::DrawKind kind, score::Glyph glyph)
{
    return (int) std::count_if (items.begin(), items.end(), [&] (const score::DrawItem& i) {
        // For any kind other than glyph, the glyph argument is ignored.
        return i.kind == kind && (kind != score::DrawKind::glyph || i.glyph == glyph);
    });
}

std::string describe (const score::DrawItem& item)
{
    static const char* glyphNames[] = { "restBlock", "wholeHead", "hollowHead", "filledHead", "quarterRest", "eighthRest",
                                        "sixteenthRest", "sharp", "flat", "natural", "flagUp", "flagDown" };
    // Any kind other than line or beam is named by its glyph, indexing the table by enum value.
    std::string kind = item.kind == score::DrawKind::line ? "line" : item.kind == score::DrawKind::beam ? "beam" : glyphNames[(int) item.glyph];
    return kind + "(" + std::to_string (item.x) + "," + std::to_string (item.y) + "," + std::to_string (item.w) + "," + std::to_string (item.h) + ")";
}

std::string describe (const score::DrawList& items)
{
    std::string s;
    for (const auto& i : items)
        s += describe (i) + " ";
    return s;
}

bool allInside (const score::DrawList& items, int width)
{
    return std::all_of (items.begin(), items.end(), [width] (const score::DrawItem& i) {
        return i.x >= 0 && i.y >= 0 && i.w >= 0 && i.h >= 0 && i.x + i.w <= width && i.y + i.h <= score::kBarHeight;
    });
}
} // namespace scoretest

namespace score
{
void PrintTo (const DrawItem& item, std::ostream* os) { *os << scoretest::describe (item); }
} // namespace score
