/*
 * Exercises the connection page's pick list through its test hooks: pressAt, dragTo, releaseAt,
 * wheelBy and setSelectedIndex drive it, while getScrollOffset, itemAt and the picks recorded by
 * the listener show what happened. Every test refills the list with fill, which sets the item
 * count, the texts and then the size. The tests check that the offset stays between 0 and minus
 * (items minus visible rows), that only a press and release staying near one spot reports a pick,
 * and that selecting from code scrolls the item into view. resetSharedState runs before and after
 * each test because one test changes the global pianoLink.sendingEnabled.
 */
#include "state/SharedState.h"
#include "widgets/combox_floatinf_windows.h"
#include "state/PianoState.h"

#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace
{
using Pick = std::pair<juce::String, int>;

// Stores each callback in arrival order so a test can compare the whole sequence at once. It
// serves as connectionPageOwner and, in one test, as chooserOwner.
struct RecordingOwner final : combox_floatinf_windows::Listener
{
    void pickListItemClicked (const juce::String& listName, int index) override { picks.emplace_back (listName, index); }
    std::vector<Pick> picks;
};

// Handed to setNumItems as the accent colour; the paint test then looks for pixels near it in the
// selected row only.
constexpr juce::uint32 accent = 0xFFEF7A00;

// The connection page's list at its usual size: 40 px rows.
struct PickList : ::testing::Test
{
    // The name set here is the first half of every reported pick.
    void SetUp() override
    {
        resetSharedState();
        list.setName ("datelist");
        list.connectionPageOwner = &owner;
    }

    void TearDown() override { resetSharedState(); }

    // With the defaults, 400 px over 10 visible rows gives 40 px rows, so a 30-item list can
    // scroll at most 20 items.
    void fill (int count, int width = 352, int height = 400)
    {
        list.setNumItems (count, accent);
        for (int i = 0; i < count; ++i)
            list.setItemText ("Device " + juce::String (i), i);
        list.setListSize (width, height);
    }

    // Multiplies before dividing. With 400 px and 10 rows, row 9 gives 9 x 400 / 10 + 5 = 365,
    // which is 5 px into that row.
    int rowY (int row) const { return row * list.getHeight() / list.visibleRows + 5; }

    // Presses and releases at the same y, with x 20 inside the 352 px width: the gesture that
    // picks.
    void click (int y)
    {
        list.pressAt (y);
        list.releaseAt (20, y);
    }

    RecordingOwner owner;
    combox_floatinf_windows list;
};

TEST_F (PickList, WheelStopsAtBothEndsOfALongList)
{
    fill (30);

    // Twenty-five notches would pass the end. The offset must stop at -20, so items 20 to 29 fill
    // the ten rows.
    for (int i = 0; i < 25; ++i)
        list.wheelBy (-1.0f);
    EXPECT_EQ (list.getScrollOffset(), -20);
    EXPECT_EQ (list.itemAt (rowY (0)), 20);
    EXPECT_EQ (list.itemAt (rowY (9)), 29) << "the last item sits on the bottom row";

    // Thirty notches back is more than the 20 needed, which checks the top clamp at 0.
    for (int i = 0; i < 30; ++i)
        list.wheelBy (1.0f);
    EXPECT_EQ (list.getScrollOffset(), 0);
    EXPECT_EQ (list.itemAt (rowY (0)), 0);

    list.wheelBy (-0.15f); // too small a turn
    EXPECT_EQ (list.getScrollOffset(), 0);

    // One notch of a Linux wheel, each way.
    list.wheelBy (-50.0f / 256.0f);
    EXPECT_EQ (list.getScrollOffset(), -1);
    list.wheelBy (50.0f / 256.0f);
    EXPECT_EQ (list.getScrollOffset(), 0);
}

TEST_F (PickList, DraggingScrollsAndStopsAtTheEnds)
{
    fill (30);

    // Pulling upwards from near the bottom in 11 px steps moves the offset negative; a single pull
    // stays within the -20 limit.
    list.pressAt (390);
    for (int y = 389; y >= 0; y -= 11) // pull upwards: later items come into view
        list.dragTo (y);
    const int afterUp = list.getScrollOffset();
    EXPECT_LT (afterUp, 0);
    EXPECT_GE (afterUp, -20);

    // Four more full pulls must pin the offset at exactly -20 rather than past it.
    for (int pass = 0; pass < 4; ++pass)
        for (int y = 389; y >= 0; y -= 11)
            list.dragTo (y);
    EXPECT_EQ (list.getScrollOffset(), -20);
    list.releaseAt (20, 0);
    EXPECT_TRUE (owner.picks.empty()) << "a drag never picks";
}

TEST_F (PickList, ShortListNeverScrollsAndIgnoresTheEmptyRows)
{
    // Three items fit in ten rows, so neither the wheel nor a drag can move the offset off 0.
    fill (3);

    list.wheelBy (-1.0f);
    list.pressAt (300);
    list.dragTo (200);
    list.releaseAt (20, 200);
    EXPECT_EQ (list.getScrollOffset(), 0);

    // Row 5 holds no item, so the click falls on an empty row and must report nothing.
    click (rowY (5)); // below the last item
    EXPECT_TRUE (owner.picks.empty());

    click (rowY (1));
    ASSERT_EQ (owner.picks.size(), 1u);
    EXPECT_EQ (owner.picks[0], Pick ("datelist", 1));
    EXPECT_EQ (list.selectedIndex, 1);
}

TEST_F (PickList, ClickReportsTheListsOwnNameAndTheItemUnderThePointer)
{
    RecordingOwner chooser;
    list.chooserOwner = &chooser;
    fill (30);
    // Five notches give offset -5, so visible row 2 holds item 2 + 5 = 7.
    for (int i = 0; i < 5; ++i)
        list.wheelBy (-1.0f);

    // Both owners are told, and each gets the list's name rather than the text of item 7.
    click (rowY (2));

    const std::vector<Pick> expected { { "datelist", 7 } };
    EXPECT_EQ (chooser.picks, expected) << "the name, never the item's text";
    EXPECT_EQ (owner.picks, expected);
    EXPECT_EQ (list.selectedIndex, 7);
}

TEST_F (PickList, OnlyAClickThatStayedPutPicks)
{
    fill (30);

    struct Gesture
    {
        const char* name;
        std::vector<int> path; // press, drags..., release
        bool picks;
    };
    // A wobble of up to 10 px from the press still picks. Going 25 px out and back does not, so
    // leaving the tolerance at any moment cancels the pick even if the release returns to the
    // press point.
    const Gesture gestures[] = {
        { "still", { 100, 100 }, true },
        { "small wobble", { 100, 110, 95, 110 }, true },
        { "out and back", { 100, 125, 100 }, false },
        { "upwards drag", { 100, 78, 78 }, false },
    };

    for (const auto& g : gestures)
    {
        owner.picks.clear();
        list.pressAt (g.path.front());
        // The bound i + 1 < size skips the first and last entries, which go to pressAt and
        // releaseAt.
        for (size_t i = 1; i + 1 < g.path.size(); ++i)
            list.dragTo (g.path[i]);
        list.releaseAt (20, g.path.back());
        EXPECT_EQ (! owner.picks.empty(), g.picks) << g.name;
    }
}

TEST_F (PickList, FirstDragStepIsMeasuredFromThePress)
{
    fill (30);
    for (int i = 0; i < 10; ++i)
        list.wheelBy (-1.0f);
    // This leaves the last pointer position at 365. A later 5 px drag from row 4 would look like a
    // long drag if it were measured from there rather than from the new press.
    click (rowY (9)); // the last gesture ended near the bottom

    for (const int slight : { -5, 5 })
    {
        list.pressAt (rowY (4));
        list.dragTo (rowY (4) + slight);
        // Ten notches set the offset to -10, and a 5 px nudge either way must leave it there.
        EXPECT_EQ (list.getScrollOffset(), -10) << slight;
        list.releaseAt (20, rowY (4) + slight);
    }
}

TEST_F (PickList, ReleaseOffTheListPicksNothing)
{
    fill (30);

    // Each release lies 5 px above or below the list, or 3 px left of it, or 8 px right of its 352
    // px width. The press is clamped into 0..399 so it still lands on the list.
    for (auto [x, y] : { std::pair { 20, -5 }, std::pair { 20, 405 }, std::pair { -3, 100 }, std::pair { 360, 100 } })
    {
        list.pressAt (juce::jlimit (0, 399, y));
        list.releaseAt (x, y);
    }
    EXPECT_TRUE (owner.picks.empty());
}

TEST_F (PickList, SelectionFromCodeIsReportedOnlyWhileSendingIsEnabled)
{
    fill (4);

    for (const bool sending : { false, true })
    {
        owner.picks.clear();
        pianoLink.sendingEnabled = sending;
        // selectedIndex changes either way; only with sending enabled is the owner told.
        list.setSelectedIndex (0);

        EXPECT_EQ (list.selectedIndex, 0);
        if (sending)
            EXPECT_EQ (owner.picks, std::vector<Pick> { Pick ("datelist", 0) });
        else
            EXPECT_TRUE (owner.picks.empty());
    }

    owner.picks.clear();
    // Sending is still enabled from the loop, yet index 4 past the last item and index -1 report
    // nothing.
    list.setSelectedIndex (4); // no such item
    list.setSelectedIndex (-1);
    EXPECT_TRUE (owner.picks.empty());
}

TEST_F (PickList, SelectionFromCodeBringsTheItemIntoView)
{
    for (const int rows : { 10, 6 })
    {
        fill (30);
        list.visibleRows = rows;
        list.resized();

        // Jumps from each start of 0, 7, 14, 21 and 28 to every index, covering moves both up and
        // down.
        for (int start = 0; start < 30; start += 7)
        {
            for (int index = 0; index < 30; ++index)
            {
                list.setSelectedIndex (start);
                list.setSelectedIndex (index);
                // index + offset is the visible row the item landed on, which must lie within
                // 0..rows-1.
                const int row = index + list.getScrollOffset();
                EXPECT_TRUE (row >= 0 && row < rows) << rows << " rows, from " << start << " to " << index;
            }
        }
    }

    // The refill returns to the top. Selecting 15 then scrolls just far enough to bring it on
    // screen: offset -6, row 15 - 6 = 9.
    fill (30);
    list.setSelectedIndex (15);
    EXPECT_EQ (list.itemAt (rowY (9)), 15) << "an item further down lands on the last row";
}

// Refilling and selecting the way the owners do must not be undone later by
// the scroll bar's own deferred notification.
TEST_F (PickList, SelectionSurvivesDeferredScrollBarMessages)
{
    fill (30);
    list.setSelectedIndex (15);
    const int offset = list.getScrollOffset();

    // Queued messages run here. A deferred scroll-bar notification arriving now must not move the
    // offset set by the selection.
    ASSERT_TRUE (apptest::deliverPendingMessages());
    EXPECT_EQ (list.getScrollOffset(), offset);

    // Scrolled 20 items down and then refilled, the list must still be at 0 once the queued
    // messages have run.
    for (int i = 0; i < 20; ++i)
        list.wheelBy (-1.0f);
    fill (30);
    ASSERT_TRUE (apptest::deliverPendingMessages());
    EXPECT_EQ (list.getScrollOffset(), 0) << "a refilled list starts at the top";
}

TEST_F (PickList, ScrollBarThumbMovesTheList)
{
    fill (30);
    auto& bar = list.getScrollBar();

    // A range start of 90 at 30 px per item gives 90 / 30 = 3 items, so the offset is -3.
    bar.setCurrentRangeStart (90.0); // as a thumb drag does
    ASSERT_TRUE (apptest::deliverPendingMessages());
    EXPECT_EQ (list.getScrollOffset(), -3); // one item per 30 px of travel with 40 px rows

    bar.setCurrentRangeStart (bar.getMaximumRangeLimit());
    ASSERT_TRUE (apptest::deliverPendingMessages());
    EXPECT_EQ (list.getScrollOffset(), -20) << "the list reaches its end before the thumb";
}

TEST_F (PickList, TinyRowsNeitherCrashNorEscapeTheList)
{
    // Integer division over 10 rows gives rows of 10, 6, 0 and 0 px. Every gesture must leave the
    // offset within -20..0 even when the rows have no height.
    for (const int height : { 100, 60, 5, 0 }) // rows of 10, 6, 0 and 0 px
    {
        fill (30, 200, height);
        list.getScrollBar().setCurrentRangeStart (50.0);
        ASSERT_TRUE (apptest::deliverPendingMessages());
        list.wheelBy (-1.0f);
        click (height / 2);
        EXPECT_GE (list.getScrollOffset(), -20) << height;
        EXPECT_LE (list.getScrollOffset(), 0) << height;
    }
}

TEST_F (PickList, HostileSizesAreBounded)
{
    // A negative count becomes 0, and int's maximum is cut down to maxItems.
    list.setNumItems (-5, accent);
    EXPECT_EQ (list.getNumItems(), 0);

    list.setNumItems (std::numeric_limits<int>::max(), accent);
    EXPECT_EQ (list.getNumItems(), combox_floatinf_windows::maxItems);

    fill (3);
    // Indexes 3 and -1 lie outside a 3-item list; they neither add items nor overwrite item 2.
    list.setItemText ("beyond", 3);
    list.setItemText ("before", -1);
    EXPECT_EQ (list.getNumItems(), 3);
    EXPECT_EQ (list.getItemText (2), "Device 2");
}

TEST_F (PickList, PaintsTheSelectionInAccentOverATransparentGround)
{
    apptest::ScopedEmbeddedFace face;
    fill (4);
    list.setSelectedIndex (2);

    const auto image = list.createComponentSnapshot (list.getLocalBounds(), false);
    // 400 / 10 = 40 px per row.
    const int rowH = list.getHeight() / list.visibleRows;

    auto accentPixelsInRow = [&] (int row, int& inkPixels)
    {
        int accentPixels = 0;
        inkPixels = 0;
        // Scans 3 px inside each row's top and bottom, from x 12 to 20 px short of the right edge.
        // Pixels with alpha below 200 are not counted as ink, and ink within 40 of the accent
        // counts as accent.
        for (int y = row * rowH + 3; y < (row + 1) * rowH - 3; ++y)
            for (int x = 12; x < list.getWidth() - 20; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                if (c.getAlpha() < 200)
                    continue;
                ++inkPixels;
                if (apptest::isNear (c, juce::Colour (accent), 40))
                    ++accentPixels;
            }
        return accentPixels;
    };

    for (int row = 0; row < 4; ++row)
    {
        int ink = 0;
        const int accentInk = accentPixelsInRow (row, ink);
        EXPECT_GT (ink, 20) << "row " << row << " shows its text";
        // The selected row must be more than half accent ink; every other row must have none.
        if (row == 2)
            EXPECT_GT (accentInk, ink / 2);
        else
            EXPECT_EQ (accentInk, 0) << "row " << row;
    }

    // A corner pixel with zero alpha shows that the list paints no background of its own.
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0) << "the owner's background shows through";
}
} // namespace
