#pragma once

#include "state/PianoState.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

// What the voice page decides, apart from its components: key names, the
// keyboard modes as the page's flags, the rule by which the model's feature
// bytes enable the part controls, and bounded look-ups of values that come
// from the piano or a settings file.
namespace voicepage
{
constexpr int keyCount = 88;
constexpr int firstKey = 21; // key index 0 is A-1, key 21
constexpr int twinPointKey = 40; // the twin point is fixed at C#3, key 61

// "A-1:21  ": pitch, octave, colon, key number, padded to 8 characters.
// Empty outside 0..87.
juce::String keyName (int keyIndex);
std::array<juce::String, keyCount> makeKeyNames();

// A split point from a report or a file, kept on the keyboard.
int boundedSplitPoint (int value) noexcept;

// The name of voice v, or an empty name for a number outside the list.
juce::String voiceName (const std::vector<std::string>& names, int v);

// ---- keyboard modes
struct ModeFlags
{
    bool split = false, layer = false, twin = false;
    bool operator== (const ModeFlags& o) const noexcept { return split == o.split && layer == o.layer && twin == o.twin; }
};

// 0 single, 1 split, 2 layer, 3 split with layer, 4 twin.
int modeIdFor (ModeFlags flags) noexcept;
std::optional<ModeFlags> flagsForModeId (int modeId) noexcept;

// ---- part controls
enum class Kind
{
    pan,
    tune,
    reverbLevel,
    chorusLevel,
    octave,
    volume
}; // the order of partFeatures
enum Part
{
    mainPart = 0,
    splitPart = 1,
    layerPart = 2
};
constexpr int kindCount = 6, partCount = 3;

struct PartControl
{
    Kind kind;
    std::array<ParameterId, partCount> ids; // main, split, layer
    int minimum, maximum;
};

constexpr std::array<PartControl, kindCount> partControls { {
    { Kind::pan, { pid::panMain, pid::panSplit, pid::panLayer }, -64, 63 },
    { Kind::tune, { pid::tuneMain, pid::tuneSplit, pid::tuneLayer }, -64, 63 },
    { Kind::reverbLevel, { pid::reverbMain, pid::reverbSplit, pid::reverbLayer }, 0, 127 },
    { Kind::chorusLevel, { pid::chorusMain, pid::chorusSplit, pid::chorusLayer }, 0, 127 },
    { Kind::octave, { pid::octaveMain, pid::octaveSplit, pid::octaveLayer }, -2, 2 },
    { Kind::volume, { pid::volumeMain, pid::volumeSplit, pid::volumeLayer }, 0, 127 },
} };

struct ControlRef
{
    Kind kind;
    Part part;
};
// The part control that shows `id`, if any.
std::optional<ControlRef> controlFor (ParameterId id) noexcept;

// A feature byte: 0 the model lacks the control, 1 one value shared by the
// three parts (only MAIN is offered), 2 or more each part its own.
struct Enabled
{
    bool main = false, splitAndLayer = false;
};
Enabled featureRule (uint8_t featureByte) noexcept;
bool sharesMainValue (uint8_t featureByte) noexcept;
} // namespace voicepage
