#pragma once

#include "base/Dataclass.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The arithmetic of the pick list, apart from any component, so that its
// corner cases can be checked directly. Heights are in pixels; an offset is
// minus the index of the item on the top row.
namespace picklist
{
// Whole-pixel row height; the remainder at the bottom belongs to no row.
int rowHeight (int listHeight, int visibleRows) noexcept;

// Keeps a scrolling list between "item 0 on top" and "last item on the
// bottom row". Lists shorter than their rows never move, so they keep 0.
int clampOffset (int offset, int listHeight, int visibleRows, int itemCount) noexcept;

// Offset for a scroll-bar thumb at `start`. The list moves one item per
// (row height - 10) px of thumb travel, so it reaches its end a little before
// the thumb does; rows of 10 px or less move one item per row height instead.
int offsetForScrollBar (double start, int listHeight, int visibleRows) noexcept;

// Where the thumb goes for an offset: the inverse of the row layout.
int scrollBarStartFor (int offset, int listHeight, int visibleRows) noexcept;

// Offset after selecting `index` from code: unchanged while the item is on a
// row well inside the view, otherwise item 0 on top or the item on the last row.
int offsetToShow (int index, int offset, int visibleRows) noexcept;
} // namespace picklist

// A transparent single-column list of names in equal rows, scrolled by drag,
// wheel or its scroll bar, that reports a picked row to its owner. Stands in
// for a drop-down wherever a long, touch-friendly list is wanted. Message
// thread only.
class combox_floatinf_windows final : public juce::Component,
                                      private juce::ScrollBar::Listener
{
public:
    // Told of every pick, by click or from code while sending is enabled. The
    // name is the list's own component name, so one owner can tell its lists
    // apart; the owner looks the item up by index.
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void pickListItemClicked (const juce::String& listName, int index) = 0;
    };

    static constexpr int maxItems = 16384;

    combox_floatinf_windows();
    ~combox_floatinf_windows() override;

    // Empties the list and makes room for `count` rows (bounded by maxItems),
    // back at the top with 10 visible rows.
    void setNumItems (int count, juce::uint32 colour);
    // Ignored for an index that is not a row of the list.
    void setItemText (const juce::String& text, int index);
    // Highlights and scrolls to `index`; reports it to the owners only while
    // the link's sending flag is set and the index is an item.
    void setSelectedIndex (int index);
    void setListSize (int width, int height);
    void itemClicked (int index, const juce::String& listName);

    // The mouse handlers forward here, by position within the list.
    void pressAt (int y);
    void dragTo (int y);
    void releaseAt (int x, int y);
    void wheelBy (float deltaY);

    // The item drawn at height y, or -1 where there is none.
    int itemAt (int y) const noexcept;
    bool isScrolling() const noexcept { return itemCount >= visibleRows; }
    int getScrollOffset() const noexcept { return scrollOffset; }
    int getNumItems() const noexcept { return itemCount; }
    juce::String getItemText (int index) const { return items[index]; }
    juce::Colour getHighlightColour() const noexcept { return highlightColour; }
    juce::ScrollBar& getScrollBar() noexcept { return scrollBar; }

    Listener* chooserOwner = nullptr;         // not owned
    Listener* connectionPageOwner = nullptr;  // not owned
    int visibleRows = 10;                     // owners may change it; setNumItems puts it back
    int selectedIndex = 0;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void focusGained (FocusChangeType) override;

private:
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;
    void clampScrollOffset() noexcept;
    void moveScrollBarToOffset();

    Dataclass data;
    juce::StringArray items;
    int itemCount = 0;
    juce::Colour highlightColour { 0xFFEF7A00 };
    int scrollOffset = 0;

    bool pressed = false;
    int pressY = 0;
    bool dragged = false; // a press that moved 20 px or more never selects
    int lastDragY = 0;

    juce::ScrollBar scrollBar { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (combox_floatinf_windows)
};
