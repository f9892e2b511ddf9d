/*
 * Converts between the curve choices the pages list, the piano's curve numbers and preset entries,
 * and moves curve data in and out of the presets. The list holds curveCount presets, followed by a
 * user entry at position curveCount. Loading a choice copies its preset into reference and
 * current, or makes a straight line when the choice maps to no entry.
 */
#include "state/VelocityCurveBanks.h"

#include <algorithm>

int VelocityCurveBanks::boundedCurveCount (int count) noexcept
{
    return std::clamp (count, 0, maxCurveCount);
}

int VelocityCurveBanks::listedCurveCount (int curveCount) noexcept
{
    return std::clamp (curveCount, 0, 127);
}

int VelocityCurveBanks::boundedSelection (int selected, int curveCount) noexcept
{
    // The upper bound is the count itself, not count minus 1, so the user entry after the presets
    // can be selected.
    return std::clamp (selected, 0, listedCurveCount (curveCount));
}

std::optional<uint8_t> VelocityCurveBanks::pianoCurveNumber (int choice) noexcept
{
    if (choice < 0 || choice >= 127)
        return std::nullopt;
    return (uint8_t) (choice + 1);
}

int VelocityCurveBanks::choiceOfPianoNumber (int number, int curveCount) noexcept
{
    return boundedSelection (number - 1, curveCount);
}

std::optional<int> VelocityCurveBanks::presetEntry (int index, int curveCount) noexcept
{
    const int user = boundedCurveCount (curveCount);
    // The last listed position maps to the user entry at index boundedCurveCount. A direct index
    // equal to that user index is refused, so the user entry is reached only through this
    // position.
    if (index == listedCurveCount (curveCount))
        return user;
    if (index < 0 || index >= presetEntries || index == user)
        return std::nullopt;
    return index;
}

void VelocityCurveBanks::makePresetsLinear (int curveCount) noexcept
{
    const auto line = linear();
    for (int e = 0; e <= boundedCurveCount (curveCount); ++e)
        presets[(size_t) e] = { line, line };
}

void VelocityCurveBanks::loadPreset (int entry) noexcept
{
    reference = presets[(size_t) std::clamp (entry, 0, presetEntries - 1)];
    current = reference;
}

void VelocityCurveBanks::loadChoice (int choice, int curveCount) noexcept
{
    if (const auto entry = presetEntry (choice, curveCount))
        loadPreset (*entry);
    else
        makeLinear();
}

void VelocityCurveBanks::storePresetBytes (int curve, int address, const uint8_t* data, size_t n) noexcept
{
    if (data == nullptr || curve < 0 || curve >= presetEntries || address < 0)
        return;
    auto& bank = presets[(size_t) curve][address < 64 ? 0 : 1];
    // Each address covers 4 bytes, and addresses from 64 up go to bank 1: address 66 writes bank 1
    // from byte 8.
    const size_t start = (size_t) (address < 64 ? address : address - 64) * 4;
    for (size_t i = 0; i < n && start < bank.size() && i < bank.size() - start; ++i)
        bank[start + i] = data[i];
}

uint8_t VelocityCurveBanks::requestedValue (int index) const noexcept
{
    if (index < 0 || index >= (int) current[0].size())
        return 0;
    return velocityForPiano (current[0][(size_t) index]);
}

std::array<uint8_t, 512> VelocityCurveBanks::uploadBuffer (int curveCount) const noexcept
{
    const auto& user = presets[(size_t) boundedCurveCount (curveCount)];
    std::array<uint8_t, 512> out {};
    for (size_t i = 0; i < 256; ++i)
    {
        // Both banks go out reversed: out[0] is user[0][255] and out[256] is user[1][255].
        out[i] = velocityForPiano (user[0][255 - i]);
        out[256 + i] = velocityForPiano (user[1][255 - i]);
    }
    return out;
}
