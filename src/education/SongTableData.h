// Made by tools/make_lesson_songs.py from tools/lessons/*.abc; edit those
// and run the script instead of editing this file.
#pragma once

#include <EmbeddedResources.h>

namespace songtable
{
// One lesson song. Texts are UTF-8; classIndex counts from 0 (class 1);
// the tempo is per 48 ticks (a quarter, or an eighth in 6/8 and 3/8).
struct SongTableEntry
{
    int lesson;
    int classIndex;
    const char* title;
    const char* composer;
    const char* key;
    int meterNumerator;
    int meterDenominator;
    int tempo;
    int bars;
    const char* const* data; // the EmbeddedResources array of the .mid
    int size;
};

constexpr int kSongCount = 10;

inline constexpr SongTableEntry kSongTableData[kSongCount] = {
    { 1, 0, "Hot Cross Buns", "Trad.", "C major", 4, 4, 100, 8,
      &EmbeddedResources::lesson001_mid, EmbeddedResources::lesson001_midSize },
    { 2, 0, "Mary Had a Little Lamb", "Trad.", "C major", 4, 4, 100, 8,
      &EmbeddedResources::lesson002_mid, EmbeddedResources::lesson002_midSize },
    { 3, 0, "Au Clair de la Lune", "Trad.", "C major", 4, 4, 100, 16,
      &EmbeddedResources::lesson003_mid, EmbeddedResources::lesson003_midSize },
    { 4, 0, "Lightly Row", "Trad.", "C major", 4, 4, 100, 16,
      &EmbeddedResources::lesson004_mid, EmbeddedResources::lesson004_midSize },
    { 5, 0, "Go Tell Aunt Rhody", "Trad.", "C major", 4, 4, 100, 8,
      &EmbeddedResources::lesson005_mid, EmbeddedResources::lesson005_midSize },
    { 6, 0, "Ode to Joy", "Ludwig van Beethoven (1770-1827)", "C major", 4, 4, 100, 16,
      &EmbeddedResources::lesson006_mid, EmbeddedResources::lesson006_midSize },
    { 7, 0, "Largo from the New World Symphony", "Antonin Dvorak (1841-1904)", "C major", 4, 4, 80, 8,
      &EmbeddedResources::lesson007_mid, EmbeddedResources::lesson007_midSize },
    { 8, 0, "The Cuckoo", "Trad.", "C major", 3, 4, 120, 12,
      &EmbeddedResources::lesson008_mid, EmbeddedResources::lesson008_midSize },
    { 9, 0, "Jingle Bells", "James Lord Pierpont (1822-1893)", "C major", 4, 4, 120, 16,
      &EmbeddedResources::lesson009_mid, EmbeddedResources::lesson009_midSize },
    { 10, 0, "When the Saints Go Marching In", "Trad.", "C major", 4, 4, 120, 16,
      &EmbeddedResources::lesson010_mid, EmbeddedResources::lesson010_midSize },
};
} // namespace songtable
