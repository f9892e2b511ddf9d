/*
 * Drives the voice and lesson chooser through its public calls against fake owner pages, checking
 * what it reports and how it lays itself out. Before each voice test the fixture fills the shared
 * catalogue and the chooser's own group and item tables with the same 132 voices, names the
 * chooser, attaches the fake voice page and marks the piano connected. A pick in either list
 * becomes a voice number counted over all groups; in these tests nothing reaches the page when the
 * piano is not connected or the chooser's name maps to no voice. The lesson chooser reports flat
 * lesson indices to an education page the same way.
 */
#include "state/SharedState.h"
#include "widgets/voicechosewindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct FakeVoicePage final : voicechosewindow::VoiceOwner
{
    // Sums the catalogue's sizes of all groups before the given one, so group 2 here starts at 11
    // + 20 = 31.
    int firstVoiceOfGroup (int group) override
    {
        int first = 0;
        for (int g = 0; g < group && g < (int) pianoCatalogue.voiceGroupSizes.size(); ++g)
            first += pianoCatalogue.voiceGroupSizes[(size_t) g];
        return first;
    }
    // Records every pick, so a test can compare the whole sequence of parameter and voice pairs.
    void voiceChosen (ParameterId id, int voice) override { chosen.push_back ({ id, voice }); }
    void hideChooserPanel (const juce::String& name) override { hidden.add (name); }

    std::vector<std::pair<int, int>> chosen;
    juce::StringArray hidden;
};

struct FakeEducationPage final : voicechosewindow::EducationOwner
{
    void lessonChosen (int lesson) override { lessons.push_back (lesson); }
    void chooserClosed (const juce::String& name) override { closed.add (name); }

    std::vector<int> lessons;
    juce::StringArray closed;
};

// A voice chooser as the voice page builds it, over a catalogue of 132
// voices in groups of 11, 20, 9, 12, 8, 22 and 50.
class VoiceChooser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shared state carries over between tests, so it is cleared before filling and again in
        // TearDown.
        resetSharedState();
        auto& cat = pianoCatalogue;
        // The sizes add up to 132, the voice count, so no group is cut.
        const std::vector<int> sizes { 11, 20, 9, 12, 8, 22, 50 };
        cat.voiceGroupCount = (uint8_t) sizes.size();
        cat.voiceCount = 132;
        cat.voiceGroupNames.clear();
        for (size_t g = 0; g < sizes.size(); ++g)
        {
            cat.voiceGroupSizes[g] = (uint8_t) sizes[g];
            cat.voiceGroupNames.push_back ("Group " + std::to_string (g));
            chooser.groupNames[g] = cat.voiceGroupNames[g];
            chooser.groupSizes[g] = sizes[g];
        }
        for (int i = 0; i < 132; ++i)
        {
            cat.voiceNames.push_back ("Voice " + std::to_string (i));
            chooser.itemNames[(size_t) i] = cat.voiceNames.back();
        }
        // The name picks the parameter a pick is sent to; the owner must be set and the tables
        // filled before refreshFromPiano reads them.
        chooser.setName (name());
        chooser.setVoicewindow (&page);
        chooser.groupCount = (int) sizes.size();
        chooser.refreshFromPiano();
        connect (true);
    }
    void TearDown() override { resetSharedState(); }

    // Overridden by UnknownChooser to give the chooser a name that maps to no voice.
    virtual juce::String name() const { return "mainvoicechose"; }

    static void connect (bool on)
    {
        // Both flags are set together; NothingStartsWithoutAPianoToSendTo in the curve tests shows
        // that either one alone being off stops sending.
        pianoLink.pianoConnected = on;
        pianoLink.sendingEnabled = on;
    }

    FakeVoicePage page;
    voicechosewindow chooser;
};

class UnknownChooser : public VoiceChooser
{
    juce::String name() const override { return "splitvoicechose"; }
};
} // namespace

