#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A manufacturer identifier that is not the piano's and not any maker's:
// 0x7D is kept for non-commercial use and never assigned to a maker, and the
// two bytes after it differ from the piano's own.
constexpr std::array<uint8_t, 3> foreignManufacturerId { 0x7D, 0x00, 0x00 };

// "F0 MFR 32 08 08 40 F7" -> bytes. "MFR" stands for the three bytes of the
// piano's manufacturer identifier, "FOREIGN" for foreignManufacturerId.
Bytes hex (const std::string& text);
std::string toHex (const Bytes& bytes);
