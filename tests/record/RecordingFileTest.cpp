/*
 * Pins down the recording file format and its reader. encode writes a little-endian layout: a
 * header, then each bar with its notes and bar words, then the events, the bar index and a
 * trailing magic. decode either fills a Recording or refuses and leaves its output untouched. The
 * tests fix the byte offsets of a three-bar take, round-trip edge values byte for byte, refuse
 * malformed and out-of-range files, bound the counts and the file size, and fuzz a good file.
 * writeFileSafely, readFile and withExtension are checked for replacing a file only on a complete
 * write and for naming it.
 */
#include "record/RecordingFile.h"
#include "support/Hex.h"

#include <gtest/gtest.h>

#include <random>

using namespace recordingfile;

namespace
{
// Sets the five note fields these tests use; every other ScoreNote field keeps its default.
ScoreNote note (int key, int32_t start, int32_t end, uint8_t tie, int32_t clock)
{
    ScoreNote n;
    n.key = key;
    n.startMs = start;
    n.endMs = end;
    n.tie = tie;
    n.clockMs = clock;
    return n;
}

// Bar 0 holds two notes and width 240, bars 1 and 2 are empty, and 40 events alternate 0x93 and
// 0x83 every 50 ms over keys 60 to 64. With bar index 1 this encodes to 437 bytes, whose offsets
// the tests below rely on.
Recording threeBars()
{
    Recording r;
    r.bars.resize (3);
    r.bars[0].notes = { note (39, 0, 500, 0, 12), note (43, 1875, 2000, 3, 1880) };
    r.bars[0].width = 240;
    for (int i = 0; i < 40; ++i)
    {
        RecordEvent e;
        e.timeMs = i * 50;
        e.status = (uint8_t) (i % 2 == 0 ? 0x93 : 0x83);
        e.data1 = (uint8_t) (60 + i % 5);
        e.data2 = (uint8_t) (i % 2 == 0 ? 90 : 0);
        r.events.push_back (e);
    }
    r.barIndex = 1;
    return r;
}

bool decodes (const std::vector<uint8_t>& bytes)
{
    Recording r;
    return decode (bytes.data(), bytes.size(), r);
}

// Writes v little-endian, the byte order the layout test shows (500 is F4 01 00 00).
void putU32 (std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + (size_t) i] = (uint8_t) (v >> (8 * i));
}
} // namespace

TEST (RecordingFile, LayoutOfAThreeBarRecording)
{
    const auto r = threeBars();
    const auto bytes = encode (r.bars, r.events, r.barIndex);
    // Bar 0 is a 9-byte tag and note count, two 33-byte notes and 12 bytes of bar words. Each
    // empty bar is 9 + 12 bytes, and the events are a 9-byte tag and count plus 7 bytes each.
    ASSERT_EQ (bytes.size(), 437u); // 12 + 87 + 21 + 21 + 9 + 280 + 4 + 3
    // Header: the magic 12 34 56, a five-byte tag with kind 00, then the bar count 3.
    EXPECT_EQ (toHex (Bytes (bytes.begin(), bytes.begin() + 12)), "12 34 56 FF 55 AA 00 04 03 00 00 00");
    // Bar 0's tag has kind 01 and is followed by its note count, 2.
    EXPECT_EQ (toHex (Bytes (bytes.begin() + 12, bytes.begin() + 21)), "FF 55 AA 01 04 02 00 00 00");
    // First note: key 39, start 0, end 500, stemDown, x, y, tie 0, six layout bytes, drawnMark, clock 12.
    EXPECT_EQ (toHex (Bytes (bytes.begin() + 21, bytes.begin() + 54)),
               "27 00 00 00 00 00 00 00 F4 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0C 00 00 00");
    // Bar words after the notes: number 0, width 240, barWord 1.
    EXPECT_EQ (toHex (Bytes (bytes.begin() + 87, bytes.begin() + 99)), "00 00 00 00 F0 00 00 00 01 00 00 00");
    // Events start at 141, after 12 + 87 + 21 + 21 bytes: a tag of kind 02, then the count 0x28 =
    // 40.
    EXPECT_EQ (toHex (Bytes (bytes.begin() + 141, bytes.begin() + 150)), "FF 55 AA 02 04 28 00 00 00");
    // Each event is a 4-byte time, then data1, status and data2; here that is time 0, key 60, 0x93
    // and velocity 90.
    EXPECT_EQ (toHex (Bytes (bytes.begin() + 150, bytes.begin() + 157)), "00 00 00 00 3C 93 5A");
    // The last 7 bytes are the bar index 1 and the trailing magic.
    EXPECT_EQ (toHex (Bytes (bytes.end() - 7, bytes.end())), "01 00 00 00 12 34 56");
}

