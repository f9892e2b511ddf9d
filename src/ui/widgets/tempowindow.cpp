/*
 * A metronome panel used in one of two modes, record or rhythm, each with its own visible meter
 * buttons, layout and route for clicks. setMode picks where the metronome thread raises its
 * clicks, which tempo rule its engine follows and whether the record clock's clicks are heard. A
 * message-thread timer takes the clicks the thread raised and hands them to clickSink with their
 * due time. The record clock's clicks reach playRecordClicks through a change listener and play at
 * once. stopThreads ends all of this for good, and later starts do nothing.
 */
#include "widgets/tempowindow.h"

#include "state/PianoState.h"
#include "state/RecordClock.h"
#include "widgets/AudioSynthesiserDemo.h"
#include "state/SamplerSoundIndex.h"

#include <EmbeddedResources.h>

namespace
{
const juce::Colour kText (0xFF595757);
const juce::Colour kAccent (0xFFEF7A00);

// Note numbers handed to clickSink: accent clicks use 1, ordinary clicks 0.
constexpr int kAccentNote = 1, kNormalNote = 0;

juce::Image picture (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

void setPictures (juce::ImageButton& b, const juce::Image& off, const juce::Image& on)
{
    b.setImages (false, true, true, off, 1.0f, {}, off, 0.85f, {}, on, 1.0f, {});
}

// The embedded off and on pictures of one meter button; the macro below builds one per meter from
// resource names formed from the id.
struct MeterPictures
{
    const char* off;
    int offSize;
    const char* on;
    int onSize;
};

#define BRAMWELTON_METER(id)                                                                                   \
    MeterPictures { EmbeddedResources::meter_##id##_off_png, EmbeddedResources::meter_##id##_off_pngSize,        \
                    EmbeddedResources::meter_##id##_on_png, EmbeddedResources::meter_##id##_on_pngSize }

// In time-signature code order.
const MeterPictures kMeterPictures[rhythm::kTimeSignatureCodes] = {
    BRAMWELTON_METER (2_2), BRAMWELTON_METER (1_4), BRAMWELTON_METER (2_4), BRAMWELTON_METER (3_4),
    BRAMWELTON_METER (4_4), BRAMWELTON_METER (5_4), BRAMWELTON_METER (6_4), BRAMWELTON_METER (3_8),
    BRAMWELTON_METER (6_8), BRAMWELTON_METER (7_8), BRAMWELTON_METER (9_8), BRAMWELTON_METER (12_8),
};
#undef BRAMWELTON_METER

// Where each meter sits, as fractions of the panel: (x, y) per mode, or
// x < 0 when the meter is not offered in that mode.
struct Place { double x, y; };
// Fractions of the panel: at 1080 by 730 a meter button is 76 by 44 pixels.
constexpr double kMeterW = 0.0704, kMeterH = 0.0616;
const Place kRhythmPlaces[rhythm::kTimeSignatureCodes] = {
    { -1, 0 }, { -1, 0 }, { 0.3996, 0.4055 }, { 0.4737, 0.4055 }, { 0.5478, 0.4055 }, { 0.3996, 0.4712 },
    { -1, 0 }, { -1, 0 }, { 0.4737, 0.4712 }, { 0.5478, 0.4712 }, { 0.3996, 0.537 }, { 0.4737, 0.537 },
};
const Place kRecordPlaces[rhythm::kTimeSignatureCodes] = {
    { -1, 0 }, { -1, 0 }, { 0.7037, 0.4055 }, { 0.7778, 0.4055 }, { 0.6296, 0.4055 }, { -1, 0 },
    { 0.6296, 0.4712 }, { -1, 0 }, { -1, 0 }, { -1, 0 }, { -1, 0 }, { -1, 0 },
};

// A high-resolution millisecond counter that serves as the tap clock, truncated to whole
// milliseconds.
int64_t monotonicMs()
{
    return (int64_t) juce::Time::getMillisecondCounterHiRes();
}
} // namespace

// Builds the controls, then sets the start state through the same listener paths a user would
// take. The 120 tempo, the 4/4 meter and the stored volume are all sent synchronously, so
// sliderValueChanged and buttonClicked run now, before setMode lays the panel out.
tempowindow::tempowindow() : tapClock (monotonicMs), metronomeThread (std::make_unique<TimeRunforDrum>())
{
    auto styleLabel = [this] (juce::Label& l, float height, juce::Justification j)
    {
        l.setFont (juce::Font (height).withTypefaceStyle ("Regular"));
        l.setJustificationType (j);
        l.setColour (juce::Label::textColourId, kText);
        addAndMakeVisible (l);
    };
    styleLabel (title, 25.0f, juce::Justification::centred);
    // Each label's first text is replaced at once by the second, so the panel shows the text from
    // data.
    volumeLabel.setText ("METROMEN\n", juce::dontSendNotification);
    volumeLabel.setText (data.textMetronomeVolume, juce::dontSendNotification);
    volumeLabel2.setText ("VOLUM\n", juce::dontSendNotification);
    volumeLabel2.setText (data.textEmpty, juce::dontSendNotification);
    tempoLabel.setText ("TEMPO\n", juce::dontSendNotification);
    tempoLabel.setText (data.textTempo, juce::dontSendNotification);
    for (auto* l : { &volumeLabel, &volumeLabel2, &tempoLabel, &signaturesLabel })
        styleLabel (*l, 15.0f, juce::Justification::centred);
    styleLabel (tempoValue, 15.0f, juce::Justification::centred);

    const auto chevron = picture (EmbeddedResources::panel_close_png, EmbeddedResources::panel_close_pngSize);
    close.setImages (false, true, true, chevron, 1.0f, {}, chevron, 0.8f, {}, chevron, 0.6f, {});
    setPictures (tap, picture (EmbeddedResources::tempo_tap_png, EmbeddedResources::tempo_tap_pngSize),
                 picture (EmbeddedResources::tempo_tap_png, EmbeddedResources::tempo_tap_pngSize));
    setPictures (play, picture (EmbeddedResources::rhythm_play_png, EmbeddedResources::rhythm_play_pngSize),
                 picture (EmbeddedResources::rhythm_stop_png, EmbeddedResources::rhythm_stop_pngSize));
    for (auto* b : { &close, &tap, &play })
    {
        b->addListener (this);
        addAndMakeVisible (b);
    }

    volumeSld.setSliderStyle (juce::Slider::LinearVertical);
    volumeSld.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    volumeSld.setRange (0, 127, 1);
    tempoSld.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    tempoSld.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    tempoSld.setRange (20, 280, 1);
    for (auto* s : { &volumeSld, &tempoSld })
    {
        s->setColour (juce::Slider::thumbColourId, kAccent);
        s->setColour (juce::Slider::trackColourId, kAccent);
        s->setColour (juce::Slider::rotarySliderFillColourId, kAccent);
        s->setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xFFD0CFCD));
        s->setColour (juce::Slider::backgroundColourId, juce::Colour (0xFFD0CFCD));
        s->addListener (this);
        addAndMakeVisible (s);
    }

