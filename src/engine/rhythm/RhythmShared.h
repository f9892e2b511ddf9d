#pragma once

#include "state/RhythmFlags.h"

#include <array>
#include <cstdint>

namespace rhythm
{
// One rhythm-style file as compiled into the program.
struct StyleFile
{
    const void* data = nullptr;
    uint32_t size = 0;
};

constexpr int kStyleCount = 20;
constexpr int kStyleFiles = 4 * kStyleCount; // A, fill, B, ending of each style

// The button label of each style, in button order.
const char* styleLabel (int style) noexcept;
// The tempo each style is made for: its files' tempo unless they are broken.
int32_t styleListedTempo (int style) noexcept;
} // namespace rhythm

// The embedded style files: entry 4k + 0..3 is the A, fill, B and ending of style k.
extern const std::array<rhythm::StyleFile, rhythm::kStyleFiles> RhythmStyleTable;
