#pragma once

namespace rhythm
{
constexpr int kTimeSignatureCodes = 12;

// The tempo panel's meters, indexed by time-signature code (the value
// stored as ParameterId 76). -1: the meter has no place there.
struct TimeSignatureCode
{
    const char* meter;
    int metronomeSignature; // the metronome thread's signature index (rhythm page)
    int recordMetronomeSignature; // the same for the record page's panel
    int recordIndex;        // the record page's signature index
    int buttonNumber;       // what the button reports to the owner first
};

constexpr TimeSignatureCode kTimeSignatureTable[kTimeSignatureCodes] = {
    { "2/2", -1, -1, -1, 1 }, { "1/4", -1, -1, -1, 2 }, { "2/4", 0, 0, 1, 3 },   { "3/4", 1, 1, 2, 10 },
    { "4/4", 2, 2, 0, 4 },    { "5/4", 3, -1, -1, 5 },  { "6/4", -1, 8, 3, 6 },  { "3/8", -1, -1, -1, 7 },
    { "6/8", 4, -1, -1, 8 },  { "7/8", 5, -1, -1, 0 },  { "9/8", 6, -1, -1, 11 }, { "12/8", 7, -1, -1, 9 },
};

inline const TimeSignatureCode& timeSignatureCode (int code) noexcept
{
    return kTimeSignatureTable[code >= 0 && code < kTimeSignatureCodes ? code : 4];
}

// The record page's index for a button number: 4/4 0, 2/4 1, 3/4 2, 6/4 3;
// other numbers pass unchanged (their buttons are hidden in record mode).
inline int recordIndexForButtonNumber (int number) noexcept
{
    switch (number)
    {
        case 4: return 0;
        case 3: return 1;
        case 10: return 2;
        case 6: return 3;
        default: return number;
    }
}
} // namespace rhythm
