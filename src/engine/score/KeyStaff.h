#pragma once

#include "state/ScoreRecords.h"

#include <array>
#include <cstdint>

namespace score
{
// Staff positions of the 88 keys. Bits 0-6: diatonic step from A0 (C4 = 23,
// C8 = 51); 0x80: a black key; 0x100: a black key written as the flat of the
// white key above (C#, D#, A#). F# and G# are sharps of the white key below.
constexpr int kKeyCount = 88;
constexpr int kStepCount = 52;
constexpr int32_t kBlackKey = 0x80;
constexpr int32_t kFlatKey = 0x100;

const std::array<int32_t, kKeyCount>& keyToStaffTable();

inline bool isValidKey (int32_t key) { return key >= 0 && key < kKeyCount; }
// key must be valid.
inline int stepOf (int32_t key) { return keyToStaffTable()[(size_t) key] & 0x7F; }

// Head tops of the two staves, and the stem-direction thresholds that go with them.
constexpr int kTrebleTop = 36;
constexpr int kBassTop = 114;
constexpr int kTrebleStemThreshold = 116;
constexpr int kBassStemThreshold = 242;

// Which staff a note goes to: by pitch (C4 and above on the treble staff), or
// for a song bar by its channel.
bool isTrebleNote (const ScoreNote& note, uint8_t handLayout, int rightHandChannel);
// Top of the 8-px head; key must be valid.
int headTopY (int32_t key, bool treble);
} // namespace score
