/*
 * Helpers shared by the sound tests. They provide a bounds-checked parser and a writer for 16-bit
 * PCM WAV, a FixtureReader whose header and ramp data a test chooses, and an offline device and
 * device type. With these, the synthesiser demo runs its audio callback on demand on the test's
 * thread. parseWav reads through ByteReader, which checks every read against the bytes left, so a
 * bad file yields a Wav whose ok is false and whose error names the cause. makeOfflineSynth gives
 * the demo an OfflineAudioDeviceType, and render then finds the open OfflineAudioDevice and calls
 * its callback block by block. expectedNote and maxDifference supply the reference the voice tests
 * compare against.
 */
#include "sound/SoundTestSupport.h"

#include "widgets/AudioSynthesiserDemo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace soundtest
{
namespace
{
// Knows how many bytes remain; every read is checked against that first.
class ByteReader
{
public:
    // p and remaining always move together, and only through skip.
    ByteReader (const uint8_t* bytes, size_t size) : p (bytes), remaining (size) {}

    size_t left() const { return remaining; }

    // The fifth byte is a terminator, so callers can strcmp the tag.
    bool tag (char out[5])
    {
        if (remaining < 4)
            return false;
        std::memcpy (out, p, 4);
        out[4] = 0;
        return skip (4);
    }

    // Little-endian, as RIFF stores its fields.
    bool u16 (uint16_t& v)
    {
        if (remaining < 2)
            return false;
        v = (uint16_t) (p[0] | (p[1] << 8));
        return skip (2);
    }

    bool u32 (uint32_t& v)
    {
        if (remaining < 4)
            return false;
        v = (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
        return skip (4);
    }

    // On a request longer than what remains, this fails without moving, so the reader never passes
    // its end.
    bool skip (size_t n)
    {
        if (n > remaining)
            return false;
        p += n;
        remaining -= n;
        return true;
    }

    const uint8_t* here() const { return p; }

private:
    const uint8_t* p;
    size_t remaining;
};

// A Wav with ok still false and the reason kept in error.
Wav fail (const char* why)
{
    Wav w;
    w.error = why;
    return w;
}
} // namespace

Wav parseWav (const void* data, size_t size)
{
    if (data == nullptr)
        return fail ("no data");
    ByteReader r (static_cast<const uint8_t*> (data), size);
    char id[5];
    uint32_t riffSize = 0;
    // These three reads need 12 bytes, so size is at least 12 below, and size - 8 cannot wrap.
    if (! r.tag (id) || std::strcmp (id, "RIFF") != 0 || ! r.u32 (riffSize) || ! r.tag (id) || std::strcmp (id, "WAVE") != 0)
        return fail ("not RIFF/WAVE");
    // The eight bytes not counted are the "RIFF" tag and this size field itself.
    if (riffSize != size - 8)
        return fail ("RIFF size disagrees with the file");

    Wav w;
    bool haveFormat = false;
    const uint8_t* pcm = nullptr;
    uint32_t pcmBytes = 0;

    // Each chunk needs an 8-byte header and a body that fits in what remains. When a chunk appears
    // twice, the later one replaces the earlier.
    while (r.left() > 0)
    {
        uint32_t chunkSize = 0;
        if (! r.tag (id) || ! r.u32 (chunkSize))
            return fail ("truncated chunk header");
        if (chunkSize > r.left())
            return fail ("chunk longer than the file");
        const uint8_t* body = r.here();

        if (std::strcmp (id, "fmt ") == 0)
        {
            if (chunkSize < 16)
                return fail ("short fmt chunk");
            // The six fields take exactly 16 bytes. Any extra bytes in the fmt chunk are passed
            // over by the skip below.
            ByteReader f (body, chunkSize);
            f.u16 (w.format);
            f.u16 (w.channels);
            f.u32 (w.sampleRate);
            f.u32 (w.byteRate);
            f.u16 (w.blockAlign);
            f.u16 (w.bitsPerSample);
            haveFormat = true;
        }
        else if (std::strcmp (id, "data") == 0)
        {
            pcm = body;
            pcmBytes = chunkSize;
        }
        r.skip (chunkSize);
        // An odd-sized chunk is followed by a pad byte. It is skipped only when bytes remain, so a
        // file ending without its pad byte is still accepted.
        if ((chunkSize & 1) != 0 && r.left() > 0)
            r.skip (1);
    }

    if (! haveFormat || pcm == nullptr)
        return fail ("fmt or data chunk missing");
    // Only format 1 with 16 bits per sample is accepted, and blockAlign must be 2 bytes per
    // channel, for example 4 for stereo.
    if (w.format != 1 || w.bitsPerSample != 16 || w.channels < 1 || w.blockAlign != w.channels * 2)
        return fail ("not 16-bit PCM");
    if (pcmBytes % w.blockAlign != 0)
        return fail ("data is not whole frames");

    w.frames = pcmBytes / w.blockAlign;
    w.samples.assign (w.channels, std::vector<float> (w.frames));
    for (size_t i = 0; i < w.frames; ++i)
        for (size_t c = 0; c < w.channels; ++c)
        {
            const uint8_t* s = pcm + (i * w.channels + c) * 2;
            // The int16_t cast restores the sign. Dividing by 32768 maps -32768 to -1.0 and 32767
            // to just under 1.
            w.samples[c][i] = (float) (int16_t) (uint16_t) (s[0] | (s[1] << 8)) / 32768.0f;
        }
    w.ok = true;
    return w;
}

// 36 counts "WAVE" (4), the fmt header (8), the fmt body (16) and the data header (8), so
// parseWav's check against size - 8 holds. The data is 2 bytes per sample, always even, so no pad
// byte is written.
juce::MemoryBlock makeWav (uint32_t sampleRate, uint16_t channels, const std::vector<int16_t>& interleaved)
{
    juce::MemoryOutputStream out;
    const auto dataBytes = (uint32_t) (interleaved.size() * 2);
    out.write ("RIFF", 4);
    out.writeInt ((int) (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt ((int) sampleRate);
    out.writeInt ((int) (sampleRate * channels * 2));
    out.writeShort ((short) (channels * 2));
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);
    for (auto v : interleaved)
        out.writeShort (v);
    return out.getMemoryBlock();
}

//==============================================================================
FixtureReader::FixtureReader (double rate, juce::int64 frames, unsigned int channels)
    : AudioFormatReader (nullptr, "Fixture")
{
    // With floating-point data at 32 bits, readSamples writes floats into the int buffers it is
    // handed.
    sampleRate = rate;
    lengthInSamples = frames;
    numChannels = channels;
    bitsPerSample = 32;
    usesFloatingPointData = true;
}

bool FixtureReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                 juce::int64 startSampleInFile, int numSamples)
{
    // Null destination channels are skipped. Frames at or past the claimed length read as 0, and
    // the read still reports success. For example, frame 1500 gives 501 / 1000 = 0.501.
    for (int c = 0; c < numDestChannels; ++c)
    {
        if (destChannels[c] == nullptr)
            continue;
        auto* dest = reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer;
        for (int i = 0; i < numSamples; ++i)
        {
            const auto frame = startSampleInFile + i;
            dest[i] = frame < lengthInSamples ? (float) (frame % 1000 + 1) / 1000.0f : 0.0f;
        }
    }
    return true;
}

//==============================================================================
OfflineAudioDevice::OfflineAudioDevice (const juce::String& name, double sampleRate, int numOutputs)
    : AudioIODevice (name, "Offline"), rate (sampleRate), outputs (numOutputs)
{
}

// close stops the device, so a running callback still receives audioDeviceStopped.
OfflineAudioDevice::~OfflineAudioDevice() { close(); }

juce::StringArray OfflineAudioDevice::getOutputChannelNames()
{
    juce::StringArray names;
    for (int i = 0; i < outputs; ++i)
        names.add ("Out " + juce::String (i + 1));
    return names;
}

// Keeps only the requested bits below outputs. With 2 outputs and bits 0 to 3 asked for, the
// highest bit is 3, so two bits from bit 2 are cleared. The rate and buffer size asked for are
// ignored, and opening always succeeds.
juce::String OfflineAudioDevice::open (const juce::BigInteger&, const juce::BigInteger& outputChannels, double, int)
{
    activeOutputs = outputChannels;
    activeOutputs.setRange (outputs, juce::jmax (0, activeOutputs.getHighestBit() + 1 - outputs), false);
    opened = true;
    return {};
}

void OfflineAudioDevice::close()
{
    stop();
    opened = false;
}

// A null callback, or the one already running, is ignored. The old callback is stopped, and the
// new one is prepared before it is stored, so render never calls a callback that was not started.
void OfflineAudioDevice::start (juce::AudioIODeviceCallback* newCallback)
{
    if (newCallback == nullptr || newCallback == callback)
        return;
    stop();
    newCallback->audioDeviceAboutToStart (this);
    callback = newCallback;
}

void OfflineAudioDevice::stop()
{
    // The pointer is cleared before the callback is told, so calling stop a second time notifies
    // no one.
    if (auto* old = std::exchange (callback, nullptr))
        old->audioDeviceStopped();
}

// An idle device still returns silent frames in at least one channel. Blocks write straight into
// out at offset done, and the last block may be short: 1000 frames at 512 run as 512 then 488.
juce::AudioBuffer<float> OfflineAudioDevice::render (int frames, int blockSize)
{
    const int channels = activeOutputs.countNumberOfSetBits();
    juce::AudioBuffer<float> out (juce::jmax (1, channels), frames);
    out.clear();
    if (callback == nullptr || channels == 0)
        return out;

    std::vector<float*> pointers ((size_t) channels);
    for (int done = 0; done < frames;)
    {
        const int n = juce::jmin (blockSize, frames - done);
        for (int c = 0; c < channels; ++c)
            pointers[(size_t) c] = out.getWritePointer (c, done);
        callback->audioDeviceIOCallbackWithContext (nullptr, 0, pointers.data(), channels, n, {});
        done += n;
    }
    return out;
}

OfflineAudioDeviceType::OfflineAudioDeviceType (juce::StringArray outputNames, int defaultOutput, double sampleRate, int numOutputs)
    : AudioIODeviceType ("Offline"), names (std::move (outputNames)), defaultIndex (defaultOutput), rate (sampleRate), outputs (numOutputs)
{
}

juce::StringArray OfflineAudioDeviceType::getDeviceNames (bool wantInputNames) const
{
    return wantInputNames ? juce::StringArray() : names;
}

int OfflineAudioDeviceType::getDefaultDeviceIndex (bool forInput) const
{
    return forInput ? 0 : defaultIndex;
}

int OfflineAudioDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    // Devices are found by name in the output list; inputs never match.
    return device != nullptr && ! asInput ? names.indexOf (device->getName()) : -1;
}

juce::AudioIODevice* OfflineAudioDeviceType::createDevice (const juce::String& outputDeviceName, const juce::String&)
{
    // Unlisted or refused names give nullptr in place of a device.
    if (! names.contains (outputDeviceName) || refused.contains (outputDeviceName))
        return nullptr;
    return new OfflineAudioDevice (outputDeviceName, rate, outputs);
}

void OfflineAudioDeviceType::setOutputs (juce::StringArray outputNames)
{
    names = std::move (outputNames);
    // Listeners hear of the change before this returns.
    callDeviceChangeListeners();
}

//==============================================================================
std::unique_ptr<AudioSynthesiserDemo_new> makeOfflineSynth (double rate, int outputs)
{
    // One output named "Offline Out", which is also the default.
    return std::make_unique<AudioSynthesiserDemo_new> (
        std::make_unique<OfflineAudioDeviceType> (juce::StringArray { "Offline Out" }, 0, rate, outputs));
}

OfflineAudioDevice* offlineDevice (AudioSynthesiserDemo_new& synth)
{
    // Gives nullptr when no device is open or the open one is not an OfflineAudioDevice.
    return dynamic_cast<OfflineAudioDevice*> (synth.audioDeviceManager.getCurrentAudioDevice());
}

juce::AudioBuffer<float> render (AudioSynthesiserDemo_new& synth, int frames, int blockSize)
{
    auto* device = offlineDevice (synth);
    if (device == nullptr)
    {
        // Records a non-fatal failure and returns silence, so the calling test keeps running.
        ADD_FAILURE() << "the synthesiser has no offline output open";
        juce::AudioBuffer<float> none (1, frames);
        none.clear();
        return none;
    }
    return device->render (frames, blockSize);
}

std::vector<std::vector<float>> expectedNote (const Wav& wav, double step, float velocity, int outputs,
                                              int frames, size_t maxFrames)
{
    // The length is cut at maxFrames source frames, as the sound does.
    const size_t length = std::min (wav.frames, maxFrames);
    const bool stereoSample = wav.channels > 1;
    std::vector<std::vector<float>> out ((size_t) outputs, std::vector<float> ((size_t) frames, 0.0f));
    double position = 0.0;

    for (int k = 0; k < frames; ++k)
    {
        // Position 2.25 mixes 0.75 of frame 2 with 0.25 of frame 3. at() reads 0 past the end, as
        // the padding does.
        const auto pos = (size_t) position;
        const auto alpha = (float) (position - (double) pos);
        const float l = (wav.at (0, pos) * (1.0f - alpha) + wav.at (0, pos + 1) * alpha) * velocity;
        const float r = stereoSample ? (wav.at (1, pos) * (1.0f - alpha) + wav.at (1, pos + 1) * alpha) * velocity : l;
        if (outputs > 1)
        {
            out[0][(size_t) k] = l;
            out[1][(size_t) k] = r;
        }
        else
        {
            // A single output gets the mean of left and right. For a mono sample r equals l, so
            // this is the sample itself.
            out[0][(size_t) k] = (l + r) * 0.5f;
        }
        position += step;
        // Playback stops once the position passes the kept length, and every later frame stays 0.
        if (position > (double) length)
            break;
    }
    return out;
}

float maxDifference (const juce::AudioBuffer<float>& rendered, const std::vector<std::vector<float>>& expected)
{
    float worst = 0.0f;
    for (size_t c = 0; c < expected.size(); ++c)
    {
        // A channel that the buffer lacks yields infinity, so any less-than check fails.
        if ((int) c >= rendered.getNumChannels())
            return INFINITY;
        // Only the frames both sides have are compared.
        const auto n = std::min ((size_t) rendered.getNumSamples(), expected[c].size());
        for (size_t i = 0; i < n; ++i)
            worst = std::max (worst, std::abs (rendered.getSample ((int) c, (int) i) - expected[c][i]));
    }
    return worst;
}

bool anyNonZero (const juce::AudioBuffer<float>& buffer, int start, int count)
{
    // The range is clamped to the buffer, so a start below zero or a count past the end reads
    // nothing outside it.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = juce::jmax (0, start); i < juce::jmin (buffer.getNumSamples(), start + count); ++i)
            if (buffer.getSample (c, i) != 0.0f)
                return true;
    return false;
}

Wav kitWav (int note)
{
    // The first kit entry with this note is parsed; a note not in the kit gives a failed Wav.
    const auto* kit = sound::drumKit();
    for (size_t i = 0; i < sound::kDrumKitSize; ++i)
        if (kit[i].note == note)
            return parseWav (kit[i].wavData, (size_t) kit[i].wavSize);
    return fail ("no such kit note");
}
} // namespace soundtest
