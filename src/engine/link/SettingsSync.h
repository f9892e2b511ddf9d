#pragma once

#include "state/PianoState.h"

#include <array>
#include <cstdint>
#include <vector>

// What the settings sync and the user-curve upload send, as plain tables.
// The sync sends every stored setting one frame at a time, each after the
// piano's ready message 14 00; the upload sends the user curve in 16 blocks
// of 32 bytes, paced the same way.
namespace settingssync
{
constexpr int stepCount = 40; // step 40 ends the sync and starts the upload

// The setting each step sends, in order.
// clang-format off
constexpr std::array<ParameterId, stepCount> stepIds {
    9, 13, 17,                      // voices
    6, 6, 7, 8,                     // main volume twice, split and layer volume
    5,                              // split point
    21, 22, 23, 24, 25, 26, 27, 30, 33,
    44, 46, 47, 45, 49, 51, 52, 50, // effects
    54, 55, 56, 57,                 // equaliser
    58,                             // style
    69,                             // chord flag; its frame carries the whole keyboard mode
    70, 71, 76, 79,
    78,                             // tempo
    80, 81,
    84,                             // selected touch curve
    85,
};
// clang-format on

// The slot of `id` in `block` (parameterSlot names the shared block's), or
// nullptr for ids without one.
const int32_t* slotOf (const PianoParameterBlock& block, ParameterId id);
int32_t* slotOf (PianoParameterBlock& block, ParameterId id);

// The value step `step` sends, from the stored settings.
int stepValue (int step, const PianoParameterBlock& block);

constexpr int blockCount = 16;
constexpr int blockSize = 32;
constexpr uint8_t curveBlockCommand = 0x12;

// Block b of the upload: 12 k b 20 d0 .. d31, k the piano's number for its
// user curve and d the upload buffer's bytes b x 32 .. b x 32 + 31. Empty
// when the user curve's number would not fit in 7 bits.
std::vector<uint8_t> curveBlockBody (int curveCount, int block, const std::array<uint8_t, 512>& buffer);

// Ticks of 100 ms without a 14 00 after which a sync or upload is given up.
constexpr int silenceTicks = 30;
} // namespace settingssync
