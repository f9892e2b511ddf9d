// Prints what MidiFileReader makes of a file, one event a line, for the
// differential test against an independent reader (midi_differential.py).
#include "midifile/MidiFileReader.h"
#include "rhythm/MidiTestFiles.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace
{
// Writes a heading line with the track's channel number, then the text describeAll gives for each
// event, in the track's order.
void printTrack (const char* title, const MidiFileTrack& track)
{
    std::printf ("%s channel %d\n", title, (int) track.channel);
    for (const auto& line : rhythmtest::describeAll (track))
        std::printf ("%s\n", line.c_str());
}
} // namespace

int main (int argc, char** argv)
{
    // Exit code 2 marks a usage or open error. A file the reader rejects still ends with 0, with
    // its result code printed on the first line.
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s file.mid\n", argv[0]);
        return 2;
    }
    std::ifstream in (argv[1], std::ios::binary);
    if (! in)
    {
        std::fprintf (stderr, "cannot open %s\n", argv[1]);
        return 2;
    }
    // Reads the whole file as raw bytes; the extra parentheses keep the declaration from parsing
    // as a function.
    const Bytes bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());

    MidiFileReader reader;
    const auto code = reader.loadFromMemory (bytes.data(), (uint32_t) bytes.size());
    std::printf ("result %d format %u tracks %u division %u\n", (int) code, (unsigned) reader.getFormat(),
                 (unsigned) reader.getTrackCount(), (unsigned) reader.getDivision());
    if (reader.getConductor() != nullptr)
        printTrack ("conductor", *reader.getConductor());
    for (const auto& track : reader.getTracks())
        printTrack ("track", *track);
    // The merged list is printed after a failed load too, built from whatever tracks were kept
    // before the failure.
    printTrack ("merged", *reader.mergeTracks());
    return 0;
}
