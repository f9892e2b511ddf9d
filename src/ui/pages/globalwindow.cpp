/*
 * The global settings page: it builds captions, switches, sliders, effect and curve lists, an
 * equaliser graph and a velocity-curve editor, and places them all as fractions of the window
 * size. Values from the piano or from a loaded file arrive through applyParameter, which updates
 * the controls without notifications, so nothing is echoed back, except transpose. User edits come
 * through the listener callbacks, which store the value in pianoParameters or a parameter slot and
 * send it over the link. The curve editor works on two banks, side 0 for white keys and side 1 for
 * black keys, and selectCurveSide snapshots both into savedCurveBanks for saving. Yes/no answers
 * are posted to modalResultMailbox by dialog id and acted on in handleModalResult.
 */
#include "pages/globalwindow.h"

#include "EmbeddedResources.h"
#include "state/VelocityCurveBanks.h"
#include "base/MidiInOut.h"
#include "settings/PianoSettingsFile.h"

#include <algorithm>
#include <cstring>

namespace
{
const juce::Colour textGrey { 0xFF595757 };
const juce::Colour accent { 0xFFEF7A00 };
constexpr double backgroundOverhang = 1.0959; // the background keeps the window's proportions

// Images come from JUCE's image cache, which is keyed on the data, so a resource used for several
// states or buttons is decoded once.
juce::Image picture (const void* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// The button's own size sets the image size, without keeping proportions; hover shows the normal
// image under a faint orange overlay, and pressing shows the down image.
void setPictures (juce::ImageButton& b, const juce::Image& normal, const juce::Image& down)
{
    b.setImages (false, true, false, normal, 1.0f, {}, normal, 1.0f, juce::Colour (0x18EF7A00), down, 1.0f, {});
}

// Token pasting needs a matching <name>Size constant beside each embedded resource.
#define PICTURE(name) picture (EmbeddedResources::name, EmbeddedResources::name##Size)

// Caption texts for the two on/off switches, used both when the piano reports a value and when the
// user toggles one.
const char* const localOn = "LOCAL: ON";
const char* const localOff = "LOCAL: OFF";
const char* const powerOn = "AUTO POWER: ON";
const char* const powerOff = "AUTO POWER: OFF";
const char* const transferFailedText = "The piano stopped answering. Not all settings were sent; please try again.";

// Applying a loaded file: each value to the page that shows it.
struct FileApply final : PianoSettingsFile::ApplyTarget
{
    // Holds a reference to the page and lives on loadSettingsFrom's stack, so it must not be kept
    // past that call.
    globalwindow& page;
    // Set only by startSync; showLoading shows the label only if startSync ran first and the link
    // accepted the sync.
    bool syncStarted = false;

    explicit FileApply (globalwindow& p) : page (p) { }

    void voiceParameter (ParameterId id, int value) override
    {
        // With no voice page the loaded value is dropped.
        if (page.voicePage != nullptr)
            page.voicePage->updateParameter (id, value);
    }
    void keyboardMode (uint8_t m) override
    {
        if (page.link != nullptr)
        {
            // As if the piano had reported its keyboard mode.
            const uint8_t report[] = { 0x02, 0x00, m };
            page.link->parseSysEx (report, sizeof (report));
        }
        // The callback is optional and is called whether or not a link exists.
        if (page.keyboardModeLoaded)
            page.keyboardModeLoaded();
    }
    // Goes through the same path as a piano report, so the controls update without sending
    // anything back.
    void globalParameter (ParameterId id, int value) override { page.applyParameter (id, value); }
    // False when there is no link or the link refuses to start.
    void startSync() override { syncStarted = page.link != nullptr && page.link->startSettingsSync(); }
    void showLoading() override
    {
        // Without a piano to send to there is nothing to wait for.
        if (syncStarted)
            page.setLoadingLabel (true);
    }
};
} // namespace

// Construction order matters: every eqSliders entry is created before anything that dereferences
// it (the setValue loop, setSize's layout, showPage).
globalwindow::globalwindow()
{
    setLookAndFeel (&style);

    // Shared caption style: read-only, grey text on a transparent background, added as a visible
    // child.
    const auto caption = [this] (juce::Label& l, const juce::String& text, juce::Justification j)
    {
        l.setText (text, juce::dontSendNotification);
        l.setEditable (false, false, false);
        l.setJustificationType (j);
        l.setColour (juce::Label::textColourId, textGrey);
        l.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        addAndMakeVisible (l);
    };
    const auto right = juce::Justification::centredRight;
    const auto centred = juce::Justification::centred;

    caption (titleLabel, data.textGlobalSettings, centred);
    // Starts empty; setLoadingLabel fills it while a transfer runs.
    caption (loadingLbl, {}, centred);
    loadingLbl.setColour (juce::Label::textColourId, accent);

    const auto home = PICTURE (home_png);
    // One image for every state; hovering and pressing tint it grey, and its proportions are kept.
    backBtn.setImages (false, true, true, home, 1.0f, {}, home, 1.0f, textGrey, home, 1.0f, textGrey);
    setPictures (saveBtn, PICTURE (global_save_off_png), PICTURE (global_save_on_png));
    setPictures (loadBtn, PICTURE (global_load_off_png), PICTURE (global_load_on_png));
    for (auto* b : { &backBtn, &saveBtn, &loadBtn })
    {
        b->addListener (this);
        addAndMakeVisible (*b);
    }

    // Registering the page as listener routes value changes to sliderValueChanged and clicks to
    // sliderDragEnded.
    const auto styleSlider = [this] (juce::Slider& s)
    {
        s.setColour (juce::Slider::backgroundColourId, textGrey);
        s.setColour (juce::Slider::thumbColourId, accent);
        s.setColour (juce::Slider::trackColourId, accent);
        s.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::white);
        s.setColour (juce::Slider::textBoxTextColourId, textGrey);
        s.setColour (juce::Slider::textBoxOutlineColourId, textGrey);
        s.addListener (this);
        addAndMakeVisible (s);
    };

