#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The English texts that more than one part of the program shows, written
// once. A component only so that pages can own it like their other parts; it
// is never added to a parent or shown. Holding one has no other effect: the
// curve banks and the piano's name lists are left alone, so building one in a
// dialog callback is harmless.
class Dataclass final : public juce::Component
{
public:
    Dataclass();
    ~Dataclass() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    const juce::String textVoice;
    const juce::String textRhythm;
    const juce::String textRecord;
    const juce::String textEducation;
    const juce::String textNoPianoConnected;
    const juce::String textSongInProgress;
    const juce::String textDeviceConnected;          // begins with a space
    const juce::String textPan;
    const juce::String textTune;
    const juce::String textReverbLevel;
    const juce::String textChorusLevel;
    const juce::String textOctave;
    const juce::String textVoiceCaps;
    const juce::String textMain;
    const juce::String textNotInTwinMode;
    const juce::String textRhythmCaps;
    const juce::String textStyle;
    const juce::String textChordVolume;
    const juce::String textPleaseConnect;
    const juce::String textRecordCaps;
    const juce::String textRecordingInProgress;
    const juce::String textNoDemoSaved;
    const juce::String textRecordPlaybackInProgress;
    const juce::String textFileError;
    const juce::String textEducationCaps;
    const juce::String textSongPlaybackInProgress;
    const juce::String textPleaseSlowDown;
    const juce::String textGlobalSettings;
    const juce::String textAutoPowerOff;
    const juce::String textSelectCurve;
    const juce::String textLocalOff;
    const juce::String textTranspose;
    const juce::String textReverb;
    const juce::String textChorus;
    const juce::String textBassFreq;
    const juce::String textTrebleFreq;
    const juce::String textBassGain;
    const juce::String textTrebleGain;
    const juce::String textEditCurveQuestion;
    const juce::String textSaveUserCurveQuestion;
    const juce::String textResetCurveQuestion;
    const juce::String textTempo;
    const juce::String textMetronomeVolume;
    const juce::String textEmpty;                    // an empty caption on purpose
    const juce::String textConnectQuestion;          // the device name follows with no space
    const juce::String textLoading;
    const juce::String textWarning;
    const juce::String textAction;
    const juce::String textSelectFileToSave;
    const juce::String textSelectFileToOpen;
    const juce::String textSlideAgainToClose;
    const juce::String textDeviceError;
    const juce::String textDeviceDisconnected;       // ends with a space
    const juce::String textExitChordMode;            // begins with a semicolon
    const juce::String textYourScore;                // ends with a space
    const juce::String textNoStyle;
    const juce::String textConnectViaUsb;
    const juce::String textConnectViaUsbOrBluetooth;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dataclass)
};
