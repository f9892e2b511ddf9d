/*
 * Reads a laid-out bar's draw items back into rhythm for each staff, so tests can check the
 * picture itself rather than the layout's note list. readDrawnBeats sorts items into stems, flags,
 * beams, heads and rests, splitting the staves at a fixed y. It then groups heads by the stem they
 * touch into chords, values each chord from its flags and beam levels, and orders each staff's
 * values by x. rhythmProblems walks those values to total each staff's sixteenths against the
 * meter. It also checks that treble and bass heads in one column start together and that heads in
 * different columns keep their left-to-right order in time.
 */
#include "DrawnBeats.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace scoretest
{
namespace
{
using score::DrawItem;
using score::DrawKind;
using score::Glyph;

// Midway between the treble staff's bottom line and the bass staff's top line.
constexpr int kStaffDivide = 191;

// True when the item's rows, from y to y + h - 1, meet the inclusive range from top to bottom.
bool overlapsY (const DrawItem& a, int top, int bottom)
{
    return a.y <= bottom && a.y + a.h - 1 >= top;
}
} // namespace

// barWidth locates the closing bar line at barWidth - 1, so that line is not read as a stem.
DrawnBeats readDrawnBeats (const score::DrawList& items, int barWidth)
{
    DrawnBeats result;
    std::vector<DrawItem> stems, flags, beams, heads;
    // Index 0 is treble and 1 is bass. These count the whole rests and all rests on each staff,
    // for the whole-bar rest check at the end.
    int wholeRests[2] = { 0, 0 }, rests[2] = { 0, 0 };

    for (const auto& i : items)
    {
        if (i.kind == DrawKind::beam)
            beams.push_back (i);
        else if (i.kind == DrawKind::line)
        {
            // Only vertical lines one pixel wide count as stems. Horizontal ledger lines and the
            // closing bar line are ignored.
            if (i.w == 1 && i.h > 1 && i.x != barWidth - 1)
                stems.push_back (i);
        }
        else
        {
            // A glyph whose top is above y 191 goes to the treble staff, and any other glyph to
            // the bass.
            const bool treble = i.y < kStaffDivide;
            auto& staff = treble ? result.treble : result.bass;
            // The rest's length in sixteenths: quarter 4, eighth 2, sixteenth 1, and 16 or 8 for a
            // block. A value of 0 means the glyph is not a rest.
            int rest = 0;
            switch (i.glyph)
            {
                case Glyph::wholeHead:
                case Glyph::hollowHead:
                case Glyph::filledHead:
                    heads.push_back (i);
                    break;
                case Glyph::flagUp:
                case Glyph::flagDown:
                    flags.push_back (i);
                    break;
                case Glyph::quarterRest:
                    rest = 4;
                    break;
                case Glyph::eighthRest:
                    rest = 2;
                    break;
                case Glyph::sixteenthRest:
                    rest = 1;
                    break;
                case Glyph::restBlock:
                    // Hanging from the fourth line: a whole rest; sitting on the third: a half.
                    if (i.y == 120 || i.y == 246)
                    {
                        ++wholeRests[treble ? 0 : 1];
                        rest = 16;
                    }
                    else if (i.y == 124 || i.y == 250)
                        rest = 8;
                    else
                        staff.problem += " a rest block at y " + std::to_string (i.y);
                    break;
                // Accidentals add no time and are skipped.
                case Glyph::sharp:
                case Glyph::flat:
                case Glyph::natural:
                    break;
                default:
                    staff.problem += " an unknown picture";
                    break;
            }
            if (rest != 0)
            {
                ++rests[treble ? 0 : 1];
                staff.restSixteenths += rest;
                staff.sixteenths += rest;
                staff.values.push_back ({ i.x, rest, true });
            }
        }
    }

    // Chords: the heads on one stem, or whole notes side by side.
    struct Chord
    {
        bool treble;
        int stem; // index into stems; -1 for whole notes
        int wholeX;
        int value;
    };
    std::vector<Chord> chords;
    for (const auto& h : heads)
    {
        const bool treble = h.y < kStaffDivide;
        auto& staff = treble ? result.treble : result.bass;
        // Whole heads have no stem. One within 8 px of an earlier whole head on the same staff
        // joins that chord and adds no time.
        if (h.glyph == Glyph::wholeHead)
        {
            auto found = std::find_if (chords.begin(), chords.end(),
                [&] (const Chord& c) { return c.stem < 0 && c.treble == treble && std::abs (c.wholeX - h.x) <= 8; });
            if (found == chords.end())
                chords.push_back ({ treble, -1, h.x, 16 });
            continue;
        }

        int stem = -1;
        // Takes a stem at the head's left edge (x) or right edge (x + 8) that spans the head's
        // rows. If several match, the last in item order wins.
        for (size_t s = 0; s < stems.size(); ++s)
            if ((stems[s].x == h.x || stems[s].x == h.x + 8) && overlapsY (stems[s], h.y, h.y + h.h - 1))
                stem = (int) s;
        if (stem < 0)
        {
            staff.problem += " a head at " + std::to_string (h.x) + "," + std::to_string (h.y) + " without a stem";
            continue;
        }
        // The value in sixteenths: any head other than a filled one counts as a half (8). A filled
        // head is a quarter (4), halved for each flag or beam level on its stem, at most twice, so
        // two or more levels give 1.
        int value = 8;
        if (h.glyph == Glyph::filledHead)
        {
            const auto& st = stems[(size_t) stem];
            int levels = 0;
            for (const auto& f : flags)
                levels += f.x == st.x && overlapsY (f, st.y, st.y + st.h - 1) ? 1 : 0;
            // Beam levels are counted by distinct y, so two beam pieces at one height over a stem
            // count once.
            std::set<int> beamLevels;
            // A beam joins the stems it crosses through its middle: the two
            // staves' beams may touch where their stems meet between them.
            for (const auto& b : beams)
                if (b.x <= st.x && st.x <= b.x + b.w - 1 && st.y <= b.y + b.h / 2 && b.y + b.h / 2 <= st.y + st.h - 1)
                    beamLevels.insert (b.y);
            levels += (int) beamLevels.size();
            value = 4 >> std::min (levels, 2);
        }
        auto found = std::find_if (chords.begin(), chords.end(), [&] (const Chord& c) { return c.stem == stem; });
        // Heads on one stem form one chord, which keeps the longest value among them.
        if (found == chords.end())
            chords.push_back ({ treble, stem, 0, value });
        else
            found->value = std::max (found->value, value);
    }
    for (const auto& c : chords)
    {
        auto& staff = c.treble ? result.treble : result.bass;
        staff.sixteenths += c.value;
        // A stemmed chord's x is its stem's x minus 8. A whole-note chord uses its head's x.
        staff.values.push_back ({ c.stem < 0 ? c.wholeX : stems[(size_t) c.stem].x - 8, c.value, false });
    }
    for (auto* staff : { &result.treble, &result.bass })
        std::stable_sort (staff->values.begin(), staff->values.end(), [] (const DrawnValue& a, const DrawnValue& b) { return a.x < b.x; });

    for (int s = 0; s < 2; ++s)
    {
        auto& staff = s == 0 ? result.treble : result.bass;
        // A whole rest with nothing else on its staff rests the whole bar, whatever the meter.
        const bool alone = wholeRests[s] == 1 && rests[s] == 1;
        const bool noNotes = std::none_of (chords.begin(), chords.end(), [&] (const Chord& c) { return c.treble == (s == 0); });
        staff.wholeBarRest = alone && noNotes;
    }
    return result;
}

std::string rhythmProblems (const DrawnBeats& drawn, int beatsPerBar)
{
    struct Onset
    {
        // A head's x and the sixteenth at which it starts, counted from the start of the bar.
        int x, at;
    };
    std::string problems;
    std::vector<Onset> heads[2];
    for (int s = 0; s < 2; ++s)
    {
        const auto& staff = s == 0 ? drawn.treble : drawn.bass;
        const char* name = s == 0 ? "treble" : "bass";
        // A whole-bar rest fits any meter, so its staff is neither totalled nor compared.
        if (staff.wholeBarRest)
            continue;
        int at = 0;
        for (const auto& v : staff.values)
        {
            // Rests move the count on but are not onsets.
            if (!v.rest)
                heads[s].push_back ({ v.x, at });
            at += v.sixteenths;
        }
        if (at != 4 * beatsPerBar)
            problems += std::string (" the ") + name + " staff holds " + std::to_string (at) + " sixteenths of "
                + std::to_string (4 * beatsPerBar) + ";";
    }
    // Heads of one column are at most a head's width apart (a turned head
    // or a whole note); columns are 27 px apart or more.
    for (const auto& t : heads[0])
        for (const auto& b : heads[1])
        {
            const bool sameColumn = std::abs (t.x - b.x) <= 8;
            // In one column both heads must start at the same sixteenth. In different columns the
            // head further left must start earlier, and equal starts are reported. For example,
            // treble at x 37 on sixteenth 1 beside bass at x 64 on sixteenth 2 passes, but bass at
            // x 64 on sixteenth 1 is reported.
            if (sameColumn ? t.at != b.at : (t.x < b.x) != (t.at < b.at) || t.at == b.at)
                problems += " the treble head at x " + std::to_string (t.x) + " reads at sixteenth " + std::to_string (t.at)
                    + ", the bass head at x " + std::to_string (b.x) + " at " + std::to_string (b.at) + ";";
        }
    return problems;
}
} // namespace scoretest
