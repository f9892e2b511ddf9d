#include "record/TimeThread.h"

#include "state/RhythmFlags.h"

#if JUCE_LINUX
 #include <sys/prctl.h>
#endif

#include <algorithm>
#include <chrono>
#include <utility>

namespace
{
// A click sounds only with a link, and then with the metronome switch on or
// in the count-in bar of a lesson.
bool clickAllowed (const ClockFields& f, const TickSinks& out)
{
    return out.hasLink() && (recordMetronomeOn.load (std::memory_order_relaxed) != 0 || f.playbackBarCount == 1);
}

void raise (const ClockFields& f, TickSinks& out, bool accent)
{
    if (clickAllowed (f, out))
        out.click (accent);
}

void finishPlayback (ClockFields& f, RecordClock& clock)
{
    clock.state.store (RecordClock::playbackFinished);
    f.barMsCounter = 1;
    f.countInPending = 1;
}

void playbackTick (ClockFields& f, RecordClock& clock, TickSinks& out, bool lesson, int32_t m, int32_t n)
{
    if (lesson)
    {
        if (f.barMsCounter == 1)
        {
            ++f.playbackBarCount;
            raise (f, out, true);
        }
        if ((int64_t) f.barMsCounter == (int64_t) m * n)
        {
            f.barMsCounter = 0;
            f.countInPending = 0;
        }
        if (f.barMsCounter != 0 && f.barMsCounter % m == 0)
            raise (f, out, false);
        ++f.barMsCounter;
        if (f.countInPending != 0)
            return; // msClock stands still through the count-in bar
    }

    const auto count = (int32_t) f.events.size();
    if (f.playIndex >= count)
    {
        clock.state.store (RecordClock::playbackFinished);
        return;
    }

    const int64_t now = clock.msClock.load (std::memory_order_relaxed);
    while (f.playIndex < count)
    {
        const auto& e = f.events[(size_t) f.playIndex];
        // An event more than 5 ms late stalls the playback until it is stopped.
        if (e.timeMs > now || now - e.timeMs > 5)
            break;
        TimeThread::playEvent (f, clock, out, e.status, e.data1, e.data2);
        const auto playedTime = e.timeMs;
        ++f.playIndex;
        clock.nextEventIndex.store (f.playIndex, std::memory_order_relaxed);
        if (f.playIndex >= count)
        {
            finishPlayback (f, clock);
            return; // msClock stays on the last event's time
        }
        if (f.events[(size_t) f.playIndex].timeMs != playedTime)
            break;
    }
    clock.msClock.store ((int32_t) (now + 1), std::memory_order_relaxed);
}
} // namespace

void armClockStart (ClockFields& f)
{
    f.playIndex = 0;
    f.playbackBarCount = 0;
}

void TimeThread::countInClick (const ClockFields& f, TickSinks& out, int beat)
{
    raise (f, out, beat == 0);
}

void TimeThread::playEvent (ClockFields& f, const RecordClock& clock, TickSinks& out, uint8_t status, uint8_t data1, uint8_t data2)
{
    if (! out.hasLink())
        return;
    if (f.handMode == 0)
    {
        out.send (status, data1, data2);
        return;
    }

    const bool right = (int) (status & 0x0F) == clock.rightHandChannel.load (std::memory_order_relaxed);
    auto& hand = right ? f.right : f.left;
    const uint8_t bit = right ? 2 : 1;
    if ((f.handMask.load (std::memory_order_relaxed) & bit) != 0)
    {
        out.send ((uint8_t) (status & 0xF0), data1, data2);
    }
    else
    {
        // A muted hand: whatever it holds is released. sendRaw drops these
        // when the piano is not connected; the slots empty in any case.
        for (auto& key : hand.keys)
        {
            if (key != ClockFields::kEmptySlot)
                out.send (0x80, key, 0);
            key = ClockFields::kEmptySlot;
        }
    }

    const auto kind = status & 0xF0;
    if (kind == 0x90)
    {
        if (hand.next >= ClockFields::kHeldSlots)
            hand.next = 0;
        hand.keys[hand.next++] = data1;
    }
    else if (kind == 0x80)
    {
        for (auto& key : hand.keys)
            if (key == data1)
                key = ClockFields::kEmptySlot;
    }
}

