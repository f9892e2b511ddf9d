#pragma once

#include <juce_core/juce_core.h>

// What the record page implements for the tempo panel it embeds (the panel
// named "tempowindowname2", in mode 1). The panel calls it on the message
// thread:
// - tempoPanelChanged (panel name, kind, value): kind 0 when the player picks
//   a time signature (value: the record page's signature index, 0 4/4, 1 2/4,
//   2 3/4, 3 6/4; only while ParameterId 64's slot is 0), kind 1 when the
//   tempo slider or TAP sets a tempo (value: beats per minute, 20..280 from
//   the slider, 40..200 from TAP).
// - hideTempoPanel (): the panel's close button; slide the record page's side
//   panel out.
// The record page also gives the panel the synthesiser (tempowindow::setSynth),
// sets itself as the panel's recordOwner, calls tempowindow::setMode (1) and
// sets the tempo slider to 120 and the volume slider to 127 without
// notification. The panel plays RecordClickFlags at metronomeClickVolume,
// which its volume slider sets.
class TempoPanelOwner
{
public:
    virtual ~TempoPanelOwner() = default;

    enum Kind { timeSignatureChanged = 0, tempoChanged = 1 };

    virtual void tempoPanelChanged (const juce::String& panelName, int kind, int value) = 0;
    virtual void hideTempoPanel() = 0;
};

// What the rhythm page implements for its own tempo panel (mode 0).
class TempoPanelRhythmOwner
{
public:
    virtual ~TempoPanelRhythmOwner() = default;

    // Every click the panel plays from MetronomeClickFlags; the argument is unused.
    virtual void blinkMetronomeButton (int) = 0;
    // The panel's metronome started or stopped, by whatever button.
    virtual void metronomeStateChanged (bool playing) = 0;
    // The close button: the side panel slides out and the rhythm stops.
    virtual void hideTempoPanel() = 0;
    virtual void stopRhythm() = 0;
};
