/*
 * Builds and runs the rhythm page. Button clicks drive the rhythm thread through requestVariation,
 * startFill, startEnding, loadStyle and setTempo, and the tempo panel is kept in step with the
 * page's tempo, volume and metronome state. While the rhythm plays or a pattern waits, the timer
 * drains DrumNoteTable into the current sink and updates the A/B lights and blink from flags the
 * engine hands over once each. The sink is either synthSink, which wraps the synthesiser, or one
 * given by setSink. Each stop clears the table and silences every drum note through that sink, so
 * no hit made due before the stop can sound after it.
 */
#include "pages/drumwindow.h"

#include "widgets/QuietSidePanel.h"
#include "rhythm/DrumDrain.h"

#include "state/PianoState.h"
#include "widgets/AudioSynthesiserDemo.h"
#include "state/SamplerSoundIndex.h"

#include <EmbeddedResources.h>

namespace
{
const juce::Colour kText (0xFF595757);
const juce::Colour kAccent (0xFFEF7A00);
const juce::Colour kPage (0xFF323E44);

// Decodes through juce::ImageCache, so the page's repeated calls with the same embedded data reuse
// one cached image.
juce::Image picture (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// Scales proportions by the area's size only; the area's position is not added. Results are
// truncated: at 1080 x 730, x 0.029 gives 31 px and w 0.185 gives 199 px.
juce::Rectangle<int> fraction (juce::Rectangle<int> area, double x, double y, double w, double h)
{
    return { (int) (x * area.getWidth()), (int) (y * area.getHeight()), (int) (w * area.getWidth()),
             (int) (h * area.getHeight()) };
}

// Every page text button is a toggle: white with grey text when off, accent with white text when
// on. The component ID is the same string as the name.
void styleTextButton (juce::TextButton& b, const juce::String& componentName)
{
    b.setComponentID (componentName);
    b.setClickingTogglesState (true);
    b.setColour (juce::TextButton::buttonColourId, juce::Colours::white);
    b.setColour (juce::TextButton::buttonOnColourId, kAccent);
    b.setColour (juce::TextButton::textColourOffId, kText);
    b.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
}

// Used both as the default tap clock and for the A/B blink phase; the high-resolution counter is
// truncated to whole milliseconds.
int64_t monotonicMs()
{
    return (int64_t) juce::Time::getMillisecondCounterHiRes();
}
} // namespace

// tapClock defaults to the real counter; tests replace it after construction.
drumwindow::drumwindow()
    : tapClock (monotonicMs),
      rhythmThread (std::make_unique<TimeRunforDrum>())
{
    rhythmThread->isRhythmMode = 1;

    // One button per style, all in radio group 1, so turning one on turns the others off; their
    // clicks go to buttonClicked.
    for (int k = 0; k < rhythm::kStyleCount; ++k)
    {
        auto b = std::make_unique<juce::TextButton> (juce::String::fromUTF8 (rhythm::styleLabel (k)));
        b->setName ("mode1");
        styleTextButton (*b, "mode1");
        b->setRadioGroupId (1);
        b->addListener (this);
        addAndMakeVisible (*b);
        styleButtons[(size_t) k] = std::move (b);
    }
    // A, B, Fill and End share the same styling; End's colours are then overridden below.
    for (auto* b : { &aButton, &bButton, &fillBtn, &endBtn })
    {
        b->setName ("mode3");
        styleTextButton (*b, "mode3");
    }
    endBtn.setColour (juce::TextButton::buttonColourId, juce::Colour (0xFFA55C94));
    endBtn.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xFF181F12));
    endBtn.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    endBtn.setColour (juce::TextButton::textColourOnId, juce::Colour (0xFF7FFF00));
    tapBtn.setName ("mode2");
    styleTextButton (tapBtn, "mode2");
    // Tap is a momentary press, so the toggling the helper turned on is switched back off.
    tapBtn.setClickingTogglesState (false);
    for (auto* b : { &aButton, &bButton, &fillBtn, &endBtn, &tapBtn })
    {
        b->addListener (this);
        addAndMakeVisible (b);
    }

    const auto playImg = picture (EmbeddedResources::rhythm_play_png, EmbeddedResources::rhythm_play_pngSize);
    const auto stopImg = picture (EmbeddedResources::rhythm_stop_png, EmbeddedResources::rhythm_stop_pngSize);
    // Play picture while off, stop picture while toggled on. startTheRhythm and stopTheRhythm also
    // set the state directly, so it follows the rhythm even when the rhythm ends by itself.
    startStop.setImages (false, true, true, playImg, 1.0f, {}, playImg, 0.85f, {}, stopImg, 1.0f, {});
    startStop.setClickingTogglesState (true);

    metronomeOff = picture (EmbeddedResources::metronome_off_png, EmbeddedResources::metronome_off_pngSize);
    metronomeOn = picture (EmbeddedResources::metronome_on_png, EmbeddedResources::metronome_on_pngSize);
    metronomeOn2 = picture (EmbeddedResources::metronome_on2_png, EmbeddedResources::metronome_on2_pngSize);
    // The "on" picture here is the one blinkMetronomeButton later swaps between metronomeOn and
    // metronomeOn2.
    metronomeBtn.setImages (false, true, true, metronomeOff, 1.0f, {}, metronomeOff, 0.85f, {}, metronomeOn, 1.0f, {});
    metronomeBtn.setClickingTogglesState (true);

    const auto setupOff = picture (EmbeddedResources::metronome_setup_off_png, EmbeddedResources::metronome_setup_off_pngSize);
    const auto setupOn = picture (EmbeddedResources::metronome_setup_on_png, EmbeddedResources::metronome_setup_on_pngSize);
    panelBtn.setImages (false, true, true, setupOff, 1.0f, {}, setupOff, 0.85f, {}, setupOn, 1.0f, {});

    const auto home = picture (EmbeddedResources::home_png, EmbeddedResources::home_pngSize);
    back.setImages (false, true, true, home, 1.0f, {}, home, 1.0f, kText.withAlpha (0.5f), home, 1.0f, kText.withAlpha (0.7f));

    for (auto* b : { &startStop, &metronomeBtn, &panelBtn, &back })
    {
        b->addListener (this);
        addAndMakeVisible (b);
    }

    volume.setSliderStyle (juce::Slider::LinearHorizontal);
    volume.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The minimum is 1, so rhythmVolume ranges from 0.01 to 1.0 and is never zero.
    volume.setRange (1, 100, 1);
    volume.setColour (juce::Slider::backgroundColourId, kText);
    volume.setColour (juce::Slider::thumbColourId, kAccent);
    volume.setColour (juce::Slider::trackColourId, kAccent);
    volume.addListener (this);
    addAndMakeVisible (volume);

    volumeLabel.setFont (juce::Font (15.0f).withTypefaceStyle ("Regular"));
    volumeLabel.setJustificationType (juce::Justification::centredRight);
    volumeLabel.setColour (juce::Label::textColourId, kText);
    addAndMakeVisible (volumeLabel);
    title.setFont (juce::Font (25.0f).withTypefaceStyle ("Regular"));
    title.setJustificationType (juce::Justification::centred);
    title.setColour (juce::Label::textColourId, kText);
    // The title strip spans the page over the back button; it never takes a press.
    title.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (title);

    tempoCtl = std::make_unique<tempojiajianzhuanyong> (this);
    tempoCtl->setName ("new component");
    addAndMakeVisible (*tempoCtl);

    // The panel is not added as a child here; rebuildSidePanel places it in a side panel that does
    // not own it.
    panel = std::make_unique<tempowindow>();
    panel->setName ("tempowindowname1");
    panel->rhythmOwner = this;
    panel->setMode (tempowindow::rhythmMode);
    panel->hideForRhythmPage();

    background = juce::Drawable::createFromImageData (EmbeddedResources::rhythm_background_jpg,
                                                      EmbeddedResources::rhythm_background_jpgSize);

    // setSize calls resized, which builds the side panel around panel. The panel therefore has to
    // exist before this line.
    setSize (1080, 730);
    aButton.setToggleState (true, juce::dontSendNotification);
    styleButtons[0]->setToggleState (true, juce::dontSendNotification);
    tempoCtl->setRange();
    tempoCtl->setValue (120);
    // The asynchronous notification makes sliderValueChanged run later and send the panel 127 (100
    // -> 1.0 -> 127).
    volume.setValue (100, juce::sendNotificationAsync);
}