TEST (RecordingFile, RoundTripsByteForByte)
{
    auto r = threeBars();
    // Every field at the edge of what a file may hold.
    r.bars[1].notes = { note (0, ScoreNote::kOpen, 125, 2, -1), note (87, 0, ScoreNote::kOpen, 200, 7) };
    r.bars[1].number = kMaxBars;
    r.bars[2].barWord = 0;
    r.events.back().timeMs = kMaxEventTimeMs;
    r.events.back().status = 0xCF;
    r.events.front().status = 0xB0;
    r.barIndex = 6; // N + 3 is still allowed

    const auto bytes = encode (r.bars, r.events, r.barIndex);
    Recording back;
    ASSERT_TRUE (decode (bytes.data(), bytes.size(), back));
    // Re-encoding what was decoded is the byte-for-byte check, covering every field the file
    // stores.
    EXPECT_EQ (encode (back.bars, back.events, back.barIndex), bytes);
    EXPECT_EQ (back.bars[1].notes[0].startMs, ScoreNote::kOpen) << "a note begun earlier keeps 65535";
    EXPECT_EQ (back.bars[1].notes[1].valueKind, 255) << "fields the file does not hold are a new note's";
    EXPECT_EQ (back.bars[1].notes[1].channel, 255);
    EXPECT_EQ (back.barIndex, 6);

    Recording empty;
    // A take with no bars and no events still encodes to a file that decode accepts.
    const auto none = encode ({}, {}, 0);
    ASSERT_TRUE (decode (none.data(), none.size(), empty));
    EXPECT_TRUE (empty.bars.empty());
}

