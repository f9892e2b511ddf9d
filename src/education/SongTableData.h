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
    // Counts from 1; in the table it equals the entry's index plus one, running 1 to 60 in order,
    // while SongTable.cpp copies entries by index rather than by this number.
    int lesson;
    // Each class holds ten consecutive lessons, so classIndex is (lesson - 1) / 10; e.g. lesson 25
    // gives 24 / 10 = 2, the third class.
    int classIndex;
    // Points at a string literal, so the text lives for the whole program and needs no freeing.
    const char* title;
    // In the table this is either the literal Trad. or a name followed by life years in
    // parentheses; nothing here parses it.
    const char* composer;
    // Readable text such as C major or A minor rather than a count of sharps or flats.
    const char* key;
    // The table uses numerators 2, 3, 4 and 6.
    int meterNumerator;
    // Either 4 or 8; 8 appears only with numerators 6 and 3.
    int meterDenominator;
    // In 4/4 at 120 a quarter lasts 60000 / 120 = 500 ms and a bar 2000 ms; in lesson 25's 6/8 at
    // 160 the 48-tick unit is an eighth, lasting 60000 / 160 = 375 ms, so a bar of six eighths
    // lasts 2250 ms.
    int tempo;
    // Count of bars in the song; e.g. lesson 1 has 8 bars of 4/4, which is 32 quarters.
    int bars;
    // Holds the address of the EmbeddedResources pointer for the file, so a single dereference, as
    // SongTable.cpp does, gives the start of the file's bytes.
    const char* const* data; // the EmbeddedResources array of the .mid
    // Byte length of that file, taken from the matching Size constant; SongTable.cpp stores it
    // beside the data pointer.
    int size;
};

// Sizes kSongTableData; SongTable.cpp's static_assert requires it to equal kSongTableSize, the
// number of lesson slots.
constexpr int kSongCount = 60;

