/*
 * Lays out a scrolling pick list through the picklist helpers and keeps list, scroll bar and
 * owners in step. The row offset is the one scroll state: drags, wheel and scroll bar change it,
 * clampScrollOffset bounds it, and moveScrollBarToOffset sets the thumb without notification, so
 * no scrollBarMoved echoes back. The mouse handlers pass positions to pressAt, dragTo and
 * releaseAt, which tell a tap from a drag by the 20 px threshold. Each path that reports a pick
 * checks afterwards that the list still exists.
 */
#include "widgets/combox_floatinf_windows.h"

#include "state/PianoState.h"

#include <cmath>

namespace
{
const juce::Colour textGrey { 0xFF595757 };
constexpr int dragThreshold = 20;   // px from the press before a gesture counts as a drag
constexpr int rowsKeptAboveEnd = 2; // a selection this close to the bottom is scrolled onto the last row
} // namespace

namespace picklist
{
int rowHeight (int listHeight, int visibleRows) noexcept
{
    // Zero rows gives 0 rather than dividing by zero; 405 px over 10 rows gives 40.
    return visibleRows > 0 ? listHeight / visibleRows : 0;
}

int clampOffset (int offset, int listHeight, int visibleRows, int itemCount) noexcept
{
    if (visibleRows <= 0 || itemCount < visibleRows)
        return offset;

    // In 64 bits so height times offset cannot overflow; positive only when item 0 sits below the
    // top.
    const auto topY = (juce::int64) listHeight * offset / visibleRows;
    // Offset that puts the last item on the bottom row: 10 rows and 25 items give -15.
    const int lowest = visibleRows - itemCount;

    // Scrolled past the end, e.g. offset -20 at 400 px (topY -800 against -600), snaps back to
    // -15.
    if ((float) listHeight * (float) lowest / (float) visibleRows >= (float) topY)
        return lowest;

    return topY > 0 ? 0 : offset;
}

int offsetForScrollBar (double start, int listHeight, int visibleRows) noexcept
{
    const int rows = juce::jmax (1, visibleRows);
    const int rowH = listHeight / rows;
    // With 40 px rows, 30 px of thumb travel per item; start 90 at 400 px and 10 rows gives -(0 +
    // 90) / 30 = -3.
    const int pixelsPerItem = rowH > 10 ? rowH - 10 : juce::jmax (1, rowH);
    const auto s = (juce::int64) std::nearbyint (juce::jlimit (-1.0e9, 1.0e9, start));
    // rows * rowH - listHeight removes the pixels below the last whole row; the division truncates
    // toward zero.
    return (int) -(((juce::int64) rows * rowH - listHeight + s) / pixelsPerItem);
}

int scrollBarStartFor (int offset, int listHeight, int visibleRows) noexcept
{
    // Offset -3 at 400 px and 10 rows puts the thumb at 120.
    return (int) (-((juce::int64) listHeight * offset) / juce::jmax (1, visibleRows));
}

int offsetToShow (int index, int offset, int visibleRows) noexcept
{
    // The top rows up to visibleRows - 3 count as well inside: with 10 rows at offset 0, indices 0
    // to 7 leave the offset alone.
    if (index >= -offset && index < visibleRows - rowsKeptAboveEnd - offset)
        return offset;

    // Index 12 in a 10-row view gives -3, so items 3 to 12 show with 12 on the bottom row; indices
    // below 10 go back to the top.
    return index < visibleRows ? 0 : visibleRows - index - 1;
}
} // namespace picklist

combox_floatinf_windows::combox_floatinf_windows()
{
    setSize (120, 400);
    addAndMakeVisible (scrollBar);
    scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFFEF7A00));
    scrollBar.addListener (this);
}

combox_floatinf_windows::~combox_floatinf_windows()
{
    scrollBar.removeListener (this);
}

