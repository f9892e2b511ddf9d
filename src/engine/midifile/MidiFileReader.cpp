#include "midifile/MidiFileReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
uint32_t bigEndian32 (const uint8_t* p) noexcept
{
    return ((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | (uint32_t) p[3];
}

uint16_t bigEndian16 (const uint8_t* p) noexcept
{
    return (uint16_t) (((unsigned) p[0] << 8) | (unsigned) p[1]);
}

constexpr uint32_t kHeaderBytes = 14;
constexpr uint32_t kChunkHeaderBytes = 8;
constexpr uint32_t kSmallestFile = kHeaderBytes + kChunkHeaderBytes;
} // namespace

// A window on the bytes of one chunk. Every read first compares what it needs
// with what remains, so no field value can move it outside the window.
class MidiFileReader::ByteReader
{
public:
    ByteReader (const uint8_t* start, size_t size) noexcept : next (start), left (size) {}

    size_t remaining() const noexcept { return left; }

    bool peek (uint8_t& b) const noexcept
    {
        if (left == 0)
            return false;
        b = *next;
        return true;
    }

    bool readByte (uint8_t& b) noexcept
    {
        if (left == 0)
            return false;
        b = *next++;
        --left;
        return true;
    }

    // Variable-length quantity, 7 bits a byte, most significant first. Kept in
    // 32 bits: an over-long one wraps rather than failing, as files expect.
    bool readVarLen (uint32_t& value) noexcept
    {
        value = 0;
        for (;;)
        {
            uint8_t b;
            if (! readByte (b))
                return false;
            value = (value << 7) | (uint32_t) (b & 0x7F);
            if (b < 0x80)
                return true;
        }
    }

    bool take (size_t count, const uint8_t*& start) noexcept
    {
        if (count > left)
            return false;
        start = next;
        next += count;
        left -= count;
        return true;
    }

private:
    const uint8_t* next;
    size_t left;
};

MidiFileReader::MidiFileReader() = default;
MidiFileReader::~MidiFileReader() = default;

int32_t MidiFileReader::loadFromMemory (const void* data, uint32_t size)
{
    conductor.reset();
    tracks.clear();

    if (data == nullptr || size < kSmallestFile)
        return tooShort;

    const auto* bytes = static_cast<const uint8_t*> (data);
    std::memcpy (chunkId, bytes, 4);
    headerLength = bigEndian32 (bytes + 4);
    format = bigEndian16 (bytes + 8);
    trackCount = bigEndian16 (bytes + 10);
    division = bigEndian16 (bytes + 12);

    if (std::memcmp (chunkId, "MThd", 4) != 0 || headerLength != 6 || format > 1)
        return badHeader;

    // A format-0 file with one chunk is split by channel; anything else has
    // its first chunk as the conductor.
    const bool splitByChannel = format == 0 && trackCount == 1;

    ByteReader chunks (bytes + kHeaderBytes, size - kHeaderBytes);
    for (uint32_t i = 0; i < trackCount; ++i)
    {
        const uint8_t* header = nullptr;
        if (! chunks.take (kChunkHeaderBytes, header) || std::memcmp (header, "MTrk", 4) != 0)
            return badTrackHeader;

        const uint32_t length = bigEndian32 (header + 4);
        const uint8_t* body = nullptr;
        if (! chunks.take (length, body))
            return trackTooLong;

        auto track = std::make_unique<MidiFileTrack>();
        parseTrack (body, length, *track);

        if (splitByChannel)
            splitFormatZero (std::move (*track));
        else if (i == 0)
        {
            track->channel = MidiFileChannel::global;
            conductor = std::move (track);
        }
        else
            tracks.push_back (std::move (track));
    }
    return loaded;
}

void MidiFileReader::parseTrack (const uint8_t* chunk, uint32_t length, MidiFileTrack& track)
{
    ByteReader in (chunk, length);
    uint8_t runningStatus = 0;
    uint32_t tick = 0;

    // A stored event takes at least two bytes; this avoids most regrowth
    // without letting a hostile length reserve more than the chunk could fill.
    track.events.reserve (length / 4);

    while (in.remaining() > 0)
    {
        MidiFileEvent event;
        if (! parseEvent (in, runningStatus, tick, event))
            return; // the event runs past the chunk: dropped, and the track ends

        if (event.type == MidiFileEventType::notParsed)
            continue;

        const bool last = event.type == MidiFileEventType::endOfTrack;
        addEvent (track, std::move (event));
        if (last)
            return;
    }
}

bool MidiFileReader::parseEvent (ByteReader& in, uint8_t& runningStatus, uint32_t& tick, MidiFileEvent& event)
{
    uint32_t delta = 0;
    if (! in.readVarLen (delta))
        return false;

    // Dropped events still move the clock on; unsigned, so a hostile sum wraps.
    tick += delta;
    event.tick = tick;

    uint8_t first = 0;
    if (! in.peek (first))
        return false;

    if (first >= 0x80)
    {
        // Any status byte, SysEx and meta included, becomes the running status.
        in.readByte (first);
        runningStatus = first;
    }
    else if (runningStatus == 0)
    {
        // Data with no status yet: the event is only its delta; the data byte
        // starts the next one.
        event.type = MidiFileEventType::notParsed;
        return true;
    }

    const uint8_t status = runningStatus;

    if (status < 0xF0)
    {
        const uint8_t kind = status & 0xF0;
        event.channel = status & 0x0F;

        if (! in.readByte (event.data1))
            return false;
        if (kind != 0xC0 && kind != 0xD0 && ! in.readByte (event.data2))
            return false;

        switch (kind)
        {
            case 0x80: event.type = MidiFileEventType::noteOff; break;
            case 0x90: event.type = event.data2 > 0 ? MidiFileEventType::noteOn : MidiFileEventType::noteOff; break;
            case 0xA0: event.type = MidiFileEventType::polyPressure; break;
            case 0xB0: event.type = MidiFileEventType::controlChange; break;
            case 0xC0: event.type = MidiFileEventType::programChange; break;
            case 0xD0: event.type = MidiFileEventType::channelPressure; break;
            default:   event.type = MidiFileEventType::pitchBend; break;
        }
        return true;
    }

    if (status == 0xF0)
    {
        uint32_t length = 0;
        const uint8_t* body = nullptr;
        if (! in.readVarLen (length) || ! in.take (length, body))
            return false;

        event.type = MidiFileEventType::sysex;
        event.channel = MidiFileChannel::global;
        event.sysexData.reserve ((size_t) length + 1);
        event.sysexData.push_back (0xF0);
        event.sysexData.insert (event.sysexData.end(), body, body + length);

        // A status byte inside the body ends the message there, as an F7;
        // the last byte is left as it is.
        size_t end = event.sysexData.size();
        for (size_t i = 1; i + 1 < end; ++i)
        {
            if (event.sysexData[i] >= 0x80)
            {
                event.sysexData[i] = 0xF7;
                end = i + 1;
                break;
            }
        }
        event.sysexData.resize (end);
        event.sysexLength = (uint32_t) end;
        return true;
    }

    if (status == 0xFF)
    {
        uint8_t metaType = 0;
        uint32_t length = 0;
        if (! in.readByte (metaType) || ! in.readVarLen (length))
            return false;

        const uint8_t* body = nullptr;
        switch (metaType)
        {
            case 0x2F:
                event.type = MidiFileEventType::endOfTrack;
                event.channel = MidiFileChannel::global;
                return true;

            case 0x51: // three bytes of microseconds per quarter note, whatever the length says
                if (! in.take (3, body))
                    return false;
                event.type = MidiFileEventType::tempo;
                event.channel = MidiFileChannel::global;
                event.tempoMicros = (int32_t) (((uint32_t) body[0] << 16) | ((uint32_t) body[1] << 8) | body[2]);
                // The single-precision step is what makes 666,667 read as 90.
                event.bpm = event.tempoMicros > 0
                                ? (int32_t) std::ceil ((float) (60000000.0 / event.tempoMicros))
                                : 0;
                return true;

            case 0x58: // numerator, denominator power, clocks per click, 32nds per quarter
                if (! in.take (4, body))
                    return false;
                event.type = MidiFileEventType::timeSignature;
                event.channel = MidiFileChannel::global;
                event.numerator = body[0];
                event.denominator = body[1] < 16 ? (uint16_t) (1u << body[1]) : (uint16_t) 0;
                return true;

            default:
                if (! in.take (length, body))
                    return false;
                event.type = MidiFileEventType::otherMeta;
                event.channel = MidiFileChannel::none;
                event.metaType = metaType;
                event.metaLength = length;
                event.metaData.assign (body, body + length);
                return true;
        }
    }

    // 0xF1..0xFE: only the status byte itself was consumed.
    event.type = MidiFileEventType::notParsed;
    return true;
}

namespace
{
void updateTrackChannel (MidiFileTrack& track, const MidiFileEvent& event) noexcept
{
    // Other meta events never make a track mixed; SysEx, tempo and time
    // signature (channel -1) do. The end of track does not count: every
    // track has one, so it would make every one-channel track mixed.
    if (event.type == MidiFileEventType::endOfTrack)
        return;
    if (track.channel == MidiFileChannel::none)
        track.channel = event.channel;
    else if (track.channel != MidiFileChannel::mixed
             && event.type < MidiFileEventType::otherMeta
             && event.channel != track.channel)
        track.channel = MidiFileChannel::mixed;
}
} // namespace

void MidiFileReader::addEventCopy (MidiFileTrack& track, const MidiFileEvent& event)
{
    updateTrackChannel (track, event);
    track.events.push_back (event);
}

void MidiFileReader::addEvent (MidiFileTrack& track, MidiFileEvent&& event)
{
    updateTrackChannel (track, event);
    track.events.push_back (std::move (event));
}

void MidiFileReader::splitFormatZero (MidiFileTrack&& parsed)
{
    if (parsed.channel != MidiFileChannel::mixed)
    {
        tracks.push_back (std::make_unique<MidiFileTrack> (std::move (parsed)));
        return;
    }

    conductor = std::make_unique<MidiFileTrack>();
    MidiFileTrack* lastTarget = nullptr;

    for (auto& event : parsed.events)
    {
        if (event.channel == MidiFileChannel::global)
        {
            addEvent (*conductor, std::move (event));
            continue;
        }

        // Other meta events (-3) gather in a track of their own.
        if (lastTarget == nullptr || lastTarget->channel != event.channel)
        {
            lastTarget = nullptr;
            for (auto& track : tracks)
                if (track->channel == event.channel)
                    lastTarget = track.get();

            if (lastTarget == nullptr)
            {
                tracks.push_back (std::make_unique<MidiFileTrack>());
                lastTarget = tracks.back().get();
            }
        }
        addEvent (*lastTarget, std::move (event));
    }
}

std::unique_ptr<MidiFileTrack> MidiFileReader::mergeTracks() const
{
    std::vector<const MidiFileTrack*> sources;
    if (conductor != nullptr)
        sources.push_back (conductor.get());
    for (const auto& track : tracks)
        sources.push_back (track.get());

    size_t total = 0;
    for (const auto* source : sources)
        total += source->events.size();

    // Sort (tick, position) keys rather than the events themselves; the
    // position breaks ties, which keeps equal ticks in copying order.
    std::vector<uint64_t> keys;
    keys.reserve (total);
    std::vector<const MidiFileEvent*> order;
    order.reserve (total);

    uint32_t latest = 0;
    bool sorted = true;
    for (const auto* source : sources)
    {
        for (const auto& event : source->events)
        {
            if (event.type == MidiFileEventType::endOfTrack)
                continue;
            if (! order.empty() && event.tick < order.back()->tick)
                sorted = false;
            latest = std::max (latest, event.tick);
            keys.push_back (((uint64_t) event.tick << 32) | (uint64_t) order.size());
            order.push_back (&event);
        }
    }

    auto merged = std::make_unique<MidiFileTrack>();
    merged->events.reserve (order.size() + 1);

    if (sorted)
    {
        for (const auto* event : order)
            addEventCopy (*merged, *event);
    }
    else
    {
        std::sort (keys.begin(), keys.end());
        for (const auto key : keys)
            addEventCopy (*merged, *order[(size_t) (key & 0xFFFFFFFFu)]);
    }

    MidiFileEvent end;
    end.type = MidiFileEventType::endOfTrack;
    end.channel = MidiFileChannel::global;
    end.tick = latest;
    addEventCopy (*merged, end);
    return merged;
}
