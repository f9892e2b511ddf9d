#pragma once

#include "state/ScoreRecords.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// The "*.recordcorvask" recording file: magic, the bars with their notes, the
// timed events and the bar index, little-endian, in tagged sections.
namespace recordingfile
{
struct Recording
{
    std::vector<ScoreBar> bars;
    std::vector<RecordEvent> events;
    int32_t barIndex = 0;
};

constexpr size_t kMaxFileBytes = 64u << 20;
constexpr uint32_t kMaxBars = 100000;
// A replay writes the bars it replays and three spare bars after them; the
// index is bounded so that what a load leaves can be saved again.
constexpr uint32_t kSpareBars = 3;
constexpr int32_t kMaxBarIndex = (int32_t) (kMaxBars - kSpareBars);
constexpr uint32_t kMaxEvents = 5000000;
constexpr size_t kNoteRecordBytes = 33;
constexpr size_t kEventRecordBytes = 7;
// Event times run on the ms clock from 0; a day keeps every sum far from overflow.
constexpr int32_t kMaxEventTimeMs = 24 * 60 * 60 * 1000;

// What the recorder captures and so the only events a file may play to the
// piano: note off, note on, controller, program change. Other status bytes
// reach the piano's commands (the link turns 0xFF and 0xFE into record frames).
constexpr bool isRecordedStatus (uint8_t status)
{
    const auto kind = status & 0xF0;
    return kind == 0x80 || kind == 0x90 || kind == 0xB0 || kind == 0xC0;
}

std::vector<uint8_t> encode (const std::vector<ScoreBar>& bars, const std::vector<RecordEvent>& events, int32_t barIndex);

// Checks the whole input before it fills `out`; false leaves `out` as it was.
// Bars are read as a fresh note would be, then the stored fields. Refused as
// well: a bar number beyond kMaxBars, a note time outside 0..ScoreNote::kOpen,
// an event that is no recorded channel message, or event times that are
// negative, past kMaxEventTimeMs or out of order (the playback would stall).
bool decode (const uint8_t* data, size_t size, Recording& out);

// The bytes of a take, only when decode() accepts them: false when they
// would make a file the program could not load back.
bool encodeLoadable (const std::vector<ScoreBar>& bars, const std::vector<RecordEvent>& events, int32_t barIndex, std::vector<uint8_t>& out);

// The file's extension, the choosers' pattern, and the name SAVE writes to:
// the chosen one, with the extension added when it lacks it (LOAD lists
// only such files).
constexpr const char* kExtension = ".recordcorvask";
constexpr const char* kFilePattern = "*.recordcorvask";
juce::File withExtension (const juce::File& chosen);

// Writes a temporary file beside the target and moves it over the target
// only once it is complete; false leaves the target as it was.
bool writeFileSafely (const juce::File& target, const std::vector<uint8_t>& bytes);
// Reads at most kMaxFileBytes; false for anything unreadable or larger.
bool readFile (const juce::File& source, std::vector<uint8_t>& bytes);
} // namespace recordingfile