    for (int code = 0; code < rhythm::kTimeSignatureCodes; ++code)
    {
        auto b = std::make_unique<juce::ImageButton> ("new button");
        const auto& p = kMeterPictures[code];
        setPictures (*b, picture (p.off, p.offSize), picture (p.on, p.onSize));
        b->setClickingTogglesState (true);
        // Every meter button toggles on click and shares radio group 1, so lighting one turns the
        // previous one off.
        b->setRadioGroupId (1);
        b->addListener (this);
        addAndMakeVisible (*b);
        signatureButtons[(size_t) code] = std::move (b);
    }

    background = juce::Drawable::createFromImageData (EmbeddedResources::metronome_panel_jpg, EmbeddedResources::metronome_panel_jpgSize);
    tempoLevel = juce::Drawable::createFromImageData (EmbeddedResources::tempo_level_png, EmbeddedResources::tempo_level_pngSize);
    setupOn = juce::Drawable::createFromImageData (EmbeddedResources::metronome_setup_on_png, EmbeddedResources::metronome_setup_on_pngSize);

    setSize (1080, 730);
    tempoSld.setValue (120, juce::sendNotificationSync);
    signatureButtons[4]->setToggleState (true, juce::sendNotificationSync); // 4/4
    volumeSld.setValue (volume, juce::sendNotificationSync);
    setMode (rhythmMode);
}

