// A learner playing along: every press stamped with the clock the way the
// clock thread shows it, through the real scoring.
#include "education/SongFixture.h"
#include "lessons/LessonScoring.h"
#include "lessons/SongImport.h"
#include "lessons/SongTable.h"
#include "midifile/MidiFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>

namespace
{
using edutest::describeEvents;

RecordEvent noteOn (int channel, int key, int32_t ms)
{
    return { ms, (uint8_t) key, (uint8_t) (0x90 | channel), 80, 0 };
}

RecordEvent noteOff (int channel, int key, int32_t ms)
{
    return { ms, (uint8_t) key, (uint8_t) (0x80 | channel), 0, 0 };
}

// What the clock shows while a key is pressed at songMs: the clock stands
// at 0 through the count-in bar, and after it has played the events of a
// millisecond its next event is the first one later than that.
int32_t nextEventIndexAt (const std::vector<RecordEvent>& events, int32_t songMs)
{
    const auto it
        = std::lower_bound (events.begin(), events.end(), songMs, [] (const RecordEvent& e, int32_t ms) { return e.timeMs < ms; });
    return (int32_t) (it - events.begin());
}

struct Press
{
    int key;
    int32_t ms; // on the song's clock; below 0 is the count-in bar
};

int play (std::vector<RecordEvent>& events, std::vector<Press> presses)
{
    std::stable_sort (presses.begin(), presses.end(), [] (const Press& a, const Press& b) { return a.ms < b.ms; });
    int hits = 0;
    for (const auto& p : presses)
    {
        const auto clock = std::max (p.ms, 0);
        hits += lessonscoring::matchPlayedNote (events, p.key, clock, nextEventIndexAt (events, clock)) ? 1 : 0;
    }
    return hits;
}

int matchedCount (const std::vector<RecordEvent>& events)
{
    int n = 0;
    for (const auto& e : events)
        n += e.matched;
    return n;
}

TEST (LessonScoring, EveryNoteOfAChordScores)
{
    // The song opens on a chord of both hands (right hand on channel 10, left
    // on 3), repeats it a second later, then a single note.
    constexpr int kRight = 10, kLeft = 3;
    const int chord[][2] = { { kRight, 60 }, { kRight, 64 }, { kRight, 67 }, { kLeft, 48 } };
    std::vector<RecordEvent> song;
    for (int32_t at : { 0, 1000 })
    {
        for (const auto& n : chord)
            song.push_back (noteOn (n[0], n[1], at));
        for (const auto& n : chord)
            song.push_back (noteOff (n[0], n[1], at + 900));
    }
    song.push_back (noteOn (kRight, 72, 2000));
    song.push_back (noteOff (kRight, 72, 2400));

    struct Case
    {
        const char* name;
        std::vector<Press> pressed; // keys in the order pressed, ms from the chord's time
    } const cases[] = {
        { "on time, as written", { { 60, 0 }, { 64, 0 }, { 67, 0 }, { 48, 0 } } },
        { "on time, top down", { { 67, 0 }, { 64, 0 }, { 60, 0 }, { 48, 0 } } },
        { "on time, left hand first", { { 48, 0 }, { 67, 0 }, { 60, 0 }, { 64, 0 } } },
        { "40 ms early", { { 64, -40 }, { 60, -40 }, { 48, -40 }, { 67, -40 } } },
        { "40 ms late", { { 67, 40 }, { 48, 40 }, { 64, 40 }, { 60, 40 } } },
        { "late, the written first note last", { { 64, 30 }, { 67, 30 }, { 48, 30 }, { 60, 30 } } },
        { "spread from early to late", { { 67, -30 }, { 60, -10 }, { 48, 10 }, { 64, 30 } } },
        { "rolled slowly upwards", { { 48, -150 }, { 60, -50 }, { 64, 50 }, { 67, 150 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto events = song;
        std::vector<Press> presses;
        for (int32_t at : { 0, 1000 })
            for (const auto& p : c.pressed)
                presses.push_back ({ p.key, at + p.ms });
        EXPECT_EQ (play (events, presses), 8);
        EXPECT_EQ (matchedCount (events), 8);
        for (size_t i = 0; i < events.size(); ++i)
        {
            const bool chordNoteOn = (events[i].status & 0xF0) == 0x90 && events[i].timeMs < 2000;
            EXPECT_EQ (events[i].matched != 0, chordNoteOn) << "event " << i << ": " << describeEvents (events);
        }
    }
}

TEST (LessonScoring, ALateChordNoteTakesItsOwnNoteOnNotAnOlderMissedOne)
{
    // The learner missed the C at 0 and plays the chord at 500 a little late,
    // E first: the C pairs with the chord's C, the nearest, past the taken E.
    std::vector<RecordEvent> events { noteOn (10, 60, 0), noteOff (10, 60, 400), noteOn (10, 60, 500), noteOn (10, 64, 500),
        noteOff (10, 60, 900), noteOff (10, 64, 900) };
    EXPECT_EQ (play (events, { { 64, 510 }, { 60, 520 } }), 2);
    EXPECT_EQ (describeEvents (events), "9A@0 3C 50 8A@400 3C 00 9A@500 3C 50m 9A@500 40 50m 8A@900 3C 00 8A@900 40 00");
}

// Every lesson played right, in four ways a learner plays: on time as
// written; a little early; a little late; and with each note off by up to
// 30 ms and each chord in a random order.
TEST (LessonScoring, EveryLessonPlayedRightScoresFullMarks)
{
    const auto seed = std::random_device {}();
    std::cout << "[ seed " << seed << " ]\n";
    std::mt19937 random (seed);

    enum class Way
    {
        onTime,
        early,
        late,
        human
    };
    const struct
    {
        Way way;
        const char* name;
    } ways[] = { { Way::onTime, "on time" }, { Way::early, "40 ms early" }, { Way::late, "40 ms late" }, { Way::human, "human spread" } };

    const auto& table = SongTable();
    int songs = 0;
    for (size_t lesson = 0; lesson < table.size(); ++lesson)
    {
        const auto& slot = table[lesson];
        ASSERT_NE (slot.data, nullptr);
        MidiFileReader reader;
        const auto song = songimport::importSong (reader, slot.data, (uint32_t) slot.size, BarInfo());
        ASSERT_TRUE (song.usable);
        ++songs;

        int noteOns = 0;
        for (const auto& e : song.events)
            noteOns += (e.status & 0xF0) == 0x90 ? 1 : 0;
        ASSERT_EQ ((size_t) noteOns * 2, song.events.size()) << "lesson " << lesson + 1;

        for (const auto& w : ways)
        {
            SCOPED_TRACE ("lesson " + std::to_string (lesson + 1) + ", " + w.name);
            std::vector<Press> presses;
            std::uniform_int_distribution<int> spread (-30, 30);
            for (size_t i = 0; i < song.events.size();)
            {
                // One chord: the note-ons that share a time.
                std::vector<Press> chord;
                const auto at = song.events[i].timeMs;
                for (; i < song.events.size() && song.events[i].timeMs == at; ++i)
                    if ((song.events[i].status & 0xF0) == 0x90)
                        chord.push_back ({ song.events[i].data1, at });
                switch (w.way)
                {
                    case Way::onTime:
                        break;
                    case Way::early:
                        std::reverse (chord.begin(), chord.end());
                        for (auto& p : chord)
                            p.ms -= 40;
                        break;
                    case Way::late:
                        std::reverse (chord.begin(), chord.end());
                        for (auto& p : chord)
                            p.ms += 40;
                        break;
                    case Way::human:
                        std::shuffle (chord.begin(), chord.end(), random);
                        for (auto& p : chord)
                            p.ms += spread (random);
                        break;
                }
                presses.insert (presses.end(), chord.begin(), chord.end());
            }

            auto events = song.events;
            const int hits = play (events, presses);
            EXPECT_EQ (hits, noteOns);
            EXPECT_EQ (lessonscoring::percentScore (hits, events.size()), 100);
        }
    }
    EXPECT_EQ (songs, kSongTableSize);
}
} // namespace
