#pragma once

#include "record/RecordingFile.h"

// A take as a load hands it to the recorder: it holds the pedal and a key on
// channel 4 and releases the key only ten minutes in, so its playback still
// runs whenever a test looks, however slow the machine.
inline recordingfile::Recording longTakeHoldingThePedal()
{
    recordingfile::Recording take;
    const auto add = [&take] (int32_t timeMs, uint8_t status, uint8_t data1, uint8_t data2)
    {
        RecordEvent e;
        e.timeMs = timeMs;
        e.status = status;
        e.data1 = data1;
        e.data2 = data2;
        take.events.push_back (e);
    };
    add (0, 0xB3, 0x40, 0x7F);
    add (0, 0x93, 0x3C, 0x40);
    add (600000, 0x83, 0x3C, 0x00);
    return take;
}
