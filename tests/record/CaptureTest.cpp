/*
 * Drives the recorder fixture with played messages and checks what ends up in the score bars and
 * in the event list. The tests cover note-on debouncing, which keys become score notes, and how a
 * note-off pairs with open notes. They also cover controllers carried into the next recording as
 * opening events, the time order of events captured at different moments, and the event limit of
 * the recording file.
 */
#include "record/RecorderFixture.h"

namespace
{
// A message played in a case: its place as bar and ms within the bar, its time on the recording
// clock, and its status and key.
struct Played
{
    int bar, msInBar, msClock;
    uint8_t status, key;
};

// A score note reduced to what these tests compare: bar index, key as stored in the score, start
// within the bar and clock time.
struct NoteAt
{
    int bar, key, startMs;
    int32_t clockMs;
    bool operator== (const NoteAt& o) const { return bar == o.bar && key == o.key && startMs == o.startMs && clockMs == o.clockMs; }
};

// Lets gtest print NoteAt values when a comparison fails.
std::ostream& operator<< (std::ostream& os, const NoteAt& n)
{
    return os << "{bar " << n.bar << " key " << n.key << " at " << n.startMs << " clock " << n.clockMs << "}";
}

// Flattens the bars into one list in bar order and tags each note with its bar index.
std::vector<NoteAt> notesOf (const std::vector<ScoreBar>& bars)
{
    std::vector<NoteAt> out;
    for (size_t b = 0; b < bars.size(); ++b)
        for (auto& n : bars[b].notes)
            out.push_back ({ (int) b, n.key, n.startMs, n.clockMs });
    return out;
}
} // namespace

