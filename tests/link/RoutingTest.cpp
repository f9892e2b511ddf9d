/*
 * Tests how MidiInOut handles what arrives from the piano. A SysEx reply cut into pieces is
 * joined, keeping at most 17 bytes of each piece, then parsed once and acknowledged once while a
 * handshake runs. Foreign, oversized and unframed bytes are dropped without touching shared state.
 * Channel messages reach the recorder on the input side with their channel raised by three, and
 * notes go where recordClock's state sends them. Page calls wait in a bounded queue until
 * deliverPendingMessages runs them, carrying the clock reading taken when each message arrived.
 */
#include "record/TimeThread.h"
#include "state/SharedState.h"
#include "state/RecordClock.h"
#include "support/LinkFixture.h"

namespace
{
using Call = RecordingPages::Call;
using Calls = std::vector<Call>;

class Routing : public ConnectedLink
{
protected:
    void TearDown() override
    {
        // recordClock is shared, so its state is cleared before the base TearDown; otherwise a
        // later test could start in a recording or lesson state.
        recordClock.state = 0;
        ConnectedLink::TearDown();
    }

    // A voice-name reply long enough to need three pieces.
    static Bytes longReply()
    {
        const std::string name = "Concert Grand Piano With Lid";
        // The third byte is the name's length, 28 here. The last of the five bytes picks the
        // voiceNames entry: 0x02 writes voiceNames[2].
        Bytes body { 0x0E, 0x04, (uint8_t) name.size(), 0x00, 0x02 };
        body.insert (body.end(), name.begin(), name.end());
        return body;
    }
};
} // namespace

TEST_F (Routing, AThreePieceReplyIsJoinedParsedOnceAndAcknowledgedOnce)
{
    // Three entries, so index 2 exists for the reply to fill.
    pianoCatalogue.voiceNames = { "a", "b", "c" };
    const auto pieces = SimulatedPiano::splitIntoPieces (SimulatedPiano::frame (longReply()), 17);
    ASSERT_EQ (pieces.size(), 3u);

    // Acknowledgements are sent only while the handshake runs.
    fromPiano (hex ("F0 MFR 32 14 F7")); // no subcommand: ignored
    EXPECT_FALSE (link->isHandshakeRunning());
    fromPiano (hex ("F0 MFR 32 14 01 F7"));
    ASSERT_TRUE (link->isHandshakeRunning());
    EXPECT_EQ (sent().size(), 2u) << "a handshake request is acknowledged by itself and by the step after it";

    for (auto& p : pieces)
        fromPiano (p);
    EXPECT_EQ (pianoCatalogue.voiceNames[2], "Concert Grand Piano With Lid");
    // One acknowledgement for three pieces: the held-back pieces get none. sent() was emptied by
    // the size check above.
    EXPECT_EQ (sent(), (std::vector<std::string> { toHex (hex ("F0 MFR 32 14 01 01 F7")) }));
    // The last progress call reports the same count the link keeps.
    EXPECT_EQ (pages.named ("progress").back().a, link->acknowledgementCount());
}

TEST_F (Routing, PiecesAreHeldBackUntilTheFinalOne)
{
    pianoCatalogue.voiceNames = { "a", "b", "c" };
    const auto pieces = SimulatedPiano::splitIntoPieces (SimulatedPiano::frame (longReply()), 17);
    fromPiano (pieces[0]);
    fromPiano (pieces[1]);
    // After two pieces, the entry still holds its old name.
    EXPECT_EQ (pianoCatalogue.voiceNames[2], "c");
    fromPiano (pieces[2]);
    EXPECT_EQ (pianoCatalogue.voiceNames[2], "Concert Grand Piano With Lid");

    // and the next whole message is parsed by itself
    fromPiano (hex ("F0 MFR 32 03 00 11 F7"));
    EXPECT_EQ (pianoParameters.volumeMain, 0x11);
}

TEST_F (Routing, AJoinedFrameKeepsSeventeenBytesPerPiece)
{
    // Pieces larger than 17 bytes: the frame is cut at (pieces) x 17 bytes.
    const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"; // 40 characters
    Bytes body { 0x0E, 0x04, (uint8_t) name.size(), 0x00, 0x01 };
    body.insert (body.end(), name.begin(), name.end());
    pianoCatalogue.voiceNames = { "a", "b" };
    // The link keeps only the first 17 bytes of each 25-byte piece, so the stored name comes out
    // shorter than the one sent.
    piano.sendInPieces (body, 25);
    link->deliverPendingMessages();
    // 2 pieces: 34 bytes, the header and the five bytes before the name leave 24 of it
    EXPECT_EQ (pianoCatalogue.voiceNames[1], name.substr (0, 24));
}

