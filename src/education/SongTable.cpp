/*
 * Builds on first call a static table of each lesson song's data and size from the generated song
 * header when that header is present; otherwise every slot stays zero-initialised.
 */
#include "education/SongTable.h"

#if __has_include("education/SongTableData.h")
#include "education/SongTableData.h"
#define BRAMWELTON_HAS_SONGS 1
static_assert (songtable::kSongCount == kSongTableSize, "one song for every lesson");
#endif

const std::array<SongTableSlot, kSongTableSize>& SongTable()
{
    static const auto table = []
    {
        std::array<SongTableSlot, kSongTableSize> t {};
#ifdef BRAMWELTON_HAS_SONGS
        for (int i = 0; i < kSongTableSize; ++i)
            t[(size_t) i] = { *songtable::kSongTableData[i].data, songtable::kSongTableData[i].size };
#endif
        return t;
    }();
    return table;
}
