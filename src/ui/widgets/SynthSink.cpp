/*
 * Passes notes to the sampler behind synth: immediate ones straight to its synthesiser on the drum
 * channel, timed ones to its schedule.
 */
#include "widgets/SynthSink.h"

#include "widgets/AudioSynthesiserDemo.h"

namespace rhythm
{
void SynthSink::playNow (int note, float velocity)
{
    if (synth != nullptr)
        synth->synthAudioSource.synth.noteOn (sound::kDrumChannel, note, velocity);
}

void SynthSink::playAt (int note, float velocity, double dueMs)
{
    if (synth != nullptr)
        synth->synthAudioSource.scheduleNoteOn (note, velocity, dueMs);
}

void SynthSink::cancelScheduled()
{
    if (synth != nullptr)
        synth->synthAudioSource.schedule.clear();
}
} // namespace rhythm
