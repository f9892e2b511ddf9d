#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// "F0 7D 42 57 32 08 08 40 F7" -> bytes. "MFR" stands for the three bytes
// of the manufacturer identifier.
Bytes hex (const std::string& text);
std::string toHex (const Bytes& bytes);
