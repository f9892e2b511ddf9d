// Every embedded lesson song through the production reader, the import, the
// recorder's replay and the real bar layout.
#include "lessons/SongImport.h"
#include "lessons/SongTable.h"
#include "midifile/MidiFileReader.h"
#include "score/ScoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{
// The first way the program read a song's meter and tempo: a scan of the raw
// bytes for the first meta events. Kept here as the oracle the import is
// checked against.
struct ByteScan
{
    bool tempoFound = false;
    int tempo = 0, beatsPerBar = 0;
};

ByteScan scanBytes (const uint8_t* b, size_t size)
{
    ByteScan r;
    size_t i = 0;
    for (; i + 4 < size; ++i)
    {
        if (b[i] == 'M' && b[i + 1] == 'T' && b[i + 2] == 'r' && b[i + 3] == 'k')
        {
            i += 4;
            continue;
        }
        if (b[i] != 0xFF)
            continue;
        if (b[i + 1] == 0x51)
        {
            r.tempoFound = true;
            break;
        }
        if (b[i + 1] == 0x58)
            r.beatsPerBar = b[i + 3];
        i += 2 + (size_t) b[i + 2];
    }
    if (r.tempoFound && i + 5 < size)
        r.tempo = 60000000 / ((b[i + 3] << 16) | (b[i + 4] << 8) | b[i + 5]);
    return r;
}

// One note as written in the file: its bar and its times on the bar's grid.
struct Written
{
    int bar, key, channel, startMs, endMs;
    int y = -1; // where the layout put it
};

std::string describe (const Written& w)
{
    return "bar " + std::to_string (w.bar) + " key " + std::to_string (w.key) + " " + std::to_string (w.startMs) + "-"
        + std::to_string (w.endMs);
}

// The song's notes from the reader's events: a note ends one tick after its
// release, and every time lies on the sixteenth grid of its bar.
std::vector<Written> writtenNotes (const MidiFileTrack& merged, const BarInfo& info, std::string& problem)
{
    const int ticksPerBar = 48 * info.beatsPerBar, m = info.msPerBeat;
    auto grid = [m] (int inBar) { return (inBar / 48) * m + ((inBar % 48) / 12) * (m / 4); };
    std::map<std::pair<int, int>, uint32_t> held;
    std::vector<Written> out;
    for (const auto& e : merged.events)
    {
        if (e.type != MidiFileEventType::noteOn && e.type != MidiFileEventType::noteOff)
            continue;
        const auto id = std::make_pair (e.channel, (int) e.data1);
        if (e.type == MidiFileEventType::noteOn)
        {
            held[id] = e.tick;
            continue;
        }
        const auto start = held.at (id), end = e.tick + 1;
        held.erase (id);
        const int bar = (int) start / ticksPerBar;
        const int startInBar = (int) start % ticksPerBar;
        const int endInBar = (int) end - bar * ticksPerBar;
        if (startInBar % 12 != 0 || endInBar % 12 != 0 || endInBar > ticksPerBar)
            problem += " off the grid or across a bar line: tick " + std::to_string (start);
        out.push_back (
            { bar, e.data1 - 21, e.channel, grid (startInBar), endInBar == ticksPerBar ? m * info.beatsPerBar : grid (endInBar) });
    }
    return out;
}
} // namespace

