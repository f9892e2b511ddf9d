// The 80 embedded rhythm-style files, read through MidiFileReader as the
// rhythm thread reads them, must have the shape that thread relies on.
#include "midifile/MidiFileReader.h"
#include "rhythm/MidiTestFiles.h"

#include <EmbeddedResources.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>

namespace
{
using rhythmtest::chunkSpans;
using rhythmtest::describe;

constexpr uint32_t kBar = 480;
constexpr int kParts = 4; // A, fill, B, ending: the order of the style table
const char* const kPartLetters[kParts] = { "A", "F", "B", "E" };

struct Style
{
    const char* label;
    const char* stem;
    int bpm;
    const char* data[kParts];
    int size[kParts];
};

#define BRAMWELTON_STYLE(label, id, stem, bpm)                                                                   \
    {                                                                                                             \
        label, stem, bpm, { EmbeddedResources::id##A_mid, EmbeddedResources::id##F_mid, EmbeddedResources::id##B_mid, \
                            EmbeddedResources::id##E_mid },                                                       \
        {                                                                                                         \
            EmbeddedResources::id##A_midSize, EmbeddedResources::id##F_midSize, EmbeddedResources::id##B_midSize, \
                EmbeddedResources::id##E_midSize                                                                  \
        }                                                                                                         \
    }

// Button order, with the tempo each style's files carry.
const Style kStyles[] = {
    BRAMWELTON_STYLE ("8 Beat", _8Beat, "8Beat", 120),
    BRAMWELTON_STYLE ("80\u2019s Pop Rock", _80sPopRock, "80sPopRock", 120),
    BRAMWELTON_STYLE ("8 Beat Country", _8BeatCountry, "8BeatCountry", 120),
    BRAMWELTON_STYLE ("8 Beat Rock", _8BeatRock, "8BeatRock", 120),
    BRAMWELTON_STYLE ("16 Beat", _16Beat, "16Beat", 120),
    BRAMWELTON_STYLE ("16 Beat Funk", _16BeatFunk, "16BeatFunk", 120),
    BRAMWELTON_STYLE ("Big Band", BigBand, "BigBand", 120),
    BRAMWELTON_STYLE ("Shuffle", BlueHawaii, "BlueHawaii", 120),
    BRAMWELTON_STYLE ("Bossa Nova", BossaNova, "BossaNova", 90),
    BRAMWELTON_STYLE ("Blues", CoolBlues, "CoolBlues", 120),
    BRAMWELTON_STYLE ("Disco", Disco, "Disco", 120),
    BRAMWELTON_STYLE ("Rock 1", HardRock, "HardRock", 120),
    BRAMWELTON_STYLE ("Rock 2", HeartBeat, "HeartBeat", 120),
    BRAMWELTON_STYLE ("Jazz Pop", JazzPop, "JazzPop", 110),
    BRAMWELTON_STYLE ("Funky", KoolShuffle, "KoolShuffle", 120),
    BRAMWELTON_STYLE ("Love Song", LoveSong, "LoveSong", 120),
    BRAMWELTON_STYLE ("Rock 3", Rock1, "Rock1", 120),
    BRAMWELTON_STYLE ("Rock n Roll", RocknRoll, "RocknRoll", 120),
    BRAMWELTON_STYLE ("Smooth Jazz", SmoothJazz, "SmoothJazz", 120),
    BRAMWELTON_STYLE ("Swing", SwinginBlues, "SwinginBlues", 120),
};
#undef BRAMWELTON_STYLE

// The notes the drum kit sounds.
const std::set<int> kKit = { 36, 37, 38, 40, 42, 43, 44, 45, 46, 47, 48, 49, 51, 53, 54, 55, 59, 75, 76 };
const std::set<int> kCymbals = { 49, 51, 53, 55, 59 };

Bytes bytesOf (const Style& style, int part)
{
    const auto* start = reinterpret_cast<const uint8_t*> (style.data[part]);
    return Bytes (start, start + style.size[part]);
}

std::string fileName (const Style& style, int part)
{
    return std::string (style.stem) + kPartLetters[part] + ".mid";
}

void appendVarLen (Bytes& out, uint32_t v)
{
    uint8_t buf[5];
    int n = 0;
    do
        buf[n++] = (uint8_t) (v & 0x7F);
    while ((v >>= 7) != 0);
    while (n > 1)
        out.push_back ((uint8_t) (buf[--n] | 0x80));
    out.push_back (buf[0]);
}

// The drum track written with one status byte stated after the name and run
// on for every note (note offs as velocity 0), and stated again after any
// meta event: what the track's chunk must hold byte for byte.
Bytes runningStatusEncoding (const MidiFileTrack& track)
{
    Bytes out;
    uint32_t now = 0;
    int status = -1;
    for (const auto& e : track.events)
    {
        appendVarLen (out, e.tick - now);
        now = e.tick;
        if (e.type == MidiFileEventType::noteOn || e.type == MidiFileEventType::noteOff)
        {
            const int wanted = 0x90 | e.channel;
            if (status != wanted)
                out.push_back ((uint8_t) wanted);
            status = wanted;
            out.push_back (e.data1);
            out.push_back (e.type == MidiFileEventType::noteOn ? e.data2 : 0);
            continue;
        }
        status = -1;
        out.push_back (0xFF);
        if (e.type == MidiFileEventType::endOfTrack)
        {
            out.insert (out.end(), { 0x2F, 0x00 });
            continue;
        }
        out.push_back (e.metaType);
        appendVarLen (out, e.metaLength);
        out.insert (out.end(), e.metaData.begin(), e.metaData.end());
    }
    return out;
}

int noteOnCount (const MidiFileTrack& track)
{
    int n = 0;
    for (const auto& e : track.events)
        n += e.type == MidiFileEventType::noteOn;
    return n;
}

//==============================================================================
TEST (RhythmStyleFiles, EmbeddedUnderTheirFileNames)
{
    for (const auto& style : kStyles)
        for (int part = 0; part < kParts; ++part)
        {
            const auto resource = std::string (style.stem[0] <= '9' ? "_" : "") + style.stem + kPartLetters[part] + "_mid";
            const char* original = EmbeddedResources::getNamedResourceOriginalFilename (resource.c_str());
            ASSERT_NE (original, nullptr) << resource;
            EXPECT_EQ (std::string (original), fileName (style, part));
        }
}

TEST (RhythmStyleFiles, HeaderAndConductor)
{
    for (const auto& style : kStyles)
        for (int part = 0; part < kParts; ++part)
        {
            SCOPED_TRACE (fileName (style, part));
            const auto bytes = bytesOf (style, part);
            MidiFileReader reader;
            ASSERT_EQ (reader.loadFromMemory (bytes.data(), (uint32_t) bytes.size()), 0);
            EXPECT_EQ (reader.getFormat(), 1);
            EXPECT_EQ (reader.getTrackCount(), 2);
            EXPECT_EQ (reader.getDivision(), 120);
            // The rhythm thread takes ticks per quarter from bytes 12 and 13 directly.
            EXPECT_EQ ((int8_t) bytes[12] * 256 + bytes[13], 120);

            ASSERT_NE (reader.getConductor(), nullptr);
            std::vector<std::string> conductor;
            for (const auto& e : reader.getConductor()->events)
                if (e.type != MidiFileEventType::endOfTrack)
                    conductor.push_back (describe (e));
            const auto micros = (int) std::ceil (60000000.0 / style.bpm);
            EXPECT_EQ (conductor, (std::vector<std::string> { "0 timesig c-1 4/4", "0 tempo c-1 " + std::to_string (micros) + ' ' + std::to_string (style.bpm) }));
        }
}

TEST (RhythmStyleFiles, DrumTrack)
{
    for (const auto& style : kStyles)
        for (int part = 0; part < kParts; ++part)
        {
            SCOPED_TRACE (fileName (style, part));
            const auto bytes = bytesOf (style, part);
            MidiFileReader reader;
            ASSERT_EQ (reader.loadFromMemory (bytes.data(), (uint32_t) bytes.size()), 0);
            ASSERT_EQ (reader.getTracks().size(), 1u);
            const auto& drums = *reader.getTracks()[0];

            // The channel-10 notes and the track's name; the end of track
            // does not count, so the track is a channel-10 track.
            EXPECT_EQ (drums.channel, 9);
            for (const auto& e : drums.events)
            {
                if (e.type == MidiFileEventType::noteOn || e.type == MidiFileEventType::noteOff)
                {
                    EXPECT_EQ (e.channel, 9) << describe (e);
                    EXPECT_EQ (kKit.count (e.data1), 1u) << describe (e);
                }
                else
                    EXPECT_TRUE (e.type == MidiFileEventType::endOfTrack || (e.type == MidiFileEventType::otherMeta && e.metaType == 0x03))
                        << describe (e);
            }

            // Every note lasts 20 to 30 ticks and is released before the next hit of it.
            std::map<int, uint32_t> sounding;
            for (const auto& e : drums.events)
            {
                if (e.type == MidiFileEventType::noteOn)
                {
                    EXPECT_EQ (sounding.count (e.data1), 0u) << "hit while sounding: " << describe (e);
                    sounding[e.data1] = e.tick;
                }
                else if (e.type == MidiFileEventType::noteOff)
                {
                    const auto on = sounding.find (e.data1);
                    ASSERT_NE (on, sounding.end()) << "release of a silent note: " << describe (e);
                    EXPECT_GE (e.tick - on->second, 20u) << describe (e);
                    EXPECT_LE (e.tick - on->second, 30u) << describe (e);
                    sounding.erase (on);
                }
            }
            EXPECT_TRUE (sounding.empty());

            const auto encoded = runningStatusEncoding (drums);
            const auto spans = chunkSpans (bytes);
            ASSERT_EQ (spans.size(), 2u);
            EXPECT_EQ (Bytes (bytes.begin() + (long) spans[1].first, bytes.begin() + (long) (spans[1].first + spans[1].second)), encoded)
                << "the drum track does not run on one status byte, or runs on it straight after a meta event";
        }
}

TEST (RhythmStyleFiles, PatternLengths)
{
    for (const auto& style : kStyles)
    {
        int hitsA = 0;
        for (int part = 0; part < kParts; ++part)
        {
            SCOPED_TRACE (fileName (style, part));
            const auto bytes = bytesOf (style, part);
            MidiFileReader reader;
            ASSERT_EQ (reader.loadFromMemory (bytes.data(), (uint32_t) bytes.size()), 0);
            const auto merged = reader.mergeTracks();

            uint32_t lastHit = 0, lastEvent = 0;
            for (const auto& e : merged->events)
            {
                lastEvent = std::max (lastEvent, e.tick);
                if (e.type == MidiFileEventType::noteOn)
                    lastHit = std::max (lastHit, e.tick);
            }
            for (const auto& e : reader.getTracks()[0]->events)
                lastEvent = std::max (lastEvent, e.tick); // the file's own end of track too

            const char letter = kPartLetters[part][0];
            if (letter == 'A' || letter == 'B')
            {
                // Four bars: something in the fourth, nothing past its end.
                EXPECT_LE (lastEvent, 4 * kBar);
                EXPECT_GE (lastHit, 3 * kBar);
                if (letter == 'A')
                    hitsA = noteOnCount (*merged);
                else
                    EXPECT_GT (noteOnCount (*merged), hitsA) << "B is not busier than A";
            }
            else if (letter == 'F')
            {
                // Inside one bar, with hits in its last beat leading to the bar line.
                EXPECT_LT (lastEvent, kBar);
                EXPECT_GE (lastHit, 3 * kBar / 4);
            }
            else
            {
                // One to four bars, ending on a hit on a beat with the kick and
                // a cymbal, after which only the releases follow.
                const uint32_t bars = lastHit / kBar + 1;
                EXPECT_LE (bars, 4u);
                EXPECT_EQ (lastHit % 120, 0u);
                EXPECT_LT (lastEvent, bars * kBar);
                std::set<int> finalNotes;
                for (const auto& e : merged->events)
                    if (e.type == MidiFileEventType::noteOn && e.tick == lastHit)
                        finalNotes.insert (e.data1);
                EXPECT_EQ (finalNotes.count (36), 1u) << "no kick in the final hit";
                bool cymbal = false;
                for (const int note : finalNotes)
                    cymbal = cymbal || kCymbals.count (note) > 0;
                EXPECT_TRUE (cymbal) << "no cymbal in the final hit";
            }
        }
    }
}
} // namespace

// Two grooves sound alike when the same drums strike at the same places. The
// second ride plays the ride's part, so the two count as one drum. Every
// pattern a style plays (A, fill, B, ending) must differ from each pattern of
// every other style in at least a third of the hits the two play between
// them, and a style's B from its own A: switching styles or variations must
// be heard. (Pairs that only share eighths on the hi-hat and the backbeat sit
// well above that.)
TEST (RhythmStyleFiles, EveryPatternIsAGrooveOfItsOwnPlayedWithAPlayersDynamics)
{
    constexpr int kRide = 51, kSecondRide = 59;
    constexpr int kPartA = 0, kPartB = 2;
    using Hits = std::set<std::pair<uint32_t, int>>; // (tick, drum)
    std::vector<std::array<Hits, kParts>> patterns;
    for (const auto& style : kStyles)
    {
        SCOPED_TRACE (style.label);
        std::set<int> velocities;
        patterns.emplace_back();
        for (int part = 0; part < kParts; ++part)
        {
            const auto bytes = bytesOf (style, part);
            MidiFileReader reader;
            ASSERT_EQ (reader.loadFromMemory (bytes.data(), (uint32_t) bytes.size()), 0);
            const auto merged = reader.mergeTracks();
            for (const auto& e : merged->events)
            {
                if (e.type != MidiFileEventType::noteOn)
                    continue;
                velocities.insert (e.data2);
                patterns.back()[(size_t) part].insert ({ e.tick, e.data1 == kSecondRide ? kRide : (int) e.data1 });
            }
            ASSERT_FALSE (patterns.back()[(size_t) part].empty()) << fileName (style, part);
        }
        EXPECT_GE (velocities.size(), 12u) << "too few velocity levels";
    }

    const auto apart = [] (const Hits& x, const Hits& y)
    {
        size_t shared = 0;
        for (const auto& h : x)
            shared += y.count (h);
        const size_t either = x.size() + y.size() - shared;
        return (double) (either - shared) / (double) either;
    };
    const auto expectApart = [&] (size_t s, int p, size_t t, int q)
    {
        EXPECT_GE (apart (patterns[s][(size_t) p], patterns[t][(size_t) q]), 1.0 / 3.0)
            << fileName (kStyles[s], p) << " and " << fileName (kStyles[t], q) << " play mostly the same hits ("
            << kStyles[s].label << ", " << kStyles[t].label << ")";
    };
    for (size_t s = 0; s < patterns.size(); ++s)
    {
        expectApart (s, kPartA, s, kPartB);
        for (size_t t = s + 1; t < patterns.size(); ++t)
            for (int p = 0; p < kParts; ++p)
                for (int q = 0; q < kParts; ++q)
                    expectApart (s, p, t, q);
    }
}
