#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Stores what the piano's catalogue messages (0E 01 .. 0E 71) carry into
// pianoCatalogue and the block. The identity reply (0E 00) and the end of
// the catalogue (0E 7F) move the link's state and are MidiLink's.
//
// The work of one message is small whatever it carries: a list of up to
// 16,383 numbered placeholders (0E 03, 0E 05) is noted, not built, and made
// once in finish(), which the link calls after each batch of messages and
// before the pages read the catalogue. Message thread.
class CatalogueReader
{
public:
    enum class PageCall
    {
        none,
        curveList,   // the global page rebuilds its touch-curve list
        effectLists, // the global page fills its reverb and chorus lists
    };

    // d points at the command (0x0E), size counts it and the bytes after it.
    PageCall read (const uint8_t* d, size_t size);

    // Makes the placeholder lists noted since the last call.
    void finish();

    // The reverb and chorus lists hold "Off" and at most one name for each
    // count a 7-bit byte can give.
    static constexpr size_t maxEffectNames = 128;

private:
    // A list sized with numbered placeholders, waiting to be made.
    struct NumberedList
    {
        bool pending = false;
        int count = 0;
        std::map<int, std::string> names; // names received since, by index

        void resize (int newCount);
        void set (std::vector<std::string>& list, int index, std::string name);
        void make (std::vector<std::string>& list, const char* stem);
    };

    NumberedList voices, styles;
};
