#pragma once

#include "state/ScoreRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Matching the notes a player plays against a lesson song, and the score.
// Plain code: the caller passes the clock values stamped on the played note.
namespace lessonscoring
{
constexpr int32_t kWindowMs = 1000; // a played note scores within a second of a song note-on

// Scores one played key against events (the song's note-ons and note-offs in
// time order), with msClock and nextEventIndex as they stood when the key was
// played. Marks the note-on it pairs with and returns true; each song note-on
// scores at most once. Nothing scores once the song has been played through.
bool matchPlayedNote (std::vector<RecordEvent>& events, int key, int32_t msClock, int32_t nextEventIndex);

// The percentage of the song's notes (every note has a note-on and a
// note-off) that scored, truncated; 0 for a song without notes, never above 100.
int percentScore (int hits, size_t eventCount);
} // namespace lessonscoring
