#pragma once

#include "link/PianoSender.h"
#include "midifile/MidiFileReader.h"
#include "record/RecorderPage.h"
#include "record/RecordingFile.h"
#include "record/ScoreSink.h"
#include "record/TimeThread.h"
#include "state/RecordClock.h"
#include "state/ScoreRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <limits>
#include <mutex>
#include <vector>

// The recorder: captures what is played into bars and timed events, finishes
// each bar (quantised) into the score, plays a recording back through its
// clock thread and replays a loaded recording into the score.
//
// It reaches the world only through the clock it was given, its ScoreSink,
// its RecorderPage and a PianoSender. Its owner runs tick() every
// timerPeriod() ms while that is not 0, and reads timerPeriod() again after
// every call that may change it; while it counts in or records, the owner
// runs tick() when the clock thread tells its beat listener.
//
// Capture runs on the MIDI input thread and on the message thread; one mutex
// guards bars, events, the debounce table and the opening settings. It is
// never held while the score, the sender or the clock thread is called.
class RecorderCore final
{
public:
    RecorderCore (RecordClock& clock, ScoreSink& score, RecordClickFlags& clicks = recordClickFlags);
    ~RecorderCore();

    static constexpr int kInitialSlots = 60;
    static constexpr int kSpareBars = (int) recordingfile::kSpareBars;
    static constexpr int kDebounceKeys = 110;
    static constexpr int kLowestKey = 21, kHighestKey = 108;
    static constexpr std::array<uint8_t, 5> kMeterTable { 4, 2, 3, 6, 8 };

    // ---- set-up (message thread)
    // Ignores null; the sender must outlive the clock thread.
    void setSender (PianoSender* s);
    void setPage (RecorderPage* p) { page = p; }
    // Told on the clock thread at beats, bar lines and state changes; it must
    // outlive the clock thread (stopThreads()).
    void setBeatListener (ClockBeatListener* l) { timeThread.beatListener = l; }
    // Not owned.
    void setScore (ScoreSink& sink) { score = &sink; }
    void setTempo (int bpm);
    void setBeatsPerBar (int beats);
    const BarInfo& barInfo() const { return info; }
    // Which hands of a lesson playback sound: bit 0 left, bit 1 right; the
    // clock thread releases what a muted hand holds. Message thread, also
    // while the clock thread plays.
    void setSoundingHands (uint8_t hands);

    // ---- operations (message thread)
    void startRecording();
    void stopRecording();
    void prepareEventPlayback();
    void resetBars();
    // Replays a decoded file into the score, from the tenth tick on, at
    // least kReplayBarsPerTick bars a tick and more while kReplayBudgetMs
    // allows. STOP completes the recording at once and ends the replay.
    void showLoadedBars (recordingfile::Recording&& loaded);
    static constexpr int kReplayBarsPerTick = 256;
    static constexpr double kReplayBudgetMs = 15.0;
    // Ends whatever this recorder runs, as endAll() does, and joins the clock
    // thread; the owner stops its timer. The sender must still be there.
    void stopThreads();
    // Ends a recording (with the record stop frame), a playback or its
    // pre-send (silencing what it played) and a replay; nothing of this
    // recorder keeps sounding or running. The window closing and a lost piano.
    void endAll();
    // Work the clock state does not show: a pre-send or a replay.
    bool hasPendingWork() const { return presendArmed || replayCountdown != 0; }
    bool isBusy() const { return RecordClock::isBusyState (clock.state.load()) || hasPendingWork(); }

    // ---- the owner's timer (message thread)
    void tick();
    // The period tick() wants, in ms; 0: no ticks.
    int timerPeriod() const { return period; }

    // ---- capture: MIDI input thread, or the message thread
    void captureNote (uint8_t status, uint8_t key); // any thread
    void captureMessage (uint8_t slot, uint8_t status, uint8_t data1, uint8_t data2); // any thread
    void recordNoteOff (int key); // any thread
    void appendEvent (uint8_t status, uint8_t data1, uint8_t data2); // any thread

