/*
 * Tests how played notes are matched against a song's event list, how hits become a percentage,
 * and how the lesson catalogue maps classes to lessons and bank values. Events builds a
 * RecordEvent list by chaining on and off calls. Each matching case copies that list and feeds its
 * presses to matchPlayedNote with the clock and the index of the next event to be played. It then
 * compares the events' text, with the scored note-ons marked, and checks that the hit count equals
 * the number of marks.
 */
#include "lessons/LessonScoring.h"
#include "lessons/LessonCatalogue.h"
#include "education/SongFixture.h"

#include <gtest/gtest.h>

namespace
{
using edutest::describeEvents;

// A song's event list written like music: Events().on (60, 0).off (60, 400).
struct Events
{
    // Events stay in the order the calls are made; nothing sorts them, so the list's time order is
    // the order in which they are written.
    std::vector<RecordEvent> list;
    Events& on (int key, int32_t ms) { return add (0x90, key, 80, ms); }
    Events& off (int key, int32_t ms) { return add (0x80, key, 0, ms); }
    // Returns *this so calls chain. The last field, matched, starts at 0, so no event has scored
    // before a press is matched.
    Events& add (int status, int key, int velocity, int32_t ms)
    {
        list.push_back ({ ms, (uint8_t) key, (uint8_t) status, (uint8_t) velocity, 0 });
        return *this;
    }
};

// One key press as matchPlayedNote sees it: the clock when pressed and the index of the next event
// the clock will play.
struct Press
{
    int key;
    int32_t msClock;
    // For example, in the "999 ms before" case the index 2 points at the note-on at 1500, because
    // the events at 0 and 900 have already been played.
    int32_t nextEventIndex;
};

struct MatchCase
{
    const char* name;
    Events song;
    std::vector<Press> presses;
    // Each event is written as status@ms, then key and velocity in hex, so "90@0 43 50" is a
    // note-on at 0 ms for key 67 with velocity 80.
    const char* afterwards; // the events with "m" on those that scored
};

// The cases pin the window edges. A note-on 999 ms after the press scores (1999 − 1000), but one
// at 1000 ms does not. A note-on 999 ms before the press scores (1099 − 100), but one at 1000 ms
// before does not. The note-on at the next event index scores however far ahead it lies (5000
// against a press at 200).
TEST (LessonScoring, APlayedNoteScoresAgainstTheNearestFreeNoteOnOfItsKeyWithinASecond)
{
    const MatchCase cases[] = {
        { "999 ms before a later note-on", Events().on (67, 0).off (67, 900).on (62, 1500).on (60, 1999), { { 60, 1000, 2 } },
            "90@0 43 50 80@900 43 00 90@1500 3E 50 90@1999 3C 50m" },
        { "1000 ms before it", Events().on (67, 0).off (67, 900).on (62, 1500).on (60, 2000), { { 60, 1000, 2 } },
            "90@0 43 50 80@900 43 00 90@1500 3E 50 90@2000 3C 50" },
        { "the next event to be played, however far ahead", Events().on (67, 0).off (67, 100).on (60, 5000), { { 60, 200, 2 } },
            "90@0 43 50 80@100 43 00 90@5000 3C 50m" },
        { "999 ms after an unscored note-on", Events().on (72, 0).on (60, 100).off (60, 300).off (72, 400).on (64, 5000),
            { { 60, 1099, 4 } }, "90@0 48 50 90@100 3C 50m 80@300 3C 00 80@400 48 00 90@5000 40 50" },
        { "1000 ms after it", Events().on (72, 0).on (60, 100).off (60, 300).off (72, 400).on (64, 5000), { { 60, 1100, 4 } },
            "90@0 48 50 90@100 3C 50 80@300 3C 00 80@400 48 00 90@5000 40 50" },
        { "two quick presses on one note-on score once", Events().on (60, 0).off (60, 400).on (62, 3000), { { 60, 50, 1 }, { 60, 80, 1 } },
            "90@0 3C 50m 80@400 3C 00 90@3000 3E 50" },
        { "the second press takes a later note-on of its key", Events().on (60, 0).off (60, 200).on (60, 600).off (60, 800).on (62, 3000),
            { { 60, 50, 1 }, { 60, 80, 1 } }, "90@0 3C 50m 80@200 3C 00 90@600 3C 50m 80@800 3C 00 90@3000 3E 50" },
        { "another key does not score", Events().on (60, 0).off (60, 400).on (62, 500), { { 61, 100, 1 } },
            "90@0 3C 50 80@400 3C 00 90@500 3E 50" },
        { "a press in the count-in bar scores the song's first second", Events().on (60, 0).off (60, 400).on (64, 800).off (64, 1200),
            { { 64, 0, 0 } }, "90@0 3C 50 80@400 3C 00 90@800 40 50m 80@1200 40 00" },
        { "nothing scores once the song has been played", Events().on (60, 0).off (60, 500), { { 60, 400, 2 } },
            "90@0 3C 50 80@500 3C 00" },
        { "nothing scores in an empty song", Events(), { { 60, 0, 0 } }, "" },
        // The link stamps a note with the clock as it arrives; a message thread
        // that delivers it late must not move it out of its window.
        { "stamped when played", Events().on (60, 0).off (60, 400).on (62, 2000), { { 60, 900, 2 } },
            "90@0 3C 50m 80@400 3C 00 90@2000 3E 50" },
        { "the clock at a late delivery", Events().on (60, 0).off (60, 400).on (62, 2000), { { 60, 1100, 2 } },
            "90@0 3C 50 80@400 3C 00 90@2000 3E 50" },
    };

    // Each case works on its own copy of the list, so marks from one case cannot carry into the
    // next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto events = c.song.list;
        int hits = 0;
        for (const auto& p : c.presses)
            hits += lessonscoring::matchPlayedNote (events, p.key, p.msClock, p.nextEventIndex) ? 1 : 0;
        EXPECT_EQ (describeEvents (events), c.afterwards);
        int marked = 0;
        for (const auto& e : events)
            marked += e.matched;
        // A true return without a mark, or a mark without a true return, makes these counts
        // differ.
        EXPECT_EQ (hits, marked) << "every hit marks exactly one note-on";
    }
}

