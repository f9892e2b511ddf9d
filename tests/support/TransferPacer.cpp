/*
 * Answers transfer frames as the piano would: the begin and end frames switch transfer on and off,
 * and each framed message in between gets one ready frame until silentAfter is reached.
 */
#include "support/TransferPacer.h"

namespace
{
const Bytes beginFrame = hex ("F0 MFR 32 14 00 01 F7");
const Bytes endFrame = hex ("F0 MFR 32 14 00 00 F7");
} // namespace

TransferPacer::TransferPacer (SimulatedPiano& p) : piano (p)
{
    // Overwrites any earlier onReceive; the destructor clears it so the piano never calls a
    // destroyed pacer.
    piano.onReceive = [this] (const Bytes& raw) { received (raw); };
}

TransferPacer::~TransferPacer()
{
    piano.onReceive = nullptr;
}

int TransferPacer::framesAnswered() const
{
    const std::lock_guard<std::mutex> l (lock);
    return answered;
}

bool TransferPacer::inTransfer() const
{
    const std::lock_guard<std::mutex> l (lock);
    return transfer;
}

void TransferPacer::received (const Bytes& raw)
{
    {
        const std::lock_guard<std::mutex> l (lock);
        if (raw == beginFrame)
        {
            transfer = true;
            return;
        }
        if (raw == endFrame)
        {
            transfer = false;
            return;
        }
        if (! transfer || raw.empty() || raw[0] != 0xF0 || (silentAfter >= 0 && answered >= silentAfter))
            return;
        ++answered;
    }
    // Sent outside the lock: the reply reaches the program at once, and a frame it sends back on
    // this thread would re-enter received and block on the mutex.
    piano.sendFrame ({ 0x14, 0x00 });
}

void TransferPacer::sendPresetCurve (int curve, const CurvePair& banks, int bytesPerFrame)
{
    // Addresses count in fours: bank 0 from 0, bank 1 from 64.
    for (int bank = 0; bank < 2; ++bank)
        for (int start = 0; start < 256; start += bytesPerFrame)
        {
            // With 64 bytes a frame, bank 0 goes to addresses 0, 16, 32, 48 and bank 1 to 64
            // through 112.
            Bytes body { 0x12, (uint8_t) curve, (uint8_t) (bank * 64 + start / 4), (uint8_t) bytesPerFrame };
            for (int i = start; i < start + bytesPerFrame && i < 256; ++i)
                body.push_back (banks[(size_t) bank][(size_t) i]);
            piano.sendFrame (body);
        }
}

void TransferPacer::requestCurveValue (uint8_t p1, uint8_t p2, int index)
{
    // The index goes as two 7-bit bytes: 300 gives 2 and 44.
    piano.sendFrame ({ 0x10, p1, p2, (uint8_t) ((index >> 7) & 0x7F), (uint8_t) (index & 0x7F) });
}
