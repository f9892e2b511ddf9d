/*
 * Tests VelocityCurveBanks, which holds current and reference curves for two banks and a table of
 * preset entries, each entry two 256-entry banks. It also maps between the curve list's choices,
 * the piano's curve numbers and those entries. The bounding helpers clamp counts and selections.
 * loadPreset copies an entry into both current and reference. storePresetBytes writes received
 * data at an address. requestedValue and uploadBuffer turn curves into velocities of 1..127.
 */
#include "state/VelocityCurveBanks.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <optional>
#include <vector>

TEST (VelocityCurveBanks, CurveCountAndSelectionStayInsideThePresetTable)
{
    // Curve counts clamp to 0..5. A selection clamps to 0..count, and never past 127.
    EXPECT_EQ (VelocityCurveBanks::boundedCurveCount (3), 3);
    EXPECT_EQ (VelocityCurveBanks::boundedCurveCount (127), 5);
    EXPECT_EQ (VelocityCurveBanks::boundedCurveCount (-1), 0);
    EXPECT_EQ (VelocityCurveBanks::boundedSelection (4, 3), 3);
    EXPECT_EQ (VelocityCurveBanks::boundedSelection (-1, 3), 0);
    EXPECT_EQ (VelocityCurveBanks::boundedSelection (9, 120), 9) << "the list holds every curve the piano has";
    EXPECT_EQ (VelocityCurveBanks::boundedSelection (130, 200), 127);

    VelocityCurveBanks banks;
    banks.presets[4][0].fill (9);
    banks.presets[5][1].fill (9);
    // Sets entries 0 to 3 linear in both banks; entries 4 and 5 keep what they held.
    banks.makePresetsLinear (3);
    for (size_t e = 0; e <= 3; ++e)
        for (size_t b = 0; b < 2; ++b)
            EXPECT_EQ (banks.presets[e][b], VelocityCurveBanks::linear()) << e;
    EXPECT_EQ (banks.presets[4][0][0], 9) << "entries past the user curve keep what they held";
    EXPECT_EQ (banks.presets[5][1][0], 9);
    banks.makePresetsLinear (200); // writes no further than the table

    banks.presets[2][1][7] = 77;
    // Both current and reference receive the copy. Entry 99 clamps to entry 5.
    banks.loadPreset (2);
    EXPECT_EQ (banks.current[1][7], 77);
    EXPECT_EQ (banks.reference, banks.current);
    banks.loadPreset (99);
    EXPECT_EQ (banks.current, banks.presets[5]);
}

// The curve list's choices, the piano's numbers for them and the preset entry
// that keeps each, for every count a piano may report, hostile ones too.
TEST (VelocityCurveBanks, EveryCurveChoiceHasThePianosNumberAndAtMostOneEntry)
{
    using V = VelocityCurveBanks;
    // For each count: how many choices precede the user curve, the user curve's piano number, and
    // the preset entry of each choice.
    struct Case
    {
        int count;
        int listed; // choices before the user curve
        std::optional<uint8_t> userNumber;
        std::vector<int> entries; // entry of choice 0 .. listed; -1 none
    };
    // clang-format off
    const Case cases[] = {
        { -1,  0,   1,              { 0 } },
        { 0,   0,   1,              { 0 } },
        { 1,   1,   2,              { 0, 1 } },
        { 3,   3,   4,              { 0, 1, 2, 3 } },
        { 5,   5,   6,              { 0, 1, 2, 3, 4, 5 } },
        { 6,   6,   7,              { 0, 1, 2, 3, 4, -1, 5 } },
        { 7,   7,   8,              { 0, 1, 2, 3, 4, -1, -1, 5 } },
        { 126, 126, 127,            {} },
        { 127, 127, std::nullopt,   {} },
        { 200, 127, std::nullopt,   {} },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.count);
        EXPECT_EQ (V::listedCurveCount (c.count), c.listed);
        EXPECT_EQ (V::pianoCurveNumber (c.listed), c.userNumber) << "the user curve";

        // Page to piano and back: each of the piano's curves keeps its place.
        for (int choice = 0; choice < c.listed; ++choice)
        {
            const auto number = V::pianoCurveNumber (choice);
            ASSERT_TRUE (number.has_value()) << choice;
            EXPECT_EQ (*number, choice + 1);
            // A choice's number, choice + 1, leads back to the same choice.
            EXPECT_EQ (V::choiceOfPianoNumber (*number, c.count), choice);
        }
        if (c.userNumber)
            EXPECT_EQ (V::choiceOfPianoNumber (*c.userNumber, c.count), c.listed);
        // Numbers the piano has no curve for stay inside the list.
        EXPECT_EQ (V::choiceOfPianoNumber (0, c.count), 0);
        EXPECT_EQ (V::choiceOfPianoNumber (c.listed + 2, c.count), c.listed);
        EXPECT_EQ (V::choiceOfPianoNumber (255, c.count), c.listed);

        for (size_t choice = 0; choice < c.entries.size(); ++choice)
        {
            const auto entry = V::presetEntry ((int) choice, c.count);
            EXPECT_EQ (entry.value_or (-1), c.entries[choice]) << "choice " << choice;
        }
        EXPECT_EQ (V::presetEntry (c.listed, c.count), V::boundedCurveCount (c.count)) << "the user curve's entry";
        EXPECT_EQ (V::presetEntry (c.listed + 1, c.count).value_or (-1), c.listed + 1 < V::presetEntries ? c.listed + 1 : -1)
            << "the piano's data past its user curve keeps its own entry";
        // Whatever entry presetEntry returns lies inside the table.
        for (int index = -1; index <= 130; ++index)
            if (const auto e = V::presetEntry (index, c.count))
                EXPECT_TRUE (*e >= 0 && *e < V::presetEntries) << index;
    }
}

