/*
 * Drives TimeThread::tick by hand, one call per simulated millisecond, so each test can say
 * exactly which tick sends, clicks or changes the clock. Trace stands in for the tick's sinks. It
 * records every send and click with the tick that caused it, plus a clock snapshot after each
 * tick. A table of scripts sets up fields and clock, may change something before chosen ticks,
 * runs a fixed tick count through run, then checks the trace. The global metronome switch is set
 * per script and restored afterwards, and a last test runs two lesson playbacks back to back on
 * shared fields.
 */
#include "record/TimeThread.h"
#include "support/Hex.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Writes down what each tick sends and clicks, and the clock after it.
struct Trace final : TickSinks
{
    // One output of a tick; status and data bytes are filled only for sends, so clicks leave them
    // zero.
    struct Out
    {
        int tick;
        char kind; // 'A' accent, 'N' normal click, 'S' send
        uint8_t status = 0, data1 = 0, data2 = 0;
    };
    // Clock snapshot that run takes after each tick, so after[i] is the state left by tick i.
    struct After
    {
        int32_t state, msClock, msInBar, barIndex;
    };

    // What hasLink reports; the no-link script clears it to check that the clocks still run with
    // nothing sent or clicked.
    bool linked = true;
    // Set by run before each tick so that send and click can stamp their records with it.
    int tick = 0;
    std::vector<Out> out;
    std::vector<After> after;

    bool hasLink() const override { return linked; }
    void send (uint8_t s, uint8_t d1, uint8_t d2) override { out.push_back ({ tick, 'S', s, d1, d2 }); }
    void click (bool accent) override { out.push_back ({ tick, accent ? 'A' : 'N' }); }

    // Ticks, in order and with duplicates kept, of every record of one kind, so click timings
    // compare as plain lists.
    std::vector<int> ticksOf (char kind) const
    {
        std::vector<int> t;
        for (auto& o : out)
            if (o.kind == kind)
                t.push_back (o.tick);
        return t;
    }
    // Renders sends as tick:hex bytes so a whole expected sequence compares as one vector of
    // strings.
    std::vector<std::string> sends() const
    {
        std::vector<std::string> s;
        for (auto& o : out)
            if (o.kind == 'S')
                s.push_back (std::to_string (o.tick) + ":" + toHex ({ o.status, o.data1, o.data2 }));
        return s;
    }
};

RecordEvent ev (int32_t t, uint8_t status, uint8_t d1, uint8_t d2)
{
    RecordEvent e;
    e.timeMs = t;
    e.status = status;
    e.data1 = d1;
    e.data2 = d2;
    return e;
}

// One table row; setUp and check must be set for the Scripts test, while before may be null.
struct Script
{
    const char* name;
    bool metronome;
    std::function<void (ClockFields&, RecordClock&, Trace&)> setUp;
    // Number of ticks run; checks may index after from 0 up to ticks-1.
    int ticks;
    // Called before each tick, for scripts that change something mid-way.
    std::function<void (int tick, ClockFields&, RecordClock&)> before;
    std::function<void (const Trace&, const ClockFields&, const RecordClock&)> check;
};

// The stamp restarts at 0 on every call, so a second run on the same trace restamps from 0 while
// after keeps growing from its end.
void run (const Script& s, ClockFields& f, RecordClock& clock, Trace& trace, int ticks)
{
    for (int i = 0; i < ticks; ++i)
    {
        trace.tick = i;
        // The hook runs before the tick, so a change it makes is seen in that same tick.
        if (s.before)
            s.before (i, f, clock);
        TimeThread::tick (f, clock, trace);
        // The bar position is read beside state and msClock to catch the bar-end tick, where
        // msInBar wraps but msClock stands still.
        const auto pos = clock.readBarPosition();
        trace.after.push_back ({ clock.state.load(), clock.msClock.load(), pos.msInBar, pos.bar });
    }
}

