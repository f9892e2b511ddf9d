/*
 * Lookups over the protocol tables. Each search is linear, and the first matching row wins.
 */
#include "link/SysExTable.h"

namespace sysex
{
const Row* rowForId (ParameterId id) noexcept
{
    for (const auto& r : rows)
        if (r.id == id)
            return &r;
    return nullptr;
}

const Row* rowForReport (uint8_t command, uint8_t sub) noexcept
{
    // Send-only rows are skipped. For example, command 05 sub 00 finds id 64, never id 65.
    for (const auto& r : rows)
        if (r.decoded && r.command == command && r.sub == sub)
            return &r;
    return nullptr;
}

int meterByteForCode (int code) noexcept
{
    // Code 3 gives meterBytes[3], 0x23, while code 12 or -1 comes back unchanged.
    return code >= 0 && code < (int) meterBytes.size() ? meterBytes[(size_t) code] : code;
}

int meterCodeForByte (int wireByte) noexcept
{
    for (size_t i = 0; i < meterBytes.size(); ++i)
        if (meterBytes[i] == wireByte)
            return (int) i;
    // Unknown bytes map to 0, the same code as the first table entry.
    return 0;
}

std::optional<int> modeIdOf (uint8_t modeByte) noexcept
{
    // Only bits 0, 1 and the twin bit 0x40 count. For example, 0x1D masks to 0x01 and gives 1,
    // while 0x41 or 0x42 gives no id.
    switch (modeByte & 0x43)
    {
        case 0x00: return 0;
        case 0x01: return 1;
        case 0x02: return 2;
        case 0x03: return 3;
        case 0x40: return 4;
        default:   return std::nullopt;
    }
}
} // namespace sysex
