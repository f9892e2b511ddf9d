#pragma once

#include "state/ScoreRecords.h"

#include <cstdint>
#include <vector>

class MidiFileReader;
struct MidiFileTrack;

// Turning a lesson song (a Standard MIDI File) into score bars and the timed
// events the clock thread plays. Plain code: no window, no clock, no globals.
namespace songimport
{
constexpr int kLowestKey = 21; // the piano's 88 keys
constexpr int kHighestKey = 108;
constexpr int kLowestTempo = 20; // what the clock can play; others keep the previous tempo
constexpr int kHighestTempo = 280;
constexpr int kHighestNumerator = 8;
constexpr int kFirstUnusableDivision = 128; // the division is read as a signed byte
// Far beyond any lesson (they have at most 96 bars); bounds what a hostile
// file can make the score lay out. Events from this bar on end the import.
constexpr int kMaxSongBars = 400;
constexpr int kDefaultRightHandChannel = 10;

// Tempo, meter and ms per tick of a song.
struct SongTiming
{
    bool usable = false; // false: the division cannot be used; nothing is imported
    BarInfo info; // tempo, beatsPerBar and msPerBeat set
    float msPerTick = 0.0f;
};

// The meter is the first time signature before the first tempo, the tempo the
// first tempo event; out-of-range values keep those of previous. ms per tick
// is ms per beat over the division, so song events and bar clicks share one grid.
SongTiming readTiming (const MidiFileTrack& merged, uint16_t division, const BarInfo& previous);

// What an import hands the recorder.
struct ImportedSong
{
    bool usable = false;
    BarInfo info;
    float msPerTick = 48.0f;
    std::vector<ScoreBar> pendingBars; // bar b is entry b; three empty spares follow the last
    std::vector<RecordEvent> events; // note-ons 0x9n and note-offs 0x8n in time order
    int lastImportedBar = -1;
    int barsToReplay = 0; // the last bar with an event, plus one; 0 for an unusable song
    int rightHandChannel = kDefaultRightHandChannel;
};

// Builds the bars and events one song note at a time, in time order.
class SongBuilder final
{
public:
    SongBuilder (const BarInfo& info, float msPerTick);

    // One note event; velocity 0 is a note-off. Notes off the piano's keys are
    // skipped. Returns false once the song has run past kMaxSongBars: the
    // event is dropped and so must every later one be.
    bool addSongNote (uint8_t note, uint8_t velocity, uint8_t channel, float tick);

    ImportedSong finish();

private:
    ImportedSong song;
    int lastEventBar = 0;
};

// Loads the bytes with reader and imports them. A file the reader refuses,
// or an unusable division, imports nothing; previous gives the tempo and
// meter that stand when the song's own are missing or out of range.
ImportedSong importSong (MidiFileReader& reader, const void* data, uint32_t size, const BarInfo& previous);
} // namespace songimport