    caption (autoPowerLabel, data.textAutoPowerOff, right);
    caption (localLabel, data.textLocalOff, right);
    caption (transposeLabel, data.textTranspose, right);
    // Both switches take only 0 or 1 and have no text box; their state is shown by the caption
    // text instead.
    for (auto* s : { &autoPowerSlider, &localSlider })
    {
        s->setSliderStyle (juce::Slider::LinearHorizontal);
        s->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        s->setRange (0, 1, 1);
        styleSlider (*s);
    }
    transpose.setSliderStyle (juce::Slider::IncDecButtons);
    transpose.setRange (-12, 12, 1);
    transpose.setTextBoxStyle (juce::Slider::TextBoxRight, true, 60, 30);
    styleSlider (transpose);

    caption (curveLabel, data.textSelectCurve, right);
    curveCombo.setJustificationType (juce::Justification::centredLeft);
    curveCombo.setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));
    curveCombo.addListener (this);
    addAndMakeVisible (curveCombo);

    viewBtn.setButtonText ("EDIT USER CURVE");
    viewBtn.addListener (this);
    addAndMakeVisible (viewBtn);

    caption (reverbLabel, data.textReverb, centred);
    caption (chorusLabel, data.textChorus, centred);
    // Three placeholder items with the same name and ids 1 to 3, until fillEffectCombo clears the
    // list and fills it from the piano's names.
    for (auto* c : { &reverbType, &chorusType })
    {
        for (int id = 1; id <= 3; ++id)
            c->addItem (c == &reverbType ? "REVERB1" : "CHORUS1", id);
        c->setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));
        c->addListener (this);
        addAndMakeVisible (*c);
    }

    addAndMakeVisible (eqGraph);
    // Order matters: index i matches eqSettings[i], the parameter pid::eqBassGain + i and the
    // graph's index, with even indices gains and odd ones frequencies.
    const juce::String eqTexts[4] = { data.textBassGain, data.textBassFreq, data.textTrebleGain, data.textTrebleFreq };
    for (size_t i = 0; i < 4; ++i)
    {
        eqLabels[i].setName ("new label");
        caption (eqLabels[i], eqTexts[i], right);
        auto& s = eqSliders[i];
        s = std::make_unique<juce::Slider> ("new slider");
        s->setSliderStyle (juce::Slider::LinearHorizontal);
        const bool gain = i % 2 == 0;
        // Gains run from -12 to 12 and show a text box; frequencies run from 0 to 127 with none.
        s->setRange (gain ? -12 : 0, gain ? 12 : 127, 1);
        s->setTextBoxStyle (gain ? juce::Slider::TextBoxRight : juce::Slider::NoTextBox, true, 40, 20);
        styleSlider (*s);
    }

    addAndMakeVisible (curveEditor);
    setPictures (whiteKeysBtn, PICTURE (white_keys_off_png), PICTURE (white_keys_on_png));
    setPictures (blackKeysBtn, PICTURE (black_keys_off_png), PICTURE (black_keys_on_png));
    setPictures (saveCurveBtn, PICTURE (curve_save_off_png), PICTURE (curve_save_on_png));
    setPictures (resetBtn, PICTURE (curve_reset_off_png), PICTURE (curve_reset_on_png));
    setPictures (drawBtn, PICTURE (curve_draw_off_png), PICTURE (curve_draw_on_png));
    for (auto* b : { &whiteKeysBtn, &blackKeysBtn, &saveCurveBtn, &resetBtn, &drawBtn })
    {
        b->addListener (this);
        addAndMakeVisible (*b);
    }

    addAndMakeVisible (loadingOverlay);
    background = PICTURE (background_jpg);

    // The dialog is asynchronous; the id only picks which callback posts the answer, and any id
    // other than resetCurve gets the save callback.
    askYesNo = [this] (int dialogId, const juce::String& question)
    {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, data.textWarning, question, "Yes", "No", this,
            dialogId == ModalResultMailbox::resetCurve ? golabresetcallbackfun() : shifouyaocunchucallback());
    };

    // Sliders start from eqSettings without triggering sliderValueChanged, so nothing is sent at
    // startup.
    for (size_t i = 0; i < 4; ++i)
        eqSliders[i]->setValue (eqSettings[i], juce::dontSendNotification);

    // Resizing lays the page out through resized, which also reads eqSettings to position the
    // graph's handles.
    setSize (1080, 730);
    // Called again once the chosen curve is loaded, so the snapshot in savedCurveBanks holds that
    // curve rather than the banks' earlier contents.
    selectCurveSide (0);
    eqGraph.setPoints (0, 32, 0, 95);
    eqGraph.setOwner (this);
    fillCurveCombo();
    // Until the piano sends its curves, the presets are the linear curve the
    // banks start with, so the editor shows a curve rather than zeros.
    velocityCurveBanks.makePresetsLinear (pianoParameters.curveCount);
    // The stored selection is clamped to the curve count before it is loaded.
    velocityCurveBanks.loadChoice (
        VelocityCurveBanks::boundedSelection (pianoParameters.selectedCurve, pianoParameters.curveCount), pianoParameters.curveCount);
    curveCombo.setSelectedItemIndex (pianoParameters.selectedCurve, juce::dontSendNotification);
    selectCurveSide (0);
    // View 1 is the effects page, matching viewBtn's first text, "EDIT USER CURVE".
    showPage (1);
}

