#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <string>
#include <vector>

class AudioSynthesiserDemo_new;

namespace soundtest
{
// A RIFF/WAVE file as the tests read it, independently of JUCE's reader.
struct Wav
{
    bool ok = false;
    std::string error;
    uint16_t format = 0, channels = 0, bitsPerSample = 0, blockAlign = 0;
    uint32_t sampleRate = 0, byteRate = 0;
    size_t frames = 0;
    std::vector<std::vector<float>> samples; // per channel, 16-bit value / 32768

    // A frame of one channel; 0 past the end, as the sampler's padding reads.
    float at (size_t channel, size_t frame) const
    {
        return channel < samples.size() && frame < samples[channel].size() ? samples[channel][frame] : 0.0f;
    }
};

// Walks the chunks with a reader that knows what remains; never reads past size.
Wav parseWav (const void* data, size_t size);

// 16-bit PCM file from interleaved frames.
juce::MemoryBlock makeWav (uint32_t sampleRate, uint16_t channels, const std::vector<int16_t>& interleaved);

// A reader whose header says whatever a test needs; its frames are a ramp
// ((frame mod 1000) + 1) / 1000 on every channel, and zeros beyond the claimed length.
class FixtureReader final : public juce::AudioFormatReader
{
public:
    FixtureReader (double rate, juce::int64 frames, unsigned int channels);
    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;
};

// One output device that renders only when a test asks, on the test's thread.
class OfflineAudioDevice final : public juce::AudioIODevice
{
public:
    OfflineAudioDevice (const juce::String& name, double rate, int outputs);
    ~OfflineAudioDevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { rate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { kBlock }; }
    int getDefaultBufferSize() override { return kBlock; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputChannels, double, int) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return kBlock; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    // Runs the callback over frames of output, blockSize at a time. The
    // buffer has one channel per output of the device.
    juce::AudioBuffer<float> render (int frames, int blockSize = kBlock);

    static constexpr int kBlock = 512;

private:
    double rate;
    int outputs;
    bool opened = false;
    juce::BigInteger activeOutputs;
    juce::AudioIODeviceCallback* callback = nullptr;
};

// Outputs by name, one of them the default; an empty list is a machine
// without a sound card.
class OfflineAudioDeviceType final : public juce::AudioIODeviceType
{
public:
    OfflineAudioDeviceType (juce::StringArray outputNames, int defaultIndex, double rate, int outputs = 2);

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override;
    int getDefaultDeviceIndex (bool forInput) const override;
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

    // Outputs plugged in or pulled out: the managers using this type hear of
    // it at once, as they do from a system's device type.
    void setOutputs (juce::StringArray outputNames);
    // Listed outputs that fail to open, as one that another program holds.
    juce::StringArray refused;

private:
    juce::StringArray names;
    int defaultIndex;
    double rate;
    int outputs;
};

// The synthesiser on one offline output of the given rate and outputs.
std::unique_ptr<AudioSynthesiserDemo_new> makeOfflineSynth (double rate, int outputs = 2);

// The offline device the synthesiser has open, or nullptr.
OfflineAudioDevice* offlineDevice (AudioSynthesiserDemo_new& synth);

// Renders through the device callback, as the audio thread would.
juce::AudioBuffer<float> render (AudioSynthesiserDemo_new& synth, int frames, int blockSize = OfflineAudioDevice::kBlock);

// What one voice adds when it plays wav from frame 0 at the given step in
// source frames per output frame: linear interpolation, full envelope,
// velocity as gain, cut after maxFrames source frames. Mixed as the sampler
// mixes: a mono sample on both outputs, a stereo sample's mean on one.
std::vector<std::vector<float>> expectedNote (const Wav& wav, double step, float velocity, int outputs,
                                              int frames, size_t maxFrames);

// Largest difference between the buffer's first frames and the expectation.
float maxDifference (const juce::AudioBuffer<float>& rendered, const std::vector<std::vector<float>>& expected);

// Frames from start on that carry any non-zero value in any channel.
bool anyNonZero (const juce::AudioBuffer<float>& buffer, int start, int count);

// The embedded file of a kit note, parsed.
Wav kitWav (int note);
} // namespace soundtest
