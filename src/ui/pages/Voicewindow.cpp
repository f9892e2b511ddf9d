/*
 * Lets the player set up a digital piano's voices for three parts (main, split and layer) and its
 * keyboard mode (split, layer or twin), and mirrors what the piano reports back. Reports from the
 * piano come in through updateParameter and showParameterBlock, which move widgets without
 * notifications so nothing is echoed back. The player's clicks and drags come through
 * buttonClicked and sliderValueChanged, which store values in pianoParameters and send them over
 * midiLink. The mode lives in splitOn, layerOn and twinOn; every mode change runs
 * updateModeButtons and then sendKeyboardMode, which lays out the split-point sliders and
 * optionally sends the mode. Voice choosers sit in side panels that resized rebuilds, so a chooser
 * can only open after the page has been laid out.
 */
#include "pages/Voicewindow.h"

#include "widgets/QuietSidePanel.h"
#include "EmbeddedResources.h"
#include "base/MidiInOut.h"
#include "link/SysExTable.h"
#include "base/CachedPicture.h"

using namespace voicepage;

namespace
{
// Page colours: accent for thumbs and voice names, grey for text, green for the split point, and
// fully transparent to hide parts of a slider.
const juce::Colour accent { 0xFFEF7A00 };
const juce::Colour textGrey { 0xFF595757 };
const juce::Colour splitGreen { 0xFF2A906C };
const juce::Colour clear { 0x00000000 };
// Notes on this channel are drawn on the keyboard, but handleNoteOn and handleNoteOff never
// forward them to the piano, so the split-point echo is only seen.
constexpr int echoChannel = 16; // keys the page and the piano's key echo light

// Goes through JUCE's image cache, so repeated calls with the same data return the cached image
// instead of decoding it again.
juce::Image picture (const void* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// Columns in the order main, split, layer.
struct Column
{
    // One x position per part as a fraction of the page width, indexed by Part.
    std::array<double, partCount> x;
};

// Component names of the three choosers, indexed by Part; hideChooserPanel matches a reported name
// against these to find the panel to close.
const char* const chooserNames[partCount] = { "mainvoicechose", "splitoicechose", "layervoicechose" };
// Both side panels of SPLIT and LAYER carry one name; nothing tells them apart by it.
const char* const panelNames[partCount] = { "sliderwindowmain", "sliderwindowsplit", "sliderwindowsplit" };
// Set on a chooser each time openChooser shows its panel.
const char* const chooserTitles[partCount] = { "SELECT MAIN VOICE", "SELECT SPLIT VOICE", "SELECT LAYER VOICE" };

// The three colours that the linear sliders and the octave inc/dec sliders both set, in one call.
void setSliderColours (juce::Slider& s, juce::Colour background, juce::Colour thumb, juce::Colour track)
{
    s.setColour (juce::Slider::backgroundColourId, background);
    s.setColour (juce::Slider::thumbColourId, thumb);
    s.setColour (juce::Slider::trackColourId, track);
}
} // namespace

// Builds and wires every child, shows the current mode, selects the first voice in each chooser,
// and leaves the keyboard disabled.
Voicewindow::Voicewindow()
{
    titleLabel.setText (data.textVoiceCaps, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, textGrey);
    addAndMakeVisible (titleLabel);

    const auto home = picture (EmbeddedResources::home_png, EmbeddedResources::home_pngSize);
    // Normal, over and down states show the same picture at falling opacity (1.0, 0.8, 0.6), so
    // hover and press only dim it.
    homeButton.setImages (false, true, true, home, 1.0f, {}, home, 0.8f, {}, home, 0.6f, {});
    addAndMakeVisible (homeButton);

    const auto mainOn = picture (EmbeddedResources::mode_main_on_png, EmbeddedResources::mode_main_on_pngSize);
    // MAIN shows its on picture in every state and never toggles, which matches buttonClicked,
    // where a click on MAIN does nothing.
    mainButton.setImages (false, true, true, mainOn, 1.0f, {}, mainOn, 1.0f, {}, mainOn, 1.0f, {});
    addAndMakeVisible (mainButton);

    // Pairs each mode button with its off and on pictures so the three can be set up in one loop.
    struct Toggle
    {
        juce::ImageButton& button;
        juce::Image off, on;
    };
    const Toggle toggles[] = {
        { splitButton, picture (EmbeddedResources::mode_split_off_png, EmbeddedResources::mode_split_off_pngSize),
            picture (EmbeddedResources::mode_split_on_png, EmbeddedResources::mode_split_on_pngSize) },
        { layerButton, picture (EmbeddedResources::mode_layer_off_png, EmbeddedResources::mode_layer_off_pngSize),
            picture (EmbeddedResources::mode_layer_on_png, EmbeddedResources::mode_layer_on_pngSize) },
        { twinButton, picture (EmbeddedResources::mode_twin_off_png, EmbeddedResources::mode_twin_off_pngSize),
            picture (EmbeddedResources::mode_twin_on_png, EmbeddedResources::mode_twin_on_pngSize) },
    };
    for (const auto& t : toggles)
    {
        // Off picture for normal and hover (dimmed to 0.85 on hover), on picture when down; JUCE's
        // ImageButton also draws the down picture while the toggle state is on.
        t.button.setImages (false, true, true, t.off, 1.0f, {}, t.off, 0.85f, {}, t.on, 1.0f, {});
        // The button flips its own toggle before buttonClicked runs; buttonClicked then overwrites
        // it from the mode flags through updateModeButtons.
        t.button.setClickingTogglesState (true);
        addAndMakeVisible (t.button);
    }

    const auto outline = picture (EmbeddedResources::voicebuttonshow_png, EmbeddedResources::voicebuttonshow_pngSize);
    for (int p = 0; p < partCount; ++p)
    {
        auto& label = voiceLabels[(size_t) p];
        label.setName ("new label");
        label.setJustificationType (juce::Justification::centredLeft);
        label.setColour (juce::Label::textColourId, accent);
        addAndMakeVisible (label);

        voiceButtons[(size_t) p] = std::make_unique<juce::ImageButton> ("new button");
        // A transparent outline button laid over the part's voice-name label; clicking it opens
        // that part's chooser.
        voiceButtons[(size_t) p]->setImages (false, true, false, outline, 1.0f, {}, outline, 0.8f, {}, outline, 0.6f, {});
        addAndMakeVisible (*voiceButtons[(size_t) p]);
    }

    // One slider per control kind and part, held as parts[kind][part], with the range taken from
    // partControls: volume is a horizontal bar, octave an inc/dec pair with a read-only text box
    // at the right, and every other kind a rotary knob.
    for (int k = 0; k < kindCount; ++k)
    {
        const auto& control = partControls[(size_t) k];
        for (int p = 0; p < partCount; ++p)
        {
            auto& s = parts[(size_t) k][(size_t) p];
            s.setRange (control.minimum, control.maximum, 1.0);
            if (control.kind == Kind::volume)
            {
                s.setSliderStyle (juce::Slider::LinearHorizontal);
                s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            }
            else if (control.kind == Kind::octave)
            {
                s.setSliderStyle (juce::Slider::IncDecButtons);
                s.setTextBoxStyle (juce::Slider::TextBoxRight, true, 60, 227);
            }
            else
            {
                s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
                s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            }

            // Octave sliders have their track, thumb and rotary fills made transparent, so only
            // the grey-outlined white text box and the buttons are seen.
            if (control.kind == Kind::octave)
            {
                setSliderColours (s, clear, clear, clear);
                s.setColour (juce::Slider::rotarySliderFillColourId, clear);
                s.setColour (juce::Slider::rotarySliderOutlineColourId, clear);
                s.setColour (juce::Slider::textBoxTextColourId, textGrey);
                s.setColour (juce::Slider::textBoxOutlineColourId, textGrey);
                s.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::white);
            }
            else
            {
                setSliderColours (s, textGrey, accent, accent);
                s.setColour (juce::Slider::rotarySliderOutlineColourId, textGrey);
                s.setColour (juce::Slider::textBoxTextColourId, textGrey);
                s.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::white);
            }
            // Every slider reports to this page; sliderValueChanged identifies the sender by its
            // address.
            s.addListener (this);
            addAndMakeVisible (s);
        }
    }

    // Five caption rows (pan, tune, reverb, chorus, octave), matching captions[0..4] in resized;
    // volume gets no caption.
    const juce::String captionTexts[5] = { data.textPan, data.textTune, data.textReverbLevel, data.textChorusLevel, data.textOctave };
    for (int c = 0; c < 5; ++c)
        for (int p = 0; p < partCount; ++p)
        {
            auto& label = captions[(size_t) c][(size_t) p];
            label.setText (captionTexts[c], juce::dontSendNotification);
            label.setEditable (false, false, false);
            label.setColour (juce::Label::textColourId, textGrey);
            label.setColour (juce::Label::backgroundColourId, clear);
            // The OCTAVE captions of split and layer are left-aligned; every other caption is
            // centred.
            const bool octaveAtLeft = c == 4 && p != mainPart;
            label.setJustificationType (octaveAtLeft ? juce::Justification::centredLeft : juce::Justification::centred);
            // The OCTAVE captions are drawn over their "-" buttons; a caption never takes a press.
            label.setInterceptsMouseClicks (false, false);
            addAndMakeVisible (label);
        }

    // Both split-point sliders run over every key as a 0-based offset from firstKey and always
    // hold the same value; sendKeyboardMode decides which of them is shown.
    for (auto* s : { &splitPointSlider, &splitPointSlider2 })
    {
        s->setSliderStyle (juce::Slider::LinearHorizontal);
        s->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        s->setRange (0, keyCount - 1, 1.0);
        s->addListener (this);
        addAndMakeVisible (*s);
    }
    setSliderColours (splitPointSlider, accent, accent, splitGreen);
    setSliderColours (splitPointSlider2, juce::Colour (0xFF23B6EB), accent, juce::Colours::white);

    pointLabel.setJustificationType (juce::Justification::centred);
    // Hidden until a split-point drag starts.
    addChildComponent (pointLabel);

    keyboard.setName ("keyboardwindows");
    // Key range matches the sliders' offsets, firstKey through firstKey + keyCount - 1.
    keyboard.setAvailableRange (firstKey, firstKey + keyCount - 1);
    keyboard.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, clear);
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, accent);
    addAndMakeVisible (keyboard);

    addAndMakeVisible (notConnectedOverlay);

    // The no-piano overlay is a button too, so clicking it while it is shown gives a warning.
    for (auto* b :
        std::initializer_list<juce::Button*> { &homeButton, &mainButton, &splitButton, &layerButton, &twinButton, &notConnectedOverlay })
        b->addListener (this);
    for (auto& b : voiceButtons)
        b->addListener (this);
    // Every note change on the state reaches handleNoteOn and handleNoteOff, including the echo
    // notes this page adds itself, which those handlers filter out by channel.
    keyboardState.addListener (this);

    // Drawn by paint, which skips any picture that comes back null.
    background = cachedPicture (EmbeddedResources::background_jpg, EmbeddedResources::background_jpgSize);
    keyboardPicture = cachedPicture (EmbeddedResources::keyboard88_png, EmbeddedResources::keyboard88_pngSize);
    for (auto& s : speakers)
        s = cachedPicture (EmbeddedResources::speaker_png, EmbeddedResources::speaker_pngSize);

    // Shows the current flags on the toggles and sets which controls are enabled, then lays out
    // the split-point sliders for that mode.
    updateModeButtons();
    sendKeyboardMode (true); // nothing goes out: no link yet

    // Each chooser fills the page, starts at group 0, item 0, and gets a pointer back to this
    // page; the label shows that first item's name.
    for (int p = 0; p < partCount; ++p)
    {
        auto& c = choosers[(size_t) p];
        c.setName (chooserNames[p]);
        c.setBounds (0, 0, 1080, 730);
        c.select (0, 0);
        c.setVoicewindow (this);
        voiceLabels[(size_t) p].setText (c.itemNames[0], juce::dontSendNotification);
    }

    setSize (1080, 730);
    // A disabled keyboard takes no mouse input, so it only shows the notes this page adds through
    // keyboardState.
    keyboard.setEnabled (false);
}

