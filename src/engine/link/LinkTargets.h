#pragma once

#include <cstdint>

namespace juce { class MidiKeyboardState; }

// What the link calls on the pages. Each page implements its part; the link
// holds plain pointers that may be null, so it also works with no page at all.

class LinkOwner // the page container
{
public:
    virtual ~LinkOwner() = default;
    virtual void showDisconnected() = 0;
    virtual void onPianoIdentified() = 0;
    virtual void disableAfterLoss() = 0; // the window accepts no input for the rest of the run
};

class VoicePageTarget
{
public:
    virtual ~VoicePageTarget() = default;
    virtual void updateParameter (int id, int value) = 0;
    virtual juce::MidiKeyboardState& keyEchoState() = 0; // the on-screen keyboard
};

class GlobalPageTarget
{
public:
    virtual ~GlobalPageTarget() = default;
    virtual void applyParameter (int id, int value) = 0;
    // "LOADING..." while a settings sync or a user-curve upload runs.
    virtual void setLoadingLabel (bool) {}
    // A sync or upload was given up part way (the piano fell silent): the
    // piano may hold only some of what was sent.
    virtual void transferFailed() {}
};

// Every call the link makes on the recorder comes from the MIDI input thread,
// in the order the piano sent what caused it: notes, controllers, program
// changes and the piano's setting reports alike. The link takes no lock
// around these calls and holds none while making them.
class RecordPageTarget
{
public:
    virtual ~RecordPageTarget() = default;
    // MIDI input thread.
    virtual void recordControllerEvent (uint8_t slotTag, uint8_t status, uint8_t data1, uint8_t data2) = 0;
    // MIDI input thread.
    virtual void recordIncomingNote (uint8_t status, uint8_t key) = 0;
};

class LessonTarget
{
public:
    virtual ~LessonTarget() = default;
    // Message thread. msClock and nextEventIndex are the record clock's values
    // when the note arrived, so a late delivery scores the note where it was played.
    virtual void matchPlayedNote (int key, int32_t msClock, int32_t nextEventIndex) = 0;
};

class ConnectionPageTarget
{
public:
    virtual ~ConnectionPageTarget() = default;
    virtual void setLoadingProgress (int count) = 0;
    virtual void setConnectingState (bool connected) = 0;
};
