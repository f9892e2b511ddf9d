#pragma once

#include "link/LinkTargets.h"
#include "link/MidiPorts.h"
#include "link/PianoState.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <deque>
#include <mutex>
#include <vector>

// The program's one link to the piano: finds it, identifies it, receives its
// catalogue, turns settings into SysEx frames and the piano's reports back
// into settings, and routes what is played to the recorder and the lessons.
//
// Threads: the MIDI input callback only joins pieces, routes channel
// messages to the recorder and queues complete frames; the frames are parsed,
// acknowledged and shown on the message thread, in arrival order. Nothing on
// the MIDI input thread waits for the message-manager lock.
class MidiInOut final : public juce::Component,
                        public juce::MidiInputCallback,
                        private juce::Timer,
                        private juce::AsyncUpdater
{
public:
    explicit MidiInOut (MidiPorts& ports);
    ~MidiInOut() override;

    // Targets; each may stay null.
    LinkOwner* owner = nullptr;
    VoicePageTarget* voicePage = nullptr;
    GlobalPageTarget* globalPage = nullptr;
    RecordPageTarget* recordPage = nullptr;
    LessonTarget* lessonPage = nullptr;
    ConnectionPageTarget* connectionPage = nullptr;

    // ---- sending (message thread unless said otherwise)
    void sendParameter (ParameterId id, int value);
    void sendKey (int key, int velocity);                   // any thread
    void sendRaw (uint8_t status, uint8_t data1, uint8_t data2); // any thread
    void allSoundOff();                                     // any thread
    void modeChanged (uint8_t id, uint8_t value);

    // ---- receiving
    // data points at the command byte; size counts the command and the data
    // bytes after it, without the closing F7. Message thread.
    void parseSysEx (const uint8_t* data, size_t size);
    void recordParameter (uint8_t id, uint8_t value); // MIDI input or message thread

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override; // MIDI input thread
    void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override {}

    // ---- finding and watching the piano (message thread)
    void probeNewDevice();
    void connect (const juce::String& deviceName);
    void timerCallback() override;

    // Parses and acknowledges what the MIDI input thread has queued, now.
    void deliverPendingMessages() { handleUpdateNowIfNeeded(); }

    uint8_t keyboardModeByte() const noexcept { return modeByte; }
    bool isHandshakeRunning() const noexcept { return handshake; }
    int acknowledgementCount() const noexcept { return ackCount; }
    int timerPeriod() const noexcept { return isTimerRunning() ? getTimerInterval() : 0; }
    const juce::StringArray& inputNames() const noexcept { return inputs; }
    const juce::StringArray& outputNames() const noexcept { return outputs; }
    // The connection page's refresh reads the system's names into the link.
    void refreshDeviceNames();
    juce::String triedName (int slot) const { return juce::isPositiveAndBelow (slot, triedSlots) ? tried[(size_t) slot] : juce::String(); }
    juce::String openDeviceName() const { return deviceName; }

    static constexpr int triedSlots = 30;
    static constexpr int watchdogTicks = 50;
    static constexpr int reassemblyCapacity = 96;
    static constexpr int parseCapacity = 100;
    static constexpr size_t maxPending = 4096; // messages waiting for the message thread

private:
    void handleAsyncUpdate() override;

    // Frames to the piano: F0 MFR 32, the body, F7; every body byte reduced
    // to 7 bits. Needs pianoConnected.
    void sendFrame (std::initializer_list<uint8_t> body);
    void sendFrameAlways (std::initializer_list<uint8_t> body);
    void sendAcknowledgement() { sendFrame ({ 0x14, 0x01, 0x01 }); }
    void sendIdentityRequest() { sendFrameAlways ({ 0x0E, 0x00 }); }

    void setModeByte (uint8_t newByte);
    void selectMode (uint8_t modeBits); // ids 1..4: replaces the mode and twin bits

    void parseKeyboardMode (uint8_t m);
    void parseCatalogue (const uint8_t* data, size_t size);
    void parseHandshake (uint8_t sub);
    void parseFeatures (uint8_t command, const uint8_t* d, size_t size);
    void afterParse();

    struct Pending;
    void queue (Pending item);
    void queueFrame (const uint8_t* bytes, size_t size);
    void routeChannelMessage (const uint8_t* d, int n);
    void resetReassembly();

    void pianoLost();
    bool openDevices (int inputIndex, int outputIndex);

    MidiPorts& ports;
    uint8_t modeByte = 0xFF; // so that the piano's first mode report always counts as a change

    // MIDI input thread only.
    std::array<uint8_t, reassemblyCapacity> reassembly {};
    int writePosition = 0;
    int chunkCount = 0;

    // Complete frames and played lesson notes waiting for the message thread.
    struct Pending
    {
        bool isLessonNote = false;
        std::vector<uint8_t> bytes;
        int32_t msClock = 0, nextEventIndex = 0; // a lesson note's clock stamp
    };
    std::mutex pendingLock;
    std::deque<Pending> pending;

    // Message thread.
    bool handshake = false;
    int ackCount = 0;
    juce::StringArray inputs, outputs;
    int chosenInput = -1, chosenOutput = -1;
    juce::String deviceName;
    std::array<juce::String, triedSlots> tried;
    int triedSlot = 0;
    int waiting = 0;
    int watchdog = 0;
    bool skipTick = false;
    bool lost = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiInOut)
};
