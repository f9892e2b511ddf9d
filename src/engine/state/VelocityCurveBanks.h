#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// Touch-curve tables: entry i is the velocity for input strength i (0..255).
// Bank 0 is the white keys' curve, bank 1 the black keys'. Message thread.
using CurveTable = std::array<uint8_t, 256>;
using CurvePair = std::array<CurveTable, 2>; // bank 0, then bank 1

struct VelocityCurveBanks
{
    static constexpr int presetEntries = 6; // the piano's curves, then the user curve
    static constexpr int maxCurveCount = presetEntries - 1;

    CurvePair current {}; // being edited and shown
    CurvePair reference {}; // the selected preset
    std::array<CurvePair, presetEntries> presets {};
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

    // The piano reports its curve count and selection as 7-bit numbers; the
    // table has room for five curves and the user curve after them.
    static int boundedCurveCount (int count) noexcept;

    // The curve list: the piano's own curves, however many it has, then the
    // user curve. A choice is an index into it (`curveCount` = the user
    // curve); the piano numbers the same list from 1, in 7 bits.
    static int listedCurveCount (int curveCount) noexcept;
    static int boundedSelection (int selected, int curveCount) noexcept;
    // The piano's number for a choice; nothing when it would not fit in 7 bits.
    static std::optional<uint8_t> pianoCurveNumber (int choice) noexcept;
    // The choice for a number the piano reports, kept inside the list.
    static int choiceOfPianoNumber (int number, int curveCount) noexcept;
    // The preset entry that holds the piano's curve `index` (`curveCount` =
    // its user curve). Past the fifth, the piano's curves have no entry: the
    // one after the fifth holds the user curve.
    static std::optional<int> presetEntry (int index, int curveCount) noexcept;

    // Preset entries 0..count (the user entry included) become linear.
    void makePresetsLinear (int curveCount) noexcept;
    // Reference and current banks := preset entry `entry` (bounded).
    void loadPreset (int entry) noexcept;
    // Reference and current banks := the curve chosen in the list; linear
    // for a curve of the piano that the table has no entry for.
    void loadChoice (int choice, int curveCount) noexcept;
    CurvePair& userCurve (int curveCount) noexcept { return presets[(size_t) boundedCurveCount (curveCount)]; }

    // The piano's curve data (command 12): n bytes for preset `curve` at
    // address a: bank 0 from a x 4 for a < 64, else bank 1 from (a - 64) x 4.
    // Bytes that would fall outside the table are dropped.
    void storePresetBytes (int curve, int address, const uint8_t* data, size_t n) noexcept;

    // The piano's request for one value of current bank 0 (command 10); 0
    // for an index outside the table.
    uint8_t requestedValue (int index) const noexcept;

    // The user curve as uploaded: bank 0 then bank 1, each reversed, every
    // value within the velocities the piano accepts.
    std::array<uint8_t, 512> uploadBuffer (int curveCount) const noexcept;

    static uint8_t velocityForPiano (uint8_t v) noexcept { return v < 1 ? 1 : v > 127 ? 127 : v; }
};

extern VelocityCurveBanks velocityCurveBanks;