// Same-key note-ons less than 3 ms apart on msClock merge, and the bar line does not reset this,
// so 2000 and 2002 merge while 1998 and 2004 do not. Channel-1 keys 21 to 108 become score notes
// stored as key - 21 (60 is 39, 21 is 0, 108 is 87), yet every note-on adds an event.
TEST_F (RecorderTest, CaptureDebouncesAndKeepsToThePianoKeys)
{
    struct Case
    {
        const char* name;
        std::vector<Played> played;
        std::vector<NoteAt> notes;
        size_t events;
    };
    const Case cases[] = {
        { "two note-ons 2 ms apart give one note",
          { { 0, 100, 100, 0x90, 60 }, { 0, 102, 102, 0x90, 60 } }, { { 0, 39, 100, 100 } }, 2 },
        { "3 ms apart give two",
          { { 0, 100, 100, 0x90, 60 }, { 0, 103, 103, 0x90, 60 } }, { { 0, 39, 100, 100 }, { 0, 39, 103, 103 } }, 2 },
        { "a downbeat 5 ms after the last note of the bar before is kept",
          { { 0, 1998, 1998, 0x90, 60 }, { 1, 5, 2004, 0x90, 60 } }, { { 0, 39, 1998, 1998 }, { 1, 39, 5, 2004 } }, 2 },
        { "a repeat 2 ms later across the bar line is dropped",
          { { 0, 2000, 2000, 0x90, 60 }, { 1, 2, 2002, 0x90, 60 } }, { { 0, 39, 2000, 2000 } }, 2 },
        { "other keys are not debounced",
          { { 0, 100, 100, 0x90, 60 }, { 0, 101, 101, 0x90, 64 } }, { { 0, 39, 100, 100 }, { 0, 43, 101, 101 } }, 2 },
        { "MIDI channel 3 adds no score note but its event",
          { { 0, 100, 100, 0x92, 60 } }, {}, 1 },
        { "keys outside the piano's 88 add no score note but their events",
          { { 0, 100, 100, 0x90, 20 }, { 0, 110, 110, 0x90, 109 }, { 0, 120, 120, 0x90, 127 }, { 0, 130, 130, 0x90, 21 }, { 0, 140, 140, 0x90, 108 } },
          { { 0, 0, 130, 130 }, { 0, 87, 140, 140 } }, 5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        startHeld();
        // The recording may open with events already in the list, so only the events a case adds
        // are counted.
        const auto opening = recorder->copyEvents().size();
        for (auto& p : c.played)
        {
            at (p.bar, p.msInBar, p.msClock);
            play (p.status, p.key, 100);
        }
        EXPECT_EQ (notesOf (recorder->copyBars()), c.notes);
        EXPECT_EQ (recorder->copyEvents().size() - opening, c.events);
        // Each case is stopped so the next one begins a new recording.
        recorder->stopRecording();
    }
}

// A note-off closes the latest open note of its key: of note-ons at 100 and 300, the one at 300
// ends at 500 and the one at 100 stays kOpen.
TEST_F (RecorderTest, NoteOffClosesTheLastOpenNoteOrOpensAnEarlierOne)
{
    startHeld();
    at (0, 100, 100);
    play (0x90, 60, 90);
    at (0, 300, 300);
    play (0x90, 60, 90);
    at (0, 500, 500);
    play (0x80, 60, 0);
    auto bars = recorder->copyBars();
    ASSERT_EQ (bars[0].notes.size(), 2u);
    EXPECT_EQ (bars[0].notes[0].endMs, ScoreNote::kOpen);
    EXPECT_EQ (bars[0].notes[1].endMs, 500);

    // A release with nothing open: held before the bar (bar 0 with no notes
    // means before the recording, so it starts at 0).
    at (1, 40, 2039);
    // Key 62 has no open note in bar 1, so a note with an unknown start (kOpen) is added, ending
    // at 40.
    play (0x80, 62, 0);
    bars = recorder->copyBars();
    ASSERT_EQ (bars[1].notes.size(), 1u);
    EXPECT_EQ (bars[1].notes[0].startMs, ScoreNote::kOpen);
    EXPECT_EQ (bars[1].notes[0].endMs, 40);
    recorder->stopRecording();

    // The same release in bar 0 of a new recording starts at 0 instead of kOpen.
    startHeld();
    at (0, 40, 40);
    play (0x80, 62, 0);
    EXPECT_EQ (recorder->copyBars()[0].notes.at (0).startMs, 0);
    recorder->stopRecording();
}

TEST_F (RecorderTest, ControllersCarryIntoTheNextRecordingButHeldNotesDoNot)
{
    // Captured before the recording starts, the volume in slot 6 becomes an initial setting.
    recorder->captureMessage (6, 0xB3, 7, 100); // the opening volume
    startHeld();
    at (0, 100, 100);
    recorder->captureMessage (0, 0xB3, 64, 127); // pedal down, last controller
    play (0x90, 60, 90);                         // and a key still held at STOP
    recorder->stopRecording();

    const auto bars = recorder->copyBars();
    ASSERT_EQ (bars[0].notes.size(), 1u);
    EXPECT_EQ (bars[0].notes[0].tie, 3) << "the held key runs to the end of its last bar";

    // The next recording opens at time 0 with the carried controllers in slot order, the slot-0
    // pedal before the slot-6 volume, and with no event for the held key.
    recorder->startRecording();
    recorder->clockThread().stop();
    std::vector<std::string> opening;
    for (auto& e : recorder->copyEvents())
    {
        EXPECT_EQ (e.timeMs, 0);
        opening.push_back (toHex ({ e.status, e.data1, e.data2 }));
    }
    EXPECT_EQ (opening, (std::vector<std::string> { "B3 40 7F", "B3 07 64" })) << "slot order: slot 0 first";
    recorder->stopRecording();
}

TEST_F (RecorderTest, EventsStayInTimeOrderWhateverThreadAppends)
{
    startHeld();
    at (0, 300, 300);
    play (0x90, 60, 90);
    at (0, 400, 400);
    play (0x80, 60, 0);
    // A voice report decoded on the message thread after those notes gets its
    // own, later time, not its arrival position among older times.
    at (0, 520, 520);
    // Slot 12's program change is appended at its own time and also replaces slot 12's initial
    // setting.
    recorder->captureMessage (12, 0xC3, 5, 0);

    const auto events = recorder->copyEvents();
    ASSERT_GE (events.size(), 3u);
    EXPECT_TRUE (std::is_sorted (events.begin(), events.end(), [] (auto& a, auto& b) { return a.timeMs < b.timeMs; }));
    EXPECT_EQ (events.back().timeMs, 520);
    EXPECT_EQ (events.back().status, 0xC3);
    EXPECT_EQ (recorder->copyInitialSettings()[12].status, 0xC3) << "and it opens the next recording";
    recorder->stopRecording();
}

TEST_F (RecorderTest, ARecordingTakesNoMoreEventsThanItsFileCanHold)
{
    startHeld();
    const auto opening = recorder->copyEvents().size();
    // Appends past the limit; the list stops at kMaxEvents and the encoded file still decodes.
    for (size_t i = opening; i < recordingfile::kMaxEvents + 10; ++i)
        recorder->appendEvent (0xB3, 64, (uint8_t) (i & 0x7F));
    EXPECT_EQ (recorder->copyEvents().size(), recordingfile::kMaxEvents);
    recorder->stopRecording();
    recordingfile::Recording back;
    const auto bytes = recorder->encodeRecording();
    EXPECT_TRUE (recordingfile::decode (bytes.data(), bytes.size(), back)) << "what was recorded can be loaded";
}
