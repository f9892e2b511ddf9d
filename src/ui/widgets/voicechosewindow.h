#pragma once

#include "base/Dataclass.h"
#include "widgets/combox_floatinf_windows.h"
#include "settings/ChooserLogic.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// A full-page popup that picks one item out of a long list in groups: the
// groups on the left, the chosen group's items on the right. The voice page
// uses three (MAIN, SPLIT, LAYER voices), the education page one for its
// lessons; the chooser tells a voice part by its own component name.
// Message thread; the piano's reports reach it through the voice page, which
// the link calls from its AsyncUpdater.
class voicechosewindow final : public juce::Component, public juce::Button::Listener, private combox_floatinf_windows::Listener
{
public:
    // What a voice page gives its choosers.
    struct VoiceOwner
    {
        virtual ~VoiceOwner() = default;
        // The flat voice number of item 0 of `group`.
        virtual int firstVoiceOfGroup (int group) = 0;
        // The player picked `voice` for the part that `id` (9, 13 or 17) names.
        virtual void voiceChosen (ParameterId id, int voice) = 0;
        // The close button: hide the panel that holds the chooser of this name.
        virtual void hideChooserPanel (const juce::String& chooserName) = 0;
    };

    // What an education page gives its lesson chooser. The owner writes its
    // classes (groupNames, groupSizes, groupCount) and lesson names
    // (itemNames), then calls fillGroupList.
    struct EducationOwner
    {
        virtual ~EducationOwner() = default;
        // The player picked a lesson: its index counted over all classes.
        virtual void lessonChosen (int lessonIndex) = 0;
        virtual void chooserClosed (const juce::String& chooserName) = 0;
    };

    voicechosewindow();
    ~voicechosewindow() override;

    void setTitle (const juce::String& text);
    void select (int group, int item);
    void selectAbsoluteIndex (int flatIndex);
    void showGroup (int group, int count);
    void refreshFromPiano();
    void fillGroupList();
    void setVoicewindow (VoiceOwner* owner) { voiceOwner = owner; }

    // Called by either pick list with its component name.
    void itemChosen (const juce::String& listName, int index);

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    // Written directly by the owners; read only within the tables' sizes.
    std::array<juce::String, chooser::groupNameCapacity> groupNames;
    std::array<juce::String, chooser::itemCapacity> itemNames;
    chooser::GroupSizes groupSizes {};
    int groupCount = 6;
    bool suppressReport = false; // while set, item picks are not applied
    EducationOwner* educationOwner = nullptr; // not owned

    // For tests and owners.
    combox_floatinf_windows& getItemList() noexcept { return itemList; }
    combox_floatinf_windows& getGroupList() noexcept { return groupList; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getGroupLabel() noexcept { return groupLabel; }
    juce::Button& getCloseButton() noexcept { return closeButton; }
    juce::Point<int> getItemListSize() const noexcept { return itemListSize; }
    int selectedGroup() const noexcept { return groupList.selectedIndex; }

private:
    void pickListItemClicked (const juce::String& listName, int index) override { itemChosen (listName, index); }
    int shownGroupCount() const noexcept { return chooser::usableGroupCount (groupCount); }
    void setGroupLabel (int group);

    juce::Point<int> itemListSize { 584, 288 };
    juce::Point<int> groupListSize { 296, 480 };
    Dataclass data;
    VoiceOwner* voiceOwner = nullptr; // not owned

    std::unique_ptr<juce::Drawable> pageBackground, groupBackground;
    combox_floatinf_windows itemList, groupList;
    juce::Label titleLabel { "new label" };
    juce::ImageButton closeButton { "new button" };
    juce::Label groupLabel { "new label" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (voicechosewindow)
};