// The timer stops first so no drain runs while the threads stop. The side panel is released before
// the tempo panel it carries is destroyed.
drumwindow::~drumwindow()
{
    stopTimer();
    stopThreads();
    sidePanel.reset();
}

void drumwindow::setSynth (AudioSynthesiserDemo_new* synth)
{
    synthSink.synth = synth;
    panel->setSynth (synth);
}

void drumwindow::setSink (rhythm::DrumSink* s)
{
    // A null sink puts back the built-in synthSink. The panel is handed s as given, null included.
    sink = s != nullptr ? s : &synthSink;
    panel->setSink (s);
}

void drumwindow::stopThreads()
{
    // Waits up to one second for the rhythm thread to finish.
    rhythmThread->stopThread (1000);
    panel->stopThreads();
}

// Toggle states are set without notification, so buttonClicked is not re-entered. The timer is not
// stopped here: timerCallback stops it once nothing plays or waits.
void drumwindow::stopTheRhythm()
{
    playing = 0;
    rhythmThread->stopAndRewind();
    // Nothing made due before the stop may sound after it.
    DrumNoteTable.clear();
    sink->cancelScheduled();
    // Velocity 0 for each of the kDrumNotes notes cuts anything already sounding.
    for (int note = 0; note < rhythm::kDrumNotes; ++note)
        sink->playNow (note, 0.0f);
    startStop.setToggleState (false, juce::dontSendNotification);
}

