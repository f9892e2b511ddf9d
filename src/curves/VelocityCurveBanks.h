#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Touch-curve tables: entry i is the velocity for input strength i (0..255).
// Bank 0 is the white keys' curve, bank 1 the black keys'. Message thread.
using CurveTable = std::array<uint8_t, 256>;

struct VelocityCurveBanks
{
    static constexpr int presetEntries = 6; // the piano's curves, then the user curve

    std::array<CurveTable, 2> current {};   // being edited and shown
    std::array<CurveTable, 2> reference {}; // the selected preset
    std::array<std::array<CurveTable, 2>, presetEntries> presets {};
    uint8_t editBank = 0;

    static CurveTable linear() noexcept
    {
        CurveTable t {};
        for (int i = 0; i < 256; ++i)
            t[(size_t) i] = (uint8_t) (i / 2);
        return t;
    }

    // The start-up state: current and reference banks linear.
    void makeLinear() noexcept
    {
        current = { linear(), linear() };
        reference = current;
    }
};

extern VelocityCurveBanks velocityCurveBanks;
