#pragma once

#include "base/Dataclass.h"
#include "base/PageOwner.h"
#include "widgets/SynthSink.h"
#include "rhythm/TapTempo.h"
#include "widgets/TempoPanelOwner.h"
#include "rhythm/TimeRunforDrum.h"
#include "widgets/tempojiajianzhuanyong.h"
#include "widgets/tempowindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class AudioSynthesiserDemo_new;

// The rhythm page: twenty styles, A/B, fill and ending, start and stop, the
// tempo by -/+ or tapping, the drum volume, and the metronome of its tempo
// panel instead of the rhythm. Its 2 ms timer, running while the rhythm
// plays or a pattern waits, hands the hits the rhythm thread made due to the
// sampler, each with its due time. Message thread.
class drumwindow final : public juce::Component,
                         public juce::Timer,
                         public tempojiajianzhuanyongcallback,
                         public TempoPanelRhythmOwner,
                         private juce::Slider::Listener,
                         private juce::Button::Listener
{
public:
    drumwindow();
    ~drumwindow() override;

    PageOwner* owner = nullptr; // the page container; not owned

    void setSynth (AudioSynthesiserDemo_new* synth);
    // For tests: hits and clicks go here instead of the sampler.
    void setSink (rhythm::DrumSink* sink);

    void stopRhythm() override;
    void stopAndReset();
    // Stops the rhythm and metronome threads; the container calls it before
    // the synthesiser goes.
    void stopThreads();
    void blinkMetronomeButton (int) override;
    void metronomeStateChanged (bool playing) override;
    void hideTempoPanel() override;
    void tempoChanged (tempojiajianzhuanyong* control) override;

    void selectStyle (int style);
    void tapTempo();

    // State, for the container and tests.
    bool isPlaying() const noexcept { return playing != 0; }
    int getCurrentStyle() const noexcept { return currentStyle; }
    float getRhythmVolume() const noexcept { return rhythmVolume; }
    TimeRunforDrum& rhythm() noexcept { return *rhythmThread; }
    tempowindow& tempoPanel() noexcept { return *panel; }
    tempojiajianzhuanyong& tempoControl() noexcept { return *tempoCtl; }
    juce::SidePanel* tempoSidePanel() noexcept { return sidePanel.get(); }

    juce::Button& styleButton (int style) { return *styleButtons[(size_t) style]; }
    juce::Button& buttonA() { return aButton; }
    juce::Button& buttonB() { return bButton; }
    juce::Button& fillButton() { return fillBtn; }
    juce::Button& endButton() { return endBtn; }
    juce::Button& tapButton() { return tapBtn; }
    juce::Button& startStopButton() { return startStop; }
    juce::Button& metronomeButton() { return metronomeBtn; }
    juce::Button& tempoPanelButton() { return panelBtn; }
    juce::Button& backButton() { return back; }
    juce::Slider& volumeSlider() { return volume; }

    // The clock the taps are timed by; tests give their own.
    std::function<int64_t()> tapClock;

    void timerCallback() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int kTimerMs = 2;
    static constexpr int64_t kBlinkHalfMs = 500;

private:
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void stopTheRhythm();
    void startTheRhythm();
    void drain();
    void lightCurrentPattern();
    void rebuildSidePanel();
    bool patternBusy() const;

    std::unique_ptr<TimeRunforDrum> rhythmThread;
    uint8_t playing = 0;
    Dataclass data;
    rhythm::SynthSink synthSink;
    rhythm::DrumSink* sink = &synthSink;
    uint8_t metronomeBlinkPhase = 0;
    float rhythmVolume = 1.0f;
    rhythm::TapTempo taps;
    int pageTempo = 120;
    int currentStyle = 0;

    std::array<std::unique_ptr<juce::TextButton>, rhythm::kStyleCount> styleButtons;
    juce::TextButton aButton { "A" }, bButton { "B" }, fillBtn { "Fill" }, endBtn { "End" }, tapBtn { "Tap" };
    juce::ImageButton startStop { "new button" }, metronomeBtn { "new button" }, panelBtn { "new button" },
        back { "new button" };
    juce::Slider volume { "new slider" };
    juce::Label volumeLabel { "new label", "Volume\n" }, title { "new label", "RHYTHM\n" };
    std::unique_ptr<tempojiajianzhuanyong> tempoCtl;
    std::unique_ptr<tempowindow> panel;
    std::unique_ptr<juce::SidePanel> sidePanel;
    std::unique_ptr<juce::Drawable> background;
    juce::Image metronomeOff, metronomeOn, metronomeOn2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (drumwindow)
};