// The second argument counts note-ons and note-offs together, so notes are half of it. For
// example, 150 hits of 400 events is 150 of 200 notes, which gives 75. 2 of 6 events is 2 of 3
// notes, which gives 66 after truncation. One event holds no whole note, so the score is 0, and
// scores are held within 0 to 100.
TEST (LessonScoring, ScoreIsThePercentageOfNotesMatched)
{
    struct Case
    {
        const char* name;
        int hits;
        size_t events;
        int score;
    } const cases[] = {
        { "150 hits of 200 notes", 150, 400, 75 },
        { "truncated, not rounded", 2, 6, 66 },
        { "every note", 200, 400, 100 },
        { "no hits", 0, 400, 0 },
        { "no notes", 0, 0, 0 },
        { "a single event is no note", 3, 1, 0 },
        { "never above 100", 201, 400, 100 },
        { "never below 0", -1, 400, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lessonscoring::percentScore (c.hits, c.events), c.score) << c.name;
}

TEST (LessonScoring, ScoringARealRunOfPresses)
{
    // 200 notes a quarter apart; the player hits three of every four, each a little late.
    Events song;
    // Note i is key 60 + i % 12, on at i * 500 and off 400 ms later, so its note-on sits at index
    // 2i and its note-off at 2i + 1, for 400 events in all.
    for (int i = 0; i < 200; ++i)
        song.on (60 + i % 12, i * 500).off (60 + i % 12, i * 500 + 400);
    auto events = song.list;
    int hits = 0;
    // Every fourth note (i % 4 == 3) is skipped. Each press comes 120 ms after its note-on, when
    // the note-on has been played and the next event is its note-off at index 2i + 1.
    for (int i = 0; i < 200; ++i)
        if (i % 4 != 3)
            hits += lessonscoring::matchPlayedNote (events, 60 + i % 12, i * 500 + 120, 2 * i + 1) ? 1 : 0;
    EXPECT_EQ (hits, 150);
    EXPECT_EQ (lessonscoring::percentScore (hits, events.size()), 75);
}

//==============================================================================
TEST (LessonCatalogue, TenClassesHoldTheLessonsInOrder)
{
    // Indices are zero-based while names are one-based. Classes 0 to 8 hold ten lessons each,
    // starting at 10 * c. Class 9 starts at 90 and reaches 105 at offset 15. So index 12 is "Demo
    // 13" and class 9 is "Class 10".
    EXPECT_EQ (lessons::classOf (89), 8);
    EXPECT_EQ (lessons::firstLessonOf (9), 90) << "lesson 91 opens class 10";
    EXPECT_EQ (lessons::lessonAt (9, 15), 105) << "lesson 106 closes it";
    EXPECT_EQ (lessons::lessonAt (9, 16), -1);
    for (int c = 0; c < 9; ++c)
    {
        EXPECT_EQ (lessons::firstLessonOf (c), 10 * c);
        EXPECT_EQ (lessons::lessonAt (c, 10), -1);
    }

    const int item = lessons::lessonAt (1, 2);
    EXPECT_EQ (item, 12);
    EXPECT_EQ (lessons::lessonName (item), "Demo 13");
    EXPECT_EQ (lessons::className (9), "Class 10");

    // Round trip: for every lesson index, its class plus its offset within that class gives the
    // same index back.
    for (int k = 0; k < lessons::kLessonCount; ++k)
    {
        const int c = lessons::classOf (k);
        ASSERT_GE (c, 0);
        EXPECT_EQ (lessons::lessonAt (c, k - lessons::firstLessonOf (c)), k);
    }
    // Indices on either side of the catalogue belong to no class, and class numbers outside 0 to 9
    // give no lesson.
    for (int outside : { -1, 106 })
        EXPECT_EQ (lessons::classOf (outside), -1);
    EXPECT_EQ (lessons::lessonAt (10, 0), -1);
    EXPECT_EQ (lessons::lessonAt (-1, 0), -1);
}

// bankValueFor returns the bank value to send and may rewrite the stored value it is given. The
// two model names with "KR" in them send 100 and store 100. The others send the stored value and
// leave it unchanged.
TEST (LessonCatalogue, BankValueByModelName)
{
    struct Case
    {
        const char* model;
        uint8_t storedBank;
        uint8_t sent, storedAfter;
    } const cases[] = {
        { "DP-318 KR", 5, 100, 100 },
        { "KR318", 0, 100, 100 },
        { "DP-318", 5, 5, 5 },
        { "KR-200", 7, 7, 7 },
        { "", 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        // Copied per case because bankValueFor may change it; the second check reads the value
        // afterwards.
        uint8_t bank = c.storedBank;
        EXPECT_EQ (lessons::bankValueFor (c.model, bank), c.sent) << c.model;
        EXPECT_EQ (bank, c.storedAfter) << c.model;
    }
}
} // namespace
