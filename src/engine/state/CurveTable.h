#pragma once

#include <array>
#include <cstdint>

// The table the point editor last built: 256 velocities, each 1..127.
// Message thread.
extern std::array<int32_t, 256> curveTable;
