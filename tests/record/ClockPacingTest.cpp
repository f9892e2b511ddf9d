// The clock that sleeps between the ticks that act against the clock that
// ticks every millisecond: the same random scripts (count-ins, recordings,
// playbacks of takes, lessons, stops anywhere, a thread held up) run both
// ways on a virtual clock, and every send, click, beat notice and reading
// of the clock must agree tick for tick.
#include "record/TimeThread.h"
#include "state/SharedState.h"
#include "support/Hex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int64_t kMs = ClockPacer::kTickNs;
constexpr int64_t kBase = 5'000'000'000; // any point on the monotonic clock

struct Script
{
    int32_t state = RecordClock::countIn;
    BarInfo barInfo;
    uint8_t handMode = 0;
    std::vector<RecordEvent> events;
    int32_t startBar = 0, startMsInBar = 0, startMsClock = 0;
    int32_t barMsCounter = 1, countInPending = 1;
    int32_t rightHandChannel = 0;
    uint8_t handMask = 3;
    bool metronome = true, link = true;
    int64_t stopAtMs = 0;
    std::vector<std::pair<int64_t, uint8_t>> maskChanges; // at ms + 1/4
    std::vector<std::pair<int64_t, int64_t>> stalls; // the thread cannot run in [first, second) ns after kBase
};

// Everything a run showed: what each tick did, and where, and the clock a
// reader saw in the middle of every millisecond.
struct Run
{
    std::vector<std::string> out;
    std::vector<std::string> readings;
    std::vector<std::pair<int64_t, std::string>> stalledReadings;
    std::string end;
};

struct Log final : TickSinks
{
    const ClockPacer* pacer = nullptr;
    const ClockFields* fields = nullptr;
    const RecordClock* clock = nullptr;
    int64_t nowNs = 0;
    bool link = true, withTimes = true;
    std::vector<std::string> out;

    std::string stamp() const
    {
        // The tick that runs, and how long after it was due it runs.
        const auto tick = pacer->ticksRun;
        auto s = "tick " + std::to_string (tick);
        if (withTimes)
            s += " +" + std::to_string (nowNs - (kBase + tick * kMs)) + "ns";
        return s;
    }
    bool hasLink() const override { return link; }
    void send (uint8_t s, uint8_t d1, uint8_t d2) override { out.push_back (stamp() + " send " + toHex ({ s, d1, d2 })); }
    void click (bool accent) override
    {
        out.push_back (stamp() + (accent ? " accent" : " click") + " bar count " + std::to_string (fields->playbackBarCount));
    }
    void beatPassed() override
    {
        const auto m = std::max (1, fields->barInfo.msPerBeat);
        const auto pos = clock->readBarPosition();
        out.push_back ("beat notice: state " + std::to_string (clock->state.load()) + " bar " + std::to_string (pos.bar) + " beat "
            + std::to_string ((pos.msInBar - 1) / m));
    }
};

std::string show (const RecordClock::Reading& r)
{
    return std::to_string (r.state) + " " + std::to_string (r.msClock) + " " + std::to_string (r.bar) + ":" + std::to_string (r.msInBar)
        + " next " + std::to_string (r.nextEventIndex);
}

bool inStall (const Script& s, int64_t t)
{
    for (auto& [a, b] : s.stalls)
        if (t >= kBase + a && t < kBase + b)
            return true;
    return false;
}

// When a wake asked for at t happens: at once, or when the stall it falls in ends.
int64_t wakeTime (const Script& s, int64_t t)
{
    for (bool moved = true; moved;)
    {
        moved = false;
        for (auto& [a, b] : s.stalls)
            if (t >= kBase + a && t < kBase + b)
            {
                t = kBase + b;
                moved = true;
            }
    }
    return t;
}

