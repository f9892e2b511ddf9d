#pragma once

#include "rhythm/DrumSink.h"

class AudioSynthesiserDemo_new;

namespace rhythm
{
// The sampler as a sink; null plays nothing.
class SynthSink final : public DrumSink
{
public:
    explicit SynthSink (AudioSynthesiserDemo_new* s = nullptr) : synth (s) {}

    void playNow (int note, float velocity) override;
    void playAt (int note, float velocity, double dueMs) override;
    void cancelScheduled() override;

    AudioSynthesiserDemo_new* synth;
};
} // namespace rhythm
