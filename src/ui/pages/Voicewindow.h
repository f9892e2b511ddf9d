#pragma once

#include "base/Dataclass.h"
#include "base/PageOwner.h"
#include "link/LinkTargets.h"
#include "settings/VoicePageLogic.h"
#include "widgets/HiddenKeyboard.h"
#include "widgets/voicechosewindow.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class MidiInOut;

// The VOICE page: the voices of the MAIN, SPLIT and LAYER parts, the keyboard
// mode, each part's volume, octave, pan, tuning, reverb and chorus level, and
// the split point. The player's changes are stored in PianoParameterBlock and
// sent at once; the piano's reports and loaded settings move the controls
// without sending anything back. Message thread: the link calls it from its
// AsyncUpdater with the piano's reports, or inside a page's own call to the
// link (a mode change); no lock is held.
class Voicewindow final : public juce::Component,
                          public VoicePageTarget,
                          public voicechosewindow::VoiceOwner,
                          private juce::MidiKeyboardState::Listener,
                          private juce::Button::Listener,
                          private juce::Slider::Listener
{
public:
    Voicewindow();
    ~Voicewindow() override;

    // Set by the page container after construction; may stay null (sends skipped).
    void setMidiLink (MidiInOut* link) { midiLink = link; }
    PageOwner* owner = nullptr; // the page container; not owned

    // ---- what the link and the settings file call
    void updateParameter (int id, int value) override;
    juce::MidiKeyboardState& keyEchoState() override { return keyboardState; }
    // Moves every control to what PianoParameterBlock holds, sending nothing:
    // for a loaded settings file. sendKeyboardMode (true) afterwards sends
    // the mode it shows.
    void showParameterBlock();

    void updateModeButtons();
    void sendKeyboardMode (bool send);
    void applyFeatureFlags();
    bool blockedByTwinMode();
    void sendToPiano (ParameterId id, int value);
    void updatePointLabel();

    // ---- the page container
    void hideTwinButton()
    {
        twinButton.setVisible (false);
        twinButtonShown = false;
    }
    bool twinButtonShown = true; // as the page container last set it
    void setNoPianoCoverVisible (bool shown) { notConnectedOverlay.setVisible (shown); }

    // ---- the choosers
    int firstVoiceOfGroup (int group) override;
    void voiceChosen (ParameterId id, int voice) override;
    void hideChooserPanel (const juce::String& chooserName) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    // State the page keeps.
    bool splitOn = false, layerOn = false, twinOn = false;
    uint8_t splitPointKey = 0;
    const std::array<juce::String, voicepage::keyCount> keyNames = voicepage::makeKeyNames();

    // ---- for tests
    juce::Slider& partSlider (voicepage::Kind kind, voicepage::Part part) { return parts[(size_t) kind][(size_t) part]; }
    juce::Button& modeButton (voicepage::Part part)
    {
        return part == voicepage::mainPart ? mainButton : part == voicepage::splitPart ? splitButton : layerButton;
    }
    juce::Button& getTwinButton() { return twinButton; }
    juce::Button& getHomeButton() { return homeButton; }
    juce::Button& voiceButton (voicepage::Part part) { return *voiceButtons[(size_t) part]; }
    juce::Label& voiceLabel (voicepage::Part part) { return voiceLabels[(size_t) part]; }
    voicechosewindow& voiceChooser (voicepage::Part part) { return choosers[(size_t) part]; }
    juce::SidePanel& chooserPanel (voicepage::Part part) { return *panels[(size_t) part]; }
    juce::Slider& getSplitPointSlider() { return splitPointSlider; }
    juce::Slider& getSplitPointSlider2() { return splitPointSlider2; }
    juce::Label& getPointLabel() { return pointLabel; }
    juce::Button& getNotConnectedOverlay() { return notConnectedOverlay; }
    HiddenKeyboard& getKeyboard() { return keyboard; }

private:
    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override;

    void setModeFlags (voicepage::ModeFlags flags);
    void enableSplitAndLayerControls (bool enabled);
    void showVoiceReport (voicepage::Part part, int voice);
    void rebuildVoiceChoosers();
    void rebuildChooserPanels();
    void openChooser (voicepage::Part part, const juce::String& title);
    void allKeysOffOnEchoChannel();
    void setKeyWidth();

    MidiInOut* midiLink = nullptr; // not owned
    Dataclass data;
    juce::MidiKeyboardState keyboardState;

    juce::Label titleLabel { "new label" };
    juce::ImageButton homeButton { "new button" };
    juce::ImageButton mainButton { "new button" }, splitButton { "new button" }, layerButton { "new button" }, twinButton { "new button" };
    std::array<juce::Label, voicepage::partCount> voiceLabels;
    std::array<std::unique_ptr<juce::ImageButton>, voicepage::partCount> voiceButtons;

    std::array<std::array<juce::Slider, voicepage::partCount>, voicepage::kindCount> parts;
    std::array<std::array<juce::Label, voicepage::partCount>, 5> captions; // pan, tune, reverb, chorus, octave

    juce::Slider splitPointSlider, splitPointSlider2;
    juce::Label pointLabel { "new label" };
    HiddenKeyboard keyboard { keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard };
    juce::ImageButton notConnectedOverlay { "new button" };

    std::unique_ptr<juce::Drawable> background, keyboardPicture;
    std::array<std::unique_ptr<juce::Drawable>, voicepage::partCount> speakers;

    // Choosers before their panels, so the panels go first.
    std::array<voicechosewindow, voicepage::partCount> choosers;
    std::array<std::unique_ptr<juce::SidePanel>, voicepage::partCount> panels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Voicewindow)
};
