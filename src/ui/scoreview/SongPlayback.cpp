// The song side of the recorder: importing a lesson song and playing it to
// the piano while the player plays along. Message thread.
#include "lessons/LessonScoring.h"
#include "lessons/SongImport.h"
#include "lessons/SongTable.h"
#include "scoreview/Record_Into_Score.h"

namespace
{
constexpr int kSongReplayStartTicks = 10; // the score starts 100 ms after a load
}

void Record_Into_Score::loadSong()
{
    const auto& table = SongTable();
    const auto& slot = table[(size_t) juce::jlimit (0, (int) table.size() - 1, (int) songIndex)];
    loadSongBytes (slot.data, (uint32_t) juce::jmax (0, slot.size));
}

void Record_Into_Score::loadSongBytes (const void* data, uint32_t size)
{
    // A finished playback may still have the clock thread running: its
    // fields are written below.
    timeThread.stop();

    auto song = songimport::importSong (songReader, data, size, info);

    {
        const std::lock_guard<std::mutex> l (captureLock);
        events = std::move (song.events);
        bars.clear();
        bars.resize (kSpareBars);
    }
    scoreBars.clear();
    score->resetView();

    info = song.info;
    msPerTick = song.msPerTick;
    pendingBars = std::move (song.pendingBars);
    lastImportedBar = song.lastImportedBar;
    recordClock.rightHandChannel = song.rightHandChannel;
    timeThread.fields.barInfo = info;
    timeThread.fields.handMode = 1;

    ownBarIndex = 0;
    recordingBarIndex = 0;
    recordClock.setBarPosition (0, 0);
    barsToReplay = song.barsToReplay;
    replayPhase = false;
    replayCarriesTies = true;
    replayCountdown = barsToReplay > 0 ? kSongReplayStartTicks : 0;
    if (barsToReplay == 0)
    {
        score->collectBars();
        score->setViewX (0);
    }
    updateTimer();
}

void Record_Into_Score::startPlayback()
{
    const auto state = recordClock.state.load();
    if (state == RecordClock::countIn || state == RecordClock::recording || hasPendingWork())
        return;
    // The other recorder's playback has ended but its timer has not taken the end yet.
    if (state == RecordClock::playbackFinished && recordClock.playbackOwner.load() != id)
        return;

    {
        const std::lock_guard<std::mutex> l (captureLock);
        if (events.empty())
            return;
        for (auto& e : events)
            e.matched = 0;
    }
    // A running playback keeps the list it plays: the song cannot have changed.
    if (state == RecordClock::playback || state == RecordClock::lessonPlayback)
        return;

    timeThread.stop(); // after state 5 it still runs until the timer takes the end
    timeThread.fields.events = copyEvents();
    timeThread.fields.barInfo = info;
    timeThread.fields.handMode = 1;
    recordClock.msClock = 0;
    recordClock.playbackOwner = id;
    recordClock.state = RecordClock::lessonPlayback; // after the thread's fields
    timeThread.start();
    score->scrollToStart();
    updateTimer();
}

void Record_Into_Score::stopIfFinished()
{
    if (recordClock.state.load() != RecordClock::lessonPlayback || recordClock.playbackOwner.load() != id)
        return;
    // Joined before the state is written, so the end of the song cannot slip in between.
    timeThread.stop();
    recordClock.state = RecordClock::idle;
    recordClock.playbackOwner = 0;
    timeThread.fields.barMsCounter = 1;
    timeThread.fields.countInPending = 1;
    updateTimer();
}

bool Record_Into_Score::matchLessonNote (int key, int32_t msClock, int32_t nextEventIndex)
{
    const std::lock_guard<std::mutex> l (captureLock);
    return lessonscoring::matchPlayedNote (events, key, msClock, nextEventIndex);
}

size_t Record_Into_Score::lessonEventCount() const
{
    const std::lock_guard<std::mutex> l (captureLock);
    return events.size();
}
