/*
 * Builds the shared English texts once, in the constructor's initialiser list. After that every
 * field is const, so pages read them directly and nothing can change them. The paint and layout
 * overrides do nothing because the object is never shown.
 */
#include "base/Dataclass.h"

// Each text is a const member, so its value can only be set here. The literals are copied exactly,
// including their leading or trailing spaces and the leading semicolon, because other text is
// joined onto some of them. textEmpty is value-initialised to an empty string.
Dataclass::Dataclass()
    : textVoice ("Voice"),
      textRhythm ("Rhythm"),
      textRecord ("Record"),
      textEducation ("Education"),
      textNoPianoConnected ("NO PIANO CONNECTED"),
      textSongInProgress ("Song in progress, do not close."),
      textDeviceConnected (" Device connected."),
      textPan ("PAN"),
      textTune ("TUNE"),
      textReverbLevel ("REVERB LEVEL"),
      textChorusLevel ("CHORUS LEVEL"),
      textOctave ("OCTAVE"),
      textVoiceCaps ("VOICE"),
      textMain ("MAIN"),
      textNotInTwinMode ("Not possible when using Twin mode."),
      textRhythmCaps ("RHYTHM"),
      textStyle ("STYLE"),
      textChordVolume ("CHORD VOLUME"),
      textPleaseConnect ("Please connect the Piano."),
      textRecordCaps ("RECORD"),
      textRecordingInProgress ("Recording in progress."),
      textNoDemoSaved ("No demo saved."),
      textRecordPlaybackInProgress ("Record/Playback in progress."),
      textFileError ("File error"),
      textEducationCaps ("EDUCATION"),
      textSongPlaybackInProgress ("Song playback in progress."),
      textPleaseSlowDown ("Please slow down."),
      textGlobalSettings ("GLOBAL SETTINGS"),
      textAutoPowerOff ("AUTO POWER: OFF"),
      textSelectCurve ("SELECT A CURVE"),
      textLocalOff ("LOCAL: OFF"),
      textTranspose ("TRANSPOSE"),
      textReverb ("REVERB"),
      textChorus ("CHORUS"),
      textBassFreq ("BASS FREQ"),
      textTrebleFreq ("TREBLE FREQ"),
      textBassGain ("BASS GAIN"),
      textTrebleGain ("TREBLE GAIN"),
      textEditCurveQuestion ("Edit curve? If changes have been made, please ensure to save them."),
      textSaveUserCurveQuestion ("Save to User Curve? Please note, the custom curve will not be saved after the piano is powered off."),
      textResetCurveQuestion ("Do you want to reset the curve?"),
      textTempo ("TEMPO"),
      textMetronomeVolume ("METRONOME VOLUME"),
      textEmpty(),
      textConnectQuestion ("Do you want to connect?"),
      textLoading ("LOADING"),
      textWarning ("Warning"),
      textAction ("Action:"),
      textSelectFileToSave ("Select a file to save to"),
      textSelectFileToOpen ("Select a file to open"),
      textSlideAgainToClose ("Slide again to close the app."),
      textDeviceError ("Device error. Please restart application."),
      textDeviceDisconnected ("Device disconnected. Please restart application. "),
      textExitChordMode (";Exit Chord mode to continue recording."),
      textYourScore ("Your score: "),
      textNoStyle ("This piano has no style."),
      textConnectViaUsb ("Please connect piano via USB"),
      textConnectViaUsbOrBluetooth ("Please connect piano via USB or Bluetooth.")
{
}

// Deliberately touches no shared state: dialog callbacks build and drop these
// while a piano is connected, and the catalogue's name lists must survive that.
Dataclass::~Dataclass() = default;

// Left empty: the object is never added to a parent, so nothing is ever painted.
void Dataclass::paint (juce::Graphics&) {}

// There are no children to place.
void Dataclass::resized() {}