void drumwindow::startTheRhythm()
{
    // The timer has to run while the rhythm plays, because only its drain passes the thread's hits
    // to the sink.
    rhythmThread->startRhythm();
    playing = 1;
    startTimer (kTimerMs);
    startStop.setToggleState (true, juce::dontSendNotification);
}

void drumwindow::stopRhythm()
{
    stopTheRhythm();
    panel->stopMetronome();
}

// Called when the page is left. The A/B labels are restored because the blink may have left one of
// them blank.
void drumwindow::stopAndReset()
{
    if (playing != 0)
        stopTheRhythm();
    metronomeBtn.setToggleState (false, juce::dontSendNotification);
    samplerSoundIndex = 15;
    panel->stopMetronome();
    // A pattern still waiting blinks again once the rhythm starts; a page
    // left alone costs nothing.
    aButton.setButtonText ("A");
    bButton.setButtonText ("B");
    stopTimer();
}

void drumwindow::hideTempoPanel()
{
    if (sidePanel != nullptr)
        sidePanel->showOrHide (false);
}

// While this is true, A, B, Fill and End do not start anything new.
bool drumwindow::patternBusy() const
{
    const auto& e = rhythmThread->engine;
    return e.isEndingActive() || e.isFillActive() || e.pendingPattern() != rhythm::RhythmEngine::noPattern;
}