globalwindow::~globalwindow()
{
    // The timer is stopped first so no callback reaches a page being destroyed; the look-and-feel
    // is detached because `style` is destroyed with the page.
    stopTimer();
    setLookAndFeel (nullptr);
}

// The lambda captures nothing and only posts the id and answer, so it still works if the page is
// gone when the dialog closes.
juce::ModalComponentManager::Callback* globalwindow::shifouyaocunchucallback()
{
    return juce::ModalCallbackFunction::create ([] (int result)
                                                { modalResultMailbox.post (ModalResultMailbox::saveUserCurve, (uint8_t) result); });
}

juce::ModalComponentManager::Callback* globalwindow::golabresetcallbackfun()
{
    return juce::ModalCallbackFunction::create ([] (int result)
                                                { modalResultMailbox.post (ModalResultMailbox::resetCurve, (uint8_t) result); });
}

//==============================================================================
void globalwindow::paint (juce::Graphics& g)
{
    // Drawn taller than the window and stretched: at 730 pixels high the image gets roundToInt
    // (730 * 1.0959) = 800 pixels, so its lower part falls outside the page.
    g.drawImage (background, juce::Rectangle<int> (0, 0, getWidth(), juce::roundToInt (getHeight() * backgroundOverhang)).toFloat(),
        juce::RectanglePlacement::stretchToFit);
}