TEST_F (VoiceChooser, PickingGroupTwoItemThreeSetsVoiceThirtyFour)
{
    // A group pick while connected also reports that group's first voice, so the record is cleared
    // before the item pick; item 3 of group 2 is 11 + 20 + 3 = 34.
    chooser.itemChosen ("group", 2);
    EXPECT_EQ (chooser.getGroupLabel().getText(), "Group 2");
    EXPECT_EQ (chooser.getItemList().getNumItems(), 9);
    EXPECT_EQ (chooser.getItemList().getItemText (3), "Voice 34");
    page.chosen.clear();

    chooser.itemChosen ("datelist", 3);
    EXPECT_EQ (page.chosen, (std::vector<std::pair<int, int>> { { pid::voiceMain, 34 } }));
}

TEST_F (VoiceChooser, AGroupClickWhileConnectedPicksThatGroupsFirstVoiceAtOnce)
{
    // Group 1 starts at 11, so the click reports voice 11 and selects the first row.
    chooser.getGroupList().itemClicked (1, "group");
    EXPECT_EQ (page.chosen, (std::vector<std::pair<int, int>> { { pid::voiceMain, 11 } }));
    EXPECT_EQ (chooser.getItemList().selectedIndex, 0);

    // Not connected: the group still changes, nothing is picked.
    page.chosen.clear();
    connect (false);
    // While disconnected the lists still follow clicks: group 3 shows its 12 items, but neither
    // pick is reported.
    chooser.getGroupList().itemClicked (3, "group");
    chooser.itemChosen ("datelist", 2);
    EXPECT_TRUE (page.chosen.empty());
    EXPECT_EQ (chooser.getGroupLabel().getText(), "Group 3");
    EXPECT_EQ (chooser.getItemList().getNumItems(), 12);
}

TEST_F (VoiceChooser, AReportedVoiceMovesBothListsAndSendsNothing)
{
    // Marks the next selection as coming from the piano, so it moves both lists without reporting;
    // the flag must be cleared by that selection.
    chooser.suppressReport = true;
    chooser.selectAbsoluteIndex (34);
    EXPECT_TRUE (page.chosen.empty());
    EXPECT_EQ (chooser.selectedGroup(), 2);
    EXPECT_EQ (chooser.getItemList().selectedIndex, 3);
    EXPECT_EQ (chooser.getGroupLabel().getText(), "Group 2");
    EXPECT_FALSE (chooser.suppressReport);

    // The next pick of the player counts again.
    chooser.itemChosen ("datelist", 1);
    // Item 1 of group 2 is 31 + 1 = 32.
    EXPECT_EQ (page.chosen, (std::vector<std::pair<int, int>> { { pid::voiceMain, 32 } }));
}

TEST_F (VoiceChooser, SelectionsThatFindNoItemChangeNothingAndStillLetLaterPicksThrough)
{
    struct Case
    {
        const char* what;
        std::function<void (voicechosewindow&)> select;
    };
    const Case table[] = {
        { "flat index past the last voice", [] (voicechosewindow& c) { c.selectAbsoluteIndex (132); } },
        { "negative flat index", [] (voicechosewindow& c) { c.selectAbsoluteIndex (-1); } },
        { "group past the last", [] (voicechosewindow& c) { c.select (7, 0); } },
        { "group beyond the tables", [] (voicechosewindow& c) { c.select (1000, 0); } },
        { "negative group", [] (voicechosewindow& c) { c.select (-1, 0); } },
    };
    for (const auto& c : table)
    {
        // Each case starts from group 4, item 2 with reporting suppressed, and must leave both
        // exactly as they were and the suppression cleared.
        chooser.select (4, 2);
        page.chosen.clear();
        chooser.suppressReport = true;
        c.select (chooser);
        EXPECT_TRUE (page.chosen.empty()) << c.what;
        EXPECT_EQ (chooser.selectedGroup(), 4) << c.what;
        EXPECT_EQ (chooser.getItemList().selectedIndex, 2) << c.what;
        EXPECT_FALSE (chooser.suppressReport) << c.what << ": later picks would be ignored";
    }

    // An item past its group selects the group only; a click past the items reports nothing.
    chooser.suppressReport = true;
    // Item 50 lies past group 2's 9 items, so only the group changes and the first row is
    // selected.
    chooser.select (2, 50);
    EXPECT_EQ (chooser.selectedGroup(), 2);
    EXPECT_EQ (chooser.getItemList().selectedIndex, 0);
    page.chosen.clear();
    // Item 9 is one past group 2's last row, group 7 is one past the last group, and -1 is before
    // the first; none is reported.
    chooser.itemChosen ("datelist", 9);
    chooser.itemChosen ("group", 7);
    chooser.itemChosen ("group", -1);
    EXPECT_TRUE (page.chosen.empty());
    EXPECT_EQ (chooser.selectedGroup(), 2);
}

