/*
 * Renders what a rhythm engine plays into a sample buffer on a simulated clock, so tests can
 * measure where each hit sounds. run steps three kinds of event in time order: device callbacks
 * that render blocks into audio, engine passes a look-ahead before each due time, and drains every
 * 2 ms. A pass fills slots or click flags, a drain hands them to ScheduleSink, and that sink
 * schedules notes in the sampler. The sampler's nowMs reads `now`, which run sets before each
 * step. onsets then scans the rendered audio.
 */
#include "rhythm/OfflineRhythm.h"

#include "rhythm/DrumDrain.h"
#include "rhythm/TimeRunforDrum.h"

#include <algorithm>
#include <cmath>

namespace rhythmtest
{
namespace
{
constexpr double kDrainPeriodMs = 2.0;

// Builds a mono 16-bit PCM WAV in memory: kBurstFrames samples at 26214, about 0.8 of full scale,
// then 8 silent frames. The RIFF size is 36 plus the data bytes, and the byte rate is rate * 2.
juce::MemoryBlock burstWav (double rate)
{
    const int frames = OfflineRhythm::kBurstFrames + 8;
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt (36 + frames * 2);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1); // PCM
    out.writeShort (1); // mono
    out.writeInt ((int) rate);
    out.writeInt ((int) rate * 2);
    out.writeShort (2);
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt (frames * 2);
    for (int i = 0; i < frames; ++i)
        out.writeShort (i < OfflineRhythm::kBurstFrames ? (short) 26214 : (short) 0);
    return out.getMemoryBlock();
}

// Routes drained hits: immediate hits go straight to the synth's noteOn on the drum channel, and
// timed hits go into the source's schedule.
struct ScheduleSink final : rhythm::DrumSink
{
    explicit ScheduleSink (SynthAudioSource_new& s) : source (s) {}
    void playNow (int note, float velocity) override { source.synth.noteOn (sound::kDrumChannel, note, velocity); }
    void playAt (int note, float velocity, double dueMs) override { source.scheduleNoteOn (note, velocity, dueMs); }
    void cancelScheduled() override { source.schedule.clear(); }
    SynthAudioSource_new& source;
};
} // namespace

OfflineRhythm::OfflineRhythm (Device d) : device (d), burst (burstWav (d.rate))
{
    std::vector<sound::KitEntry> kit;
    for (int note = 0; note < rhythm::kDrumNotes; ++note)
        kit.push_back ({ note, static_cast<const char*> (burst.getData()), (int) burst.getSize(), note });
    source.setUsingSampledSound (kit.data(), kit.size());
    source.prepareToPlay (device.block, device.rate);
    source.schedule.nowMs = [this] { return now; };
}

template <typename Pass, typename Drain>
void OfflineRhythm::run (Pass&& pass, Drain&& drain, double lengthMs)
{
    const double blockMs = 1000.0 * device.block / device.rate;
    // The device has been running for a while before the start.
    double nextCallback = kStartMs + device.callbackPhaseMs - 20 * blockMs;
    double nextDrain = kStartMs + device.drainPhaseMs;
    double due = TimeRunforDrum::firstDueFor (kStartMs);
    firstFrameMs = nextCallback;
    audio.clear();
    juce::AudioBuffer<float> buffer (2, device.block);
    const double end = kStartMs + lengthMs;

    while (nextCallback < end)
    {
        // A pass runs kLookAheadMs before its due time, but never before the start.
        const double threadAt = std::max (kStartMs, due - TimeRunforDrum::kLookAheadMs);
        // On equal times a callback goes first, then a pass, then a drain. With 512 frames at 48
        // kHz, a block is about 10.667 ms.
        if (nextCallback <= std::min (threadAt, nextDrain) || nextCallback < kStartMs)
        {
            now = nextCallback;
            juce::AudioSourceChannelInfo info (&buffer, 0, device.block);
            source.getNextAudioBlock (info);
            for (int i = 0; i < device.block; ++i)
                audio.push_back (buffer.getSample (0, i) + buffer.getSample (1, i));
            nextCallback += blockMs;
        }
        else if (threadAt <= nextDrain)
        {
            now = threadAt;
            // The due time goes to the engine as whole microseconds; the returned milliseconds
            // move due on to the next pass.
            due += pass ((rhythm::DueMicros) std::llround (due * 1000.0));
        }
        else
        {
            now = nextDrain;
            drain();
            nextDrain += kDrainPeriodMs;
        }
    }
}