// Every position and size is a fraction of the current width or height; at 1080 by 730, saveBtn
// lands at (928, 80) with size 43 by 43.
void globalwindow::resized()
{
    const double w = getWidth(), h = getHeight();
    const auto place = [w, h] (juce::Component& c, double x, double y, double bw, double bh)
    { c.setBounds (juce::roundToInt (x * w), juce::roundToInt (y * h), juce::roundToInt (bw * w), juce::roundToInt (bh * h)); };

    place (titleLabel, 0, 0.0329, 1, 0.0548);
    place (backBtn, 0.0222, 0.0329, 0.037, 0.0548);
    place (saveBtn, 0.8593, 0.1096, 0.0398, 0.0589);
    place (loadBtn, 0.9111, 0.1096, 0.0398, 0.0589);
    place (loadingLbl, 0, 0.1863, 1, 0.0301);
    // Wide enough for "AUTO POWER: OFF" at the captions' font: a narrower box
    // squeezed it beside "LOCAL: OFF". The right edges stay where they were.
    place (autoPowerLabel, 0.0111, 0.4055, 0.1722, 0.0411);
    place (autoPowerSlider, 0.2, 0.4055, 0.0444, 0.0411);
    place (localLabel, 0.0111, 0.4712, 0.1722, 0.0411);
    place (localSlider, 0.2, 0.4712, 0.0444, 0.0411);
    place (transposeLabel, 0.0593, 0.5699, 0.1185, 0.0411);
    place (transpose, 0.1926, 0.5699, 0.1333, 0.0411);
    place (curveLabel, 0, 0.6575, 0.1778, 0.0411);
    place (curveCombo, 0.2, 0.6575, 0.1111, 0.0411);
    place (viewBtn, 0.0296, 0.7342, 0.2815, 0.0658);
    place (reverbLabel, 0.437, 0.2301, 0.1482, 0.0438);
    place (reverbType, 0.4444, 0.2849, 0.1333, 0.0411);
    place (chorusLabel, 0.7111, 0.2301, 0.1482, 0.0438);
    place (chorusType, 0.7185, 0.2849, 0.1333, 0.0411);
    place (eqGraph, 0.3704, 0.3616, 0.5704, 0.3397);
    // bass gain, bass frequency, treble gain, treble frequency
    const double labelX[4] = { 0.3259, 0.3259, 0.6444, 0.6444 }, sliderX[4] = { 0.4963, 0.4963, 0.8074, 0.8074 };
    const double rowY[4] = { 0.8658, 0.7781, 0.8658, 0.7781 };
    for (size_t i = 0; i < 4; ++i)
    {
        place (eqLabels[i], labelX[i], rowY[i], 0.1407, 0.0548);
        place (*eqSliders[i], sliderX[i], rowY[i], 0.1407, 0.0548);
    }
    // The curve editor and its buttons share space with the effects controls; showPage keeps only
    // one set visible.
    place (curveEditor, 0.3037, 0.3507, 0.7185, 0.526);
    place (whiteKeysBtn, 0.3852, 0.3069, 0.0556, 0.0822);
    place (blackKeysBtn, 0.4519, 0.3069, 0.0556, 0.0822);
    place (saveCurveBtn, 0.7704, 0.3069, 0.0556, 0.0822);
    place (resetBtn, 0.8444, 0.3069, 0.0556, 0.0822);
    place (drawBtn, 0.4593, 0.8658, 0.3861, 0.0479);
    // Covers everything below the title bar: 0.0959 + 0.9041 reaches the bottom edge.
    place (loadingOverlay, 0, 0.0959, 1, 0.9041);

    // Captions scale with the window: 2.79% of the height, about 20 pixels at 730.
    const auto font = juce::Font ((float) (0.0279 * h)).withTypefaceStyle ("Regular");
    for (auto* l : { &loadingLbl, &autoPowerLabel, &localLabel, &transposeLabel, &curveLabel, &reverbLabel, &chorusLabel })
        l->setFont (font);
    for (auto& l : eqLabels)
        l.setFont (font);
    // Uses the label's height just set above, so it must follow the placement.
    titleLabel.setFont (juce::Font ((float) titleLabel.getHeight()).withTypefaceStyle ("Regular"));

    // The graph's handles follow its new size.
    eqGraph.setPoints (eqSettings[0], eqSettings[1], eqSettings[2], eqSettings[3]);
}

