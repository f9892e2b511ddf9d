/*
 * Finds the MIDI files installed by a Debian package by reading `dpkg -L` output, keeps the
 * absolute paths ending in .mid, sorts them, and loads each file into memory. If dpkg cannot
 * start, the list is empty.
 */
#include "OpenMsxCorpus.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace rhythmtest
{
std::vector<CorpusFile> loadOpenMsxCorpus()
{
    // Ask dpkg where the package put its files rather than assuming a path.
    juce::ChildProcess dpkg;
    juce::StringArray paths;
    if (dpkg.start (juce::StringArray { "dpkg", "-L", "openttd-openmsx" }, juce::ChildProcess::wantStdOut))
    {
        const auto listing = dpkg.readAllProcessOutput();
        // Waits up to 10 s for the process after its output has been read.
        dpkg.waitForProcessToFinish (10000);
        for (const auto& line : juce::StringArray::fromLines (listing))
            if (line.endsWithIgnoreCase (".mid") && juce::File::isAbsolutePath (line))
                paths.add (line.trim());
    }
    // Sorts case-sensitively so the corpus order is stable from run to run.
    paths.sort (false);

    std::vector<CorpusFile> corpus;
    for (const auto& path : paths)
    {
        juce::MemoryBlock block;
        // Unreadable and empty files are skipped.
        if (! juce::File (path).loadFileAsData (block) || block.getSize() == 0)
            continue;
        const auto* start = static_cast<const uint8_t*> (block.getData());
        corpus.push_back ({ path.toStdString(), std::vector<uint8_t> (start, start + block.getSize()) });
    }
    return corpus;
}
} // namespace rhythmtest
