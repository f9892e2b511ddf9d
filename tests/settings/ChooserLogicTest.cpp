/*
 * Checks the chooser's index arithmetic: a group and item become one flat index and back, group
 * starts and ends are found, and counts from the owner or the piano are held within the fixed
 * tables. Every call takes the size table together with the number of groups in use, and an index
 * outside those groups gives no position, never a neighbouring one. The last tests turn a piano
 * catalogue into the groups and items the chooser shows, and map chooser names to voice
 * parameters.
 */
#include "settings/ChooserLogic.h"

#include <gtest/gtest.h>

#include <vector>

using namespace chooser;

namespace
{
// Fills the front of a zeroed table, so every group after the listed ones has size 0.
GroupSizes sizesOf (std::initializer_list<int> list)
{
    GroupSizes s {};
    size_t i = 0;
    for (int v : list)
        s[i++] = v;
    return s;
}
} // namespace

TEST (ChooserLogic, GroupAndItemTurnIntoAFlatIndexAndBack)
{
    // Flat indices run 0..81 over the six groups in use: group 2 item 3 is 11 + 20 + 3 = 34, and
    // group 5 item 21 is 11 + 20 + 9 + 12 + 8 + 21 = 81.
    const auto sizes = sizesOf ({ 11, 20, 9, 12, 8, 22 });
    struct Case
    {
        Position p;
        int flat;
    };
    for (const auto& c :
        { Case { { 0, 0 }, 0 }, Case { { 0, 10 }, 10 }, Case { { 1, 0 }, 11 }, Case { { 2, 3 }, 34 }, Case { { 5, 21 }, 81 } })
    {
        EXPECT_EQ (flatIndex (sizes, 6, c.p), std::optional<int> (c.flat)) << c.p.group << "/" << c.p.item;
        const auto back = locate (sizes, 6, c.flat);
        ASSERT_TRUE (back.has_value()) << c.flat;
        EXPECT_TRUE (*back == c.p) << c.flat;
    }

    // Outside every group: nothing, never a neighbour.
    EXPECT_FALSE (locate (sizes, 6, 82).has_value());
    EXPECT_FALSE (locate (sizes, 6, -1).has_value());
    // With two groups in use only 11 + 20 = 31 items count, so 31 is past the end even though
    // group 2 would hold it.
    EXPECT_FALSE (locate (sizes, 2, 31).has_value()) << "only the groups in use count";
    // Group 2 has 9 items, so item 9 is one past it.
    EXPECT_FALSE (flatIndex (sizes, 6, { 2, 9 }).has_value());
    EXPECT_FALSE (flatIndex (sizes, 6, { 6, 0 }).has_value());
    EXPECT_FALSE (flatIndex (sizes, 6, { -1, 0 }).has_value());

    // An end is one past the group's last item: group 1 ends at 11 + 20 = 31, and before group 0
    // the end is 0.
    EXPECT_EQ (groupEnd (sizes, 6, -1), 0);
    EXPECT_EQ (groupEnd (sizes, 6, 1), 31);
    EXPECT_EQ (groupStart (sizes, 6, 0), 0);
}

TEST (ChooserLogic, LessonsAreTenClassesOfTenAndALastOfSixteen)
{
    // Class 1 item 2 at 12 means class 0 holds ten; class 9 starts at 90 and holds 16, so
    // lessonCount is 106 and 105 is the last lesson.
    const auto classes = lessonClassSizes();
    EXPECT_EQ (flatIndex (classes, lessonClassCount, { 1, 2 }), std::optional<int> (12));
    EXPECT_EQ (groupStart (classes, lessonClassCount, 9), 90);
    EXPECT_EQ (groupEnd (classes, lessonClassCount, 9), lessonCount);
    EXPECT_EQ (shownItemCount (classes, lessonClassCount, 9), 16);
    EXPECT_TRUE ((*locate (classes, lessonClassCount, 105) == Position { 9, 15 }));
    EXPECT_FALSE (locate (classes, lessonClassCount, 106).has_value());
}

