/*
 * Lays out one bar of played notes as drawing items for a two-staff score. layoutBar copies and
 * clips the input, optionally evens it, and splits each note into tied quarter-beat values. It
 * then sizes one set of columns per beat, shared by both staves, and for each staff finds rests
 * and stem groups. Last, it draws rests, stems, beams, flags, heads, accidentals and ledger lines.
 * All working state lives in a Layout built for one call, and its steps must run in the order
 * layoutBar calls them, since each reads what the one before wrote.
 */
#include "score/BarLayout.h"

#include "score/KeyStaff.h"
#include "score/PlayedTiming.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace score
{
namespace
{
// Upper limit of beatsPerBar accepted by isLayoutableInfo.
constexpr int kMaxBeats = 8;
constexpr int kMaxMsPerBeat = 60000; // one beat per minute; keeps every product of times in range
// Pixel width of one column inside a beat; a beat with c columns is c * 27 + 10 wide, so one
// column is 37, two 64 and four 118.
constexpr int kColumnStep = 27;
constexpr int kColumnMargin = 10;
// Width of a beat with no marks, the same as a one-column beat.
constexpr int kEmptyColumn = 37;

// Lower numbers are longer values, so the maximum over kinds is the shortest value; unchosen marks
// a note whose value splitIntoValues has yet to pick.
enum ValueKind : uint8_t { whole = 0, half = 1, quarter = 2, eighth = 3, sixteenth = 4, unchosen = 255 };

// Per-staff state built by findRests and groupStems and read by the drawing steps; notes holds
// indices into Layout::notes in start order.
struct Staff
{
    bool treble = true;
    std::vector<size_t> notes;       // indices into the sorted notes
    std::vector<uint8_t> marks;      // own slot marks per beat
    // Bit u set means column u of the beat is taken in this staff; 0xFF means the beat needs no
    // sub-beat rest here, either because it is silent (drawBeatRests covers it) or because a
    // quarter or longer fills it.
    std::vector<uint8_t> occupancy;  // rest occupancy per beat
    std::vector<bool> hasNotes;
    std::vector<int> eighthRests, sixteenthRests;

    // One stem per chord, which is the staff's notes sharing a start time; beam 1 joins it to the
    // group before with one beam, 2 with two; longest is the highest value kind among its notes.
    struct Group
    {
        int stemX = 0, topY = 0, bottomY = 0, beat = 0, beam = 0, startMs = 0, longest = 0;
    };
    std::vector<Group> groups;
    std::vector<int> beatMinY, beatMaxY; // INT_MAX / INT_MIN while the beat has none

    int restY() const { return treble ? 120 : 246; }
    int halfRestY() const { return treble ? 124 : 250; }
    int stemThreshold() const { return treble ? kTrebleStemThreshold : kBassStemThreshold; }
};

// Everything one layout works with; lives for one call.
struct Layout
{
    const BarInfo& info;
    const LayoutOptions& options;
    // m is milliseconds per beat and q the length of one quarter-beat slot, m / 4 rounded down.
    int m = 0, q = 0, beats = 0, barLength = 0;
    std::vector<ScoreNote> notes;
    std::vector<int> origin;       // per note: the input note it is (a segment of)
    // Sized beats + 4 so that a whole note on the last beat can mark the three beats after it
    // without leaving the vector.
    std::vector<uint8_t> marks;    // shared slot marks per beat (beats + the whole-note overhang)
    std::vector<int> columns;      // column count c per beat
    std::vector<int> columnStart;  // left edge of each beat's column
    std::vector<int> columnEnd;    // E(b), the running right edge
    int columnsWidth = 0;
    Staff treble, bass;
    DrawList items;

    Layout (const BarInfo& i, const LayoutOptions& o) : info (i), options (o)
    {
        m = info.msPerBeat;
        q = m / 4;
        beats = info.beatsPerBar;
        barLength = m * beats;
        treble.treble = true;
        bass.treble = false;
    }

    // A time's quarter-beat slot; 3 at most when the beat is not a multiple of 4 ms.
    int slotOf (int t) const { return std::min (3, (t % m) / q); }
    int beatOf (int t) const { return t / m; }
    bool inBar (int t) const { return t >= 0 && t < barLength; }
    // Where a value of this many slots from t ends: a beat's last slot ends
    // on the beat line even when the beat is not four whole slots long.
    int endAfter (int t, int slots) const
    {
        // With m = 10 and q = 2, t = 6 is slot 3, and one slot on ends at 10 rather than 8; with m
        // = 500, t = 260 is slot 2 with offGrid 10, and two slots end at 510, so an off-grid start
        // keeps its offset.
        const int beat = beatOf (t), slot = slotOf (t);
        const int offGrid = t - (beat * m + slot * q);
        const int to = slot + slots;
        return (beat + to / 4) * m + (to % 4) * q + offGrid;
    }

    bool isTreble (const ScoreNote& n) const { return isTrebleNote (n, options.handLayout, options.rightHandChannel); }
    int yOf (const ScoreNote& n) const { return headTopY (n.key, isTreble (n)); }

    // The copy holds only notes it can place: a start inside the bar, a key on
    // the keyboard, an end between the start and the bar's end.
    void clipNotes()
    {
        // Notes starting outside the bar or on an invalid key are dropped; ends are then clamped,
        // so a note can become zero length, which splitIntoValues turns into a sixteenth.
        keepOnly ([this] (const ScoreNote& n) { return inBar (n.startMs) && isValidKey (n.key); });
        for (auto& n : notes)
            n.endMs = std::clamp (n.endMs, n.startMs, barLength);
    }

    // Removal and sorting keep each note's origin beside it.
    template <typename Keep>
    void keepOnly (Keep keep)
    {
        // Compacts in place in one pass, keeping the kept notes in their relative order.
        size_t to = 0;
        for (size_t i = 0; i < notes.size(); ++i)
            if (keep (notes[i]))
            {
                notes[to] = notes[i];
                origin[to] = origin[i];
                ++to;
            }
        notes.resize (to);
        origin.resize (to);
    }

    void sortByStart()
    {
        // Indices are sorted rather than notes so that notes and origin are permuted together; the
        // stable sort keeps notes with equal starts in their previous order.
        std::vector<size_t> order (notes.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort (order.begin(), order.end(), [this] (size_t a, size_t b) { return notes[a].startMs < notes[b].startMs; });
        std::vector<ScoreNote> sorted;
        std::vector<int> sortedOrigin;
        sorted.reserve (order.size());
        sortedOrigin.reserve (order.size());
        for (auto i : order)
        {
            sorted.push_back (notes[i]);
            sortedOrigin.push_back (origin[i]);
        }
        notes = std::move (sorted);
        origin = std::move (sortedOrigin);
    }

    void takeNotes (const std::vector<ScoreNote>& input)
    {
        notes = input;
        // origin starts as the identity: note i comes from input note i.
        origin.resize (notes.size());
        for (size_t i = 0; i < origin.size(); ++i)
            origin[i] = (int) i;
        // Layout fields are the layout's own; whatever a file brought in them is ignored.
        for (auto& n : notes)
        {
            n.x = 0;
            n.y = 0;
            n.stemDown = 0;
            n.drawnMark = 0;
            // unchosen tells splitIntoValues to pick this note's values itself.
            n.valueKind = unchosen;
        }
        clipNotes();
    }

    void optimise()
    {
        // evenPlayedNotes receives each note's staff beside the notes; the notes are sorted by
        // start again afterwards for the steps that follow.
        std::vector<bool> trebleStaff (notes.size());
        for (size_t i = 0; i < notes.size(); ++i)
            trebleStaff[i] = isTreble (notes[i]);
        evenPlayedNotes (notes, trebleStaff, info);
        sortByStart();
    }

    // Splits every note into values on the quarter-beat grid, tied across beats.
    void splitIntoValues()
    {
        std::vector<ScoreNote> segments;
        // Only the notes present on entry are split; segments appended below are never visited
        // again.
        const size_t original = notes.size();
        for (size_t i = 0; i < original; ++i)
        {
            ScoreNote note = notes[i];
            note.y = yOf (note);
            notes[i].y = note.y;
            // A note whose value is already chosen keeps its own start, end and value; only its y
            // is set.
            if (note.valueKind != unchosen)
                continue;

            const int s = note.startMs, end = note.endMs;
            const int b0 = beatOf (s);
            const int e = end % m;
            // An end exactly on a beat line belongs to the beat before, so end = 2m gives lastBeat
            // 1.
            const int lastBeat = e == 0 ? end / m - 1 : end / m;
            int k0 = slotOf (s);
            // halfMarker says the last segment is a half that the next whole beat must not widen
            // again; clearRuleRan records that halfRule widened a segment while the note still
            // went on.
            bool halfMarker = false, clearRuleRan = false;

            segments.clear();
            segments.push_back (note);

            // Lengths in quarter-beat slots.
            auto shape = [&] (uint8_t kind, int slots) {
                auto& last = segments.back();
                last.valueKind = kind;
                last.endMs = endAfter (last.startMs, slots);
            };
            // Adds a tied segment that starts where the last one ends.
            auto append = [&] (uint8_t kind, int slots) {
                ScoreNote next = note;
                next.tie = 1;
                next.valueKind = kind;
                next.startMs = segments.back().endMs;
                next.endMs = endAfter (next.startMs, slots);
                segments.push_back (next);
            };
            // Three slots are a dotted eighth: an eighth tied to a sixteenth,
            // each starting on a multiple of its own length, so the beat's
            // middle stays visible (from the second slot the sixteenth comes first).
            auto dottedEighth = [&] (int slot) {
                const bool sixteenthFirst = slot % 2 == 1;
                shape (sixteenthFirst ? sixteenth : eighth, sixteenthFirst ? 1 : 2);
                segments.back().tie = 1;
                if (sixteenthFirst)
                    append (eighth, 2);
                else
                    append (sixteenth, 1);
            };
            // Two beats make a half; a half after a half makes a whole.
            auto halfRule = [&] (uint8_t mergedTie) {
                // For a note from 0 to 4m, beat 0 gives a quarter, beat 1 widens it to a half,
                // beat 2 appends a quarter, and beat 3 widens that to a second half, which merges
                // with the first into one whole.
                if (halfMarker)
                {
                    append (quarter, 4);
                    halfMarker = false;
                    return false;
                }
                shape (half, 8);
                segments.back().tie = 1;
                halfMarker = true;
                if (segments.size() >= 2 && segments[segments.size() - 2].valueKind == half)
                {
                    segments.pop_back();
                    segments.back().valueKind = whole;
                    // The merged whole is fixed at four beats from its start rather than measured
                    // in slots.
                    segments.back().endMs = segments.back().startMs + 4 * m;
                    segments.back().tie = mergedTie;
                }
                return true;
            };

            for (int b = b0; b <= lastBeat; ++b)
            {
                // True while the note still sounds after this beat's line. With m = 500 and a note
                // from 250 to 1000, beat 0 passes (500 < 1000) and gets an eighth from slot 2.
                // Beat 1 fails (1000 < 1000), and since e == 0 it appends a quarter, giving an
                // eighth tied to a quarter.
                if ((int64_t) (b + 1) * m < end) // sounds beyond this beat
                {
                    if (b == b0)
                    {
                        // The first beat's value runs from the start slot to the beat line: from
                        // slot 0 a quarter, from slot 1 a dotted eighth, from slot 2 an eighth,
                        // from slot 3 a sixteenth.
                        switch (k0)
                        {
                            case 0: shape (quarter, 4); break;
                            case 1: dottedEighth (1); break;
                            case 2: shape (eighth, 2); break;
                            default: shape (sixteenth, 1); break;
                        }
                        segments.front().tie = 1;
                    }
                    else if (k0 != 0)
                    {
                        // After an off-beat start, the first whole beat is a quarter; k0 = 0 lets
                        // the beats after it be widened into halves.
                        append (quarter, 4);
                        k0 = 0;
                    }
                    else if (halfRule (1))
                    {
                        clearRuleRan = true;
                    }
                }
                else if (b == b0)
                {
                    // A note within one beat takes its value from its length in slots: with m =
                    // 500, 0 to 375 is 3 slots, an eighth tied to a sixteenth; under two slots,
                    // even zero, is a sixteenth.
                    switch ((end - s) / q)
                    {
                        case 0:
                        case 1: shape (sixteenth, 1); break;
                        case 2: shape (eighth, 2); break;
                        case 3: dottedEighth (k0); break;
                        default: shape (quarter, 4); break;
                    }
                }
                else if (e == 0)
                {
                    // A note that started off the beat has only a part beat so
                    // far: its last beat is a quarter, not the part widened to a half.
                    if (k0 != 0)
                        append (quarter, 4);
                    else
                        halfRule (0);
                }
                else
                {
                    // Only the part past the last beat line counts here, in whole slots: under one
                    // slot adds nothing, and three or more adds an eighth tied to a sixteenth.
                    switch (std::min (3, e / q))
                    {
                        case 0: break;
                        case 1: append (sixteenth, 1); break;
                        case 2: append (eighth, 2); break;
                        default:
                            append (eighth, 2);
                            append (sixteenth, 1);
                            break;
                    }
                }
            }

            // On a beat of a few milliseconds the last slot is longer than
            // the others, and values chosen by length can run past the note's
            // end; one that would start there, perhaps outside the bar, is none.
            while (segments.size() > 1 && segments.back().startMs >= end)
                segments.pop_back();

            // A note cut into several values is tied from its first one on, so
            // a dotted quarter reads as a quarter tied to an eighth.
            segments.front().tie = clearRuleRan || segments.size() > 1 ? 1 : note.tie;
            // The first segment replaces the note in place, while the rest go to the end of notes
            // with the same origin. Each later segment's clockMs is advanced by the length of the
            // segment before it and held to the int32 range.
            notes[i] = segments.front();
            for (size_t j = 1; j < segments.size(); ++j)
            {
                const auto& previous = segments[j - 1];
                const int64_t clock = (int64_t) previous.clockMs + (previous.endMs - previous.startMs);
                segments[j].clockMs = (int32_t) std::clamp<int64_t> (clock, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
                notes.push_back (segments[j]);
                origin.push_back (origin[i]);
            }
        }
        // Zero-length notes and any kind still out of range are drawn as sixteenths.
        for (auto& n : notes)
            if (n.endMs == n.startMs || n.valueKind > sixteenth)
                n.valueKind = sixteenth;
    }

    // The slot marks a note sets; whole and half notes also mark the beats they cover.
    void markSlots (const ScoreNote& n, std::vector<uint8_t>& into) const
    {
        const int b = beatOf (n.startMs);
        // Notes outside the bar's beats mark nothing.
        if (b < 0 || b >= beats)
            return;
        // A quarter or longer sets bit 0, an eighth bits 0 and 1, and a sixteenth all four. ORing
        // only these gives 1, 3 or 15, so a beat has 0, 1, 2 or 4 columns.
        switch (n.valueKind)
        {
            case whole:
                for (int i = 0; i < 4; ++i)
                    into[(size_t) (b + i)] |= 1;
                break;
            case half:
                into[(size_t) b] |= 1;
                into[(size_t) b + 1] |= 1;
                break;
            case quarter: into[(size_t) b] |= 1; break;
            case eighth:
                into[(size_t) b] |= 3;
                if (q <= n.startMs && n.startMs < 2 * q)
                    into[(size_t) b] |= 12;
                break;
            default: into[(size_t) b] |= 15; break;
        }
    }

    // Counts the set bits among the low four.
    static int countMarks (uint8_t mark)
    {
        int c = 0;
        for (int i = 0; i < 4; ++i)
            c += (mark >> i) & 1;
        return c;
    }

    void placeColumns()
    {
        // The marks are shared by both staves, so a beat's columns line up across treble and bass.
        marks.assign ((size_t) beats + 4, 0);
        for (const auto& n : notes)
            markSlots (n, marks);

        columns.assign ((size_t) beats + 1, 0);
        columnStart.assign ((size_t) beats + 1, 0);
        columnEnd.assign ((size_t) beats + 1, 0);
        int edge = 0;
        // The entry at b == beats is the column after the last beat, marked only by a half or
        // whole reaching past it; otherwise it adds an empty column of 37.
        for (int b = 0; b <= beats; ++b)
        {
            const int c = countMarks (marks[(size_t) b]);
            columns[(size_t) b] = c;
            columnStart[(size_t) b] = edge;
            // A 2/4 bar with sixteenths in beat 0 and a quarter in beat 1 gives widths 118, 37 and
            // 37 for the trailing column, so columnsWidth is 192.
            edge += c == 0 ? kEmptyColumn : c * kColumnStep + kColumnMargin;
            columnEnd[(size_t) b] = edge;
        }
        columnsWidth = edge;

        for (auto& n : notes)
        {
            const int b = beatOf (n.startMs);
            if (b < 0 || b >= beats)
                continue;
            const int c = columns[(size_t) b];
            int u = 0;
            // In two columns, a note more than 10 ms after the beat takes the second; in four, its
            // slot; in one, the first. For example, slot 2 of a beat starting at 0 gives x = 0 +
            // 54 + 10 = 64.
            if (c == 2)
                u = n.startMs - b * m > 10 ? 1 : 0;
            else if (c == 4)
                u = slotOf (n.startMs);
            n.x = columnStart[(size_t) b] + kColumnStep * u + kColumnMargin;
        }
    }

    void orderAndSplitStaves()
    {
        sortByStart();
        std::vector<ScoreNote> kept;
        std::vector<int> keptOrigin;
        kept.reserve (notes.size());
        for (size_t i = 0; i < notes.size(); ++i)
        {
            const auto& n = notes[i];
            // A note with the same start and key as the one kept before it is dropped as a
            // duplicate; a later kept note of zero length is lengthened by one slot.
            if (! kept.empty() && kept.back().startMs == n.startMs && kept.back().key == n.key)
                continue;
            kept.push_back (n);
            keptOrigin.push_back (origin[i]);
            if (kept.size() > 1 && kept.back().endMs == kept.back().startMs)
                kept.back().endMs += q;
        }
        notes = std::move (kept);
        origin = std::move (keptOrigin);
        for (size_t i = 0; i < notes.size(); ++i)
        {
            notes[i].y = yOf (notes[i]);
            (isTreble (notes[i]) ? treble : bass).notes.push_back (i);
        }
    }

    void findRests (Staff& staff)
    {
        // Own marks count only this staff's notes while columns is the shared count; comparing the
        // two decides where this staff needs rests.
        staff.marks.assign ((size_t) beats + 4, 0);
        for (auto i : staff.notes)
            markSlots (notes[i], staff.marks);
        staff.hasNotes.assign ((size_t) beats, false);
        staff.occupancy.assign ((size_t) beats + 4, 0);
        for (int b = 0; b < beats; ++b)
        {
            staff.hasNotes[(size_t) b] = staff.marks[(size_t) b] != 0;
            // A silent beat is marked fully occupied so it gets no sub-beat rests; drawBeatRests
            // covers it instead.
            if (! staff.hasNotes[(size_t) b])
                staff.occupancy[(size_t) b] = 0xFF;
        }

        for (auto i : staff.notes)
        {
            const auto& n = notes[i];
            const int b = beatOf (n.startMs);
            if (b < 0 || b >= beats)
                continue;
            const int c = columns[(size_t) b];
            const int own = countMarks (staff.marks[(size_t) b]);
            const int r = n.startMs % m;
            const bool quarterOrLonger = n.valueKind <= quarter;
            int u = 0;
            bool fills = false;
            // In a one-column beat any note fills it. In two columns, a quarter or longer fills it
            // when the staff has one column of its own, and with two of its own a note after the
            // beat start takes column 1. In four columns, a quarter or longer fills it, and with
            // two or four own columns a note takes its slot.
            if (c == 1)
                fills = true;
            else if (c == 2)
            {
                if (own == 1)
                    fills = quarterOrLonger;
                else if (own == 2 && r > 0)
                    u = 1;
            }
            else if (c == 4)
            {
                fills = quarterOrLonger;
                if (own == 2 || own == 4)
                    u = std::min (3, r / q);
            }
            staff.occupancy[(size_t) b] |= (uint8_t) (1u << u);
            // An eighth in a four-column beat also covers the slot after its own: an eighth at
            // slot 0 sets bits 0 and 1, leaving sixteenth rests in columns 2 and 3.
            if (n.valueKind == eighth && c == 4 && (own == 2 || own == 4))
                staff.occupancy[(size_t) b] |= (uint8_t) (1u << (u + 1));
            if (fills)
            {
                // A filling half or whole also fills the beats it covers; occupancy has beats + 4
                // entries for this.
                const int covered = n.valueKind == whole ? 4 : n.valueKind == half ? 2 : 1;
                for (int i2 = 0; i2 < covered; ++i2)
                    staff.occupancy[(size_t) (b + i2)] = 0xFF;
            }
        }

        for (int b = 0; b < beats; ++b)
        {
            const int c = columns[(size_t) b];
            if (c != 2 && c != 4)
                continue;
            // Each free column of a two- or four-column beat gets an eighth or a sixteenth rest at
            // that column's x.
            for (int u = 0; u < c; ++u)
                if ((staff.occupancy[(size_t) b] & (1u << u)) == 0)
                    (c == 2 ? staff.eighthRests : staff.sixteenthRests).push_back (columnStart[(size_t) b] + kColumnStep * u + kColumnMargin);
        }
    }

    void groupStems (Staff& staff)
    {
        // The sentinels remain in beats without stemmed notes.
        staff.beatMinY.assign ((size_t) beats, std::numeric_limits<int>::max());
        staff.beatMaxY.assign ((size_t) beats, std::numeric_limits<int>::min());
        bool first = true;
        int previousStart = 0;
        for (auto i : staff.notes)
        {
            const auto& n = notes[i];
            const int b = beatOf (n.startMs);
            // Whole notes have no stem and join no group.
            if (n.valueKind == whole || b < 0 || b >= beats)
                continue;
            // A new group starts at each new start time; notes at the same time join the chord in
            // the last group.
            if (first || n.startMs != previousStart)
            {
                Staff::Group g;
                g.stemX = n.x + 8;
                g.startMs = n.startMs;
                g.beat = b;
                g.topY = g.bottomY = n.y;
                if (! staff.groups.empty() && staff.groups.back().beat == b)
                {
                    // Two slots apart in a two-column beat gives one beam for eighths; one slot
                    // apart in a four-column beat gives two for sixteenths.
                    const int slots = (g.startMs - staff.groups.back().startMs) / q;
                    const int c = columns[(size_t) b];
                    if (c == 2 && slots == 2)
                        g.beam = 1;
                    else if (c == 4 && slots == 1)
                        g.beam = 2;
                }
                staff.groups.push_back (g);
            }
            first = false;
            previousStart = n.startMs;

            auto& g = staff.groups.back();
            // A chord holding a quarter and a sixteenth counts as a sixteenth, since the higher
            // kind wins.
            g.longest = std::max (g.longest, (int) n.valueKind);
            g.topY = std::min (g.topY, n.y);
            g.bottomY = std::max (g.bottomY, n.y);
            staff.beatMinY[(size_t) b] = std::min (staff.beatMinY[(size_t) b], n.y);
            staff.beatMaxY[(size_t) b] = std::max (staff.beatMaxY[(size_t) b], n.y);
        }

        // In a beat of four columns, groups two slots apart share one beam
        // when the slot between them is held, not silent: a dotted eighth's
        // eighth and the sixteenth after it read as one beat, not as two flags.
        for (size_t g = 1; g < staff.groups.size(); ++g)
        {
            auto& later = staff.groups[g];
            const auto& earlier = staff.groups[g - 1];
            if (later.beam != 0 || later.beat != earlier.beat || columns[(size_t) later.beat] != 4)
                continue;
            if ((later.startMs - earlier.startMs) / q != 2 || earlier.longest < eighth || later.longest < eighth)
                continue;
            // between is the slot right after the earlier group; reading occupancy requires
            // findRests to have run on this staff first.
            const int between = slotOf (earlier.startMs) + 1;
            if (between < 4 && (staff.occupancy[(size_t) later.beat] & (1u << between)) != 0)
                later.beam = 1;
        }
    }

    // The bar is 20 px wider than its columns, but never narrower than the empty bar.
    int width() const { return std::max (kEmptyBarWidth, columnsWidth + 20); }

    //------------------------------------------------------------------ drawing
    void quarterRest (const Staff& s, int x) { items.push_back (glyphItem (Glyph::quarterRest, x, s.restY(), 8, 16)); }
    void halfRest (const Staff& s, int x) { items.push_back (glyphItem (Glyph::restBlock, x, s.halfRestY(), 15, 4)); }
    void wholeRest (const Staff& s, int x) { items.push_back (glyphItem (Glyph::restBlock, x, s.restY(), 15, 4)); }

    // Silent beats are filled group by group (halves of a 2/4, 4/4 or 8/4
    // bar, the three beats of 3/4 and 6/4), so the rests add up to exactly the
    // beats they stand for and never hide a group's first beat.
    void drawBeatRests (const Staff& staff)
    {
        // Groups are of three for bars of 3 or 6 beats, otherwise of two. In 4/4 with notes only
        // in beat 0, beats 0 and 1 get a quarter rest on beat 1, and beats 2 and 3 a half rest on
        // beat 2.
        const int group = beats % 3 == 0 ? 3 : 2;
        int b = 0;
        while (b < beats && ! staff.hasNotes[(size_t) b])
            ++b;
        if (b == beats)
        {
            // A staff silent in the whole bar gets one whole rest near the middle beat; 4 beats
            // put it at columnEnd[1] - 20.
            wholeRest (staff, columnEnd[(size_t) (beats - 1) / 2] - 20);
            return;
        }
        for (int start = 0; start < beats; start += group)
        {
            const int end = std::min (beats, start + group);
            for (b = start; b < end;)
            {
                if (staff.hasNotes[(size_t) b])
                {
                    ++b;
                    continue;
                }
                int run = 0;
                while (b + run < end && ! staff.hasNotes[(size_t) (b + run)])
                    ++run;
                const int x = columnEnd[(size_t) b] - 20;
                if (run == 1)
                    quarterRest (staff, x);
                else
                    halfRest (staff, x);
                // A run of three silent beats, possible only in groups of three, is a half rest
                // followed by a quarter rest on its third beat.
                if (run == 3)
                    quarterRest (staff, columnEnd[(size_t) b + 2] - 20);
                b += run;
            }
        }
    }

    void drawStems (const Staff& staff)
    {
        const auto& groups = staff.groups;
        bool down = false;
        int stemEnd = 0;
        for (size_t i = 0; i < groups.size(); ++i)
        {
            const auto& g = groups[i];
            if (i == 0 || groups[i - 1].beat != g.beat)
            {
                // A beat's first group sets the direction and stem end for all its groups, so
                // their beams lie level. Heads high on the staff (bottomY above the threshold)
                // take stems down, ending 40 px past the beat's farthest head.
                down = g.bottomY < staff.stemThreshold();
                stemEnd = down ? staff.beatMaxY[(size_t) g.beat] + 40 : staff.beatMinY[(size_t) g.beat] - 40;
                // An extreme chord keeps its stem and beams inside the bar.
                stemEnd = std::clamp (stemEnd, 2, kBarHeight - 3);
            }
            if (down)
                items.push_back (verticalLine (g.stemX, g.topY + 5, stemEnd));
            else
                items.push_back (verticalLine (g.stemX, stemEnd, g.bottomY + 2));

            // The second beam joins two sixteenths only: an eighth under it
            // would read as a sixteenth. A sixteenth beamed to eighths alone
            // gets a short second beam pointing at its partner.
            const int secondY = down ? stemEnd - 15 : stemEnd + 15;
            // A group with beam set is joined to the one before it by the main beam at the stem
            // end.
            const bool beamedBefore = g.beam != 0 && i > 0;
            const bool beamedAfter = i + 1 < groups.size() && groups[i + 1].beam != 0;
            if (beamedBefore)
            {
                const int left = std::min (groups[i - 1].stemX, g.stemX), right = std::max (groups[i - 1].stemX, g.stemX);
                items.push_back (beamItem (left, right, stemEnd));
                if (g.beam == 2 && groups[i - 1].longest == sixteenth && g.longest == sixteenth)
                    items.push_back (beamItem (left, right, secondY));
            }
            if (g.longest == sixteenth && (beamedBefore || beamedAfter))
            {
                const bool secondBefore = beamedBefore && g.beam == 2 && groups[i - 1].longest == sixteenth;
                const bool secondAfter = beamedAfter && groups[i + 1].beam == 2 && groups[i + 1].longest == sixteenth;
                if (! secondBefore && ! secondAfter)
                    items.push_back (beamedBefore ? beamItem (g.stemX - 8, g.stemX, secondY) : beamItem (g.stemX, g.stemX + 8, secondY));
            }

            const bool last = i + 1 == groups.size();
            // Only groups joined by no beam get flags: one for an eighth, two for a sixteenth,
            // none for longer values; flags on a down stem stack upward from its end.
            const bool flagged = g.beam == 0 && (last || groups[i + 1].beat != g.beat || groups[i + 1].beam == 0);
            const int flags = ! flagged ? 0 : g.longest == eighth ? 1 : g.longest == sixteenth ? 2 : 0;
            for (int f = 0; f < flags; ++f)
            {
                if (down)
                    items.push_back (glyphItem (Glyph::flagDown, g.stemX, stemEnd - 16 - 8 * f, 8, 16));
                else
                    items.push_back (glyphItem (Glyph::flagUp, g.stemX, stemEnd + 8 * f, 8, 16));
            }
        }
    }

    void drawLedgerLines (bool trebleStaff, int headX, int y)
    {
        // Outer staff lines sit at 112 and 144 (treble) or 238 and 270 (bass), 8 px apart; y is
        // the top of an 8 px head.
        const int top = trebleStaff ? 112 : 238;
        const int bottom = trebleStaff ? 144 : 270;
        auto line = [&] (int ly) { items.push_back (horizontalLine (headX - 4, headX + 12, ly)); };
        // Above the treble staff, y = 100 gives d = 12 and one line at 104 through the head's
        // middle, while y = 96 gives d = 16 and one line at 104 under the head. The lines counted
        // below the staff include its bottom line.
        if (y <= top)
        {
            const int d = top - y;
            if (d % 8 != 0)
                for (int i = 0, n = (top + 4 - y) / 8 - 1; i < n; ++i)
                    line (y + 4 + 8 * i);
            else
                for (int i = 0, n = d / 8 - 1; i < n; ++i)
                    line (y + 8 + 8 * i);
        }
        else if (y >= bottom)
        {
            const int e = y - bottom;
            if (e % 8 == 0)
                for (int i = 0, n = e / 8 + 1; i < n; ++i)
                    line (y - 8 * i);
            else
                for (int i = 0, n = (y - (bottom - 4)) / 8 + 1; i < n; ++i)
                    line (y + 4 - 8 * i);
        }
    }

    // Heads in time order, treble before bass at equal times; each chord's
    // seconds turn to the other side of the stem.
    void drawHeads()
    {
        // Accidentals seen so far in this bar, per staff step, shared by both staves in the order
        // heads are drawn.
        std::array<bool, kStepCount> accidentals {};

        struct Sweep
        {
            Staff* staff;
            size_t next = 0;
            int lookupBeat = -1;
            uint8_t lookupValue = 0;
            // A group's stemX is its notes' x + 8, so a head's group is found by looking up both x
            // and x + 8.
            std::vector<int> groupAtStemX; // last group index per stem x
        };
        Sweep sweeps[2] = { { &treble }, { &bass } };
        for (auto& sw : sweeps)
        {
            // Sized past columnsWidth so stem x values fit, with the range check in groupAt
            // covering any other.
            sw.groupAtStemX.assign ((size_t) columnsWidth + 32, -1);
            for (size_t g = 0; g < sw.staff->groups.size(); ++g)
            {
                const int sx = sw.staff->groups[g].stemX;
                if (sx >= 0 && sx < (int) sw.groupAtStemX.size())
                    sw.groupAtStemX[(size_t) sx] = (int) g;
            }
        }
        auto groupAt = [] (const Sweep& sw, int x) {
            return x >= 0 && x < (int) sw.groupAtStemX.size() ? sw.groupAtStemX[(size_t) x] : -1;
        };

        while (true)
        {
            // The earliest remaining time; the treble staff goes first at equal times.
            Sweep* sw = nullptr;
            // The strict comparison keeps the treble sweep first at equal start times.
            for (auto& candidate : sweeps)
                if (candidate.next < candidate.staff->notes.size()
                    && (sw == nullptr || notes[candidate.staff->notes[candidate.next]].startMs < notes[sw->staff->notes[sw->next]].startMs))
                    sw = &candidate;
            if (sw == nullptr)
                break;

            const auto& list = sw->staff->notes;
            const size_t firstAtTime = sw->next;
            const int t = notes[list[firstAtTime]].startMs;
            for (; sw->next < list.size() && notes[list[sw->next]].startMs == t; ++sw->next)
            {
                auto& n = notes[list[sw->next]];
                if (sw->next == firstAtTime)
                {
                    const int b = beatOf (t);
                    // The head side is looked up once per beat, from the group at this chord's
                    // stem, with the threshold drawStems uses; later chords in the beat reuse it.
                    if (b != sw->lookupBeat)
                    {
                        sw->lookupBeat = b;
                        int g = groupAt (*sw, n.x);
                        g = std::max (g, groupAt (*sw, n.x + 8));
                        sw->lookupValue = g >= 0 && sw->staff->groups[(size_t) g].bottomY < sw->staff->stemThreshold() ? 1 : 0;
                    }
                    n.stemDown = sw->lookupValue;
                }
                else
                {
                    n.stemDown = notes[list[firstAtTime]].stemDown;
                    // A head one step or less from an earlier head in the chord goes to the other
                    // side of that head; the others keep the first head's side.
                    for (size_t j = firstAtTime; j < sw->next; ++j)
                    {
                        const auto& earlier = notes[list[j]];
                        if (std::abs (stepOf (earlier.key) - stepOf (n.key)) <= 1)
                        {
                            n.stemDown = earlier.stemDown ? 0 : 1;
                            break;
                        }
                    }
                }
                drawHead (n, sw->staff->treble, accidentals);
            }
        }
    }

    void drawHead (ScoreNote& n, bool trebleStaff, std::array<bool, kStepCount>& accidentals)
    {
        n.y = headTopY (n.key, trebleStaff);
        // The low seven bits are the staff step; flag bits mark a black key and whether it is
        // spelled flat.
        const int code = keyToStaffTable()[(size_t) n.key];
        const int step = code & 0x7F;
        // A black key draws its sharp or flat and marks the step; a later white key on a marked
        // step gets a natural and clears the mark.
        if ((code & kBlackKey) != 0)
        {
            const bool isFlat = (code & kFlatKey) != 0;
            items.push_back (glyphItem (isFlat ? Glyph::flat : Glyph::sharp, n.x - 10, n.y - (isFlat ? 6 : 4), 8, 16));
            accidentals[(size_t) step] = true;
        }
        else if (accidentals[(size_t) step])
        {
            items.push_back (glyphItem (Glyph::natural, n.x - 10, n.y - 4, 8, 16));
            accidentals[(size_t) step] = false;
        }
        // stemDown moves the head 8 px right of the note's x.
        const int headX = n.stemDown ? n.x + 8 : n.x;
        drawLedgerLines (trebleStaff, headX, n.y);
        const Glyph head = n.valueKind == whole ? Glyph::wholeHead : n.valueKind == half ? Glyph::hollowHead : Glyph::filledHead;
        items.push_back (glyphItem (head, headX, n.y, 8, 8));
    }

    void draw (int barWidth)
    {
        // Bar line at the right edge, spanning both staves.
        items.push_back (verticalLine (barWidth - 1, 113, 270));
        for (const auto* staff : { &treble, &bass })
        {
            for (int x : staff->eighthRests)
                items.push_back (glyphItem (Glyph::eighthRest, x, staff->restY(), 8, 16));
            for (int x : staff->sixteenthRests)
                items.push_back (glyphItem (Glyph::sixteenthRest, x, staff->restY(), 8, 16));
        }
        drawBeatRests (treble);
        drawBeatRests (bass);
        drawStems (treble);
        drawStems (bass);
        drawHeads();
    }
};

// Draws a bar line and one rest block at x 42 on each staff, at the rows that whole rests use.
BarLayout emptyBar()
{
    BarLayout result;
    result.items.push_back (verticalLine (kEmptyBarWidth - 1, 113, 270));
    result.items.push_back (glyphItem (Glyph::restBlock, 42, 120, 15, 4));
    result.items.push_back (glyphItem (Glyph::restBlock, 42, 246, 15, 4));
    return result;
}
} // namespace

bool isLayoutableInfo (const BarInfo& info)
{
    // A msPerBeat of at least 4 keeps q at 1 or more, so slotOf never divides by zero; the limits
    // also bound barLength at 480000 ms.
    return info.tempo >= 1 && info.tempo <= 60000 && info.msPerBeat >= 4 && info.msPerBeat <= kMaxMsPerBeat && info.beatsPerBar >= 1
           && info.beatsPerBar <= kMaxBeats;
}

BarLayout layoutBar (const std::vector<ScoreNote>& input, const BarInfo& info, const LayoutOptions& options)
{
    // No notes, or timing that cannot be slotted, gives the empty bar with its two rests.
    if (input.empty() || ! isLayoutableInfo (info))
        return emptyBar();

    // An unfinished bar draws only its bar line; the notes pass through unchanged and map one to
    // one.
    if (! options.finished)
    {
        // Marked as holding notes, drawn once the bar is complete.
        BarLayout result;
        result.notes = input;
        for (size_t i = 0; i < input.size(); ++i)
            result.noteOf.push_back ((int) i);
        result.items.push_back (verticalLine (kEmptyBarWidth - 1, 113, 270));
        return result;
    }

    // Values must exist before columns are marked, columns and staff lists before rests, rest
    // occupancy before beams are joined, and groups before drawing.
    Layout layout (info, options);
    layout.takeNotes (input);
    if (options.optimise)
        layout.optimise();
    layout.splitIntoValues();
    layout.placeColumns();
    layout.orderAndSplitStaves();
    layout.findRests (layout.treble);
    layout.findRests (layout.bass);
    layout.groupStems (layout.treble);
    layout.groupStems (layout.bass);

    BarLayout result;
    result.width = layout.width();
    layout.draw (result.width);
    result.items = std::move (layout.items);
    result.notes = std::move (layout.notes);
    // noteOf[i] is the input index that output note i came from; the segments split from one note
    // share it.
    result.noteOf = std::move (layout.origin);
    result.laidOut = true;
    return result;
}
} // namespace score