tempowindow::~tempowindow()
{
    // Removing the listener first stops the record clock from calling into the panel while it is
    // destroyed; stopThread then waits up to 1000 ms for the thread to end.
    recordClickFlags.clicked.removeChangeListener (this);
    stopTimer();
    metronomeThread->stopThread (1000);
}

void tempowindow::setMode (uint8_t newMode)
{
    // Any value other than recordMode falls back to rhythm mode.
    mode = newMode == recordMode ? recordMode : rhythmMode;
    // The thread is stopped before its sink and tempo rule change, so it raises no clicks while
    // they are switched; it is not restarted here.
    metronomeThread->stopThread (1000);
    metronomeThread->clickSink = mode == recordMode ? &ownClicks : &MetronomeClickFlags;
    // The record page's dial runs 20..280 and its metronome clicks what the
    // dial shows; the rhythm page's keeps the rhythm's tempo rule.
    metronomeThread->engine.setTempoRule (mode == recordMode ? rhythm::RhythmEngine::TempoRule::asShown
                                                             : rhythm::RhythmEngine::TempoRule::rhythmPage);
    // Only the record page's panel plays the record clock's clicks.
    recordClickFlags.clicked.removeChangeListener (this);
    if (mode == recordMode && ! threadsStopped)
        recordClickFlags.clicked.addChangeListener (this);
    // The visible meter buttons and the places of the caption and the play button depend on the
    // mode.
    resized();
}

void tempowindow::hideForRhythmPage()
{
    for (juce::Component* c : { (juce::Component*) &volumeLabel, (juce::Component*) &volumeLabel2, (juce::Component*) &volumeSld,
                                (juce::Component*) &tempoLabel, (juce::Component*) &tempoSld, (juce::Component*) &tap,
                                (juce::Component*) &tempoValue })
        c->setVisible (false);
    // With clicksOn set, timerCallback plays the thread's clicks in rhythm mode too, and paint
    // leaves out the tempo scale picture.
    clicksOn = 1;
}

void tempowindow::setTempo (int bpm)
{
    // The tempo is kept in three places: the panel, the metronome thread and the shared piano
    // parameters.
    panelTempo = bpm;
    metronomeThread->setTempo (bpm);
    pianoParameters.tempo = bpm;
}

void tempowindow::setSynth (AudioSynthesiserDemo_new* synth)
{
    synthSink.synth = synth;
}

void tempowindow::showSliders (int bpm, int velocity)
{
    // No notification is sent, so no owner is told of a value it supplied. The slider clamps to
    // 20..280, so showing 300 makes the record metronome click at 280.
    tempoSld.setValue (bpm, juce::dontSendNotification);
    if (mode == recordMode)
        metronomeThread->setTempo ((int) tempoSld.getValue()); // what the dial shows is what play clicks
    tempoValue.setText (juce::String::formatted ("%d\nbpm", (int) tempoSld.getValue()), juce::dontSendNotification);
    volumeSld.setValue (velocity, juce::dontSendNotification);
}

void tempowindow::stopThreads()
{
    // Once is enough; a later call may come after the sampler has gone.
    if (threadsStopped)
        return;
    threadsStopped = true;
    recordClickFlags.clicked.removeChangeListener (this);
    stopTimer();
    metronomeThread->stopThread (1000);
    // A metronome playing when the page or window closes, or the piano is
    // lost, leaves no click to sound after and shows as stopped.
    silence();
}