//==============================================================================
void globalwindow::showPage (int view)
{
    // Hides both views and then shows one: 1 the effects, 0 the curve editor; any other value
    // leaves both hidden, while the curve label and list are shown in every case.
    juce::Component* curveView[] = { &curveEditor, &whiteKeysBtn, &blackKeysBtn, &saveCurveBtn, &resetBtn, &drawBtn };
    juce::Component* effectsView[] = { &reverbLabel, &reverbType, &chorusLabel, &chorusType, &eqGraph, &eqLabels[0], &eqLabels[1],
        &eqLabels[2], &eqLabels[3], eqSliders[0].get(), eqSliders[1].get(), eqSliders[2].get(), eqSliders[3].get() };
    for (auto* c : curveView)
        c->setVisible (false);
    for (auto* c : effectsView)
        c->setVisible (false);
    curveLabel.setVisible (false);
    curveCombo.setVisible (false);

    if (view == 1)
        for (auto* c : effectsView)
            c->setVisible (c != &eqGraph || hasEqualiser());
    else if (view == 0)
        for (auto* c : curveView)
            c->setVisible (true);
    curveLabel.setVisible (true);
    curveCombo.setVisible (true);
}

void globalwindow::setLoadingLabel (bool on)
{
    loadingLbl.setText (on ? data.textLoading + "..." : juce::String(), juce::dontSendNotification);
    loadingOverlay.setVisible (on);
    // Raises the overlay above the other controls without taking keyboard focus.
    if (on)
        loadingOverlay.toFront (false);
}

void globalwindow::transferFailed()
{
    setLoadingLabel (false);
    if (owner != nullptr)
        owner->showWarning (transferFailedText);
}

// Copies both current banks, 256 bytes each, into savedCurveBanks (white side first, black side at
// offset 256), then marks the chosen side; any side other than 1 is treated as 0.
void globalwindow::selectCurveSide (int side)
{
    const auto& banks = velocityCurveBanks;
    std::memcpy (savedCurveBanks.data(), banks.current[0].data(), 256);
    std::memcpy (savedCurveBanks.data() + 256, banks.current[1].data(), 256);
    whiteKeysBtn.setToggleState (false, juce::dontSendNotification);
    blackKeysBtn.setToggleState (false, juce::dontSendNotification);
    (side == 1 ? blackKeysBtn : whiteKeysBtn).setToggleState (true, juce::dontSendNotification);
    curveSide = side == 1 ? 1 : 0;
    curveEditor.selectBank (curveSide);
}

// Items 1 to n are the piano's curves and User Curve comes last with id n + 1; with n = 3 the user
// curve sits at item index 3, which is the index handleModalResult selects.
void globalwindow::fillCurveCombo()
{
    const int n = VelocityCurveBanks::listedCurveCount (pianoParameters.curveCount);
    curveCombo.clear (juce::dontSendNotification);
    for (int k = 1; k <= n; ++k)
        curveCombo.addItem ("Curve " + juce::String (k), k);
    curveCombo.addItem ("User Curve", n + 1);
}

void globalwindow::fillEffectCombo (juce::ComboBox& combo, const std::vector<std::string>& names, int count)
{
    combo.clear (juce::dontSendNotification);
    // Item id = wire id + 1: a gap in the list must not shift the ids after it.
    for (int id = 0; id < count && id < (int) names.size(); ++id)
        if (PianoSettingsFile::isListedEffect (names, count, id))
            combo.addItem (juce::String (names[(size_t) id]), id + 1);
    // Selects the first listed item; with nothing listed the list stays empty.
    combo.setSelectedItemIndex (0, juce::dontSendNotification);
}

// It only ever disables, so a later call never turns a control back on.
void globalwindow::disableMissingControls()
{
    const auto& f = pianoCatalogue.globalFeatures; // power-off, local, transpose, reverb, chorus, equaliser
    if (f[0] == 0)
        autoPowerSlider.setEnabled (false);
    if (f[1] == 0)
        localSlider.setEnabled (false);
    if (f[2] == 0)
        transpose.setEnabled (false);
    if (f[3] == 0)
        reverbType.setEnabled (false);
    if (f[4] == 0)
        chorusType.setEnabled (false);
    if (f[5] == 0)
    {
        for (auto& s : eqSliders)
            s->setEnabled (false);
        eqGraph.setVisible (false); // and showPage keeps it hidden
    }
}

// index must be 0 to 3; when the graph is the source its handles are already in place and are not
// reset.
void globalwindow::setEq (int index, int value, bool fromGraph)
{
    eqSettings[(size_t) index] = value;
    eqSliders[(size_t) index]->setValue (value, juce::dontSendNotification);
    if (!fromGraph)
        eqGraph.setPoints (eqSettings[0], eqSettings[1], eqSettings[2], eqSettings[3]);
}

