#pragma once

#include <cstdint>

// What the recorder and its clock thread send to the piano. The link
// implements it; tests put a fake here.
class PianoSender
{
public:
    virtual ~PianoSender() = default;

    // Status bytes that are no channel message: the link turns them into the
    // piano's record start and stop frames.
    static constexpr uint8_t kRecordStart = 255, kRecordStop = 254;

    // A channel message, or kRecordStart / kRecordStop. Dropped while the
    // piano is not connected. Any thread.
    virtual void sendRaw (uint8_t status, uint8_t data1, uint8_t data2) = 0;
    // Silences every part the piano plays. Any thread.
    virtual void allSoundOff() = 0;
};
