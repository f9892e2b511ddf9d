#include "score/KeyStaff.h"

namespace score
{
namespace
{
std::array<int32_t, kKeyCount> makeKeyToStaffTable()
{
    // Pitch classes from A: A A# B C C# D D# E F F# G G#.
    constexpr bool black[12] = { false, true, false, false, true, false, true, false, false, true, false, true };
    // C#, D# and A# are flats of the white key above; F# and G# sharps of the one below.
    constexpr bool writtenFlat[12] = { false, true, false, false, true, false, true, false, false, false, false, false };

    std::array<int32_t, kKeyCount> table {};
    int step = 0;
    for (int key = 0; key < kKeyCount; ++key)
    {
        const int pitchClass = key % 12;
        if (! black[pitchClass])
            table[(size_t) key] = step++;
        else if (writtenFlat[pitchClass])
            table[(size_t) key] = step | kBlackKey | kFlatKey; // step is already the white key above
        else
            table[(size_t) key] = (step - 1) | kBlackKey;
    }
    return table;
}
} // namespace

const std::array<int32_t, kKeyCount>& keyToStaffTable()
{
    static const auto table = makeKeyToStaffTable();
    return table;
}

bool isTrebleNote (const ScoreNote& note, uint8_t handLayout, int rightHandChannel)
{
    if (handLayout == 1)
        return (int) note.channel == rightHandChannel;
    return ((51 - stepOf (note.key)) & 127) <= 28;
}

int headTopY (int32_t key, bool treble)
{
    const int s = (51 - stepOf (key)) & 127;
    return 4 * s + (treble ? kTrebleTop : kBassTop);
}
} // namespace score