TEST_F (Routing, AForeignFrameIsNotAcknowledgedDuringTheHandshake)
{
    fromPiano (hex ("F0 MFR 32 14 01 F7"));
    ASSERT_TRUE (link->isHandshakeRunning());
    sent();
    // The simulated piano sends the same report under another header. It is neither acknowledged
    // nor stored, so volumeMain keeps 127.
    piano.wrongHeader = true;
    piano.sendReport (0x03, 0x00, 0x11);
    link->deliverPendingMessages();
    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (pianoParameters.volumeMain, 127);
    piano.wrongHeader = false;
    piano.sendReport (0x03, 0x00, 0x11);
    link->deliverPendingMessages();
    // With the right header, the same report is stored and acknowledged once while the handshake
    // still runs.
    EXPECT_EQ (sent().size(), 1u);
    EXPECT_EQ (pianoParameters.volumeMain, 0x11);
}

TEST_F (Routing, AFloodWaitingForTheMessageThreadIsBounded)
{
    // Sent without delivery, so every page call waits in the link's queue; i & 0x7F keeps each
    // value within seven bits.
    for (int i = 0; i < 10000; ++i)
        piano.sendReport (0x03, 0x00, i & 0x7F);
    // Drops the recorder calls made on the input side, so only delivered page calls are counted.
    pages.take();
    link->deliverPendingMessages();
    // The queue holds maxPending calls, and the surplus reports never reach the page.
    EXPECT_EQ (pages.named ("voice").size(), MidiInOut::maxPending);
    // and the link goes on working
    piano.sendReport (0x03, 0x01, 0x22);
    link->deliverPendingMessages();
    EXPECT_EQ (pianoParameters.volumeSplit, 0x22);
}

TEST_F (Routing, ANoteBetweenPiecesIsRoutedAndLeavesTheReassemblyAlone)
{
    recordClock.state = RecordClock::recording;
    pianoCatalogue.voiceNames = { "a", "b", "c" };
    const auto pieces = SimulatedPiano::splitIntoPieces (SimulatedPiano::frame (longReply()), 17);
    fromPiano (pieces[0]);
    fromPiano (hex ("90 55 7E")); // key 85, velocity 126: holds the marker bytes
    fromPiano (pieces[1]);
    fromPiano (hex ("80 55 00"));
    fromPiano (pieces[2]);
    EXPECT_EQ (pianoCatalogue.voiceNames[2], "Concert Grand Piano With Lid");
    // A note is routed as soon as it arrives, even between pieces, and the join picks up again
    // with the next piece. Note on and note off reach the recorder as 0x93 and 0x83.
    EXPECT_EQ (pages.take(), (Calls { { "note", 0x90, 85 }, { "ctrl", 0, 0x93, 85, 126 }, { "note", 0x80, 85 }, { "ctrl", 0, 0x83, 85, 0 } }));
}