void tempowindow::startMetronome()
{
    // A page or window closing has stopped the threads for good.
    if (threadsStopped)
        return;
    samplerSoundIndex = 15;
    if (mode == recordMode)
    {
        // A meter pressed while ParameterId 64 locks it is lit by the radio
        // group but reaches no metronome: play clicks the meter shown.
        for (int code = 0; code < rhythm::kTimeSignatureCodes; ++code)
            if (signatureButtons[(size_t) code]->getToggleState())
                if (const int signature = rhythm::timeSignatureCode (code).recordMetronomeSignature; signature >= 0)
                    metronomeThread->engine.timeSignatureIndex = signature;
    }
    metronomeThread->startMetronome();
    playing = 1;
    // The timer polls the thread's click flags and stops itself once the thread no longer runs.
    startTimer (kTimerMs);
    // dontSendNotification keeps this state change from reaching buttonClicked and toggling the
    // metronome again.
    play.setToggleState (true, juce::dontSendNotification);
    if (rhythmOwner != nullptr)
        rhythmOwner->metronomeStateChanged (true);
}

void tempowindow::stopMetronome()
{
    metronomeThread->stopMetronome();
    silence();
    if (rhythmOwner != nullptr)
        rhythmOwner->metronomeStateChanged (false);
}

void tempowindow::silence()
{
    // A click raised or handed to the sampler before the stop is due up to a
    // look-ahead later: it must not sound after it.
    metronomeThread->clickSink->accentClick.clear();
    metronomeThread->clickSink->normalClick.clear();
    clickSink->cancelScheduled();
    playing = 0;
    play.setToggleState (false, juce::dontSendNotification);
}

void tempowindow::buttonClicked (juce::Button* b)
{
    if (b == &close)
    {
        // The owner is chosen by the panel's component name as well as by which owner pointer is
        // set; a panel with neither name does nothing on close.
        if (recordOwner != nullptr && getName() == "tempowindowname2")
            recordOwner->hideTempoPanel();
        if (rhythmOwner != nullptr && getName() == "tempowindowname1")
        {
            rhythmOwner->hideTempoPanel();
            rhythmOwner->stopRhythm();
        }
        return;
    }
    for (int code = 0; code < rhythm::kTimeSignatureCodes; ++code)
    {
        if (b == signatureButtons[(size_t) code].get())
        {
            // The radio group switching the previous meter off is no choice.
            if (! b->getToggleState())
                return;
            // notifyOwnerBeat checks the same id64 lock as record mode's selectTimeSignature. A
            // locked record panel therefore neither tells the owner nor changes the meter, though
            // the button stays lit.
            notifyOwnerBeat (rhythm::timeSignatureCode (code).buttonNumber);
            selectTimeSignature (code);
            return;
        }
    }
    if (b == &tap)
    {
        tapTempo();
    }
    else if (b == &play)
    {
        samplerSoundIndex = 15;
        if (playing != 0)
            stopMetronome();
        else
            startMetronome();
    }
}

void tempowindow::notifyOwnerBeat (int buttonNumber)
{
    if (pianoParameters.id64 != 0)
        return;
    // In record mode the button number is translated to the record page's index before it is sent;
    // in rhythm mode it goes out as it is. Only the record owner is told.
    const int index = mode == recordMode ? rhythm::recordIndexForButtonNumber (buttonNumber) : buttonNumber;
    if (recordOwner != nullptr)
        recordOwner->tempoPanelChanged (getName(), TempoPanelOwner::timeSignatureChanged, index);
}