TEST (LessonSongImport, EverySongImportsItsMeterTempoAndNotesAndIsDrawnAsWritten)
{
    const auto& table = SongTable();
    int songs = 0;
    for (size_t lesson = 0; lesson < table.size(); ++lesson)
    {
        const auto& slot = table[lesson];
        if (slot.data == nullptr)
            continue;
        ++songs;
        SCOPED_TRACE ("lesson " + std::to_string (lesson + 1));
        const auto* bytes = reinterpret_cast<const uint8_t*> (slot.data);

        // The import against the byte scan.
        MidiFileReader reader;
        const auto song = songimport::importSong (reader, bytes, (uint32_t) slot.size, BarInfo());
        ASSERT_TRUE (song.usable);
        const auto scan = scanBytes (bytes, (size_t) slot.size);
        ASSERT_TRUE (scan.tempoFound);
        EXPECT_EQ (song.info.tempo, scan.tempo);
        EXPECT_EQ (song.info.beatsPerBar, scan.beatsPerBar);
        EXPECT_FLOAT_EQ (song.msPerTick, 60000.0f / (float) scan.tempo / 48.0f) << "the tempo divides 60000";
        EXPECT_EQ (song.rightHandChannel, song.events.front().status & 0x0F) << "the first event is a right-hand note";

        std::string problem;
        auto written = writtenNotes (*reader.mergeTracks(), song.info, problem);
        EXPECT_EQ (problem, "");
        EXPECT_EQ (written.size() * 2, song.events.size());

        // The recorder's replay into the real score.
        const scoretest::ReplayedLesson replayed (lesson);
        ASSERT_TRUE (replayed.finished());
        const auto& model = replayed.model();
        ASSERT_GE (model.sheets().size(), (size_t) song.barsToReplay);

        // Every written note is drawn as segments that cover exactly its time,
        // counted in sixteenths (m / 4 ms, which the grid rounds down).
        const auto sixteenth = [m = song.info.msPerBeat] (int ms) { return juce::roundToInt (ms * 4.0 / m); };
        size_t segmentsUsed = 0, segmentsDrawn = 0;
        for (int b = 0; b < song.barsToReplay; ++b)
            segmentsDrawn += model.sheets()[(size_t) b]->getLayout().notes.size();
        for (auto& w : written)
        {
            std::vector<ScoreNote> parts;
            for (const auto& n : model.sheets()[(size_t) w.bar]->getLayout().notes)
                if (n.key == w.key && sixteenth (n.startMs) >= sixteenth (w.startMs) && sixteenth (n.endMs) <= sixteenth (w.endMs))
                    parts.push_back (n);
            std::sort (parts.begin(), parts.end(), [] (const ScoreNote& a, const ScoreNote& b) { return a.startMs < b.startMs; });
            bool covered = !parts.empty() && sixteenth (parts.front().startMs) == sixteenth (w.startMs)
                && sixteenth (parts.back().endMs) == sixteenth (w.endMs);
            for (size_t i = 1; covered && i < parts.size(); ++i)
                covered = sixteenth (parts[i].startMs) == sixteenth (parts[i - 1].endMs);
            std::string drawn;
            for (const auto& n : model.sheets()[(size_t) w.bar]->getLayout().notes)
                if (n.key == w.key)
                    drawn += " " + std::to_string (n.startMs) + "-" + std::to_string (n.endMs);
            if (! parts.empty())
                w.y = parts.front().y;
            EXPECT_TRUE (covered) << describe (w) << " is not drawn at its written start and length; drawn:" << drawn;
            segmentsUsed += parts.size();
        }
        EXPECT_EQ (segmentsUsed, segmentsDrawn) << "a drawn note belongs to no written note";

        // A drawn tie joins segments of one note, never two notes.
        for (const auto& chain : model.tieChains())
        {
            if (chain.active == 0)
                continue;
            for (size_t i = 1; i < chain.entries.size(); ++i)
            {
                const auto& a = chain.entries[i - 1];
                const auto& b = chain.entries[i];
                bool joinsTwo = a.bar != b.bar; // no song note crosses a bar line
                for (const auto& w1 : written)
                    for (const auto& w2 : written)
                        joinsTwo = joinsTwo
                                   || (&w1 != &w2 && w1.bar + 1 == a.bar && w2.bar + 1 == b.bar && w1.endMs == a.endMs
                                       && w2.startMs == b.startMs && w1.y == a.y && w2.y == b.y);
                std::string around;
                for (const auto& w : written)
                    if (w.bar + 1 == a.bar || w.bar + 1 == b.bar)
                        around += " [" + describe (w) + " y" + std::to_string (w.y) + "]";
                EXPECT_FALSE (joinsTwo) << "a tie from bar " << a.bar - 1 << " " << a.startMs << "-" << a.endMs << " y" << a.y << " x" << a.x
                                        << " to bar " << b.bar - 1 << " " << b.startMs << "-" << b.endMs << " y" << b.y << " x" << b.x
                                        << " joins two notes:" << around;
            }
        }
    }
    EXPECT_GT (songs, 0);
}
