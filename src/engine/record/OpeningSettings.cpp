/*
 * Turns the stored parameter values into a fixed list of channel messages: volume, program, pan,
 * fine tuning, reverb and chorus on channels 4-6, and equaliser controllers on channel 16. Each
 * table row gives the event's slot, status and data1, and says how data2 is made. openingSettings
 * walks the table in order, so the RPN select messages always come before their data entry.
 */
#include "record/OpeningSettings.h"

#include "state/PianoState.h"

namespace
{
// A missing slot reads as 0, so its row still yields an event.
int32_t v (ParameterId id)
{
    const auto* slot = parameterSlot (id);
    return slot != nullptr ? *slot : 0;
}

// Keeps the low 8 bits rather than clamping: -1 becomes 0xFF, 300 becomes 44.
uint8_t low (int32_t value) { return (uint8_t) (value & 0xFF); }

// One row: the slot, the status, a fixed data1, and where data2 comes from.
struct Row
{
    uint8_t slot, status, data1;
    // valueAsData1 suits program change: data1 carries the voice value and data2 stays 0.
    enum Data2 { zero, value, centred, valueAsData1 } data2;
    ParameterId id;
    // Read only by zero rows: the RPN rows give MSB 0 and LSB 1, selecting fine tuning, and their
    // id field is 0.
    uint8_t fixed2 = 0;
};

constexpr uint8_t kVolume = 7, kPan = 10, kRpnMsb = 101, kRpnLsb = 100, kDataEntry = 6;
constexpr uint8_t kReverbType = 80, kReverbLevel = 91, kChorusType = 81, kChorusLevel = 93;

const Row kRows[] = {
    { 6, 0xB3, kVolume, Row::value, 6 },          { 7, 0xB4, kVolume, Row::value, 7 },
    { 8, 0xB5, kVolume, Row::value, 8 },
    { 12, 0xC3, 0, Row::valueAsData1, 9 },        { 16, 0xC4, 0, Row::valueAsData1, 13 },
    { 20, 0xC5, 0, Row::valueAsData1, 17 },
    { 24, 0xB3, kPan, Row::centred, 24 },         { 25, 0xB4, kPan, Row::centred, 25 },
    { 26, 0xB5, kPan, Row::centred, 26 },
    // Tuning as RPN 1 (fine tune): MSB 0, LSB 1, then the data entry.
    { 27, 0xB3, kRpnMsb, Row::zero, 0, 0 },       { 28, 0xB3, kRpnLsb, Row::zero, 0, 1 },
    { 29, 0xB3, kDataEntry, Row::centred, 27 },
    { 30, 0xB4, kRpnMsb, Row::zero, 0, 0 },       { 31, 0xB4, kRpnLsb, Row::zero, 0, 1 },
    { 32, 0xB4, kDataEntry, Row::centred, 30 },
    { 33, 0xB5, kRpnMsb, Row::zero, 0, 0 },       { 34, 0xB5, kRpnLsb, Row::zero, 0, 1 },
    { 35, 0xB5, kDataEntry, Row::centred, 33 },
    { 44, 0xB3, kReverbType, Row::value, 44 },
    { 46, 0xB3, kReverbLevel, Row::value, 46 },   { 47, 0xB4, kReverbLevel, Row::value, 47 },
    { 45, 0xB5, kReverbLevel, Row::value, 45 },
    { 49, 0xB3, kChorusType, Row::value, 49 },
    { 51, 0xB3, kChorusLevel, Row::value, 51 },   { 52, 0xB4, kChorusLevel, Row::value, 52 },
    { 50, 0xB5, kChorusLevel, Row::value, 50 },
    { 54, 0xBF, 54, Row::value, 54 },             { 55, 0xBF, 55, Row::value, 55 },
    { 56, 0xBF, 56, Row::value, 56 },             { 57, 0xBF, 57, Row::value, 57 },
};
} // namespace

std::vector<OpeningEvent> openingSettings()
{
    std::vector<OpeningEvent> out;
    out.reserve (std::size (kRows));
    for (const auto& r : kRows)
    {
        OpeningEvent e { r.slot, r.status, r.data1, 0 };
        switch (r.data2)
        {
            case Row::zero:         e.data2 = r.fixed2; break;
            case Row::value:        e.data2 = low (v (r.id)); break;
            // A signed setting of -10 sends 54; 0 sends 64, the centre.
            case Row::centred:      e.data2 = low (v (r.id) + 64); break;
            case Row::valueAsData1: e.data1 = low (v (r.id)); break;
        }
        out.push_back (e);
    }
    return out;
}
