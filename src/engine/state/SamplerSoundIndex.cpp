/*
 * Defines the sampler's sound-table index, which starts at 0.
 */
#include "state/SamplerSoundIndex.h"

std::atomic<uint8_t> samplerSoundIndex { 0 };