void combox_floatinf_windows::setNumItems (int count, juce::uint32 colour)
{
    count = juce::jlimit (0, maxItems, count);

    items.clear();
    visibleRows = 10;
    itemCount = count;
    highlightColour = juce::Colour (colour);
    // A refilled list starts at its top. Set here rather than through the
    // scroll bar's own notification, which would arrive after the owner's
    // setSelectedIndex and undo it.
    scrollOffset = 0;

    for (int i = 0; i < count; ++i)
        items.add ({});

    // The list grows 20 px per item, yet rows stay its height over visibleRows: 30 items give 600
    // px and 60 px rows.
    setSize (getWidth(), count * 20);
    // setSize calls resized only when the size changes; calling it again updates the scroll bar's
    // range for the new count.
    resized();
    repaint();
}

void combox_floatinf_windows::setItemText (const juce::String& text, int index)
{
    if (! juce::isPositiveAndBelow (index, items.size()))
        return;

    items.set (index, text);
    repaint();
}

void combox_floatinf_windows::setSelectedIndex (int index)
{
    selectedIndex = index;

    const bool isItem = juce::isPositiveAndBelow (index, itemCount);
    if (isItem)
        scrollOffset = picklist::offsetToShow (index, scrollOffset, visibleRows);

    moveScrollBarToOffset();

    // The connection page and the chooser rely on a selection made from code
    // being reported like a click once the piano's catalogue is in.
    if (isItem && pianoLink.sendingEnabled.load())
    {
        // An owner's reply to the pick may delete this list, so it is checked before repainting.
        juce::Component::SafePointer<combox_floatinf_windows> self (this);
        itemClicked (selectedIndex, getName());
        if (self == nullptr)
            return;
    }

    repaint();
}

void combox_floatinf_windows::setListSize (int width, int height)
{
    // Negative sizes become 0; resized is called again for the same reason as in setNumItems.
    setSize (juce::jmax (0, width), juce::jmax (0, height));
    resized();
    repaint();
}

void combox_floatinf_windows::itemClicked (int index, const juce::String& listName)
{
    juce::Component::SafePointer<combox_floatinf_windows> self (this);

    // The chooser hears first; the connection page only if the list survived that call.
    if (chooserOwner != nullptr)
        chooserOwner->pickListItemClicked (listName, index);

    if (self != nullptr && connectionPageOwner != nullptr)
        connectionPageOwner->pickListItemClicked (listName, index);
}

void combox_floatinf_windows::pressAt (int y)
{
    pressed = true;
    pressY = y;
    // Measure scroll steps from the press, not from wherever the last
    // gesture ended, or the first movement jumps a row.
    lastDragY = y;
}

void combox_floatinf_windows::dragTo (int y)
{
    // A drag without a press starts one here; once 20 px from the press, dragged stays set until
    // release.
    if (! pressed)
        pressAt (y);
    else if (std::abs (y - pressY) >= dragThreshold)
        dragged = true;

    // A list too short to scroll still records the drag, which cancels its pick.
    if (! isScrolling())
        return;

    // A quarter row: with 40 px rows, a move of more than 10 px past lastDragY scrolls one item,
    // at most one per event.
    const int step = picklist::rowHeight (getHeight(), visibleRows) / 4;

    if (y - lastDragY > step)
    {
        ++scrollOffset;
        lastDragY = y;
    }
    else if (lastDragY - y > step)
    {
        --scrollOffset;
        lastDragY = y;
    }

    clampScrollOffset();
    moveScrollBarToOffset();
    repaint();
}

void combox_floatinf_windows::releaseAt (int x, int y)
{
    pressed = false;

    if (dragged)
    {
        dragged = false;
        return;
    }

    lastDragY = y;

    // A press that slid off the list is no pick.
    if (! getLocalBounds().contains (x, y))
        return;

    const int item = itemAt (y);
    if (item < 0)
        return;

    selectedIndex = item;

    juce::Component::SafePointer<combox_floatinf_windows> self (this);
    itemClicked (selectedIndex, getName());
    if (self != nullptr)
        repaint();
}

void combox_floatinf_windows::wheelBy (float deltaY)
{
    if (! isScrolling())
        return;

    // One notch of a Linux wheel is 50/256 (0.195); smaller turns, a
    // touchpad's drift, move nothing.
    constexpr float oneNotch = 0.18f;
    // One step per event however far the wheel turned; a turn up scrolls toward item 0.
    if (deltaY >= oneNotch)
        ++scrollOffset;
    else if (deltaY <= -oneNotch)
        --scrollOffset;

    clampScrollOffset();
    moveScrollBarToOffset();
    repaint();
}

