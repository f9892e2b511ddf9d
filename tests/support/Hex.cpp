#include "support/Hex.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

Bytes hex (const std::string& text)
{
    Bytes out;
    std::istringstream in (text);
    std::string token;
    while (in >> token)
    {
        if (token == "MFR")
        {
            out.insert (out.end(), { 0x7D, 0x42, 0x57 });
            continue;
        }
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
        std::snprintf (buf, sizeof buf, "%02X", bytes[i]);
        if (i > 0)
            s += ' ';
        s += buf;
    }
    return s;
}