// Values are shown with dontSendNotification so a report or loaded file is not echoed to the
// piano.
void globalwindow::applyParameter (int id, int value)
{
    auto& p = pianoParameters;
    auto& banks = velocityCurveBanks;
    switch (id)
    {
        case pid::reverbType:
            reverbType.setSelectedId (value + 1, juce::dontSendNotification);
            return;
        case pid::chorusType:
            chorusType.setSelectedId (value + 1, juce::dontSendNotification);
            return;

        case pid::eqBassGain:
        case pid::eqBassFreq:
        case pid::eqTrebleGain:
        case pid::eqTrebleFreq:
            // Relies on the four equaliser ids being consecutive in bass gain, bass frequency,
            // treble gain, treble frequency order, so the offset is the eqSettings index.
            setEq (id - pid::eqBassGain, value, false);
            return;

        case pid::transpose:
            // The one control that answers a report: a changed value is sent back.
            transpose.setValue (value, juce::sendNotificationAsync);
            return;

        case pid::localControl:
            localSlider.setValue (value, juce::dontSendNotification);
            localLabel.setText (value != 0 ? localOn : localOff, juce::dontSendNotification);
            return;

        case pid::autoPowerOff:
            autoPowerSlider.setValue (value, juce::dontSendNotification);
            autoPowerLabel.setText (value != 0 ? powerOn : powerOff, juce::dontSendNotification);
            return;

        case pid::curveCount:
        {
            // The reported value is ignored: pianoParameters.curveCount must already hold the new
            // count, which rebuilds presets, list and selection before the snapshot is retaken.
            banks.makePresetsLinear (p.curveCount);
            fillCurveCombo();
            p.selectedCurve = VelocityCurveBanks::boundedSelection (p.selectedCurve, p.curveCount);
            banks.loadChoice (p.selectedCurve, p.curveCount);
            curveCombo.setSelectedItemIndex (p.selectedCurve, juce::dontSendNotification);
            selectCurveSide (0);
            return;
        }

        case pid::selectedCurve:
            p.selectedCurve = VelocityCurveBanks::boundedSelection (value, p.curveCount);
            banks.loadChoice (p.selectedCurve, p.curveCount);
            curveCombo.setSelectedItemIndex (p.selectedCurve, juce::dontSendNotification);
            selectCurveSide (0);
            return;

        case pid::fillEffectLists:
            // The value is ignored; names and counts are read from what the catalogue and
            // parameters already hold.
            fillEffectCombo (reverbType, pianoCatalogue.reverbTypeNames, p.reverbTypeCount);
            fillEffectCombo (chorusType, pianoCatalogue.chorusTypeNames, p.chorusTypeCount);
            return;

        case pid::graphBassGain:
        case pid::graphBassFreq:
        case pid::graphTrebleGain:
        case pid::graphTrebleFreq:
        {
            if (!hasEqualiser())
                return; // nothing to set on a piano without one
            const int index = id - pid::graphBassGain;
            // A bass gain height of 5 becomes a gain of -5; frequencies pass through unchanged.
            const int v = index % 2 == 0 ? -value : value; // the graph reports heights, not gains
            setEq (index, v, true);
            *parameterSlot (pid::eqBassGain + index) = v;
            // Unlike a report, a graph drag is stored and sent to the piano.
            sendParameter (pid::eqBassGain + index, v);
            return;
        }

        case pid::disableMissingGlobals:
            disableMissingControls();
            return;

        default:
            return;
    }
}

void globalwindow::sendParameter (int id, int value)
{
    // Without a link, changes stay local to the page and the stored parameters.
    if (link != nullptr)
        link->sendParameter (id, value);
}

//==============================================================================
void globalwindow::sliderValueChanged (juce::Slider* s)
{
    // Slider values are truncated to whole numbers.
    const int v = (int) s->getValue();
    for (size_t i = 0; i < 4; ++i)
        if (s == eqSliders[i].get())
        {
            setEq ((int) i, v, false);
            const int id = pid::eqBassGain + (int) i;
            *parameterSlot (id) = v;
            sendParameter (id, v);
            return;
        }
    // The two on/off switches are ignored here; they act only in sliderDragEnded.
    if (s == &transpose)
    {
        pianoParameters.transpose = v;
        sendParameter (pid::transpose, v);
    }
}

// Flips the stored value rather than reading the slider: 1 becomes 0, and any other value becomes
// 1, then the slider and caption follow the stored value.
void globalwindow::toggleSwitch (juce::Slider& s, juce::Label& caption, ParameterId id, const char* on, const char* off)
{
    auto& slot = *parameterSlot (id);
    slot = slot == 0 ? 1 : 0;
    sendParameter (id, slot);
    s.setValue (slot, juce::dontSendNotification);
    caption.setText (slot != 0 ? on : off, juce::dontSendNotification);
}

