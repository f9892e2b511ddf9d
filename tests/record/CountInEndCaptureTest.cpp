// What is played at the instant a count-in ends. The clock thread's tick
// turns the state word to recording before it publishes the recording's
// time, and the clock is still where an earlier take left it (90 000 ms), so
// a message stamped with the count-in's time stands out at once.
#include "record/RecorderFixture.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
constexpr int32_t kEarlierTakeMs = 90000;

struct MetronomeOn
{
    MetronomeOn() : saved (recordMetronomeOn.load()) { recordMetronomeOn = 1; }
    ~MetronomeOn() { recordMetronomeOn = saved; }
    int32_t saved;
};

// Every event and every note-on of the take lies in the recording's own time,
// 0 to `latest`, and the events are in time order.
::testing::AssertionResult stampedWithin (const RecorderCore& core, int32_t latest)
{
    const auto events = core.copyEvents();
    for (const auto& e : events)
        if (e.timeMs < 0 || e.timeMs > latest)
            return ::testing::AssertionFailure() << "event " << toHex ({ e.status, e.data1, e.data2 }) << " at " << e.timeMs
                                                 << " ms, the recording is at " << latest << " ms";
    if (! std::is_sorted (events.begin(), events.end(), [] (auto& a, auto& b) { return a.timeMs < b.timeMs; }))
        return ::testing::AssertionFailure() << "events out of time order";
    for (const auto& bar : core.copyBars())
        for (const auto& n : bar.notes)
            if (n.clockMs != -1 && (n.clockMs < 0 || n.clockMs > latest)) // -1: a release with no note-on of its own
                return ::testing::AssertionFailure() << "note " << n.key << " at " << n.clockMs << " ms, the recording is at " << latest << " ms";
    return ::testing::AssertionSuccess();
}

// Told by the clock thread at beats and state changes; a test waits on it.
struct StateWatch final : ClockBeatListener
{
    void clockBeat() override
    {
        {
            const std::lock_guard<std::mutex> l (lock);
            ++told;
        }
        changed.notify_all();
    }
    template <typename F>
    bool waitUntil (F condition)
    {
        std::unique_lock<std::mutex> l (lock);
        return changed.wait_for (l, std::chrono::seconds (20), condition);
    }

    std::mutex lock;
    std::condition_variable changed;
    int64_t told = 0;
};
} // namespace

TEST (CaptureAtTheCountInEnd, AMessageBeforeTheRecordingsTimeIsPublishedKeepsTheTakeInTimeOrder)
{
    MetronomeOn metronome; // the count-in's last tick clicks: the test plays there
    CoreRig rig;
    rig.core.setTempo (120);
    rig.core.setBeatsPerBar (4);
    rig.core.startRecording();
    rig.core.clockThread().stop(); // the test runs the clock by hand
    rig.clock.state = RecordClock::countIn;
    rig.clock.msClock = kEarlierTakeMs;
    rig.clock.setBarPosition (0, 0);

    // Plays inside the tick that ends the count-in: its state is stored, the
    // segment with the recording's time is not published yet.
    struct AtTheCountInEnd final : TickSinks
    {
        AtTheCountInEnd (RecordClock& c, RecorderCore& r) : clock (c), core (r) {}
        bool hasLink() const override { return true; }
        void send (uint8_t, uint8_t, uint8_t) override {}
        void click (bool) override
        {
            if (played || clock.state.load() != RecordClock::recording)
                return;
            played = true;
            core.captureMessage (0, 0xB3, 64, 127); // pedal down
            core.captureNote (0x93, 60);
        }
        RecordClock& clock;
        RecorderCore& core;
        bool played = false;
    } sinks (rig.clock, rig.core);

    ClockFields fields;
    fields.barInfo = rig.core.barInfo();
    armClockStart (fields);
    ClockPacer pacer (fields, rig.clock, sinks, ClockPacer::Pace::sleepBetween);
    // The pacer runs ahead of the steady clock the capture reads, so the
    // capture sees each segment exactly as published.
    const auto base = RecordClock::steadyNowNs();
    pacer.begin (base);
    for (auto t = base; t <= base + 3000 * ClockPacer::kTickNs;)
        t = pacer.runDue (t);
    ASSERT_TRUE (sinks.played) << "the count-in ended";
    ASSERT_EQ (rig.clock.read().state, RecordClock::recording);

    // A second into the recording the pedal and the key come up.
    rig.core.captureMessage (0, 0xB3, 64, 0);
    rig.core.captureNote (0x83, 60);
    const auto latest = rig.clock.read().msClock;
    ASSERT_LT (latest, 2000) << "the recording's own clock";
    EXPECT_TRUE (stampedWithin (rig.core, latest));
    EXPECT_FALSE (rig.core.copyEvents().empty()) << "the pedal up was recorded";

    rig.core.stopRecording();
    const auto file = juce::File::createTempFile (recordingfile::kExtension);
    EXPECT_TRUE (rig.core.saveTo (file)) << "the take saves";
    file.deleteFile();
}

TEST (CaptureAtTheCountInEnd, AThreadPlayingThroughManyCountInEndsStampsOnlyWithTheRecordingsTime)
{
    StateWatch watch; // outlives the clock thread
    CoreRig rig;
    rig.core.setTempo (280);
    rig.core.setBeatsPerBar (1);
    const int32_t countInMs = rig.core.barInfo().msPerBeat * rig.core.barInfo().beatsPerBar;
    rig.core.setBeatListener (&watch);
    rig.core.startRecording();

    // The player presses and releases the pedal and a key without pause.
    std::atomic<bool> playing { true };
    std::thread player ([&]
                        {
                            for (unsigned i = 0; playing.load (std::memory_order_relaxed); ++i)
                            {
                                rig.core.captureMessage (0, 0xB3, 64, (i & 1) != 0 ? 127 : 0);
                                rig.core.captureNote ((i & 2) != 0 ? 0x93 : 0x83, 60);
                            }
                        });

    constexpr int kCountIns = 400;
    int ended = 0;
    for (; ended < kCountIns; ++ended)
    {
        // Each take starts in the count-in's last millisecond, with the clock
        // where the earlier take left it.
        rig.core.clockThread().stop();
        rig.clock.state = RecordClock::countIn;
        rig.core.resetBars();
        rig.clock.msClock = kEarlierTakeMs;
        rig.clock.setBarPosition (0, countInMs - 1);
        rig.core.clockThread().start();
        const bool recording = watch.waitUntil ([&] { return rig.clock.read().state == RecordClock::recording; });
        rig.core.clockThread().stop();
        if (! recording)
        {
            ADD_FAILURE() << "count-in " << ended << " did not end";
            break;
        }
        const auto result = stampedWithin (rig.core, rig.clock.read().msClock);
        if (! result)
        {
            ADD_FAILURE() << "count-in " << ended << ": " << result.message();
            break;
        }
    }
    playing = false;
    player.join();
    rig.core.stopRecording();
    rig.core.setBeatListener (nullptr);
    EXPECT_EQ (ended, kCountIns);
}