TEST (VelocityCurveBanks, NoChoiceHasANumberPastSevenBits)
{
    // Choice n has number n + 1, so 126 is the last choice with a number.
    EXPECT_EQ (VelocityCurveBanks::pianoCurveNumber (-1), std::nullopt);
    EXPECT_EQ (VelocityCurveBanks::pianoCurveNumber (126), 127);
    EXPECT_EQ (VelocityCurveBanks::pianoCurveNumber (127), std::nullopt);
    EXPECT_EQ (VelocityCurveBanks::pianoCurveNumber (1000), std::nullopt);
    EXPECT_EQ (VelocityCurveBanks::pianoCurveNumber (std::numeric_limits<int>::max()), std::nullopt);
}

TEST (VelocityCurveBanks, ThePianosCurveDataIsStoredOnlyInsideTheTable)
{
    VelocityCurveBanks banks;
    const uint8_t four[] = { 11, 12, 13, 14 };
    // Address a selects bank a / 64 and starts at byte (a % 64) x 4. 0x41 is 65, so bank 1 from
    // byte 4; 63 gives bank 0 from byte 252; 127 gives bank 1 from byte 252.
    banks.storePresetBytes (2, 0x41, four, 4);
    EXPECT_EQ (banks.presets[2][1][4], 11);
    EXPECT_EQ (banks.presets[2][1][7], 14);
    EXPECT_EQ (banks.presets[2][0][4], 0) << "address 41 is bank 1";

    std::vector<uint8_t> many (127, 55);
    banks.storePresetBytes (1, 63, many.data(), many.size()); // 252 + 127 would pass the bank's end
    // Of the 127 bytes, only the 4 that fit at 252..255 are stored.
    EXPECT_EQ (banks.presets[1][0][255], 55);
    EXPECT_EQ (banks.presets[1][1][0], 0) << "nothing spills into the next bank";
    banks.storePresetBytes (1, 127, many.data(), many.size());
    EXPECT_EQ (banks.presets[1][1][255], 55);
    EXPECT_EQ (banks.presets[2][0][0], 0) << "nor into the next entry";

    const auto before = banks.presets;
    // Entries 6, 127 and -1 lie outside the table and change nothing.
    banks.storePresetBytes (6, 0, four, 4);
    banks.storePresetBytes (127, 0, four, 4);
    banks.storePresetBytes (-1, 0, four, 4);
    EXPECT_EQ (banks.presets, before) << "curves past the table are dropped";
}

TEST (VelocityCurveBanks, RequestsAndTheUploadSendVelocitiesTheKeysCanPlay)
{
    VelocityCurveBanks banks;
    banks.makeLinear();
    // requestedValue reads current bank 0, lifting 0 to 1, and gives 0 for any index outside
    // 0..255.
    banks.current[0][133] = 99;
    EXPECT_EQ (banks.requestedValue (133), 99);
    EXPECT_EQ (banks.requestedValue (0), 1) << "the linear curve's 0 goes out as 1";
    EXPECT_EQ (banks.requestedValue (256), 0) << "outside the table: 0";
    EXPECT_EQ (banks.requestedValue (16383), 0);
    EXPECT_EQ (banks.requestedValue (-1), 0);

    auto& user = banks.userCurve (3);
    // Bank 0 holds 0..255 and bank 1 holds 200 throughout.
    std::iota (user[0].begin(), user[0].end(), (uint8_t) 0);
    user[1].fill (200);
    // Bank 0 is sent reversed: buffer[200] takes byte 55. Bank 1 follows from 256, and every value
    // is clamped into 1..127.
    const auto buffer = banks.uploadBuffer (3);
    EXPECT_EQ (buffer[0], 127) << "bank 0 reversed, 255 limited to 127";
    EXPECT_EQ (buffer[128], 127);
    EXPECT_EQ (buffer[200], 55);
    EXPECT_EQ (buffer[255], 1) << "0 limited to 1";
    EXPECT_EQ (buffer[256], 127);
    EXPECT_EQ (&banks.userCurve (3), &banks.presets[3]);
    // Indexes past the table clamp to entry 5.
    EXPECT_EQ (&banks.userCurve (50), &banks.presets[5]);
}
