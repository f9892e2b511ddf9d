#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rhythmtest
{
struct CorpusFile
{
    std::string path;
    std::vector<uint8_t> bytes;
};

// The Standard MIDI Files that Debian's openttd-openmsx package installs
// (real files nobody here wrote), sorted by path. Empty when the package is
// not installed; callers skip then.
std::vector<CorpusFile> loadOpenMsxCorpus();
} // namespace rhythmtest