void globalwindow::sliderDragEnded (juce::Slider* s)
{
    // A click is a drag too: every click toggles, wherever the thumb lands.
    if (s == &localSlider)
        toggleSwitch (localSlider, localLabel, pid::localControl, localOn, localOff);
    else if (s == &autoPowerSlider)
        toggleSwitch (autoPowerSlider, autoPowerLabel, pid::autoPowerOff, powerOn, powerOff);
}

void globalwindow::comboBoxChanged (juce::ComboBox* c)
{
    const int index = c->getSelectedItemIndex();
    const int effectId = c->getSelectedId() - 1;
    // With no item selected the id is 0, giving -1, and nothing is stored or sent.
    if ((c == &reverbType || c == &chorusType) && effectId < 0)
        return;
    if (c == &reverbType)
    {
        pianoParameters.reverbType = effectId;
        sendParameter (pid::reverbType, effectId);
    }
    else if (c == &chorusType)
    {
        pianoParameters.chorusType = effectId;
        sendParameter (pid::chorusType, effectId);
    }
    else if (c == &curveCombo && index >= 0)
    {
        pianoParameters.selectedCurve = VelocityCurveBanks::boundedSelection (index, pianoParameters.curveCount);
        // The chosen curve is what the editor, the reference and Reset show.
        velocityCurveBanks.loadChoice (pianoParameters.selectedCurve, pianoParameters.curveCount);
        selectCurveSide (0);
        sendParameter (pid::selectedCurve, pianoParameters.selectedCurve + 1);
    }
}

// drawBtn is left out so drawing can still be ended.
void globalwindow::enableCurveControls (bool enabled)
{
    for (juce::Component* c : { (juce::Component*) &curveCombo, (juce::Component*) &whiteKeysBtn, (juce::Component*) &blackKeysBtn,
             (juce::Component*) &saveCurveBtn, (juce::Component*) &resetBtn })
        c->setEnabled (enabled);
}

// Polled every 20 ms while drawing; once the editor reports its point editor shown, draw mode ends
// and the curve controls come back.
void globalwindow::timerCallback()
{
    // The panel leaves drawing by itself once a finished curve is taken.
    if (curveEditor.pointEditorShown == 0)
        return;
    drawBtn.setToggleState (false, juce::dontSendNotification);
    stopTimer();
    enableCurveControls (true);
}

void globalwindow::buttonClicked (juce::Button* b)
{
    if (b == &backBtn)
    {
        // With no container the click is ignored and the page stays visible.
        if (owner == nullptr)
            return;
        setVisible (false);
        owner->setMainMenuHidden (false);
    }
    else if (b == &viewBtn)
    {
        // Page 0 is the curve editor and 1 the effects, and the button text names the other page.
        editingUserCurve = !editingUserCurve;
        viewBtn.setButtonText (editingUserCurve ? "EFFECTS" : "EDIT USER CURVE");
        showPage (editingUserCurve ? 0 : 1);
    }
    else if (b == &whiteKeysBtn || b == &blackKeysBtn)
    {
        // The side being left keeps its unsaved edits, so switching back
        // shows them; the piano's reports change sides without this.
        curveEditor.keepEdits (curveSide);
        selectCurveSide (b == &blackKeysBtn ? 1 : 0);
    }
    else if (b == &saveCurveBtn)
    {
        // askYesNo is a replaceable function; when empty no question is asked and nothing is
        // saved.
        if (askYesNo)
            askYesNo (ModalResultMailbox::saveUserCurve, data.textSaveUserCurveQuestion);
    }
    else if (b == &resetBtn)
    {
        if (askYesNo)
            askYesNo (ModalResultMailbox::resetCurve, data.textResetCurveQuestion);
    }
    else if (b == &drawBtn)
    {
        // Drawing starts only when the point editor is shown; the controls' enabled state is read
        // again after setDrawMode, so it follows whatever setDrawMode left.
        const bool start = curveEditor.pointEditorShown != 0;
        drawBtn.setToggleState (start, juce::dontSendNotification);
        curveEditor.setDrawMode (start);
        if (start)
            startTimer (20);
        else
            stopTimer();
        enableCurveControls (curveEditor.pointEditorShown != 0);
    }
    else if (b == &saveBtn)
    {
        chooseFileToSave();
    }
    else if (b == &loadBtn)
    {
        chooseFileToLoad();
    }
}