int combox_floatinf_windows::itemAt (int y) const noexcept
{
    const int rowH = picklist::rowHeight (getHeight(), visibleRows);
    if (rowH <= 0 || y < 0)
        return -1;

    // In a scrolling list the pixels under the last full row belong to the
    // partly visible item after it.
    const int item = y / rowH - scrollOffset;
    // With 40 px rows at offset -3, y = 85 gives row 2, item 5.
    return juce::isPositiveAndBelow (item, itemCount) ? item : -1;
}

void combox_floatinf_windows::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::transparentBlack);

    if (visibleRows <= 0)
        return;

    const bool scrolling = isScrolling();
    if (scrolling)
        clampScrollOffset();

    const int width = getWidth();
    const int height = getHeight();
    const int rowH = picklist::rowHeight (height, visibleRows);
    const float rowF = (float) height / (float) visibleRows;

    g.setColour (highlightColour);
    for (int k = 1; k <= visibleRows; ++k)
        g.drawLine (10.0f, (float) (rowH * k), (float) (width - 10), (float) (rowH * k), 1.0f);

    auto font = juce::Font (rowF / 2.0f, juce::Font::plain).withTypefaceStyle ("Regular");
    if (scrolling)
        font.setExtraKerningFactor (0.01f);
    g.setFont (font);

    // Offset -3 at 400 px over 10 rows starts item 0 at y -120.
    const float top = scrolling ? (float) scrollOffset * (float) height / (float) visibleRows : 0.0f;

    for (int i = 0; i < itemCount; ++i)
    {
        const float y = top + (float) i * rowF;
        if (y + rowF < 0.0f)
            continue;
        if (y >= (float) height)
            break;

        g.setColour (i == selectedIndex ? highlightColour : textGrey);
        g.drawText (items[i], juce::Rectangle<int> (0, (int) y, width, (int) rowF), juce::Justification::centred, false);
    }
}

void combox_floatinf_windows::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const int rowH = picklist::rowHeight (height, visibleRows);

    // The bar takes the right thirtieth: at 120 px wide it sits at x 111, 3 px wide.
    scrollBar.setBounds ((int) ((float) width / 30.0f * 29.0f - 5.0f), 0,
                         juce::jmax (0, (int) ((float) width / 30.0f - 1.0f)), height);
    // The list sets the thumb itself just below, so no notification: one
    // would come back later through scrollBarMoved and shift the list.
    scrollBar.setRangeLimits (0.0, (double) juce::jmax (0, rowH * itemCount), juce::dontSendNotification);
    moveScrollBarToOffset();
    scrollBar.setSingleStepSize ((double) rowH);
}

void combox_floatinf_windows::mouseDown (const juce::MouseEvent& e)
{
    pressAt (e.y);
}

void combox_floatinf_windows::mouseDrag (const juce::MouseEvent& e)
{
    dragTo (e.y);
}

void combox_floatinf_windows::mouseUp (const juce::MouseEvent& e)
{
    releaseAt (e.x, e.y);
}

void combox_floatinf_windows::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    wheelBy (wheel.deltaY);
}

void combox_floatinf_windows::focusGained (FocusChangeType)
{
    repaint();
}

void combox_floatinf_windows::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (bar != &scrollBar)
        return;

    scrollOffset = picklist::offsetForScrollBar (newRangeStart, getHeight(), visibleRows);
    clampScrollOffset();
    repaint();
}

void combox_floatinf_windows::clampScrollOffset() noexcept
{
    scrollOffset = picklist::clampOffset (scrollOffset, getHeight(), visibleRows, itemCount);
}

void combox_floatinf_windows::moveScrollBarToOffset()
{
    scrollBar.setCurrentRange ((double) picklist::scrollBarStartFor (scrollOffset, getHeight(), visibleRows),
                               (double) getHeight(), juce::dontSendNotification);
}
