#pragma once

#include "support/Hex.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A piano as the program meets it over MIDI: it answers the identity request,
// plays its catalogue paced by the program's acknowledgements, sends reports,
// key echoes and long replies in pieces, and records every message it gets so
// tests can check exact bytes. It misbehaves on request.
class SimulatedPiano
{
public:
    explicit SimulatedPiano (juce::String deviceName = "Lumivelle Digital Piano");

    const juce::String name;

    // ---- what the program sent (any thread)
    std::vector<Bytes> received() const;
    int countReceived (const Bytes& exact) const;
    void clearReceived();
    // What was received, emptied in the same step: nothing sent in between is lost.
    std::vector<Bytes> takeReceived();
    // Told of every message the program sends, on the sender's thread, as it
    // arrives. Set it before the program sends.
    std::function<void (const Bytes&)> receiveListener;
    // Also told of every message the program sends while the piano is not
    // silent, after it has been recorded (see TransferPacer).
    std::function<void (const Bytes&)> onReceive;

    // ---- talking to the program
    // Called by the fake ports when the program opens or closes this input.
    void attach (juce::MidiInputCallback* callback);
    bool isAttached() const;
    void send (const Bytes& raw);               // one MIDI message, as is
    void sendFrame (const Bytes& body);         // F0 MFR 32 body F7
    void sendReport (int command, int sub, int value) { sendFrame ({ (uint8_t) command, (uint8_t) sub, (uint8_t) value }); }
    void sendKeyEcho (int key, int velocity)    { sendFrame ({ 0x11, (uint8_t) key, (uint8_t) velocity }); }
    // A long reply cut into pieces with the 55 7E marker, each at most
    // `contentPerPiece` bytes of the frame before its marker.
    void sendInPieces (const Bytes& body, int contentPerPiece = 17);
    static std::vector<Bytes> splitIntoPieces (const Bytes& frame, int contentPerPiece);
    static Bytes frame (const Bytes& body);

    // ---- behaviour
    struct Catalogue
    {
        std::string modelName = "Lumivelle 300", secondName = "LV300";
        int voiceCount = 132;
        std::vector<int> voiceGroupSizes { 40, 50, 42 };
        std::vector<std::string> voiceGroupNames { "Pianos", "Keys & Organs", "Strings & Pads" };
        std::vector<std::pair<int, std::string>> voiceNames { { 0, "Grand Piano" }, { 1, "Bright Piano" }, { 4, "E.Piano" }, { 7, "Harpsichord" }, { 128, "Choir Aahs" }, { 131, "Synth Pad" } };
        int longVoiceNameIndex = 2; // this voice's name is long enough to come in three pieces
        std::string longVoiceName = "Concert Grand Piano With Lid Open";
        int styleCount = 20;
        std::vector<int> styleGroupSizes { 10, 10 };
        std::vector<std::string> styleGroupNames { "Pop & Rock", "Jazz & Latin" };
        std::vector<std::pair<int, std::string>> styleNames { { 0, "8 Beat" }, { 1, "16 Beat" }, { 19, "Swing" } };
        int curveCount = 3, selectedCurve = 1;
        std::vector<std::string> reverbNames { "Room", "Hall", "Stage" };
        std::vector<std::string> chorusNames { "Chorus", "Celeste" };
        int voicePageFeature = 1;
        Bytes partFeatures { 2, 2, 1, 1, 2, 2 };
        Bytes globalFeatures { 1, 1, 1, 1, 1, 1 }; // wire order
        std::vector<Bytes> reports { { 0x03, 0x00, 0x64 }, { 0x08, 0x00, 0x42 }, { 0x02, 0x00, 0x00 } };
    };

    Catalogue catalogue;
    bool silent = false;      // answers nothing at all
    int stallAfter = -1;      // stops the catalogue after this many frames (-1: never)
    bool wrongHeader = false; // every frame carries a foreign identifier (foreignManufacturerId)
    // Keeps its answer to the identity request until releaseHeldReply: a
    // piano that takes a while to answer.
    bool holdsIdentityReply = false;
    void releaseHeldReply();
    int piecesPerLongReply = 3;

    // Every catalogue frame in the order this piano sends them.
    std::vector<Bytes> catalogueFrames() const;
    int catalogueFramesSent() const;

    // Restart the catalogue from the identity reply, as after a piano reset.
    void restartCatalogue();

private:
    void receive (const Bytes& raw); // from the program
    void sendNextCatalogueItem();

    friend class FakeMidiPorts;

    mutable std::recursive_mutex lock;
    juce::MidiInputCallback* callback = nullptr;
    std::vector<Bytes> log;
    std::vector<std::vector<Bytes>> script; // each item: one frame, or its pieces
    size_t nextItem = 0;
    bool cataloguing = false;
    bool replyHeld = false;
    int framesSent = 0;
};
