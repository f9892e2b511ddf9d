#pragma once

#include <cstdint>
#include <vector>

// The piano's current settings as the channel messages that open a recording,
// each with the slot of the recorder's opening table it belongs to. Main,
// split and layer are MIDI channels 4, 5 and 6; the equaliser uses the
// recorder's own channel 16 track, which the piano never receives.
struct OpeningEvent
{
    uint8_t slot, status, data1, data2;
};

std::vector<OpeningEvent> openingSettings(); // message thread: reads the settings mirror
