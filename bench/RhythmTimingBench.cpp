// How exactly the rhythm and the metronome sound in time. A fake real-time
// device pulls 512-frame blocks at 48 kHz from the synthesiser's audio source
// at the pace of a real device and keeps what it renders; the rhythm page's
// thread, its drain and the tempo panel run for real. The kit is replaced by
// short bursts, so every hit's onset is found exactly in the audio, and the
// onsets are compared with a grid made from the style file and the shown tempo.
//
//     bramwelton_rhythm_timing style|styleB|fill|ending|metronome BPM [SECONDS]
//     bramwelton_rhythm_timing change BPM NEW_BPM [SECONDS]
//
// "change" plays pattern A at BPM and, half-way through the run and in the
// middle of a bar, sets the tempo control to NEW_BPM.
//
// prints one line: p50/p99/max onset error after removing the constant
// latency, drift over the run, dropped and doubled hits, the time from the
// press to the first hit, and the CPU time of the rhythm thread and of the
// message thread per second. The grid comes from the style file's ticks and
// the tempo the control shows, not from the engine.
#include "rhythm/OfflineRhythm.h"
#include "rhythm/RhythmEngine.h"
#include "pages/drumwindow.h"
#include "widgets/AudioSynthesiserDemo.h"

#include <juce_events/juce_events.h>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kBurstFrames = 24;
constexpr float kThreshold = 0.01f;

// A machine without outputs: the synthesiser opens nothing of its own.
class NoOutputs final : public juce::AudioIODeviceType
{
public:
    NoOutputs() : juce::AudioIODeviceType ("none") {}
    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return {}; }
    int getDefaultDeviceIndex (bool) const override { return -1; }
    int getIndexOfDevice (juce::AudioIODevice*, bool) const override { return -1; }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override { return nullptr; }
};

juce::MemoryBlock burstWav()
{
    // 16-bit mono at the device rate: kBurstFrames frames at 0.8, then silence.
    juce::MemoryOutputStream out;
    const int frames = kBurstFrames + 8;
    out.write ("RIFF", 4);
    out.writeInt (36 + frames * 2);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (1);
    out.writeInt ((int) kRate);
    out.writeInt ((int) kRate * 2);
    out.writeShort (2);
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt (frames * 2);
    for (int i = 0; i < frames; ++i)
        out.writeShort (i < kBurstFrames ? (short) 26214 : (short) 0);
    return out.getMemoryBlock();
}

