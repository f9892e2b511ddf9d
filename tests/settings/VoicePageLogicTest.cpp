/*
 * Checks the pure helpers the voice page builds on: key names, clamping of split points, voice
 * name lookup, the two-way mapping between mode flags and mode ids, how a feature byte decides
 * which part controls are offered, and the table linking each parameter id to exactly one part
 * control and one stored slot.
 */
#include "settings/VoicePageLogic.h"

#include <gtest/gtest.h>

using namespace voicepage;

TEST (VoicePageLogic, KeyNamesArePitchOctaveAndKeyNumberInEightCharacters)
{
    struct Case
    {
        int index;
        const char* name;
    };
    // Index i is MIDI note i + 21, and note 60 is named C3. So index 39 gives "C3:60", index 0
    // gives "A-1:21", and index 87 gives "C7:108". Names are padded to eight characters, and
    // indices outside 0..87 give an empty string.
    for (const auto& c : { Case { 0, "A-1:21  " }, Case { 3, "C0:24   " }, Case { 40, "C#3:61  " }, Case { 39, "C3:60   " },
             Case { 86, "B6:107  " }, Case { 87, "C7:108  " }, Case { -1, "" }, Case { 88, "" } })
        EXPECT_EQ (keyName (c.index), juce::String (c.name)) << "key index " << c.index;

    const auto names = makeKeyNames();
    for (int i = 0; i < keyCount; ++i)
        EXPECT_EQ (names[(size_t) i].length(), 8) << i;
}

TEST (VoicePageLogic, ValuesFromThePianoOrAFileAreLookedUpWithinBounds)
{
    struct Case
    {
        int value, splitPoint;
    };
    // Values below 0 clamp to key index 0 and values above 87 clamp to 87, so a bad report or file
    // still names a real key.
    for (const auto& c : { Case { -5, 0 }, Case { 0, 0 }, Case { 40, 40 }, Case { 87, 87 }, Case { 88, 87 }, Case { 255, 87 } })
        EXPECT_EQ (boundedSplitPoint (c.value), c.splitPoint) << c.value;

    const std::vector<std::string> names { "Grand", "Bright", "Organ" };
    EXPECT_EQ (voiceName (names, 0), "Grand");
    EXPECT_EQ (voiceName (names, 2), "Organ");
    // Negative, just past the end, very large and INT_MIN indices all give an empty name instead
    // of reading outside the list.
    for (int outside : { -1, 3, 16383, std::numeric_limits<int>::min() })
        EXPECT_EQ (voiceName (names, outside), "") << outside;
    EXPECT_EQ (voiceName ({}, 0), "") << "an emptied list shows nothing";
}

TEST (VoicePageLogic, ModeFlagsAndModeIdsAreOneTable)
{
    struct Case
    {
        ModeFlags flags;
        int id;
    };
    // The flags are split, layer, twin in that order. Split adds 1 and layer adds 2, and twin
    // alone is id 4. Only ids 0 to 4 map back to flags, and 5 and -1 give nothing.
    const Case table[] = {
        { { false, false, false }, 0 },
        { { true, false, false }, 1 },
        { { false, true, false }, 2 },
        { { true, true, false }, 3 },
        { { false, false, true }, 4 },
    };
    for (const auto& c : table)
    {
        EXPECT_EQ (modeIdFor (c.flags), c.id);
        ASSERT_TRUE (flagsForModeId (c.id).has_value());
        EXPECT_TRUE (*flagsForModeId (c.id) == c.flags) << "mode " << c.id;
    }
    EXPECT_FALSE (flagsForModeId (5).has_value());
    EXPECT_FALSE (flagsForModeId (-1).has_value());
}

TEST (VoicePageLogic, FeatureBytesOfferTheControlsTheModelHas)
{
    struct Case
    {
        uint8_t byte;
        bool main, others, shared;
    };
    // Byte 0 offers no control. Byte 1 offers MAIN only and makes its value stand for every part.
    // Byte 2 or above offers every part separately and shares nothing.
    for (const auto& c : { Case { 0, false, false, false }, Case { 1, true, false, true }, Case { 2, true, true, false },
             Case { 3, true, true, false }, Case { 255, true, true, false } })
    {
        const auto e = featureRule (c.byte);
        EXPECT_EQ (e.main, c.main) << (int) c.byte;
        EXPECT_EQ (e.splitAndLayer, c.others) << (int) c.byte;
        EXPECT_EQ (sharesMainValue (c.byte), c.shared) << (int) c.byte;
    }
}

TEST (VoicePageLogic, EveryPartIdHasOneControlAndASlot)
{
    int found = 0;
    // Walks every id up to pid::last. Each id that has a control must map back through
    // partControls to itself, and the count check below then shows the kinds times parts cells are
    // all filled with distinct ids.
    for (ParameterId id = 0; id <= pid::last; ++id)
        if (const auto c = controlFor (id))
        {
            ++found;
            EXPECT_EQ (partControls[(size_t) c->kind].ids[(size_t) c->part], id);
            EXPECT_NE (parameterSlot (id), nullptr) << "id " << id << " is stored";
        }
    EXPECT_EQ (found, kindCount * partCount);
    // Reverb is the one kind whose layer id (45) comes before main (46) and split (47). Chorus has
    // the same order: 50, 51, 52.
    EXPECT_EQ (controlFor (pid::reverbLayer)->part, layerPart) << "the layer's reverb is id 45, before main and split";
    EXPECT_FALSE (controlFor (pid::voiceMain).has_value());
}
