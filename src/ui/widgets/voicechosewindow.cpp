/*
 * Lays out and drives a grouped pick list: the left list holds groups, and the right list holds
 * the items of the selected group, read from itemNames starting at that group's offset in
 * groupSizes. The tables get their names and sizes from placeholders, from the piano catalogue
 * (refreshFromPiano) or from an education owner (fillGroupList). Either refill ends by selecting a
 * first group, which shows its items and clears suppressReport. Picks come back through
 * itemChosen, which updates the group shown and, for item picks made while the piano is connected,
 * tells whichever owner is set a flat index. Layout depends on groupCount, so resized must run
 * after groupCount changes.
 */
#include "widgets/voicechosewindow.h"

#include "EmbeddedResources.h"
#include "base/CachedPicture.h"
#include "settings/VoicePageLogic.h"

namespace
{
constexpr juce::uint32 accent = 0xFFEF7A00;
const juce::Colour textGrey { 0xFF595757 };

// A selection from code ends with picks applied again, whichever way it
// leaves, so that a report that found no item cannot mute the chooser.
struct ClearOnExit
{
    explicit ClearOnExit (bool& f) : flag (f) { }
    // Clears rather than restores, so the flag is false after any select or selectAbsoluteIndex,
    // even one that returned early or ran nested inside another.
    ~ClearOnExit() { flag = false; }
    bool& flag;
};

// Turns a rectangle given as fractions of c's size into pixels, rounding each value separately; at
// 1080×730 an x of 0.0667 gives 72.
juce::Rectangle<int> area (const juce::Component& c, double x, double y, double w, double h)
{
    return { c.proportionOfWidth ((float) x), c.proportionOfHeight ((float) y), c.proportionOfWidth ((float) w),
        c.proportionOfHeight ((float) h) };
}
} // namespace

voicechosewindow::voicechosewindow()
{
    // Placeholder names and six group sizes let the chooser show something before any owner or the
    // piano fills the tables; this loop writes itemNames up to index 99, so that table must hold
    // at least 100.
    for (int i = 0; i < 30; ++i)
        groupNames[(size_t) i] = juce::String::formatted ("group %d", i);
    for (int i = 0; i < 100; ++i)
        itemNames[(size_t) i] = juce::String::formatted ("voice %d", i);
    const int placeholderSizes[] = { 11, 20, 9, 12, 8, 22 };
    for (int g = 0; g < 6; ++g)
        groupSizes[(size_t) g] = placeholderSizes[g];

    pageBackground = cachedPicture (EmbeddedResources::background_jpg, EmbeddedResources::background_jpgSize);
    groupBackground = cachedPicture (EmbeddedResources::voicewindowselect_jpg, EmbeddedResources::voicewindowselect_jpgSize);

    itemList.setName ("datelist");
    itemList.chooserOwner = this;
    // The list sizes start from the defaults in itemListSize and groupListSize, which equal what
    // resized computes at the 1080×730 size set at the end.
    itemList.setListSize (itemListSize.x, itemListSize.y);
    itemList.visibleRows = 6;
    addAndMakeVisible (itemList);

    groupList.setName ("group");
    groupList.chooserOwner = this;
    groupList.setNumItems (6, accent);
    for (int g = 0; g < 6; ++g)
        groupList.setItemText (groupNames[(size_t) g], g);
    groupList.setListSize (groupListSize.x, groupListSize.y);
    addAndMakeVisible (groupList);

    titleLabel.setText ("SELET MAIN VOICE", juce::dontSendNotification);
    titleLabel.setFont (juce::Font (30.0f).withTypefaceStyle ("Regular"));
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, textGrey);
    titleLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (titleLabel);

    const auto chevron = juce::ImageCache::getFromMemory (EmbeddedResources::chooser_close_png, EmbeddedResources::chooser_close_pngSize);
    closeButton.setImages (false, true, true, chevron, 1.0f, {}, chevron, 1.0f, textGrey, chevron, 1.0f, textGrey);
    closeButton.addListener (this);
    addAndMakeVisible (closeButton);

    groupLabel.setText ("label text", juce::dontSendNotification);
    groupLabel.setFont (juce::Font (25.0f).withTypefaceStyle ("Regular"));
    groupLabel.setJustificationType (juce::Justification::centred);
    groupLabel.setColour (juce::Label::textColourId, textGrey);
    groupLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (groupLabel);

    // setSize runs resized, which lays out every child by the proportions given there.
    setSize (1080, 730);
}

voicechosewindow::~voicechosewindow()
{
    closeButton.removeListener (this);
}

void voicechosewindow::setTitle (const juce::String& text)
{
    titleLabel.setColour (juce::Label::textColourId, textGrey);
    titleLabel.setText (text, juce::dontSendNotification);
}

