/*
 * Tests the USB connection page. It checks the loading text and progress derived from a count out
 * of 500, and which devices the pick list offers and when a pick asks to connect. It also checks
 * how setConnectingState swaps the progress bar and the pick list, that the connect icon closes
 * the panel on its tenth press, the layout at 1080 by 800, and how findPianoAudioOutput picks an
 * output. The fixture connects a fake port set through PanelOwner, records each
 * showConnectionPanel call and each question asked, and resets the shared state around every test
 * because the tests change pianoLink flags.
 */
#include "state/SharedState.h"
#include "app/MainWindow.h"
#include "app/USBchosewindow.h"
#include "support/FakeMidiPorts.h"

#include <gtest/gtest.h>

namespace
{
// Acts as the page's owner: its link runs over the fake ports, and panelCalls keeps every show or
// hide request in order, so tests can require an exact sequence.
struct PanelOwner final : USBchosewindow::Owner
{
    explicit PanelOwner (MidiPorts& ports) : link (ports) {}
    MidiInOut& midiLink() override { return link; }
    void showConnectionPanel (bool show) override { panelCalls.push_back (show); }
    MidiInOut link;
    std::vector<bool> panelCalls;
};

class ConnectionPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSharedState();
        page.owner = &owner;
        // Questions are collected as strings, so a test can assert both how many were asked and
        // their wording.
        page.askToConnect = [this] (const juce::String& m) { questions.add (m); };
    }
    void TearDown() override { resetSharedState(); }

    // Declared before owner, so ports is constructed first and owner's link is built on a live
    // object.
    FakeMidiPorts ports;
    PanelOwner owner { ports };
    USBchosewindow page;
    juce::StringArray questions;
};
} // namespace

TEST (ConnectionPageProgress, ShowsTheCountOf500AsAPercentNeverReaching100)
{
    // Text truncates: 123 of 500 is 24.6, shown as 24%. Text never passes 99%, even at 500 or
    // 1000. Progress is count / 500 in float, widened and not clamped, so 1000 gives 2.0.
    struct Case { int count; const char* text; double progress; };
    const Case cases[] = {
        { 0, "LOADING......0%", 0.0 },
        { 5, "LOADING......1%", (double) (5.0f / 500.0f) },
        { 123, "LOADING......24%", (double) (123.0f / 500.0f) },
        { 499, "LOADING......99%", (double) (499.0f / 500.0f) },
        { 500, "LOADING......99%", 1.0 },
        { 1000, "LOADING......99%", 2.0 },
    };
    USBchosewindow page;
    for (const auto& c : cases)
    {
        EXPECT_EQ (page.loadingText (c.count), c.text) << c.count;
        EXPECT_EQ (USBchosewindow::loadingProgress (c.count), c.progress) << c.count;
    }
    // 32-bit float, as the piano's count is shown: 0.01f is not 0.01
    EXPECT_NE (USBchosewindow::loadingProgress (5), 0.01);
}

TEST_F (ConnectionPage, ThePickListOffersTheInputsAndAsksOnlyWhileNoPianoIsConnected)
{
    // With no devices, the list holds a single NONE item, and picking it asks nothing.
    page.refreshDeviceList2();
    EXPECT_TRUE (page.deviceNames.isEmpty());
    EXPECT_EQ (page.getPickList().getNumItems(), 1);
    EXPECT_EQ (page.getPickList().getItemText (0), "NONE");
    page.deviceClicked ("datelist", 0);
    EXPECT_TRUE (questions.isEmpty()) << "nothing to connect to";

    ports.addDevice ({ "A" });
    ports.addDevice ({ "B" });
    page.refreshDeviceList2();
    EXPECT_EQ (page.deviceNames, juce::StringArray ({ "A", "B" }));
    EXPECT_TRUE (questions.isEmpty()) << "refreshing before a piano was ever connected never asks";

    // Only a pick from the list named datelist, at a real index, asks. The other two clicks leave
    // the single question about B.
    page.deviceClicked ("datelist", 1);
    page.deviceClicked ("mainvoicechose", 0); // another list's pick
    page.deviceClicked ("datelist", 7);       // not an item
    EXPECT_EQ (questions, juce::StringArray ("Do you want to connect?B ?"));
    EXPECT_EQ (page.chosenDeviceName, "B");

    // While a piano is connected, a pick asks nothing.
    pianoLink.pianoConnected = true;
    page.deviceClicked ("datelist", 0);
    EXPECT_EQ (questions.size(), 1);

    // With sending enabled (a piano was connected) and then lost, a refresh
    // selects item 0 and so asks about the first device.
    pianoLink.pianoConnected = false;
    pianoLink.sendingEnabled = true;
    page.refreshDeviceList2();
    EXPECT_EQ (questions.size(), 2);
    EXPECT_EQ (questions[1], "Do you want to connect?A ?");
}