void globalwindow::handleModalResult (int dialogId, int answer)
{
    // 0 is the No answer of the ok/cancel box.
    if (answer == 0)
        return;
    auto& banks = velocityCurveBanks;
    auto& p = pianoParameters;

    if (dialogId == ModalResultMailbox::resetCurve)
    {
        // The bank being edited goes back to the selected preset's curve.
        curveEditor.storeCurveToBank (curveSide);
        curveEditor.resetCurve();
    }
    else if (dialogId == ModalResultMailbox::saveUserCurve)
    {
        curveEditor.storeCurveToBank (curveSide);
        // The side not in the editor goes back to the copy taken by the last selectCurveSide, so
        // only the edited side's changes are saved; with other = 1 that copy is bytes 256 to 511.
        const size_t other = curveSide == 0 ? 1 : 0;
        std::memcpy (banks.current[other].data(), savedCurveBanks.data() + 256 * other, 256);
        // The snapshot is refreshed so it matches what was just saved.
        std::memcpy (savedCurveBanks.data(), banks.current[0].data(), 256);
        std::memcpy (savedCurveBanks.data() + 256, banks.current[1].data(), 256);
        // The user curve is the list's last choice, after all of the piano's own.
        const int user = VelocityCurveBanks::listedCurveCount (p.curveCount);
        p.selectedCurve = user;
        banks.userCurve (p.curveCount) = banks.current;
        banks.reference = banks.current;
        selectCurveSide (0);
        curveCombo.setSelectedItemIndex (user, juce::dontSendNotification);
        sendParameter (pid::selectedCurve, user);
        sendParameter (pid::uploadUserCurve, 0);
    }
}

//==============================================================================
void globalwindow::chooseFileToSave()
{
    // launchAsync returns at once; the member keeps the chooser alive until the next one replaces
    // it, and the safe pointer turns null if the page is deleted first.
    fileChooser = std::make_unique<juce::FileChooser> (data.textSelectFileToSave, juce::File(), "*.corvasksave", true);
    juce::Component::SafePointer<globalwindow> self (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
        [self] (const juce::FileChooser& chooser)
        {
            const auto file = chooser.getResult();
            // Cancelling gives an empty File, and nothing is saved.
            if (self != nullptr && file != juce::File())
                self->saveSettingsTo (file);
        });
}

void globalwindow::chooseFileToLoad()
{
    fileChooser = std::make_unique<juce::FileChooser> (data.textSelectFileToOpen, juce::File(), "*", true, false, this);
    juce::Component::SafePointer<globalwindow> self (this);
    // Several files may be picked, but only the last is loaded.
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
            | juce::FileBrowserComponent::canSelectMultipleItems,
        [self] (const juce::FileChooser& chooser)
        {
            const auto files = chooser.getResults();
            if (self != nullptr && !files.isEmpty())
                self->loadSettingsFrom (files.getLast());
        });
}

void globalwindow::saveSettingsTo (const juce::File& file)
{
    // The file holds the parameters, the user curve for the current curve count and the model
    // name, which loading checks.
    const auto bytes
        = PianoSettingsFile::encode (pianoParameters, velocityCurveBanks.userCurve (pianoParameters.curveCount), pianoCatalogue.modelName);
    if (!PianoSettingsFile::save (file, bytes) && owner != nullptr)
        owner->showWarning (data.textFileError);
}

void globalwindow::loadSettingsFrom (const juce::File& file)
{
    // An empty path or a missing file returns silently, without a warning.
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return;
    // Read and checked whole before anything changes.
    const auto contents = PianoSettingsFile::read (file);
    // A file that fails to read or was saved for another model name warns and changes nothing.
    if (!contents || !PianoSettingsFile::nameMatches (contents->name, pianoCatalogue.modelName))
    {
        if (owner != nullptr)
            owner->showWarning (data.textFileError);
        return;
    }
    FileApply target (*this);
    // The effect types are checked before limiting, which would turn a
    // negative type into the first one.
    const auto bounded = PianoSettingsFile::limited (PianoSettingsFile::withListedEffects (*contents, pianoParameters, pianoCatalogue));
    // Writes the bounded values into the parameters and banks and reaches the page through target,
    // which lives only until this call returns.
    PianoSettingsFile::apply (bounded, pianoParameters, velocityCurveBanks, target);
}
