// The lessons get harder from class to class. The difficulty figure is worked
// out here from the embedded files as the lesson import reads them, apart from
// the script that writes them: key presses per second, plus twice the share of
// a hand's strikes that are chords, plus twice the share of onsets where one
// hand strikes while the other holds a note, plus the range in octaves.
#include "lessons/SongTableData.h"
#include "midifile/MidiFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <sstream>
#include <vector>

namespace
{
using songtable::kSongCount;
using songtable::kSongTableData;

struct Held
{
    uint32_t on, off; // off: the release, one tick before the written end
    int key;
    bool right;
};

struct Figure
{
    double score = 0, speed = 0, chords = 0, independence = 0, octaves = 0;
};

Figure figureOf (const songtable::SongTableEntry& s)
{
    MidiFileReader reader;
    EXPECT_EQ (reader.loadFromMemory (*s.data, (uint32_t) s.size), MidiFileReader::loaded);
    int tempo = 0, beatsPerBar = 0;
    for (const auto& e : reader.getConductor()->events)
    {
        if (e.type == MidiFileEventType::tempo && tempo == 0)
            tempo = e.bpm;
        if (e.type == MidiFileEventType::timeSignature)
            beatsPerBar = e.numerator;
    }
    std::vector<Held> notes;
    std::map<int, size_t> sounding;
    int rightChannel = -1;
    const auto merged = reader.mergeTracks();
    for (const auto& e : merged->events)
    {
        if (e.type != MidiFileEventType::noteOn && e.type != MidiFileEventType::noteOff)
            continue;
        if (rightChannel < 0)
            rightChannel = e.channel; // the first note is the right hand's
        if (e.type == MidiFileEventType::noteOn && e.data2 > 0)
        {
            sounding[e.data1] = notes.size();
            notes.push_back ({ e.tick, e.tick, e.data1, e.channel == rightChannel });
        }
        else if (sounding.count (e.data1) != 0)
        {
            notes[sounding[e.data1]].off = e.tick;
            sounding.erase (e.data1);
        }
    }
    if (notes.empty() || tempo <= 0 || beatsPerBar <= 0)
    {
        ADD_FAILURE() << "lesson " << s.lesson << " has no notes, tempo or meter";
        return {};
    }

    const uint32_t barTicks = 48u * (uint32_t) beatsPerBar;
    uint32_t lastOff = 0;
    int lowest = 127, highest = 0;
    std::array<std::map<uint32_t, int>, 2> strikes; // per hand: tick -> keys struck
    for (const auto& n : notes)
    {
        lastOff = std::max (lastOff, n.off);
        lowest = std::min (lowest, n.key);
        highest = std::max (highest, n.key);
        ++strikes[n.right ? 0 : 1][n.on];
    }
    const int bars = (int) (lastOff / barTicks) + 1;
    const double seconds = bars * beatsPerBar * 60.0 / tempo;

    int hands = 0, chords = 0;
    for (const auto& hand : strikes)
        for (const auto& [tick, keys] : hand)
        {
            ++hands;
            chords += keys > 1 ? 1 : 0;
        }

    const auto holds = [&] (bool right, uint32_t t) {
        return std::any_of (notes.begin(), notes.end(), [&] (const Held& n) { return n.right == right && n.on < t && t <= n.off; });
    };
    std::map<uint32_t, std::pair<bool, bool>> onsets; // tick -> right strikes, left strikes
    for (const auto& n : notes)
        (n.right ? onsets[n.on].first : onsets[n.on].second) = true;
    int alone = 0;
    for (const auto& [tick, who] : onsets)
        if (who.first != who.second && holds (! who.first, tick))
            ++alone;

    Figure f;
    f.speed = (double) notes.size() / seconds;
    f.chords = (double) chords / hands;
    f.independence = (double) alone / (double) onsets.size();
    f.octaves = (highest - lowest) / 12.0;
    f.score = f.speed + 2.0 * f.chords + 2.0 * f.independence + f.octaves;
    return f;
}

TEST (LessonDifficulty, EveryClassIsHarderThanTheOneBefore)
{
    ASSERT_EQ (kSongCount, 106);
    std::array<Figure, 10> classes {};
    std::array<int, 10> counts {};
    for (int i = 0; i < kSongCount; ++i)
    {
        const auto& s = kSongTableData[i];
        ASSERT_TRUE (s.classIndex >= 0 && s.classIndex < 10);
        const auto f = figureOf (s);
        auto& c = classes[(size_t) s.classIndex];
        c.score += f.score;
        c.speed += f.speed;
        c.chords += f.chords;
        c.independence += f.independence;
        c.octaves += f.octaves;
        ++counts[(size_t) s.classIndex];
    }
    std::ostringstream table;
    table << "class  difficulty  presses/s  chords  independence  octaves\n";
    for (size_t c = 0; c < classes.size(); ++c)
    {
        ASSERT_GT (counts[c], 0);
        const double n = counts[c];
        table << c + 1 << "  " << classes[c].score / n << "  " << classes[c].speed / n << "  " << classes[c].chords / n << "  "
              << classes[c].independence / n << "  " << classes[c].octaves / n << "\n";
    }
    for (size_t c = 1; c < classes.size(); ++c)
        EXPECT_GT (classes[c].score / counts[c], classes[c - 1].score / counts[c - 1])
            << "class " << c + 1 << " is not harder than class " << c << "\n"
            << table.str();
}
} // namespace