void voicechosewindow::setGroupLabel (int group)
{
    // A group out of range leaves the label unchanged.
    if (juce::isPositiveAndBelow (group, chooser::groupNameCapacity))
        groupLabel.setText (groupNames[(size_t) group], juce::dontSendNotification);
}

void voicechosewindow::showGroup (int group, int count)
{
    // The group must lie below shownGroupCount, not merely below groupCount.
    if (!juce::isPositiveAndBelow (group, shownGroupCount()))
        return;

    const int start = chooser::groupStart (groupSizes, groupCount, group);
    // count is clamped so start plus shown never passes itemCapacity; for example, with start 5
    // below the capacity and a count of 9, shown is 5, and a negative count gives an empty list.
    const int shown = juce::jlimit (0, chooser::itemCapacity - start, count);

    itemList.setNumItems (shown, accent);
    for (int i = 0; i < shown; ++i)
        itemList.setItemText (itemNames[(size_t) (start + i)], i);
    itemList.setListSize (itemListSize.x, itemListSize.y);
    // Every group change resets the selection to the first item and reruns the list's layout,
    // because the visible row count depends on groupCount.
    itemList.setSelectedIndex (0);
    itemList.visibleRows = groupCount > 1 ? 6 : 10;
    itemList.resized();
}

void voicechosewindow::select (int group, int item)
{
    // Declared before the range check so that the early return also clears suppressReport.
    const ClearOnExit clear (suppressReport);

    if (!juce::isPositiveAndBelow (group, shownGroupCount()))
        return;

    groupList.setSelectedIndex (group);
    showGroup (group, groupSizes[(size_t) group]);
    // An item outside the new group keeps the first item that showGroup selected.
    if (juce::isPositiveAndBelow (item, itemList.getNumItems()))
        itemList.setSelectedIndex (item);
    setGroupLabel (group);
}

void voicechosewindow::selectAbsoluteIndex (int flatIndex)
{
    const ClearOnExit clear (suppressReport);

    // With one group the flat index already is the item index.
    if (groupCount == 1)
    {
        select (0, flatIndex);
        return;
    }
    if (groupCount < 1)
        return;

    // When locate finds no group for the index, nothing is selected.
    if (const auto p = chooser::locate (groupSizes, groupCount, flatIndex))
        select (p->group, p->item);
}

void voicechosewindow::fillGroupList()
{
    const int n = shownGroupCount();
    groupList.setNumItems (n, accent);
    itemList.setListSize (itemListSize.x, itemListSize.y);
    for (int g = 0; g < n; ++g)
        groupList.setItemText (groupNames[(size_t) g], g);
    groupList.setListSize (groupListSize.x, groupListSize.y);
    // Selecting flat index 0 shows the first group's items, sets the label and clears
    // suppressReport, so the owner must write names, sizes and groupCount before calling.
    selectAbsoluteIndex (0);
}

void voicechosewindow::refreshFromPiano()
{
    auto& catalogue = pianoCatalogue;
    const auto shape = chooser::catalogueShape (catalogue);
    const bool oneGroup = catalogue.voiceGroupCount < 2;

    groupCount = shape.groupCount;
    const bool manyGroups = groupCount > 1;
    itemList.setSelectedIndex (0);
    itemList.visibleRows = manyGroups ? 6 : 10;
    groupList.setVisible (manyGroups);
    groupLabel.setVisible (manyGroups);

    // resized runs before the lists are filled, so that the item list is laid out at its one-group
    // or many-group size and itemListSize is current for the setListSize calls below.
    resized();

    groupList.setNumItems (groupCount, accent);
    itemList.setListSize (itemListSize.x, itemListSize.y);

    if (oneGroup)
    {
        groupNames[0] = "Group";
        groupList.setItemText ("Group", 0);
        // One group holding every voice, as far as one byte can say it.
        catalogue.voiceGroupSizes[0] = (uint8_t) juce::jmin (255, (int) catalogue.voiceCount);
    }
    else
    {
        for (int g = 0; g < groupCount; ++g)
        {
            groupNames[(size_t) g] = voicepage::voiceName (catalogue.voiceGroupNames, g);
            groupList.setItemText (groupNames[(size_t) g], g);
        }
    }

    // Names are copied for the items of every group; showGroup later shows only the slice that
    // belongs to the selected group.
    itemList.setNumItems (shape.itemCount, accent);
    for (int i = 0; i < shape.itemCount; ++i)
    {
        itemNames[(size_t) i] = juce::String (catalogue.voiceNames[(size_t) i]);
        itemList.setItemText (itemNames[(size_t) i], i);
    }
    itemList.setListSize (itemListSize.x, itemListSize.y);
    groupList.setListSize (groupListSize.x, groupListSize.y);

    // With one group the first group is 0; with many it is the first whose groupEnd is above zero,
    // and if none is, first stays -1, nothing is selected and suppressReport keeps its value.
    int first = 0;
    if (manyGroups)
    {
        first = -1;
        for (int g = 0; g < groupCount && first < 0; ++g)
            if (chooser::groupEnd (groupSizes, groupCount, g) > 0)
                first = g;
    }
    if (first >= 0)
    {
        groupList.setSelectedIndex (first);
        showGroup (first, groupSizes[(size_t) first]);
        itemList.setSelectedIndex (0);
        setGroupLabel (first);
        // Cleared directly here because this path calls showGroup rather than select.
        suppressReport = false;
    }
    repaint();
}

