#pragma once

#include <array>
#include <cstdint>

// The lesson songs compiled into the program, in lesson order: slot i holds
// lesson i + 1.
struct SongTableSlot
{
    const char* data = nullptr;
    int size = 0;
};

constexpr int kSongTableSize = 106;

const std::array<SongTableSlot, kSongTableSize>& SongTable();