// Being inline constexpr, the table is one definition shared by every file that includes this
// header, fixed at compile time. Entries are ordered by lesson and SongTable.cpp copies index i
// into slot i, so slot i holds lesson i + 1. For example, slot 0 is lesson 1 in 4/4 at 100 with 8
// bars, and slot 59 is lesson 60 in the sixth class. There are sixty entries, ten for each of six
// classes.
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
    { 11, 1, "Twinkle, Twinkle, Little Star", "Trad.", "C major", 4, 4, 100, 12,
      &EmbeddedResources::lesson011_mid, EmbeddedResources::lesson011_midSize },
    { 12, 1, "London Bridge", "Trad.", "C major", 4, 4, 100, 8,
      &EmbeddedResources::lesson012_mid, EmbeddedResources::lesson012_midSize },
    { 13, 1, "This Old Man", "Trad.", "C major", 4, 4, 100, 8,
      &EmbeddedResources::lesson013_mid, EmbeddedResources::lesson013_midSize },
    { 14, 1, "Michael, Row the Boat Ashore", "Trad.", "C major", 4, 4, 100, 8,
      &EmbeddedResources::lesson014_mid, EmbeddedResources::lesson014_midSize },
    { 15, 1, "Camptown Races", "Stephen Foster (1826-1864)", "C major", 4, 4, 120, 8,
      &EmbeddedResources::lesson015_mid, EmbeddedResources::lesson015_midSize },
    { 16, 1, "Old MacDonald Had a Farm", "Trad.", "G major", 4, 4, 120, 8,
      &EmbeddedResources::lesson016_mid, EmbeddedResources::lesson016_midSize },
    { 17, 1, "Yankee Doodle", "Trad.", "G major", 4, 4, 120, 8,
      &EmbeddedResources::lesson017_mid, EmbeddedResources::lesson017_midSize },
    { 18, 1, "Skip to My Lou", "Trad.", "G major", 4, 4, 120, 8,
      &EmbeddedResources::lesson018_mid, EmbeddedResources::lesson018_midSize },
    { 19, 1, "Aura Lee", "George R. Poulton (1828-1867)", "G major", 4, 4, 96, 16,
      &EmbeddedResources::lesson019_mid, EmbeddedResources::lesson019_midSize },
    { 20, 1, "Good King Wenceslas", "Trad.", "G major", 4, 4, 120, 16,
      &EmbeddedResources::lesson020_mid, EmbeddedResources::lesson020_midSize },
    { 21, 2, "Frere Jacques", "Trad.", "C major", 4, 4, 120, 8,
      &EmbeddedResources::lesson021_mid, EmbeddedResources::lesson021_midSize },
    { 22, 2, "The Muffin Man", "Trad.", "C major", 4, 4, 120, 8,
      &EmbeddedResources::lesson022_mid, EmbeddedResources::lesson022_midSize },
    { 23, 2, "Alouette", "Trad.", "C major", 4, 4, 100, 8,
      &EmbeddedResources::lesson023_mid, EmbeddedResources::lesson023_midSize },
    { 24, 2, "Oh! Susanna", "Stephen Foster (1826-1864)", "C major", 4, 4, 120, 16,
      &EmbeddedResources::lesson024_mid, EmbeddedResources::lesson024_midSize },
    { 25, 2, "Row, Row, Row Your Boat", "Trad.", "C major", 6, 8, 160, 8,
      &EmbeddedResources::lesson025_mid, EmbeddedResources::lesson025_midSize },
    { 26, 2, "Pop Goes the Weasel", "Trad.", "C major", 6, 8, 160, 8,
      &EmbeddedResources::lesson026_mid, EmbeddedResources::lesson026_midSize },
    { 27, 2, "Sur le Pont d'Avignon", "Trad.", "C major", 2, 4, 100, 16,
      &EmbeddedResources::lesson027_mid, EmbeddedResources::lesson027_midSize },
    { 28, 2, "Polly Wolly Doodle", "Trad.", "G major", 2, 4, 100, 16,
      &EmbeddedResources::lesson028_mid, EmbeddedResources::lesson028_midSize },
    { 29, 2, "Bingo", "Trad.", "G major", 4, 4, 120, 8,
      &EmbeddedResources::lesson029_mid, EmbeddedResources::lesson029_midSize },
    { 30, 2, "The Farmer in the Dell", "Trad.", "C major", 6, 8, 160, 9,
      &EmbeddedResources::lesson030_mid, EmbeddedResources::lesson030_midSize },
    { 31, 3, "Did You Ever See a Lassie", "Trad.", "F major", 3, 4, 120, 16,
      &EmbeddedResources::lesson031_mid, EmbeddedResources::lesson031_midSize },
    { 32, 3, "Clementine", "Trad.", "F major", 3, 4, 120, 16,
      &EmbeddedResources::lesson032_mid, EmbeddedResources::lesson032_midSize },
    { 33, 3, "Jolly Old Saint Nicholas", "Trad.", "F major", 4, 4, 120, 16,
      &EmbeddedResources::lesson033_mid, EmbeddedResources::lesson033_midSize },
    { 34, 3, "Auld Lang Syne", "Trad.", "F major", 4, 4, 100, 17,
      &EmbeddedResources::lesson034_mid, EmbeddedResources::lesson034_midSize },
    { 35, 3, "Sakura", "Trad.", "A minor", 4, 4, 80, 14,
      &EmbeddedResources::lesson035_mid, EmbeddedResources::lesson035_midSize },
    { 36, 3, "My Bonnie Lies over the Ocean", "Trad.", "G major", 3, 4, 120, 17,
      &EmbeddedResources::lesson036_mid, EmbeddedResources::lesson036_midSize },
    { 37, 3, "Home on the Range", "Daniel E. Kelley (1843-1905)", "F major", 3, 4, 120, 17,
      &EmbeddedResources::lesson037_mid, EmbeddedResources::lesson037_midSize },
    { 38, 3, "Amazing Grace", "Trad.", "F major", 3, 4, 96, 17,
      &EmbeddedResources::lesson038_mid, EmbeddedResources::lesson038_midSize },
    { 39, 3, "Brahms' Lullaby", "Johannes Brahms (1833-1897)", "F major", 3, 4, 96, 21,
      &EmbeddedResources::lesson039_mid, EmbeddedResources::lesson039_midSize },
    { 40, 3, "The Blue Danube", "Johann Strauss II (1825-1899)", "C major", 3, 4, 150, 29,
      &EmbeddedResources::lesson040_mid, EmbeddedResources::lesson040_midSize },
    { 41, 4, "Good Night, Ladies", "Trad.", "C major", 4, 4, 100, 13,
      &EmbeddedResources::lesson041_mid, EmbeddedResources::lesson041_midSize },
    { 42, 4, "Surprise Symphony Theme", "Joseph Haydn (1732-1809)", "C major", 2, 4, 100, 16,
      &EmbeddedResources::lesson042_mid, EmbeddedResources::lesson042_midSize },
    { 43, 4, "God Save the King", "Trad.", "G major", 3, 4, 96, 14,
      &EmbeddedResources::lesson043_mid, EmbeddedResources::lesson043_midSize },
    { 44, 4, "Old Folks at Home", "Stephen Foster (1826-1864)", "C major", 4, 4, 96, 12,
      &EmbeddedResources::lesson044_mid, EmbeddedResources::lesson044_midSize },
    { 45, 4, "Deck the Halls", "Trad.", "F major", 4, 4, 120, 16,
      &EmbeddedResources::lesson045_mid, EmbeddedResources::lesson045_midSize },
    { 46, 4, "Battle Hymn of the Republic", "William Steffe (1830-1890)", "F major", 4, 4, 100, 17,
      &EmbeddedResources::lesson046_mid, EmbeddedResources::lesson046_midSize },
    { 47, 4, "What Shall We Do with the Drunken Sailor", "Trad.", "A minor", 4, 4, 120, 16,
      &EmbeddedResources::lesson047_mid, EmbeddedResources::lesson047_midSize },
    { 48, 4, "Korobeiniki", "Trad.", "A minor", 4, 4, 120, 16,
      &EmbeddedResources::lesson048_mid, EmbeddedResources::lesson048_midSize },
    { 49, 4, "Can-Can", "Jacques Offenbach (1819-1880)", "C major", 2, 4, 120, 16,
      &EmbeddedResources::lesson049_mid, EmbeddedResources::lesson049_midSize },
    { 50, 4, "O Christmas Tree", "Trad.", "F major", 3, 4, 100, 17,
      &EmbeddedResources::lesson050_mid, EmbeddedResources::lesson050_midSize },
    { 51, 5, "Three Blind Mice", "Trad.", "C major", 6, 8, 160, 16,
      &EmbeddedResources::lesson051_mid, EmbeddedResources::lesson051_midSize },
    { 52, 5, "Morning Mood", "Edvard Grieg (1843-1907)", "C major", 6, 8, 160, 8,
      &EmbeddedResources::lesson052_mid, EmbeddedResources::lesson052_midSize },
    { 53, 5, "America the Beautiful", "Samuel A. Ward (1847-1903)", "G major", 4, 4, 100, 17,
      &EmbeddedResources::lesson053_mid, EmbeddedResources::lesson053_midSize },
    { 54, 5, "Greensleeves", "Trad.", "A minor", 6, 8, 150, 17,
      &EmbeddedResources::lesson054_mid, EmbeddedResources::lesson054_midSize },
    { 55, 5, "Eine kleine Nachtmusik", "Wolfgang Amadeus Mozart (1756-1791)", "G major", 4, 4, 120, 8,
      &EmbeddedResources::lesson055_mid, EmbeddedResources::lesson055_midSize },
    { 56, 5, "Sonata facile", "Wolfgang Amadeus Mozart (1756-1791)", "C major", 4, 4, 100, 8,
      &EmbeddedResources::lesson056_mid, EmbeddedResources::lesson056_midSize },
    { 57, 5, "We Three Kings", "John Henry Hopkins Jr. (1820-1891)", "A minor", 3, 8, 150, 15,
      &EmbeddedResources::lesson057_mid, EmbeddedResources::lesson057_midSize },
    { 58, 5, "Ding Dong Merrily on High", "Jehan Tabourot (1520-1595)", "G major", 4, 4, 120, 14,
      &EmbeddedResources::lesson058_mid, EmbeddedResources::lesson058_midSize },
    { 59, 5, "Canon", "Johann Pachelbel (1653-1706)", "C major", 4, 4, 100, 14,
      &EmbeddedResources::lesson059_mid, EmbeddedResources::lesson059_midSize },
    { 60, 5, "Sonatina in C, Op. 36 No. 1", "Muzio Clementi (1752-1832)", "C major", 4, 4, 120, 8,
      &EmbeddedResources::lesson060_mid, EmbeddedResources::lesson060_midSize },
};
} // namespace songtable
