/*
 * Runs the connection page. While its one-second timer runs, it asks the owner's MIDI link to
 * probe a new device. A hidden pick list is filled with the link's input names. A click in that
 * list records the chosen name and asks a yes/no question whose answer goes to a shared mailbox
 * rather than being handled here. setConnectingState swaps the list for the progress bar, and
 * setLoadingProgress turns a message count into the bar's text and value.
 */
#include "app/USBchosewindow.h"

#include "EmbeddedResources.h"
#include "base/MidiInOut.h"
#include "state/PianoState.h"

namespace
{
// The answer of the connect question goes to the page container's timer.
struct ConnectAnswer final : juce::ModalComponentManager::Callback
{
    // Only the low byte of the modal result is posted, tagged as the connect answer, so the page
    // container's timer can read it.
    void modalStateFinished (int result) override { modalResultMailbox.post (ModalResultMailbox::connectDevice, (uint8_t) (result & 0xFF)); }
};
} // namespace

USBchosewindow::USBchosewindow()
{
    const auto icon = juce::ImageCache::getFromMemory (EmbeddedResources::connect_png, EmbeddedResources::connect_pngSize);
    connectIcon.setImages (false, true, true, icon, 1.0f, {}, icon, 0.8f, {}, icon, 0.6f, {});
    connectIcon.addListener (this);
    addAndMakeVisible (connectIcon);

    pickList.setName ("datelist");
    pickList.connectionPageOwner = this;
    addAndMakeVisible (pickList);

    caption.setText (data.textConnectViaUsb, juce::dontSendNotification);
    caption.setFont (juce::Font (32.0f).withTypefaceStyle ("Regular"));
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, juce::Colour (0xFFEF7A00));
    caption.setEditable (false, false, false);
    addAndMakeVisible (caption);

    addChildComponent (progressBar);

    background = juce::Drawable::createFromImageData (EmbeddedResources::connect_background_jpg,
                                                      (size_t) EmbeddedResources::connect_background_jpgSize);

    // The default asker opens an asynchronous OK/Cancel box over this page, and the answer arrives
    // later through ConnectAnswer.
    askToConnect = [this] (const juce::String& message)
    {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, data.textWarning, message, "Yes", "No", this,
                                            new ConnectAnswer());
    };

    setSize (1080, 800);
    // Probing starts here and continues until setConnectingState (false) stops it; while no owner
    // is set, the ticks do nothing.
    startTimer (1000);
}

USBchosewindow::~USBchosewindow()
{
    stopTimer();
}

void USBchosewindow::timerCallback()
{
    if (owner != nullptr)
        owner->midiLink().probeNewDevice();
}

void USBchosewindow::refreshDeviceList2()
{
    listWidth = juce::roundToInt (getWidth() * 0.3259);
    listHeight = juce::roundToInt (getHeight() * 0.51);

    deviceNames.clear();
    if (owner != nullptr)
    {
        owner->midiLink().refreshDeviceNames();
        deviceNames = owner->midiLink().inputNames();
    }

    // With no inputs the list still gets one NONE row, so selecting index 0 below stays valid;
    // deviceClicked ignores that row because deviceNames is empty.
    if (deviceNames.isEmpty())
    {
        pickList.setNumItems (1, 0xFFEF7A00);
        pickList.setItemText ("NONE", 0);
    }
    else
    {
        pickList.setNumItems (deviceNames.size(), 0xFFEF7A00);
        for (int i = 0; i < deviceNames.size(); ++i)
            pickList.setItemText (deviceNames[i], i);
    }
    pickList.setListSize (listWidth, listHeight);
    pickList.setSelectedIndex (0);
    pickList.visibleRows = 10;
}

juce::String USBchosewindow::loadingText (int count) const
{
    // A count of 500 counts as complete, so 250 gives 50%. The text is capped at 99%, but the bar
    // value is not, so a count of 600 gives 1.2.
    const float p = (float) count / 500.0f;
    int percent = (int) (p * 100.0f);
    if (percent >= 100)
        percent = 99;
    return data.textLoading + juce::String::formatted ("......%d", percent) + "%";
}

double USBchosewindow::loadingProgress (int count)
{
    return (double) ((float) count / 500.0f);
}

void USBchosewindow::setLoadingProgress (int count)
{
    progressBar.setTextToDisplay (loadingText (count));
    progress = loadingProgress (count);
}

void USBchosewindow::setConnectingState (bool finished)
{
    // When a connection starts, the bar shows from zero, the list is hidden and disabled, probing
    // stops, and the owner slides the panel in.
    if (! finished)
    {
        progressBar.setVisible (true);
        progress = 0.0;
        pickList.setVisible (false);
        pickList.setEnabled (false);
        stopTimer();
        if (owner != nullptr)
            owner->showConnectionPanel (true);
        return;
    }
    // Once a piano has answered, no other device is probed for the rest of the run.
    progressBar.setVisible (false);
    pickList.setVisible (true);
    pickList.setEnabled (true);
}

void USBchosewindow::deviceClicked (const juce::String& listName, int index)
{
    // Clicks are dropped when they come from another list, from the NONE row, after a piano is
    // connected, or with an index outside deviceNames.
    if (listName != pickList.getName() || deviceNames.isEmpty() || pianoLink.pianoConnected)
        return;
    if (! juce::isPositiveAndBelow (index, deviceNames.size()))
        return;
    chosenDeviceName = deviceNames[index];
    if (askToConnect)
        askToConnect (data.textConnectQuestion + chosenDeviceName + " ?");
}

void USBchosewindow::buttonClicked (juce::Button* b)
{
    if (b != &connectIcon)
        return;
    // A hidden way out of the panel for someone who knows to press ten times.
    if (++connectIconPresses == 10 && owner != nullptr)
        owner->showConnectionPanel (false);
}

void USBchosewindow::paint (juce::Graphics& g)
{
    if (background != nullptr)
        background->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
}

void USBchosewindow::resized()
{
    const double w = getWidth(), h = getHeight();
    auto box = [] (double x, double y, double bw, double bh)
    { return juce::Rectangle<int> (juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (bw), juce::roundToInt (bh)); };
    connectIcon.setBounds (box (0.9259 * w, 0.02 * h, 0.037 * w, 0.05 * h));
    // Off to the left: filled and selected by code, never seen.
    pickList.setBounds (box (-0.3333 * w, 0.33 * h, 0.3259 * w, 0.51 * h));
    progressBar.setBounds (box (0.1296 * w, 0.13 * h, 0.7407 * w, 0.05 * h));
    caption.setBounds (box (0.1454 * w, 0.315 * h, 0.7111 * w, 0.2 * h));
}
