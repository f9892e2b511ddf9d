#include "support/ScoreDemo.h"

#include "app/Application.h"
#include "app/MainWindow.h"
#include "pages/RecordWindow.h"
#include "pages/eduwindow.h"
#include "record/RecordingFile.h"
#include "support/ClockFollowingPlayer.h"
#include "support/DemoTune.h"
#include "support/PeerPointer.h"
#include "support/PianoPorts.h"

#include <algorithm>
#include <cstdio>

namespace
{
using demotune::kBarMs;
using demotune::kBeatMs;

MainWindow* pageContainer()
{
    auto* app = dynamic_cast<NewProjectApplication*> (juce::JUCEApplication::getInstance());
    if (app == nullptr || app->window() == nullptr)
        return nullptr;
    return &app->window()->content().pageContainer();
}

RecordWindow* recordPage (MainWindow& main) { return dynamic_cast<RecordWindow*> (main.getPage (MainWindow::recordPage)); }

eduwindow* educationPage (MainWindow& main) { return dynamic_cast<eduwindow*> (main.getPage (MainWindow::educationPage)); }

// A recording of the tune's bars again and again, notes held over a bar line
// cut at it, with the events that play them.
juce::File writeLongRecording (int barCount, const char* name)
{
    std::vector<ScoreBar> bars ((size_t) barCount);
    std::vector<RecordEvent> events;
    for (uint32_t b = 0; b < bars.size(); ++b)
    {
        bars[b].number = b;
        for (const auto& n : demotune::notes())
            if (n.bar == (int) (b % demotune::kBars))
            {
                ScoreNote note;
                note.key = n.midi - 21;
                note.startMs = (int) (n.from * kBeatMs);
                note.endMs = (int) (std::min (n.to, 4.0) * kBeatMs);
                note.clockMs = (int) b * kBarMs + note.startMs;
                bars[b].notes.push_back (note);
                events.push_back ({ note.clockMs, (uint8_t) n.midi, 0x90, 80 });
                events.push_back ({ (int) b * kBarMs + note.endMs - 1, (uint8_t) n.midi, 0x80, 0 });
            }
    }
    std::stable_sort (events.begin(), events.end(), [] (const RecordEvent& a, const RecordEvent& b) { return a.timeMs < b.timeMs; });
    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    recordingfile::writeFileSafely (file, recordingfile::encode (bars, events, (int32_t) bars.size()));
    return file;
}
} // namespace

ScoreDemo::ScoreDemo (Mode m, std::function<PianoPorts*()> p) : mode (m), ports (std::move (p)) { startTimer (10); }

ScoreDemo::~ScoreDemo()
{
    stopTimer();
    player.reset();
}

void ScoreDemo::startFromCommandLine (int argc, char** argv, std::function<PianoPorts*()> ports)
{
    int lesson = 0;
    for (int i = 1; i < argc; ++i)
    {
        if (juce::String (argv[i]) == "--metronome-off")
            recordMetronomeOn = 0;
        if (juce::String (argv[i]) == "--lesson" && i + 1 < argc)
            lesson = juce::jlimit (0, (int) lessons::kLessonCount, juce::String (argv[i + 1]).getIntValue());
    }
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const std::pair<const char*, Mode> modes[] = {
            { "--score-demo", Mode::performTune },          { "--score-idle", Mode::showLongScore },
            { "--score-none", Mode::showEmptyPage },        { "--score-long-play", Mode::playLongTake },
            { "--lesson-idle", Mode::showLesson },          { "--lesson-no-score", Mode::showLessonWithoutScore },
            { "--lesson-play", Mode::playLesson },
        };
        for (const auto& [name, mode] : modes)
            if (arg == name)
            {
                auto* demo = new ScoreDemo (mode, std::move (ports));
                demo->lessonToShow = lesson;
                return;
            }
    }
}

void ScoreDemo::report (const char* what)
{
    std::printf ("score-demo: %s\n", what);
    std::fflush (stdout);
    ++step;
    stepStarted = juce::Time::getMillisecondCounter();
}

// Presses the button with the mouse at its centre, as a player does: the
// button is let go on a later tick, after the window has shown it pressed.
// (Let go before any paint, JUCE flashes the button and keeps a 100 ms
// timer running until it is painted again, which for a menu button that
// opens a page is never; the measurements would count that timer.)
void ScoreDemo::press (juce::Button& button)
{
    pressed = &button;
    pressedAt = juce::Time::getMillisecondCounter();
    pointer (button, juce::ModifierKeys::leftButtonModifier);
}

// True while a press waits to be let go.
bool ScoreDemo::holdingPress()
{
    if (pressed == nullptr)
        return false;
    if (juce::Time::getMillisecondCounter() - pressedAt < 80)
        return true;
    const bool held = pressed->isDown();
    pointer (*pressed, {});
    if (! held)
    {
        // The window took the press back (it was still settling after the
        // piano's settings came in): press again, as a player would.
        press (*pressed);
        return true;
    }
    pressed = nullptr;
    return false;
}

