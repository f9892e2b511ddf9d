/*
 * Builds, parses, limits and applies the fixed-layout settings file, with the fields table
 * deciding the slot, range and display of each stored value in file order. Saving runs capture,
 * which reads each field from the parameter block, and then encode, which writes the name, the
 * little-endian values and both curve banks. Loading runs read or decode to get raw Contents;
 * limited and withListedEffects then bound the values, and apply writes them back and reports each
 * one to an ApplyTarget. replaceFileSafely lets a failed save leave the existing file untouched.
 */
#include "settings/PianoSettingsFile.h"

#include "link/SettingsSync.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>

namespace PianoSettingsFile
{
namespace
{
constexpr Field param (ParameterId id, int32_t lo, int32_t hi, Shown s)
{
    return { Kind::parameter, id, lo, hi, s };
}
constexpr auto voice = Shown::voicePage;
constexpr auto global = Shown::globalPage;
constexpr auto stored = Shown::storedOnly;

// Least significant byte first: 0x1234 is written as 34 12 00 00, and a negative value is written
// as its 32-bit two's-complement pattern.
void put32 (uint8_t* at, int32_t v)
{
    const auto u = (uint32_t) v;
    for (int i = 0; i < 4; ++i)
        at[i] = (uint8_t) (u >> (8 * i));
}

int32_t get32 (const uint8_t* at)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= (uint32_t) at[i] << (8 * i);
    return (int32_t) u;
}

// A parameter id with no slot in the block reads as 0, so the file still gets a value in that
// position.
int32_t slotValue (const Field& f, const PianoParameterBlock& b)
{
    switch (f.kind)
    {
        case Kind::keyboardMode:
            return b.keyboardMode;
        case Kind::chordOff:
            return b.chordOff;
        case Kind::tempoLow:
            // The tempo is split over two byte fields: a tempo of 300 is stored as low 44 and high
            // 1.
            return b.tempo & 0xFF;
        case Kind::tempoHigh:
            return (b.tempo >> 8) & 0xFF;
        case Kind::selectedCurve:
            return b.selectedCurve;
        case Kind::parameter:
            break;
    }
    const auto* slot = settingssync::slotOf (b, f.id);
    return slot != nullptr ? *slot : 0;
}
} // namespace

// Voices are 12-bit numbers on the wire, the keyboard mode a 7-bit data
// byte, the selected curve a choice in the piano's 7-bit curve list.
const std::array<Field, fieldCount> fields { {
    param (9, 0, 4095, voice),
    param (13, 0, 4095, voice),
    param (17, 0, 4095, voice),
    { Kind::keyboardMode, 0, 0, 127, Shown::keyboardMode },
    param (6, 0, 127, voice),
    param (7, 0, 127, voice),
    param (8, 0, 127, voice),
    param (5, 0, 87, voice),
    param (21, -2, 2, voice),
    param (22, -2, 2, voice),
    param (23, -2, 2, voice),
    param (24, -64, 63, voice),
    param (25, -64, 63, voice),
    param (26, -64, 63, voice),
    param (27, -64, 63, voice),
    param (30, -64, 63, voice),
    param (33, -64, 63, voice),
    param (44, 0, 127, global),
    param (46, 0, 127, voice),
    param (47, 0, 127, voice),
    param (45, 0, 127, voice),
    param (49, 0, 127, global),
    param (51, 0, 127, voice),
    param (52, 0, 127, voice),
    param (50, 0, 127, voice),
    param (54, -12, 12, global),
    param (55, 0, 127, global),
    param (56, -12, 12, global),
    param (57, 0, 127, global),
    param (58, 0, 16383, stored),
    { Kind::chordOff, 69, 0, 1, stored },
    param (70, 0, 126, stored),
    param (71, 0, 127, stored),
    param (76, 0, 11, stored),
    param (79, 0, 127, stored),
    { Kind::tempoLow, 78, 0, 255, stored },
    { Kind::tempoHigh, 78, 0, 255, stored },
    param (80, -12, 12, global),
    param (81, 0, 1, global),
    { Kind::selectedCurve, 84, 0, 127, stored },
    param (85, 0, 1, global),
} };

Contents capture (const PianoParameterBlock& block, const CurvePair& userCurve, const std::string& modelName)
{
    Contents c;
    // The name array starts zeroed, so a short model name is zero-padded and a longer one is cut
    // to 16 bytes.
    for (size_t i = 0; i < nameSize && i < modelName.size(); ++i)
        c.name[i] = (uint8_t) modelName[i];
    for (size_t k = 0; k < fieldCount; ++k)
        c.values[k] = slotValue (fields[k], block);
    c.userCurve = userCurve;
    return c;
}

std::array<uint8_t, fileSize> encode (const PianoParameterBlock& block, const CurvePair& userCurve, const std::string& modelName)
{
    const auto c = capture (block, userCurve, modelName);
    std::array<uint8_t, fileSize> out {};
    std::copy (c.name.begin(), c.name.end(), out.begin());
    for (size_t k = 0; k < fieldCount; ++k)
        put32 (out.data() + nameSize + 4 * k, c.values[k]);
    // Bank 0 fills bytes 180..435 and bank 1 fills bytes 436..691, which ends exactly at fileSize.
    std::copy (c.userCurve[0].begin(), c.userCurve[0].end(), out.begin() + curveOffset);
    std::copy (c.userCurve[1].begin(), c.userCurve[1].end(), out.begin() + curveOffset + 256);
    return out;
}

