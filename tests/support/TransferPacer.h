#pragma once

#include "state/VelocityCurveBanks.h"
#include "support/SimulatedPiano.h"

#include <mutex>
#include <vector>

// The piano's side of the settings sync and the user-curve upload: from the
// begin frame 14 00 01 on, it answers every frame with its ready message
// 14 00, until the end frame 14 00 00; it can fall silent part way. It also
// sends its preset curves (12) and asks for curve values (10).
class TransferPacer
{
public:
    explicit TransferPacer (SimulatedPiano& piano);
    ~TransferPacer();

    // Stops answering after this many frames of a transfer (-1: never).
    int silentAfter = -1;

    int framesAnswered() const;
    bool inTransfer() const;

    // Preset curve `curve` as the piano sends it: 12 c a n d.., n bytes a frame.
    void sendPresetCurve (int curve, const CurvePair& banks, int bytesPerFrame = 64);
    // 10 p1 p2 hi lo: the value at `index` of the current curve of bank 0.
    void requestCurveValue (uint8_t p1, uint8_t p2, int index);

private:
    void received (const Bytes& raw);

    SimulatedPiano& piano;
    mutable std::mutex lock;
    bool transfer = false;
    int answered = 0;
};