void ScoreDemo::pointer (juce::Button& button, juce::ModifierKeys buttons)
{
    auto* top = button.getTopLevelComponent();
    if (auto* peer = top->getPeer())
        sendPointer (*peer, top->getLocalPoint (&button, button.getLocalBounds().getCentre()).toFloat(), buttons, juce::Time::currentTimeMillis());
}

void ScoreDemo::timerCallback()
{
    if (holdingPress())
        return;
    auto* main = pageContainer();
    auto* piano = ports();
    if (main == nullptr || piano == nullptr)
        return;
    const auto since = juce::Time::getMillisecondCounter() - stepStarted;
    const bool lesson = mode == Mode::showLesson || mode == Mode::showLessonWithoutScore || mode == Mode::playLesson;
    const int page = lesson ? MainWindow::educationPage : MainWindow::recordPage;

    if (step == 0)
    {
        if (pianoLink.sendingEnabled.load() != 0 && main->menuButton (page).isShowing())
        {
            press (main->menuButton (page));
            report (lesson ? "education page" : "record page");
        }
        return;
    }
    // A page may show well after its menu button is let go on a busy
    // machine; a press before that would land on the menu and be lost.
    if (lesson)
    {
        if (auto* education = educationPage (*main); education != nullptr && education->isShowing())
            educationStep (*education, since);
    }
    else if (auto* record = recordPage (*main); record != nullptr && record->isShowing())
        recordPageStep (*record, since);
}

void ScoreDemo::educationStep (eduwindow& education, juce::uint32 since)
{
    switch (step)
    {
        case 1:
            if (since > 500 && education.loadCooldown == 0 && ! education.recorder().hasPendingWork())
            {
                if (lessonToShow > 0 && education.loadedLesson != lessonToShow - 1)
                {
                    // as the player picks it: chosen in the list, loaded when the list closes
                    education.lessonChosen (lessonToShow - 1);
                    education.chooserClosed (eduwindow::kChooserName);
                    break;
                }
                if (mode == Mode::showLessonWithoutScore)
                    education.scoreView().resetView();
                if (mode != Mode::playLesson)
                    stopTimer();
                report ("loaded");
            }
            break;
        case 2:
            press (education.playButton());
            report ("pressed play");
            break;
        case 3:
            if (recordClock.state.load() == RecordClock::lessonPlayback)
            {
                stopTimer(); // nothing of the demonstration runs while it is measured
                report ("playing");
            }
            break;
        default: break;
    }
}

void ScoreDemo::recordPageStep (RecordWindow& record, juce::uint32 since)
{
    switch (step)
    {
        case 1:
            if (since < 1000)
                break;
            if (mode == Mode::showEmptyPage)
            {
                stopTimer();
                report ("loaded");
                break;
            }
            if (mode == Mode::showLongScore || mode == Mode::playLongTake)
            {
                // An hour at 120 BPM in 4/4 for the playback; a hundred bars on the screen otherwise.
                const auto file = mode == Mode::playLongTake ? writeLongRecording (1800, "score-long-take.recordcorvask")
                                                             : writeLongRecording (100, "score-idle.recordcorvask");
                record.chooseFile = [file] (bool, std::function<void (const juce::File&)> chosen) { chosen (file); };
                press (record.button ("load"));
                report ("loading");
                break;
            }
            player = std::make_unique<ClockFollowingPlayer> (ports()->piano, demotune::performance(), kBarMs);
            press (record.button ("record"));
            report ("recording");
            break;
        case 2:
            if (mode != Mode::performTune)
            {
                if (since > 500 && ! record.isBusy())
                {
                    if (mode == Mode::showLongScore)
                        stopTimer();
                    report ("loaded");
                }
                break;
            }
            if (player->done() && record.recordInto().recordingBar() >= demotune::kBars)
            {
                press (record.button ("stop"));
                report ("stopped");
            }
            break;
        case 3:
            if (since > 3000 || (mode == Mode::playLongTake && since > 1000))
            {
                press (record.button ("play"));
                report ("pressed play");
            }
            break;
        case 4:
            playbackSeen = playbackSeen || recordClock.state.load() == RecordClock::playback;
            if (playbackSeen)
            {
                report ("playing");
                // From here the demonstration only waits for the end, and
                // wakes the program seldom while it is measured.
                if (mode == Mode::playLongTake)
                    stopTimer();
                else
                    startTimer (250);
            }
            break;
        case 5:
            if (recordClock.state.load() == RecordClock::idle)
            {
                stopTimer();
                report ("done");
            }
            break;
        default: break;
    }
}
