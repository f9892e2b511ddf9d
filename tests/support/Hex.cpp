/*
 * Converts between space-separated hex text and byte vectors for test frames.
 */
#include "support/Hex.h"

#include "link/SysExTable.h"

#include <cstdio>
#include <sstream>

Bytes hex (const std::string& text)
{
    Bytes out;
    std::istringstream in (text);
    std::string token;
    while (in >> token)
    {
        if (token == "MFR")
            out.insert (out.end(), sysex::manufacturerId.begin(), sysex::manufacturerId.end());
        else if (token == "FOREIGN")
            out.insert (out.end(), foreignManufacturerId.begin(), foreignManufacturerId.end());
        else
            out.push_back ((uint8_t) std::stoul (token, nullptr, 16));
    }
    return out;
}

std::string toHex (const Bytes& bytes)
{
    std::string s;
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        // Two uppercase digits per byte, joined by single spaces; an empty vector gives an empty
        // string.
        std::snprintf (buf, sizeof buf, "%02X", bytes[i]);
        if (i > 0)
            s += ' ';
        s += buf;
    }
    return s;
}