TEST_F (Routing, HostileSysExIsDroppedWithoutHarm)
{
    pianoCatalogue.voiceNames = { "a", "b", "c" };
    const PianoParameterBlock before = pianoParameters;

    // a foreign header
    fromPiano (hex ("F0 FOREIGN 32 03 00 11 F7"));
    // too long and too short whole messages
    Bytes longMessage = hex ("F0 MFR 32 03 00 11");
    longMessage.resize (101, 0x01);
    longMessage.back() = 0xF7;
    fromPiano (longMessage);
    fromPiano (hex ("F0 MFR 32 03 F7"));
    // a reassembly that would pass 96 bytes: 6 pieces of 20 bytes
    Bytes huge = hex ("F0 MFR 32 0E 04 60 00 02");
    huge.resize (140, 'x');
    huge.push_back (0xF7);
    for (auto& p : SimulatedPiano::splitIntoPieces (huge, 17))
        fromPiano (p);
    // a final piece whose joined header is not the piano's
    fromPiano (hex ("F0 FOREIGN 00 00 55 7E F7"));
    fromPiano (hex ("F0 00 F7"));
    // endless empty pieces
    for (int i = 0; i < 500; ++i)
        fromPiano (hex ("F0 55 7E"));
    // pieces without a frame around them
    fromPiano (hex ("55 7E"));
    fromPiano (hex ("F0 55 7E"));
    fromPiano (hex ("F0 55"));

    // None of the above may change a parameter or a voice name, or call a page.
    EXPECT_EQ (std::memcmp (&before, &pianoParameters, sizeof before), 0);
    EXPECT_EQ (pianoCatalogue.voiceNames, (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_TRUE (pages.take().empty());

    // After all that, a good reply is still joined and parsed.
    for (auto& p : SimulatedPiano::splitIntoPieces (SimulatedPiano::frame (longReply()), 17))
        fromPiano (p);
    EXPECT_EQ (pianoCatalogue.voiceNames[2], "Concert Grand Piano With Lid");
}

// B0, B1 and B2 become 0xB3, 0xB4 and 0xB5, and BC becomes 0xBF. BD would become 0xC0, a program
// change, so channels 14 to 16 are dropped. Bank select carries id 10 on main and 15 on split, and
// the layer's program change carries id 20; the other controllers carry id 0.
TEST_F (Routing, ControllersAndProgramChangesGoToTheRecorder)
{
    struct Case { const char* in; Calls out; };
    const Case cases[] = {
        { "B0 07 64", { { "ctrl", 0, 0xB3, 7, 100 } } },           // volume on main
        { "B0 00 05", { { "ctrl", 10, 0xB3, 0, 5 } } },            // bank MSB main
        { "B1 20 06", { { "ctrl", 15, 0xB4, 32, 6 } } },           // bank LSB split
        { "B3 00 05", {} },                                         // bank select elsewhere
        { "B2 40 7F", { { "ctrl", 0, 0xB5, 64, 127 } } },          // pedal on layer
        { "BC 40 7F", { { "ctrl", 0, 0xBF, 64, 127 } } },          // channel 13 still fits
        { "BD 40 7F", {} },                                         // 14-16 would change kind
        { "BF 07 7F", {} },
        { "C2 05", { { "ctrl", 20, 0xC5, 5, 0 } } },               // program change layer
        { "C3 05", {} },
        { "E0 00 40", {} },                                         // pitch bend: ignored
        { "F8", {} },
    };
    for (const auto& c : cases)
    {
        fromPiano (hex (c.in));
        EXPECT_EQ (pages.take(), c.out) << c.in;
    }
}

// While recording, a note-on with velocity 0 counts as a note-off: 91 3C 00 becomes 0x81 for the
// page and 0x84 for the recorder. Lesson playback matches only note-ons with a velocity, and
// playback and count-in route no notes.
TEST_F (Routing, NotesGoWhereTheRecordClockSays)
{
    struct Case { int state; const char* in; Calls out; };
    const Case cases[] = {
        { RecordClock::idle, "90 3C 40", {} },
        { RecordClock::recording, "90 3C 40", { { "note", 0x90, 60 }, { "ctrl", 0, 0x93, 60, 64 } } },
        { RecordClock::recording, "91 3C 00", { { "note", 0x81, 60 }, { "ctrl", 0, 0x84, 60, 0 } } },
        { RecordClock::recording, "80 3C 10", { { "note", 0x80, 60 }, { "ctrl", 0, 0x83, 60, 16 } } },
        { RecordClock::recording, "9D 3C 40", {} },
        { RecordClock::lessonPlayback, "90 3C 40", { { "match", 60 } } },
        { RecordClock::lessonPlayback, "90 3C 00", {} },
        { RecordClock::lessonPlayback, "80 3C 00", {} },
        { RecordClock::playback, "90 3C 40", {} },
        { RecordClock::countIn, "90 3C 40", {} },
    };
    for (const auto& c : cases)
    {
        recordClock.state = c.state;
        fromPiano (hex (c.in));
        EXPECT_EQ (pages.take(), c.out) << c.in << " in state " << c.state;
    }
}

TEST_F (Routing, LessonNotesAreMatchedOnTheMessageThreadInArrivalOrder)
{
    recordClock.state = RecordClock::lessonPlayback;
    piano.send (hex ("90 3C 40"));
    piano.send (hex ("F0 MFR 32 03 00 11 F7"));
    piano.send (hex ("90 3E 40"));
    // Only the recorder hears of the report on the input thread.
    EXPECT_EQ (pages.take(), (Calls { { "ctrl", 6, 0xB3, 7, 0x11 } }));
    link->deliverPendingMessages();
    // Page calls come out in arrival order, with the report's voice call between the two matches.
    EXPECT_EQ (pages.take(), (Calls { { "match", 60 }, { "voice", 6, 0x11 }, { "match", 62 } }));
}

TEST_F (Routing, LessonNotesCarryTheClockAsItStoodWhenTheyArrived)
{
    recordClock.state = RecordClock::lessonPlayback;
    recordClock.msClock = 900;
    recordClock.nextEventIndex = 7;
    piano.send (hex ("90 3C 40"));
    recordClock.msClock = 1250;
    recordClock.nextEventIndex = 9;
    piano.send (hex ("90 40 40"));
    // The message thread was busy: the clock moved on before delivery.
    recordClock.msClock = 4000;
    recordClock.nextEventIndex = 20;
    link->deliverPendingMessages();
    // Each match carries the clock as it stood on arrival: 900 ms and event 7, then 1250 ms and
    // event 9. It does not carry the 4000 ms and event 20 set before delivery.
    EXPECT_EQ (pages.take(), (Calls { { "match", 60, 900, 7 }, { "match", 64, 1250, 9 } }));

    // The clock thread asleep between two ticks that act: the note carries
    // the millisecond a reader computes then, not the words the last tick left.
    RecordClock::Segment asleep;
    // The segment was due five ticks ago, has slope 1 and has enough quiet ticks to still cover
    // the present, so a reader extrapolates beyond 2000 ms.
    asleep.dueNs = RecordClock::steadyNowNs() - 5 * ClockPacer::kTickNs;
    asleep.at.state = RecordClock::lessonPlayback;
    asleep.at.msClock = 2000;
    asleep.at.nextEventIndex = 11;
    asleep.quietTicks = 1000000;
    asleep.msClockSlope = 1;
    recordClock.publish (asleep);
    piano.send (hex ("90 41 40"));
    // Read right after sending, this reading bounds the note's millisecond from above.
    const auto after = recordClock.read();
    recordClock.endSegment();
    link->deliverPendingMessages();
    const auto calls = pages.take();
    ASSERT_EQ (calls.size(), 1u);
    // In the single match, a is the key, b the millisecond and c the event index.
    EXPECT_EQ (calls[0].a, 0x41);
    EXPECT_GE (calls[0].b, 2005);
    EXPECT_LE (calls[0].b, after.msClock);
    EXPECT_EQ (calls[0].c, 11);
    // Only the state is cleared by the fixture's TearDown, so these clock values are reset here.
    recordClock.msClock = 0;
    recordClock.nextEventIndex = 0;
}

// No pages are attached, and the piano's input is opened directly instead of by probing. Reports
// must still reach the shared parameters. This test has no fixture, so it resets the shared state
// itself before and after.
TEST (RoutingWithoutPages, TheLinkWorksAlone)
{
    resetSharedState();
    SimulatedPiano piano;
    FakeMidiPorts ports;
    ports.addPiano (piano);
    MidiInOut link (ports);
    ASSERT_TRUE (ports.openInput (ports.inputDevices()[0], link));
    recordClock.state = RecordClock::recording;
    for (const char* m : { "90 3C 40", "B0 07 10", "C0 01", "F0 MFR 32 03 00 11 F7", "F0 MFR 32 11 27 40 F7",
                           "F0 MFR 32 09 00 02 F7", "F0 MFR 32 02 00 01 F7" })
        piano.send (hex (m));
    recordClock.state = RecordClock::lessonPlayback;
    piano.send (hex ("90 3C 40"));
    link.deliverPendingMessages();
    // 0x11 comes from 03 00 11, reverb type 2 from 09 00 02, and the raw mode byte from 02 00 01.
    EXPECT_EQ (pianoParameters.volumeMain, 0x11);
    EXPECT_EQ (pianoParameters.reverbType, 2);
    EXPECT_EQ (link.keyboardModeByte(), 0x01);
    recordClock.state = 0;
    resetSharedState();
}
