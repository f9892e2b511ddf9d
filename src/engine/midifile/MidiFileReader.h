#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Event codes of MidiFileEvent::type.
namespace MidiFileEventType
{
constexpr uint32_t noteOff = 0; // 0x8n, or 0x9n with velocity 0
constexpr uint32_t noteOn = 1;
constexpr uint32_t polyPressure = 2;
constexpr uint32_t controlChange = 3;
constexpr uint32_t programChange = 4;
constexpr uint32_t channelPressure = 5;
constexpr uint32_t pitchBend = 6;
constexpr uint32_t sysex = 7;
constexpr uint32_t endOfTrack = 8;
constexpr uint32_t tempo = 9;
constexpr uint32_t timeSignature = 10;
constexpr uint32_t otherMeta = 11;
constexpr uint32_t notParsed = 12; // never kept in a track
} // namespace MidiFileEventType

// Values of MidiFileEvent::channel and MidiFileTrack::channel besides 0..15.
namespace MidiFileChannel
{
constexpr int32_t global = -1; // SysEx, end of track, tempo, time signature; a conductor
constexpr int32_t mixed = -2;  // a track whose events have different channels
constexpr int32_t none = -3;   // other meta events; a track no event has set yet
} // namespace MidiFileChannel

struct MidiFileEvent
{
    uint32_t type = MidiFileEventType::notParsed;
    int32_t channel = MidiFileChannel::none;
    uint32_t tick = 0;         // absolute, the sum of the track's deltas up to here
    int32_t tempoMicros = 0;   // tempo: microseconds per quarter note
    int32_t bpm = 0;           // tempo: 0 when tempoMicros is 0 (no usable value)
    uint16_t numerator = 0;    // time signature
    uint16_t denominator = 0;  // time signature: 0 when the exponent does not fit 16 bits
    uint8_t metaType = 0;      // other meta events
    uint32_t metaLength = 0;
    std::vector<uint8_t> metaData;
    uint32_t sysexLength = 0;  // SysEx: the message from its 0xF0 on
    std::vector<uint8_t> sysexData;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

struct MidiFileTrack
{
    std::vector<MidiFileEvent> events; // file order (tick order once merged)
    int32_t channel = MidiFileChannel::none;
};

// Reads a Standard MIDI File (format 0 or 1) held in memory into a conductor
// and note tracks, and merges them into one list in tick order. It never
// reads outside the bytes it is given, whatever their content.
//
// Callers treat a tempo event's bpm of 0 and a division of 0 (or one with the
// top bit set, which is SMPTE time and not interpreted) as "no usable value".
class MidiFileReader final
{
public:
    enum Result : int32_t
    {
        loaded = 0,
        tooShort = 2,          // fewer than 22 bytes
        badHeader = 3,         // not "MThd", header length not 6, or format above 1
        badTrackHeader = 5,    // fewer than 8 bytes where a track is due, or not "MTrk"
        trackTooLong = 6       // a track's length exceeds the bytes after its header
    };

    MidiFileReader();
    ~MidiFileReader();

    // Releases whatever the previous load produced first. A load that fails
    // on a track chunk keeps the tracks read before it.
    int32_t loadFromMemory (const void* data, uint32_t size);

    // A new list that the caller owns: every event but the end-of-track
    // events, stably sorted by tick, then one end of track at the largest tick.
    std::unique_ptr<MidiFileTrack> mergeTracks() const;

    const char* getChunkId() const noexcept { return chunkId; } // four characters, not terminated
    uint32_t getHeaderLength() const noexcept { return headerLength; }
    uint16_t getFormat() const noexcept { return format; }
    uint16_t getTrackCount() const noexcept { return trackCount; }
    uint16_t getDivision() const noexcept { return division; }

    const MidiFileTrack* getConductor() const noexcept { return conductor.get(); }
    const std::vector<std::unique_ptr<MidiFileTrack>>& getTracks() const noexcept { return tracks; }

private:
    class ByteReader;

    static void parseTrack (const uint8_t* chunk, uint32_t length, MidiFileTrack& track);
    static bool parseEvent (ByteReader& in, uint8_t& runningStatus, uint32_t& tick, MidiFileEvent& event);
    static void addEventCopy (MidiFileTrack& track, const MidiFileEvent& event);
    static void addEvent (MidiFileTrack& track, MidiFileEvent&& event);
    void splitFormatZero (MidiFileTrack&& parsed);

    char chunkId[4] = { 'M', 'T', 'h', 'd' };
    uint32_t headerLength = 6;
    uint16_t format = 0;
    uint16_t trackCount = 0;
    uint16_t division = 96;

    std::unique_ptr<MidiFileTrack> conductor;
    std::vector<std::unique_ptr<MidiFileTrack>> tracks;
};
