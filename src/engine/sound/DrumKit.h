#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>

namespace sound
{
// One sound of the kit: the WAV bytes it is read from, the note it answers
// and the note at which it sounds at its recorded pitch.
struct KitEntry
{
    int note;
    const char* wavData;
    int wavSize;
    int rootNote;
};

// The kit sounds are played at attack 0 and cut at 10 s; their release is
// 0.25 s, counted at each sample's own rate.
constexpr double kKitAttackSeconds = 0.0;
constexpr double kKitReleaseSeconds = 0.25;
constexpr double kKitMaxLengthSeconds = 10.0;

// The drum kit and the two clicks as compiled into the program, in loading
// order. Notes 42 and 43 sound a semitone above their recordings.
const KitEntry* drumKit() noexcept;
constexpr size_t kDrumKitSize = 21;

// Replaces the synthesiser's sounds by one sound of type Sound per usable
// entry. An entry whose bytes are missing, not a WAV the reader accepts, or
// hold no frames or no sample rate is left out, so its note stays silent.
// Returns how many sounds were added. Message thread.
template <typename Sound>
int loadKit (juce::Synthesiser& synth, const KitEntry* entries, size_t count);
} // namespace sound