void drumwindow::buttonClicked (juce::Button* b)
{
    for (int k = 0; k < rhythm::kStyleCount; ++k)
    {
        if (b == styleButtons[(size_t) k].get())
        {
            // The radio group switching the previous style off is no choice.
            if (b->getToggleState())
                selectStyle (k);
            return;
        }
    }

    auto& engine = rhythmThread->engine;
    // A or B is requested when stopped, or when playing and not busy. In either case the lights
    // are reset from the engine, so a click that was ignored does not leave its button lit.
    if (b == &aButton || b == &bButton)
    {
        const uint8_t pattern = b == &aButton ? rhythm::RhythmEngine::patternA : rhythm::RhythmEngine::patternB;
        if (playing == 0 || ! patternBusy())
            rhythmThread->requestVariation (pattern);
        lightCurrentPattern();
        if (rhythmThread->engine.pendingPattern() != rhythm::RhythmEngine::noPattern)
            startTimer (kTimerMs); // the pending one blinks, also while stopped
    }
    else if (b == &fillBtn || b == &endBtn)
    {
        // Fill and End start only when nothing is busy. Otherwise the clicked button's toggle,
        // which the click flipped, is put back to what the engine reports.
        if (! patternBusy())
        {
            if (b == &fillBtn)
                rhythmThread->startFill();
            else
                rhythmThread->startEnding();
            aButton.setToggleState (false, juce::dontSendNotification);
            bButton.setToggleState (false, juce::dontSendNotification);
            fillBtn.setToggleState (b == &fillBtn, juce::dontSendNotification);
            endBtn.setToggleState (b == &endBtn, juce::dontSendNotification);
        }
        else
        {
            b->setToggleState (b == &fillBtn ? engine.isFillActive() : engine.isEndingActive(), juce::dontSendNotification);
        }
    }
    else if (b == &tapBtn)
    {
        tapTempo();
    }
    else if (b == &startStop)
    {
        // Start/stop always turns the metronome off first, because rhythm and metronome do not run
        // together.
        metronomeBtn.setToggleState (false, juce::dontSendNotification);
        samplerSoundIndex = 15;
        panel->stopMetronome();
        if (playing != 0)
            stopTheRhythm();
        else
            startTheRhythm();
    }
    else if (b == &metronomeBtn)
    {
        // Turning the metronome on or off also stops a running rhythm.
        if (playing != 0)
            stopTheRhythm();
        samplerSoundIndex = 15;
        if (metronomeBtn.getToggleState())
            panel->startMetronome();
        else
            panel->stopMetronome();
    }
    else if (b == &panelBtn)
    {
        // Opening the tempo panel stops both the rhythm and the metronome.
        if (sidePanel != nullptr)
            sidePanel->showOrHide (true);
        stopRhythm();
        metronomeBtn.setToggleState (false, juce::dontSendNotification);
    }
    else if (b == &back)
    {
        setVisible (false);
        if (owner != nullptr)
            owner->setMainMenuHidden (false);
        stopAndReset();
    }
}

// Example: during a fill or ending both A and B are dark; otherwise exactly one is lit, B only
// when the current pattern is B.
void drumwindow::lightCurrentPattern()
{
    // The lit button is the pattern playing; a pending one blinks.
    const bool isB = rhythmThread->engine.currentPattern() == rhythm::RhythmEngine::patternB;
    const bool busy = rhythmThread->engine.isFillActive() || rhythmThread->engine.isEndingActive();
    aButton.setToggleState (! busy && ! isB, juce::dontSendNotification);
    bButton.setToggleState (! busy && isB, juce::dontSendNotification);
}

// Ignores the current style and out-of-range numbers. A playing rhythm is stopped, the style is
// loaded, and the rhythm is restarted. The tempo becomes the style's own tempo and is pushed to
// the thread, the tempo control and the panel.
void drumwindow::selectStyle (int style)
{
    if (style == currentStyle || style < 0 || style >= rhythm::kStyleCount)
        return;
    currentStyle = style;
    const bool wasPlaying = playing != 0;
    if (wasPlaying)
        stopTheRhythm();
    rhythmThread->loadStyle (style);
    pageTempo = rhythmThread->engine.getStyleTempo();
    rhythmThread->setTempo (pageTempo);
    tempoCtl->setValue (pageTempo);
    panel->setTempo (pageTempo);
    if (wasPlaying)
        startTheRhythm();
    else
        startStop.setToggleState (false, juce::dontSendNotification);
}

