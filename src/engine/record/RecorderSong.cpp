// The song side of the recorder: importing a lesson song and playing it to
// the piano while the player plays along. Message thread.
#include "lessons/LessonScoring.h"
#include "lessons/SongImport.h"
#include "lessons/SongTable.h"
#include "record/RecorderCore.h"

namespace
{
constexpr int kSongReplayStartTicks = 10; // the score starts 100 ms after a load
}

void RecorderCore::loadSong()
{
    const auto& table = SongTable();
    const auto& slot = table[(size_t) juce::jlimit (0, (int) table.size() - 1, (int) songIndex)];
    loadSongBytes (slot.data, (uint32_t) juce::jmax (0, slot.size));
}

void RecorderCore::loadSongBytes (const void* data, uint32_t size)
{
    // A finished playback may still have the clock thread running: its
    // fields are written below.
    if (ownsPlayback())
        endPlayback();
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
    clock.rightHandChannel = song.rightHandChannel;
    timeThread.fields.barInfo = info;
    timeThread.fields.handMode = 1;

    ownBarIndex = 0;
    recordingBarIndex = 0;
    clock.setBarPosition (0, 0);
    barsToReplay = song.barsToReplay;
    replayCarriesTies = true;
    replayCountdown = barsToReplay > 0 ? kSongReplayStartTicks : 0;
    if (barsToReplay == 0)
    {
        score->collectBars();
        score->setViewX (0);
    }
    updatePeriod();
}

void RecorderCore::startPlayback()
{
    const auto state = clock.state.load();
    if (state == RecordClock::countIn || state == RecordClock::recording || hasPendingWork())
        return;
    // The other recorder's playback has ended but its timer has not taken the end yet.
    if (state == RecordClock::playbackFinished && clock.playbackOwner.load() != id)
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

    if (ownsPlayback())
        endPlayback(); // after state 5 it still runs until the timer takes the end
    timeThread.stop();
    timeThread.fields.events = copyEvents();
    timeThread.fields.barInfo = info;
    timeThread.fields.handMode = 1;
    playedChannels = channelsOf (timeThread.fields.events, 1);
    clock.msClock = 0;
    clock.playbackOwner = id;
    clock.state = RecordClock::lessonPlayback; // after the thread's fields
    timeThread.start();
    score->scrollToStart();
    updatePeriod();
}

void RecorderCore::stopIfFinished()
{
    if (clock.state.load() != RecordClock::lessonPlayback || clock.playbackOwner.load() != id)
        return;
    // Joined before the state is written, so the end of the song cannot slip in between.
    endPlayback();
    updatePeriod();
}

bool RecorderCore::matchLessonNote (int key, int32_t msClock, int32_t nextEventIndex)
{
    const std::lock_guard<std::mutex> l (captureLock);
    return lessonscoring::matchPlayedNote (events, key, msClock, nextEventIndex);
}

size_t RecorderCore::lessonEventCount() const
{
    const std::lock_guard<std::mutex> l (captureLock);
    return events.size();
}