TEST_F (VoiceChooser, ManyGroupsShowSixRowsBesideTheGroupList)
{
    EXPECT_TRUE (chooser.getGroupList().isVisible());
    EXPECT_TRUE (chooser.getGroupLabel().isVisible());
    // With seven groups the item list sits beside the group list and shows six rows.
    EXPECT_EQ (chooser.getItemList().visibleRows, 6);
    EXPECT_EQ (chooser.getItemList().getBounds(), juce::Rectangle<int> (440, 376, 584, 288));
    EXPECT_EQ (chooser.getGroupList().getNumItems(), 7);
    EXPECT_EQ (chooser.getGroupList().getItemText (6), "Group 6");
}

TEST_F (VoiceChooser, OneGroupOrNoneFillsTheWidthWithTenRowsOfAllVoices)
{
    for (int groups : { 0, 1 })
    {
        // The catalogue and the chooser both describe the same single group (or none) before the
        // refresh.
        pianoCatalogue.voiceGroupCount = (uint8_t) groups;
        chooser.groupCount = groups;
        chooser.groupNames[0] = "Group";
        chooser.groupSizes[0] = 132;
        chooser.refreshFromPiano();

        EXPECT_FALSE (chooser.getGroupList().isVisible()) << groups;
        EXPECT_FALSE (chooser.getGroupLabel().isVisible()) << groups;
        EXPECT_EQ (chooser.getItemList().visibleRows, 10) << groups;
        EXPECT_EQ (chooser.getItemList().getBounds(), juce::Rectangle<int> (72, 184, 952, 480)) << groups;
        EXPECT_EQ (chooser.getItemList().getNumItems(), 132) << groups;
        EXPECT_EQ (chooser.getGroupList().getItemText (0), "Group");
        // After the refresh the catalogue's first size is 132, not the 11 it was filled with.
        EXPECT_EQ (pianoCatalogue.voiceGroupSizes[0], 132) << "the catalogue describes one group of all voices";

        page.chosen.clear();
        // With no group list the flat row is the voice number itself.
        chooser.itemChosen ("datelist", 131);
        EXPECT_EQ (page.chosen, (std::vector<std::pair<int, int>> { { pid::voiceMain, 131 } })) << groups;
    }
}

TEST_F (VoiceChooser, TheBackgroundShowsTheDividerOnlyBesideAGroupList)
{
    const auto render = [this]
    {
        // An RGB image so the brightness comparison sees the painted background alone.
        juce::Image image (juce::Image::RGB, 1080, 730, true);
        juce::Graphics g (image);
        chooser.paint (g);
        return image;
    };
    // The divider is dashed at x 404 between the lists.
    const auto dashed = [] (const juce::Image& image)
    {
        // Counts rows whose pixel at x 404 is darker than the one at x 380 by more than 0.05; a
        // dashed line gives many, a plain background none.
        int dark = 0;
        for (int y = 200; y < 640; ++y)
            if (image.getPixelAt (404, y).getBrightness() < image.getPixelAt (380, y).getBrightness() - 0.05f)
                ++dark;
        return dark;
    };
    EXPECT_GT (dashed (render()), 100);
    pianoCatalogue.voiceGroupCount = 1;
    chooser.groupCount = 1;
    chooser.refreshFromPiano();
    EXPECT_EQ (dashed (render()), 0);
}

