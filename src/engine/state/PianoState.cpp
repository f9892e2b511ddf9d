/*
 * Finds the field of the settings mirror that holds a parameter id's value. The pointer aims into
 * the one process-wide block, so a write through it is seen by every reader of pianoParameters.
 */
#include "state/PianoState.h"

int32_t* parameterSlot (ParameterId id) noexcept
{
    auto& b = pianoParameters;
    switch (id)
    {
        // The five keyboard-mode ids share one slot, so whichever mode id is looked up, the caller
        // gets keyboardMode itself.
        case 0: case 1: case 2: case 3: case 4: return &b.keyboardMode;
        case 5:  return &b.splitPoint;
        case 6:  return &b.volumeMain;
        case 7:  return &b.volumeSplit;
        case 8:  return &b.volumeLayer;
        case 9:  return &b.voiceMain;
        // The bank and program ids between the voice ids (10..12, 14..16, 18..20) fall to the
        // default and get nullptr.
        case 13: return &b.voiceSplit;
        case 17: return &b.voiceLayer;
        case 21: return &b.octaveMain;
        case 22: return &b.octaveSplit;
        case 23: return &b.octaveLayer;
        case 24: return &b.panMain;
        case 25: return &b.panSplit;
        case 26: return &b.panLayer;
        case 27: return &b.tuneMain;
        case 30: return &b.tuneSplit;
        case 33: return &b.tuneLayer;
        case 44: return &b.reverbType;
        case 45: return &b.reverbLayer;
        case 46: return &b.reverbMain;
        case 47: return &b.reverbSplit;
        case 49: return &b.chorusType;
        case 50: return &b.chorusLayer;
        case 51: return &b.chorusMain;
        case 52: return &b.chorusSplit;
        case 54: return &b.eqBassGain;
        case 55: return &b.eqBassFreq;
        case 56: return &b.eqTrebleGain;
        case 57: return &b.eqTrebleFreq;
        case 58: return &b.style;
        case 60: return &b.id60;
        case 61: return &b.id61;
        case 62: return &b.id62;
        case 63: return &b.id63;
        case 64: return &b.id64;
        case 66: return &b.id66;
        case 67: return &b.id67;
        case 68: return &b.id68;
        case 69: return &b.chordOff;
        case 70: return &b.id70;
        case 71: return &b.id71;
        case 76: return &b.timeSignature;
        case 77: return &b.id77;
        case 78: return &b.tempo;
        case 79: return &b.id79;
        case 80: return &b.transpose;
        case 81: return &b.localControl;
        case 82: return &b.id82;
        case 83: return &b.curveCount;
        case 84: return &b.selectedCurve;
        case 85: return &b.autoPowerOff;
        // Negatives, 86 and up, and gaps such as 28, 48, 53, 59, 65 and 72..75 have no slot, so a
        // caller must check for nullptr before using the pointer.
        default: return nullptr;
    }
}