std::optional<Contents> decode (const uint8_t* data, size_t size)
{
    if (data == nullptr || size < fileSize)
        return std::nullopt;
    // Values are taken as stored, with no range check and no name check; limited and nameMatches
    // are separate steps.
    Contents c;
    std::memcpy (c.name.data(), data, nameSize);
    for (size_t k = 0; k < fieldCount; ++k)
        c.values[k] = get32 (data + nameSize + 4 * k);
    std::memcpy (c.userCurve[0].data(), data + curveOffset, 256);
    std::memcpy (c.userCurve[1].data(), data + curveOffset + 256, 256);
    return c;
}

bool nameMatches (const std::array<uint8_t, nameSize>& fileName, const std::string& modelName)
{
    // The comparison stops at the file's first zero byte, so a file named "ABC" matches a model
    // named "ABCD". When all 16 bytes are non-zero, only the model's first 16 characters are
    // compared.
    for (size_t i = 0; i < nameSize; ++i)
    {
        if (fileName[i] == 0)
            return true;
        if (i >= modelName.size() || fileName[i] != (uint8_t) modelName[i])
            return false;
    }
    return true;
}

Contents limited (Contents c)
{
    for (size_t k = 0; k < fieldCount; ++k)
    {
        // The mode byte is a set of flags: a bit the wire cannot carry is
        // dropped, not turned into a different mode by clamping.
        if (fields[k].kind == Kind::keyboardMode)
            c.values[k] &= 0x7F;
        // For example, a mode byte of 0x81 becomes 0x01, whereas clamping alone would have turned
        // it into 127.
        c.values[k] = std::clamp (c.values[k], fields[k].lowest, fields[k].highest);
    }
    for (auto& bank : c.userCurve)
        for (auto& v : bank)
            v = (uint8_t) std::min<int> (v, 127);
    return c;
}

bool isListedEffect (const std::vector<std::string>& names, int count, int id)
{
    return id >= 0 && id < count && (size_t) id < names.size() && !names[(size_t) id].empty();
}

Contents withListedEffects (Contents c, const PianoParameterBlock& current, const PianoCatalogue& catalogue)
{
    for (size_t k = 0; k < fieldCount; ++k)
    {
        const auto id = fields[k].id;
        // Only the two effect-type parameters are checked; every other field passes through
        // unchanged.
        if (fields[k].kind != Kind::parameter || (id != pid::reverbType && id != pid::chorusType))
            continue;
        const bool reverb = id == pid::reverbType;
        const auto& names = reverb ? catalogue.reverbTypeNames : catalogue.chorusTypeNames;
        const int count = reverb ? current.reverbTypeCount : current.chorusTypeCount;
        // With an empty list the file's value stays. With a list, an id that is out of range, past
        // the current count or unnamed falls back to the block's current type.
        if (!names.empty() && !isListedEffect (names, count, c.values[k]))
            c.values[k] = reverb ? current.reverbType : current.chorusType;
    }
    return c;
}

void apply (const Contents& c, PianoParameterBlock& block, VelocityCurveBanks& banks, ApplyTarget& target)
{
    // The low byte is only remembered here and is written when tempoHigh arrives, since that field
    // follows tempoLow in the table. It starts from the current low byte. Low 44 and high 1 give 1
    // * 256 + 44 = 300, and the result is capped at 16383.
    int tempoLow = block.tempo & 0xFF;
    for (size_t k = 0; k < fieldCount; ++k)
    {
        const auto& f = fields[k];
        const int32_t v = c.values[k];
        switch (f.kind)
        {
            case Kind::keyboardMode:
                block.keyboardMode = v;
                break;
            case Kind::chordOff:
                block.chordOff = v;
                break;
            case Kind::tempoLow:
                tempoLow = v;
                break;
            case Kind::tempoHigh:
                block.tempo = std::min (v * 256 + tempoLow, 16383);
                break;
            case Kind::selectedCurve:
                // The selection is kept within the block's curve count.
                block.selectedCurve = VelocityCurveBanks::boundedSelection (v, block.curveCount);
                break;
            case Kind::parameter:
                if (auto* slot = settingssync::slotOf (block, f.id))
                    *slot = v;
                break;
        }
        switch (f.shown)
        {
            case Shown::voicePage:
                target.voiceParameter (f.id, v);
                break;
            case Shown::keyboardMode:
                target.keyboardMode ((uint8_t) v);
                break;
            case Shown::globalPage:
                target.globalParameter (f.id, v);
                break;
            case Shown::storedOnly:
                break;
        }
    }
    // The loaded curve replaces the user curve of the current curve count only.
    banks.userCurve (block.curveCount) = c.userCurve;
    // The selected-curve field is storedOnly, so it is reported here once, after the user curve is
    // in place.
    target.globalParameter (pid::selectedCurve, block.selectedCurve);
    target.startSync();
    target.showLoading();
}

bool replaceFileSafely (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    if (target.getFullPathName().isEmpty() || target.isDirectory())
        return false;
    // The temporary file sits next to the target as a hidden file. When it is not moved over the
    // target, its destructor removes it.
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile());
        if (!out.openedOk() || !write (out))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

bool save (const juce::File& target, const std::array<uint8_t, fileSize>& bytes)
{
    return replaceFileSafely (target, [&bytes] (juce::OutputStream& out) { return out.write (bytes.data(), bytes.size()); });
}

std::optional<Contents> read (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (!in.openedOk())
        return std::nullopt;
    std::array<uint8_t, fileSize> bytes {};
    const auto got = in.read (bytes.data(), (int) bytes.size());
    // A short read returns nothing, and bytes after the first 692 are never read.
    if (got != (int) fileSize)
        return std::nullopt;
    return decode (bytes.data(), bytes.size());
}
} // namespace PianoSettingsFile