// Removes the keyboard listener first so no note callback arrives during teardown, then detaches
// the side panels before the unique_ptrs in panels delete them.
Voicewindow::~Voicewindow()
{
    keyboardState.removeListener (this);
    for (auto& p : panels)
        if (p != nullptr)
            removeChildComponent (p.get());
}

//==============================================================================
// What the piano and the settings file show

void Voicewindow::updateParameter (int id, int value)
{
    // Only ids from 0 through pid::enablePartControls are handled; -1, for example, returns with
    // nothing changed.
    if (id < 0 || id > pid::enablePartControls)
        return;

    // A keyboard-mode id carries the mode itself, so value is ignored; sendKeyboardMode(false)
    // redraws the sliders but sends nothing back for a report that came from the piano.
    if (const auto flags = flagsForModeId (id))
    {
        setModeFlags (*flags);
        updateModeButtons();
        sendKeyboardMode (false);
        return;
    }

    switch (id)
    {
        case pid::splitPoint:
            // Clamped before it is stored, then set on both sliders without notification, so no
            // send goes back.
            splitPointKey = (uint8_t) boundedSplitPoint (value);
            splitPointSlider.setValue (splitPointKey, juce::dontSendNotification);
            splitPointSlider2.setValue (splitPointKey, juce::dontSendNotification);
            return;
        case pid::voiceMain:
            showVoiceReport (mainPart, value);
            return;
        case pid::voiceSplit:
            showVoiceReport (splitPart, value);
            return;
        case pid::voiceLayer:
            showVoiceReport (layerPart, value);
            return;
        case pid::rebuildVoiceChoosers:
            rebuildVoiceChoosers();
            return;
        case pid::enablePartControls:
            applyFeatureFlags();
            return;
        default:
            break;
    }

    // Any other id is looked up among the per-part controls; an id that no control owns is dropped
    // without effect.
    if (const auto c = controlFor (id))
        parts[(size_t) c->kind][(size_t) c->part].setValue (value, juce::dontSendNotification);
}