void voicechosewindow::itemChosen (const juce::String& listName, int index)
{
    // A group report moves the group list's selection by writing selectedIndex, not through
    // setSelectedIndex, then shows that group's items.
    if (listName == groupList.getName() && juce::isPositiveAndBelow (index, shownGroupCount()))
    {
        // The group shown is the group selected, however the report came.
        groupList.selectedIndex = index;
        groupList.repaint();
        showGroup (index, groupSizes[(size_t) index]);
        setGroupLabel (index);
    }

    // An item pick is applied only while the piano is connected, reports are not suppressed and
    // the report came from the item list; a group report always stops here.
    if (!pianoLink.pianoConnected.load() || suppressReport || listName != itemList.getName())
        return;
    if (!juce::isPositiveAndBelow (index, itemList.getNumItems()))
        return;

    // The group is the group list's current selection, so the item index is turned into a flat
    // number relative to that group.
    const int group = groupList.selectedIndex;
    if (voiceOwner != nullptr)
    {
        // A chooser whose name yields no parameter id tells the voice owner nothing.
        if (const auto id = chooser::voiceIdForChooser (getName()))
            voiceOwner->voiceChosen (*id, index + voiceOwner->firstVoiceOfGroup (group));
    }
    // The education owner gets the item index offset by the group's start in groupSizes.
    if (educationOwner != nullptr)
        educationOwner->lessonChosen (index + chooser::groupStart (groupSizes, groupCount, group));
}

void voicechosewindow::buttonClicked (juce::Button* b)
{
    if (b != &closeButton)
        return;
    // Closing neither selects nor sends: every pick took effect when made.
    if (voiceOwner != nullptr)
        voiceOwner->hideChooserPanel (getName());
    // If both owners are set, both are told.
    if (educationOwner != nullptr)
        educationOwner->chooserClosed (getName());
}

void voicechosewindow::paint (juce::Graphics& g)
{
    // Any group count other than one, zero included, uses the group background.
    auto* background = groupCount != 1 ? groupBackground.get() : pageBackground.get();
    // The picture is stretched to the full width and 1.0959 times the height, 800 px on a 730 px
    // page, so its lower part runs past the bottom edge.
    if (background != nullptr)
        background->drawWithin (
            g, { 0.0f, 0.0f, (float) getWidth(), (float) proportionOfHeight (1.0959f) }, juce::RectanglePlacement::stretchToFit, 1.0f);
}

void voicechosewindow::resized()
{
    const bool manyGroups = groupCount > 1;
    // With many groups the item list sits to the right of the group list; with one group it takes
    // the width the hidden group list would use.
    if (manyGroups)
    {
        itemList.setBounds (area (*this, 0.4074, 0.5151, 0.5407, 0.3945));
        // itemListSize mirrors the bounds just set: 584×288 at 1080×730 here, and 952×480 in the
        // one-group branch.
        itemListSize = { proportionOfWidth (0.5407f), proportionOfHeight (0.3945f) };
    }
    else
    {
        itemList.setBounds (area (*this, 0.0667, 0.25205, 0.88148, 0.65753));
        itemListSize = { proportionOfWidth (0.88148f), proportionOfHeight (0.65753f) };
    }
    groupList.setBounds (area (*this, 0.0667, 0.252, 0.2741, 0.6575));
    groupListSize = { proportionOfWidth (0.2741f), proportionOfHeight (0.6575f) };
    titleLabel.setBounds (area (*this, 0, 0.1315, 1, 0.0548));
    closeButton.setBounds (area (*this, 0.0222, 0.0329, 0.037, 0.0548));
    groupLabel.setBounds (area (*this, 0.4074, 0.3726, 0.5407, 0.0548));

    itemList.setListSize (itemListSize.x, itemListSize.y);
    // The font height equals the label height, 40 px on a page 730 px tall.
    const auto font = juce::Font ((float) proportionOfHeight (0.0548f)).withTypefaceStyle ("Regular");
    titleLabel.setFont (font);
    groupLabel.setFont (font);
}
