#pragma once

#include "state/ScoreRecords.h"
#include "support/Hex.h"

#include <cstdint>
#include <string>
#include <vector>

namespace edutest
{
// A small format-0 song written like music:
//   SongFile().meter (4).tempo (120).on (60, 0).off (60, 47).bytes()
// Events go into the one track in the order they are written, each with its
// own status byte, at absolute ticks that must not go backwards.
class SongFile
{
public:
    explicit SongFile (int division = 48) : division (division) { }

    SongFile& meter (int numerator, int denominatorPower = 2, uint32_t tick = 0);
    SongFile& tempo (int bpm, uint32_t tick = 0) { return tempoMicros (bpm > 0 ? 60000000 / bpm : 0, tick); }
    SongFile& tempoMicros (uint32_t micros, uint32_t tick = 0);
    SongFile& on (int key, uint32_t tick, int channel = 10, int velocity = 80);
    SongFile& off (int key, uint32_t tick, int channel = 10); // 9n kk 00
    SongFile& off8 (int key, uint32_t tick, int channel, int velocity); // 8n kk vv
    SongFile& raw (uint32_t tick, const Bytes& message);

    Bytes bytes() const;

private:
    int division;
    uint32_t lastTick = 0;
    Bytes body;
};

// The conventional start of a lesson: 4/4 at 120 BPM.
inline SongFile fourFour120()
{
    return SongFile().meter (4).tempo (120);
}

// "k39 0-65535 c10" per note; a bar line "b1:" before each bar's notes.
std::string describeBars (const std::vector<ScoreBar>& bars, size_t count);
std::string describeNote (const ScoreNote& n);
// "93@0 3C 50" per event; "m" appended when matched.
std::string describeEvents (const std::vector<RecordEvent>& events);
} // namespace edutest
