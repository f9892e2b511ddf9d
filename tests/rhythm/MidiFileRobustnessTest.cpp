// Hostile input for MidiFileReader: every truncation of real files and a
// seeded run of mutations. Run in the sanitizer build (-DBRAMWELTON_SANITIZE=ON)
// these also prove that nothing is read outside the input: each input lies in
// a heap block of exactly its size.
#include "midifile/MidiFileReader.h"
#include "rhythm/MidiTestFiles.h"
#include "rhythm/OpenMsxCorpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <random>

namespace
{
using rhythmtest::chunkSpans;
using rhythmtest::describe;

// Returns a description of the first broken rule in the track, or an empty string. Channel
// messages need channels 0 to 15. Types up to timeSignature need global, and later types need
// none. An end may only come last. For a tempo, bpm is 0 exactly when the microseconds are 0, and
// the microseconds fit in 24 bits. Sysex starts with F0, and its length field matches its data.
// Sysex and meta data are never larger than the whole input.
std::string problemWithTrack (const MidiFileTrack& track, size_t inputSize)
{
    for (size_t i = 0; i < track.events.size(); ++i)
    {
        const auto& e = track.events[i];
        const bool channelOk = e.type <= MidiFileEventType::pitchBend ? (e.channel >= 0 && e.channel <= 15)
                               : e.type <= MidiFileEventType::timeSignature ? e.channel == MidiFileChannel::global
                                                                            : e.channel == MidiFileChannel::none;
        if (e.type >= MidiFileEventType::notParsed || ! channelOk)
            return "bad type or channel: " + describe (e);
        if (e.type == MidiFileEventType::endOfTrack && i + 1 != track.events.size())
            return "end of track before the end";
        if (e.type == MidiFileEventType::tempo && ((e.bpm == 0) != (e.tempoMicros == 0) || e.tempoMicros < 0 || e.tempoMicros > 0xFFFFFF))
            return "bad tempo: " + describe (e);
        if (e.type == MidiFileEventType::sysex
            && (e.sysexData.empty() || e.sysexData[0] != 0xF0 || e.sysexLength != e.sysexData.size() || e.sysexData.size() > inputSize))
            return "bad sysex: " + describe (e);
        if (e.metaLength != e.metaData.size() || e.metaData.size() > inputSize)
            return "bad meta: " + describe (e);
    }
    return {};
}

// What must hold after any load of any bytes.
std::string problemWith (const MidiFileReader& reader, int32_t code, size_t inputSize, bool checkMerge = true)
{
    // Only these five result values are accepted from a load of any bytes.
    if (code != 0 && code != 2 && code != 3 && code != 5 && code != 6)
        return "unknown result " + std::to_string (code);

    // Counts every kept event except ends; the merge must hold exactly these plus one end.
    size_t kept = 0;
    if (const auto* conductor = reader.getConductor())
    {
        if (auto p = problemWithTrack (*conductor, inputSize); ! p.empty())
            return "conductor: " + p;
        for (const auto& e : conductor->events)
            kept += e.type != MidiFileEventType::endOfTrack;
    }
    for (const auto& track : reader.getTracks())
    {
        if (auto p = problemWithTrack (*track, inputSize); ! p.empty())
            return "track: " + p;
        for (const auto& e : track->events)
            kept += e.type != MidiFileEventType::endOfTrack;
    }

    // Skipping the merge saves copying every event when the caller checks only some inputs.
    if (! checkMerge)
        return {};
    const auto merged = reader.mergeTracks();
    if (auto p = problemWithTrack (*merged, inputSize); ! p.empty())
        return "merged: " + p;
    if (merged->events.size() != kept + 1 || merged->events.back().type != MidiFileEventType::endOfTrack)
        return "merged list is not every event and one end";
    // latest is the highest tick among all events but the final end. With no other events it stays
    // 0, so the end must then sit at tick 0.
    uint32_t latest = 0;
    for (size_t i = 0; i < merged->events.size(); ++i)
    {
        if (i > 0 && merged->events[i].tick < merged->events[i - 1].tick)
            return "merged list out of order at " + std::to_string (i);
        if (i + 1 < merged->events.size())
            latest = std::max (latest, merged->events[i].tick);
    }
    if (merged->events.back().tick != latest)
        return "end of the merged list is not at its last event";
    return {};
}

// Compares the parsed fields and the data bytes by content; the length fields and bpm are not
// compared.
bool sameEvent (const MidiFileEvent& a, const MidiFileEvent& b)
{
    return a.type == b.type && a.channel == b.channel && a.tick == b.tick && a.data1 == b.data1 && a.data2 == b.data2
           && a.tempoMicros == b.tempoMicros && a.numerator == b.numerator && a.denominator == b.denominator
           && a.metaType == b.metaType && a.metaData == b.metaData && a.sysexData == b.sysexData;
}

// True when every event of part matches the event at the same index in whole.
bool isPrefixOf (const MidiFileTrack& part, const MidiFileTrack& whole)
{
    return part.events.size() <= whole.events.size()
           && std::equal (part.events.begin(), part.events.end(), whole.events.begin(), sameEvent);
}

int32_t loadExact (MidiFileReader& reader, const Bytes& bytes)
{
    // A block of exactly the input's size, so a read past it is caught.
    const auto copy = std::make_unique<uint8_t[]> (std::max<size_t> (bytes.size(), 1));
    std::copy (bytes.begin(), bytes.end(), copy.get());
    return reader.loadFromMemory (bytes.empty() ? nullptr : copy.get(), (uint32_t) bytes.size());
}

// Sorts the corpus by size and keeps the smallest count files, since the truncation test runs
// several loads for each byte of each file.
std::vector<rhythmtest::CorpusFile> smallestFiles (size_t count)
{
    auto corpus = rhythmtest::loadOpenMsxCorpus();
    std::sort (corpus.begin(), corpus.end(), [] (const auto& a, const auto& b) { return a.bytes.size() < b.bytes.size(); });
    corpus.resize (std::min (corpus.size(), count));
    return corpus;
}

// Writes v big-endian, as SMF length and count fields are stored.
void put32 (Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + (size_t) i] = (uint8_t) (v >> (24 - 8 * i));
}