    // ---- the recording, copied under the lock (message thread)
    std::vector<ScoreBar> copyBars() const;
    std::vector<RecordEvent> copyEvents() const;
    std::array<RecordEvent, kInitialSlots> copyInitialSettings() const;
    bool hasEvents() const;
    bool hasNoteOn() const;
    int32_t savedBarIndex() const { return ownBarIndex; }
    std::vector<uint8_t> encodeRecording() const;
    bool saveTo (const juce::File& file) const;
    // Decodes the file first; a bad file changes nothing and returns false.
    bool loadFrom (const juce::File& file);

    // ---- the lessons (message thread); in RecorderSong.cpp
    // Imports SongTable slot songIndex: its bars replay into the score, its
    // events wait for startPlayback.
    void loadSong();
    void loadSongBytes (const void* data, uint32_t size); // what loadSong does with a slot's bytes
    // A count-in bar with clicks, then the song to the piano, hands by channel.
    void startPlayback();
    // Ends a lesson playback of this recorder.
    void stopIfFinished();
    // Scores a played key against the song's note-ons; see lessonscoring.
    bool matchLessonNote (int key, int32_t msClock, int32_t nextEventIndex);
    size_t lessonEventCount() const;
    int32_t songIndex = 0; // 0..105, set before loadSong
    float msPerTick = 48.0f; // of the song last imported
    int lastImportedBar = -1;

    // ---- message thread
    TimeThread& clockThread() { return timeThread; }
    int32_t recorderId() const { return id; }
    int recordingBar() const { return recordingBarIndex; }

private:
    // ---- message thread
    // Finishes every bar before upTo; the capture lock is held only while a
    // bar is copied out and while its width goes back.
    void finishBars (int upTo);
    void showBarInProgress();
    void updatePeriod(); // sets timerPeriod() and publishes the pending work
    void presendStep();
    void replayBars();
    void replayBar (bool show); // the next bar into the recording, and with show into the score
    void endReplay();
    void finishReplay();
    // Joins the clock thread and ends this recorder's playback: the clock goes
    // idle and every channel the playback sent on gets all-sound-off and a
    // pedal release (a take may end with keys or the pedal held).
    void endPlayback();
    void silencePlayedChannels();
    bool ownsPlayback() const;
    static uint16_t channelsOf (const std::vector<RecordEvent>& list, uint8_t handMode);
    ScoreBar& ensureBar (int bar); // any thread, under the capture lock
    void restartScore(); // message thread: an empty score from bar 0
    void pushEvent (int32_t timeMs, uint8_t status, uint8_t data1, uint8_t data2); // any thread, under the capture lock

    static bool isNoteMessage (uint8_t status) { return (status & 0xF0) == 0x90 || (status & 0xF0) == 0x80; }

    RecordClock& clock;
    const int32_t id;
    BarInfo info;
    PianoSender* sender = nullptr;
    RecorderPage* page = nullptr;
    ScoreSink* score;
    int period = 0;

    mutable std::mutex captureLock;
    std::vector<ScoreBar> bars; // captureLock
    std::vector<RecordEvent> events; // captureLock
    std::array<int64_t, kDebounceKeys> debounce {}; // captureLock: msClock of the last accepted note-on
    std::array<RecordEvent, kInitialSlots> initialSettingEvents; // captureLock

    // Message thread.
    std::vector<ScoreBar> scoreBars; // what the score is given; never the capture's list
    std::vector<ScoreBar> pendingBars;
    int recordingBarIndex = 0;
    int32_t ownBarIndex = 0;
    bool currentBarShown = false;
    int lastBeatShown = 255;
    bool recording = false; // this recorder counts in or records

    uint16_t playedChannels = 0; // bit c: the playback or its pre-send sends on channel c

    bool presendArmed = false;
    int presendCountdown = 0, presendIndex = 0;

    int barsToReplay = 0, replayCountdown = 0;
    bool replayCarriesTies = false; // a song's notes held through a bar continue into it

    MidiFileReader songReader;

    TimeThread timeThread; // last: joined before anything it reads goes

    static constexpr int64_t kNoMark = std::numeric_limits<int64_t>::min();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecorderCore)
};
