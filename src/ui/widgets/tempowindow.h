#pragma once

#include "base/Dataclass.h"
#include "widgets/SynthSink.h"
#include "rhythm/TapTempo.h"
#include "widgets/TempoPanelOwner.h"
#include "rhythm/TimeRunforDrum.h"
#include "rhythm/TimeSignatureTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class AudioSynthesiserDemo_new;

// The tempo, metronome and time-signature panel: on the rhythm page (mode 0,
// the meters and play of the page's metronome) and on the record page (mode
// 1, the record meter, tempo and click volume, with a metronome of its own).
// Its 2 ms timer runs only while its own metronome runs, and plays that
// metronome's clicks at their due times. The record page's panel alone also
// plays the record clock's clicks, at once, when the clock tells of them.
// Message thread.
class tempowindow final : public juce::Component,
                          public juce::Timer,
                          private juce::ChangeListener,
                          private juce::Slider::Listener,
                          private juce::Button::Listener
{
public:
    tempowindow();
    ~tempowindow() override;

    enum Mode : uint8_t { rhythmMode = 0, recordMode = 1 };

    TempoPanelOwner* recordOwner = nullptr;       // set by the record page
    TempoPanelRhythmOwner* rhythmOwner = nullptr; // set by the rhythm page

    // Mode 1 hides every meter the record page has no use for.
    void setMode (uint8_t newMode);
    uint8_t getMode() const noexcept { return mode; }
    // The rhythm page keeps only the meters and the play button, and lets
    // this panel play the metronome clicks.
    void hideForRhythmPage();

    // The metronome's tempo and the tempo slot of the settings mirror.
    void setTempo (int bpm);
    // The tempo last set (by setTempo or the panel's own tempo slider).
    int getTempo() const noexcept { return panelTempo; }

    // The sampler the clicks go to (the panel keeps no ownership).
    void setSynth (AudioSynthesiserDemo_new* synth);
    // For tests: clicks go here instead of the sampler.
    void setSink (rhythm::DrumSink* sink) { clickSink = sink != nullptr ? sink : &synthSink; }

    // Moves the tempo and volume sliders (and the tempo shown), telling no
    // one; in mode 1 the panel's own metronome takes the tempo.
    void showSliders (int bpm, int velocity);

    void selectTimeSignature (int code);
    void notifyOwnerBeat (int buttonNumber);

    // The metronome of this panel; the rhythm page starts and stops it too.
    void startMetronome();
    void stopMetronome();
    bool isPlaying() const noexcept { return playing != 0; }
    TimeRunforDrum& metronome() noexcept { return *metronomeThread; }
    // The click timer and the metronome thread stop before the sampler goes;
    // nothing starts them again, and no click handed over sounds after.
    void stopThreads();

    // The velocity of this panel's metronome clicks, 0..127.
    uint8_t volume = 100;
    void setVolume (uint8_t velocity) noexcept { volume = velocity; }

    // The clock the taps are timed by; tests give their own.
    std::function<int64_t()> tapClock;

    // Controls, for the pages and for tests.
    juce::Button& playButton() { return play; }
    juce::Button& tapButton() { return tap; }
    juce::Button& closeButton() { return close; }
    juce::Button& signatureButton (int code) { return *signatureButtons[(size_t) code]; }
    juce::Slider& tempoSlider() { return tempoSld; }
    juce::Slider& volumeSlider() { return volumeSld; }
    const juce::Label& tempoValueLabel() const { return tempoValue; }

    void timerCallback() override;
    void paint (juce::Graphics&) override;
    static constexpr int kTimerMs = 2;
    void resized() override;
    // Where the ring of tempo marks around the dial is drawn (record mode).
    juce::Rectangle<float> tempoScaleArea() const;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    bool somethingClicks() const; // its own metronome; the record clock's clicks are told
    void playRecordClicks();
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void tapTempo();
    void silence(); // clicks waiting or handed over are dropped; shows stopped

    uint8_t mode = rhythmMode;
    int panelTempo = 120;
    rhythm::TapTempo taps;
    std::array<std::unique_ptr<juce::ImageButton>, rhythm::kTimeSignatureCodes> signatureButtons;
    Dataclass data;
    uint8_t playing = 0;
    uint8_t clicksOn = 0;

    rhythm::SynthSink synthSink;
    rhythm::DrumSink* clickSink = &synthSink;
    std::unique_ptr<TimeRunforDrum> metronomeThread;
    // The record page's panel plays its own metronome's clicks; the rhythm
    // page's panel plays MetronomeClickFlags.
    rhythm::MetronomeClicks ownClicks;
    bool threadsStopped = false;

    juce::Label title { "new label", "METRONOME" };
    juce::ImageButton close { "new button" };
    juce::Label volumeLabel { "new label" }, volumeLabel2 { "new label" };
    juce::Slider volumeSld { "new slider" };
    juce::Label tempoLabel { "new label" };
    juce::Slider tempoSld { "new slider" };
    juce::ImageButton tap { "new button" };
    juce::Label tempoValue { "new label", "120\nbpm" };
    juce::Label signaturesLabel { "new label", "TIME SIGNATURES" };
    juce::ImageButton play { "new button" };
    std::unique_ptr<juce::Drawable> background, tempoLevel, setupOn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (tempowindow)
};
