// Reading (and merging into one tick-ordered list) every file of the
// openttd-openmsx corpus: MidiFileReader against juce::MidiFile on the same
// bytes, in one run so the figures sit side by side.
#include "midifile/MidiFileReader.h"
#include "rhythm/OpenMsxCorpus.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
// The corpus is loaded once, on the first call, as a function-local static shared by all four
// benchmarks, so loading is never timed.
const std::vector<rhythmtest::CorpusFile>& corpus()
{
    static const auto files = rhythmtest::loadOpenMsxCorpus();
    return files;
}

// When the corpus is empty, the benchmark is marked skipped and its caller returns before the
// timing loop.
bool prepare (benchmark::State& state)
{
    if (corpus().empty())
    {
        state.SkipWithError ("openttd-openmsx is not installed");
        return false;
    }
    return true;
}

// Bytes processed is the iteration count times the corpus's total bytes; the events counter holds
// one pass's count, since each pass resets it.
void finish (benchmark::State& state, int64_t eventsPerPass)
{
    int64_t bytes = 0;
    for (const auto& file : corpus())
        bytes += (int64_t) file.bytes.size();
    state.SetBytesProcessed (state.iterations() * bytes);
    state.counters["files"] = (double) corpus().size();
    state.counters["events"] = (double) eventsPerPass;
}

void BM_MidiFileReader_Read (benchmark::State& state)
{
    if (! prepare (state))
        return;
    MidiFileReader reader;
    int64_t events = 0;
    for (auto _ : state)
    {
        // Reset each pass so that events ends as the count for one pass, not a running total.
        events = 0;
        for (const auto& file : corpus())
        {
            // One reader is reused for every file; loadFromMemory is given each file's bytes and
            // size in turn.
            reader.loadFromMemory (file.bytes.data(), (uint32_t) file.bytes.size());
            for (const auto& track : reader.getTracks())
                events += (int64_t) track->events.size();
            benchmark::DoNotOptimize (reader.getConductor());
        }
    }
    finish (state, events);
}

void BM_JuceMidiFile_Read (benchmark::State& state)
{
    if (! prepare (state))
        return;
    int64_t events = 0;
    for (auto _ : state)
    {
        events = 0;
        for (const auto& file : corpus())
        {
            // The false flag tells MemoryInputStream not to keep its own copy, so it reads the
            // corpus bytes in place.
            juce::MemoryInputStream in (file.bytes.data(), file.bytes.size(), false);
            juce::MidiFile midi;
            midi.readFrom (in);
            // Counting starts at track 1, leaving track 0's events out of the count, though it is
            // still read.
            for (int t = 1; t < midi.getNumTracks(); ++t)
                events += midi.getTrack (t)->getNumEvents();
            benchmark::DoNotOptimize (midi.getNumTracks());
        }
    }
    finish (state, events);
}

void BM_MidiFileReader_ReadAndMerge (benchmark::State& state)
{
    if (! prepare (state))
        return;
    MidiFileReader reader;
    int64_t events = 0;
    for (auto _ : state)
    {
        events = 0;
        for (const auto& file : corpus())
        {
            reader.loadFromMemory (file.bytes.data(), (uint32_t) file.bytes.size());
            // The merged list is one sequence; its event count is what this benchmark reports.
            const auto merged = reader.mergeTracks();
            events += (int64_t) merged->events.size();
            benchmark::DoNotOptimize (merged.get());
        }
    }
    finish (state, events);
}

void BM_JuceMidiFile_ReadAndMerge (benchmark::State& state)
{
    if (! prepare (state))
        return;
    int64_t events = 0;
    for (auto _ : state)
    {
        events = 0;
        for (const auto& file : corpus())
        {
            juce::MemoryInputStream in (file.bytes.data(), file.bytes.size(), false);
            juce::MidiFile midi;
            midi.readFrom (in);
            juce::MidiMessageSequence merged;
            // Every track, track 0 included, is added with no time offset, unlike the count in the
            // read-only JUCE benchmark.
            for (int t = 0; t < midi.getNumTracks(); ++t)
                merged.addSequence (*midi.getTrack (t), 0.0);
            events += merged.getNumEvents();
            benchmark::DoNotOptimize (merged.getNumEvents());
        }
    }
    finish (state, events);
}
} // namespace

// Milliseconds, since one iteration reads the whole corpus.
BENCHMARK (BM_MidiFileReader_Read)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_JuceMidiFile_Read)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MidiFileReader_ReadAndMerge)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_JuceMidiFile_ReadAndMerge)->Unit (benchmark::kMillisecond);