// Replays the stored block through updateParameter as if each value had just arrived from the
// piano: the mode first, then the split point, every per-part control and the three voices.
void Voicewindow::showParameterBlock()
{
    const auto& block = pianoParameters;
    // A mode byte that modeIdOf does not recognise leaves the mode on screen unchanged.
    if (const auto modeId = sysex::modeIdOf ((uint8_t) block.keyboardMode))
        updateParameter (*modeId, 0);
    updateParameter (pid::splitPoint, block.splitPoint);
    for (const auto& control : partControls)
        for (auto id : control.ids)
            updateParameter (id, *parameterSlot (id));
    for (auto id : { pid::voiceMain, pid::voiceSplit, pid::voiceLayer })
        updateParameter (id, *parameterSlot (id));
}

// suppressReport is raised before the selection, as everywhere this page moves a chooser for a
// piano report rather than for a player's pick.
void Voicewindow::showVoiceReport (Part part, int voice)
{
    auto& c = choosers[(size_t) part];
    c.suppressReport = true;
    c.selectAbsoluteIndex (voice);
    voiceLabels[(size_t) part].setText (voiceName (pianoCatalogue.voiceNames, voice), juce::dontSendNotification);
}

// Refills all three choosers from the piano's catalogue: with more than one group each chooser
// gets the group names and sizes; otherwise it gets one catch-all group holding every item.
void Voicewindow::rebuildVoiceChoosers()
{
    const auto& cat = pianoCatalogue;
    const auto shape = chooser::catalogueShape (cat);
    const auto sizes = chooser::catalogueGroupSizes (cat);
    const bool groups = cat.voiceGroupCount > 1;

    for (auto& c : choosers)
    {
        if (groups)
        {
            for (int g = 0; g < shape.groupCount; ++g)
            {
                c.groupNames[(size_t) g] = voiceName (cat.voiceGroupNames, g);
                c.groupSizes[(size_t) g] = sizes[(size_t) g];
            }
        }
        else
        {
            // Single-group catalogue: one group named "Group" that spans all items.
            c.groupNames[0] = "Group";
            c.groupSizes[0] = shape.itemCount;
        }
        for (int i = 0; i < shape.itemCount; ++i)
            c.itemNames[(size_t) i] = juce::String (cat.voiceNames[(size_t) i]);
    }

    for (auto part : { mainPart, layerPart, splitPart })
    {
        auto& c = choosers[(size_t) part];
        // Without groups, groupCount becomes the catalogue's own count, 0 or 1, even though group
        // 0 was filled above.
        c.groupCount = groups ? shape.groupCount : (int) cat.voiceGroupCount;
        // Showing the catalogue picks nothing: the piano keeps its voices,
        // which its own reports then show.
        c.suppressReport = true;
        c.selectAbsoluteIndex (0);
        c.suppressReport = true;
        c.refreshFromPiano();
        voiceLabels[(size_t) part].setText (voiceName (cat.voiceNames, 0), juce::dontSendNotification);
    }
}

