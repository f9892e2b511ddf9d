#pragma once

#include "base/Dataclass.h"
#include "base/PageOwner.h"
#include "lessons/LessonCatalogue.h"
#include "link/LinkTargets.h"
#include "scoreview/Record_Into_Score.h"
#include "scoreview/Score_cpt.h"
#include "widgets/voicechosewindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class MidiInOut;

// The EDUCATION page: the player picks one of the lessons, sees its score,
// plays along while the piano plays the song after a count-in bar, mutes
// either hand, and gets the percentage of the song's notes matched.
// Message thread.
class eduwindow final : public juce::Component,
                        public LessonTarget,
                        public RecorderPage,
                        public voicechosewindow::EducationOwner,
                        public juce::Button::Listener,
                        private juce::Timer
{
public:
    eduwindow();
    ~eduwindow() override;

    static constexpr int kCooldownSeconds = 4;
    static constexpr const char* kChooserName = "educhousewindow";

    // ---- the page container
    PageOwner* owner = nullptr; // not owned; set once the container is built
    void setMidiLink (MidiInOut* link);
    void setNoPianoCoverVisible (bool shown);
    void stopThreads();

    // ---- what the link, the chooser and the recorder call
    void matchPlayedNote (int key, int32_t msClock, int32_t nextEventIndex) override;
    void lessonChosen (int lessonIndex) override;
    void chooserClosed (const juce::String& chooserName) override;
    void playbackEnded() override { showScore(); }
    void setRecordToggle (bool) override { }
    void setPlayToggle (bool) override { }
    void showBeat (int) override { }

    void showScore();
    void buttonClicked (juce::Button*) override;
    void timerCallback() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

    // ---- state, read by tests
    uint8_t handSelection = 3; // bit 0 left hand sounds, bit 1 right hand
    uint8_t loadCooldown = 0; // seconds during which loading, PLAY and STOP are refused
    int32_t lessonIndex = 0; // the lesson the chooser shows
    int32_t loadedLesson = 0; // the lesson PLAY plays
    int32_t hits = 0;
    const std::array<int32_t, lessons::kClassCount> classSizes = lessons::kClassSizes;

    juce::Button& playButton() { return playBtn; }
    juce::Button& stopButton() { return stopBtn; }
    juce::Button& lessonButton() { return lessonBtn; }
    juce::Button& leftHandButton() { return leftHandBtn; }
    juce::Button& rightHandButton() { return rightHandBtn; }
    juce::Button& metronomeButton() { return metronomeBtn; }
    juce::Button& homeButton() { return homeBtn; }
    juce::Button& scoreCover() { return scoreCoverBtn; }
    juce::Button& notConnectedOverlay() { return overlayBtn; }
    const juce::Label& lessonLabel() const { return lessonLbl; }
    const juce::Label& scoreLabel() const { return scoreLbl; }
    voicechosewindow& lessonChooser() { return chooser; }
    juce::SidePanel* lessonChooserPanel() { return chooserPanel.get(); }
    Record_Into_Score& recorder() { return songRecorder; }
    Score_cpt& scoreView() { return score; }

private:
    void loadLesson();
    void returnToLoadedLesson();
    void box (const juce::String& message);
    bool isBusy() const; // the program's busy rule, as the page container answers it
    void rebuildChooserPanel();

    Dataclass data;
    std::array<juce::String, lessons::kLessonCount> lessonNames;
    MidiInOut* link = nullptr;

    voicechosewindow chooser;
    std::unique_ptr<juce::SidePanel> chooserPanel;

    juce::Label titleLbl { "new label" };
    juce::ImageButton homeBtn { "new button" };
    juce::ImageButton stopBtn { "new button" };
    juce::ImageButton playBtn { "new button" };
    juce::ImageButton lessonBtn { "new button" };
    juce::Label lessonLbl { "new label" };
    juce::ImageButton metronomeBtn { "new button" };
    juce::ImageButton leftHandBtn { "new button" };
    juce::ImageButton rightHandBtn { "new button" };
    Score_cpt score;
    Record_Into_Score songRecorder; // after the score it draws into
    juce::ImageButton scoreCoverBtn { "new button" };
    juce::Label scoreLbl { "new label" };
    juce::ImageButton overlayBtn { "new button" };
    std::unique_ptr<juce::Drawable> background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (eduwindow)
};