void TimeThread::tick (ClockFields& f, RecordClock& clock, TickSinks& out)
{
    const auto state = clock.state.load (std::memory_order_relaxed);
    const auto s = state & ~0x80;
    const int32_t m = f.barInfo.msPerBeat > 0 ? f.barInfo.msPerBeat : 1;
    const int32_t n = f.barInfo.beatsPerBar > 0 ? f.barInfo.beatsPerBar : 1;

    if (s == RecordClock::playbackFinished)
    {
        f.barMsCounter = 1;
        f.countInPending = 1;
        return;
    }
    if (s == RecordClock::playback)
    {
        playbackTick (f, clock, out, (state & 0x80) != 0, m, n);
        return;
    }

    const auto pos = clock.readBarPosition();
    const auto msClock = clock.msClock.load (std::memory_order_relaxed);
    const int32_t q = pos.msInBar / m, r = pos.msInBar % m;

    if (s == RecordClock::countIn)
    {
        if (r == 0 && q >= n)
        {
            clock.msClock.store (1, std::memory_order_relaxed);
            clock.setBarPosition (pos.bar, 1);
            clock.state.store (RecordClock::recording);
            raise (f, out, true);
            return;
        }
        if (r == 0)
            countInClick (f, out, q);
    }
    else if (s == RecordClock::recording)
    {
        if (q >= n)
        {
            // The bar line: msClock does not move on this tick.
            clock.setBarPosition (pos.bar + 1, 1);
            raise (f, out, true);
            return;
        }
        if (r == 0)
            raise (f, out, false);
    }
    clock.msClock.store (msClock + 1, std::memory_order_relaxed);
    clock.setBarPosition (pos.bar, pos.msInBar + 1);
}

namespace
{
// Ticks from an examined value v until the first examined value that is a
// multiple of m (m >= 1), v itself included.
int64_t toMultiple (int64_t v, int64_t m)
{
    const auto x = ((v % m) + m) % m;
    return x == 0 ? 0 : m - x;
}

bool isRecordingState (int32_t state)
{
    const auto s = state & ~0x80;
    return s == RecordClock::countIn || s == RecordClock::recording;
}

// Passes a wake-up's ticks on to the sinks and notes whether any clicked:
// telling of a click posts a message, which a tick must not do.
class ClickNoter final : public TickSinks
{
public:
    explicit ClickNoter (TickSinks& s) : to (s) {}
    bool hasLink() const override { return to.hasLink(); }
    void send (uint8_t status, uint8_t data1, uint8_t data2) override { to.send (status, data1, data2); }
    void click (bool accent) override
    {
        to.click (accent);
        clicked = true;
    }
    bool clicked = false;

private:
    TickSinks& to;
};
} // namespace

int64_t TimeThread::quietTicksAfter (const ClockFields& f, const RecordClock& clock)
{
    // Each case reads what tick() would examine next and finds the first
    // value at which it sends, clicks, counts or changes state.
    const auto state = clock.state.load (std::memory_order_relaxed);
    const auto s = state & ~0x80;
    const int64_t m = f.barInfo.msPerBeat > 0 ? f.barInfo.msPerBeat : 1;
    const int64_t n = f.barInfo.beatsPerBar > 0 ? f.barInfo.beatsPerBar : 1;
    constexpr auto cap = ClockPacer::kMaxQuietTicks;

    if (s == RecordClock::playbackFinished)
        return f.barMsCounter == 1 && f.countInPending == 1 ? cap : 0;

    if (s == RecordClock::playback)
    {
        int64_t quiet = cap;
        if ((state & 0x80) != 0)
        {
            // The lesson's beat counter: a bar starts at 1, beats at
            // multiples of m, the bar ends at m * n.
            const int64_t b = f.barMsCounter;
            if (b <= 1)
                quiet = 1 - b;
            else
                quiet = std::min (toMultiple (b, m), b <= m * n ? m * n - b : cap);
            if (f.countInPending != 0)
                return std::min (quiet, cap); // no event is looked at before the count-in bar ends
        }
        if (f.playIndex >= (int32_t) f.events.size())
            return 0;
        const int64_t now = clock.msClock.load (std::memory_order_relaxed);
        const int64_t due = f.events[(size_t) f.playIndex].timeMs;
        if (now - due > 5)
            return std::min (quiet, cap); // stalled: it never plays
        return std::min ({ quiet, std::max<int64_t> (0, due - now), cap });
    }

    const int64_t p = clock.readBarPosition().msInBar;
    if (s == RecordClock::countIn)
        return std::min (toMultiple (p, m), cap);
    if (s == RecordClock::recording)
        return p >= m * n ? 0 : std::min ({ toMultiple (p, m), m * n - p, cap });
    return cap; // any other state only counts
}

RecordClock::Segment TimeThread::segmentAfter (const ClockFields& f, const RecordClock& clock, int64_t dueNs, int64_t quietTicks)
{
    RecordClock::Segment seg;
    seg.dueNs = dueNs;
    seg.quietTicks = quietTicks;
    const auto pos = clock.readBarPosition();
    seg.at.state = clock.state.load (std::memory_order_relaxed);
    seg.at.msClock = clock.msClock.load (std::memory_order_relaxed);
    seg.at.bar = pos.bar;
    seg.at.msInBar = pos.msInBar;
    seg.at.nextEventIndex = clock.nextEventIndex.load (std::memory_order_relaxed);
    const auto s = seg.at.state & ~0x80;
    if (s == RecordClock::playbackFinished)
        return seg;
    if (s == RecordClock::playback)
    {
        seg.msClockSlope = (seg.at.state & 0x80) == 0 || f.countInPending == 0 ? 1 : 0;
        return seg;
    }
    seg.msClockSlope = seg.msInBarSlope = 1;
    return seg;
}