//==============================================================================
// Keyboard modes

void Voicewindow::setModeFlags (ModeFlags flags)
{
    // Only copies the flags; callers then run updateModeButtons and sendKeyboardMode to show them.
    splitOn = flags.split;
    layerOn = flags.layer;
    twinOn = flags.twin;
}

void Voicewindow::enableSplitAndLayerControls (bool enabled)
{
    // A mode change never offers a control the model lacks or shares.
    for (int k = 0; k < kindCount; ++k)
    {
        // A split or layer slider is enabled only when the mode allows it and featureRule says the
        // model has that control for split and layer; with twin on, all of them are disabled
        // whatever the rule says.
        const bool offered = enabled && featureRule (pianoCatalogue.partFeatures[(size_t) k]).splitAndLayer;
        parts[(size_t) k][splitPart].setEnabled (offered);
        parts[(size_t) k][layerPart].setEnabled (offered);
    }
}

void Voicewindow::updateModeButtons()
{
    // Toggle states follow the flags without notification, so setting them never re-enters
    // buttonClicked.
    splitButton.setToggleState (splitOn, juce::dontSendNotification);
    layerButton.setToggleState (layerOn, juce::dontSendNotification);
    twinButton.setToggleState (twinOn, juce::dontSendNotification);
    // Twin mode turns off every split and layer slider.
    enableSplitAndLayerControls (!twinOn);
}

