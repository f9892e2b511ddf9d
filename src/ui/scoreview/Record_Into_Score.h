#pragma once

#include "record/RecorderCore.h"
#include "record/RecorderPage.h"
#include "scoreview/Score_cpt.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiInOut;

// The recorder on a page: its score view and the timer that runs the
// RecorderCore's tick. Everything it decides is the core's; the calls below
// forward to it and then set the timer to the period the core wants. While
// it records, the clock thread's beats run the tick instead of a timer.
class Record_Into_Score : public juce::Component, private juce::Timer, private juce::AsyncUpdater, private ClockBeatListener
{
    Score_cpt scoreView;
    juce::Component* view = &scoreView;
    RecorderCore core; // after the view it draws into; before the references into it

public:
    Record_Into_Score();
    ~Record_Into_Score() override;

    static constexpr int kInitialSlots = RecorderCore::kInitialSlots;
    static constexpr int kSpareBars = RecorderCore::kSpareBars;
    static constexpr int kDebounceKeys = RecorderCore::kDebounceKeys;
    static constexpr int kLowestKey = RecorderCore::kLowestKey, kHighestKey = RecorderCore::kHighestKey;
    static constexpr std::array<uint8_t, 5> kMeterTable = RecorderCore::kMeterTable;

    // ---- set-up (message thread)
    void setLink (MidiInOut* link);
    void setPage (RecorderPage* p) { core.setPage (p); }
    // The view the bars go to; by default the recorder's own score. Not owned.
    void setScore (ScoreSink& sink, juce::Component& view);
    void setTempo (int bpm) { core.setTempo (bpm); }
    void setBeatsPerBar (int beats) { core.setBeatsPerBar (beats); }
    const BarInfo& barInfo() const { return core.barInfo(); }
    void setSoundingHands (uint8_t hands) { core.setSoundingHands (hands); }

    // ---- operations (message thread)
    void startRecording();
    void stopRecording();
    void prepareEventPlayback();
    void resetBars() { core.resetBars(); }
    void showLoadedBars (recordingfile::Recording&& loaded);
    void stopThreads();
    bool hasPendingWork() const { return core.hasPendingWork(); }
    bool isBusy() const { return core.isBusy(); }

    // ---- capture: MIDI input thread, or the message thread
    void captureNote (uint8_t status, uint8_t key) { core.captureNote (status, key); } // any thread
    void captureMessage (uint8_t slot, uint8_t status, uint8_t data1, uint8_t data2) // any thread
    {
        core.captureMessage (slot, status, data1, data2);
    }
    void recordNoteOff (int key) { core.recordNoteOff (key); } // any thread
    void appendEvent (uint8_t status, uint8_t data1, uint8_t data2) { core.appendEvent (status, data1, data2); } // any thread

    // ---- the recording (message thread)
    std::vector<ScoreBar> copyBars() const { return core.copyBars(); }
    std::vector<RecordEvent> copyEvents() const { return core.copyEvents(); }
    std::array<RecordEvent, kInitialSlots> copyInitialSettings() const { return core.copyInitialSettings(); }
    bool hasEvents() const { return core.hasEvents(); }
    bool hasNoteOn() const { return core.hasNoteOn(); }
    int32_t savedBarIndex() const { return core.savedBarIndex(); }
    std::vector<uint8_t> encodeRecording() const { return core.encodeRecording(); }
    bool saveTo (const juce::File& file) const { return core.saveTo (file); }
    bool loadFrom (const juce::File& file);

    // ---- the lessons (message thread)
    void loadSong();
    void loadSongBytes (const void* data, uint32_t size);
    void startPlayback();
    void stopIfFinished();
    bool matchLessonNote (int key, int32_t msClock, int32_t nextEventIndex) { return core.matchLessonNote (key, msClock, nextEventIndex); }
    size_t lessonEventCount() const { return core.lessonEventCount(); }
    int32_t& songIndex; // the core's: 0..105, set before loadSong
    float& msPerTick; // the core's: of the song last imported
    int& lastImportedBar; // the core's

    void timerCallback() override;
    int timerPeriod() const { return isTimerRunning() ? getTimerInterval() : 0; }
    TimeThread& clockThread() { return core.clockThread(); }
    Score_cpt& scoreComponent() { return scoreView; }
    int32_t recorderId() const { return core.recorderId(); }
    int recordingBar() const { return core.recordingBar(); }
    RecorderCore& recorderCore() { return core; }

    void resized() override;

private:
    // Starts, restarts or stops the timer as the core's period says.
    void followCorePeriod();
    void clockBeat() override { triggerAsyncUpdate(); } // clock thread
    void handleAsyncUpdate() override { timerCallback(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Record_Into_Score)
};
