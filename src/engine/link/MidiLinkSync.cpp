// The settings sync, the user-curve upload and the piano's curve messages.
// Both transfers send one frame per 14 00 from the piano; each is given up,
// with "LOADING..." cleared, when the piano goes silent or is lost. A silent
// piano is still told the transfer is over and the page says it failed, so
// a half-sent set of settings never passes for a finished one.
#include "link/MidiLink.h"

#include "state/VelocityCurveBanks.h"
#include "link/SettingsSync.h"
#include "link/SysExTable.h"

namespace
{
constexpr std::initializer_list<uint8_t> beginFrame { sysex::cmd::handshake, 0x00, 0x01 };
constexpr std::initializer_list<uint8_t> endFrame { sysex::cmd::handshake, 0x00, 0x00 };
constexpr int syncPeriodMs = 100;
} // namespace

bool MidiLink::startSettingsSync()
{
    if (!pianoLink.pianoConnected || !pianoLink.sendingEnabled || state == LinkState::lost)
        return false;
    syncStepNo = 0;
    syncStep (0);
    return true;
}

void MidiLink::syncStep (int step)
{
    if (step < 0)
        return;
    if (syncStepNo == 0)
    {
        sendFrame (beginFrame);
        startTimer (syncPeriodMs);
        silentTicks = 0;
    }

    if (step < settingssync::stepCount)
    {
        sendParameter (settingssync::stepIds[(size_t) step], settingssync::stepValue (step, pianoParameters));
        ++syncStepNo;
        return;
    }
    if (step > settingssync::stepCount)
    {
        ++syncStepNo;
        return;
    }

    // The last step hands over to the upload of the user curve.
    syncStepNo = 0;
    blockNumber = 0;
    uploadBuffer = velocityCurveBanks.uploadBuffer (pianoParameters.curveCount);
    sendNextCurveBlock();
}

void MidiLink::uploadUserCurve()
{
    if (!pianoLink.pianoConnected || !pianoLink.sendingEnabled || state == LinkState::lost)
        return;
    uploadBuffer = velocityCurveBanks.uploadBuffer (pianoParameters.curveCount);
    sendFrame (beginFrame);
    blockNumber = 0;
    silentTicks = 0;
    sendNextCurveBlock();
    // The silence watch needs the timer at the transfer's pace.
    startTimer (syncPeriodMs);
    if (globalPage != nullptr)
        globalPage->setLoadingLabel (true);
}

void MidiLink::sendNextCurveBlock()
{
    const auto body = settingssync::curveBlockBody (pianoParameters.curveCount, blockNumber, uploadBuffer);
    if (pianoLink.pianoConnected && !body.empty())
        sendFrameAlways (body.data(), body.size());
    if (++blockNumber < settingssync::blockCount)
        return;
    blockNumber = 0;
    sendFrame (endFrame);
    if (globalPage != nullptr)
        globalPage->setLoadingLabel (false);
}

void MidiLink::pianoReady()
{
    silentTicks = 0;
    if (blockNumber != 0)
        sendNextCurveBlock();
    if (syncStepNo != 0)
        syncCountdown = 1;
}

void MidiLink::transferTick()
{
    if (!isTransferring())
        return;
    if (syncCountdown > 0 && --syncCountdown == 0 && syncStepNo != 0)
    {
        syncStep (syncStepNo);
        return;
    }
    if (++silentTicks < settingssync::silenceTicks)
        return;
    endTransfers();
    sendFrame (endFrame);
    if (globalPage != nullptr)
        globalPage->transferFailed();
}

void MidiLink::endTransfers()
{
    const bool wasRunning = isTransferring();
    syncStepNo = syncCountdown = blockNumber = silentTicks = 0;
    if (wasRunning && globalPage != nullptr)
        globalPage->setLoadingLabel (false);
}

void MidiLink::storeCurveData (const uint8_t* d, size_t size)
{
    // 12 c a n d1 .. dn: only the bytes the frame really carries are stored.
    if (size < 4)
        return;
    const size_t n = std::min<size_t> (d[3], size - 4);
    // A curve of the piano past the table's five must not land on the user curve.
    if (const auto entry = VelocityCurveBanks::presetEntry (d[1], pianoParameters.curveCount))
        velocityCurveBanks.storePresetBytes (*entry, d[2], d + 4, n);
}

void MidiLink::answerCurveRequest (const uint8_t* d, size_t size)
{
    // 10 p1 p2 hi lo -> 11 p1 p2 v
    if (size < 5 || !pianoLink.pianoConnected)
        return;
    const int index = d[3] * 128 + d[4];
    sendFrame ({ sysex::cmd::keyEcho, d[1], d[2], velocityCurveBanks.requestedValue (index) });
}
