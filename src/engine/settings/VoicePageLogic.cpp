/*
 * Implements the voice page's bounded look-ups and mappings: key names built from key numbers, the
 * translation between keyboard-mode ids and split/layer/twin flags, finding which part control
 * shows a parameter id, and the enabling rule for feature bytes. Every function is a pure lookup
 * with no shared state.
 */
#include "settings/VoicePageLogic.h"

namespace voicepage
{
juce::String keyName (int keyIndex)
{
    if (!juce::isPositiveAndBelow (keyIndex, keyCount))
        return {};

    static const char* const pitches[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const int key = firstKey + keyIndex;
    // Index 0 gives key 21: pitch 21 % 12 = 9 (A), octave 21 / 12 - 2 = -1, so "A-1:21  ". Index
    // 87 gives key 108, so "C7:108  ".
    return (juce::String (pitches[key % 12]) + juce::String (key / 12 - 2) + ":" + juce::String (key)).paddedRight (' ', 8);
}

std::array<juce::String, keyCount> makeKeyNames()
{
    std::array<juce::String, keyCount> names;
    for (int i = 0; i < keyCount; ++i)
        names[(size_t) i] = keyName (i);
    return names;
}

int boundedSplitPoint (int value) noexcept
{
    return juce::jlimit (0, keyCount - 1, value);
}

juce::String voiceName (const std::vector<std::string>& names, int v)
{
    if (v < 0 || (size_t) v >= names.size())
        return {};
    return juce::String (names[(size_t) v]);
}

int modeIdFor (ModeFlags flags) noexcept
{
    if (flags.twin)
        return pid::modeTwin;
    // Twin overrides the other two flags. Otherwise the split and layer ids are OR-ed, so split
    // with layer gives 1 | 2 = 3.
    return (flags.split ? pid::modeSplit : 0) | (flags.layer ? pid::modeLayer : 0);
}

std::optional<ModeFlags> flagsForModeId (int modeId) noexcept
{
    switch (modeId)
    {
        case pid::modeSingle:
            return ModeFlags {};
        case pid::modeSplit:
            return ModeFlags { true, false, false };
        case pid::modeLayer:
            return ModeFlags { false, true, false };
        case pid::modeSplitLayer:
            return ModeFlags { true, true, false };
        case pid::modeTwin:
            return ModeFlags { false, false, true };
        default:
            return std::nullopt;
    }
}

std::optional<ControlRef> controlFor (ParameterId id) noexcept
{
    // Scans all 18 ids of the partControls table and returns the first control and part whose id
    // matches.
    for (const auto& c : partControls)
        for (int p = 0; p < partCount; ++p)
            if (c.ids[(size_t) p] == id)
                return ControlRef { c.kind, (Part) p };
    return std::nullopt;
}

Enabled featureRule (uint8_t featureByte) noexcept
{
    // A byte of 0 enables nothing, 1 enables only MAIN, and 2 or more enables split and layer as
    // well.
    return { featureByte != 0, featureByte >= 2 };
}

bool sharesMainValue (uint8_t featureByte) noexcept
{
    return featureByte == 1;
}
} // namespace voicepage
