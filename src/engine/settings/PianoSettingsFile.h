#pragma once

#include "state/VelocityCurveBanks.h"
#include "state/PianoState.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace juce
{
class File;
class OutputStream;
} // namespace juce

// The settings file "*.corvasksave": 692 bytes, little-endian. The model name
// of the piano it was saved from (16 bytes, zero-padded), 41 settings of 4
// bytes each, then the user curve, bank 0 and bank 1 of 256 bytes.
namespace PianoSettingsFile
{
constexpr size_t fileSize = 692;
constexpr size_t nameSize = 16;
constexpr size_t fieldCount = 41;
constexpr size_t curveOffset = nameSize + 4 * fieldCount; // 180

enum class Kind : uint8_t
{
    parameter, // the slot of `id`
    keyboardMode, // the keyboard-mode byte
    chordOff, // the chord-off flag (slot of id 69)
    tempoLow, // bits 0..7 of the tempo slot
    tempoHigh, // bits 8..15 of the tempo slot
    selectedCurve,
};

// Where a loaded value goes after its slot.
enum class Shown : uint8_t
{
    voicePage,
    keyboardMode,
    globalPage,
    storedOnly
};

struct Field
{
    Kind kind;
    ParameterId id;
    int32_t lowest, highest; // the setting's range; a loaded value is limited to it
    Shown shown;
};

// In file order: field k lies at offset 16 + 4 k.
extern const std::array<Field, fieldCount> fields;

struct Contents
{
    std::array<uint8_t, nameSize> name {};
    std::array<int32_t, fieldCount> values {};
    CurvePair userCurve {};
};

// What the settings and the user curve of the current curve count look like
// in a file saved from the piano named `modelName`.
std::array<uint8_t, fileSize> encode (const PianoParameterBlock& block, const CurvePair& userCurve, const std::string& modelName);
Contents capture (const PianoParameterBlock& block, const CurvePair& userCurve, const std::string& modelName);

// Nothing for anything shorter than a whole file; bytes past 692 are not read.
std::optional<Contents> decode (const uint8_t* data, size_t size);

// The file's name matches the piano's up to the file's first zero byte.
bool nameMatches (const std::array<uint8_t, nameSize>& fileName, const std::string& modelName);

// Every value within its setting's range, every curve value within 0..127.
Contents limited (Contents c);

// Whether the piano's effect list has wire id `id`: among its first `count`
// names, and named (an empty name is a gap in the list, not a type).
bool isListedEffect (const std::vector<std::string>& names, int count, int id);

// A file's reverb or chorus type that the connected piano does not list is
// replaced by the current one, so it is neither shown nor sent. Without a
// list (no piano has sent one) the file's value stands.
Contents withListedEffects (Contents c, const PianoParameterBlock& current, const PianoCatalogue& catalogue);

// What applying a file calls, in file order.
struct ApplyTarget
{
    virtual ~ApplyTarget() = default;
    virtual void voiceParameter (ParameterId id, int value) = 0;
    virtual void keyboardMode (uint8_t modeByte) = 0;
    virtual void globalParameter (ParameterId id, int value) = 0;
    virtual void startSync() = 0;
    virtual void showLoading() = 0;
};

// Stores every value in its slot and shows it, field by field; then the user
// curve of the current curve count, the selected curve (84), the settings
// sync and the loading indicator.
void apply (const Contents& c, PianoParameterBlock& block, VelocityCurveBanks& banks, ApplyTarget& target);

// Writes to a temporary file beside `target` and moves it over the target
// only when `write` succeeded and the stream reports no error; otherwise the
// old file stays as it was. True on success.
bool replaceFileSafely (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write);
bool save (const juce::File& target, const std::array<uint8_t, fileSize>& bytes);

// Reads the first 692 bytes; nothing when the file is shorter or unreadable.
std::optional<Contents> read (const juce::File& file);
} // namespace PianoSettingsFile
