#pragma once

// What the program knows about the piano, and the few flags through which its
// parts hand work to each other. Plain process-wide state: the piano's reports
// write it (on the message thread, see MidiLink), the pages write it when the
// player changes something, and the senders read it.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The program's number for one piano setting or page action, 0..97.
using ParameterId = int;

namespace pid
{
constexpr ParameterId modeSingle = 0, modeSplit = 1, modeLayer = 2, modeSplitLayer = 3, modeTwin = 4;
constexpr ParameterId splitPoint = 5;
constexpr ParameterId volumeMain = 6, volumeSplit = 7, volumeLayer = 8;
constexpr ParameterId voiceMain = 9, voiceSplit = 13, voiceLayer = 17;
constexpr ParameterId bankMsbMain = 10, bankLsbMain = 11, programMain = 12;
constexpr ParameterId bankMsbSplit = 14, bankLsbSplit = 15, programSplit = 16;
constexpr ParameterId bankMsbLayer = 18, bankLsbLayer = 19, programLayer = 20;
constexpr ParameterId octaveMain = 21, octaveSplit = 22, octaveLayer = 23;
constexpr ParameterId panMain = 24, panSplit = 25, panLayer = 26;
constexpr ParameterId tuneMain = 27, tuneSplit = 30, tuneLayer = 33;
constexpr ParameterId reverbType = 44, reverbLayer = 45, reverbMain = 46, reverbSplit = 47;
constexpr ParameterId chorusType = 49, chorusLayer = 50, chorusMain = 51, chorusSplit = 52;
constexpr ParameterId eqBassGain = 54, eqBassFreq = 55, eqTrebleGain = 56, eqTrebleFreq = 57;
constexpr ParameterId style = 58;
constexpr ParameterId chord = 69;
constexpr ParameterId timeSignature = 76;
constexpr ParameterId tempo = 78;
constexpr ParameterId transpose = 80;
constexpr ParameterId localControl = 81;
constexpr ParameterId curveCount = 83, selectedCurve = 84;
constexpr ParameterId autoPowerOff = 85;
constexpr ParameterId rebuildVoiceChoosers = 86, fillEffectLists = 88, uploadUserCurve = 89;
constexpr ParameterId graphBassGain = 90, graphBassFreq = 91, graphTrebleGain = 92, graphTrebleFreq = 93;
constexpr ParameterId partFeatureReport = 94, globalFeatureReport = 95;
constexpr ParameterId enablePartControls = 96, disableMissingGlobals = 97;
constexpr ParameterId last = 97;
} // namespace pid

// The settings mirror: 53 signed 32-bit slots in this order. The settings
// file stores them, so neither the order nor the size may change.
struct PianoParameterBlock
{
    int32_t voiceMain = 0, voiceSplit = 16, voiceLayer = 25;        // ids 9, 13, 17
    int32_t keyboardMode = 0;                                       // ids 0..4
    int32_t volumeMain = 127, volumeSplit = 100, volumeLayer = 100; // ids 6, 7, 8
    int32_t splitPoint = 0;                                         // id 5
    int32_t octaveMain = 0, octaveSplit = 0, octaveLayer = 0;       // ids 21, 22, 23
    int32_t panMain = 0, panSplit = 0, panLayer = 0;                // ids 24, 25, 26
    int32_t tuneMain = 0, tuneSplit = 0, tuneLayer = 0;             // ids 27, 30, 33
    int32_t reverbTypeCount = 0;
    int32_t reverbType = 0;                                         // id 44
    int32_t reverbMain = 0, reverbSplit = 0, reverbLayer = 0;       // ids 46, 47, 45
    int32_t chorusTypeCount = 0;
    int32_t chorusType = 0;                                         // id 49
    int32_t chorusMain = 0, chorusSplit = 0, chorusLayer = 0;       // ids 51, 52, 50
    int32_t eqBassGain = 0, eqBassFreq = 32, eqTrebleGain = 0, eqTrebleFreq = 95; // ids 54..57
    int32_t style = 1;                                              // id 58
    int32_t chordOff = 0;                                           // id 69
    int32_t id70 = 0, id71 = 0, id66 = 0;
    int32_t id60 = 0, id61 = 0, id62 = 0, id63 = 0, id64 = 0, id67 = 0, id68 = 0;
    int32_t timeSignature = 0;                                      // id 76
    int32_t id77 = 0, tempo = 0, id79 = 100, transpose = 0;         // ids 77, 78, 79, 80
    int32_t localControl = 0, id82 = 0;                             // ids 81, 82
    int32_t curveCount = 3;                                         // id 83
    int32_t selectedCurve = 1;                                      // id 84
    int32_t autoPowerOff = 0;                                       // id 85
};
static_assert (sizeof (PianoParameterBlock) == 53 * sizeof (int32_t), "the settings file relies on 53 packed slots");

// The slot that holds the value of `id`, or nullptr for ids without one
// (page actions, recorder-only ids, unused numbers).
int32_t* parameterSlot (ParameterId id) noexcept;

// What the piano reports about itself while it is identified.
struct PianoCatalogue
{
    std::string secondName, modelName;
    std::vector<std::string> voiceNames, voiceGroupNames, styleNames, styleGroupNames, reverbTypeNames, chorusTypeNames;
    int32_t voiceCount = 27;
    uint8_t voiceGroupCount = 1;
    std::array<uint8_t, 16> voiceGroupSizes { 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3 };
    int32_t styleCount = 37;
    uint8_t styleGroupCount = 1;
    std::array<uint8_t, 16> styleGroupSizes { 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3 };
    uint8_t educationBank = 0;
    // pan, tuning, reverb level, chorus level, octave, volume: 0 none, 1 shared, 2 per part
    std::array<uint8_t, 6> partFeatures { 2, 2, 2, 2, 2, 2 };
    // automatic power-off, local control, transpose, reverb type, chorus type, equaliser
    std::array<uint8_t, 6> globalFeatures { 1, 1, 1, 1, 1, 1 };
    uint8_t voicePageFeature = 1;
};

// Read by the message thread, the MIDI input thread and the record clock thread.
struct PianoLinkState
{
    std::atomic<bool> pianoConnected { false };
    std::atomic<bool> sendingEnabled { false };
};

// A yes/no box's answer, waiting for MainWindow's 10 ms timer. Message thread.
struct ModalResultMailbox
{
    enum : uint8_t { resetCurve = 1, saveUserCurve = 2, connectDevice = 4 };

    uint8_t answerPending = 0;
    uint8_t dialogId = 0;
    uint8_t answer = 0;
    // Called on each post, so the reader's timer runs only while an answer waits.
    std::function<void()> onPosted;

    // A second answer before the timer has run replaces the first.
    void post (uint8_t id, uint8_t result)
    {
        answerPending = 1;
        dialogId = id;
        answer = result;
        if (onPosted)
            onPosted();
    }
};

extern PianoParameterBlock pianoParameters;
extern PianoCatalogue pianoCatalogue;
extern PianoLinkState pianoLink;
extern ModalResultMailbox modalResultMailbox;