double threadCpuSeconds (clockid_t clock)
{
    timespec ts {};
    clock_gettime (clock, &ts);
    return (double) ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Pulls blocks at the pace of a device whose clock is the steady clock.
class PacedDevice
{
public:
    PacedDevice (juce::AudioSource& s, double seconds) : source (s)
    {
        rendered.reserve ((size_t) (seconds * kRate) + kBlock * 4);
        source.prepareToPlay (kBlock, kRate);
    }

    void start()
    {
        worker = std::thread ([this]
        {
            juce::AudioBuffer<float> buffer (2, kBlock);
            const auto t0 = std::chrono::steady_clock::now();
            // Both clocks are the monotonic clock: frame i renders at firstBlockMs + i / rate.
            firstBlockMs = juce::Time::getMillisecondCounterHiRes();
            for (long long k = 0; ! stop.load(); ++k)
            {
                std::this_thread::sleep_until (t0 + std::chrono::nanoseconds ((long long) (k * kBlock * 1e9 / kRate)));
                juce::AudioSourceChannelInfo info (&buffer, 0, kBlock);
                source.getNextAudioBlock (info);
                for (int i = 0; i < kBlock; ++i)
                    rendered.push_back (buffer.getSample (0, i) + buffer.getSample (1, i));
            }
        });
    }

    void finish()
    {
        stop = true;
        worker.join();
    }

    std::vector<float> rendered; // the device thread's until finish()
    std::atomic<double> firstBlockMs { 0.0 };

private:
    juce::AudioSource& source;
    std::atomic<bool> stop { false };
    std::thread worker;
};

std::vector<double> onsetsSeconds (const std::vector<float>& audio)
{
    std::vector<double> out;
    int quiet = 1 << 30;
    for (size_t i = 0; i < audio.size(); ++i)
    {
        if (std::abs (audio[i]) > kThreshold)
        {
            if (quiet >= kBurstFrames)
                out.push_back ((double) i / kRate);
            quiet = 0;
        }
        else
        {
            ++quiet;
        }
    }
    return out;
}

// The beat the tempo control shows, independent of the engine: a shown 200
// plays as 199 by design.
double shownBeatSeconds (int shownBpm)
{
    return 60.0 / (shownBpm == 200 ? 199 : shownBpm);
}

// What the run plays: pattern A, pattern B, a fill into B, or an ending,
// each asked for before the start; or the metronome in 4/4.
enum class Part { a, b, fill, ending, metronome };

// The times (s from the start) of the style's hits, from the style files'
// ticks as JUCE's MidiFile reads them and the shown tempo; a pattern repeats
// every whole bar after its last event, a fill holds its bar alone and B
// goes on under it from its own second bar. Nothing of the engine.
// A tempo change: from changeTick on, each tick lasts as the new shown tempo
// makes it.
struct TempoChange
{
    long long changeTick = -1; // none
    int newShownBpm = 0;
};

std::vector<double> idealStyleHits (Part part, int shownBpm, double seconds, TempoChange change = {})
{
    const auto fileOf = [] (int i) { return rhythmtest::readStyleTicks (RhythmStyleTable[(size_t) i]); };
    const auto pattern = fileOf (part == Part::a ? 0 : part == Part::ending ? 3 : 2);
    const double before = shownBeatSeconds (shownBpm) / pattern.ppq;
    const double after = change.changeTick < 0 ? before : shownBeatSeconds (change.newShownBpm) / pattern.ppq;
    const auto timeOf = [&] (long long tick)
    {
        return change.changeTick < 0 || tick <= change.changeTick
                   ? (double) tick * before
                   : (double) change.changeTick * before + (double) (tick - change.changeTick) * after;
    };
    const double tickSeconds = before;
    std::vector<double> hits;
    if (part == Part::ending)
    {
        for (int t : pattern.noteOnTicks)
            hits.push_back (t * tickSeconds);
        return rhythmtest::uniqueTimes (hits, 0.001);
    }
    int firstTick = 0;
    if (part == Part::fill)
    {
        const auto fill = fileOf (1);
        for (int t : fill.noteOnTicks)
            if (t < fill.barTicks)
                hits.push_back (t * tickSeconds);
        firstTick = fill.barTicks;
    }
    for (long long loop = 0; timeOf (loop * pattern.loopTicks) < seconds; ++loop)
        for (int t : pattern.noteOnTicks)
        {
            const long long tick = loop * pattern.loopTicks + t;
            if (tick >= firstTick && timeOf (tick) < seconds)
                hits.push_back (timeOf (tick));
        }
    // Hits in the same instant sound as one onset.
    return rhythmtest::uniqueTimes (hits, 0.001);
}

double percentile (std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    return v[(size_t) std::min ((double) v.size() - 1, std::floor (p * (double) (v.size() - 1) + 0.5))];
}

// Each ideal hit matched to the nearest onset, the first onset taken as the
// first hit; a hit without an onset within 20 ms is dropped.
struct Match
{
    double start = 0.0;
    std::vector<double> offsets, times;
    std::vector<int> used;
    int dropped = 0;

    double worstErrorMs() const
    {
        const double latency = percentile (offsets, 0.5);
        double worst = 0.0;
        for (double o : offsets)
            worst = std::max (worst, std::abs (o - latency) * 1000.0);
        return worst;
    }
};

Match matchOnsets (const std::vector<double>& ideal, const std::vector<double>& onsets)
{
    Match m;
    m.start = onsets.front() - ideal.front();
    m.used.assign (onsets.size(), 0);
    size_t j = 0;
    for (double e : ideal)
    {
        const double want = e + m.start;
        while (j + 1 < onsets.size() && onsets[j + 1] <= want)
            ++j;
        size_t best = j;
        if (j + 1 < onsets.size() && std::abs (onsets[j + 1] - want) < std::abs (onsets[j] - want))
            best = j + 1;
        if (std::abs (onsets[best] - want) > 0.020)
        {
            ++m.dropped;
            continue;
        }
        ++m.used[best];
        m.offsets.push_back (onsets[best] - e);
        m.times.push_back (e);
    }
    return m;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s style|styleB|fill|ending|metronome BPM [SECONDS] | change BPM NEW_BPM [SECONDS]\n", argv[0]);
        return 2;
    }
    const juce::String mode (argv[1]);
    const bool changing = mode == "change";
    if (changing && argc < 4)
    {
        std::fprintf (stderr, "usage: %s change BPM NEW_BPM [SECONDS]\n", argv[0]);
        return 2;
    }
    const Part part = mode == "style" || changing ? Part::a : mode == "styleB" ? Part::b : mode == "fill" ? Part::fill
                    : mode == "ending" ? Part::ending : Part::metronome;
    const bool style = part != Part::metronome;
    const int bpm = juce::String (argv[2]).getIntValue();
    const int newBpm = changing ? juce::String (argv[3]).getIntValue() : bpm;
    const int secondsArg = changing ? 4 : 3;
    const double seconds = argc > secondsArg ? juce::String (argv[secondsArg]).getDoubleValue() : 60.0;

    juce::ScopedJuceInitialiser_GUI gui;
    auto synth = std::make_unique<AudioSynthesiserDemo_new> (std::make_unique<NoOutputs>());

    // The probe kit: the same burst on every note the page or panel plays.
    const auto burst = burstWav();
    std::vector<sound::KitEntry> probe;
    for (int note = 0; note < 88; ++note)
        probe.push_back ({ note, static_cast<const char*> (burst.getData()), (int) burst.getSize(), note });
    synth->synthAudioSource.setUsingSampledSound (probe.data(), probe.size());

    auto page = std::make_unique<drumwindow>();
    page->setSynth (synth.get());
    auto pump = [] (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); };
    pump (50);
    page->tempoControl().setValue (bpm);
    pump (50);

    PacedDevice device (synth->synthAudioSource, seconds);
    device.start();
    pump (200); // the device's clock settles

    const int shownBpm = page->tempoControl().getValue();
    TimeRunforDrum& thread = style ? page->rhythm() : page->tempoPanel().metronome();
    if (part == Part::b)
        page->buttonB().triggerClick();
    else if (part == Part::fill)
        page->fillButton().triggerClick();
    else if (part == Part::ending)
        page->endButton().triggerClick();
    pump (20);
    const double pressedMs = juce::Time::getMillisecondCounterHiRes();
    if (style)
        page->startStopButton().triggerClick();
    else
        page->metronomeButton().triggerClick();
    pump (20);
    if (! thread.isThreadRunning())
    {
        std::fprintf (stderr, "the thread did not start\n");
        return 1;
    }
    clockid_t rhythmClock {};
    pthread_getcpuclockid ((pthread_t) thread.getThreadId(), &rhythmClock);
    const double rhythmCpu0 = threadCpuSeconds (rhythmClock);
    const double messageCpu0 = threadCpuSeconds (CLOCK_THREAD_CPUTIME_ID);
    const double wall0 = juce::Time::getMillisecondCounterHiRes();

    // Half-way, a beat and a half into a bar by the wall clock (where exactly
    // the change lands is found from the audio below).
    const double barMs = 4.0 * 1000.0 * shownBeatSeconds (shownBpm);
    const double changeAtMs = (std::floor (seconds * 500.0 / barMs) + 0.375) * barMs;
    double changedMs = -1.0;
    int newShownBpm = shownBpm;
    while (juce::Time::getMillisecondCounterHiRes() - wall0 < (seconds + 0.5) * 1000.0)
    {
        if (changing && changedMs < 0.0 && juce::Time::getMillisecondCounterHiRes() - pressedMs >= changeAtMs)
        {
            changedMs = juce::Time::getMillisecondCounterHiRes();
            page->tempoControl().setValue (newBpm);
            newShownBpm = page->tempoControl().getValue();
        }
        pump (changing && changedMs < 0.0 ? 2 : 50);
    }

    const double wall = (juce::Time::getMillisecondCounterHiRes() - wall0) / 1000.0;
    const double rhythmCpu = threadCpuSeconds (rhythmClock) - rhythmCpu0;
    const double messageCpu = threadCpuSeconds (CLOCK_THREAD_CPUTIME_ID) - messageCpu0;
    page->stopAndReset();
    pump (100);
    device.finish();
    page.reset();

    // The grid the tempo gives, from the first onset on.
    const auto onsets = onsetsSeconds (device.rendered);
    std::vector<double> ideal;
    long long changeTick = -1;
    if (changing)
    {
        // The tick the new tempo takes effect on is the one whose grid the
        // audio fits best, among the ticks within 150 ms after the press: a
        // wrong tempo before or after it fits none of them.
        const auto ppq = rhythmtest::readStyleTicks (RhythmStyleTable[0]).ppq;
        const double pressedAt = (changedMs - pressedMs) / 1000.0;
        const double tick = shownBeatSeconds (shownBpm) / ppq;
        double bestScore = 1e300;
        if (onsets.empty())
        {
            std::fprintf (stderr, "nothing was heard\n");
            return 1;
        }
        for (long long k = (long long) ((pressedAt - 0.05) / tick); k * tick <= pressedAt + 0.150; ++k)
        {
            const auto grid = idealStyleHits (part, shownBpm, seconds, { k, newShownBpm });
            const auto m = matchOnsets (grid, onsets);
            const double score = m.dropped * 1000.0 + m.worstErrorMs();
            if (score < bestScore)
                bestScore = score, changeTick = k, ideal = grid;
        }
    }
    else if (style)
    {
        ideal = idealStyleHits (part, shownBpm, seconds);
    }
    else
    {
        const double period = shownBeatSeconds (shownBpm); // 4/4: one click a beat
        for (double t = 0.0; t < seconds; t += period)
            ideal.push_back (t);
    }
    if (onsets.empty() || ideal.empty())
    {
        std::fprintf (stderr, "nothing was heard\n");
        return 1;
    }

    // The constant latency is the median offset.
    const auto match = matchOnsets (ideal, onsets);
    const double start = match.start;
    const auto& offsets = match.offsets;
    const auto& times = match.times;
    const auto& used = match.used;
    const int dropped = match.dropped;
    std::vector<double> errors;
    const double latency = percentile (offsets, 0.5);
    for (size_t i = 0; i < offsets.size(); ++i)
    {
        errors.push_back (std::abs (offsets[i] - latency) * 1000.0);
        if (std::getenv ("BRAMWELTON_TIMING_DETAIL") != nullptr && errors.back() > 1.0)
            std::fprintf (stderr, "hit at %.3f s off by %+.3f ms\n", times[i], (offsets[i] - latency) * 1000.0);
    }
    // An onset no hit accounts for, within the run, is a hit played twice
    // (or one never asked for).
    int doubled = 0;
    const double end = ideal.back() + start + 0.010;
    for (size_t i = 0; i < onsets.size() && onsets[i] <= end; ++i)
        doubled += used[i] == 0 ? 1 : used[i] - 1;

    // Drift: how far the median offset of the last quarter of the run lies
    // from that of the first, per minute (medians, so that a few late hits
    // do not pass for drift).
    std::vector<double> early, late;
    for (size_t i = 0; i < offsets.size(); ++i)
    {
        if (times[i] < seconds / 4)
            early.push_back (offsets[i]);
        else if (times[i] >= seconds * 3 / 4)
            late.push_back (offsets[i]);
    }
    // An ending is over before the last quarter: it has no drift to show.
    const double slope = early.empty() || late.empty() ? 0.0 : (percentile (late, 0.5) - percentile (early, 0.5)) / (seconds * 3 / 4);

    // From the press to the first sound rendered (the device's own output latency comes on top).
    const double startToFirstHitMs = device.firstBlockMs.load() + onsets.front() * 1000.0 - pressedMs;
    if (changing)
    {
        // Where the change landed: its tick in the bar, and how long after
        // the press that tick was due.
        const auto a = rhythmtest::readStyleTicks (RhythmStyleTable[0]);
        const double tickMs = 1000.0 * shownBeatSeconds (shownBpm) / a.ppq;
        std::printf ("change   %3d to %3d BPM at tick %lld (tick %lld of its bar), due %.1f ms after the press; ",
                     shownBpm, newShownBpm, changeTick, changeTick % a.barTicks,
                     (double) changeTick * tickMs - (changedMs - pressedMs));
    }
    std::printf ("%-9s %3d BPM  hits %5zu  p50 %.3f ms  p99 %.3f ms  max %.3f ms  drift %+.3f ms/min  "
                 "dropped %d  doubled %d  latency %.1f ms  start to first hit %.1f ms  rhythm thread %.2f %% of a core  "
                 "message thread %.2f %%\n",
                 mode.toRawUTF8(), shownBpm, ideal.size(), percentile (errors, 0.5), percentile (errors, 0.99),
                 errors.empty() ? 0.0 : *std::max_element (errors.begin(), errors.end()), slope * 60000.0, dropped,
                 doubled, latency * 1000.0, startToFirstHitMs, 100.0 * rhythmCpu / wall, 100.0 * messageCpu / wall);
    return 0;
}
