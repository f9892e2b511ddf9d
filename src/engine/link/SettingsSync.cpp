/*
 * Reads the values the settings sync sends and builds the user-curve upload blocks.
 */
#include "link/SettingsSync.h"

#include "state/VelocityCurveBanks.h"

#include <algorithm>

namespace settingssync
{
const int32_t* slotOf (const PianoParameterBlock& block, ParameterId id)
{
    const auto* shared = parameterSlot (id);
    if (shared == nullptr)
        return nullptr;
    // The slot's offset in the shared block is applied to block: a slot five int32s into
    // pianoParameters gives the one five int32s into block.
    return (const int32_t*) &block + (shared - (const int32_t*) &pianoParameters);
}

int32_t* slotOf (PianoParameterBlock& block, ParameterId id)
{
    return const_cast<int32_t*> (slotOf (static_cast<const PianoParameterBlock&> (block), id));
}

int stepValue (int step, const PianoParameterBlock& block)
{
    if (step < 0 || step >= stepCount)
        return 0;
    const ParameterId id = stepIds[(size_t) step];
    // The slot holds the chord-off flag; the piano is asked for the chord
    // state itself.
    if (id == pid::chord)
        return block.chordOff != 0 ? 0 : 1;
    const auto* slot = slotOf (block, id);
    // Ids without a slot send 0.
    return slot != nullptr ? *slot : 0;
}

std::vector<uint8_t> curveBlockBody (int curveCount, int block, const std::array<uint8_t, 512>& buffer)
{
    // The user curve is the list's last choice.
    const auto k = VelocityCurveBanks::pianoCurveNumber (VelocityCurveBanks::listedCurveCount (curveCount));
    if (!k)
        return {};
    // An out-of-range block is clamped, so block 20 sends block 15's bytes 480 to 511.
    const int b = std::clamp (block, 0, blockCount - 1);
    std::vector<uint8_t> body { curveBlockCommand, *k, (uint8_t) b, (uint8_t) blockSize };
    for (size_t i = 0; i < (size_t) blockSize; ++i)
        body.push_back (buffer[(size_t) (b * blockSize) + i]);
    return body;
}
} // namespace settingssync
