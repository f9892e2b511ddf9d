// The embedded lesson songs, read through MidiFileReader as the lesson import
// reads them, and byte by byte, must keep every rule the import, the player
// and the score rely on. This reads the files on its own, apart from the
// script that writes them.
#include "lessons/SongTableData.h"
#include "midifile/MidiFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using songtable::kSongCount;
using songtable::kSongTableData;
using songtable::SongTableEntry;

// The sizes add up to 106 lessons: nine classes of ten, then a last class of sixteen that holds
// lessons 91 to 106.
constexpr int kClassSizes[10] = { 10, 10, 10, 10, 10, 10, 10, 10, 10, 16 };
// Division the files must declare; onsets are checked against a grid of 12 ticks, a quarter of
// this beat.
constexpr int kTicksPerBeat = 48;

// Walks the running first lesson of each class. For lesson 11, class 0 covers 1 to 10, first
// becomes 11, and 11 < 21 gives class 1. Lessons past 106 give -1; lesson 0 or below gives 0.
int classOfLesson (int lesson)
{
    int first = 1;
    for (int c = 0; c < 10; ++c)
    {
        if (lesson < first + kClassSizes[c])
            return c;
        first += kClassSizes[c];
    }
    return -1;
}

std::string name (const SongTableEntry& s) { return "lesson " + std::to_string (s.lesson) + " " + s.title; }

// Walks the one track chunk's bytes: every event must carry its own status
// byte, notes must be 9n, the only meta events time signature, tempo and end
// of track. Returns an empty string or the first fault.
std::string checkRawEvents (const uint8_t* data, size_t size)
{
    // A 14-byte header comes first, so "MTrk" must sit at bytes 14 to 17, its length at 18 to 21
    // and the events from 22 on.
    if (size < 22 || std::memcmp (data + 14, "MTrk", 4) != 0)
        return "no track chunk after the header";
    // Big-endian 32-bit chunk length, which must cover exactly the bytes left after the chunk
    // header.
    const size_t length = (size_t (data[18]) << 24) | (size_t (data[19]) << 16) | (size_t (data[20]) << 8) | data[21];
    if (length != size - 22)
        return "the track chunk is not the whole rest of the file";
    // When the end of track has been seen, any further byte fails the next pass of the loop.
    size_t pos = 22;
    bool ended = false;
    while (pos < size)
    {
        if (ended)
            return "bytes after the end of track";
        // Skips the continuation bytes of the delta time, at most three, so a delta time is at
        // most four bytes long.
        int vlqBytes = 0;
        while (pos < size && (data[pos] & 0x80) != 0 && vlqBytes < 4)
            ++pos, ++vlqBytes;
        if (pos >= size || vlqBytes >= 4)
            return "bad delta time";
        // Steps past the last delta byte, the one with its top bit clear, onto the status byte.
        ++pos;
        if (pos >= size)
            return "event cut off";
        const uint8_t status = data[pos];
        if (status == 0xFF)
        {
            // The status, type and length bytes must all lie inside the file.
            if (pos + 2 >= size)
                return "meta cut off";
            const uint8_t type = data[pos + 1];
            if (type != 0x58 && type != 0x51 && type != 0x2F)
                return "a meta event besides time signature, tempo and end of track";
            ended = type == 0x2F;
            // Skips 0xFF, the type, the one length byte and that many data bytes.
            pos += 3 + data[pos + 2];
        }
        else if ((status & 0xF0) == 0x90)
            pos += 3;
        else
            return "an event without its own note-on status byte";
    }
    // The empty string means success, so callers compare against "".
    return ended && pos == size ? "" : "no end of track at the end";
}

// Meter and tempo as a plain scan of the bytes from the file's start finds
// them: "MTrk" and the byte after it skipped, every other 0xFF taken for a
// meta event with its length in the byte after its type, stopping at the
// first tempo. A song must give this scan the same answer as the reader.
std::pair<int, int> scanMeterAndTempo (const uint8_t* b, size_t size)
{
    int numerator = 0;
    for (size_t i = 0; i + 4 < size; ++i)
    {
        if (std::memcmp (b + i, "MTrk", 4) == 0)
        {
            i += 4;
            continue;
        }
        if (b[i] != 0xFF)
            continue;
        if (b[i + 1] == 0x51)
            return { numerator, i + 5 < size ? 60000000 / ((b[i + 3] << 16) | (b[i + 4] << 8) | b[i + 5]) : 0 };
        if (b[i + 1] == 0x58)
            numerator = b[i + 3];
        // Together with the loop's ++i this lands on the byte after the meta event's data.
        i += 2 + size_t (b[i + 2]);
    }
    return { numerator, 0 };
}

// off stays 0 until the matching release is read.
struct Note
{
    uint32_t on;
    uint32_t off;
    int key;
    int velocity;
    bool right;
};

