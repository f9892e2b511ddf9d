// The rhythm page inside the whole program with the simulated piano: what
// reaches the sampler, and a shut-down while the rhythm threads run.
#include "midifile/MidiFileReader.h"
#include "pages/drumwindow.h"
#include "rhythm/RhythmShared.h"
#include "rhythm/RhythmTestStyles.h"
#include "rhythm/ThreadHandClock.h"
#include "sound/NoteSchedule.h"
#include "state/PianoState.h"
#include "support/WholeProgram.h"

#include <EmbeddedResources.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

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

namespace
{
constexpr int kAccentNote = 1, kNormalNote = 0;

class RhythmPageAsPlayed : public RhythmInProgram
{
protected:
    sound::NoteSchedule& schedule() { return main().drumSynth().synthAudioSource.schedule; }

    // The metronome's clicks waiting in the sampler, oldest first (no device
    // plays them here).
    std::vector<int> clicks()
    {
        std::vector<int> out;
        for (int n : schedule().waitingNotes())
            if (n == kAccentNote || n == kNormalNote)
                out.push_back (n);
        return out;
    }

    void setTempo (int bpm)
    {
        page->tempoControl().setValue (bpm);
        ASSERT_TRUE (deliverPendingMessages());
    }

    void openTempoPanel()
    {
        click (page->tempoPanelButton());
        // The panel slides in; a press lands where it has come to rest.
        auto& play = page->tempoPanel().playButton();
        ASSERT_TRUE (pumpUntil ([&]
        {
            return page->tempoSidePanel()->getX() == 0 && WholeProgram::visibleArea (play).getWidth() == play.getWidth();
        }));
    }
};
} // namespace

TEST_F (RhythmPageAsPlayed, TheVolumeSliderSetsTheClickVolume)
{
    auto& slider = page->volumeSlider();
    const int w = slider.getWidth(), h = slider.getHeight();
    program->drag (slider, { w - 2, h / 2 }, { w / 4, h / 2 });
    ASSERT_TRUE (deliverPendingMessages());
    const float volume = page->getRhythmVolume();
    EXPECT_LT (volume, 0.5f);
    EXPECT_GT (volume, 0.0f);
    EXPECT_EQ (page->tempoPanel().volume, (uint8_t) (volume * 127.0f));
}

TEST_F (RhythmPageAsPlayed, BackAndTheTempoPanelButtonStopTheRhythm)
{
    for (bool back : { true, false })
    {
        SCOPED_TRACE (back ? "Back" : "tempo panel button");
        if (! page->isVisible())
            openRhythmPage();
        click (page->startStopButton());
        ASSERT_TRUE (page->isPlaying());
        ASSERT_TRUE (pumpUntil ([&] { return schedule().waitingCount() > 0; }));

        click (back ? page->backButton() : page->tempoPanelButton());
        EXPECT_FALSE (page->isPlaying());
        EXPECT_FALSE (page->rhythm().isThreadRunning());
        EXPECT_FALSE (page->startStopButton().getToggleState());
        EXPECT_EQ (schedule().waitingCount(), 0);
        EXPECT_EQ (page->isVisible(), ! back);
    }
}

// The rhythm thread runs on the test's clock, which stands until the test
// steps it to the bar line; the blink follows the page's own timer.
TEST_F (RhythmPageAsPlayed, APendingPatternBlinksUntilItTakesOver)
{
    auto& engine = page->rhythm().engine;
    rhythmtest::ThreadHandClock clock (page->rhythm(), 500000.0);
    click (page->startStopButton());
    // A choice made before the first beat has sounded plays from that beat,
    // with nothing to wait for: choose once the bar is under way (a second
    // pass begun means the bar line's own is done).
    const double barMs = 4 * 60000.0 / engine.getTempo();
    ASSERT_TRUE (clock.stepUntilPasses (2, barMs));
    click (page->buttonB());
    ASSERT_EQ (engine.pendingPattern(), rhythm::RhythmEngine::patternB);
    ASSERT_TRUE (pumpUntil ([&] { return page->buttonB().getButtonText().isEmpty(); }));
    ASSERT_TRUE (pumpUntil ([&] { return page->buttonB().getButtonText() == "B"; }));
    EXPECT_EQ (page->buttonA().getButtonText(), "A"); // the playing one does not blink
    EXPECT_EQ (engine.pendingPattern(), rhythm::RhythmEngine::patternB);

    // At the bar line B takes over, lit, and blinks no more.
    ASSERT_TRUE (clock.stepUntil ([&] { return engine.pendingPattern() == rhythm::RhythmEngine::noPattern; }, 2 * barMs, 50.0));
    ASSERT_TRUE (pumpUntil ([&] { return page->buttonB().getToggleState(); }));
    EXPECT_EQ (page->buttonB().getButtonText(), "B");
    EXPECT_FALSE (page->buttonA().getToggleState());
    click (page->startStopButton());
}

