/*
 * Checks that Dataclass texts keep their exact characters, and that building and dropping a
 * Dataclass leaves the shared piano catalogue and velocity curves untouched. One table pairs each
 * text's pointer-to-member with its expected string, so a single loop covers them all. The state
 * test resets shared state, marks it, copies it, and compares the copies after the objects are
 * gone.
 */
#include "state/SharedState.h"
#include "base/Dataclass.h"
#include "state/VelocityCurveBanks.h"
#include "state/PianoState.h"

#include <gtest/gtest.h>

namespace
{
struct TextCase
{
    const char* why;
    // Pointer to a data member: the loop reads it from a default-built Dataclass with `.*`, so one
    // table serves every text.
    const juce::String Dataclass::*member;
    const char* expected;
};

// Texts whose edges are easy to lose: pages join them to other strings or
// compare what they show against them.
const TextCase significantTexts[] = {
    { "leading space", &Dataclass::textDeviceConnected, " Device connected." },
    { "trailing space", &Dataclass::textDeviceDisconnected, "Device disconnected. Please restart application. " },
    { "leading semicolon", &Dataclass::textExitChordMode, ";Exit Chord mode to continue recording." },
    { "trailing space before the score", &Dataclass::textYourScore, "Your score: " },
    { "empty caption", &Dataclass::textEmpty, "" },
    { "name follows without a space", &Dataclass::textConnectQuestion, "Do you want to connect?" },
    { "title of every box", &Dataclass::textWarning, "Warning" },
    { "connection caption", &Dataclass::textConnectViaUsb, "Please connect piano via USB" },
    { "model label before a piano", &Dataclass::textNoPianoConnected, "NO PIANO CONNECTED" },
    { "page change refused", &Dataclass::textSongInProgress, "Song in progress, do not close." },
    { "save question", &Dataclass::textSaveUserCurveQuestion,
      "Save to User Curve? Please note, the custom curve will not be saved after the piano is powered off." },
    { "progress line prefix", &Dataclass::textLoading, "LOADING" },
};

TEST (Dataclass, TextsKeepTheirExactEdges)
{
    const Dataclass texts;
    // Streaming `why` makes a failing row name the edge that was lost, not just the two strings.
    for (const auto& c : significantTexts)
        EXPECT_EQ (texts.*(c.member), juce::String (c.expected)) << c.why;
}

TEST (Dataclass, ConnectPromptReadsAsThePlayerSeesIt)
{
    const Dataclass texts;
    // The question ends without a space, so the name joins it directly: "connect?" + "B" + " ?"
    // gives "Do you want to connect?B ?".
    EXPECT_EQ (texts.textConnectQuestion + "B" + " ?", "Do you want to connect?B ?");
}

// Dialog callbacks build and drop a Dataclass while a piano is connected; the
// piano's names and the curves being edited must come through unharmed.
TEST (Dataclass, BuildingAndDroppingOneLeavesSharedStateAlone)
{
    // Reset first so values from earlier tests cannot hide a change; the closing reset keeps this
    // test's names out of later ones.
    resetSharedState();
    pianoCatalogue.voiceNames = { "Grand", "Upright" };
    pianoCatalogue.styleNames = { "8 Beat" };
    pianoCatalogue.reverbTypeNames = { "Off", "Hall" };
    pianoCatalogue.chorusTypeNames = { "Off", "Chorus 1" };
    pianoCatalogue.voiceGroupNames = { "Pianos" };
    pianoCatalogue.modelName = "Dulcamber 10";
    // Marked cells in both banks, so a build that cleared or refilled either bank would differ
    // from the copies taken below.
    velocityCurveBanks.current[0][200] = 5;
    velocityCurveBanks.reference[1][3] = 120;

    const auto catalogueBefore = pianoCatalogue;
    const auto curvesBefore = velocityCurveBanks.current;
    const auto referenceBefore = velocityCurveBanks.reference;

    // One Dataclass per dialog answer, each built and destroyed inside its own scope.
    for (int answer = 0; answer < 2; ++answer)
    {
        Dataclass inCallback;
        juce::ignoreUnused (inCallback);
    }

    EXPECT_EQ (pianoCatalogue.voiceNames, catalogueBefore.voiceNames);
    EXPECT_EQ (pianoCatalogue.styleNames, catalogueBefore.styleNames);
    EXPECT_EQ (pianoCatalogue.reverbTypeNames, catalogueBefore.reverbTypeNames);
    EXPECT_EQ (pianoCatalogue.chorusTypeNames, catalogueBefore.chorusTypeNames);
    EXPECT_EQ (pianoCatalogue.voiceGroupNames, catalogueBefore.voiceGroupNames);
    EXPECT_EQ (pianoCatalogue.modelName, catalogueBefore.modelName);
    EXPECT_EQ (velocityCurveBanks.current, curvesBefore);
    EXPECT_EQ (velocityCurveBanks.reference, referenceBefore);

    resetSharedState();
}
} // namespace
