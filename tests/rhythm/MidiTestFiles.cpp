/*
 * Builds Standard MIDI File bytes from hex track bodies, and turns parsed events back into text
 * lines that tests can compare. smf writes the 14-byte MThd chunk and then one MTrk chunk per
 * body. describe renders one event, and describeAll applies it to every event of a track.
 * chunkSpans walks the chunks that follow the MThd chunk.
 */
#include "rhythm/MidiTestFiles.h"

#include <cstdio>

namespace rhythmtest
{
namespace
{
// Writes big-endian, most significant byte first, as SMF length fields need: 6 gives 00 00 00 06.
void append32 (Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back ((uint8_t) (v >> shift));
}

// Only the low 16 bits are written: 480 gives 01 E0.
void append16 (Bytes& out, uint32_t v)
{
    out.push_back ((uint8_t) (v >> 8));
    out.push_back ((uint8_t) v);
}

std::string hexByte (unsigned v)
{
    char buf[4];
    // The mask keeps one byte, so the two digits and the terminator always fit the 4-char buffer.
    std::snprintf (buf, sizeof buf, "%02X", v & 0xFFu);
    return buf;
}
} // namespace

Bytes smf (int format, int division, const std::vector<std::string>& trackBodies, int trackCount)
{
    Bytes out { 'M', 'T', 'h', 'd' };
    append32 (out, 6);
    append16 (out, (uint32_t) format);
    // A trackCount that differs from the number of bodies lets a test write a header that
    // disagrees with its chunks.
    append16 (out, (uint32_t) (trackCount < 0 ? (int) trackBodies.size() : trackCount));
    append16 (out, (uint32_t) division);
    for (const auto& body : trackBodies)
    {
        const auto bytes = hex (body);
        out.insert (out.end(), { 'M', 'T', 'r', 'k' });
        // The length is the count of decoded bytes, which is half the length of the hex text.
        append32 (out, (uint32_t) bytes.size());
        out.insert (out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

std::string describe (const MidiFileEvent& e)
{
    static const char* const kinds[] = { "off", "on", "polypressure", "control", "program", "pressure",
                                         "bend", "sysex", "end", "tempo", "timesig", "meta", "unparsed" };
    // Types above 12 have no entry in kinds, so they print "bad-type" rather than read past the
    // array.
    std::string s = std::to_string (e.tick) + ' ' + (e.type <= 12 ? kinds[e.type] : "bad-type")
                    + " c" + std::to_string (e.channel);

    switch (e.type)
    {
        case MidiFileEventType::sysex:
            if (e.sysexLength != e.sysexData.size())
                s += " length-mismatch";
            if (! e.sysexData.empty())
                s += ' ' + toHex (e.sysexData);
            break;
        case MidiFileEventType::endOfTrack:
            break;
        case MidiFileEventType::tempo:
            s += ' ' + std::to_string (e.tempoMicros) + ' ' + std::to_string (e.bpm);
            break;
        case MidiFileEventType::timeSignature:
            s += ' ' + std::to_string (e.numerator) + '/' + std::to_string (e.denominator);
            break;
        case MidiFileEventType::otherMeta:
            if (e.metaLength != e.metaData.size())
                s += " length-mismatch";
            s += ' ' + hexByte (e.metaType);
            if (! e.metaData.empty())
                s += ' ' + toHex (e.metaData);
            break;
        // Channel messages print both data bytes as two-digit hex.
        default:
            s += ' ' + hexByte (e.data1) + ' ' + hexByte (e.data2);
            break;
    }
    return s;
}

std::vector<std::string> describeAll (const MidiFileTrack& track)
{
    std::vector<std::string> lines;
    for (const auto& event : track.events)
        lines.push_back (describe (event));
    return lines;
}

std::vector<std::pair<size_t, size_t>> chunkSpans (const Bytes& file)
{
    std::vector<std::pair<size_t, size_t>> spans;
    // Chunks start after the MThd chunk's 8-byte header and 6-byte body. Each chunk has a 4-byte
    // type, then a big-endian length at pos+4..pos+7.
    size_t pos = 14;
    // The first test keeps the unsigned subtraction from wrapping when the file is shorter than 14
    // bytes.
    while (file.size() >= pos && file.size() - pos >= 8)
    {
        const size_t length = ((size_t) file[pos + 4] << 24) | ((size_t) file[pos + 5] << 16)
                              | ((size_t) file[pos + 6] << 8) | file[pos + 7];
        // The check is written as a subtraction so pos + 8 + length cannot overflow. For example,
        // a 30-byte file at pos 14 allows a length of at most 8.
        if (length > file.size() - pos - 8)
            break;
        spans.emplace_back (pos + 8, length);
        pos += 8 + length;
    }
    return spans;
}
} // namespace rhythmtest
