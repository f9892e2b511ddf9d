// The rhythm page inside the whole program with the simulated piano: what
// reaches the sampler, and a shut-down while the rhythm threads run.
#include "midifile/MidiFileReader.h"
#include "pages/drumwindow.h"
#include "support/WholeProgram.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The notes a style's A and B patterns play.
std::set<int> styleNotes (int style)
{
    std::set<int> notes;
    for (int part : { 0, 2 })
    {
        const auto& file = RhythmStyleTable[(size_t) (4 * style + part)];
        MidiFileReader reader;
        reader.loadFromMemory (file.data, file.size);
        const auto merged = reader.mergeTracks();
        for (const auto& e : merged->events)
            if (e.type == MidiFileEventType::noteOn)
                notes.insert (e.data1);
    }
    return notes;
}

class RhythmInProgram : public WholeProgramTest
{
protected:
    void SetUp() override
    {
        WholeProgramTest::SetUp();
        openRhythmPage();
    }

    void openRhythmPage()
    {
        ASSERT_TRUE (program->openPage (MainWindow::rhythmPage));
        page = dynamic_cast<drumwindow*> (main().getPage (MainWindow::rhythmPage));
        ASSERT_NE (page, nullptr);
        ASSERT_TRUE (page->isVisible());
    }

    void click (juce::Button& b) { program->click (b); }

    drumwindow* page = nullptr;
};
} // namespace

TEST_F (RhythmInProgram, AStyleStartedAndSwitchedToBReachesTheSampler)
{
    auto& schedule = main().drumSynth().synthAudioSource.schedule;
    constexpr int rock1 = 11;
    click (page->styleButton (rock1));
    EXPECT_EQ (page->getCurrentStyle(), rock1);
    click (page->startStopButton());
    ASSERT_TRUE (page->isPlaying());
    ASSERT_TRUE (pumpUntil ([&] { return schedule.waitingCount() >= 4; }, 30000));

    click (page->buttonB());
    ASSERT_TRUE (pumpUntil ([&] { return page->buttonB().getToggleState(); }, 30000)) << "B took over at the bar line";

    const auto notes = styleNotes (rock1);
    int sounding = 0;
    for (int n : schedule.waitingNotes())
    {
        const bool hat = n == 22 || n == 26 || n == 42 || n == 46; // silenced before each hi-hat hit
        EXPECT_TRUE (notes.count (n) != 0 || hat) << "note " << n;
        sounding += notes.count (n) != 0;
    }
    EXPECT_GT (sounding, 4);

    click (page->startStopButton());
    EXPECT_FALSE (page->isPlaying());
    EXPECT_EQ (schedule.waitingCount(), 0) << "nothing made due before the stop sounds after it";
}

TEST_F (RhythmInProgram, ClosingWithTheMetronomeAtFortyOrTheRhythmRunningEndsAtOnce)
{
    // A beat at 40 BPM lasts longer than the threads' stop time-out at
    // shut-down; a wait a stop could not interrupt would end in a killed
    // thread, which aborts the process.
    page->tempoControl().setValue (40);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    click (page->metronomeButton());
    ASSERT_TRUE (page->tempoPanel().isPlaying());
    ASSERT_TRUE (pumpUntil ([&] { return page->tempoPanel().metronome().passCount.load() > 0; }));
    program.reset();

    program = std::make_unique<WholeProgram>();
    ASSERT_TRUE (program->waitForMainMenu());
    openRhythmPage();
    click (page->startStopButton());
    ASSERT_TRUE (pumpUntil ([&] { return page->rhythm().passCount.load() > 10; }));
    program->close();
}
