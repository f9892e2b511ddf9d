#pragma once

#include <atomic>
#include <cstdint>

// The sampler's sound-table entry that applies on channels other than 16.
// 0 at start; the rhythm page and the tempo panels set 15 on the message
// thread; the audio thread reads it. Values above 15 select nothing.
extern std::atomic<uint8_t> samplerSoundIndex;
