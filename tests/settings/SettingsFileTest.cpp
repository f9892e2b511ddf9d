/*
 * Tests the piano settings file: encode lays out a 692-byte image with a 16-byte name, 41
 * little-endian 32-bit fields from offset 16 and two 256-byte velocity curves at 180 and 436.
 * decode parses any buffer of at least that size, limited clamps the parsed values, and apply
 * writes them into a PianoParameterBlock and VelocityCurveBanks while reporting each one to an
 * ApplyTarget. Loading runs in that order: decode, then limited, then apply. save, read and
 * replaceFileSafely move the bytes to and from disk without leaving a partly written file.
 */
#include "settings/PianoSettingsFile.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace
{
namespace psf = PianoSettingsFile;

// Reads four bytes as a little-endian signed integer, assembling it unsigned so the top byte's
// shift cannot overflow; FE FF FF FF gives −2.
int32_t at (const std::array<uint8_t, psf::fileSize>& f, size_t offset)
{
    return (int32_t) ((uint32_t) f[offset] | (uint32_t) f[offset + 1] << 8 | (uint32_t) f[offset + 2] << 16 | (uint32_t) f[offset + 3] << 24);
}

// Every slot the file carries, with a value of its own.
PianoParameterBlock populated()
{
    // The tempo of 300 is written as two fields, 300 & 0xFF = 44 at offset 156 and 300 >> 8 = 1 at
    // 160.
    PianoParameterBlock b;
    b.voiceMain = 300, b.voiceSplit = 301, b.voiceLayer = 302, b.keyboardMode = 0x4C;
    b.volumeMain = 101, b.volumeSplit = 102, b.volumeLayer = 103, b.splitPoint = 40;
    b.octaveMain = -2, b.octaveSplit = 1, b.octaveLayer = 2;
    b.panMain = -64, b.panSplit = 5, b.panLayer = 63;
    b.tuneMain = -7, b.tuneSplit = 8, b.tuneLayer = 9;
    b.reverbType = 3, b.reverbMain = 10, b.reverbSplit = 11, b.reverbLayer = 12;
    b.chorusType = 2, b.chorusMain = 13, b.chorusSplit = 14, b.chorusLayer = 15;
    b.eqBassGain = -5, b.eqBassFreq = 20, b.eqTrebleGain = 7, b.eqTrebleFreq = 100;
    b.style = 500, b.chordOff = 1, b.id70 = 16, b.id71 = 17, b.timeSignature = 4, b.id79 = 18;
    b.tempo = 300, b.transpose = -3, b.localControl = 1, b.selectedCurve = 2, b.autoPowerOff = 1;
    return b;
}

// The first row rises from 1 to 86 and the second falls from 127 to 42, so every entry is already
// within 0 to 127 and limiting leaves the curve unchanged.
CurvePair someCurve()
{
    CurvePair c;
    for (size_t i = 0; i < 256; ++i)
    {
        c[0][i] = (uint8_t) (1 + i / 3);
        c[1][i] = (uint8_t) (127 - i / 3);
    }
    return c;
}

// Logs each callback as text so a test can compare both the order and the values in one vector.
struct Recorder final : psf::ApplyTarget
{
    std::vector<std::string> calls;
    void voiceParameter (ParameterId id, int v) override { calls.push_back ("voice " + std::to_string (id) + "=" + std::to_string (v)); }
    void keyboardMode (uint8_t m) override { calls.push_back ("mode " + std::to_string (m)); }
    void globalParameter (ParameterId id, int v) override { calls.push_back ("global " + std::to_string (id) + "=" + std::to_string (v)); }
    void startSync() override { calls.push_back ("sync"); }
    void showLoading() override { calls.push_back ("loading"); }
};

// createTempFile supplies a unique path, which the constructor turns into a directory and the
// destructor deletes with its contents.
struct TempDir
{
    TempDir() { dir.createDirectory(); }
    ~TempDir() { dir.deleteRecursively(); }
    juce::File dir = juce::File::createTempFile ("settings-test");
};
} // namespace