void tempowindow::selectTimeSignature (int code)
{
    // Codes outside the table are ignored.
    if (code < 0 || code >= rhythm::kTimeSignatureCodes)
        return;
    if (mode == rhythmMode)
    {
        const int signature = rhythm::timeSignatureCode (code).metronomeSignature;
        if (signature >= 0)
        {
            metronomeThread->engine.timeSignatureIndex = signature;
            if (metronomeThread->isThreadRunning())
                metronomeThread->startMetronome(); // the new meter starts with an accent
        }
        // In rhythm mode the button is lit even when the meter has no rhythm signature, and the
        // id64 lock does not apply.
        signatureButtons[(size_t) code]->setToggleState (true, juce::dontSendNotification);
        return;
    }
    if (pianoParameters.id64 != 0)
        return; // the radio group has lit the button; nothing else changes
    signatureButtons[(size_t) code]->setToggleState (true, juce::dontSendNotification);
    // Only record mode stores the meter code in the piano parameters.
    pianoParameters.timeSignature = code;
    if (const int signature = rhythm::timeSignatureCode (code).recordMetronomeSignature; signature >= 0)
    {
        metronomeThread->engine.timeSignatureIndex = signature;
        if (metronomeThread->isThreadRunning())
            metronomeThread->startMetronome();
    }
}

void tempowindow::tapTempo()
{
    // When taps.tap yields no tempo, nothing changes. Otherwise the slider clamps the tempo to
    // 20..280, and the synchronous notification runs the usual tempo path in sliderValueChanged.
    if (const auto bpm = taps.tap (tapClock()))
        tempoSld.setValue (*bpm, juce::sendNotificationSync);
}

void tempowindow::sliderValueChanged (juce::Slider* s)
{
    if (s == &tempoSld)
    {
        const int t = (int) tempoSld.getValue();
        tempoValue.setText (juce::String::formatted ("%d\nbpm", t), juce::dontSendNotification);
        // With a record owner, the tempo goes only to this panel's metronome and to the owner.
        // Without one, setTempo also writes it into the piano parameters.
        if (recordOwner != nullptr)
        {
            panelTempo = t;
            // Only the own metronome: the rhythm page's tempo slot stays as it is.
            metronomeThread->setTempo (t);
            recordOwner->tempoPanelChanged (getName(), TempoPanelOwner::tempoChanged, t);
        }
        else
        {
            setTempo (t);
        }
    }
    else if (s == &volumeSld)
    {
        // The value is clamped to 0..127 before the narrowing cast. A record-owned panel with any
        // other name stores it nowhere.
        const auto v = (uint8_t) juce::jlimit (0, 127, (int) volumeSld.getValue());
        if (recordOwner == nullptr)
            volume = v;
        else if (getName() == "tempowindowname2")
            metronomeClickVolume = v;
    }
}

void tempowindow::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The record clock told of a click.
    if (! threadsStopped)
        playRecordClicks();
}

void tempowindow::playRecordClicks()
{
    // The record clock's clicks carry no time: they sound at once.
    const float recordVelocity = metronomeClickVolume.load() / 127.0f;
    // exchange(0) reads and clears each flag in one step, so the timer and the change listener,
    // which both call this, never play the same raised flag twice.
    if (recordClickFlags.accentClick.exchange (0) != 0)
        clickSink->playNow (kAccentNote, recordVelocity);
    if (recordClickFlags.normalClick.exchange (0) != 0)
        clickSink->playNow (kNormalNote, recordVelocity);
}

bool tempowindow::somethingClicks() const
{
    return metronomeThread->isThreadRunning();
}

void tempowindow::timerCallback()
{
    // In rhythm mode the thread's clicks play only once hideForRhythmPage has set clicksOn; record
    // mode always plays them.
    if (clicksOn != 0 || mode == recordMode)
    {
        auto& clicks = *metronomeThread->clickSink;
        // Record mode uses the record volume and rhythm mode the panel's own volume, both scaled
        // from 0..127 to 0..1.
        const float velocity = (mode == recordMode ? metronomeClickVolume.load() : volume) / 127.0f;
        rhythm::DueMicros due = 0;
        for (auto [flag, note] : { std::pair { &clicks.accentClick, kAccentNote },
                                   std::pair { &clicks.normalClick, kNormalNote } })
        {
            // take hands back a raised flag's due time, and due / 1000.0 turns, for example, 25000
            // into 25.0 for playAt. Each click played also blinks the rhythm owner's metronome
            // button.
            if (flag->take (due))
            {
                clickSink->playAt (note, velocity, (double) due / 1000.0);
                if (rhythmOwner != nullptr)
                    rhythmOwner->blinkMetronomeButton (0);
            }
        }
    }

    // Record mode also polls the record clock's flags here, alongside the change listener.
    if (mode == recordMode)
        playRecordClicks();

    if (! somethingClicks())
        stopTimer();
}