//==============================================================================
TEST (MidiFileRobustness, EveryTruncationOfRealFiles)
{
    const auto files = smallestFiles (3);
    if (files.empty())
        GTEST_SKIP() << "openttd-openmsx is not installed (dpkg -L openttd-openmsx lists no .mid files)";

    for (const auto& file : files)
    {
        const auto& whole = file.bytes;
        MidiFileReader full;
        ASSERT_EQ (loadExact (full, whole), 0) << file.path;
        ASSERT_EQ (full.getFormat(), 1) << file.path;
        const auto spans = chunkSpans (whole);

        MidiFileReader reader;
        // Every length from 0 to one short of the whole file is tried, with one reader reused
        // across all of them.
        for (size_t n = 0; n < whole.size(); ++n)
        {
            const Bytes cut (whole.begin(), whole.begin() + (long) n);

            // As cut: the chunk that no longer fits fails the load, and the
            // chunks before it are kept.
            const auto code = loadExact (reader, cut);
            const auto complete = chunkSpans (cut).size();
            // Under 22 bytes, the header and the first track header are not complete; past that,
            // the chunk that no longer fits fails with one of two codes.
            const bool codeOk = n < 22 ? code == MidiFileReader::tooShort
                                       : (code == MidiFileReader::badTrackHeader || code == MidiFileReader::trackTooLong);
            ASSERT_TRUE (codeOk) << file.path << " cut at " << n << ": result " << code;
            ASSERT_EQ (reader.getConductor() != nullptr, complete > 0 && n >= 22) << file.path << " cut at " << n;
            ASSERT_EQ (reader.getTracks().size(), complete > 1 ? complete - 1 : 0) << file.path << " cut at " << n;

            // With the cut chunk's length and the track count made to fit, the
            // cut lands inside an event: the track keeps what came before it.
            if (complete >= spans.size() || n < spans[complete].first)
                continue;
            Bytes fitted = cut;
            // chunkSpans gives each complete chunk's body offset and length, so first - 4 is the
            // length field. It is set to the body bytes left before the cut.
            put32 (fitted, spans[complete].first - 4, (uint32_t) (n - spans[complete].first));
            // Bytes 10 and 11 are the track count; it becomes the complete chunks plus the cut
            // one, so the load ends at the cut chunk.
            fitted[10] = (uint8_t) ((complete + 1) >> 8);
            fitted[11] = (uint8_t) (complete + 1);
            ASSERT_EQ (loadExact (reader, fitted), 0) << file.path << " cut at " << n;
            // Merging copies every event: under the sanitizers, every 8th cut is plenty.
            const auto fittedProblem = problemWith (reader, 0, n, n % 8 == 0);
            ASSERT_TRUE (fittedProblem.empty()) << file.path << " cut at " << n << ": " << fittedProblem;
            // The cut chunk is the conductor when it is the first chunk, otherwise track complete
            // - 1. The same chunk of the full load must start with all of its events.
            const MidiFileTrack& part = complete == 0 ? *reader.getConductor() : *reader.getTracks()[complete - 1];
            const MidiFileTrack& original = complete == 0 ? *full.getConductor() : *full.getTracks()[complete - 1];
            ASSERT_TRUE (isPrefixOf (part, original)) << file.path << " cut at " << n;
        }
    }
}