TEST (SettingsFile, AFullyPopulatedBlockLandsAtItsOffsets)
{
    const auto f = psf::encode (populated(), someCurve(), "Lumivelle 300");
    static_assert (psf::fileSize == 692);

    EXPECT_EQ (std::string (f.begin(), f.begin() + 13), "Lumivelle 300");
    // The 13-character name is followed by zeros up to the 16-byte name field.
    for (size_t i = 13; i < 16; ++i)
        EXPECT_EQ (f[i], 0) << i;

    const std::pair<size_t, int32_t> expected[] = {
        { 16, 300 }, { 20, 301 }, { 24, 302 }, { 28, 0x4C }, { 32, 101 }, { 36, 102 }, { 40, 103 }, { 44, 40 },
        { 48, -2 }, { 52, 1 }, { 56, 2 }, { 60, -64 }, { 64, 5 }, { 68, 63 }, { 72, -7 }, { 76, 8 }, { 80, 9 },
        { 84, 3 }, { 88, 10 }, { 92, 11 }, { 96, 12 }, { 100, 2 }, { 104, 13 }, { 108, 14 }, { 112, 15 },
        { 116, -5 }, { 120, 20 }, { 124, 7 }, { 128, 100 }, { 132, 500 }, { 136, 1 }, { 140, 16 }, { 144, 17 },
        { 148, 4 }, { 152, 18 }, { 156, 300 & 0xFF }, { 160, 300 >> 8 }, { 164, -3 }, { 168, 1 }, { 172, 2 }, { 176, 1 },
    };
    // 41 fields of 4 bytes from offset 16 end at 180, where the first curve starts; the second
    // starts 256 bytes later, at 436.
    ASSERT_EQ (std::size (expected), psf::fieldCount);
    for (auto [offset, value] : expected)
        EXPECT_EQ (at (f, offset), value) << "offset " << offset;

    const auto curve = someCurve();
    EXPECT_TRUE (std::equal (curve[0].begin(), curve[0].end(), f.begin() + 180));
    EXPECT_TRUE (std::equal (curve[1].begin(), curve[1].end(), f.begin() + 436));

    // A name longer than 16 characters keeps its first 16 and no zero.
    const auto longName = psf::encode (populated(), someCurve(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ (std::string (longName.begin(), longName.begin() + 16), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ (at (longName, 16), 300);
}

TEST (SettingsFile, WhatIsWrittenLoadsBackExactly)
{
    const auto original = populated();
    const auto bytes = psf::encode (original, someCurve(), "Lumivelle 300");
    const auto decoded = psf::decode (bytes.data(), bytes.size());
    ASSERT_TRUE (decoded.has_value());
    const auto contents = psf::limited (*decoded);
    EXPECT_EQ (contents.values, decoded->values) << "limiting changes nothing the program wrote";
    EXPECT_EQ (contents.userCurve, decoded->userCurve);

    PianoParameterBlock loaded;
    // These two fields start at 0, not at the values in the file, so re-encoding equal to the file
    // proves that apply wrote them.
    loaded.keyboardMode = 0, loaded.tempo = 0;
    VelocityCurveBanks banks;
    Recorder r;
    psf::apply (contents, loaded, banks, r);
    EXPECT_EQ (psf::encode (loaded, banks.userCurve (loaded.curveCount), "Lumivelle 300"), bytes);
    EXPECT_EQ (loaded.tempo, 300);
    // With a default-constructed block, the loaded user curve lands in preset slot 3.
    EXPECT_EQ (banks.presets[3], someCurve()) << "the user curve of the current curve count";

    // A linear user curve with its zeros also comes back unchanged.
    CurvePair linear { VelocityCurveBanks::linear(), VelocityCurveBanks::linear() };
    const auto again = psf::encode (original, linear, "");
    EXPECT_EQ (psf::limited (*psf::decode (again.data(), again.size())).userCurve, linear);
}

TEST (SettingsFile, ApplyingShowsEachFieldInFileOrderThenSelectsSyncsAndShowsLoading)
{
    auto bytes = psf::encode (populated(), someCurve(), "X");
    PianoParameterBlock block;
    VelocityCurveBanks banks;
    Recorder r;
    psf::apply (*psf::decode (bytes.data(), bytes.size()), block, banks, r);
    // Style, chord off, the id70, id71 and id79 fields, time signature and tempo are stored in the
    // block without a callback, and the selected curve (84) is reported after auto power off (85),
    // followed by sync and then loading.
    const std::vector<std::string> expected {
        "voice 9=300", "voice 13=301", "voice 17=302", "mode 76", "voice 6=101", "voice 7=102", "voice 8=103",
        "voice 5=40", "voice 21=-2", "voice 22=1", "voice 23=2", "voice 24=-64", "voice 25=5", "voice 26=63",
        "voice 27=-7", "voice 30=8", "voice 33=9", "global 44=3", "voice 46=10", "voice 47=11", "voice 45=12",
        "global 49=2", "voice 51=13", "voice 52=14", "voice 50=15", "global 54=-5", "global 55=20", "global 56=7",
        "global 57=100", "global 80=-3", "global 81=1", "global 85=1", "global 84=2", "sync", "loading",
    };
    EXPECT_EQ (r.calls, expected);
    EXPECT_EQ (block.style, 500);
    EXPECT_EQ (block.chordOff, 1);
    EXPECT_EQ (block.timeSignature, 4);
    EXPECT_EQ (block.id70, 16);
    EXPECT_EQ (block.id79, 18);
}

TEST (SettingsFile, TheNameTestStopsAtTheFilesFirstZero)
{
    // Copies the string into a zero-padded name field, cutting it at nameSize bytes.
    const auto name = [] (const std::string& s)
    {
        std::array<uint8_t, psf::nameSize> n {};
        for (size_t i = 0; i < s.size() && i < n.size(); ++i)
            n[i] = (uint8_t) s[i];
        return n;
    };
    struct Case
    {
        const char *file, *piano;
        bool accepted;
    };
    // The file's name must be a prefix of the piano's, compared up to the file's first zero, so an
    // empty name accepts any piano. With no zero in the file, all 16 bytes must match, and a
    // 15-character piano name fails.
    const Case cases[] = {
        { "", "", true },
        { "", "Lumivelle 300", true },
        { "ABC", "ABCDEF", true },
        { "ABCDEF", "ABC", false },
        { "ABC", "ABD", false },
        { "Lumivelle 300", "", false },
        { "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPXYZ", true },
        { "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (psf::nameMatches (name (c.file), c.piano), c.accepted) << c.file << " / " << c.piano;

    std::array<uint8_t, psf::nameSize> high {};
    high[0] = 0xE9; // a byte above 127 compares as unsigned
    EXPECT_TRUE (psf::nameMatches (high, std::string ("\xE9t\xE9")));
}

TEST (SettingsFile, HostileValuesAreLimitedToTheirSettings)
{
    auto bytes = psf::encode (populated(), someCurve(), "");
    // Overwrites one field with a little-endian value, bypassing the encoder's own limits.
    const auto put = [&bytes] (size_t offset, int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + (size_t) i] = (uint8_t) ((uint32_t) v >> (8 * i));
    };
    put (16, -1);         // main voice
    put (28, 70000);      // keyboard mode byte
    put (48, 99);         // main octave
    put (116, -40);       // bass gain
    put (156, 0x7FFFFFFF); // tempo low
    put (160, 255);       // tempo high
    put (164, 13);        // transpose
    put (172, 0x40000000); // selected curve
    bytes[200] = 0xFF;    // a curve value
    PianoParameterBlock block;
    VelocityCurveBanks banks;
    Recorder r;
    psf::apply (psf::limited (*psf::decode (bytes.data(), bytes.size())), block, banks, r);
    EXPECT_EQ (block.voiceMain, 0);
    // 70000 & 0x7F is 112: only the low seven bits survive.
    EXPECT_EQ (block.keyboardMode, 70000 & 0x7F) << "flags the wire cannot carry are dropped";
    EXPECT_EQ (block.octaveMain, 2);
    EXPECT_EQ (block.eqBassGain, -12);
    // Both tempo parts are out of range, and the result clamps to 16383, the largest 14-bit value.
    EXPECT_EQ (block.tempo, 16383);
    EXPECT_EQ (block.transpose, 12);
    EXPECT_EQ (block.selectedCurve, 3) << "at most the curve count: the user curve";
    // Byte 200 is entry 20 of the first curve (200 − 180); 0xFF is clamped to 127.
    EXPECT_EQ (banks.presets[3][0][20], 127);
    // The clamped selected curve is the last value reported, before sync and loading.
    EXPECT_EQ (r.calls[r.calls.size() - 3], "global 84=3");
}

TEST (SettingsFile, TruncatedAndRandomFilesNeverReachPastTheirBounds)
{
    const auto good = psf::encode (populated(), someCurve(), "Lumivelle 300");
    // Every size short of the full 692 bytes, down to 0, is refused, as is a null pointer.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE (psf::decode (good.data(), n).has_value()) << n;
    EXPECT_FALSE (psf::decode (nullptr, 692).has_value());

    // The seed is printed and traced so that a failing random round can be repeated.
    const auto seed = std::random_device {}();
    std::mt19937 random (seed);
    SCOPED_TRACE ("seed " + std::to_string (seed));
    std::printf ("random settings files from seed %u\n", seed);
    std::vector<uint8_t> bytes (800);
    for (int round = 0; round < 300; ++round)
    {
        for (auto& b : bytes)
            b = (uint8_t) random();
        PianoParameterBlock block;
        // The curve count is random in −50 to 149, so the selected-curve limit is checked against
        // counts out of range too.
        block.curveCount = (int32_t) (random() % 200) - 50; // whatever the piano said
        VelocityCurveBanks banks;
        Recorder r;
        // Buffers from 692 to 791 bytes always decode, so trailing bytes are tolerated.
        const auto decoded = psf::decode (bytes.data(), 692 + random() % 100);
        ASSERT_TRUE (decoded.has_value());
        (void) psf::nameMatches (decoded->name, "Lumivelle 300");
        psf::apply (psf::limited (*decoded), block, banks, r);
        EXPECT_GE (block.selectedCurve, 0);
        EXPECT_LE (block.selectedCurve, VelocityCurveBanks::listedCurveCount (block.curveCount));
        EXPECT_TRUE (block.tempo >= 0 && block.tempo <= 16383);
        EXPECT_TRUE (block.transpose >= -12 && block.transpose <= 12);
        for (auto& entry : banks.presets)
            for (auto& bank : entry)
                for (auto v : bank)
                    ASSERT_LE (v, 127);
    }
}

TEST (SettingsFile, ASaveReplacesTheOldFileOnlyWhenFullyWritten)
{
    TempDir t;
    const auto target = t.dir.getChildFile ("mine.corvasksave");
    const auto first = psf::encode (populated(), someCurve(), "First");
    ASSERT_TRUE (psf::save (target, first));
    EXPECT_EQ (target.getSize(), 692);
    const auto readBack = psf::read (target);
    ASSERT_TRUE (readBack.has_value());
    EXPECT_EQ (readBack->name[0], 'F');

    // A write that fails half way (a full disk) leaves the old file and no temporary.
    const bool ok = psf::replaceFileSafely (target, [] (juce::OutputStream& out)
    {
        const char half[300] = {};
        out.write (half, sizeof (half));
        return false;
    });
    EXPECT_FALSE (ok);
    juce::MemoryBlock after;
    ASSERT_TRUE (target.loadFileAsData (after));
    ASSERT_EQ (after.getSize(), 692u);
    EXPECT_EQ (std::memcmp (after.getData(), first.data(), 692), 0);
    EXPECT_EQ (t.dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counting again with hidden files included catches a leftover temporary that is hidden.
    EXPECT_EQ (t.dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "no temporary file is left";

    // Nowhere to write: a missing folder, or a folder in the way.
    EXPECT_FALSE (psf::save (t.dir.getChildFile ("missing").getChildFile ("x.corvasksave"), first));
    // Saving onto an existing directory path fails rather than replacing it.
    EXPECT_FALSE (psf::save (t.dir, first));

    // A second good save replaces the first.
    ASSERT_TRUE (psf::save (target, psf::encode (populated(), someCurve(), "Second")));
    EXPECT_EQ (psf::read (target)->name[0], 'S');

    // Short files are refused.
    const auto shortFile = t.dir.getChildFile ("short.corvasksave");
    // One byte short of a full file.
    shortFile.replaceWithData (first.data(), 691);
    EXPECT_FALSE (psf::read (shortFile).has_value());
    EXPECT_FALSE (psf::read (t.dir.getChildFile ("absent")).has_value());
}
