/*
 * Unit tests for MidiFileReader. Each test builds small Standard MIDI Files with smf from hex
 * track bodies, loads them from memory and compares the reader's tracks with the text lines
 * describe and describeAll produce. The tests cover result codes and header fields, then event
 * parsing through conductorOf, which relies on a one-track format 1 file turning its only track
 * into the conductor. Later tests cover channel classification, the format 0 split, merging,
 * reloading and buffer ownership. Several tests reuse one reader across loads, so they depend on
 * each load first releasing everything from the one before.
 */
#include "midifile/MidiFileReader.h"
#include "rhythm/MidiTestFiles.h"
#include "support/Hex.h"

#include <gtest/gtest.h>

using rhythmtest::describe;
using rhythmtest::describeAll;
using rhythmtest::smf;

namespace
{
using Lines = std::vector<std::string>;

// Returns the reader's result code, where 0 is a successful load; the size is narrowed to 32 bits.
int32_t load (MidiFileReader& reader, const Bytes& bytes)
{
    return reader.loadFromMemory (bytes.data(), (uint32_t) bytes.size());
}

// One 12-byte track body: note on at delta 0, note off 16 ticks later (delta 0x10), then the end
// of track meta event FF 2F 00.
const std::string kNote = "00 90 3C 40 10 80 3C 00 00 FF 2F 00";

std::string repeated (const std::string& text, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += text;
    return s;
}

//==============================================================================
struct CodeCase
{
    const char* name;
    Bytes file;
    int32_t code;
};

TEST (MidiFileReader, ResultCodes)
{
    // Takes the file by value, so each case patches its own copy of good.
    auto withByte = [] (Bytes b, size_t at, uint8_t value) { b[at] = value; return b; };
    const Bytes good = smf (1, 96, { kNote });
    Bytes tooLong = good;
    tooLong[21] += 1; // the track's length claims one byte more than follows

    // Offsets follow the SMF layout: MThd at 0 to 3, header length at 4 to 7, format at 8 to 9,
    // track count at 10 to 11, division at 12 to 13, MTrk at 14 to 17, track length at 18 to 21
    // and the body from 22. So 21 bytes stop inside the track length field (tooShort), while 22
    // bytes hold both headers and none of kNote's 12 bytes (trackTooLong). The last smf argument
    // declares a track count other than the number of bodies passed.
    const CodeCase cases[] = {
        { "21 bytes", Bytes (good.begin(), good.begin() + 21), MidiFileReader::tooShort },
        { "22 bytes", Bytes (good.begin(), good.begin() + 22), MidiFileReader::trackTooLong },
        { "not MThd", withByte (good, 3, 'x'), MidiFileReader::badHeader },
        { "header length 7", withByte (good, 7, 7), MidiFileReader::badHeader },
        { "format 2", withByte (good, 9, 2), MidiFileReader::badHeader },
        { "not MTrk", withByte (good, 17, 'x'), MidiFileReader::badTrackHeader },
        { "second track missing", smf (1, 96, { kNote }, 2), MidiFileReader::badTrackHeader },
        { "second track header cut", [&] { auto b = smf (1, 96, { kNote }, 2); b.insert (b.end(), { 'M', 'T', 'r', 'k', 0, 0, 0 }); return b; }(), MidiFileReader::badTrackHeader },
        { "length one too many", tooLong, MidiFileReader::trackTooLong },
        { "length 0xFFFFFFFF", [&] { auto b = good; std::fill (b.begin() + 18, b.begin() + 22, 0xFF); return b; }(), MidiFileReader::trackTooLong },
        { "good", good, MidiFileReader::loaded },
        { "bytes after the last chunk", [&] { auto b = good; b.insert (b.end(), { 1, 2, 3 }); return b; }(), MidiFileReader::loaded },
    };

    for (const auto& c : cases)
    {
        MidiFileReader reader;
        EXPECT_EQ (load (reader, c.file), c.code) << c.name;
    }

    MidiFileReader reader;
    // A null pointer with a nonzero size is rejected the same way as a file too short to hold the
    // headers.
    EXPECT_EQ (reader.loadFromMemory (nullptr, 100), MidiFileReader::tooShort);
}

TEST (MidiFileReader, HeaderFieldsAreKeptAsRead)
{
    MidiFileReader reader;
    // Before any load the reader reports division 96, format 0 and chunk id MThd.
    EXPECT_EQ (reader.getDivision(), 96);
    EXPECT_EQ (reader.getFormat(), 0);
    EXPECT_EQ (std::string (reader.getChunkId(), 4), "MThd");

    // SMPTE time and a division of 0 are stored, not interpreted.
    for (const int division : { 0, 0xE728, 0x8000, 120 })
    {
        ASSERT_EQ (load (reader, smf (1, division, { kNote })), 0);
        EXPECT_EQ (reader.getDivision(), division);
        EXPECT_EQ (reader.getHeaderLength(), 6u);
        EXPECT_EQ (reader.getTrackCount(), 1);
    }

    // Byte 9 is the low byte of the format field; the rejected format is still reported, and no
    // conductor is built.
    auto format2 = smf (1, 96, { kNote });
    format2[9] = 2;
    EXPECT_EQ (load (reader, format2), MidiFileReader::badHeader);
    EXPECT_EQ (reader.getFormat(), 2);
    EXPECT_EQ (reader.getConductor(), nullptr);
}

TEST (MidiFileReader, NoTracksLoadsNothing)
{
    MidiFileReader reader;
    // Loading a one-track file first shows that the later zero-track load clears that track. The
    // merge of nothing is a lone end event at tick 0.
    ASSERT_EQ (load (reader, smf (1, 96, { kNote })), 0);
    auto empty = smf (1, 96, { kNote }, 0);
    EXPECT_EQ (load (reader, empty), MidiFileReader::loaded);
    EXPECT_EQ (reader.getConductor(), nullptr);
    EXPECT_TRUE (reader.getTracks().empty());
    EXPECT_EQ (describeAll (*reader.mergeTracks()), (Lines { "0 end c-1" }));
}

TEST (MidiFileReader, AFailedTrackKeepsTheTracksBeforeIt)
{
    MidiFileReader reader;
    // Four tracks are declared and three are given. The tempo track becomes the conductor and the
    // two note tracks are kept when the fourth header is missing.
    auto file = smf (1, 96, { "00 FF 51 03 07 A1 20 00 FF 2F 00", kNote, kNote }, 4);
    EXPECT_EQ (load (reader, file), MidiFileReader::badTrackHeader);
    ASSERT_NE (reader.getConductor(), nullptr);
    EXPECT_EQ (reader.getTracks().size(), 2u);

    // A reload releases everything, even when it fails at once.
    EXPECT_EQ (reader.loadFromMemory (file.data(), 10), MidiFileReader::tooShort);
    EXPECT_EQ (reader.getConductor(), nullptr);
    EXPECT_TRUE (reader.getTracks().empty());
}

//==============================================================================
struct EventCase
{
    const char* name;
    std::string body; // one track chunk's bytes
    Lines events;     // every event the track keeps
};

// Format 1 with one track: that track is the conductor, parsed as it stands.
Lines conductorOf (const std::string& body)
{
    MidiFileReader reader;
    const auto code = load (reader, smf (1, 96, { body }));
    // A failed load comes back as one line carrying its code, so the case fails with the code
    // shown rather than dereferencing a null conductor.
    if (code != 0 || reader.getConductor() == nullptr)
        return { "load failed " + std::to_string (code) };
    return describeAll (*reader.getConductor());
}

TEST (MidiFileReader, ChannelMessages)
{
    // Lines read "tick type channel data1 data2". 0x0A and 0x10 are deltas of 10 and 16 ticks.
    // With running status, 0x3E 0x41 reuses 0x92, and ticks accumulate to 16 and then 32. Program
    // change and channel pressure take one data byte, so the byte after them starts the next
    // delta, and data2 prints as 00.
    const EventCase cases[] = {
        { "note on, and velocity 0 as note off", "00 93 3C 40 0A 93 3C 00",
          { "0 on c3 3C 40", "10 off c3 3C 00" } },
        { "note off keeps its velocity", "00 8F 3C 40", { "0 off c15 3C 40" } },
        { "running status", "00 92 3C 40 10 3E 41 10 3C 00",
          { "0 on c2 3C 40", "16 on c2 3E 41", "32 off c2 3C 00" } },
        { "one data byte for program change and channel pressure", "00 C5 07 00 D5 33 01 C5 08",
          { "0 program c5 07 00", "0 pressure c5 33 00", "1 program c5 08 00" } },
        { "the other two-byte messages", "00 A1 3C 20 00 B1 07 64 00 E1 00 40",
          { "0 polypressure c1 3C 20", "0 control c1 07 64", "0 bend c1 00 40" } },
        { "a data byte above 0x7F is not checked", "00 90 3C 40 00 3C C0",
          { "0 on c0 3C 40", "0 on c0 3C C0" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (conductorOf (c.body), c.events) << c.name;
}

TEST (MidiFileReader, MetaAndSysExEvents)
{
    // The bpm is 60,000,000 over the microseconds, rounded up: 60,000,000 / 666,667 is about
    // 89.99995, which gives 90, and 60,000,000 / 545,455 is about 109.9999, which gives 110. The
    // length byte of tempo and time signature is not used to size the data. The time signature
    // exponent 3 gives 6/8, 32 gives a denominator of 0 and 15 gives 32768. Sysex is stored with a
    // leading F0 and stops at the first byte above 0x7F, which is then kept or supplied as F7.
    const EventCase cases[] = {
        { "tempo 500,000", "00 FF 51 03 07 A1 20", { "0 tempo c-1 500000 120" } },
        { "tempo 666,667 is 90 through the float ceiling", "00 FF 51 03 0A 2C 2B", { "0 tempo c-1 666667 90" } },
        { "tempo 545,455", "00 FF 51 03 08 52 AF", { "0 tempo c-1 545455 110" } },
        { "tempo 0 gives no usable bpm", "00 FF 51 03 00 00 00", { "0 tempo c-1 0 0" } },
        { "tempo 1 microsecond", "00 FF 51 03 00 00 01", { "0 tempo c-1 1 60000000" } },
        { "tempo length is ignored", "00 FF 51 00 07 A1 20 00 FF 01 01 41",
          { "0 tempo c-1 500000 120", "0 meta c-3 01 41" } },
        { "time signature 6/8", "00 FF 58 04 06 03 24 08", { "0 timesig c-1 6/8" } },
        { "time signature exponent too large", "00 FF 58 04 04 20 18 08 00 FF 58 04 03 0F 18 08",
          { "0 timesig c-1 4/0", "0 timesig c-1 3/32768" } },
        { "time signature length is ignored", "00 FF 58 00 02 01 18 08", { "0 timesig c-1 2/2" } },
        { "other meta keeps its data", "00 FF 03 03 61 62 63 00 FF 7F 00",
          { "0 meta c-3 03 61 62 63", "0 meta c-3 7F" } },
        { "end of track ends the track", "05 FF 2F 00 00 90 3C 40", { "5 end c-1" } },
        { "sysex", "00 F0 05 7E 7F 09 01 F7", { "0 sysex c-1 F0 7E 7F 09 01 F7" } },
        { "sysex cut at a status byte inside it", "00 F0 05 43 F7 10 20 F7", { "0 sysex c-1 F0 43 F7" } },
        { "sysex cut at a data byte above 0x7F", "00 F0 04 43 90 10 20", { "0 sysex c-1 F0 43 F7" } },
        { "sysex last byte kept as it is", "00 F0 03 43 10 20", { "0 sysex c-1 F0 43 10 20" } },
        { "empty sysex", "00 F0 00 00 90 3C 40", { "0 sysex c-1 F0", "0 on c0 3C 40" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (conductorOf (c.body), c.events) << c.name;
}

TEST (MidiFileReader, QuirksAndHostileData)
{
    // In the data-before-status case, the expected tick 108 is 0x10 + 0x3C + 0x20, that is 16 + 60
    // + 32. The five-byte delta 8F FF FF FF 7F is 0xFFFFFFFF, and adding the next delta of 2 wraps
    // the tick to 1. A run of 0x80 bytes ended by 00 is a delta of 0. Any event whose bytes or
    // length run past the chunk is dropped along with the rest of the track.
    const EventCase cases[] = {
        // Meta events set the running status like any other status byte.
        { "a data byte after a meta event is another meta event", "00 FF 01 01 41 00 03 01 42 00 90 3C 40",
          { "0 meta c-3 01 41", "0 meta c-3 03 42", "0 on c0 3C 40" } },
        { "a data byte after a sysex is another sysex", "00 F0 01 F7 00 02 10 F7", { "0 sysex c-1 F0 F7", "0 sysex c-1 F0 10 F7" } },
        // With no status yet, a data byte is skipped as an event of its own;
        // its delta still counts.
        { "data before any status", "10 3C 20 90 3C 40", { "108 on c0 3C 40" } },
        { "system messages are skipped a byte at a time", "00 F8 01 90 3C 40 02 F1 05 3C 00",
          { "1 on c0 3C 40" } },
        { "a delta of five bytes wraps in 32 bits", "8F FF FF FF 7F 90 3C 40 02 80 3C 00",
          { "4294967295 on c0 3C 40", "1 off c0 3C 00" } },
        { "a long run of continuation bytes stays inside the chunk", "00 90 3C 40 " + repeated ("80 ", 1000) + "00 3E 40",
          { "0 on c0 3C 40", "0 on c0 3E 40" } },
        { "a cut note is dropped and ends the track", "00 90 3C 40 00 90 3E", { "0 on c0 3C 40" } },
        { "a cut delta is dropped", "00 90 3C 40 81", { "0 on c0 3C 40" } },
        { "a meta length past the chunk", "00 90 3C 40 00 FF 01 0A 41 42", { "0 on c0 3C 40" } },
        { "a huge meta length", "00 90 3C 40 00 FF 01 8F FF FF FF 7F 41", { "0 on c0 3C 40" } },
        { "a huge sysex length", "00 90 3C 40 00 F0 FF FF FF FF 0F 41", { "0 on c0 3C 40" } },
        { "a cut tempo", "00 90 3C 40 00 FF 51 03 07 A1", { "0 on c0 3C 40" } },
        { "a cut time signature", "00 90 3C 40 00 FF 58 04 04 02 18", { "0 on c0 3C 40" } },
        { "no end of track", "00 90 3C 40", { "0 on c0 3C 40" } },
        { "an empty track", "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (conductorOf (c.body), c.events) << c.name;
}

//==============================================================================
TEST (MidiFileReader, FormatOneTracks)
{
    MidiFileReader reader;
    // Tracks are the conductor (tempo, marked global), a track with channel 9 notes only, and a
    // track that mixes channels 0 and 1.
    ASSERT_EQ (load (reader, smf (1, 120, { "00 FF 51 03 07 A1 20 00 FF 2F 00", "00 99 24 64 00 FF 2F 00", "00 FF 03 01 41 00 90 3C 40 00 91 3C 40" })), 0);
    ASSERT_NE (reader.getConductor(), nullptr);
    EXPECT_EQ (reader.getConductor()->channel, MidiFileChannel::global);
    ASSERT_EQ (reader.getTracks().size(), 2u);
    EXPECT_EQ (reader.getTracks()[0]->channel, 9); // the end of track does not make it mixed
    EXPECT_EQ (reader.getTracks()[1]->channel, MidiFileChannel::mixed);

    // One track: it is the conductor, notes and all, and its notes still merge.
    ASSERT_EQ (load (reader, smf (1, 120, { "00 99 24 64 00 FF 2F 00" })), 0);
    ASSERT_NE (reader.getConductor(), nullptr);
    EXPECT_EQ (reader.getConductor()->channel, MidiFileChannel::global);
    EXPECT_TRUE (reader.getTracks().empty());
    EXPECT_EQ (describeAll (*reader.mergeTracks()), (Lines { "0 on c9 24 64", "0 end c-1" }));
}

TEST (MidiFileReader, TrackChannel)
{
    struct Case
    {
        const char* name;
        std::string body;
        int32_t channel;
    };
    // A track with no events or only an end is none, a track with only tempo and end is global,
    // and one channel gives that channel. Mixing two channels, or tempo with notes, is mixed.
    const Case cases[] = {
        { "nothing", "", MidiFileChannel::none },
        { "one channel", "00 99 24 64 10 99 24 00", 9 },
        { "other meta events do not set it", "00 FF 01 01 41 00 99 24 64 00 FF 01 01 41", 9 },
        { "two channels", "00 99 24 64 00 98 24 64", MidiFileChannel::mixed },
        { "tempo and notes", "00 FF 51 03 07 A1 20 00 99 24 64", MidiFileChannel::mixed },
        { "only tempo and end", "00 FF 51 03 07 A1 20 00 FF 2F 00", MidiFileChannel::global },
        { "end of track after notes", "00 99 24 64 00 FF 2F 00", 9 },
        { "end of track alone", "00 FF 2F 00", MidiFileChannel::none },
    };
    for (const auto& c : cases)
    {
        MidiFileReader reader; // a format-0 track that is not mixed stays as parsed
        ASSERT_EQ (load (reader, smf (0, 96, { c.body })), 0) << c.name;
        // A mixed format 0 track is split, so only the existence of the conductor is checked here;
        // the split itself is tested in FormatZeroIsSplitByChannel.
        if (c.channel == MidiFileChannel::mixed)
        {
            EXPECT_NE (reader.getConductor(), nullptr) << c.name;
            continue;
        }
        EXPECT_EQ (reader.getConductor(), nullptr) << c.name;
        ASSERT_EQ (reader.getTracks().size(), 1u) << c.name;
        EXPECT_EQ (reader.getTracks()[0]->channel, c.channel) << c.name;
    }
}

TEST (MidiFileReader, FormatZeroIsSplitByChannel)
{
    MidiFileReader reader;
    // Running status carries 0x89 into 3C 00, so the note off for 3C lands on channel 9 even
    // though that note started on channel 10. Time signature, tempo, sysex and the end go to the
    // conductor, which ends at tick 32 (0x10 + 0x10). The split tracks get no end event of their
    // own.
    ASSERT_EQ (load (reader, smf (0, 96, { "00 FF 58 04 04 02 18 08 00 FF 51 03 07 A1 20 "
                                              "00 99 24 64 00 9A 3C 50 00 FF 01 01 41 "
                                              "10 89 24 00 00 3C 00 00 F0 01 F7 "
                                              "10 9A 3E 40 00 FF 2F 00" })),
               0);
    ASSERT_NE (reader.getConductor(), nullptr);
    EXPECT_EQ (describeAll (*reader.getConductor()),
               (Lines { "0 timesig c-1 4/4", "0 tempo c-1 500000 120", "16 sysex c-1 F0 F7", "32 end c-1" }));
    EXPECT_EQ (reader.getConductor()->channel, MidiFileChannel::global);

    // In order of first appearance; other meta events gather in a track of their own.
    ASSERT_EQ (reader.getTracks().size(), 3u);
    EXPECT_EQ (reader.getTracks()[0]->channel, 9);
    EXPECT_EQ (describeAll (*reader.getTracks()[0]), (Lines { "0 on c9 24 64", "16 off c9 24 00", "16 off c9 3C 00" }));
    EXPECT_EQ (reader.getTracks()[1]->channel, 10);
    EXPECT_EQ (describeAll (*reader.getTracks()[1]), (Lines { "0 on c10 3C 50", "32 on c10 3E 40" }));
    EXPECT_EQ (reader.getTracks()[2]->channel, MidiFileChannel::none);
    EXPECT_EQ (describeAll (*reader.getTracks()[2]), (Lines { "0 meta c-3 01 41" }));

    // Notes of one channel and text: kept as parsed, no conductor.
    ASSERT_EQ (load (reader, smf (0, 96, { "00 FF 03 01 41 00 99 24 64 10 24 00 00 FF 01 01 42" })), 0);
    EXPECT_EQ (reader.getConductor(), nullptr);
    ASSERT_EQ (reader.getTracks().size(), 1u);
    EXPECT_EQ (describeAll (*reader.getTracks()[0]),
               (Lines { "0 meta c-3 03 41", "0 on c9 24 64", "16 off c9 24 00", "16 meta c-3 01 42" }));

    // Two chunks in a format-0 file: read like format 1.
    ASSERT_EQ (load (reader, smf (0, 96, { "00 99 24 64", "00 9A 24 64" })), 0);
    ASSERT_NE (reader.getConductor(), nullptr);
    EXPECT_EQ (describeAll (*reader.getConductor()), (Lines { "0 on c9 24 64" }));
    EXPECT_EQ (reader.getTracks().size(), 1u);
}

TEST (MidiFileReader, MergeIsStableByTickWithOneEndAtTheLastEvent)
{
    MidiFileReader reader;
    // Conductor ticks: tempo at 0, time signature at 0x64 = 100, end at 100 + 0x87 0x68 (896 + 104
    // = 1000) = 1100. Track two ends at 100 + 0xA7 0x10 (5008) = 5108. Merging drops every track's
    // end and adds one at 100, the tick of the latest other event. At tick 100, conductor events
    // come before track one, and track one before track two.
    ASSERT_EQ (load (reader, smf (1, 96, { "00 FF 51 03 07 A1 20 64 FF 58 04 03 02 18 08 87 68 FF 2F 00",
                                            "00 90 3C 40 64 80 3C 00 A7 10 FF 2F 00",
                                            "00 91 3E 40 32 81 3E 00 32 91 40 40 00 FF 2F 00" })),
               0);
    const auto merged = reader.mergeTracks();
    EXPECT_EQ (describeAll (*merged), (Lines { "0 tempo c-1 500000 120", "0 on c0 3C 40", "0 on c1 3E 40",
                                               "50 off c1 3E 00", "100 timesig c-1 3/4", "100 off c0 3C 00",
                                               "100 on c1 40 40", "100 end c-1" }));

    // The reader's own tracks are untouched.
    EXPECT_EQ (reader.getConductor()->events.size(), 3u);
    EXPECT_EQ (reader.getTracks()[0]->events.size(), 3u);
    EXPECT_EQ (reader.getTracks()[1]->events.size(), 4u);

    // A track whose ticks wrap is not in order; equal ticks keep file order.
    ASSERT_EQ (load (reader, smf (1, 96, { "0A FF 01 01 41", "00 90 3C 40 8F FF FF FF 7F 90 3E 40 0B 90 40 40" })), 0);
    EXPECT_EQ (describeAll (*reader.mergeTracks()),
               (Lines { "0 on c0 3C 40", "10 meta c-3 01 41", "10 on c0 40 40", "4294967295 on c0 3E 40", "4294967295 end c-1" }));
}

TEST (MidiFileReader, ReloadingLeavesNothingOfTheFirstFile)
{
    MidiFileReader reader;
    // A format 0 file with channels 9 and 10 is split into two tracks. The one-track format 1
    // reload must leave neither of them, and must replace the division.
    ASSERT_EQ (load (reader, smf (0, 96, { "00 FF 51 03 07 A1 20 00 99 24 64 00 9A 24 64 00 FF 2F 00" })), 0);
    ASSERT_EQ (reader.getTracks().size(), 2u);

    ASSERT_EQ (load (reader, smf (1, 120, { "00 FF 51 03 0A 2C 2B 00 FF 2F 00" })), 0);
    EXPECT_TRUE (reader.getTracks().empty());
    EXPECT_EQ (reader.getDivision(), 120);
    EXPECT_EQ (describeAll (*reader.mergeTracks()), (Lines { "0 tempo c-1 666667 90", "0 end c-1" }));
}

TEST (MidiFileReader, EventCopiesOwnTheirBuffers)
{
    MidiFileReader reader;
    ASSERT_EQ (load (reader, smf (1, 96, { "00 F0 02 7E F7 00 FF 01 02 41 42" })), 0);
    // The merged list is taken before the reload, so its sysex and meta bytes must not point into
    // the reader's freed events.
    auto merged = reader.mergeTracks();
    reader.loadFromMemory (nullptr, 0); // frees the originals
    EXPECT_EQ (describe (merged->events[0]), "0 sysex c-1 F0 7E F7");
    EXPECT_EQ (describe (merged->events[1]), "0 meta c-3 01 41 42");
    EXPECT_EQ (merged->events[1].metaLength, 2u);
}
} // namespace
