// Every drawn bar adds up to its meter, counted from the pictures the way a
// musician counts them, not from the layout's own sums.
#include "DrawnBeats.h"
#include "ScoreTestSupport.h"

#include "lessons/SongImport.h"
#include "lessons/SongTable.h"
#include "midifile/MidiFileReader.h"
#include "record/Quantiser.h"
#include "score/BarLayout.h"
#include "score/ScoreModel.h"
#include "state/SharedState.h"
#include "support/DemoTune.h"

#include <gtest/gtest.h>

#include <random>

using scoretest::describe;
using scoretest::heldSixteenths;
using scoretest::meter;
using scoretest::note;
using scoretest::readDrawnBeats;
using scoretest::rhythmProblems;

namespace
{
constexpr int C5 = 72, C3 = 48;

// Lays a recorded bar out as the score does: the recorder keeps the
// optimisation on, and a recorded bar is one it applies to.
score::BarLayout layOutRecorded (const std::vector<ScoreNote>& notes, const BarInfo& info)
{
    ScoreBar bar;
    bar.notes = notes;
    score::SheetInputs in;
    in.finishedBar = true;
    in.optimise = true;
    score::BarSheet sheet;
    sheet.setBar (bar, info, 0, in);
    return sheet.getLayout();
}

// Sixteenth i of a bar on the recorder's grid: whole beats, then quarters of
// a beat, so a beat that is not four whole sixteenths loses its remainder in
// the last one.
int gridMs (int i, const BarInfo& info)
{
    return (i / 4) * info.msPerBeat + (i % 4) * (info.msPerBeat / 4);
}

// The grid sixteenth a time lies in.
int gridIndex (int ms, const BarInfo& info)
{
    return ms / info.msPerBeat * 4 + std::min (3, ms % info.msPerBeat / (info.msPerBeat / 4));
}

std::string beatsText (int beats, unsigned silent)
{
    std::string s;
    for (int b = 0; b < beats; ++b)
        s += (silent >> b) & 1 ? '-' : 'q';
    return s;
}
} // namespace

TEST (BarBeats, RestRunsOfEveryLengthAndStartFillExactlyTheSilentBeats)
{
    // Every pattern of silent beats: quarters on the treble staff where the
    // pattern has a note, on the bass staff where it has a rest.
    for (int beats : { 2, 3, 4, 6 })
        for (unsigned silent = 0; silent < (1u << beats); ++silent)
        {
            std::vector<ScoreNote> notes;
            int silentBeats = 0;
            for (int b = 0; b < beats; ++b)
            {
                const bool rest = (silent >> b) & 1;
                silentBeats += rest ? 1 : 0;
                notes.push_back (note (rest ? C3 : C5, b * 500, b * 500 + 500));
            }
            SCOPED_TRACE (std::to_string (beats) + "/4, treble " + beatsText (beats, silent));
            const auto bar = score::layoutBar (notes, meter (beats), {});
            const auto drawn = readDrawnBeats (bar.items, bar.width);
            EXPECT_EQ (drawn.treble.problem + drawn.bass.problem, "");
            EXPECT_EQ (heldSixteenths (drawn.treble, beats), 4 * beats) << describe (bar.items);
            EXPECT_EQ (heldSixteenths (drawn.bass, beats), 4 * beats) << describe (bar.items);
            if (silentBeats < beats)
                EXPECT_EQ (drawn.treble.restSixteenths, 4 * silentBeats) << describe (bar.items);
            if (silentBeats > 0)
                EXPECT_EQ (drawn.bass.restSixteenths, 4 * (beats - silentBeats)) << describe (bar.items);
        }
}