// Normal-click ticks for a count-in starting at msInBar 0: the checks expect a beat every 500
// ticks and the accent on the 2000-tick bar line.
const std::vector<int> kBeatTicks { 500, 1000, 1500 };

// The Scripts test gives each row a fresh clock, fields and trace, so rows cannot affect each
// other.
const Script kScripts[] = {
    { "count-in then recording", true,
      [] (ClockFields&, RecordClock& c, Trace&) { c.state = RecordClock::countIn; c.setBarPosition (0, 0); },
      2001, nullptr,
      [] (const Trace& t, const ClockFields&, const RecordClock&)
      {
          EXPECT_EQ (t.ticksOf ('A'), (std::vector<int> { 0, 2000 }));
          EXPECT_EQ (t.ticksOf ('N'), kBeatTicks);
          // Index 1999 is still count-in; tick 2000 flips to recording and starts both msInBar and
          // msClock at 1.
          EXPECT_EQ (t.after[1999].state, RecordClock::countIn);
          const auto& last = t.after[2000];
          EXPECT_EQ (last.state, RecordClock::recording);
          EXPECT_EQ (last.msInBar, 1);
          EXPECT_EQ (last.msClock, 1);
      } },
    { "bar end in recording", true,
      [] (ClockFields&, RecordClock& c, Trace&)
      {
          c.state = RecordClock::recording;
          c.setBarPosition (0, 1);
          c.msClock = 1;
      },
      2001, nullptr,
      [] (const Trace& t, const ClockFields&, const RecordClock&)
      {
          // msInBar 1 is tick 0: beats at msInBar 500.. are ticks 499..
          EXPECT_EQ (t.ticksOf ('N'), (std::vector<int> { 499, 999, 1499 }));
          EXPECT_EQ (t.ticksOf ('A'), (std::vector<int> { 1999 }));
          // From msInBar 1, tick i leaves both msInBar and msClock at i+2 until tick 1999 wraps to
          // bar 1, msInBar 1, without moving msClock.
          EXPECT_EQ (t.after[1998].msInBar, 2000);
          EXPECT_EQ (t.after[1998].msClock, 2000);
          EXPECT_EQ (t.after[1999].barIndex, 1);
          EXPECT_EQ (t.after[1999].msInBar, 1);
          EXPECT_EQ (t.after[1999].msClock, 2000) << "msClock stands still on the bar-end tick";
          EXPECT_EQ (t.after[2000].msClock, 2001);
      } },
    { "metronome off: a recording never clicks", false,
      [] (ClockFields&, RecordClock& c, Trace&) { c.state = RecordClock::countIn; c.setBarPosition (0, 0); },
      6001, nullptr,
      [] (const Trace& t, const ClockFields&, const RecordClock&)
      {
          EXPECT_TRUE (t.out.empty());
          // 6001 ticks from the count-in reach bar index 2, so silence is checked through the
          // count-in and two bar lines.
          EXPECT_EQ (t.after.back().barIndex, 2);
      } },
    { "lesson count-in clicks with the metronome off, then is silent", false,
      [] (ClockFields& f, RecordClock& c, Trace&)
      {
          c.state = RecordClock::lessonPlayback;
          c.msClock = 0;
          f.events = { ev (0, 0x90, 60, 100), ev (2600, 0x80, 60, 0) };
          armClockStart (f);
      },
      5000, nullptr,
      [] (const Trace& t, const ClockFields& f, const RecordClock&)
      {
          // The bar counter is 1 on the first tick, so its beats fall a tick earlier.
          EXPECT_EQ (t.ticksOf ('A'), (std::vector<int> { 0 }));
          EXPECT_EQ (t.ticksOf ('N'), (std::vector<int> { 499, 999, 1499 }));
          EXPECT_EQ (t.after[1998].msClock, 0) << "the clock waits for the count-in bar";
          // The clock holds at 0 through the 1999-tick count-in, so an event at t ms goes out at
          // tick 1999+t: 0 at 1999 and 2600 at 4599.
          EXPECT_EQ (t.sends(), (std::vector<std::string> { "1999:90 3C 64", "4599:80 3C 00" }));
          EXPECT_EQ (t.after[4599].state, RecordClock::playbackFinished);
          EXPECT_GE (f.playbackBarCount, 2);
      } },
    { "equal times go out together", true,
      [] (ClockFields& f, RecordClock& c, Trace&)
      {
          c.state = RecordClock::playback;
          c.msClock = 0;
          // Three events share time 0 and must all leave in tick 0, in list order.
          f.events = { ev (0, 0xB3, 7, 100), ev (0, 0xC3, 5, 0), ev (0, 0x93, 60, 90), ev (3, 0x83, 60, 0) };
      },
      6, nullptr,
      [] (const Trace& t, const ClockFields&, const RecordClock& c)
      {
          EXPECT_EQ (t.sends(), (std::vector<std::string> { "0:B3 07 64", "0:C3 05 00", "0:93 3C 5A", "3:83 3C 00" }));
          EXPECT_EQ (t.after[3].state, RecordClock::playbackFinished) << "the last event ends the playback in its tick";
          EXPECT_EQ (t.after[3].msClock, 3);
          EXPECT_EQ (c.nextEventIndex.load(), 4);
          EXPECT_TRUE (t.ticksOf ('A').empty()) << "a record-page playback does not click";
      } },
    { "a muted hand is released and silenced; the other plays on channel 1", true,
      [] (ClockFields& f, RecordClock& c, Trace&)
      {
          c.state = RecordClock::playback;
          c.msClock = 0;
          c.rightHandChannel = 0;
          f.handMode = 1;
          f.events = { ev (0, 0x90, 60, 80), ev (0, 0x90, 64, 80), ev (2, 0x90, 62, 80), ev (2, 0x91, 48, 70), ev (4, 0x81, 48, 0) };
      },
      5,
      [] (int tick, ClockFields& f, RecordClock&)
      {
          // The mask changes after the tick-0 notes are held, so the check sees what happens to
          // held notes of a newly muted hand.
          if (tick == 1)
              f.handMask = 1; // right hand muted
      },
      [] (const Trace& t, const ClockFields& f, const RecordClock&)
      {
          // At tick 2 the two notes held since tick 0 get releases with data2 0, the muted 62 is
          // not sent, and the other hand's event goes out with status 90.
          EXPECT_EQ (t.sends(), (std::vector<std::string> { "0:90 3C 50", "0:90 40 50", "2:80 3C 00", "2:80 40 00", "2:90 30 46", "4:80 30 00" }));
          // The muted note-on still enters the ring, so its release is known.
          EXPECT_EQ (f.right.keys[2], 62);
      } },
    { "state 5 only re-arms the count-in", true,
      [] (ClockFields& f, RecordClock& c, Trace&)
      {
          c.state = RecordClock::playbackFinished;
          c.msClock = 77;
          c.setBarPosition (3, 9);
          f.barMsCounter = 600;
          f.countInPending = 0;
      },
      3, nullptr,
      [] (const Trace& t, const ClockFields& f, const RecordClock&)
      {
          EXPECT_TRUE (t.out.empty());
          // A finished playback sends nothing and leaves the clock where it was, but resets
          // barMsCounter to 1 and raises countInPending for the next start.
          EXPECT_EQ (f.barMsCounter, 1);
          EXPECT_EQ (f.countInPending, 1);
          EXPECT_EQ (t.after.back().msClock, 77);
          EXPECT_EQ (t.after.back().msInBar, 9);
      } },
    { "an event over 5 ms late stalls the playback", true,
      [] (ClockFields& f, RecordClock& c, Trace&)
      {
          c.state = RecordClock::playback;
          c.msClock = 0;
          // The second event's time is behind the first; the check expects it never sent and the
          // state kept at playback while the clock runs on to 30.
          f.events = { ev (10, 0x93, 60, 90), ev (2, 0x83, 60, 0) };
      },
      30, nullptr,
      [] (const Trace& t, const ClockFields&, const RecordClock&)
      {
          EXPECT_EQ (t.sends(), (std::vector<std::string> { "10:93 3C 5A" }));
          EXPECT_EQ (t.after.back().state, RecordClock::playback);
          EXPECT_EQ (t.after.back().msClock, 30) << "the clock keeps running";
      } },
    { "no link: the clocks run, nothing is sent or clicked", true,
      [] (ClockFields& f, RecordClock& c, Trace& t)
      {
          t.linked = false;
          c.state = RecordClock::playback;
          c.msClock = 0;
          f.events = { ev (0, 0x93, 60, 90), ev (1, 0x83, 60, 0) };
      },
      2, nullptr,
      [] (const Trace& t, const ClockFields&, const RecordClock&)
      {
          EXPECT_TRUE (t.out.empty());
          EXPECT_EQ (t.after.back().state, RecordClock::playbackFinished);
      } },
    { "an empty list finishes at once", true,
      [] (ClockFields&, RecordClock& c, Trace&) { c.state = RecordClock::playback; c.msClock = 0; },
      1, nullptr,
      [] (const Trace& t, const ClockFields&, const RecordClock&) { EXPECT_EQ (t.after[0].state, RecordClock::playbackFinished); } },
};

