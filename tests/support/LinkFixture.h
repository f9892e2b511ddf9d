/*
 * Gives link tests a recorder of every page call and a fixture that brings a MidiInOut to the
 * identified state with a silent simulated piano on fake ports. Each call is stored as a name and
 * up to four integers under a mutex. Tests read the log with take, which empties it, or named,
 * which filters it and leaves it as it is.
 */
#pragma once

#include "state/SharedState.h"
#include "link/LinkTargets.h"
#include "base/MidiInOut.h"
#include "support/FakeMidiPorts.h"
#include "support/SimulatedPiano.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Pages that write down what the link asks of them.
struct RecordingPages final : LinkOwner, VoicePageTarget, GlobalPageTarget, RecordPageTarget, LessonTarget, ConnectionPageTarget
{
    struct Call
    {
        std::string what;
        int a = 0, b = 0, c = 0, d = 0;
        // Unused integers stay 0, so {"progress", 3} equals only a call with a 3 and b, c, d all
        // zero.
        bool operator== (const Call& o) const { return what == o.what && a == o.a && b == o.b && c == o.c && d == o.d; }
    };

    void showDisconnected() override { add ({ "disconnected" }); }
    void onPianoIdentified() override { add ({ "identified" }); }
    void disableAfterLoss() override { add ({ "disabled" }); }
    void updateParameter (int id, int value) override { add ({ "voice", id, value }); }
    juce::MidiKeyboardState& keyEchoState() override { return keyboard; }
    void applyParameter (int id, int value) override { add ({ "global", id, value }); }
    void recordControllerEvent (uint8_t tag, uint8_t status, uint8_t d1, uint8_t d2) override { add ({ "ctrl", tag, status, d1, d2 }); }
    void recordIncomingNote (uint8_t status, uint8_t key) override { add ({ "note", status, key }); }
    void matchPlayedNote (int key, int32_t msClock, int32_t nextEventIndex) override { add ({ "match", key, msClock, nextEventIndex }); }
    void setLoadingProgress (int count) override { add ({ "progress", count }); }
    void setConnectingState (bool connected) override { add ({ "connecting", connected ? 1 : 0 }); }

    void add (Call c)
    {
        const std::lock_guard<std::mutex> l (lock);
        calls.push_back (std::move (c));
    }
    std::vector<Call> take()
    {
        const std::lock_guard<std::mutex> l (lock);
        // A moved-from vector is left in a valid but unspecified state, so clear makes sure the
        // log starts empty.
        auto out = std::move (calls);
        calls.clear();
        return out;
    }
    std::vector<Call> named (const std::string& what)
    {
        const std::lock_guard<std::mutex> l (lock);
        std::vector<Call> out;
        for (auto& c : calls)
            if (c.what == what)
                out.push_back (c);
        return out;
    }

    void attachTo (MidiInOut& link)
    {
        // Every target pointer is set to this one object, so the calls for all the pages land in
        // the same log.
        link.owner = this;
        link.voicePage = this;
        link.globalPage = this;
        link.recordPage = this;
        link.lessonPage = this;
        link.connectionPage = this;
    }

    juce::MidiKeyboardState keyboard;
    std::mutex lock;
    std::vector<Call> calls;
};

inline std::ostream& operator<< (std::ostream& os, const RecordingPages::Call& c)
{
    return os << c.what << "(" << c.a << ", " << c.b << ", " << c.c << ", " << c.d << ")";
}

// A link that has identified a silent simulated piano: connected, through
// the identity reply and the end of the catalogue, with sending enabled.
class ConnectedLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSharedState();
        piano.silent = true;
        ports.addPiano (piano);
        link = std::make_unique<MidiInOut> (ports);
        pages.attachTo (*link);
        // The device list is refreshed before connecting to the piano by its name.
        link->refreshDeviceNames();
        link->connect (piano.name);
        // These two frames, sent as if from the piano, must bring the link to identified with
        // sending enabled, as the asserts below check.
        fromPiano (hex ("F0 MFR 32 0E 00 F7"));
        fromPiano (hex ("F0 MFR 32 0E 7F F7"));
        ASSERT_EQ (link->linkState(), LinkState::identified);
        ASSERT_TRUE (pianoLink.pianoConnected && pianoLink.sendingEnabled);
        // Both logs are emptied, so each test sees only what it causes itself.
        piano.clearReceived();
        pages.take();
    }

    void TearDown() override
    {
        // The link is destroyed before the shared state is reset, and before the pages, ports and
        // piano, which are declared before it and destroyed after TearDown.
        link.reset();
        resetSharedState();
    }

    // What the piano has received since the last call, as hex lines.
    std::vector<std::string> sent()
    {
        std::vector<std::string> out;
        // Each message becomes one line of two-digit uppercase hex, such as F0 7D 00 00 F7.
        for (auto& m : piano.takeReceived())
            out.push_back (toHex (m));
        return out;
    }

    // The piano sends a frame; the link parses it on this (the message) thread.
    void fromPiano (const Bytes& raw)
    {
        piano.send (raw);
        link->deliverPendingMessages();
    }

    SimulatedPiano piano;
    FakeMidiPorts ports;
    RecordingPages pages;
    std::unique_ptr<MidiInOut> link;
};
