#pragma once

#include "base/Dataclass.h"
#include "base/PageOwner.h"
#include "base/MyStyle.h"
#include "curveeditors/tab1.h"
#include "link/LinkTargets.h"
#include "state/PianoState.h"
#include "widgets/eqfilterShow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class MidiInOut;

// The "GLOBAL SETTINGS" page. Its effects view sets the reverb and chorus
// types and the two-band equaliser (sliders and the draggable graph); its
// user-curve view edits the user touch curve for the white or the black
// keys, resets it, draws it and saves it to the piano. Transpose, local
// control, automatic power-off and the curve choice show in both views; two
// buttons save and load the settings file. Every change goes into
// PianoParameterBlock and to the piano at once; the piano's reports, the
// settings file and the graph come in through applyParameter. Message thread
// (the link calls applyParameter from its AsyncUpdater, or inside this
// page's own parseSysEx call; setLoadingLabel from its timer; no lock held).
class globalwindow final : public juce::Component,
                           public GlobalPageTarget,
                           private juce::Timer,
                           private juce::Slider::Listener,
                           private juce::ComboBox::Listener,
                           private juce::Button::Listener
{
public:
    globalwindow();
    ~globalwindow() override;

    PageOwner* owner = nullptr; // the page container; not owned
    MidiInOut* link = nullptr; // not owned; null: nothing is sent
    VoicePageTarget* voicePage = nullptr; // not owned; a loaded file's voice settings go there
    // The voice page's mode buttons and its keyboard-mode send, after a file
    // has set the keyboard mode.
    std::function<void()> keyboardModeLoaded;
    // Where the page's yes/no questions go; tests replace it.
    std::function<void (int dialogId, const juce::String& question)> askYesNo;

    void applyParameter (int id, int value) override;
    void sendParameter (int id, int value);
    void handleModalResult (int dialogId, int answer);
    void selectCurveSide (int side);
    void showPage (int view); // 1 effects, 0 user curve
    void setLoadingLabel (bool on) override;
    void transferFailed() override;
    // The cover of a page without a piano: the loading overlay, without its text.
    void setNoPianoCoverVisible (bool shown) { loadingOverlay.setVisible (shown); }

    // What SAVE and LOAD do once a file has been chosen.
    void saveSettingsTo (const juce::File& file);
    void loadSettingsFrom (const juce::File& file);

    void paint (juce::Graphics&) override;
    void resized() override;

    // For tests.
    int getCurveSide() const noexcept { return curveSide; }
    const std::array<int, 4>& getEqSettings() const noexcept { return eqSettings; }
    bool isEditingUserCurve() const noexcept { return editingUserCurve; }
    juce::ComboBox& reverbCombo() noexcept { return reverbType; }
    juce::ComboBox& chorusCombo() noexcept { return chorusType; }
    juce::ComboBox& curveChoice() noexcept { return curveCombo; }
    juce::Slider& transposeControl() noexcept { return transpose; }
    juce::Slider& localSwitch() noexcept { return localSlider; }
    juce::Slider& autoPowerSwitch() noexcept { return autoPowerSlider; }
    juce::Slider& eqSlider (int i) noexcept { return *eqSliders[(size_t) i]; }
    const juce::Label& localCaption() const noexcept { return localLabel; }
    const juce::Label& autoPowerCaption() const noexcept { return autoPowerLabel; }
    const juce::Label& loadingLabel() const noexcept { return loadingLbl; }
    juce::Component& overlay() noexcept { return loadingOverlay; }
    eqfilterShow& graph() noexcept { return eqGraph; }
    tab1& curvePanel() noexcept { return curveEditor; }
    juce::Button& viewButton() noexcept { return viewBtn; }
    juce::Button& saveButton() noexcept { return saveBtn; }
    juce::Button& loadButton() noexcept { return loadBtn; }
    juce::Button& whiteKeysButton() noexcept { return whiteKeysBtn; }
    juce::Button& blackKeysButton() noexcept { return blackKeysBtn; }
    juce::Button& saveCurveButton() noexcept { return saveCurveBtn; }
    juce::Button& resetButton() noexcept { return resetBtn; }
    juce::Button& drawButton() noexcept { return drawBtn; }
    juce::Button& backButton() noexcept { return backBtn; }
    void tickDrawMode() { timerCallback(); }

private:
    void timerCallback() override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;

    void fillCurveCombo();
    void fillEffectCombo (juce::ComboBox& combo, const std::vector<std::string>& names, int count);
    void disableMissingControls();
    void setEq (int index, int value, bool fromGraph);
    void toggleSwitch (juce::Slider& s, juce::Label& caption, ParameterId id, const char* on, const char* off);
    void enableCurveControls (bool enabled);
    void chooseFileToSave();
    void chooseFileToLoad();
    bool hasEqualiser() const noexcept { return pianoCatalogue.globalFeatures[5] != 0; }

    // The yes/no boxes' callbacks: each posts its answer to the mailbox that
    // the container's timer empties into handleModalResult. A fresh one per
    // box, as the modal manager deletes it.
    juce::ModalComponentManager::Callback* shifouyaocunchucallback();
    juce::ModalComponentManager::Callback* golabresetcallbackfun();

    MyStyle style; // first: the children use it until they go
    std::array<uint8_t, 512> savedCurveBanks {};
    uint8_t curveSide = 0;
    std::array<int, 4> eqSettings { 0, 32, 0, 95 }; // bass gain, bass frequency, treble gain, treble frequency
    Dataclass data;
    std::unique_ptr<juce::FileChooser> fileChooser;
    bool editingUserCurve = false;
    juce::Image background;

    juce::Label titleLabel { "new label" }, loadingLbl { "new label" };
    juce::ImageButton backBtn { "new button" }, saveBtn { "new button" }, loadBtn { "new button" };
    juce::Label autoPowerLabel { "new label" }, localLabel { "new label" }, transposeLabel { "new label" };
    juce::Slider autoPowerSlider { "new slider" }, localSlider { "new slider" }, transpose { "new slider" };
    juce::Label curveLabel { "new label" };
    juce::ComboBox curveCombo { "new combo box" };
    juce::TextButton viewBtn { "new button" };
    juce::Label reverbLabel { "new label" }, chorusLabel { "new label" };
    juce::ComboBox reverbType { "new combo box" }, chorusType { "new combo box" };
    eqfilterShow eqGraph;
    std::array<juce::Label, 4> eqLabels;
    std::array<std::unique_ptr<juce::Slider>, 4> eqSliders; // bass gain, bass frequency, treble gain, treble frequency
    tab1 curveEditor;
    juce::ImageButton whiteKeysBtn { "new button" }, blackKeysBtn { "new button" }, saveCurveBtn { "new button" },
        resetBtn { "new button" }, drawBtn { "new button" };
    juce::ImageButton loadingOverlay { "new button" }; // last: on top, swallows clicks while shown

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (globalwindow)
};