// Lessons must be numbered 1, 2, 3… in table order, sit in the class their number implies, have
// unique titles, and name a composer that is "Trad." or contains a parenthesis.
TEST (LessonSongFiles, tableIsInLessonOrderAndClasses)
{
    ASSERT_GT (kSongCount, 0);
    std::set<std::string> titles;
    for (int i = 0; i < kSongCount; ++i)
    {
        const auto& s = kSongTableData[i];
        EXPECT_EQ (s.lesson, i + 1);
        EXPECT_EQ (s.classIndex, classOfLesson (s.lesson)) << name (s);
        EXPECT_TRUE (titles.insert (s.title).second) << "two songs called " << s.title;
        EXPECT_TRUE (std::string (s.composer) == "Trad." || std::string (s.composer).find ('(') != std::string::npos)
            << name (s);
    }
}

TEST (LessonSongFiles, everySongKeepsTheFileRules)
{
    for (int i = 0; i < kSongCount; ++i)
    {
        const auto& s = kSongTableData[i];
        SCOPED_TRACE (name (s));
        const auto* bytes = reinterpret_cast<const uint8_t*> (*s.data);
        // An ASSERT here returns from the whole test body, so a failing song also stops the check
        // of every song after it.
        ASSERT_EQ (checkRawEvents (bytes, size_t (s.size)), "");
        EXPECT_EQ (scanMeterAndTempo (bytes, size_t (s.size)), std::make_pair (s.meterNumerator, s.tempo));

        MidiFileReader reader;
        ASSERT_EQ (reader.loadFromMemory (bytes, uint32_t (s.size)), MidiFileReader::loaded);
        EXPECT_EQ (reader.getFormat(), 0);
        EXPECT_EQ (reader.getTrackCount(), 1);
        ASSERT_EQ (reader.getDivision(), kTicksPerBeat);

        // Time signature, then tempo, at tick 0; lessons 102 to 106 a second
        // 120 at tick 8.
        ASSERT_NE (reader.getConductor(), nullptr);
        const auto& meta = reader.getConductor()->events;
        ASSERT_GE (meta.size(), 2u);
        EXPECT_EQ (meta[0].type, MidiFileEventType::timeSignature);
        EXPECT_EQ (meta[0].tick, 0u);
        EXPECT_EQ (meta[0].numerator, s.meterNumerator);
        EXPECT_EQ (meta[0].denominator, s.meterDenominator);
        EXPECT_EQ (meta[1].type, MidiFileEventType::tempo);
        EXPECT_EQ (meta[1].tick, 0u);
        // An even divisor makes the bpm an exact integer, as the scan's integer division assumes.
        EXPECT_EQ (60000000 % meta[1].tempoMicros, 0);
        const std::set<int> tempos { 80, 96, 100, 120, 125, 150, 160 };
        EXPECT_EQ (tempos.count (meta[1].bpm), 1u) << meta[1].bpm;
        EXPECT_EQ (meta[1].bpm, s.tempo);
        const bool second = s.lesson >= 102;
        // One more than the two meta events checked above; each second tempo adds one.
        size_t expectedMeta = 3;
        if (second)
        {
            EXPECT_EQ (s.tempo, 120);
            ASSERT_GE (meta.size(), 3u);
            EXPECT_EQ (meta[2].type, MidiFileEventType::tempo);
            EXPECT_EQ (meta[2].tick, 8u);
            EXPECT_EQ (meta[2].bpm, 120);
            expectedMeta = 4;
        }
        EXPECT_EQ (meta.size(), expectedMeta);
        const std::set<std::pair<int, int>> meters { { 4, 4 }, { 3, 4 }, { 2, 4 }, { 6, 8 }, { 3, 8 } };
        EXPECT_EQ (meters.count ({ s.meterNumerator, s.meterDenominator }), 1u);

        // Two note tracks, channel indexes 10 and 11; the first is the right hand.
        const auto& tracks = reader.getTracks();
        ASSERT_EQ (tracks.size(), 2u);
        const int right = tracks[0]->channel;
        EXPECT_TRUE ((right == 10 && tracks[1]->channel == 11) || (right == 11 && tracks[1]->channel == 10));

        const auto merged = reader.mergeTracks();
        // Ticks per bar count 48 for each beat of the numerator whatever the denominator: 4/4
        // gives 192, 6/8 gives 288.
        const uint32_t barTicks = uint32_t (kTicksPerBeat * s.meterNumerator);
        std::vector<Note> notes;
        // Keyed across both hands, so the same key cannot be struck again by either hand until it
        // is released.
        std::map<int, size_t> held; // key -> index in notes, across both hands
        std::array<std::vector<int>, 2> heldByHand;
        bool firstNote = true;
        uint32_t lastOff = 0;
        for (const auto& e : merged->events)
        {
            if (e.type == MidiFileEventType::tempo || e.type == MidiFileEventType::timeSignature
                || e.type == MidiFileEventType::endOfTrack)
                continue;
            ASSERT_TRUE (e.type == MidiFileEventType::noteOn || e.type == MidiFileEventType::noteOff);
            const bool isRight = e.channel == right;
            if (firstNote)
            {
                EXPECT_TRUE (isRight && e.type == MidiFileEventType::noteOn);
                // The first note must fall inside the first bar.
                EXPECT_LT (e.tick, barTicks);
                firstNote = false;
            }
            const int key = e.data1;
            if (e.type == MidiFileEventType::noteOn)
            {
                // Onsets on multiples of 12: 0, 12, 24 pass, 30 fails.
                EXPECT_EQ (e.tick % 12, 0u) << "onset off the grid at " << e.tick;
                ASSERT_EQ (held.count (key), 0u) << "key " << key << " pressed while it sounds, tick " << e.tick;
                held[key] = notes.size();
                notes.push_back ({ e.tick, 0, key, e.data2, isRight });
                auto& hand = heldByHand[isRight ? 0 : 1];
                hand.push_back (key);
                // Counted after the new key is added: one hand holds at most five keys, spanning
                // at most an octave.
                EXPECT_LE (hand.size(), 5u) << "tick " << e.tick;
                const auto [lo, hi] = std::minmax_element (hand.begin(), hand.end());
                EXPECT_LE (*hi - *lo, 12) << "tick " << e.tick;
            }
            else
            {
                EXPECT_EQ (e.data2, 0);
                ASSERT_EQ (held.count (key), 1u) << "release without press, key " << key;
                auto& note = notes[held[key]];
                EXPECT_EQ (note.right, isRight) << "key " << key << " released by the other hand";
                // A note written from tick 0 to 48 is released at 47, so (47 + 1) % 12 is 0.
                EXPECT_EQ ((e.tick + 1) % 12, 0u) << "release not one tick before the grid, tick " << e.tick;
                note.off = e.tick;
                held.erase (key);
                auto& hand = heldByHand[isRight ? 0 : 1];
                hand.erase (std::find (hand.begin(), hand.end(), key));
                lastOff = std::max (lastOff, e.tick);
            }
        }
        EXPECT_TRUE (held.empty());
        ASSERT_FALSE (notes.empty());
        // The bar count follows from the last release: in 4/4, a last release at 1535 gives 1535 /
        // 192 = 7, so 8 bars.
        EXPECT_EQ (int (lastOff / barTicks) + 1, s.bars);
        EXPECT_GE (s.bars, 8);
        // Only the last class may run up to 96 bars.
        EXPECT_LE (s.bars, s.classIndex == 9 ? 96 : 64);

        // rightMin starts above any MIDI velocity so the first right-hand note sets it.
        int rightMin = 128, leftMax = 0, rightCount = 0;
        for (const auto& n : notes)
        {
            EXPECT_GE (n.key, 21);
            EXPECT_LE (n.key, 108);
            EXPECT_GE (n.velocity, 60);
            EXPECT_LE (n.velocity, 100);
            // Because releases fall one tick early, a note ending exactly on a bar line still
            // counts as inside its bar.
            EXPECT_EQ (n.on / barTicks, n.off / barTicks) << "a note crosses a bar line at " << n.on;
            if (n.right)
            {
                EXPECT_GE (n.key, 55) << "right hand below G3 at " << n.on;
                rightMin = std::min (rightMin, n.velocity);
                ++rightCount;
            }
            else
            {
                EXPECT_LE (n.key, 64) << "left hand above E4 at " << n.on;
                leftMax = std::max (leftMax, n.velocity);
            }
        }
        EXPECT_GT (rightCount, 0);
        EXPECT_LT (rightCount, int (notes.size())) << "the left hand plays nothing";
        // Every left-hand velocity must be below every right-hand one, since only the loudest left
        // and the softest right are compared.
        EXPECT_LT (leftMax, rightMin) << "the left hand must be softer";
    }
}

TEST (LessonSongFiles, allLessonsOnceComplete)
{
    // While the table is being filled the classes fill in order; once full it
    // holds exactly the 106 lessons.
    if (kSongCount < 106)
        GTEST_SKIP() << kSongCount << " of 106 lessons so far";
    EXPECT_EQ (kSongCount, 106);
    // Indexes 90 and 105 are lessons 91 and 106, the first and last of the sixteen-lesson class;
    // index 89 is lesson 90, the last of class 8.
    EXPECT_EQ (kSongTableData[90].classIndex, 9);
    EXPECT_EQ (kSongTableData[105].classIndex, 9);
    EXPECT_EQ (kSongTableData[89].classIndex, 8);
}
} // namespace