Run runScript (const Script& s, ClockPacer::Pace pace)
{
    recordMetronomeOn = s.metronome ? 1 : 0;
    RecordClock clock;
    ClockFields f;
    f.barInfo = s.barInfo;
    f.handMode = s.handMode;
    f.events = s.events;
    armClockStart (f);
    f.barMsCounter = s.barMsCounter;
    f.countInPending = s.countInPending;
    f.handMask = s.handMask;
    clock.rightHandChannel = s.rightHandChannel;
    clock.state = s.state;
    clock.msClock = s.startMsClock;
    clock.setBarPosition (s.startBar, s.startMsInBar);

    Log log;
    ClockPacer pacer (f, clock, log, pace);
    log.pacer = &pacer;
    log.fields = &f;
    log.clock = &clock;
    log.link = s.link;
    log.withTimes = s.stalls.empty();

    Run run;
    pacer.begin (kBase);
    int64_t wake = kBase;
    const auto runDueAt = [&] (int64_t t)
    {
        log.nowNs = t;
        wake = pacer.runDue (t);
    };
    const auto runWakesUpTo = [&] (int64_t t)
    {
        for (auto at = wakeTime (s, wake); at <= t; at = wakeTime (s, wake))
            runDueAt (at);
    };
    size_t change = 0;
    for (int64_t ms = 0; ms <= s.stopAtMs; ++ms)
    {
        if (change < s.maskChanges.size() && s.maskChanges[change].first == ms)
        {
            // Another thread changes the hands while the clock thread sleeps.
            runWakesUpTo (kBase + ms * kMs + kMs / 4);
            f.handMask = s.maskChanges[change++].second;
        }
        const auto sample = kBase + ms * kMs + kMs / 2;
        runWakesUpTo (sample);
        // A thread held up is behind in either way; the sleeping one is
        // better then, so readings are compared where neither is held up.
        if (!inStall (s, sample))
            run.readings.push_back (std::to_string (ms) + ": " + show (clock.read (sample)));
        else
            run.stalledReadings.push_back ({ ms, show (clock.read (sample)) });
    }
    // The stop: the thread runs what is due by then and leaves.
    const auto stopAt = wakeTime (s, kBase + s.stopAtMs * kMs + kMs * 3 / 4);
    runWakesUpTo (stopAt);
    runDueAt (stopAt);
    clock.endSegment();
    run.out = std::move (log.out);
    run.end = "after the stop: " + show (clock.read (stopAt)) + " bar ms " + std::to_string (f.barMsCounter) + " count-in "
        + std::to_string (f.countInPending) + " bars " + std::to_string (f.playbackBarCount) + " index " + std::to_string (f.playIndex)
        + " ticks " + std::to_string (pacer.ticksRun);
    for (auto* hand : { &f.left, &f.right })
        for (auto k : hand->keys)
            run.end += " " + std::to_string (k);
    return run;
}

std::vector<RecordEvent> randomTake (std::mt19937& rng, bool lesson, int32_t firstTime)
{
    std::vector<RecordEvent> events;
    const int count = std::uniform_int_distribution<int> (0, 40) (rng);
    int32_t t = firstTime;
    for (int i = 0; i < count; ++i)
    {
        const int gap = std::uniform_int_distribution<int> (0, 5) (rng);
        // Chords (no gap), near neighbours and long rests.
        t += gap == 0 ? 0 : gap == 1 ? 1 : std::uniform_int_distribution<int> (2, 900) (rng);
        RecordEvent e;
        e.timeMs = t;
        static constexpr uint8_t kinds[] = { 0x90, 0x80, 0xB0, 0xC0 };
        const auto channel = lesson ? std::uniform_int_distribution<int> (0, 1) (rng) : std::uniform_int_distribution<int> (0, 3) (rng);
        e.status = (uint8_t) (kinds[std::uniform_int_distribution<int> (0, 3) (rng)] | channel);
        e.data1 = (uint8_t) std::uniform_int_distribution<int> (21, 108) (rng);
        e.data2 = (uint8_t) std::uniform_int_distribution<int> (0, 127) (rng);
        events.push_back (e);
    }
    return events;
}