TEST_F (VoiceChooser, ClosingHidesOnlyItsOwnPanelAndPicksNothing)
{
    page.chosen.clear();
    // Closing reports only this chooser's own name to the page and picks no voice.
    chooser.buttonClicked (&chooser.getCloseButton());
    EXPECT_EQ (page.hidden, juce::StringArray ("mainvoicechose"));
    EXPECT_TRUE (page.chosen.empty());
}

TEST_F (UnknownChooser, AChooserOfAnyOtherNameSendsNothing)
{
    chooser.itemChosen ("group", 2);
    chooser.itemChosen ("datelist", 3);
    EXPECT_TRUE (page.chosen.empty());
    // Browsing still changes the group label even though no voice is sent.
    EXPECT_EQ (chooser.getGroupLabel().getText(), "Group 2") << "browsing still works";
}

TEST (LessonChooser, ReportsTheLessonIndexCountedOverAllClasses)
{
    // This test has no fixture, so it resets the shared state and connects the piano itself, and
    // resets again at the end.
    resetSharedState();
    pianoLink.pianoConnected = true;
    pianoLink.sendingEnabled = true;

    FakeEducationPage education;
    voicechosewindow lessons;
    lessons.setName ("educhousewindow");
    lessons.educationOwner = &education;
    lessons.setTitle ("EDUCATION MODE");
    lessons.groupCount = chooser::lessonClassCount;
    lessons.groupSizes = chooser::lessonClassSizes();
    for (int c = 0; c < chooser::lessonClassCount; ++c)
        lessons.groupNames[(size_t) c] = juce::String::formatted ("Class %d", c + 1);
    for (int i = 0; i < chooser::lessonCount; ++i)
        lessons.itemNames[(size_t) i] = juce::String::formatted ("Demo %d", i + 1);
    // Filling the group list selects lesson 0 and reports it, possibly more than once, so every
    // report is checked.
    lessons.fillGroupList();

    ASSERT_FALSE (education.lessons.empty()) << "filling selects lesson 0, reported like a click";
    for (int lesson : education.lessons)
        EXPECT_EQ (lesson, 0);
    EXPECT_EQ (lessons.getGroupList().getNumItems(), 10);
    education.lessons.clear();

    // Group 1 reports its first lesson, 10; item 2 then reports 10 + 2 = 12, named "Demo 13"
    // because names count from 1.
    lessons.itemChosen ("group", 1);
    lessons.itemChosen ("datelist", 2);
    EXPECT_EQ (education.lessons, (std::vector<int> { 10, 12 }));
    EXPECT_EQ (lessons.getItemList().getItemText (2), "Demo 13");

    education.lessons.clear();
    // Class 9 starts at 90 and shows 16 lessons, so its last, item 15, is 105.
    lessons.itemChosen ("group", 9);
    EXPECT_EQ (lessons.getItemList().getNumItems(), 16);
    lessons.itemChosen ("datelist", 15);
    EXPECT_EQ (education.lessons, (std::vector<int> { 90, 105 }));
    EXPECT_EQ (lessons.getItemList().getItemText (15), "Demo 106");

    // Closing tells the education page this chooser's name and leaves its title as set.
    lessons.buttonClicked (&lessons.getCloseButton());
    EXPECT_EQ (education.closed, juce::StringArray ("educhousewindow"));
    EXPECT_EQ (lessons.getTitleLabel().getText(), "EDUCATION MODE");
    resetSharedState();
}