// Lays the split-point sliders out for the current mode and, when send is true, a link exists and
// sending is enabled, sends the mode to the piano.
void Voicewindow::sendKeyboardMode (bool send)
{
    // Layer alone has no split point: both sliders stay visible but are disabled, and further down
    // they are made transparent.
    const bool layerOnly = layerOn && !splitOn && !twinOn;

    // Twin shows only the first slider, disabled, at twinPointKey with no track colour;
    // splitPointKey is kept for when twin is left.
    if (twinOn)
    {
        splitPointSlider.setColour (juce::Slider::thumbColourId, accent);
        splitPointSlider.setColour (juce::Slider::trackColourId, clear);
        splitPointSlider.setEnabled (false);
        splitPointSlider.setVisible (true);
        splitPointSlider.setValue (twinPointKey, juce::dontSendNotification);
        splitPointSlider2.setVisible (false);
    }
    else
    {
        // Both sliders go back to the stored split point, with the green track on the first slider
        // and a light track on the second.
        splitPointSlider.setValue (splitPointKey, juce::dontSendNotification);
        splitPointSlider2.setValue (splitPointKey, juce::dontSendNotification);
        splitPointSlider.setColour (juce::Slider::thumbColourId, accent);
        splitPointSlider.setColour (juce::Slider::trackColourId, splitGreen);
        splitPointSlider2.setColour (juce::Slider::thumbColourId, accent);
        splitPointSlider2.setColour (juce::Slider::trackColourId, juce::Colour (0xFFEFEFEF));
        splitPointSlider.setEnabled (true);
        splitPointSlider2.setEnabled (true);
        // Split alone shows one slider, layer adds the second, and main alone hides both.
        splitPointSlider.setVisible (splitOn || layerOn);
        splitPointSlider2.setVisible (layerOn);
        if (layerOnly)
        {
            splitPointSlider.setEnabled (false);
            splitPointSlider2.setEnabled (false);
        }
    }

    // The link's one mode helper replaces the mode bits of its byte, stores
    // the byte in the block and sends the mode's frame.
    if (send && midiLink != nullptr && pianoLink.sendingEnabled.load())
        midiLink->sendParameter (modeIdFor ({ splitOn, layerOn, twinOn }), 0);

    // These colours override the ones set above, so with layer alone both sliders are present but
    // transparent; repaint clears thumbs that were already drawn.
    if (layerOnly)
    {
        for (auto* s : { &splitPointSlider, &splitPointSlider2 })
        {
            s->setColour (juce::Slider::thumbColourId, clear);
            s->setColour (juce::Slider::trackColourId, clear);
        }
        repaint();
    }

    // Runs last, so the label reads the slider value that was just set above.
    updatePointLabel();
}

void Voicewindow::applyFeatureFlags()
{
    // Applies featureRule without regard to the mode; after TWIN, buttonClicked calls this after
    // updateModeButtons, so the split and layer sliders follow the model's features again, and
    // blockedByTwinMode still refuses their changes.
    for (int k = 0; k < kindCount; ++k)
    {
        const auto enabled = featureRule (pianoCatalogue.partFeatures[(size_t) k]);
        parts[(size_t) k][mainPart].setEnabled (enabled.main);
        parts[(size_t) k][splitPart].setEnabled (enabled.splitAndLayer);
        parts[(size_t) k][layerPart].setEnabled (enabled.splitAndLayer);
    }
}

// Returns true after warning the player when twin is on; every caller then drops the action.
bool Voicewindow::blockedByTwinMode()
{
    if (!twinOn)
        return false;
    if (owner != nullptr)
        owner->showWarning (data.textNotInTwinMode);
    return true;
}

void Voicewindow::sendToPiano (ParameterId id, int value)
{
    // Only sends; the callers store the value in pianoParameters themselves.
    if (midiLink != nullptr)
        midiLink->sendParameter (id, value);
}

void Voicewindow::updatePointLabel()
{
    // In twin mode the label shows twinPointKey in accent; otherwise it re-reads the first slider,
    // clamps the value, stores it as splitPointKey and shows that key's name in green.
    if (twinOn)
    {
        pointLabel.setColour (juce::Label::textColourId, accent);
        // keyNames is indexed by the same 0-based key offset that the sliders use.
        pointLabel.setText ("TWIN POINT: " + keyNames[twinPointKey], juce::dontSendNotification);
        return;
    }
    pointLabel.setColour (juce::Label::textColourId, splitGreen);
    splitPointKey = (uint8_t) boundedSplitPoint ((int) splitPointSlider.getValue());
    pointLabel.setText ("SPLIT POINT: " + keyNames[splitPointKey], juce::dontSendNotification);
}

//==============================================================================
// Choosers

int Voicewindow::firstVoiceOfGroup (int group)
{
    // Sums the sizes of the groups before group; with sizes {10, 20, 5}, group 0 gives 0, group 2
    // gives 30, group 7 gives 35, and a negative group gives 0.
    const auto& sizes = pianoCatalogue.voiceGroupSizes;
    const int last = juce::jmin (group, (int) sizes.size());
    int first = 0;
    for (int g = 0; g < last; ++g)
        first += sizes[(size_t) g];
    return first;
}

