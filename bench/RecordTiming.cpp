// Timing of the record clock on this machine, as figures:
//  - CPU of the clock thread (and of the message thread) over a recording and
//    over its playback;
//  - onsets: the simulated piano performs (both hands, chords, pedal), the
//    recording is played back, and the times the piano receives are compared
//    with the recorded times (and the recorded with the performed).
//  - how often the clock thread woke, how often it ran late (> 20 ms after a
//    tick that acts was due; each such wake re-bases, dropping the delay)
//    and whether any time was dropped.
// Usage: bramwelton_record_timing [seconds, default 60] [--every-tick]
// (--every-tick: the clock thread wakes every millisecond, for comparison)
#include "state/SharedState.h"
#include "base/MidiInOut.h"
#include "scoreview/Record_Into_Score.h"
#include "support/FakeMidiPorts.h"
#include "support/PianoPerformer.h"

#include <juce_events/juce_events.h>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
double cpuMs (clockid_t id)
{
    timespec ts {};
    clock_gettime (id, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

clockid_t threadClock (juce::Thread& t)
{
    clockid_t id {};
    pthread_getcpuclockid ((pthread_t) t.getThreadId(), &id);
    return id;
}

struct Stats
{
    double p50, p99, max, driftPerMinute;
    size_t count;
};

// deltas against times: the drift is the least-squares slope (per minute);
// the errors are what is left after removing that line (constant offset and
// steady drift), as absolute values.
Stats stats (const std::vector<double>& times, const std::vector<double>& deltas)
{
    Stats s {};
    s.count = deltas.size();
    if (deltas.empty())
        return s;
    double mt = 0, md = 0;
    for (size_t i = 0; i < times.size(); ++i)
    {
        mt += times[i];
        md += deltas[i];
    }
    mt /= (double) times.size();
    md /= (double) times.size();
    double num = 0, den = 0;
    for (size_t i = 0; i < times.size(); ++i)
    {
        num += (times[i] - mt) * (deltas[i] - md);
        den += (times[i] - mt) * (times[i] - mt);
    }
    const double slope = den > 0 ? num / den : 0;
    s.driftPerMinute = slope * 60000.0;
    std::vector<double> residual;
    for (size_t i = 0; i < times.size(); ++i)
        residual.push_back (std::abs (deltas[i] - (md + slope * (times[i] - mt))));
    std::sort (residual.begin(), residual.end());
    s.p50 = residual[residual.size() / 2];
    s.p99 = residual[std::min (residual.size() - 1, residual.size() * 99 / 100)];
    s.max = residual.back();
    return s;
}

void print (const char* what, const Stats& s)
{
    std::printf ("%s: %zu onsets, |error| p50 %.3f ms, p99 %.3f ms, max %.3f ms, drift %.3f ms/min\n", what, s.count, s.p50, s.p99,
                 s.max, s.driftPerMinute);
}

void pumpFor (double ms)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

bool isPlayed (uint8_t status) { return (status & 0xF0) == 0x90 || (status & 0xF0) == 0x80 || (status & 0xF0) == 0xB0; }
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    double seconds = 60.0;
    bool everyTick = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::string (argv[i]) == "--every-tick")
            everyTick = true;
        else
            seconds = std::max (2.0, std::atof (argv[i]));
    }
    resetSharedState();

    SimulatedPiano piano;
    piano.silent = true;
    FakeMidiPorts ports;
    ports.addPiano (piano);
    MidiInOut link (ports);
    // Connected as after the handshake: the identity reply and the catalogue's end.
    link.refreshDeviceNames();
    link.connect (piano.name);
    piano.send (hex ("F0 MFR 32 0E 00 F7"));
    piano.send (hex ("F0 MFR 32 0E 7F F7"));
    link.deliverPendingMessages();
    if (! pianoLink.pianoConnected || ! pianoLink.sendingEnabled)
    {
        std::fputs ("the simulated piano did not connect\n", stderr);
        return 1;
    }

    struct Page final : RecordPageTarget
    {
        Record_Into_Score& r;
        explicit Page (Record_Into_Score& rec) : r (rec) {}
        void recordControllerEvent (uint8_t slot, uint8_t s, uint8_t d1, uint8_t d2) override { r.captureMessage (slot, s, d1, d2); }
        void recordIncomingNote (uint8_t s, uint8_t k) override { r.captureNote (s, k); }
    };
    Record_Into_Score recorder;
    recorder.setLink (&link);
    recorder.clockThread().pace = everyTick ? ClockPacer::Pace::everyTick : ClockPacer::Pace::sleepBetween;
    std::printf ("clock: %s\n", everyTick ? "a tick every millisecond" : "sleeping between the ticks that act");
    Page page (recorder);
    link.recordPage = &page;

    // The performance: a melody in the right hand, chords in the left, pedal.
    std::vector<PianoPerformer::Cue> cues;
    const double beat = 500;
    for (double t = 0; t < seconds * 1000 - 1000; t += beat)
    {
        const int bar = (int) (t / 2000);
        PianoPerformer::note (cues, t + 3, t + beat * 0.8, 72 + (int) (t / beat) % 12, 70);
        PianoPerformer::note (cues, t + beat / 2 + 11, t + beat * 0.95, 76 + (int) (t / beat) % 7, 60);
        if ((int) (t / beat) % 4 == 0)
        {
            for (int k : { 48, 52, 55 })
                PianoPerformer::note (cues, t + 1, t + beat * 3.5, k + bar % 5, 50, 1);
            PianoPerformer::controller (cues, t + 20, 64, 127);
            PianoPerformer::controller (cues, t + beat * 3.8, 64, 0);
        }
    }

    // The performer plays them in time order; the comparisons below follow it.
    std::stable_sort (cues.begin(), cues.end(), [] (const auto& a, const auto& b) { return a.ms < b.ms; });

    // ---- the message thread with the page open and nothing running: what
    // the shares below have in common (the score's timer, this loop).
    {
        const double m0 = cpuMs (CLOCK_THREAD_CPUTIME_ID), w0 = juce::Time::getMillisecondCounterHiRes();
        pumpFor (3000);
        std::printf ("idle page: message thread %.3f %% of a core\n",
                     100 * (cpuMs (CLOCK_THREAD_CPUTIME_ID) - m0) / (juce::Time::getMillisecondCounterHiRes() - w0));
    }

    // ---- recording
    const double startWall = juce::Time::getMillisecondCounterHiRes();
    recorder.startRecording();
    auto& thread = recorder.clockThread();
    while (recordClock.state.load() != RecordClock::recording)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    const auto recordClockId = threadClock (recorder.clockThread());
    const double clock0 = cpuMs (recordClockId), main0 = cpuMs (CLOCK_THREAD_CPUTIME_ID);
    const double wall0 = juce::Time::getMillisecondCounterHiRes();
    const auto wakes0 = thread.wakes.load(), late0 = thread.lateWakes.load();
    PianoPerformer performer (piano);
    performer.play (cues);
    pumpFor (seconds * 1000);
    performer.finish();
    const double wallRec = juce::Time::getMillisecondCounterHiRes() - wall0;
    const double clockRec = cpuMs (recordClockId) - clock0, mainRec = cpuMs (CLOCK_THREAD_CPUTIME_ID) - main0;
    const auto wakesRec = thread.wakes.load() - wakes0, lateRec = thread.lateWakes.load() - late0;
    recorder.stopRecording();
    const double threadLife = juce::Time::getMillisecondCounterHiRes() - startWall;
    std::printf ("(msClock stands still for the bar-end tick: %.1f ms a minute at this tempo, shown as drift below)\n", 60000.0 / 1999);
    std::printf ("recording %.1f s: clock thread CPU %.3f %% of a core, message thread %.3f %%, clock wakes %.1f/s, late wakes (re-bases) %lld\n",
                 wallRec / 1000, 100 * clockRec / wallRec, 100 * mainRec / wallRec, wakesRec * 1000.0 / wallRec, (long long) lateRec);
    // A clock that dropped time would run fewer ticks than the thread lived
    // milliseconds (the life here includes the thread's start and join).
    std::printf ("clock ticks run %lld in the thread's life of %.1f ms\n", (long long) thread.ticksRun.load(), threadLife);

    // Recorded against performed: note-ons and controllers in order.
    const auto events = recorder.copyEvents();
    std::vector<double> recTimes, recDeltas;
    {
        size_t e = 0;
        for (size_t i = 0; i < cues.size(); ++i)
        {
            while (e < events.size() && ! (events[e].timeMs > 0 && isPlayed (events[e].status)))
                ++e;
            if (e >= events.size())
                break;
            recTimes.push_back (events[e].timeMs);
            recDeltas.push_back (events[e].timeMs - performer.performedMs()[i]);
            ++e;
        }
    }
    print ("recorded vs performed", stats (recTimes, recDeltas));

    // ---- playback
    ReceiveTimes times (piano);
    recorder.prepareEventPlayback();
    while (recordClock.state.load() != RecordClock::playback)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    const auto playStart = std::chrono::steady_clock::now();
    const auto playClockId = threadClock (recorder.clockThread());
    const double pclock0 = cpuMs (playClockId), pmain0 = cpuMs (CLOCK_THREAD_CPUTIME_ID);
    const double pwall0 = juce::Time::getMillisecondCounterHiRes();
    const auto pwakes0 = thread.wakes.load(), plate0 = thread.lateWakes.load();
    int64_t pwakes = 0, plate = 0;
    // Sampled while the thread lives: its clock goes with it.
    double pclock = 0, pmain = 0, pwall = 0;
    while (recordClock.state.load() == RecordClock::playback)
    {
        pclock = cpuMs (playClockId) - pclock0;
        pmain = cpuMs (CLOCK_THREAD_CPUTIME_ID) - pmain0;
        pwall = juce::Time::getMillisecondCounterHiRes() - pwall0;
        pwakes = thread.wakes.load() - pwakes0;
        plate = thread.lateWakes.load() - plate0;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    std::printf ("playback %.1f s: clock thread CPU %.3f %% of a core, message thread %.3f %%, clock wakes %.1f/s, late wakes (re-bases) %lld\n",
                 pwall / 1000, 100 * pclock / pwall, 100 * pmain / pwall, pwakes * 1000.0 / std::max (1.0, pwall), (long long) plate);
    pumpFor (50);

    std::vector<RecordEvent> played;
    for (auto& e : events)
        if (e.timeMs > 0 && isPlayed (e.status))
            played.push_back (e);
    std::vector<double> pbTimes, pbDeltas;
    // The arrivals in order against the recorded events in order; an event
    // whose arrival fell before the start was taken, or an arrival that is
    // no recorded event (a time-0 setting), is counted and passed over
    // rather than shifting every match after it.
    size_t matched = 0, missed = 0, extra = 0, e = 0;
    const auto same = [] (const auto& a, const RecordEvent& want) { return a.message[0] == want.status && a.message[1] == want.data1; };
    for (auto& a : times.arrivals())
    {
        if (a.at < playStart || a.message.size() < 2 || ! isPlayed (a.message[0]))
            continue;
        size_t k = e;
        while (k < played.size() && k < e + 4 && ! same (a, played[k]))
            ++k;
        if (k >= played.size() || k >= e + 4)
        {
            ++extra;
            continue;
        }
        missed += k - e;
        const auto& want = played[k];
        e = k + 1;
        ++matched;
        pbTimes.push_back (want.timeMs);
        pbDeltas.push_back (std::chrono::duration<double, std::milli> (a.at - playStart).count() - want.timeMs);
    }
    missed += played.size() - e;
    print ("received vs recorded", stats (pbTimes, pbDeltas));
    std::printf ("events recorded %zu, played back and matched %zu, not matched %zu, arrivals matching none %zu, performed %zu\n",
                 played.size(), matched, missed, extra, cues.size());

    recorder.stopThreads();
    link.recordPage = nullptr;
    resetSharedState();
    return 0;
}
