/*
 * Writes the bytes of a one-track standard MIDI file for tests, and renders score bars, score
 * notes and recorded events as short text that tests compare against. Each SongFile event method
 * passes one message to raw, which turns its absolute tick into a delta from lastTick and appends
 * it to body. bytes() then adds an end-of-track event and wraps the body in the header and track
 * chunks.
 */
#include "education/SongFixture.h"

#include "state/ScoreRecords.h"

#include <stdexcept>
#include <cstdio>

namespace edutest
{
namespace
{
// Writes a MIDI variable-length number: seven bits per byte, most significant first, with 0x80 set
// on every byte but the last. For example, 200 splits into groups 0x48 and 0x01 and is written as
// 0x81 0x48. Five groups cover all 32 bits.
void putVarLen (Bytes& out, uint32_t value)
{
    uint8_t groups[5];
    int n = 0;
    do
    {
        groups[n++] = (uint8_t) (value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1)
        out.push_back ((uint8_t) (groups[--n] | 0x80));
    out.push_back (groups[0]);
}

// Big-endian, as MIDI chunk lengths are.
void put32 (Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back ((uint8_t) (v >> shift));
}
} // namespace

SongFile& SongFile::raw (uint32_t tick, const Bytes& message)
{
    // Deltas are unsigned, so a tick earlier than the last one would wrap to a huge delta;
    // throwing stops that.
    if (tick < lastTick)
        throw std::logic_error ("a song fixture went back in time");
    putVarLen (body, tick - lastTick);
    lastTick = tick;
    body.insert (body.end(), message.begin(), message.end());
    return *this;
}

SongFile& SongFile::meter (int numerator, int denominatorPower, uint32_t tick)
{
    return raw (tick, { 0xFF, 0x58, 0x04, (uint8_t) numerator, (uint8_t) denominatorPower, 0x18, 0x08 });
}

SongFile& SongFile::tempoMicros (uint32_t micros, uint32_t tick)
{
    return raw (tick, { 0xFF, 0x51, 0x03, (uint8_t) (micros >> 16), (uint8_t) (micros >> 8), (uint8_t) micros });
}

SongFile& SongFile::on (int key, uint32_t tick, int channel, int velocity)
{
    return raw (tick, { (uint8_t) (0x90 | channel), (uint8_t) key, (uint8_t) velocity });
}

SongFile& SongFile::off (int key, uint32_t tick, int channel)
{
    // A release written as a note-on with velocity 0; off8 writes the 0x8n form.
    return raw (tick, { (uint8_t) (0x90 | channel), (uint8_t) key, 0x00 });
}

SongFile& SongFile::off8 (int key, uint32_t tick, int channel, int velocity)
{
    return raw (tick, { (uint8_t) (0x80 | channel), (uint8_t) key, (uint8_t) velocity });
}

Bytes SongFile::bytes() const
{
    Bytes track = body;
    track.insert (track.end(), { 0x00, 0xFF, 0x2F, 0x00 });

    // The header declares length 6, format 0, one track, and the division as two big-endian bytes.
    Bytes file { 'M', 'T', 'h', 'd' };
    put32 (file, 6);
    file.insert (file.end(), { 0x00, 0x00, 0x00, 0x01, (uint8_t) (division >> 8), (uint8_t) division });
    file.insert (file.end(), { 'M', 'T', 'r', 'k' });
    put32 (file, (uint32_t) track.size());
    file.insert (file.end(), track.begin(), track.end());
    return file;
}

std::string describeNote (const ScoreNote& n)
{
    char text[64];
    // The text stops at 63 characters; a tie number, when present, is appended after it.
    std::snprintf (text, sizeof (text), "k%d %d-%d c%d", n.key, n.startMs, n.endMs, n.channel);
    std::string s = text;
    if (n.tie != 0)
        s += " t" + std::to_string (n.tie);
    return s;
}

std::string describeBars (const std::vector<ScoreBar>& bars, size_t count)
{
    std::string s;
    for (size_t b = 0; b < count && b < bars.size(); ++b)
    {
        // The first bar label has no leading space, so the text starts with "b0:".
        s += (b == 0 ? "b" : " b") + std::to_string (b) + ":";
        for (const auto& n : bars[b].notes)
            s += " " + describeNote (n);
    }
    return s;
}

std::string describeEvents (const std::vector<RecordEvent>& events)
{
    std::string s;
    for (const auto& e : events)
    {
        char text[32];
        std::snprintf (
            text, sizeof (text), "%s%02X@%d %02X %02X%s", s.empty() ? "" : " ", e.status, e.timeMs, e.data1, e.data2, e.matched ? "m" : "");
        s += text;
    }
    return s;
}
} // namespace edutest