void Voicewindow::voiceChosen (ParameterId id, int voice)
{
    // Any id other than the main and split voice ids is treated as the layer voice.
    const Part part = id == pid::voiceMain ? mainPart : id == pid::voiceSplit ? splitPart : layerPart;
    voiceLabels[(size_t) part].setText (voiceName (pianoCatalogue.voiceNames, voice), juce::dontSendNotification);
    // The label, the stored value and the send happen in that order; an id with no slot is still
    // shown and sent.
    if (auto* slot = parameterSlot (id))
        *slot = voice;
    sendToPiano (id, voice);
}

// An unknown name, or a panel not yet built because the page has not been laid out, closes
// nothing.
void Voicewindow::hideChooserPanel (const juce::String& chooserName)
{
    for (int p = 0; p < partCount; ++p)
        if (chooserName == chooserNames[p] && panels[(size_t) p] != nullptr)
            panels[(size_t) p]->showOrHide (false);
}

void Voicewindow::openChooser (Part part, const juce::String& title)
{
    // panels are built only in resized, so this needs at least one layout to have happened.
    panels[(size_t) part]->showOrHide (true);
    choosers[(size_t) part].setTitle (title);
}

//==============================================================================
// The player

void Voicewindow::buttonClicked (juce::Button* b)
{
    // SPLIT and LAYER each flip only their own flag and clear twin, so split and layer can be on
    // together.
    if (b == &splitButton || b == &layerButton)
    {
        (b == &splitButton ? splitOn : layerOn) = !(b == &splitButton ? splitOn : layerOn);
        twinOn = false;
        updateModeButtons();
        sendKeyboardMode (true);
    }
    else if (b == &twinButton)
    {
        // TWIN clears split and layer and flips twin, then reapplies the feature rule after the
        // mode buttons.
        splitOn = layerOn = false;
        twinOn = !twinOn;
        updateModeButtons();
        sendKeyboardMode (true);
        applyFeatureFlags();
    }
    else if (b == voiceButtons[mainPart].get())
    {
        openChooser (mainPart, chooserTitles[mainPart]);
    }
    else if (b == voiceButtons[splitPart].get() || b == voiceButtons[layerPart].get())
    {
        // Split and layer voices are refused in twin mode with a warning; the main voice is always
        // offered.
        if (!blockedByTwinMode())
        {
            const auto part = b == voiceButtons[splitPart].get() ? splitPart : layerPart;
            openChooser (part, chooserTitles[part]);
        }
    }
    else if (b == &homeButton)
    {
        // Leaves the page by hiding it and asking the owner to show the main menu again.
        setVisible (false);
        if (owner != nullptr)
            owner->setMainMenuHidden (false);
    }
    else if (b == &notConnectedOverlay)
    {
        // The page's own words, not the text table's "Please connect the Piano."
        if (owner != nullptr)
            owner->showWarning ("Please connect Piano.");
    }
    // MAIN is always on: a click does nothing.
}

void Voicewindow::sliderValueChanged (juce::Slider* s)
{
    // Either split slider mirrors its value into the other without notification, so this block
    // runs once for each move.
    if (s == &splitPointSlider || s == &splitPointSlider2)
    {
        auto& other = s == &splitPointSlider ? splitPointSlider2 : splitPointSlider;
        other.setValue (s->getValue(), juce::dontSendNotification);
        updatePointLabel();
        // Clamped through boundedSplitPoint, so the piano, the block and the label all get the
        // same key.
        const int v = boundedSplitPoint ((int) s->getValue());
        sendToPiano (pid::splitPoint, v);
        pianoParameters.splitPoint = v;
        // Clears earlier echo notes, then lights the single key at the new split point on the echo
        // channel; handleNoteOn ignores that channel, so nothing is played on the piano.
        allKeysOffOnEchoChannel();
        keyboardState.noteOn (echoChannel, firstKey + v, 1.0f);
        return;
    }

    for (int k = 0; k < kindCount; ++k)
        for (int p = 0; p < partCount; ++p)
        {
            // The moved slider is found by address; a slider in neither set is ignored.
            if (s != &parts[(size_t) k][(size_t) p])
                continue;

            // A refused slider stays where the player left it; nothing is stored or sent.
            if (p != mainPart && blockedByTwinMode())
                return;

            const auto& control = partControls[(size_t) k];
            const int v = (int) s->getValue();
            const ParameterId id = control.ids[(size_t) p];
            // Sends first, then stores the value in the block.
            sendToPiano (id, v);
            *parameterSlot (id) = v;
            // When the model shares one value across parts for this kind, a change on main is also
            // stored in the split and layer slots so the block stays consistent; only the main id
            // is sent.
            if (p == mainPart && sharesMainValue (pianoCatalogue.partFeatures[(size_t) k]))
            {
                *parameterSlot (control.ids[splitPart]) = v;
                *parameterSlot (control.ids[layerPart]) = v;
            }
            return;
        }
}