TEST_F (RhythmPageAsPlayed, NothingDrumsOnOrTicksForALostPiano)
{
    // The lost piano leaves the window disabled: the case that loses it comes last.
    for (bool rhythmPlays : { false, true })
    {
        SCOPED_TRACE (rhythmPlays ? "rhythm" : "a pattern waiting while stopped");
        if (! page->isVisible())
            openRhythmPage();
        if (rhythmPlays)
        {
            click (page->startStopButton());
            ASSERT_TRUE (pumpUntil ([&] { return schedule().waitingCount() > 0; }));
        }
        click (page->buttonB());
        ASSERT_TRUE (page->isTimerRunning());
        if (! rhythmPlays)
        {
            click (page->backButton()); // the page left with B waiting
            EXPECT_FALSE (page->isTimerRunning());
            EXPECT_EQ (page->buttonB().getButtonText(), "B");
            continue;
        }
        ports->ports.unplug (ports->piano.name);
        ASSERT_TRUE (pumpUntil ([this] { return ! main().isEnabled(); })) << "the loss was not noticed";
        EXPECT_FALSE (page->isPlaying());
        EXPECT_FALSE (page->rhythm().isThreadRunning());
        EXPECT_FALSE (page->isTimerRunning());
        EXPECT_EQ (schedule().waitingCount(), 0);
        return; // the window stays disabled
    }
}

TEST_F (RhythmPageAsPlayed, AStyleChangeWritesItsTempo)
{
    constexpr int bossaNova = 8, jazzPop = 13;
    for (int style : { bossaNova, jazzPop, 0 })
    {
        click (page->styleButton (style));
        const int want = rhythm::styleListedTempo (style);
        EXPECT_EQ (page->tempoControl().getValue(), want) << style;
        EXPECT_EQ (page->rhythm().engine.getTempo(), want) << style;
        EXPECT_EQ (page->tempoPanel().metronome().engine.getTempo(), want) << style;
        EXPECT_EQ (pianoParameters.tempo, want) << style;
    }
}

// The button's picture is its toggle state: lit while the metronome clicks,
// dark once anything stopped it.
TEST_F (RhythmPageAsPlayed, TheMetronomeStartsOnAnAccentAndItsButtonsFollowIt)
{
    setTempo (40);
    click (page->metronomeButton());
    ASSERT_TRUE (page->tempoPanel().isPlaying());
    EXPECT_TRUE (page->metronomeButton().getToggleState());
    ASSERT_TRUE (pumpUntil ([&] { return ! clicks().empty(); }));
    EXPECT_EQ (clicks().front(), kAccentNote);

    click (page->metronomeButton());
    EXPECT_FALSE (page->tempoPanel().isPlaying());
    EXPECT_FALSE (page->metronomeButton().getToggleState());
    EXPECT_EQ (schedule().waitingCount(), 0);

    // Started and stopped from the panel's own button, and stopped by its close.
    openTempoPanel();
    click (page->tempoPanel().playButton());
    ASSERT_TRUE (page->tempoPanel().isPlaying());
    EXPECT_TRUE (page->tempoPanel().playButton().getToggleState());
    EXPECT_TRUE (page->metronomeButton().getToggleState());
    click (page->tempoPanel().playButton());
    EXPECT_FALSE (page->tempoPanel().playButton().getToggleState());
    EXPECT_FALSE (page->metronomeButton().getToggleState());

    click (page->tempoPanel().playButton());
    ASSERT_TRUE (page->tempoPanel().isPlaying());
    click (page->tempoPanel().closeButton());
    EXPECT_FALSE (page->tempoPanel().isPlaying());
    EXPECT_FALSE (page->tempoPanel().playButton().getToggleState());
    EXPECT_FALSE (page->metronomeButton().getToggleState());
}