Script randomScript (std::mt19937& rng)
{
    const auto pick = [&] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); };
    Script s;
    const int bpm = pick (0, 3) == 0 ? (pick (0, 1) != 0 ? 20 : 280) : pick (20, 280);
    s.barInfo.tempo = bpm;
    s.barInfo.msPerBeat = 60000 / bpm;
    s.barInfo.beatsPerBar = pick (1, 8);
    s.metronome = pick (0, 3) != 0;
    s.link = pick (0, 7) != 0;
    const int32_t bar = s.barInfo.msPerBeat * s.barInfo.beatsPerBar;

    switch (pick (0, 5))
    {
        case 0:
        case 1: // count in, then record; now and then from an odd place in the bar
            s.state = RecordClock::countIn;
            s.startBar = pick (0, 3);
            s.startMsInBar = pick (0, 4) == 0 ? pick (-5, bar + 40) : 0;
            s.startMsClock = pick (0, 9000);
            s.stopAtMs = pick (0, bar * pick (1, 4) + 50);
            break;
        case 2: // a take played back, sometimes with an event already too late to play
            s.state = RecordClock::playback;
            s.events = randomTake (rng, false, pick (0, 6) == 0 ? -20 : 0);
            s.startMsClock = pick (0, 5) == 0 ? pick (0, 30) : 0;
            s.stopAtMs = pick (0, (s.events.empty() ? 0 : s.events.back().timeMs) + 300);
            break;
        case 3:
        case 4: // a lesson: a count-in bar, then the song by hands, hands muted and unmuted
        {
            s.state = RecordClock::lessonPlayback;
            s.handMode = 1;
            s.events = randomTake (rng, true, 0);
            s.rightHandChannel = pick (0, 1);
            s.handMask = (uint8_t) pick (0, 3);
            s.stopAtMs = pick (0, bar + (s.events.empty() ? 0 : s.events.back().timeMs) + bar * 2);
            for (int i = pick (0, 4); i > 0; --i)
                s.maskChanges.push_back ({ pick (0, (int) s.stopAtMs), (uint8_t) pick (0, 3) });
            std::sort (s.maskChanges.begin(), s.maskChanges.end(), [] (auto& a, auto& b) { return a.first < b.first; });
            for (size_t i = 1; i < s.maskChanges.size(); ++i)
                if (s.maskChanges[i].first == s.maskChanges[i - 1].first)
                    ++s.maskChanges[i].first;
            break;
        }
        default: // a playback that has ended, idle, or a state no tick acts in
        {
            static constexpr int32_t states[] = { RecordClock::playbackFinished, RecordClock::idle, 3 };
            s.state = states[pick (0, 2)];
            s.barMsCounter = pick (0, 3);
            s.countInPending = pick (0, 1);
            s.startMsClock = pick (0, 100);
            s.stopAtMs = pick (0, 2500);
            break;
        }
    }
    // Now and then the thread is held up (a loaded machine) for up to 80 ms.
    if (pick (0, 2) == 0)
        for (int i = pick (1, 3); i > 0; --i)
        {
            const int64_t from = (int64_t) pick (0, (int) s.stopAtMs + 1) * kMs + pick (0, 999) * 1000;
            s.stalls.push_back ({ from, from + pick (1, 80) * kMs + pick (0, 999) * 1000 });
        }
    return s;
}
} // namespace

TEST (ClockPacing, SleepingBetweenTicksThatActDoesWhatTickingEveryMillisecondDoes)
{
    const auto* given = std::getenv ("CLOCK_PACING_SEED"); // to replay a failure
    // A fixed seed by default, so that a red run belongs to the commit under test.
    const auto seed = given != nullptr ? (unsigned) std::strtoul (given, nullptr, 10) : 20261213u;
    SCOPED_TRACE ("seed " + std::to_string (seed));
    std::mt19937 rng (seed);
    int withSends = 0, withClicks = 0, stalled = 0;
    for (int i = 0; i < 400 && !HasFailure(); ++i)
    {
        const auto script = randomScript (rng);
        SCOPED_TRACE ("script " + std::to_string (i) + ", state " + std::to_string (script.state) + ", "
            + std::to_string (script.barInfo.tempo) + " BPM, " + std::to_string (script.barInfo.beatsPerBar) + " beats, stop at "
            + std::to_string (script.stopAtMs) + " ms");
        const auto everyTick = runScript (script, ClockPacer::Pace::everyTick);
        const auto sleeping = runScript (script, ClockPacer::Pace::sleepBetween);
        EXPECT_EQ (sleeping.end, everyTick.end);
        EXPECT_EQ (sleeping.readings.size(), everyTick.readings.size());
        for (size_t r = 0; r < std::min (sleeping.readings.size(), everyTick.readings.size()); ++r)
            if (sleeping.readings[r] != everyTick.readings[r])
            {
                ADD_FAILURE() << "the clock as read at " << everyTick.readings[r] << " reads " << sleeping.readings[r] << " when sleeping";
                break;
            }
        if (!script.stalls.empty())
        {
            // While the thread is held up a reader sees the clock as it was
            // at some millisecond up to now, never a value the clock never had.
            auto unstalled = script;
            unstalled.stalls.clear();
            const auto ideal = runScript (unstalled, ClockPacer::Pace::everyTick);
            for (auto* way : { &sleeping, &everyTick })
                for (auto& [ms, reading] : way->stalledReadings)
                {
                    bool seen = false;
                    for (int64_t back = ms; back >= 0 && back >= ms - 300 && !seen; --back)
                        seen = ideal.readings[(size_t) back] == std::to_string (back) + ": " + reading;
                    if (!seen)
                    {
                        ADD_FAILURE() << "held up at " << ms << " ms, the clock reads " << reading << " ("
                                      << (way == &sleeping ? "sleeping" : "every tick") << ")";
                        break;
                    }
                }
        }
        // Beat notices come at the end of what ran at once: which beat they
        // tell of is compared, not the tick.
        const auto withoutNotices = [] (std::vector<std::string> v)
        {
            v.erase (std::remove_if (v.begin(), v.end(), [] (auto& x) { return x.rfind ("beat", 0) == 0; }), v.end());
            return v;
        };
        const auto notices = [] (std::vector<std::string> v)
        {
            v.erase (std::remove_if (v.begin(), v.end(), [] (auto& x) { return x.rfind ("beat", 0) != 0; }), v.end());
            return v;
        };
        EXPECT_EQ (withoutNotices (sleeping.out), withoutNotices (everyTick.out));
        EXPECT_EQ (notices (sleeping.out), notices (everyTick.out));
        for (auto& o : everyTick.out)
        {
            withSends += o.find (" send ") != std::string::npos ? 1 : 0;
            withClicks += o.find (" accent") != std::string::npos || o.find (" click") != std::string::npos ? 1 : 0;
        }
        stalled += script.stalls.empty() ? 0 : 1;
    }
    resetSharedState();
    // The scripts did reach what they are meant to compare.
    EXPECT_GT (withSends, 1000);
    EXPECT_GT (withClicks, 500);
    EXPECT_GT (stalled, 50);
}