TEST (ChooserLogic, CapacitiesHoldWhateverTheOwnerOrThePianoSays)
{
    // Counts beyond the tables, negative sizes, sums beyond the item table.
    auto sizes = sizesOf ({ 1500, -7, 900, 10 });
    EXPECT_EQ (usableGroupCount (31), groupSizeCapacity);
    EXPECT_EQ (usableGroupCount (-3), 0);
    EXPECT_EQ (groupStart (sizes, 4, 2), 1500) << "a negative size counts as empty";
    // Group 2 starts at 1500 and claims 900, but only what is left before itemCapacity shows;
    // group 3 and every index from itemCapacity on get nothing.
    EXPECT_EQ (shownItemCount (sizes, 4, 2), itemCapacity - 1500) << "cut where the item table ends";
    EXPECT_EQ (shownItemCount (sizes, 4, 3), 0);
    EXPECT_EQ (groupEnd (sizes, 1000, 29), itemCapacity);
    EXPECT_FALSE (locate (sizes, 4, itemCapacity).has_value());

    struct Case
    {
        const char* what;
        int groups;
        int count;
        size_t names;
        int shownGroups, shownItems;
    };
    // In these rows no groups still shows one, groups are cut to catalogueGroupCapacity, and the
    // item count comes out as the smallest of voices, names and itemCapacity.
    const Case table[] = {
        { "ordinary", 3, 132, 132, 3, 132 },
        { "no groups", 0, 27, 27, 1, 27 },
        { "more groups than the catalogue keeps sizes for", 127, 132, 132, catalogueGroupCapacity, 132 },
        { "more voices than the chooser holds", 2, 16383, 16383, 2, itemCapacity },
        { "fewer names than voices (an emptied list)", 2, 132, 0, 2, 0 },
        { "fewer voices than names", 2, 10, 132, 2, 10 },
    };
    for (const auto& c : table)
    {
        PianoCatalogue cat;
        cat.voiceGroupCount = (uint8_t) c.groups;
        cat.voiceCount = c.count;
        cat.voiceNames.assign (c.names, "v");
        const auto shape = catalogueShape (cat);
        EXPECT_EQ (shape.groupCount, c.shownGroups) << c.what;
        EXPECT_EQ (shape.itemCount, c.shownItems) << c.what;
    }
}

TEST (ChooserLogic, CatalogueGroupsAreCutWhereThePianosVoicesEnd)
{
    struct Case
    {
        const char* what;
        std::vector<int> claimed; // the catalogue's group sizes
        int count;
        size_t names;
        std::vector<int> held; // what the chooser holds, group by group
    };
    // Sizes stop where the voices held end: 11 + 14 = 25 empties the third group, 15 names cut the
    // second to 5, and nine groups of 255 keep 7 × 255 = 1785 plus 215, 2000 in all.
    const Case table[] = {
        { "sizes that add up to the count", { 11, 20, 9 }, 40, 40, { 11, 20, 9 } },
        { "a group reaching past the last voice, one beyond it", { 11, 20, 6 }, 25, 25, { 11, 14, 0 } },
        { "fewer names than voices", { 10, 10 }, 20, 15, { 10, 5 } },
        { "more voices than the chooser holds", { 255, 255, 255, 255, 255, 255, 255, 255, 255 }, 16383, 16383,
          { 255, 255, 255, 255, 255, 255, 255, 215, 0 } },
        { "no voices", { 4, 4 }, 0, 0, { 0, 0 } },
    };
    for (const auto& c : table)
    {
        PianoCatalogue cat;
        cat.voiceGroupCount = (uint8_t) c.claimed.size();
        for (size_t g = 0; g < c.claimed.size(); ++g)
            cat.voiceGroupSizes[g] = (uint8_t) c.claimed[g];
        cat.voiceCount = c.count;
        cat.voiceNames.assign (c.names, "v");
        const auto sizes = catalogueGroupSizes (cat);
        for (size_t g = 0; g < sizes.size(); ++g)
            EXPECT_EQ (sizes[g], g < c.held.size() ? c.held[g] : 0) << c.what << ", group " << g;
    }
}

TEST (ChooserLogic, OnlyTheThreePartNamesSetAVoice)
{
    // Only these exact lowercase names map to a voice; the other spelling of the split name, an
    // empty name and uppercase give nothing.
    EXPECT_EQ (voiceIdForChooser ("mainvoicechose"), std::optional<ParameterId> (pid::voiceMain));
    EXPECT_EQ (voiceIdForChooser ("splitoicechose"), std::optional<ParameterId> (pid::voiceSplit));
    EXPECT_EQ (voiceIdForChooser ("layervoicechose"), std::optional<ParameterId> (pid::voiceLayer));
    for (const char* other : { "splitvoicechose", "educhousewindow", "", "MAINVOICECHOSE" })
        EXPECT_FALSE (voiceIdForChooser (other).has_value()) << other;
}