// Sets the global recordMetronomeOn for one scope and restores the earlier value on destruction,
// so no script leaks the switch into later tests.
struct MetronomeSwitch
{
    explicit MetronomeSwitch (bool on) : saved (recordMetronomeOn.load()) { recordMetronomeOn = on ? 1 : 0; }
    ~MetronomeSwitch() { recordMetronomeOn = saved; }
    int32_t saved;
};
} // namespace

TEST (ClockTick, Scripts)
{
    for (const auto& s : kScripts)
    {
        SCOPED_TRACE (s.name);
        // Made before setUp, so the switch holds for the whole script.
        MetronomeSwitch metronome (s.metronome);
        RecordClock clock;
        ClockFields f;
        Trace trace;
        s.setUp (f, clock, trace);
        run (s, f, clock, trace, s.ticks);
        s.check (trace, f, clock);
    }
}

// Fields are reused across both lessons; only armClockStart and the clock's state and msClock are
// reset before each.
TEST (ClockTick, SecondLessonCountsInLikeTheFirst)
{
    MetronomeSwitch metronome (false);
    RecordClock clock;
    ClockFields f;
    f.events = { ev (0, 0x90, 60, 100), ev (100, 0x80, 60, 0) };
    // A row with no hooks; run calls before only when it is set.
    const Script s { "", false, nullptr, 0, nullptr, nullptr };
    std::vector<std::vector<int>> clicks;
    for (int lesson = 0; lesson < 2; ++lesson)
    {
        clock.state = RecordClock::lessonPlayback;
        clock.msClock = 0;
        armClockStart (f);
        Trace trace;
        // 2200 ticks cover the 1999-tick count-in plus the event at 100, enough to reach the
        // finished state.
        run (s, f, clock, trace, 2200);
        ASSERT_EQ (clock.state.load(), RecordClock::playbackFinished);
        // These three ticks restamp from 0 on the same trace; the expected lists hold no clicks
        // from them.
        run (s, f, clock, trace, 3); // state 5 re-arms the count-in
        auto both = trace.ticksOf ('A');
        for (int t : trace.ticksOf ('N'))
            both.push_back (t);
        clicks.push_back (both);
    }
    // Accent at 0, then normal clicks at 499, 999 and 1499, one tick earlier than a clock-started
    // count-in.
    EXPECT_EQ (clicks[0], (std::vector<int> { 0, 499, 999, 1499 }));
    EXPECT_EQ (clicks[1], clicks[0]);
}