// Only reacts to this page's own tempo control.
void drumwindow::tempoChanged (tempojiajianzhuanyong* control)
{
    if (control != tempoCtl.get())
        return;
    rhythmThread->setTempo (control->getValue());
    panel->setTempo (control->getValue());
}

void drumwindow::tapTempo()
{
    // taps.tap returns no value until it can work out a tempo; until then the tap changes nothing.
    const auto bpm = taps.tap (tapClock());
    if (! bpm)
        return;
    pageTempo = *bpm;
    rhythmThread->setTempo (pageTempo);
    tempoCtl->setValue (pageTempo);
    panel->setTempo (pageTempo);
}

void drumwindow::sliderValueChanged (juce::Slider* s)
{
    if (s != &volume)
        return;
    // Example: slider 50 gives 0.5, and the panel gets 63 (63.5 truncated).
    rhythmVolume = (float) volume.getValue() / 100.0f;
    panel->setVolume ((uint8_t) (rhythmVolume * 127.0f));
}

void drumwindow::blinkMetronomeButton (int)
{
    // Each call flips the phase and so alternates the two "on" pictures.
    metronomeBlinkPhase ^= 1;
    metronomeBtn.setImages (false, true, true, metronomeOff, 1.0f, {}, metronomeOff, 0.85f, {},
                            metronomeBlinkPhase == 0 ? metronomeOn : metronomeOn2, 1.0f, {});
}

void drumwindow::metronomeStateChanged (bool metronomePlaying)
{
    metronomeBtn.setToggleState (metronomePlaying, juce::dontSendNotification);
    // Only resets the blink when the phase is odd, so a stopped metronome always restarts from the
    // first picture.
    if (! metronomePlaying && metronomeBlinkPhase != 0)
        blinkMetronomeButton (0); // the next start shows the first picture again
}

void drumwindow::drain()
{
    // The volume is applied as the hits are handed over, so a volume change affects the next hits
    // drained.
    rhythm::drainDrumNotes (DrumNoteTable, *sink, rhythmVolume);
}

void drumwindow::timerCallback()
{
    // The end is taken before the drain: the thread writes its last hits
    // before it says it ended, so none is left behind when the timer stops.
    const bool ended = rhythmEnded.exchange (0) != 0;
    drain();

    auto& engine = rhythmThread->engine;
    // The blink follows the clock, not the count of ticks: a loaded machine
    // delivers fewer of them.
    const auto pending = engine.pendingPattern();
    // With 500 ms halves, the pending button's text is hidden while ms / 500 is odd. For example
    // 1250 ms gives 2 (shown) and 1700 ms gives 3 (hidden).
    const bool hidden = pending != rhythm::RhythmEngine::noPattern && ((monotonicMs() / kBlinkHalfMs) & 1) != 0;
    aButton.setButtonText (hidden && pending == rhythm::RhythmEngine::patternA ? juce::String() : juce::String ("A"));
    bButton.setButtonText (hidden && pending == rhythm::RhythmEngine::patternB ? juce::String() : juce::String ("B"));

    // take... calls consume the engine's one-shot flags, so each change is seen once.
    if (engine.takeVariationChanged())
        lightCurrentPattern();
    if (engine.takeFillFinished())
    {
        fillBtn.setToggleState (false, juce::dontSendNotification);
        // A fill on the bar's last beat switches the pattern while it plays,
        // when nothing can be lit: light it now. One that ends inside its bar
        // leaves A and B dark until the switch at the bar line lights the new
        // one; the old one is not lit again in between.
        if (engine.pendingPattern() == rhythm::RhythmEngine::noPattern)
            lightCurrentPattern();
    }
    // The rhythm ended by itself, after an ending: the page's state and buttons are brought back
    // to stopped.
    if (ended)
    {
        playing = 0;
        endBtn.setToggleState (false, juce::dontSendNotification);
        lightCurrentPattern();
        startStop.setToggleState (false, juce::dontSendNotification);
    }

    // Idle, the page costs nothing.
    if (playing == 0 && engine.pendingPattern() == rhythm::RhythmEngine::noPattern)
    {
        aButton.setButtonText ("A");
        bButton.setButtonText ("B");
        stopTimer();
    }
}

