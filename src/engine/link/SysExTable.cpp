/*
 * Maps parameter ids and received report frames to rows of the protocol table, and converts
 * between stored values and wire bytes. rowForId finds a row for sending and rowForReport finds
 * the first decoded row whose command and shape fit the frame. encode and decodedValue undo each
 * other's offsets, and meter values go through the meterBytes table both ways.
 */
#include "link/SysExTable.h"

#include <algorithm>

namespace sysex
{
namespace
{
uint8_t byte (int v) noexcept { return (uint8_t) (v & 0xFF); }

bool matches (const Row& r, const uint8_t* d, size_t size) noexcept
{
    // Only rows marked for decoding are tried; d[0] exists because rowForReport turns away empty
    // frames.
    if ((r.use & decoded) == 0 || r.command != d[0])
        return false;
    switch (r.shape)
    {
        case Shape::subValue:
        case Shape::keyboardMode: return size >= 3 && d[1] == r.sub;
        // Only the 0x60 bits of d[1] pick the row; its low five bits belong to the value.
        case Shape::partNumber:   return size >= 3 && (d[1] & 0x60) == r.sub;
        case Shape::number14:     return size >= 3;
        case Shape::valueFirst:   return size >= 2;
        case Shape::features:     return size >= 7;
    }
    return false;
}
} // namespace

const Row* rowForId (ParameterId id) noexcept
{
    // The first sent row with the id wins.
    for (const auto& r : rows)
        if (r.id == id && (r.use & sent) != 0)
            return &r;
    return nullptr;
}

const Row* rowForReport (const uint8_t* d, size_t size) noexcept
{
    if (d == nullptr || size == 0)
        return nullptr;
    for (const auto& r : rows)
        if (matches (r, d, size))
            return &r;
    return nullptr;
}

std::array<uint8_t, 3> encode (const Row& r, int v, int stored) noexcept
{
    switch (r.shape)
    {
        // v = 300 gives 2 ORed with sub, then 44.
        case Shape::partNumber: return { r.command, (uint8_t) (byte (v / 128) | r.sub), byte (v % 128) };
        case Shape::number14:   return { r.command, byte (v / 128), byte (v % 128) };
        case Shape::valueFirst: return { r.command, byte (v), 0x00 };
        case Shape::subValue:
        case Shape::keyboardMode:
        case Shape::features:   break;
    }

    int wire = v;
    switch (r.form)
    {
        case Form::plain:         wire = v; break;
        case Form::plusOne:       wire = v + 1; break;
        case Form::plus64:        wire = v + 64; break;
        // The gain is clamped to 52..76: a gain of 20 goes out as 76 and one of -20 as 52.
        case Form::eqGain:        wire = std::clamp (v + 64, 52, 76); break;
        case Form::slotSent:      wire = stored; break;
        case Form::selectedCurve: wire = stored + 1; break;
        case Form::meter:         wire = meterByteForCode (v); break;
        case Form::zero:          wire = 0; break;
    }
    // byte keeps eight bits; sendFrameAlways later masks them to seven.
    return { r.command, r.sub, byte (wire) };
}

int decodedValue (const Row& r, const uint8_t* d) noexcept
{
    switch (r.shape)
    {
        // Masking with 0x1F drops the sub bits, so 2 ORed with sub, then 44, reads back as 300.
        case Shape::partNumber:   return (d[1] & 0x1F) * 128 + (d[2] & 0x7F);
        case Shape::number14:     return (d[1] & 0x7F) * 128 + (d[2] & 0x7F);
        case Shape::valueFirst:   return d[1];
        case Shape::keyboardMode: return d[2];
        case Shape::features:     return 0;
        case Shape::subValue:     break;
    }

    // d must be a frame this row matched, which guarantees that d[2] exists.
    const int v = d[2];
    switch (r.form)
    {
        case Form::plusOne:
        case Form::selectedCurve: return v - 1;
        case Form::plus64:
        case Form::eqGain:        return v - 64;
        case Form::meter:         return meterCodeForByte (v);
        case Form::plain:
        case Form::slotSent:
        case Form::zero:          return v;
    }
    return v;
}

uint8_t wireValue (const Row& r, const uint8_t* d) noexcept
{
    switch (r.shape)
    {
        // This is the byte as received, before any offset, which is what the recorder keeps.
        case Shape::valueFirst: return d[1];
        case Shape::features:   return 0;
        default:                return d[2];
    }
}

std::optional<RecorderReport> recorderReport (const uint8_t* d, size_t size) noexcept
{
    const auto* row = rowForReport (d, size);
    // A keyboard-mode report counts only when the mode changed, which the
    // link alone knows; it gives the recorder nothing either way.
    if (row == nullptr || row->shape == Shape::keyboardMode || row->shape == Shape::features)
        return std::nullopt;
    return RecorderReport { row->id, wireValue (*row, d) };
}

const RecorderRow* recorderRowFor (ParameterId id) noexcept
{
    for (const auto& r : recorderRows)
        if (r.id == id)
            return &r;
    return nullptr;
}

int meterByteForCode (int code) noexcept
{
    // Codes outside the table pass through unchanged.
    return code >= 0 && code < (int) meterBytes.size() ? meterBytes[(size_t) code] : code;
}

int meterCodeForByte (int wireByte) noexcept
{
    for (size_t i = 0; i < meterBytes.size(); ++i)
        if (meterBytes[i] == wireByte)
            return (int) i;
    // An unknown byte reads as code 0.
    return 0;
}

std::optional<int> modeIdOf (uint8_t modeByte) noexcept
{
    // Only these five patterns name a mode; 0x41, for one, gives no id.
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