//==============================================================================
void ClockPacer::begin (int64_t nowNs)
{
    base = nowNs;
    next = acting = 0;
}

int64_t ClockPacer::runDue (int64_t nowNs)
{
    int64_t lastDue = nowNs < base ? -1 : (nowNs - base) / kTickNs;
    const auto actingDueNs = base + acting * kTickNs;
    if (lastDue >= acting && nowNs - actingDueNs > kLateNs)
    {
        // Held up: catching up would play everything that fell due meanwhile
        // at one instant. The clock goes on from the tick that acts, where a
        // sleeping clock's readers saw it stop.
        ++lateWakes;
        base += nowNs - actingDueNs;
        lastDue = acting;
    }

    const auto stateBefore = clock.state.load (std::memory_order_relaxed);
    const auto posBefore = clock.readBarPosition();
    const int32_t m = fields.barInfo.msPerBeat > 0 ? fields.barInfo.msPerBeat : 1;
    ClickNoter noter (out);
    while (next <= lastDue)
    {
        TimeThread::tick (fields, clock, noter);
        ++next;
        ++ticksRun;
    }
    if (next == 0)
        return base;

    // Both paces track the tick that acts, so a hold-up re-bases both alike.
    if (next > acting)
        acting = next + TimeThread::quietTicksAfter (fields, clock);
    const auto quiet = pace == Pace::sleepBetween ? acting - next : 0;
    clock.publish (TimeThread::segmentAfter (fields, clock, base + (next - 1) * kTickNs, quiet));
    if (noter.clicked)
        out.clicksRaised();

    // A beat's tick leaves msInBar one past the beat, a bar line's leaves it
    // at 1: the beat before msInBar changes at the very ticks that click.
    const auto stateAfter = clock.state.load (std::memory_order_relaxed);
    const auto posAfter = clock.readBarPosition();
    if (stateAfter != stateBefore
        || (isRecordingState (stateAfter) && (posAfter.bar != posBefore.bar || (posAfter.msInBar - 1) / m != (posBefore.msInBar - 1) / m)))
        out.beatPassed();
    return base + (next + quiet) * kTickNs;
}

//==============================================================================
TimeThread::TimeThread (RecordClock& c, RecordClickFlags& flags) : juce::Thread ("Metro Thread1"), clock (c), clickFlags (flags) {}

TimeThread::~TimeThread()
{
    stop();
}

void TimeThread::start()
{
    stop();
    armClockStart (fields);
    {
        const std::lock_guard<std::mutex> l (wakeLock);
        stopRequested = false;
    }
    // The clock keeps time best with a real-time policy; where the system
    // does not allow one, the highest ordinary priority.
    juce::Thread::RealtimeOptions options;
    options.priority = 10;
    if (! startRealtimeThread (options))
        startThread (juce::Thread::Priority::highest);
}

void TimeThread::stop()
{
    {
        const std::lock_guard<std::mutex> l (wakeLock);
        stopRequested = true;
    }
    wake.notify_all();
    stopThread (2000);
}

void TimeThread::send (uint8_t status, uint8_t data1, uint8_t data2)
{
    if (auto* l = link.load (std::memory_order_relaxed))
        l->sendRaw (status, data1, data2);
}

void TimeThread::click (bool accent)
{
    (accent ? clickFlags.accentClick : clickFlags.normalClick).store (1, std::memory_order_relaxed);
}

void TimeThread::clicksRaised()
{
    // The listener takes both flags at each message, so one message covers
    // every click of the wake-up.
    clickFlags.clicked.sendChangeMessage();
}

void TimeThread::beatPassed()
{
    if (auto* listener = beatListener.load (std::memory_order_acquire))
        listener->clockBeat();
}

void TimeThread::run()
{
#if JUCE_LINUX
    // Wake at the due time, not up to the default 50 us slack after it.
    prctl (PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    ClockPacer pacer (fields, clock, *this, pace.load());
    pacer.begin (RecordClock::steadyNowNs());
    int64_t lateTold = 0;
    const auto publishCounters = [&]
    {
        ticksRun.store (pacer.ticksRun, std::memory_order_relaxed);
        lateWakes.fetch_add (pacer.lateWakes - std::exchange (lateTold, pacer.lateWakes), std::memory_order_relaxed);
        wakes.fetch_add (1, std::memory_order_relaxed);
    };

    std::unique_lock<std::mutex> l (wakeLock);
    while (! stopRequested && ! threadShouldExit())
    {
        l.unlock();
        const auto dueNs = pacer.runDue (RecordClock::steadyNowNs());
        publishCounters();
        l.lock();
        wake.wait_until (l, std::chrono::steady_clock::time_point (std::chrono::nanoseconds (dueNs)),
                         [this] { return stopRequested; });
    }
    l.unlock();
    // What a thread ticking every millisecond would have done by the stop.
    pacer.runDue (RecordClock::steadyNowNs());
    publishCounters();
    clock.endSegment();
}