TEST_F (ConnectionPage, CatalogueStartStopsProbingForGood)
{
    // The page probes from construction. setConnectingState (false) ends probing, shows the
    // progress bar, hides and disables the pick list, and asks the owner exactly once to show the
    // panel.
    EXPECT_TRUE (page.isProbing());
    page.setConnectingState (false);
    EXPECT_FALSE (page.isProbing());
    EXPECT_TRUE (page.getProgressBar().isVisible());
    EXPECT_FALSE (page.getPickList().isVisible());
    EXPECT_FALSE (page.getPickList().isEnabled());
    EXPECT_EQ (owner.panelCalls, std::vector<bool> { true });

    // Going back to true swaps the two views again, but probing stays off.
    page.setConnectingState (true);
    EXPECT_FALSE (page.isProbing());
    EXPECT_FALSE (page.getProgressBar().isVisible());
    EXPECT_TRUE (page.getPickList().isVisible());
    EXPECT_TRUE (page.getPickList().isEnabled());
}

TEST_F (ConnectionPage, TheTenthPressOnTheConnectIconClosesThePanel)
{
    // Each press is followed by 1 ms of dispatch so that queued click handling runs. No panel call
    // happens before press 10, one hide comes at press 10, and press 11 adds nothing.
    for (int i = 1; i <= 11; ++i)
    {
        page.getConnectIcon().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        EXPECT_EQ (owner.panelCalls, i < 10 ? std::vector<bool> {} : std::vector<bool> { false }) << "press " << i;
    }
}

TEST_F (ConnectionPage, LaysOutItsChildrenInProportion)
{
    page.setBounds (0, 0, 1080, 800);
    EXPECT_EQ (page.getConnectIcon().getBounds(), juce::Rectangle<int> (1000, 16, 40, 40));
    // At this size the pick list sits at a negative x, left of the page's own area.
    EXPECT_EQ (page.getPickList().getBounds(), juce::Rectangle<int> (-360, 264, 352, 408));
    EXPECT_EQ (page.getProgressBar().getBounds(), juce::Rectangle<int> (140, 104, 800, 40));
    EXPECT_EQ (page.getCaption().getBounds(), juce::Rectangle<int> (157, 252, 768, 160));
    EXPECT_EQ (page.getCaption().getText(), "Please connect piano via USB");
}

TEST (PianoAudioOutput, TheFirstOutputNamedForThePianoOrItsMaker)
{
    struct Case { juce::StringArray names; const char* model; int expected; };
    // No match, or an empty list, gives -1. A name holding the model matches, as do the names
    // these cases treat as the maker's. Where two names qualify, the lower index wins (case four
    // gives 0).
    const Case cases[] = {
        { { "Speakers", "HDMI" }, "", -1 },
        { { "Speakers", "HDMI" }, "Lumivelle 300", -1 },
        { { "Speakers", "USB (Lumivelle 300)" }, "Lumivelle 300", 1 },
        { { "Dulcamber Audio", "Lumivelle" }, "", 0 },
        { { "Speakers", "Studio LV 9" }, "LV 9", 1 },
        { { "Speakers", "Lumivelle Out" }, "", 1 },
        { {}, "X", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (findPianoAudioOutput (c.names, c.model), c.expected) << c.names.joinIntoString (",") << " / " << c.model;
}