void tempowindow::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.fillAll (juce::Colours::black);
    if (background != nullptr)
        background->drawWithin (g, { 0.0f, 0.0f, w, 1.0959f * h }, juce::RectanglePlacement::stretchToFit, 1.0f);
    // The tempo scale is drawn only while clicksOn is 0; hideForRhythmPage sets it to 1 when it
    // hides the tempo controls.
    if (clicksOn == 0 && tempoLevel != nullptr)
        tempoLevel->drawWithin (g, tempoScaleArea(), juce::RectanglePlacement::centred, 1.0f);
    if (setupOn != nullptr)
        setupOn->drawWithin (g, { 0.912f * w, 0.0247f * h, 0.0435f * w, 0.0644f * h }, juce::RectanglePlacement::centred, 1.0f);
}

juce::Rectangle<float> tempowindow::tempoScaleArea() const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // At 1080 by 730 this is about x 405, y 306, 220 by 220.
    return { 0.375f * w, 0.4192f * h, 0.2037f * w, 0.3014f * h };
}

void tempowindow::resized()
{
    const double w = getWidth(), h = getHeight();
    // Fractions of the current size, truncated to whole pixels.
    auto at = [&] (double x, double y, double bw, double bh)
    { return juce::Rectangle<int> ((int) (x * w), (int) (y * h), (int) (bw * w), (int) (bh * h)); };

    title.setBounds (at (0, 0.0329, 1, 0.0548));
    close.setBounds (at (0.0222, 0.0329, 0.037, 0.0548));
    volumeLabel.setBounds (at (0.1556, 0.4603, 0.1407, 0.0438));
    volumeLabel2.setBounds (at (0.1556, 0.5151, 0.1407, 0.0438));
    volumeSld.setBounds (at (0.2815, 0.3288, 0.0667, 0.4274));
    tempoLabel.setBounds (at (0.4074, 0.3397, 0.1407, 0.0438));
    tempoSld.setBounds (at (0.4, 0.3945, 0.1556, 0.3671));
    // On the dial's middle TAP would hide the dial's knob: it sits beside
    // the tempo it sets, to the right of the value, clear of the dial and of
    // the meters. (Hidden on the rhythm page's panel.)
    tap.setBounds (at (0.5648, 0.6934, 0.0722, 0.1069));
    tempoValue.setBounds (at (0.4444, 0.7014, 0.0593, 0.0986));

    const auto& places = mode == recordMode ? kRecordPlaces : kRhythmPlaces;
    for (int code = 0; code < rhythm::kTimeSignatureCodes; ++code)
    {
        auto& b = *signatureButtons[(size_t) code];
        const auto p = places[code];
        // Meters marked x < 0 for the current mode are hidden and keep their old bounds.
        b.setVisible (p.x >= 0);
        if (p.x >= 0)
            b.setBounds (at (p.x, p.y, kMeterW, kMeterH));
    }
    if (mode == recordMode)
    {
        signaturesLabel.setBounds (at (0.6296, 0.3397, 0.2222, 0.0438));
        play.setBounds (at (0.7037, 0.5600, 0.0704, 0.0800));
    }
    else
    {
        // Over its own buttons: at the record mode's x (0.6296) the caption
        // would stand beside the meters, over empty ground.
        signaturesLabel.setBounds (at (0.3996, 0.3397, 0.2186, 0.0438));
        play.setBounds (at (0.4737, 0.6200, 0.0704, 0.0800));
    }
}
