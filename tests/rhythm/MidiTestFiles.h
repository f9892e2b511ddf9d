#pragma once

#include "midifile/MidiFileReader.h"
#include "support/Hex.h"

#include <string>
#include <vector>

namespace rhythmtest
{
// A Standard MIDI File around track bodies written in hex; each body becomes
// an "MTrk" chunk with its true length. The header states trackCount, or the
// number of bodies when it is negative.
Bytes smf (int format, int division, const std::vector<std::string>& trackBodies, int trackCount = -1);

// One line per event: "<tick> <kind> c<channel> <fields>", e.g. "0 on c9 24 64",
// "0 tempo c-1 500000 120", "0 sysex c-1 F0 7E F7", "0 meta c-3 01 41".
std::string describe (const MidiFileEvent& event);
std::vector<std::string> describeAll (const MidiFileTrack& track);

// Chunks of a file as they lie in its bytes: (offset of the body, length).
// Stops at the first chunk that does not fit.
std::vector<std::pair<size_t, size_t>> chunkSpans (const Bytes& file);
} // namespace rhythmtest