uint32_t mutationSeed()
{
    // The variable is read as decimal; text strtoul cannot convert gives seed 0.
    if (const char* env = std::getenv ("BRAMWELTON_MIDI_SEED"))
        return (uint32_t) std::strtoul (env, nullptr, 10);
    // A fixed default, so every run tests the same inputs; the variable
    // chooses others.
    return 20261212u;
}

TEST (MidiFileRobustness, SeededMutations)
{
    auto corpus = rhythmtest::loadOpenMsxCorpus();
    if (corpus.empty())
        GTEST_SKIP() << "openttd-openmsx is not installed (dpkg -L openttd-openmsx lists no .mid files)";

    const auto seed = mutationSeed();
    // The seed is printed and recorded as a test property, so a failing round can be run again.
    std::cout << "mutation seed " << seed << " (repeat with BRAMWELTON_MIDI_SEED=" << seed << ")" << std::endl;
    RecordProperty ("seed", std::to_string (seed));
    std::mt19937 random (seed);
    // Returns a value in [0, n) from the seeded generator, and 0 for n = 0, so an empty range
    // never divides by zero.
    auto below = [&] (size_t n) { return n == 0 ? (size_t) 0 : (size_t) (random() % n); };

    // Lengths near the edges of what a field or a size can hold.
    const uint32_t hugeLengths[] = { 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x0FFFFFFFu, 0xFFFFFFF8u };
    const Bytes hostileEvents[] = {
        hex ("00 FF 01 8F FF FF FF 7F 41"),    // meta claiming 4 GiB
        hex ("00 F0 FF FF FF FF 0F 41"),       // sysex with a five-byte length
        hex ("00 FF 51 03 00 00 00"),          // tempo 0
        hex ("00 FF 58 04 04 FF 18 08"),       // time signature 4/2^255
        hex ("00 FF 2F 00"),                   // an early end of track
        hex ("00 F7 05 01 02"),                // an escape the reader does not read
        hex ("00 FF 51 00"),                   // tempo with no bytes
    };

    constexpr int kRounds = 1500;
    // One reader serves all rounds, so each round also checks that nothing from an earlier load
    // survives.
    MidiFileReader reader;
    for (int round = 0; round < kRounds; ++round)
    {
        const auto& source = corpus[below (corpus.size())];
        Bytes bytes = source.bytes;
        std::string what;

        // Bytes inserted into a chunk, whose length is made to cover them.
        auto insertIntoChunk = [&] (const Bytes& extra) {
            const auto spans = chunkSpans (bytes);
            if (spans.empty())
                return;
            const auto& span = spans[below (spans.size())];
            const size_t at = span.first + below (span.second + 1);
            bytes.insert (bytes.begin() + (long) at, extra.begin(), extra.end());
            put32 (bytes, span.first - 4, (uint32_t) (span.second + extra.size()));
        };

        // Each round applies one to three mutations, chosen from eight kinds; kind 7 cuts the
        // file.
        const int mutations = 1 + (int) below (3);
        for (int m = 0; m < mutations; ++m)
        {
            switch (below (8))
            {
                case 0: // bit flips
                {
                    const int flips = 1 + (int) below (16);
                    for (int i = 0; i < flips; ++i)
                        bytes[below (bytes.size())] ^= (uint8_t) (1u << below (8));
                    what += " bit-flips";
                    break;
                }
                case 1: // a chunk length far beyond the file
                    if (const auto spans = chunkSpans (bytes); ! spans.empty())
                        put32 (bytes, spans[below (spans.size())].first - 4, hugeLengths[below (std::size (hugeLengths))]);
                    what += " huge-chunk-length";
                    break;
                case 2: // a long variable-length quantity
                {
                    Bytes run (1 + below (600));
                    for (auto& b : run)
                        b = (uint8_t) (0x80 | below (128));
                    insertIntoChunk (run);
                    what += " long-vlq";
                    break;
                }
                case 3: // a hostile event at an event boundary or anywhere
                    insertIntoChunk (hostileEvents[below (std::size (hostileEvents))]);
                    what += " hostile-event";
                    break;
                case 4: // every tempo 0
                    // Matches FF 51 03 anywhere, even inside other data; i + 6 <= size guarantees
                    // the three tempo bytes exist.
                    for (size_t i = 0; i + 6 <= bytes.size(); ++i)
                        if (bytes[i] == 0xFF && bytes[i + 1] == 0x51 && bytes[i + 2] == 0x03)
                            bytes[i + 3] = bytes[i + 4] = bytes[i + 5] = 0;
                    what += " tempo-0";
                    break;
                case 5: // division 0, or SMPTE (top bit set)
                    // Bytes 12 and 13 are the division: either both zero, or a first byte with the
                    // top bit set and any second byte.
                    bytes[12] = below (2) == 0 ? 0 : (uint8_t) (0x80 | below (128));
                    bytes[13] = bytes[12] == 0 ? 0 : (uint8_t) below (256);
                    what += " division";
                    break;
                case 6: // a random track count
                    // Any track count from 0 to 65535, regardless of how many chunks follow.
                    bytes[10] = (uint8_t) below (256);
                    bytes[11] = (uint8_t) below (256);
                    what += " track-count";
                    break;
                default: // cut anywhere
                    // The new size is anything from 0 to the current size.
                    bytes.resize (below (bytes.size() + 1));
                    what += " truncated";
                    break;
            }
            // Further mutations write bytes 10 to 13, so they stop on a shorter input; the short
            // input is still loaded and checked.
            if (bytes.size() < 14)
                break;
        }

        const auto code = loadExact (reader, bytes);
        const auto problem = problemWith (reader, code, bytes.size());
        ASSERT_TRUE (problem.empty()) << "seed " << seed << " round " << round << " (" << source.path << what
                                      << "): " << problem;
        // On a successful load the division must equal bytes 12 and 13 as they stand after
        // mutation.
        if (code == 0 && bytes.size() >= 14)
            ASSERT_EQ (reader.getDivision(), (uint16_t) ((bytes[12] << 8) | bytes[13])) << "seed " << seed << " round " << round;
    }
}
} // namespace