TEST (ClockPacing, ASleepingClockWakesOnlyForTheTicksThatAct)
{
    // A bar of 4/4 at 120 recorded: the thread wakes at each beat and bar
    // line (and at most once a second), not every millisecond.
    RecordClock clock;
    ClockFields f;
    f.barInfo.msPerBeat = 500;
    f.barInfo.beatsPerBar = 4;
    clock.state = RecordClock::countIn;
    struct Quiet final : TickSinks
    {
        bool hasLink() const override { return false; }
        void send (uint8_t, uint8_t, uint8_t) override { }
        void click (bool) override { }
    } sinks;
    ClockPacer pacer (f, clock, sinks, ClockPacer::Pace::sleepBetween);
    pacer.begin (kBase);
    std::vector<int64_t> wakes;
    for (int64_t t = kBase; t <= kBase + 6000 * kMs; t = pacer.runDue (t))
        wakes.push_back ((t - kBase) / kMs);
    // Count-in beats 0, 500, 1000, 1500; its end at 2000; then the recorded
    // beats and bar lines, every 500 ms.
    std::vector<int64_t> expected;
    for (int64_t ms = 0; ms <= 6000; ms += 500)
        expected.push_back (ms);
    EXPECT_EQ (wakes, expected);
    EXPECT_EQ (pacer.ticksRun, 6001) << "every tick ran";
}

namespace
{
// The thread cannot run in [fromUs, toUs) after kBase; a wake asked for
// within comes when it ends.
struct HoldUp
{
    int64_t fromUs = 0, toUs = 0;
    int64_t wake (int64_t t) const { return t >= kBase + fromUs * 1000 && t < kBase + toUs * 1000 ? kBase + toUs * 1000 : t; }
};

// What reached the piano and the listeners, wake-up by wake-up.
struct Told final : TickSinks
{
    int64_t nowNs = 0;
    std::vector<int64_t> sendsUs; // after kBase
    std::vector<std::string> wakeUps;
    bool hasLink() const override { return true; }
    void send (uint8_t, uint8_t, uint8_t) override { sendsUs.push_back ((nowNs - kBase) / 1000); }
    void click (bool accent) override { wakeUps.back() += accent ? "A" : "c"; }
    void clicksRaised() override { wakeUps.back() += "!"; }
};

// Runs the clock from kBase to endMs with the thread held up once, reading
// it every half millisecond as the capture would. Returns the largest step
// a reading made.
int64_t runHeldUp (ClockFields& f, RecordClock& clock, Told& told, ClockPacer::Pace pace, HoldUp held, int64_t endMs)
{
    ClockPacer pacer (f, clock, told, pace);
    pacer.begin (kBase);
    int64_t wake = kBase, largestStep = 0, last = clock.read (kBase).msClock;
    for (int64_t t = kBase; t <= kBase + endMs * kMs; t += kMs / 2)
    {
        for (auto at = held.wake (wake); at <= t; at = held.wake (wake))
        {
            told.nowNs = at;
            told.wakeUps.emplace_back();
            wake = pacer.runDue (at);
        }
        const auto r = clock.read (t).msClock;
        largestStep = std::max<int64_t> (largestStep, r - last);
        last = r;
    }
    return largestStep;
}
} // namespace