TEST (BarBeats, EveryRhythmOfABeatReadsBackAsItsValues)
{
    // Every way to split a beat into sixteenths, eighths, dotted eighths and a
    // quarter, each part a note or a rest, on the second beat of a 4/4 bar.
    for (unsigned cuts = 0; cuts < 8; ++cuts)
    {
        std::vector<int> parts { 1 };
        for (int slot = 1; slot < 4; ++slot)
            if ((cuts >> (slot - 1)) & 1)
                parts.push_back (1);
            else
                ++parts.back();
        for (unsigned rests = 0; rests < (1u << parts.size()); ++rests)
        {
            std::vector<ScoreNote> notes { note (C5, 0, 500), note (C5, 1000, 1500), note (C5, 1500, 2000) };
            std::string name;
            int at = 500;
            for (size_t p = 0; p < parts.size(); ++p)
            {
                const bool rest = (rests >> p) & 1;
                if (!rest)
                    notes.push_back (note (C5, at, at + parts[p] * 125));
                name += (rest ? "r" : "n") + std::to_string (parts[p]);
                at += parts[p] * 125;
            }
            SCOPED_TRACE (name);
            score::LayoutOptions exact;
            exact.optimise = false;
            const auto bar = score::layoutBar (notes, meter (4), exact);
            const auto drawn = readDrawnBeats (bar.items, bar.width);
            EXPECT_EQ (drawn.treble.problem, "");
            EXPECT_EQ (heldSixteenths (drawn.treble, 4), 16) << describe (bar.items);
        }
    }
}

TEST (BarBeats, ANoteOfAnyLengthOnTheGridIsDrawnWithThatLength)
{
    // One note per 4/4 bar, every start and length on the sixteenth grid, as
    // a song bar is laid out (no snapping); also at 96 BPM, whose 625-ms beat
    // is not four whole 156-ms sixteenths.
    for (int tempo : { 120, 96 })
        for (int start = 0; start < 16; ++start)
            for (int length = 1; start + length <= 16; ++length)
            {
                SCOPED_TRACE ("sixteenths " + std::to_string (start) + " to " + std::to_string (start + length) + " at "
                    + std::to_string (tempo) + " BPM");
                const auto info = meter (4, tempo);
                score::LayoutOptions exact;
                exact.optimise = false;
                const auto bar = score::layoutBar ({ note (C5, gridMs (start, info), gridMs (start + length, info)) }, info, exact);
                const auto drawn = readDrawnBeats (bar.items, bar.width);
                EXPECT_EQ (drawn.treble.problem, "");
                EXPECT_EQ (drawn.treble.sixteenths - drawn.treble.restSixteenths, length) << describe (bar.items);
                EXPECT_EQ (heldSixteenths (drawn.treble, 4), 16) << describe (bar.items);
            }
}

TEST (BarBeats, ADottedQuarterKeepsItsLengthInARecording)
{
    // Recorded bars are snapped before they are drawn; a beat and a half, then
    // an eighth, from every eighth of a 4/4 bar where both fit.
    for (int start = 0; start + 4 <= 8; ++start)
    {
        SCOPED_TRACE ("from eighth " + std::to_string (start));
        const int at = start * 250;
        const auto bar = score::layoutBar ({ note (C5, at, at + 750), note (C5 + 2, at + 750, at + 1000) }, meter (4), {});
        const auto drawn = readDrawnBeats (bar.items, bar.width);
        EXPECT_EQ (drawn.treble.problem, "");
        EXPECT_EQ (drawn.treble.sixteenths - drawn.treble.restSixteenths, 8) << describe (bar.items);
        EXPECT_EQ (heldSixteenths (drawn.treble, 4), 16) << describe (bar.items);
        ASSERT_FALSE (bar.notes.empty());
        EXPECT_EQ (bar.notes.front().startMs, at) << "it stays where it was played";
    }
}

