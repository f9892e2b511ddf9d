#pragma once

#include "link/CatalogueReader.h"
#include "link/LinkState.h"
#include "link/LinkTargets.h"
#include "link/MidiPorts.h"
#include "link/PianoSender.h"
#include "state/PianoState.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <array>
#include <deque>
#include <mutex>
#include <vector>

// The program's one link to the piano: finds it, identifies it, receives its
// catalogue, turns settings into SysEx frames and the piano's reports back
// into settings, and routes what is played to the recorder and the lessons.
//
// Threads: the MIDI input callback joins pieces, gives the recorder what it
// keeps (channel messages, and each report's id and wire value decoded from
// the frame alone) in arrival order, and queues complete frames; the frames
// are parsed, acknowledged and shown on the message thread, in arrival order.
// Nothing on the MIDI input thread waits for the message-manager lock or
// touches the link's state.
class MidiLink : public juce::MidiInputCallback,
                 public PianoSender,
                 private juce::Timer,
                 private juce::AsyncUpdater
{
public:
    explicit MidiLink (MidiPorts& ports);
    ~MidiLink() override;

    // Targets; each may stay null. Set once, before any device is opened.
    LinkOwner* owner = nullptr;
    VoicePageTarget* voicePage = nullptr;
    GlobalPageTarget* globalPage = nullptr;
    RecordPageTarget* recordPage = nullptr;
    LessonTarget* lessonPage = nullptr;
    ConnectionPageTarget* connectionPage = nullptr;

    // ---- sending (message thread unless said otherwise)
    void sendParameter (ParameterId id, int value);
    void sendKey (int key, int velocity);                   // any thread
    void sendRaw (uint8_t status, uint8_t data1, uint8_t data2) override; // any thread
    void allSoundOff() override;                                     // any thread
    void modeChanged (uint8_t id, uint8_t value);

    // ---- receiving
    // data points at the command byte; size counts the command and the data
    // bytes after it, without the closing F7. Message thread.
    void parseSysEx (const uint8_t* data, size_t size);
    void recordParameter (uint8_t id, uint8_t value); // MIDI input thread

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override; // MIDI input thread
    void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override {}

    // ---- settings sync and user-curve upload (MidiLinkSync.cpp; message thread)
    // Starts the sync of every stored setting; false, and nothing sent, when
    // the piano is not connected or may not be sent to yet.
    bool startSettingsSync();
    void syncStep (int step);
    void uploadUserCurve();
    void sendNextCurveBlock();
    int syncStepNumber() const noexcept { return syncStepNo; }
    int curveBlockNumber() const noexcept { return blockNumber; }
    bool isTransferring() const noexcept { return syncStepNo != 0 || blockNumber != 0; }

    // ---- finding and watching the piano (message thread)
    void probeNewDevice();
    void connect (const juce::String& deviceName);
    void timerCallback() override;

    // Parses and acknowledges what the MIDI input thread has queued, batch
    // after batch, until nothing waits (the message loop takes one batch per
    // callback). For tests and tools.
    void deliverPendingMessages();

    LinkState linkState() const noexcept { return state; }
    uint8_t keyboardModeByte() const noexcept { return modeByte; }
    bool isHandshakeRunning() const noexcept { return acknowledging; }
    int acknowledgementCount() const noexcept { return ackCount; }
    int timerPeriod() const noexcept { return isTimerRunning() ? getTimerInterval() : 0; }
    const juce::StringArray& inputNames() const noexcept { return inputs; }
    const juce::StringArray& outputNames() const noexcept { return outputs; }
    // The connection page's refresh reads the system's devices into the link.
    void refreshDeviceNames();
    juce::String triedName (int slot) const { return juce::isPositiveAndBelow (slot, triedSlots) ? tried[(size_t) slot] : juce::String(); }
    juce::String openDeviceName() const { return deviceName; }

    static constexpr int triedSlots = 30;
    static constexpr int watchdogTicks = 50;
    // Probe calls (one a second) a probed device keeps the link before the
    // next untried input is opened: a piano may take a few seconds to answer.
    static constexpr int probeGraceCalls = 3;
    static constexpr int reassemblyCapacity = 96;
    static constexpr int parseCapacity = 100;
    static constexpr size_t maxPending = 4096; // messages waiting for the message thread

private:
    void handleAsyncUpdate() override;

    // ---- state: every move goes through here
    void move (LinkEvent event);
    void enter (LinkState next);

    // Frames to the piano: F0 MFR 32, the body, F7; every body byte reduced
    // to 7 bits. sendFrame needs pianoConnected.
    void sendFrame (std::initializer_list<uint8_t> body);
    void sendFrameAlways (const uint8_t* body, size_t size);
    void sendAcknowledgement() { sendFrame ({ 0x14, 0x01, 0x01 }); }
    void sendIdentityRequest();

    void setModeByte (uint8_t newByte);
    void selectMode (uint8_t modeBits); // ids 1..4: replaces the mode and twin bits
    void sendKeyboardMode (ParameterId id, int value);

    void parseFrame (const uint8_t* d, size_t size);
    void parseReport (const uint8_t* d, size_t size);
    void parseKeyboardMode (uint8_t m);
    void parseCatalogue (const uint8_t* d, size_t size);
    void parseHandshake (uint8_t sub);
    void parseKeyEcho (const uint8_t* d, size_t size);
    void parseFeatures (uint8_t command, const uint8_t* d);
    void identityReply();
    void endOfCatalogue();
    void afterParse();

    // MIDI input thread
    struct Pending;
    void queue (Pending item);
    void deliverFrame (const uint8_t* bytes, size_t size);
    void routeChannelMessage (const uint8_t* d, int n);
    void resetReassembly();

    bool openDevices (const juce::MidiDeviceInfo& input, const juce::MidiDeviceInfo& output);
    void giveUp();

    // MidiLinkSync.cpp
    void pianoReady();                                       // 14 00
    void transferTick();                                     // each timer tick
    void endTransfers();                                     // given up: the piano is lost or silent
    void storeCurveData (const uint8_t* d, size_t size);     // 12 c a n d..
    void answerCurveRequest (const uint8_t* d, size_t size); // 10 p1 p2 hi lo
    int syncStepNo = 0, syncCountdown = 0, blockNumber = 0, silentTicks = 0;
    std::array<uint8_t, 512> uploadBuffer {};

    MidiPorts& ports;
    uint8_t modeByte = 0xFF; // so that the piano's first mode report always counts as a change

    // MIDI input thread only (and the message thread while no input is open).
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
    LinkState state = LinkState::idle;
    int watchdog = 0;
    int probeGrace = 0;
    bool acknowledging = false; // set by the identity reply and by 14 01, cleared by 0E 7F
    bool skipTick = false;      // a 14 00 makes the next tick do nothing
    int ackCount = 0;
    CatalogueReader catalogue;
    juce::Array<juce::MidiDeviceInfo> inputDevices, outputDevices; // as last listed
    juce::StringArray inputs, outputs;                             // their names
    juce::String deviceName, probedInput;
    std::array<juce::String, triedSlots> tried;
    int triedSlot = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLink)
};
