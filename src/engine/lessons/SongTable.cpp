/*
 * Builds the lesson song table from the compiled song data; slots beyond the song count keep a
 * null pointer and zero size.
 */
#include "lessons/SongTable.h"

#include "lessons/SongTableData.h"

#include <algorithm>

static_assert (songtable::kSongCount <= kSongTableSize, "more songs than lessons");

const std::array<SongTableSlot, kSongTableSize>& SongTable()
{
    // Built on the first call only; later calls return the same array.
    static const auto table = []
    {
        // A slot without a song stays empty: its lesson imports nothing.
        std::array<SongTableSlot, kSongTableSize> t {};
        for (int i = 0; i < std::min (songtable::kSongCount, kSongTableSize); ++i)
            t[(size_t) i] = { *songtable::kSongTableData[i].data, songtable::kSongTableData[i].size };
        return t;
    }();
    return table;
}