TEST (BarBeats, AnOptimisedNoteEndsByTheNextOnsetOfItsStaff)
{
    // One treble voice from the start of a 4/4 bar, lengths in sixteenths
    // (negative: a rest), the rest of the bar silent. A note that crosses a
    // beat is widened to whole beats only where nothing starts sooner.
    struct Case
    {
        const char* name;
        std::vector<int> voice;
        int noteSixteenths; // drawn in notes, rests aside
    };
    const Case cases[] = {
        { "three and a half beats, then an eighth", { 14, 2 }, 16 },
        { "two and a half beats, half a beat, a beat", { 10, 2, 4 }, 16 },
        { "a beat and three quarters, then a sixteenth", { 7, 1 }, 8 },
        { "three and a half beats, then silence: a whole note", { 14 }, 16 },
        { "two and a half beats, then half a beat's rest and a beat", { 10, -2, 4 }, 16 },
        { "a beat and three quarters, then silence: a half note", { 7 }, 8 },
    };
    for (int tempo : { 120, 96 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.name) + " at " + std::to_string (tempo) + " BPM");
            const auto info = meter (4, tempo);
            std::vector<ScoreNote> notes;
            int at = 0;
            for (int length : c.voice)
            {
                if (length > 0)
                    notes.push_back (note (C5, gridMs (at, info), gridMs (at + length, info)));
                at += std::abs (length);
            }
            const auto bar = layOutRecorded (notes, info);
            const auto drawn = readDrawnBeats (bar.items, bar.width);
            EXPECT_EQ (drawn.treble.problem, "");
            EXPECT_EQ (rhythmProblems (drawn, 4), "") << describe (bar.items);
            EXPECT_EQ (drawn.treble.sixteenths - drawn.treble.restSixteenths, c.noteSixteenths) << describe (bar.items);

            // The values chosen, each read from where it starts: the score
            // ties and follows these, also where beams hide one in the picture.
            for (const auto& n : bar.notes)
            {
                const int from = gridIndex (n.startMs, info), to = from + (16 >> n.valueKind);
                int nextOnset = 16;
                for (const auto& o : bar.notes)
                    if (o.startMs > n.startMs)
                        nextOnset = std::min (nextOnset, gridIndex (o.startMs, info));
                EXPECT_LE (to, nextOnset) << "the value at sixteenth " << from << " (kind " << (int) n.valueKind << ")";
            }
        }
}

TEST (BarBeats, RandomRecordedBarsReadBackInTime)
{
    // Bars as the recorder hands them over: one voice per staff of chords and
    // rests, on the sixteenth grid, at a tempo whose beat is four whole
    // sixteenths and at one whose beat is not (96 BPM: 625 ms).
    const unsigned seed = 20261213;
    std::mt19937 rng (seed);
    auto pick = [&] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); };
    // Lengths that cross beats, the short values after them, and any length.
    const int lengths[] = { 1, 1, 2, 2, 2, 3, 4, 4, 6, 7, 9, 10, 11, 13, 14, 15 };
    int failures = 0;

    for (int beats : { 2, 3, 4, 6 })
        for (int tempo : { 120, 96 })
        {
            const auto info = meter (beats, tempo);
            const int sixteenths = 4 * beats;
            for (int round = 0; round < 300 && failures < 10; ++round)
            {
                std::vector<ScoreNote> notes;
                std::string played;
                for (const auto& [low, high] : { std::pair<int, int> { 60, 84 }, std::pair<int, int> { 36, 59 } })
                {
                    played += low == 60 ? "treble" : " | bass";
                    for (int at = 0; at < sixteenths;)
                    {
                        const int left = sixteenths - at;
                        const int length = std::min (left, pick (0, 3) == 0 ? pick (1, left) : lengths[pick (0, 15)]);
                        const int from = gridMs (at, info), to = gridMs (at + length, info);
                        ASSERT_EQ (quantiser::quantize (from, false, info.msPerBeat, beats), from);
                        ASSERT_EQ (quantiser::quantize (to, true, info.msPerBeat, beats), to);
                        if (pick (0, 3) == 0)
                            played += " r" + std::to_string (length);
                        else
                        {
                            played += " " + std::to_string (length) + ":";
                            std::vector<int> chord;
                            for (int k = pick (0, 2) == 0 ? pick (2, 3) : 1; k > 0; --k)
                                chord.push_back (pick (low, high));
                            std::sort (chord.begin(), chord.end());
                            chord.erase (std::unique (chord.begin(), chord.end()), chord.end());
                            for (int key : chord)
                            {
                                notes.push_back (note (key, from, to));
                                played += " " + std::to_string (key);
                            }
                        }
                        at += length;
                    }
                }
                const auto bar = layOutRecorded (notes, info);
                const auto drawn = readDrawnBeats (bar.items, bar.width);
                const auto problems = drawn.treble.problem + drawn.bass.problem + rhythmProblems (drawn, beats);
                if (!problems.empty())
                {
                    ++failures;
                    ADD_FAILURE() << "seed " << seed << ", " << beats << "/4 at " << tempo << " BPM, bar " << round
                                  << " (sixteenths: " << played << "):" << problems << "\n"
                                  << describe (bar.items);
                }
            }
        }
}