TEST (ClockPacing, AHoldUpPastTheCatchUpLimitDelaysWhatFollowsAndAShorterOneIsCaughtUpExactly)
{
    // Notes of a take at 100, 110, 120, 130 and 200 ms, played with the
    // thread held up once; times in microseconds.
    struct Case
    {
        const char* name;
        HoldUp held;
        std::vector<int64_t> sendsUs;
    };
    const Case cases[] = {
        { "not held up", {}, { 100000, 110000, 120000, 130000, 200000 } },
        { "held 3 ms past a note", { 99500, 103000 }, { 103000, 110000, 120000, 130000, 200000 } },
        { "held over two notes", { 95000, 115000 }, { 115000, 115000, 120000, 130000, 200000 } },
        { "held the limit past a note", { 95000, 120000 }, { 120000, 120000, 120000, 130000, 200000 } },
        { "held just past the limit", { 95000, 120001 }, { 120001, 130001, 140001, 150001, 220001 } },
        { "held two seconds", { 95000, 2095000 }, { 2095000, 2105000, 2115000, 2125000, 2195000 } },
        { "held in a rest, nothing due", { 140000, 190000 }, { 100000, 110000, 120000, 130000, 200000 } },
    };
    for (const auto pace : { ClockPacer::Pace::everyTick, ClockPacer::Pace::sleepBetween })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.name) + (pace == ClockPacer::Pace::everyTick ? ", every tick" : ", sleeping"));
            RecordClock clock;
            ClockFields f;
            for (const int32_t ms : { 100, 110, 120, 130, 200 })
            {
                RecordEvent e;
                e.timeMs = ms;
                e.status = 0x90;
                e.data1 = 60;
                f.events.push_back (e);
            }
            armClockStart (f);
            clock.state = RecordClock::playback;
            Told told;
            const auto largestStep = runHeldUp (f, clock, told, pace, c.held, 2300);
            EXPECT_EQ (told.sendsUs, c.sendsUs);
            EXPECT_EQ (clock.state.load(), RecordClock::playbackFinished);
            // A sleeping clock's readers run on to the tick that acts while
            // the thread is held up, then jump only by what is caught up.
            if (pace == ClockPacer::Pace::sleepBetween)
                EXPECT_LE (largestStep, ClockPacer::kLateNs / kMs + 1);
        }
}

TEST (ClockPacing, ClicksAreToldOnceAWakeUpAfterItsTicks)
{
    // A count-in of 4 beats of 5 ms, then recording: a click every 5 ms,
    // with the thread 12 ms late for the beat at 25.
    for (const auto pace : { ClockPacer::Pace::everyTick, ClockPacer::Pace::sleepBetween })
    {
        SCOPED_TRACE (pace == ClockPacer::Pace::everyTick ? "every tick" : "sleeping");
        recordMetronomeOn = 1;
        RecordClock clock;
        ClockFields f;
        f.barInfo.msPerBeat = 5;
        f.barInfo.beatsPerBar = 4;
        clock.state = RecordClock::countIn;
        Told told;
        runHeldUp (f, clock, told, pace, { 24500, 37000 }, 45);

        std::vector<std::string> clicking;
        for (auto& w : told.wakeUps)
            if (!w.empty())
                clicking.push_back (w);
        // The count-in's beats at 0, 5, 10, 15 and its end at 20; the
        // recorded beats at 25, 30, 35 caught up together; the bar line at
        // 40 and a beat at 45. A wake-up that clicks tells once, after its
        // clicks; one that does not tells nothing.
        const std::vector<std::string> expected { "A!", "c!", "c!", "c!", "A!", "ccc!", "A!", "c!" };
        EXPECT_EQ (clicking, expected);
    }
    resetSharedState();
}