void Voicewindow::sliderDragStarted (juce::Slider* s)
{
    // Only the split sliders react: the point label appears and held keys turn green for the
    // length of the drag.
    if (s != &splitPointSlider && s != &splitPointSlider2)
        return;
    pointLabel.setVisible (true);
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, splitGreen);
}

void Voicewindow::sliderDragEnded (juce::Slider* s)
{
    // The end of a drag clears the echo key, hides the label and restores the accent colour for
    // held keys.
    if (s != &splitPointSlider && s != &splitPointSlider2)
        return;
    allKeysOffOnEchoChannel();
    pointLabel.setVisible (false);
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, accent);
}

void Voicewindow::allKeysOffOnEchoChannel()
{
    // Releases every key in the range on the echo channel, whether it was on or not.
    for (int key = firstKey; key < firstKey + keyCount; ++key)
        keyboardState.noteOff (echoChannel, key, 1.0f);
}

void Voicewindow::handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float)
{
    // Keys on any channel except the echo channel go to the piano as presses at velocity 64;
    // handleNoteOff sends the same key at velocity 0.
    if (channel != echoChannel && midiLink != nullptr)
        midiLink->sendKey (note, 64);
}

void Voicewindow::handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float)
{
    if (channel != echoChannel && midiLink != nullptr)
        midiLink->sendKey (note, 0);
}

//==============================================================================
// Layout and drawing

void Voicewindow::setKeyWidth()
{
    const float width = (float) keyboard.getWidth();
    // Divides the width by 52 and rounds to hundredths, with the +0.005 making the truncation
    // round to nearest: a width of 1080 gives 20.769, plus 0.005, times 100, truncated to 2077, so
    // 20.77.
    keyboard.setKeyWidth ((float) (int) ((width / 52.0f + 0.005f) * 100.0f) / 100.0f);
}

void Voicewindow::rebuildChooserPanels()
{
    // Replaces each chooser's side panel with one sized to the current width, and keeps a panel
    // open if it was open before.
    for (int p = 0; p < partCount; ++p)
    {
        auto& old = panels[(size_t) p];
        const bool wasShowing = old != nullptr && old->isPanelShowing();
        if (old != nullptr)
            removeChildComponent (old.get());

        // The width is at least 1, so a page with zero width before its first layout still gets a
        // panel.
        auto panel = std::make_unique<QuietSidePanel> ("name", juce::jmax (1, getWidth()));
        panel->setTitleBarHeight (0);
        panel->setShadowWidth (0);
        // false: the panel does not own the chooser, which stays a member of this page.
        panel->setContent (&choosers[(size_t) p], false);
        panel->setName (panelNames[p]);
        addChildComponent (*panel);
        // Starts just past the page's right edge.
        panel->setBounds (getLocalBounds().withX (getWidth()));
        if (wasShowing)
        {
            // Already open: in place at once, without sliding in again.
            panel->showOrHide (true);
            juce::Desktop::getInstance().getAnimator().cancelAnimation (panel.get(), true);
        }
        // Assigning into the array deletes the old panel, which was already detached above.
        old = std::move (panel);
    }
}

