#pragma once

#include <cstdint>
#include <vector>

// The records a recording is made of. The recorder fills them, the recording
// file stores them field by field in this order, the score lays them out and
// the clock thread plays the events. Field order is part of the file format.

// One note of one bar.
struct ScoreNote
{
    static constexpr int32_t kOpen = 65535; // start: began in an earlier bar; end: still held

    int32_t key = 0;           // MIDI note number minus 21 (0..87)
    int32_t startMs = kOpen;   // from the bar's start
    int32_t endMs = kOpen;
    uint8_t stemDown = 0;      // head to the right of its stem; set by the layout's copy only
    int32_t x = 0;             // column inside the bar component; 0 = not laid out
    int32_t y = 0;             // top of the head on the score
    uint8_t tie = 0;           // 0 none, 1 split inside the bar, 2 from the previous bar, 3 into the next
    uint8_t valueKind = 255;   // 0 whole .. 4 sixteenth; 255 not chosen
    uint8_t drawnMark = 0;
    // Layout bytes: nothing reads them, but they keep their places in the file.
    uint8_t groupLayout = 0;
    uint8_t startSlot = 0;
    uint8_t slotSpan = 0;
    uint8_t endSlot = 0;
    uint8_t beamFlag = 0;
    uint8_t beamSecond = 0;
    int32_t clockMs = -1;      // msClock at the note-on, or a song note's time from the song's start
    uint8_t channel = 255;     // a song note's channel 0..15; 255 for recorded notes
};

// One bar.
struct ScoreBar
{
    std::vector<ScoreNote> notes; // in order of arrival
    uint32_t number = 0;
    uint32_t width = 100;         // px on the score; 100 until laid out
    uint32_t barWord = 1;         // 0 on a bar that received an imported song note
    uint8_t handLayout = 0;       // 0 staff by pitch, 1 by channel
};

// One timed MIDI message.
struct RecordEvent
{
    int32_t timeMs = 0; // msClock value at which it is played
    uint8_t data1 = 0;
    uint8_t status = 0;
    uint8_t data2 = 0;
    uint8_t matched = 0; // paired with a played note by the lesson matcher
};

// The timing words every bar is laid out and played with. Only tempo,
// beatsPerBar and msPerBeat ever change.
struct BarInfo
{
    int32_t tempo = 120;
    int32_t beatsPerBar = 4;
    int32_t beatUnit = 4;
    int32_t msPerBeat = 500;
    int32_t msQuarter = 500;
    int32_t msEighth = 250;
    int32_t msSixteenth = 125;
    int32_t ms32nd = 62;
    int32_t ms64th = 31;
};