void OfflineRhythm::runRhythm (rhythm::RhythmEngine& engine, double lengthMs)
{
    engine.resetForRhythmStart();
    continueRhythm (engine, lengthMs);
}

void OfflineRhythm::continueRhythm (rhythm::RhythmEngine& engine, double lengthMs)
{
    rhythm::DrumNoteSlots slots;
    ScheduleSink sink (source);
    run ([&] (rhythm::DueMicros due)
         {
             int32_t advance = 1;
             engine.rhythmPass (slots, due, advance);
             // advance is set to 1 before the pass, and the time to the next pass is that many
             // ticks times the tick length.
             return advance * engine.getTickLengthMs();
         },
         [&] { rhythm::drainDrumNotes (slots, sink, 1.0f); }, lengthMs);
}

void OfflineRhythm::runMetronome (rhythm::RhythmEngine& engine, double lengthMs)
{
    rhythm::MetronomeClicks clicks;
    ScheduleSink sink (source);
    engine.resetForMetronomeStart();
    run ([&] (rhythm::DueMicros due)
         {
             engine.metronomePass (clicks, due);
             return engine.getClickPeriodMs();
         },
         [&]
         {
             // An accent plays note 1 at full velocity and a normal click plays note 0 at half,
             // each at its own due time in ms.
             rhythm::DueMicros due = 0;
             if (clicks.accentClick.take (due))
                 sink.playAt (1, 1.0f, (double) due / 1000.0);
             if (clicks.normalClick.take (due))
                 sink.playAt (0, 0.5f, (double) due / 1000.0);
         },
         lengthMs);
}

std::vector<OfflineRhythm::Onset> OfflineRhythm::onsets() const
{
    std::vector<Onset> out;
    // quiet starts far above kBurstFrames, so the first sound in the buffer counts as an onset.
    int quiet = 1 << 30;
    for (size_t i = 0; i < audio.size(); ++i)
    {
        if (std::abs (audio[i]) > 0.001f)
        {
            // A new onset needs at least kBurstFrames silent samples before it. The level is the
            // peak over the first half burst.
            if (quiet >= kBurstFrames)
            {
                float level = 0.0f;
                for (size_t j = i; j < std::min (audio.size(), i + kBurstFrames / 2); ++j)
                    level = std::max (level, std::abs (audio[j]));
                // At 48 kHz, sample 480 lies 10 ms after firstFrameMs. The result is given
                // relative to kStartMs.
                out.push_back ({ firstFrameMs + (double) i * sampleMs() - kStartMs, level });
            }
            quiet = 0;
        }
        else
        {
            ++quiet;
        }
    }
    return out;
}

StyleTicks readStyleTicks (const rhythm::StyleFile& file)
{
    StyleTicks t;
    juce::MemoryInputStream in (file.data, file.size, false);
    juce::MidiFile midi;
    // An unreadable file leaves every field zero and noteOnTicks empty.
    if (! midi.readFrom (in))
        return t;
    t.ppq = midi.getTimeFormat();
    int numerator = 4, denominator = 4;
    int last = 0;
    for (int track = 0; track < midi.getNumTracks(); ++track)
    {
        const auto& seq = *midi.getTrack (track);
        for (int i = 0; i < seq.getNumEvents(); ++i)
        {
            const auto& m = seq.getEventPointer (i)->message;
            const int tick = (int) m.getTimeStamp();
            if (m.isTimeSignatureMetaEvent())
                m.getTimeSignatureInfo (numerator, denominator);
            if (m.isNoteOn() && m.getNoteNumber() < rhythm::kDrumNotes)
                t.noteOnTicks.push_back (tick);
            if (m.isNoteOnOrOff())
                last = std::max (last, tick);
        }
    }
    std::sort (t.noteOnTicks.begin(), t.noteOnTicks.end());
    // With ppq 120 in 3/4, a bar is 120*4*3/4 = 360 ticks.
    t.barTicks = t.ppq * 4 * numerator / denominator;
    // Rounds up to whole bars: a last event at 1800 with 480-tick bars gives (1800+479)/480 = 4
    // bars, that is 1920 ticks.
    t.loopTicks = std::max (1, (last + t.barTicks - 1) / t.barTicks) * t.barTicks;
    return t;
}

std::vector<double> uniqueTimes (std::vector<double> times, double apartMs)
{
    std::sort (times.begin(), times.end());
    std::vector<double> out;
    for (double t : times)
        if (out.empty() || t - out.back() > apartMs)
            out.push_back (t);
    return out;
}
} // namespace rhythmtest