TEST (RecordingFile, RejectsAndChangesNothing)
{
    const auto good = threeBars();
    const auto bytes = encode (good.bars, good.events, good.barIndex);
    // The events tag sits at 141, and the bar index sits 7 bytes before the end, ahead of the
    // 3-byte trailing magic.
    const size_t eventsTag = 141, barIndexAt = bytes.size() - 7;

    struct Case
    {
        const char* name;
        std::function<std::vector<uint8_t>()> make;
    };
    // Offsets used below: 6 is the header tag's kind byte and 8 the bar count; 12 is bar 0's tag,
    // 17 its note count, 21 its first note (start at +4, end at +8) and 87 its bar number; events
    // start at 150 and take 7 bytes each. With 3 bars, a bar index of 6 is the largest accepted,
    // so 7 is N + 4.
    const Case cases[] = {
        { "magic only", [] { return std::vector<uint8_t> { 0x12, 0x34, 0x56 }; } },
        { "wrong magic", [&] { auto b = bytes; b[0] = 0x13; return b; } },
        { "notes tag where the bars tag belongs", [&] { auto b = bytes; b[6] = 0x01; return b; } },
        { "a missing notes tag", [&] { auto b = bytes; b[12] = 0x00; return b; } },
        { "a missing events tag", [&] { auto b = bytes; b[eventsTag + 3] = 0x01; return b; } },
        { "no bar index", [&] { return std::vector<uint8_t> (bytes.begin(), bytes.begin() + (long) barIndexAt); } },
        { "bar count past the end", [&] { auto b = bytes; putU32 (b, 8, 4); return b; } },
        { "bar count beyond 32 bits of records", [&] { auto b = bytes; putU32 (b, 8, 0xFFFFFFFFu); return b; } },
        { "note count past the end", [&] { auto b = bytes; putU32 (b, 17, 1000); return b; } },
        { "note count whose bytes wrap 32 bits", [&] { auto b = bytes; putU32 (b, 17, 0x80000000u); return b; } },
        { "event count past the end", [&] { auto b = bytes; putU32 (b, eventsTag + 5, 41); return b; } },
        { "event count beyond 32 bits of records", [&] { auto b = bytes; putU32 (b, eventsTag + 5, 0xFFFFFFFFu); return b; } },
        { "bar index -1", [&] { auto b = bytes; putU32 (b, barIndexAt, 0xFFFFFFFFu); return b; } },
        { "bar index N + 4", [&] { auto b = bytes; putU32 (b, barIndexAt, 7); return b; } },
        { "empty", [] { return std::vector<uint8_t>(); } },
        // Hostile values inside well-formed records.
        { "bar number 2^31 - 1", [&] { auto b = bytes; putU32 (b, 87, 0x7FFFFFFFu); return b; } },
        { "bar number past the bar limit", [&] { auto b = bytes; putU32 (b, 87, kMaxBars + 1); return b; } },
        { "note start -5", [&] { auto b = bytes; putU32 (b, 21 + 4, (uint32_t) -5); return b; } },
        { "note end past 65535", [&] { auto b = bytes; putU32 (b, 21 + 8, 65536); return b; } },
        { "event time INT_MIN", [&] { auto b = bytes; putU32 (b, 150 + 7, 0x80000000u); return b; } },
        { "event time past a day", [&] { auto b = bytes; putU32 (b, barIndexAt - 7, (uint32_t) kMaxEventTimeMs + 1); return b; } },
        { "events out of time order", [&] { auto b = bytes; putU32 (b, 150 + 7 * 3, 1); return b; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto b = c.make();
        Recording kept = threeBars();
        // kept starts as a full recording, so comparing its re-encoding with the original proves
        // that a failed decode wrote nothing into it.
        EXPECT_FALSE (decode (b.data(), b.size(), kept));
        EXPECT_EQ (encode (kept.bars, kept.events, kept.barIndex), bytes) << "a rejected file changes nothing";
    }

    // What the reader does not check: the tags' fifth byte, the trailing magic.
    auto lenient = bytes;
    // Byte 7 is the header tag's fifth byte (04 in a written file), and the resize drops the
    // trailing magic; decode accepts both changes.
    lenient[7] = 0x00;
    lenient.resize (lenient.size() - 3);
    EXPECT_TRUE (decodes (lenient));
}

// A file plays its events to the piano: only what the recorder captures may
// be there. 0xFF and 0xFE would become the piano's record frames.
TEST (RecordingFile, OnlyRecordedChannelMessagesLoad)
{
    struct Case
    {
        uint8_t status;
        bool loads;
    };
    // Note-off, note-on, controller and program change load on any channel; poly and channel
    // pressure, pitch bend, system bytes and data bytes below 0x80 are refused.
    const Case cases[] = {
        { 0x80, true },  { 0x93, true },  { 0xB5, true },  { 0xBF, true },  { 0xC3, true },
        { 0xA3, false }, { 0xD3, false }, { 0xE3, false }, { 0xF0, false }, { 0xF7, false },
        { 0xFE, false }, { 0xFF, false }, { 0x00, false }, { 0x7F, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (toHex ({ c.status }));
        auto r = threeBars();
        // Only one event's status is replaced while the times and counts stay valid, so the status
        // alone decides.
        r.events[5].status = c.status;
        EXPECT_EQ (decodes (encode (r.bars, r.events, r.barIndex)), c.loads);
    }
}

TEST (RecordingFile, EveryTruncationIsRejected)
{
    const auto r = threeBars();
    const auto bytes = encode (r.bars, r.events, r.barIndex);
    // Everything before the trailing magic is needed.
    for (size_t n = 0; n < bytes.size() - 3; ++n)
        EXPECT_FALSE (decodes (std::vector<uint8_t> (bytes.begin(), bytes.begin() + (long) n))) << n << " bytes";
}

TEST (RecordingFile, LimitsOnCounts)
{
    std::vector<ScoreBar> bars (kMaxBars);
    // kMaxBars empty bars with bar index 0 are accepted; one bar more is refused.
    EXPECT_TRUE (decodes (encode (bars, {}, 0)));
    bars.emplace_back();
    EXPECT_FALSE (decodes (encode (bars, {}, 0))) << "more bars than a recording can have";

    // Too many events, even with every byte of them there.
    RecordEvent noteOff;
    noteOff.status = 0x80;
    std::vector<RecordEvent> events (kMaxEvents, noteOff);
    auto many = encode ({}, events, 0);
    EXPECT_TRUE (decodes (many));
    events.push_back (noteOff);
    many = encode ({}, events, 0);
    // The file stays within kMaxFileBytes, so the refusal below comes from the event count, not
    // the size.
    ASSERT_LE (many.size(), kMaxFileBytes);
    EXPECT_FALSE (decodes (many)) << "more events than a recording can have";

    // More than the largest file is refused unread.
    std::vector<uint8_t> huge (kMaxFileBytes + 1, 0);
    EXPECT_FALSE (decodes (huge));
}

TEST (RecordingFile, SaveReplacesOnlyWhenComplete)
{
    const auto dir = juce::File::createTempFile ("recdir");
    ASSERT_TRUE (dir.createDirectory());
    const auto target = dir.getChildFile ("take.recordcorvask");
    const auto r = threeBars();
    const auto bytes = encode (r.bars, r.events, r.barIndex);

    ASSERT_TRUE (target.replaceWithText ("the previous take"));
    // The old text file is replaced by the encoded bytes and reads back intact, and the directory
    // holds only the target, so no temporary file remains.
    ASSERT_TRUE (writeFileSafely (target, bytes));
    std::vector<uint8_t> back;
    ASSERT_TRUE (readFile (target, back));
    EXPECT_EQ (back, bytes);
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);

    // An unwritable target: a directory where the file should go, and a
    // folder that does not exist. Neither is touched.
    const auto blocked = dir.getChildFile ("blocked.recordcorvask");
    ASSERT_TRUE (blocked.createDirectory());
    EXPECT_FALSE (writeFileSafely (blocked, bytes));
    EXPECT_TRUE (blocked.isDirectory());
    EXPECT_FALSE (writeFileSafely (dir.getChildFile ("missing").getChildFile ("x.recordcorvask"), bytes));
    // Only the target and the blocked directory remain, so the failed writes left nothing behind.
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2) << "no temporary file left";

    // readFile reports failure for a file that does not exist.
    EXPECT_FALSE (readFile (dir.getChildFile ("absent.recordcorvask"), back));
    dir.deleteRecursively();
}

TEST (RecordingFile, SaveNamesGetTheExtension)
{
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // The extension is added unless the name already ends in it, matched regardless of case; any
    // other suffix, or a trailing dot, is kept and the extension is appended after it.
    const std::pair<const char*, const char*> cases[] = {
        { "take1", "take1.recordcorvask" },
        { "take1.recordcorvask", "take1.recordcorvask" },
        { "TAKE1.RECORDCORVASK", "TAKE1.RECORDCORVASK" },
        { "take.v2", "take.v2.recordcorvask" },
        { "take1.", "take1..recordcorvask" },
    };
    for (const auto& [chosen, written] : cases)
        EXPECT_EQ (withExtension (dir.getChildFile (chosen)), dir.getChildFile (written)) << chosen;
    EXPECT_EQ (withExtension (juce::File()), juce::File()) << "no choice stays no choice";
    EXPECT_EQ (withExtension (dir), dir) << "a folder is no name to complete";
}

// Seeded damage to a good file: every result either decodes into records that
// re-encode to a valid file or is refused; nothing reads outside the input
// (the sanitizer build runs this).
TEST (RecordingFile, FuzzedFilesDecodeOrAreRefused)
{
    const auto r = threeBars();
    const auto good = encode (r.bars, r.events, r.barIndex);
    const unsigned seed = 20261212;
    std::mt19937 rng (seed);
    SCOPED_TRACE ("seed " + std::to_string (seed));
    // 32-bit edge values plus small ones, each written as a little-endian word at a random offset.
    const uint32_t interesting[] = { 0, 1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 65535, 88, 109, 0xFFFFFF00u };
    int accepted = 0;
    for (int round = 0; round < 3000; ++round)
    {
        auto b = good;
        // Each round makes one to four edits: a random byte, a 32-bit value, a truncation or an
        // inserted byte. A truncation to nothing ends the edits.
        const int edits = 1 + (int) (rng() % 4);
        for (int e = 0; e < edits; ++e)
        {
            const size_t at = rng() % b.size();
            switch (rng() % 4)
            {
                case 0: b[at] = (uint8_t) rng(); break;
                // The write is skipped when fewer than four bytes remain from at onward.
                case 1: if (at + 4 <= b.size()) putU32 (b, at, interesting[rng() % std::size (interesting)]); break;
                case 2: b.resize (at); break;
                default: b.insert (b.begin() + (long) at, (uint8_t) rng()); break;
            }
            if (b.empty())
                break;
        }
        Recording out;
        if (decode (b.data(), b.size(), out))
        {
            ++accepted;
            // Whatever decodes must keep the bar index within 0 to bars + 3, the range decode
            // enforces.
            EXPECT_LE (out.barIndex, (int32_t) out.bars.size() + 3);
            EXPECT_GE (out.barIndex, 0);
            // The re-encoding may be up to 3 bytes longer than the input, because decode accepts a
            // file without its trailing magic and encode always writes it.
            EXPECT_LE (encode (out.bars, out.events, out.barIndex).size(), b.size() + 3);
        }
    }
    EXPECT_GT (accepted, 0) << "some damage (times, keys, widths) is harmless and loads";
}