void Voicewindow::resized()
{
    // Places a child by fractions of the page size; on the 1080x730 page, x 0.0222 rounds to 24
    // px.
    const auto place = [this] (juce::Component& c, double x, double y, double w, double h)
    {
        c.setBounds (
            proportionOfWidth ((float) x), proportionOfHeight ((float) y), proportionOfWidth ((float) w), proportionOfHeight ((float) h));
    };

    place (titleLabel, 0, 0.0329, 1, 0.0548);
    place (homeButton, 0.0222, 0.0329, 0.0370, 0.0548);
    place (splitButton, 0.0518, 0.1425, 0.0861, 0.0479);
    place (mainButton, 0.3407, 0.1425, 0.0861, 0.0479);
    place (twinButton, 0.5778, 0.1425, 0.0861, 0.0479);
    place (layerButton, 0.6889, 0.1425, 0.0861, 0.0479);

    // Column entries are ordered main, split, layer, but on screen split is leftmost, main is in
    // the centre and layer is on the right.
    const Column voiceButtonX { { 0.4266, 0.1482, 0.7852 } };
    const Column voiceLabelX { { 0.4340, 0.1556, 0.7926 } };
    const Column panX { { 0.3704, 0.0518, 0.6963 } };
    const Column tuneX { { 0.5333, 0.2148, 0.8593 } };
    const Column panCaptionX { { 0.3481, 0.0296, 0.6713 } };
    const Column tuneCaptionX { { 0.5111, 0.1926, 0.8343 } };
    const Column chorusCaptionX { { 0.5157, 0.1926, 0.8343 } };
    const Column octaveCaptionX { { 0.3481, 0.0296, 0.6810 } };
    const Column octaveCaptionW { { 0.0843, 0.1389, 0.1389 } };
    const Column octaveX { { 0.4370, 0.1111, 0.7556 } };
    const Column volumeX { { 0.4065, 0.0889, 0.7250 } };

    for (size_t p = 0; p < (size_t) partCount; ++p)
    {
        place (*voiceButtons[p], voiceButtonX.x[p], 0.1425, 0.1482, 0.0479);
        place (voiceLabels[p], voiceLabelX.x[p], 0.1425, 0.1204, 0.0479);
        place (parts[(size_t) Kind::pan][p], panX.x[p], 0.2192, 0.0889, 0.1315);
        place (parts[(size_t) Kind::tune][p], tuneX.x[p], 0.2192, 0.0889, 0.1315);
        // One row for the three columns: at 0.3945 the layer's knobs sat 8 px low.
        place (parts[(size_t) Kind::reverbLevel][p], panX.x[p], 0.3836, 0.0889, 0.1315);
        place (parts[(size_t) Kind::chorusLevel][p], tuneX.x[p], 0.3836, 0.0889, 0.1315);
        place (captions[0][p], panCaptionX.x[p], 0.3288, 0.1389, 0.0329);
        place (captions[1][p], tuneCaptionX.x[p], 0.3288, 0.1389, 0.0329);
        place (captions[2][p], panCaptionX.x[p], 0.5041, 0.1389, 0.0329);
        place (captions[3][p], chorusCaptionX.x[p], 0.5041, 0.1389, 0.0329);
        place (captions[4][p], octaveCaptionX.x[p], 0.5808, octaveCaptionW.x[p], 0.0370);
        place (parts[(size_t) Kind::octave][p], octaveX.x[p], 0.5699, 0.1926, 0.0548);
        place (parts[(size_t) Kind::volume][p], volumeX.x[p], 0.6466, 0.2400, 0.1096);
    }

    place (pointLabel, 0.3556, 0.7342, 0.2889, 0.0438);
    place (splitPointSlider, 0.0296, 0.7671, 0.9407, 0.0548);
    place (splitPointSlider2, 0.0296, 0.7890, 0.9407, 0.0548);
    // setKeyWidth reads this full page width even though the keyboard sits off screen.
    place (keyboard, -1.0370, 0.7671, 1, 0.1534); // off to the left: never seen
    setKeyWidth();
    for (auto& c : choosers)
        c.setBounds (getLocalBounds());
    place (notConnectedOverlay, 0, 0.0959, 1, 0.9041);

    // Runs on every resize, so an open chooser panel is recreated at the new width.
    rebuildChooserPanels();

    // The title font is as tall as its label; all other labels share one font at 2.79% of the page
    // height, which is 20 px at 730.
    titleLabel.setFont (juce::Font ((float) titleLabel.getHeight()).withTypefaceStyle ("Regular"));
    const auto font = juce::Font ((float) proportionOfHeight (0.0279f)).withTypefaceStyle ("Regular");
    for (auto& row : captions)
        for (auto& label : row)
            label.setFont (font);
    for (auto& label : voiceLabels)
        label.setFont (font);
    pointLabel.setFont (font);
}

void Voicewindow::paint (juce::Graphics& g)
{
    // Drawing uses the same fraction-of-page placement as resized.
    const auto rect = [this] (double x, double y, double w, double h)
    {
        return juce::Rectangle<float> ((float) proportionOfWidth ((float) x), (float) proportionOfHeight ((float) y),
            (float) proportionOfWidth ((float) w), (float) proportionOfHeight ((float) h));
    };
    const auto draw = [&g] (juce::Drawable* d, juce::Rectangle<float> r)
    {
        if (d != nullptr)
            d->drawWithin (g, r, juce::RectanglePlacement::stretchToFit, 1.0f);
    };

    // The background is stretched slightly past the bottom edge (1.0959 of the height); then one
    // speaker picture is drawn per column and the keyboard picture near the bottom.
    draw (background.get(), rect (0, 0, 1, 1.0959));
    const double speakerX[partCount] = { 0.0352, 0.3537, 0.6810 };
    for (int i = 0; i < partCount; ++i)
        draw (speakers[(size_t) i].get(), rect (speakerX[i], 0.6753, 0.0278, 0.0411));
    draw (keyboardPicture.get(), rect (0, 0.8438, 1, 0.1534));

    g.setColour (textGrey);
    const float dashes[] = { 10.0f, 5.0f };
    const float top = (float) proportionOfHeight (0.14247f), bottom = (float) proportionOfHeight (0.73f);
    // Two dashed grey lines, 3 px thick with 10 px dashes and 5 px gaps, at a third and two thirds
    // of the width separate the three columns.
    for (int x : { getWidth() / 3, 2 * getWidth() / 3 })
        g.drawDashedLine ({ (float) x, top, (float) x, bottom }, dashes, 2, 3.0f);
}