// The panel's metronome runs on the test's clock: no click of the old bar
// comes between the first and the press, and the clock is stepped on to the
// click after the press, which must follow a new accent.
TEST_F (RhythmPageAsPlayed, AMeterChangeWhileClickingStartsTheBarAgain)
{
    openTempoPanel();
    auto& metronome = page->tempoPanel().metronome();
    rhythmtest::ThreadHandClock clock (metronome, 500000.0);
    click (page->tempoPanel().playButton());
    ASSERT_TRUE (pumpUntil ([&] { return ! clicks().empty(); }));
    schedule().clear();

    constexpr int threeFour = 3;
    click (page->tempoPanel().signatureButton (threeFour));
    ASSERT_TRUE (page->tempoPanel().signatureButton (threeFour).getToggleState());
    EXPECT_EQ (metronome.engine.timeSignatureIndex.load(), 1);
    ASSERT_TRUE (clock.stepUntilPasses (2, 2 * metronome.engine.getClickPeriodMs()));
    ASSERT_TRUE (pumpUntil ([&] { return ! clicks().empty(); }));
    EXPECT_EQ (clicks().front(), kAccentNote);
    click (page->tempoPanel().playButton());
}

namespace
{
// What a button of pictures draws, as the window shows it, against the
// pictures it may show: each drawn over what the page paints behind the
// button, in the place an image button gives a picture that keeps its
// proportions. The nearest wins; its mean difference per channel is given.
struct SeenPicture
{
    std::string name;
    double difference;
};

SeenPicture pictureDrawnBy (juce::Button& button, std::initializer_list<std::pair<const char*, juce::Image>> pictures)
{
    auto& top = *button.getTopLevelComponent();
    const auto area = WholeProgram::visibleArea (button);
    const auto shown = top.createComponentSnapshot (area, true, 1.0f).convertedToFormat (juce::Image::ARGB);
    // What the page itself paints there, without its children.
    juce::Image behind (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    {
        juce::Graphics g (behind);
        g.setOrigin (-button.getPosition());
        button.getParentComponent()->paint (g);
    }

    SeenPicture best { "", 1e9 };
    for (const auto& [name, picture] : pictures)
    {
        const int w = button.getWidth(), h = button.getHeight();
        const float imRatio = (float) picture.getHeight() / (float) picture.getWidth();
        const int newW = imRatio > (float) h / (float) w ? juce::roundToInt ((float) h / imRatio) : w;
        const int newH = imRatio > (float) h / (float) w ? h : juce::roundToInt ((float) w * imRatio);
        const juce::Rectangle<int> place ((w - newW) / 2, (h - newH) / 2, newW, newH);

        auto expected = behind.createCopy();
        {
            juce::Graphics g (expected);
            g.drawImageTransformed (picture, juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                                                 .getTransformToFit (picture.getBounds().toFloat(), place.toFloat()));
        }
        double sum = 0.0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto a = shown.getPixelAt (x, y), b = expected.getPixelAt (x, y);
                sum += std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                       + std::abs (a.getBlue() - b.getBlue());
            }
        const double difference = sum / (3.0 * w * h);
        if (difference < best.difference)
            best = { name, difference };
    }
    return best;
}
} // namespace

// Lit while the metronome runs, the button changes between its two lit
// pictures on every click it plays, and is dark again once stopped. The
// panel's metronome runs on the test's clock, one click at a time.
TEST_F (RhythmPageAsPlayed, TheMetronomeButtonDrawsItsLitPicturesInTurnOnTheBeats)
{
    const auto picture = [] (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); };
    const auto off = picture (EmbeddedResources::metronome_off_png, EmbeddedResources::metronome_off_pngSize);
    const auto on = picture (EmbeddedResources::metronome_on_png, EmbeddedResources::metronome_on_pngSize);
    const auto on2 = picture (EmbeddedResources::metronome_on2_png, EmbeddedResources::metronome_on2_pngSize);
    auto& button = page->metronomeButton();
    const auto drawn = [&]
    {
        // The pointer rests elsewhere, so the button is drawn as it stands.
        program->moveTo (*page, { page->getWidth() / 2, (int) (page->getHeight() * 0.46) });
        const auto seen = pictureDrawnBy (button, { { "unlit", off }, { "lit", on }, { "second lit", on2 } });
        EXPECT_LT (seen.difference, 1.0) << seen.name << " is the nearest, but far from what is drawn";
        return seen.name;
    };

    auto& metronome = page->tempoPanel().metronome();
    rhythmtest::ThreadHandClock clock (metronome, 500000.0);
    EXPECT_EQ (drawn(), "unlit");

    click (button);
    ASSERT_TRUE (page->tempoPanel().isPlaying());
    const char* const afterClick[] = { "second lit", "lit", "second lit", "lit" };
    for (int n = 1; n <= 4; ++n)
    {
        ASSERT_TRUE (clock.stepUntilPasses (n, 2 * 500.0));
        ASSERT_TRUE (pumpUntil ([&] { return clicks().size() >= (size_t) n; }));
        EXPECT_EQ (drawn(), afterClick[n - 1]) << "after click " << n;
    }

    click (button);
    ASSERT_FALSE (page->tempoPanel().isPlaying());
    EXPECT_EQ (drawn(), "unlit");
}

