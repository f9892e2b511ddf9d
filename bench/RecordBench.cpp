#include "state/SharedState.h"
#include "state/PianoState.h"
#include "state/RecordClock.h"
#include "scoreview/Record_Into_Score.h"
#include "record/RecordingFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
// One capture call (note-on into the bar in progress) while the timer
// finishes bars, with `bars` bars already recorded. Reports its p99.
void captureWhileBarsFinish (benchmark::State& state)
{
    resetSharedState();
    const int existing = (int) state.range (0);
    Record_Into_Score recorder;
    recorder.startRecording();
    recorder.clockThread().stop(); // the benchmark moves the clock
    recordClock.state = RecordClock::recording;
    int bar = 0, ms = 1, clock = 1;
    auto advance = [&] (int by)
    {
        ms += by;
        clock += by;
        if (ms >= 2000)
        {
            ms = 1;
            ++bar;
        }
        recordClock.setBarPosition (bar, ms);
        recordClock.msClock = clock;
    };
    while (bar < existing)
    {
        advance (97);
        recorder.captureNote (0x90, (uint8_t) (40 + ms % 40));
        recorder.recordNoteOff (40 + ms % 40);
        recorder.timerCallback();
    }

    std::vector<double> ns;
    ns.reserve (1 << 16);
    for (auto _ : state)
    {
        advance (7);
        const auto t0 = std::chrono::steady_clock::now();
        recorder.captureNote (0x90, (uint8_t) (30 + clock % 60));
        const auto t1 = std::chrono::steady_clock::now();
        recorder.recordNoteOff (30 + clock % 60);
        recorder.timerCallback(); // finishes a bar every 2000 ms of clock
        if (ns.size() < ns.capacity())
            ns.push_back (std::chrono::duration<double, std::nano> (t1 - t0).count());
    }
    std::sort (ns.begin(), ns.end());
    if (! ns.empty())
    {
        state.counters["capture_p50_ns"] = ns[ns.size() / 2];
        state.counters["capture_p99_ns"] = ns[ns.size() * 99 / 100];
    }
    recorder.stopRecording();
    resetSharedState();
}
BENCHMARK (captureWhileBarsFinish)->Arg (10)->Arg (8000)->Unit (benchmark::kMicrosecond);

// An hour of playing at 120 BPM: 1800 bars, 8 notes a bar, and their events.
std::vector<uint8_t> oneHour()
{
    std::vector<ScoreBar> bars (1803);
    std::vector<RecordEvent> events;
    for (int b = 0; b < 1800; ++b)
        for (int i = 0; i < 8; ++i)
        {
            ScoreNote n;
            n.key = 30 + (b + i) % 40;
            n.startMs = i * 250;
            n.endMs = i * 250 + 125;
            n.clockMs = b * 1999 + i * 250;
            bars[(size_t) b].notes.push_back (n);
            RecordEvent on, off;
            on.timeMs = n.clockMs;
            on.status = 0x93;
            on.data1 = (uint8_t) (n.key + 21);
            on.data2 = 90;
            off = on;
            off.timeMs += 125;
            off.status = 0x83;
            events.push_back (on);
            events.push_back (off);
        }
    return recordingfile::encode (bars, events, 1800);
}

void decodeOneHour (benchmark::State& state)
{
    const auto bytes = oneHour();
    for (auto _ : state)
    {
        recordingfile::Recording r;
        benchmark::DoNotOptimize (recordingfile::decode (bytes.data(), bytes.size(), r));
    }
    state.SetBytesProcessed (state.iterations() * (int64_t) bytes.size());
    state.counters["file_bytes"] = (double) bytes.size();
}
BENCHMARK (decodeOneHour)->Unit (benchmark::kMillisecond);

// 64 MiB that claim far too much: refused from the counts, unread.
void reject64MiB (benchmark::State& state)
{
    std::vector<uint8_t> bytes (recordingfile::kMaxFileBytes, 0);
    const uint8_t head[] = { 0x12, 0x34, 0x56, 0xFF, 0x55, 0xAA, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0xFF };
    std::copy (std::begin (head), std::end (head), bytes.begin());
    for (auto _ : state)
    {
        recordingfile::Recording r;
        benchmark::DoNotOptimize (recordingfile::decode (bytes.data(), bytes.size(), r));
    }
}
BENCHMARK (reject64MiB)->Unit (benchmark::kMicrosecond);

// 64 MiB of bars that each claim one more note than is there, so the
// reader walks the whole file before refusing it.
void rejectWalked64MiB (benchmark::State& state)
{
    std::vector<ScoreBar> bars (1);
    bars[0].notes.resize ((recordingfile::kMaxFileBytes - 64) / recordingfile::kNoteRecordBytes - 1);
    auto bytes = recordingfile::encode (bars, {}, 0);
    bytes.resize (bytes.size() - 16); // no events section, no bar index
    for (auto _ : state)
    {
        recordingfile::Recording r;
        benchmark::DoNotOptimize (recordingfile::decode (bytes.data(), bytes.size(), r));
    }
    state.SetBytesProcessed (state.iterations() * (int64_t) bytes.size());
}
BENCHMARK (rejectWalked64MiB)->Unit (benchmark::kMillisecond);
} // namespace