// The background image is stretched over the whole page, on top of the solid page colour.
void drumwindow::paint (juce::Graphics& g)
{
    g.fillAll (kPage);
    if (background != nullptr)
        background->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}

void drumwindow::rebuildSidePanel()
{
    // The side panel is sized to the page width, so it is recreated on every resize. If it was
    // open, it is shown again at full bounds.
    const bool wasShowing = sidePanel != nullptr && sidePanel->isPanelShowing();
    if (sidePanel != nullptr)
        removeChildComponent (sidePanel.get());
    sidePanel = std::make_unique<QuietSidePanel> ("", juce::jmax (1, getWidth()));
    sidePanel->setName ("sliderwindow_tempo");
    sidePanel->setTitleBarHeight (0);
    sidePanel->setShadowWidth (0);
    // false means the side panel does not own the tempo panel, so the tempo panel survives each
    // rebuild.
    sidePanel->setContent (panel.get(), false);
    addChildComponent (*sidePanel);
    if (wasShowing)
    {
        sidePanel->setBounds (getLocalBounds());
        sidePanel->setVisible (true);
        sidePanel->showOrHide (true);
    }
}

void drumwindow::resized()
{
    const auto area = getLocalBounds();
    const double columns[] = { 0.029, 0.216, 0.403, 0.589, 0.776 };
    const double rows[] = { 0.185, 0.247, 0.308, 0.370 };
    // The style buttons fill a grid of five columns and four rows. For example, style 7 goes to
    // column 7 % 5 = 2 (x 0.403) and row 7 / 5 = 1 (y 0.247).
    for (int k = 0; k < rhythm::kStyleCount; ++k)
        styleButtons[(size_t) k]->setBounds (fraction (area, columns[k % 5], rows[k / 5], 0.185, 0.06).reduced (3));

    aButton.setBounds (fraction (area, 0.029, 0.648, 0.225, 0.080).reduced (3));
    fillBtn.setBounds (fraction (area, 0.263, 0.649, 0.225, 0.080).reduced (3));
    bButton.setBounds (fraction (area, 0.494, 0.648, 0.225, 0.080).reduced (3));
    endBtn.setBounds (fraction (area, 0.723, 0.648, 0.225, 0.080).reduced (3));
    tapBtn.setBounds (fraction (area, 0.626, 0.507, 0.148, 0.119).reduced (3));
    startStop.setBounds (fraction (area, 0.454, 0.838, 0.077, 0.078));
    metronomeBtn.setBounds (fraction (area, 0.862, 0.106, 0.045, 0.055));
    panelBtn.setBounds (fraction (area, 0.918, 0.106, 0.045, 0.055));
    back.setBounds (fraction (area, 0.022, 0.033, 0.037, 0.055));
    volume.setBounds (fraction (area, 0.263, 0.955, 0.543, 0.034));
    volumeLabel.setBounds (fraction (area, 0.113, 0.955, 0.155, 0.030));
    title.setBounds (fraction (area, 0.0, 0.033, 1.0, 0.055));
    // The title's font height follows its bounds, so the text scales with the page.
    title.setFont (juce::Font ((float) title.getHeight()).withTypefaceStyle ("Regular"));
    tempoCtl->setBounds (fraction (area, 0.205, 0.532, 0.383, 0.060));

    rebuildSidePanel();
}