// A fill that ends inside its bar leaves A and B dark until the pattern it
// leads to takes over at the bar line and is lit: the old pattern is not lit
// again in between. The rhythm thread runs on the test's clock, in steps.
TEST_F (RhythmPageAsPlayed, AfterAFillEndingInsideItsBarNeitherPatternIsLitUntilTheSwitch)
{
    // The fill's last hit is on the bar's second beat.
    rhythmtest::StyleSet style (rhythmtest::styleFile ({ { 0, 36, 100 }, { 240, 42, 60 } }),
                                rhythmtest::styleFile ({ { 0, 45, 90 }, { 120, 47, 91 } }),
                                rhythmtest::styleFile ({ { 0, 38, 80 }, { 240, 44, 70 } }),
                                rhythmtest::styleFile ({ { 0, 49, 70 } }));
    auto& engine = page->rhythm().engine;
    int64_t tapMs = 10000;
    page->tapClock = [&tapMs] { return tapMs; };

    for (int bpm : { 40, 120 })
    {
        SCOPED_TRACE (std::to_string (bpm) + " BPM");
        tapMs += 5000;
        for (int i = 0; i < 3; ++i, tapMs += 60000 / bpm)
            click (page->tapButton());
        ASSERT_TRUE (deliverPendingMessages());
        ASSERT_EQ (page->tempoControl().valueLabel().getText(), juce::String (bpm) + " BPM");

        rhythmtest::ThreadHandClock clock (page->rhythm(), 500000.0);
        engine.loadStyle (style.table, 120);
        schedule().clear();
        click (page->startStopButton());
        ASSERT_TRUE (page->isPlaying());
        // Fill once the bar is under way: A lit and its first beat sounded.
        // (A fill asked for before that starts on the bar line, where the
        // new pattern takes over at once.)
        ASSERT_TRUE (pumpUntil ([&]
        {
            const auto notes = schedule().waitingNotes();
            return page->buttonA().getToggleState() && std::find (notes.begin(), notes.end(), 36) != notes.end();
        }));
        click (page->fillButton()); // from A the fill leads to B
        EXPECT_TRUE (page->fillButton().getToggleState());

        const double tickMs = 60000.0 / bpm / 120;
        ASSERT_TRUE (clock.stepUntil ([&] { return ! engine.isFillActive(); }, 480 * tickMs, 2 * tickMs));
        ASSERT_TRUE (pumpUntil ([&] { return ! page->fillButton().getToggleState(); }));
        EXPECT_FALSE (page->buttonA().getToggleState()) << "A lit as the fill ended";
        EXPECT_FALSE (page->buttonB().getToggleState()) << "B lit before the bar line";

        // Up to the bar line nothing is lit; B only once it has taken over.
        bool switched = false;
        while (! switched)
        {
            ASSERT_TRUE (clock.step (2 * tickMs));
            ASSERT_LT (clock.nowMs(), 500000.0 + 2 * 480 * tickMs) << "no switch at the bar line";
            ASSERT_TRUE (deliverPendingMessages());
            ASSERT_FALSE (page->buttonA().getToggleState()) << "A lit between the fill's end and the bar line";
            switched = engine.currentPattern() == rhythm::RhythmEngine::patternB;
            if (! switched)
                ASSERT_FALSE (page->buttonB().getToggleState()) << "B lit before it took over";
        }
        ASSERT_TRUE (pumpUntil ([&] { return page->buttonB().getToggleState(); }));
        EXPECT_FALSE (page->buttonA().getToggleState());

        click (page->startStopButton());
        ASSERT_FALSE (page->isPlaying());
        // Back to A for the next tempo: asked for while stopped, it is taken at the next start.
        click (page->buttonA());
    }
}
