#include "support/ScoreDemo.h"

#include "app/Application.h"
#include "app/MainWindow.h"
#include "pages/RecordWindow.h"
#include "record/RecordingFile.h"
#include "support/ClockFollowingPlayer.h"
#include "support/PianoPorts.h"

#include <cstdio>

namespace
{
constexpr int kBeatMs = 500, kBarMs = 4 * kBeatMs; // the record page's 120 BPM in 4/4

struct TuneNote
{
    int bar, midi;
    double from, to; // beats in the bar; past 4 the note is held into the next bar
};

// Our own two-hand setting of the "Ode to Joy" melody (public domain), in G:
// chords, a chromatic bass with a sharp and a natural, beamed eighths and
// sixteenths, ties across bar lines, ledger lines above and below, rests.
const TuneNote kTune[] = {
    // 1
    { 0, 71, 0, 1 }, { 0, 71, 1, 2 }, { 0, 72, 2, 3 }, { 0, 74, 3, 4 }, { 0, 43, 0, 4 }, { 0, 50, 0, 4 },
    // 2
    { 1, 74, 0, 1 }, { 1, 72, 1, 2 }, { 1, 71, 2, 3 }, { 1, 69, 3, 4 }, { 1, 50, 0, 2 }, { 1, 54, 2, 3 }, { 1, 53, 3, 4 },
    // 3
    { 2, 67, 0, 1 }, { 2, 67, 1, 2 }, { 2, 69, 2, 3 }, { 2, 71, 3, 4 }, { 2, 48, 0, 6 },
    // 4
    { 3, 71, 0, 1.5 }, { 3, 69, 1.5, 2 }, { 3, 69, 2, 4 }, { 3, 50, 2, 4 }, { 3, 54, 2, 4 },
    // 5
    { 4, 71, 0, 1 }, { 4, 71, 1, 2 }, { 4, 72, 2, 3 }, { 4, 74, 3, 4 }, { 4, 43, 0, 0.5 }, { 4, 50, 0.5, 1 }, { 4, 55, 1, 1.5 },
    { 4, 50, 1.5, 2 }, { 4, 47, 2, 4 },
    // 6
    { 5, 74, 0, 1 }, { 5, 72, 1, 1.5 }, { 5, 71, 1.5, 2 }, { 5, 81, 2, 2.25 }, { 5, 83, 2.25, 2.5 }, { 5, 84, 2.5, 2.75 },
    { 5, 83, 2.75, 3 }, { 5, 69, 3, 4 }, { 5, 48, 0, 2 }, { 5, 50, 2, 4 },
    // 7
    { 6, 67, 0, 1 }, { 6, 67, 1, 2 }, { 6, 69, 2, 3 }, { 6, 71, 3, 4 }, { 6, 52, 0, 1 }, { 6, 48, 1, 2 }, { 6, 50, 2, 5 },
    // 8
    { 7, 69, 0, 1.5 }, { 7, 67, 1.5, 2 }, { 7, 67, 2, 3 }, { 7, 38, 1, 2 }, { 7, 43, 2, 3 }, { 7, 59, 2, 3 },
};
constexpr int kTuneBars = 8;

MainWindow* pageContainer()
{
    auto* app = dynamic_cast<NewProjectApplication*> (juce::JUCEApplication::getInstance());
    if (app == nullptr || app->window() == nullptr)
        return nullptr;
    return &app->window()->content().pageContainer();
}

RecordWindow* recordPage (MainWindow& main) { return dynamic_cast<RecordWindow*> (main.getPage (MainWindow::recordPage)); }

// A long recording for the idle measurement: the tune's first bar again and again.
juce::File writeLongRecording()
{
    std::vector<ScoreBar> bars (100);
    for (uint32_t b = 0; b < bars.size(); ++b)
    {
        bars[b].number = b;
        for (const auto& n : kTune)
            if (n.bar == (int) (b % 2) && n.to <= 4)
            {
                ScoreNote note;
                note.key = n.midi - 21;
                note.startMs = (int) (n.from * kBeatMs);
                note.endMs = (int) (n.to * kBeatMs);
                note.clockMs = (int) b * kBarMs + note.startMs;
                bars[b].notes.push_back (note);
            }
    }
    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("score-idle.recordcorvask");
    recordingfile::writeFileSafely (file, recordingfile::encode (bars, {}, (int32_t) bars.size()));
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
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--score-demo")
            new ScoreDemo (Mode::performTune, std::move (ports));
        else if (arg == "--score-idle")
            new ScoreDemo (Mode::showLongScore, std::move (ports));
        else
            continue;
        return;
    }
}

void ScoreDemo::report (const char* what)
{
    std::printf ("score-demo: %s\n", what);
    std::fflush (stdout);
    ++step;
    stepStarted = juce::Time::getMillisecondCounter();
}

void ScoreDemo::timerCallback()
{
    auto* main = pageContainer();
    auto* piano = ports();
    if (main == nullptr || piano == nullptr)
        return;
    auto* record = recordPage (*main);
    const auto since = juce::Time::getMillisecondCounter() - stepStarted;

    switch (step)
    {
        case 0:
            if (pianoLink.sendingEnabled.load() != 0 && main->menuButton (MainWindow::recordPage).isShowing())
            {
                main->menuButton (MainWindow::recordPage).triggerClick();
                report ("record page");
            }
            break;
        case 1:
            if (since < 1000 || record == nullptr)
                break;
            if (mode == Mode::showLongScore)
            {
                const auto file = writeLongRecording();
                record->chooseFile = [file] (bool, std::function<void (const juce::File&)> chosen) { chosen (file); };
                record->button ("load").triggerClick();
                report ("loading");
                break;
            }
            {
                std::vector<ClockFollowingPlayer::Cue> cues;
                for (const auto& n : kTune)
                    ClockFollowingPlayer::note (cues, (int) ((n.bar * 4 + n.from) * kBeatMs), (int) ((n.bar * 4 + n.to) * kBeatMs), n.midi);
                player = std::make_unique<ClockFollowingPlayer> (piano->piano, std::move (cues), kBarMs);
            }
            record->button ("record").triggerClick();
            report ("recording");
            break;
        case 2:
            if (mode == Mode::showLongScore)
            {
                if (since > 500 && ! record->isBusy())
                {
                    stopTimer();
                    report ("loaded");
                }
                break;
            }
            if (player->done() && record->recordInto().recordingBar() >= kTuneBars)
            {
                record->button ("stop").triggerClick();
                report ("stopped");
            }
            break;
        case 3:
            if (since > 3000)
            {
                record->button ("play").triggerClick();
                report ("playing");
            }
            break;
        case 4:
            playbackSeen = playbackSeen || recordClock.state.load() == RecordClock::playback;
            if (playbackSeen && recordClock.state.load() == RecordClock::idle)
            {
                stopTimer();
                report ("done");
            }
            break;
        default: break;
    }
}
