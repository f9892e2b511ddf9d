#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class PianoPorts;
class ClockFollowingPlayer;
class RecordWindow;
class eduwindow;

// Drives the program with the simulated piano, for pictures and
// measurements:
// - "--score-demo" opens the record page, records a committed two-hand tune
//   played on the simulated piano, stops and plays it back;
// - "--score-idle" loads a 100-bar recording and leaves it on the screen;
// - "--score-none" opens the record page and leaves it empty;
// - "--score-long-play" loads a recording an hour long and plays it back;
// - "--lesson-idle" opens the education page and leaves its first lesson on
//   the screen, "--lesson-no-score" then clears the score view, and
//   "--lesson-play" plays the lesson;
// - "--metronome-off" besides one of them switches the record metronome off.
// Each step is reported on stdout, so that a script can take its pictures
// or start measuring.
class ScoreDemo final : public juce::DeletedAtShutdown, private juce::Timer
{
public:
    enum class Mode
    {
        performTune,
        showLongScore,
        showEmptyPage,
        playLongTake,
        showLesson,
        showLessonWithoutScore,
        playLesson
    };

    ScoreDemo (Mode mode, std::function<PianoPorts*()> ports);
    ~ScoreDemo() override;

    // Starts the demonstration the command line asks for, if any; it lives
    // until JUCE shuts down. Message thread.
    static void startFromCommandLine (int argc, char** argv, std::function<PianoPorts*()> ports);

private:
    void timerCallback() override;
    void press (juce::Button& button);
    bool holdingPress();
    static void pointer (juce::Button& button, juce::ModifierKeys buttons);
    void report (const char* what);
    void recordPageStep (RecordWindow& record, juce::uint32 since);
    void educationStep (eduwindow& education, juce::uint32 since);

    const Mode mode;
    std::function<PianoPorts*()> ports;
    std::unique_ptr<ClockFollowingPlayer> player;
    int step = 0;
    juce::uint32 stepStarted = 0;
    bool playbackSeen = false;
    juce::Component::SafePointer<juce::Button> pressed;
    juce::uint32 pressedAt = 0;
    int lessonToShow = 0; // 1-based; 0 keeps the page's first lesson
};