TEST (BarBeats, EveryBarOfTheRecordedDemoTuneHoldsFourBeats)
{
    // The score demonstration's take as the simulated performer plays it,
    // recorded with the clock moved by hand a millisecond at a time; the
    // recorder's tick runs at every beat, as the clock thread's beats run it.
    resetSharedState();
    {
        Score_cpt score;
        Record_Into_Score recorder;
        recorder.setScore (score, score);
        recorder.startRecording();
        recorder.clockThread().stop();
        recordClock.state = RecordClock::recording;

        auto cues = demotune::performance();
        std::stable_sort (cues.begin(), cues.end(), [] (const auto& a, const auto& b) { return a.ms < b.ms; });
        size_t next = 0;
        for (int t = 0; t <= demotune::kBars * demotune::kBarMs; ++t)
        {
            recordClock.setBarPosition (t / demotune::kBarMs, t % demotune::kBarMs);
            recordClock.msClock = t;
            if (t % demotune::kBeatMs == 0)
                recorder.timerCallback();
            for (; next < cues.size() && cues[next].ms == t; ++next)
            {
                // What the link hands the record page for a key while it records.
                const auto& m = cues[next].message;
                recorder.captureNote (m[0], m[1]);
                recorder.captureMessage (0, (uint8_t) (m[0] + 3), m[1], m[2]);
            }
        }
        ASSERT_EQ (next, cues.size());
        recorder.stopRecording();
        recorder.stopThreads();

        const auto& sheets = score.getContent()->getModel().sheets();
        ASSERT_GE (sheets.size(), (size_t) demotune::kBars);
        for (int b = 0; b < demotune::kBars; ++b)
        {
            const auto& layout = sheets[(size_t) b]->getLayout();
            EXPECT_TRUE (layout.laidOut) << "bar " << b + 1;
            const auto drawn = readDrawnBeats (layout.items, layout.width);
            EXPECT_EQ (drawn.treble.problem + drawn.bass.problem, "") << "bar " << b + 1;
            EXPECT_EQ (rhythmProblems (drawn, 4), "") << "bar " << b + 1 << ": " << describe (layout.items);
        }
    }
    resetSharedState();
}

TEST (BarBeats, EveryBarOfEveryLessonHoldsItsMetersBeats)
{
    const auto& table = SongTable();
    for (size_t lesson = 0; lesson < table.size(); ++lesson)
    {
        SCOPED_TRACE ("lesson " + std::to_string (lesson + 1));
        MidiFileReader reader;
        const auto song = songimport::importSong (reader, table[lesson].data, (uint32_t) table[lesson].size, BarInfo());
        ASSERT_TRUE (song.usable);
        const int beats = song.info.beatsPerBar;

        const scoretest::ReplayedLesson replayed (lesson);
        ASSERT_TRUE (replayed.finished());

        const auto& sheets = replayed.model().sheets();
        ASSERT_GE (sheets.size(), (size_t) song.barsToReplay);
        for (int b = 0; b < song.barsToReplay; ++b)
        {
            const auto& layout = sheets[(size_t) b]->getLayout();
            const auto drawn = readDrawnBeats (layout.items, layout.width);
            EXPECT_EQ (drawn.treble.problem + drawn.bass.problem, "") << "bar " << b + 1;
            EXPECT_EQ (heldSixteenths (drawn.treble, beats), 4 * beats) << "treble, bar " << b + 1 << ": " << describe (layout.items);
            EXPECT_EQ (heldSixteenths (drawn.bass, beats), 4 * beats) << "bass, bar " << b + 1 << ": " << describe (layout.items);
        }
    }
}
