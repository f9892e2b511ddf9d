/*
 * Defines each shared global. resetSharedState sets each one back to the start value its
 * definition gives.
 */
#include "state/SharedState.h"

PianoParameterBlock pianoParameters;
PianoCatalogue pianoCatalogue;
PianoLinkState pianoLink;
ModalResultMailbox modalResultMailbox;

VelocityCurveBanks velocityCurveBanks;
std::array<int32_t, 256> curveTable {};

RecordClock recordClock;
RecordClickFlags recordClickFlags;
std::atomic<int32_t> recordMetronomeOn { 1 };

std::atomic<uint8_t> samplerSoundIndex { 0 };
rhythm::DrumNoteSlots DrumNoteTable;
std::atomic<uint8_t> rhythmEnded { 0 };
rhythm::MetronomeClicks MetronomeClickFlags;
std::atomic<uint8_t> metronomeClickVolume { 127 };

void resetSharedState()
{
    pianoParameters = PianoParameterBlock {};
    pianoCatalogue = PianoCatalogue {};
    pianoLink.pianoConnected = false;
    pianoLink.sendingEnabled = false;
    // The reader stays told: a window may outlive a reset.
    auto onPosted = std::move (modalResultMailbox.onPosted);
    modalResultMailbox = ModalResultMailbox {};
    modalResultMailbox.onPosted = std::move (onPosted);

    velocityCurveBanks = VelocityCurveBanks {};
    curveTable = {};

    // std::atomic cannot be copied, so RecordClock's own assignment copies the words and drops any
    // current segment.
    recordClock = RecordClock {};
    recordClickFlags = RecordClickFlags {};
    recordMetronomeOn = 1;

    samplerSoundIndex = 0;
    // The drum slots and click flags have no assignment operator, so they are cleared in place.
    DrumNoteTable.clear();
    rhythmEnded = 0;
    MetronomeClickFlags.accentClick.clear();
    MetronomeClickFlags.normalClick.clear();
    metronomeClickVolume = 127;
}
