/*
 * Tests the settings link's transfers with the simulated piano: preset curves the piano sends,
 * curve values it asks for, the paced upload of the user curve, the step-by-step settings sync,
 * loading a saved settings file and giving up when the piano falls silent. Each transfer opens
 * with a begin frame and ends with an end frame; the pacer answers the frames that need an answer,
 * and a step goes out only after both an answer and the link's next tick. The page shows a loading
 * label and overlay while a transfer runs and clears both when it ends.
 */
#include "GlobalPageFixture.h"

#include "settings/PianoSettingsFile.h"
#include "support/TransferPacer.h"

namespace
{
class Transfers : public GlobalPage
{
protected:
    // Lets the piano's ready messages in and the link's 100 ms ticks run,
    // until nothing is being transferred.
    bool runTransfers (int maxTicks = 200)
    {
        // Delivers queued messages before each tick, because a step is sent only on a tick after
        // the piano's ready message has been let in.
        for (int i = 0; i < maxTicks && link->isTransferring(); ++i)
        {
            link->deliverPendingMessages();
            link->timerCallback();
        }
        // A last delivery takes in an answer to the final frame before the result is read; false
        // means maxTicks ran out mid-transfer.
        link->deliverPendingMessages();
        return ! link->isTransferring();
    }

    // Builds the expected frame for block b of curve k: a fixed header, then the 32 bytes that
    // begin at b × 32 of the 512-byte image, so blocks 0..15 cover it all.
    static std::string block (int k, int b, const std::array<uint8_t, 512>& expected)
    {
        Bytes body { 0x12, (uint8_t) k, (uint8_t) b, 0x20 };
        for (size_t i = 0; i < 32; ++i)
            body.push_back (expected[(size_t) b * 32 + i]);
        return toHex (SimulatedPiano::frame (body));
    }

    // Answers the link's frames for the simulated piano; silentAfter sets how many are answered
    // before it goes quiet, and framesAnswered counts the answers.
    TransferPacer pacer { piano };
};

// Values stay within 1..127 in both banks (bank 0 is 1 + i % 127, bank 1 is 127 - i % 100), so the
// pattern passes unclamped.
CurvePair pattern()
{
    CurvePair c;
    for (size_t i = 0; i < 256; ++i)
    {
        c[0][i] = (uint8_t) (1 + i % 127);
        c[1][i] = (uint8_t) (127 - i % 100);
    }
    return c;
}
} // namespace

TEST_F (Transfers, ThePianosPresetCurvesAreStoredAndItsRequestsAnswered)
{
    piano.silent = false;
    const auto curve = pattern();
    // A preset curve from the piano is stored whole once its messages are delivered.
    pacer.sendPresetCurve (2, curve);
    link->deliverPendingMessages();
    EXPECT_EQ (velocityCurveBanks.presets[2], curve);

    // The example of four bytes into bank 1 at 4..7.
    fromPiano (hex ("F0 MFR 32 12 02 41 04 0B 0C 0D 0E F7"));
    EXPECT_EQ (velocityCurveBanks.presets[2][1][4], 0x0B);
    EXPECT_EQ (velocityCurveBanks.presets[2][1][7], 0x0E);

    // Hostile counts and places change nothing outside the table.
    const auto before = velocityCurveBanks.presets;
    // Entries 6 and 127, and a claim of more bytes than the bank has room for, must not write
    // outside presets[2][1]; only the bytes that fit land, so its last value becomes 9.
    fromPiano (hex ("F0 MFR 32 12 06 00 04 01 02 03 04 F7"));  // a seventh entry
    fromPiano (hex ("F0 MFR 32 12 7F 00 04 01 02 03 04 F7"));
    fromPiano (hex ("F0 MFR 32 12 02 7F 7F 09 09 09 09 09 F7")); // 127 bytes claimed, 5 carried, 4 fit
    EXPECT_EQ (velocityCurveBanks.presets[2][1][255], 9);
    EXPECT_EQ (velocityCurveBanks.presets[3], before[3]);
    fromPiano (hex ("F0 MFR 32 12 02 F7"));

    velocityCurveBanks.current[0][133] = 77;
    // Called only so the comparison below sees just the answers that follow.
    sent();
    pacer.requestCurveValue (0x21, 0x22, 133);
    link->deliverPendingMessages();
    pacer.requestCurveValue (0x01, 0x02, 300);   // past the table
    link->deliverPendingMessages();
    pacer.requestCurveValue (0x01, 0x03, 16383);
    link->deliverPendingMessages();
    fromPiano (hex ("F0 MFR 32 10 01 F7"));      // too short to answer
    // Value 77 at index 133 is answered as 0x4D; indices past the 256-value table are answered
    // with 0, and a request too short to read gets no answer.
    EXPECT_EQ (sent(), (std::vector<std::string> { frame ("11 21 22 4D"), frame ("11 01 02 00"), frame ("11 01 03 00") }));
}

TEST_F (Transfers, ASavedUserCurveIsUploadedInSixteenPacedBlocks)
{
    piano.silent = false;
    pianoParameters.curveCount = 3;
    // With three presets reported the user curve is number 4, matching the 04 in each block and
    // the selection frame below.
    page->applyParameter (pid::curveCount, 0);
    velocityCurveBanks.current = pattern();
    velocityCurveBanks.current[0][255] = 0;   // 0 never reaches the piano
    velocityCurveBanks.current[1][0] = 200;   // nor anything above 127
    page->selectCurveSide (0);
    // The save flow stores what the editor shows into bank 0; bank 1 comes from the copy.
    page->curvePanel().samples() = curves::sampleBank (velocityCurveBanks.current[0]);
    page->handleModalResult (ModalResultMailbox::saveUserCurve, 1);
    EXPECT_EQ (page->loadingLabel().getText(), "LOADING...");
    EXPECT_TRUE (page->overlay().isVisible());
    ASSERT_TRUE (runTransfers());

    const auto user = velocityCurveBanks.presets[3];
    std::array<uint8_t, 512> expected {};
    for (size_t i = 0; i < 256; ++i)
    {
        // The upload sends each bank back to front, clamped to 1..127: bank 0's last value, set to
        // 0 above, becomes the first byte, 1, and bank 1's first value, 200, becomes the last
        // byte, 127.
        expected[i] = (uint8_t) std::clamp<int> (user[0][255 - i], 1, 127);
        expected[256 + i] = (uint8_t) std::clamp<int> (user[1][255 - i], 1, 127);
    }
    EXPECT_EQ (expected[0], 1) << "block 0 starts with the last value of bank 0";
    EXPECT_EQ (expected[511], 127);

    // The selection of curve 4, the begin frame, 16 blocks of 32 bytes and the end frame, in that
    // order.
    std::vector<std::string> want { frame ("08 0A 04"), frame ("14 00 01") };
    for (int b = 0; b < 16; ++b)
        want.push_back (block (4, b, expected));
    want.push_back (frame ("14 00 00"));
    EXPECT_EQ (sent(), want);
    // Only the blocks are answered; the end frame closes the transfer without waiting.
    EXPECT_EQ (pacer.framesAnswered(), 16) << "each block; the end frame needs no answer";
    EXPECT_EQ (page->loadingLabel().getText(), "");
    EXPECT_FALSE (page->overlay().isVisible());
}

// Each step waits for the piano's ready message and then for the next tick:
// neither a ready message alone nor a tick alone sends anything.
TEST_F (Transfers, EachSyncStepWaitsForOneReadyMessageAndTheNextTick)
{
    // Starting a sync sends the begin frame and the first setting at once; every later step waits.
    ASSERT_TRUE (link->startSettingsSync());
    const auto first = sent();
    ASSERT_EQ (first.size(), 2u) << "the begin frame and the first setting";
    EXPECT_EQ (first[0], frame ("14 00 01"));
    for (int step = 1; step < 5; ++step)
    {
        // Two ticks with no ready message send nothing.
        link->timerCallback();
        link->timerCallback();
        EXPECT_TRUE (sent().empty()) << "ticks without a ready message, step " << step;
        fromPiano (hex ("F0 MFR 32 14 00 F7"));
        // Two ready messages before the tick still allow only one frame.
        fromPiano (hex ("F0 MFR 32 14 00 F7")); // a repeated ready message is still one step
        EXPECT_TRUE (sent().empty()) << "a ready message waits for the tick, step " << step;
        link->timerCallback();
        EXPECT_EQ (sent().size(), 1u) << "step " << step;
        // The step number counts the settings sent, so after step 1 it reads 2.
        EXPECT_EQ (link->syncStepNumber(), step + 1);
    }
}

// A piano that stops answering part way: the transfer ends with the end
// frame and the page says it failed, for the sync and the upload alike.
TEST_F (Transfers, AGivenUpTransferIsClosedAndReportedAsFailed)
{
    piano.silent = false;
    struct Case { const char* name; int answered; bool upload; };
    for (const Case c : { Case { "sync after four settings", 4, false }, Case { "upload after three blocks", 3, true },
                          Case { "upload never answered", 0, true } })
    {
        // The pacer falls silent after c.answered more answers, counted on from those of earlier
        // cases.
        pacer.silentAfter = pacer.framesAnswered() + c.answered;
        owner.warnings.clear();
        sent();
        if (c.upload)
            link->uploadUserCurve();
        else
            ASSERT_TRUE (link->startSettingsSync());
        if (c.upload)
            EXPECT_EQ (page->loadingLabel().getText(), "LOADING...") << c.name;
        for (int i = 0; i < 100 && link->isTransferring(); ++i)
        {
            link->deliverPendingMessages();
            link->timerCallback();
        }
        ASSERT_FALSE (link->isTransferring()) << c.name;
        const auto frames = sent();
        ASSERT_FALSE (frames.empty());
        EXPECT_EQ (frames.back(), frame ("14 00 00")) << c.name;
        EXPECT_EQ (std::count (frames.begin(), frames.end(), frame ("14 00 00")), 1) << c.name;
        // For the sync after four settings: begin, four answered settings, the fifth left
        // unanswered, and end, 1 + 5 + 1 = 7 frames; an upload never answered sends 3.
        EXPECT_EQ ((int) frames.size(), 1 + (c.answered + 1) + 1) << c.name << ": begin, the frames sent, end";
        // Exactly one warning is shown, and the loading label and overlay are cleared as after a
        // finished transfer.
        ASSERT_EQ (owner.warnings.size(), 1) << c.name;
        EXPECT_TRUE (owner.warnings[0].startsWith ("The piano stopped answering.")) << c.name;
        EXPECT_EQ (page->loadingLabel().getText(), "") << c.name;
        EXPECT_FALSE (page->overlay().isVisible()) << c.name;
    }

    // A finished transfer is no failure.
    pacer.silentAfter = -1;
    owner.warnings.clear();
    link->uploadUserCurve();
    // With silentAfter at -1 the upload finishes and raises no warning.
    ASSERT_TRUE (runTransfers());
    EXPECT_TRUE (owner.warnings.isEmpty());
}

// The piano's user curve comes after all of its presets, however many it
// reports; the table keeps five, but the upload must not land on a preset.
TEST_F (Transfers, TheUploadGoesToTheUserCurveAfterEveryPresetThePianoReports)
{
    piano.silent = false;
    struct Case { int reported; std::optional<int> k; };
    for (const Case c : { Case { 3, 4 }, Case { 5, 6 }, Case { 7, 8 }, Case { 126, 127 }, Case { 127, std::nullopt } })
    {
        // Reports c.reported preset curves; the user curve is the number after them, so 3 gives 4
        // and 126 gives 127, while 127 leaves no number.
        fromPiano (hex ("F0 MFR 32 0E 0A " + toHex ({ (uint8_t) c.reported }) + " 01 F7"));
        EXPECT_EQ (pianoParameters.curveCount, c.reported);
        sent();
        // Choosing the user curve names the same curve the blocks go to.
        pianoParameters.selectedCurve = c.reported;
        // Selecting the curve numbered after the presets sends that same number, or sends nothing
        // when none fits.
        link->sendParameter (pid::selectedCurve, 0);
        const auto chosen = sent();
        if (c.k)
            EXPECT_EQ (chosen, (std::vector<std::string> { frame ("08 0A " + toHex ({ (uint8_t) *c.k })) })) << c.reported;
        else
            EXPECT_TRUE (chosen.empty()) << c.reported << ": no number fits";
        owner.warnings.clear();
        link->uploadUserCurve();
        for (int i = 0; i < 100 && link->isTransferring(); ++i)
        {
            link->deliverPendingMessages();
            link->timerCallback();
        }
        // Block frames are found by their hex prefix; the two hex digits after it are the curve
        // number.
        const auto blockStart = toHex (hex ("F0 MFR 32 12")) + " ";
        int blocks = 0;
        for (const auto& s : sent())
            if (s.rfind (blockStart, 0) == 0)
            {
                ++blocks;
                ASSERT_TRUE (c.k.has_value()) << c.reported << ": no user curve number fits, nothing may be uploaded";
                EXPECT_EQ (s.substr (blockStart.size(), 2), toHex ({ (uint8_t) *c.k })) << c.reported;
            }
        // Sixteen blocks when a number fits; otherwise none, and one warning takes their place.
        EXPECT_EQ (blocks, c.k ? 16 : 0) << c.reported;
        EXPECT_EQ (owner.warnings.size(), c.k ? 0 : 1) << c.reported;
    }
}

// A file saved from a piano with other effect types: a type this piano does
// not list is neither stored nor sent; the current one is synced instead.
TEST_F (Transfers, AFilesEffectTypeOutsideThePianosListIsNotSent)
{
    juce::File dir = juce::File::createTempFile ("effects");
    dir.createDirectory();
    const auto file = dir.getChildFile ("e.corvasksave");
    piano.silent = false;
    pianoParameters.reverbTypeCount = 3;
    // The empty name at 1 leaves only types 0 and 2 listed for reverb; chorus lists 0 and 1.
    pianoCatalogue.reverbTypeNames = { "Off", "", "Hall" };
    pianoParameters.chorusTypeCount = 2;
    pianoCatalogue.chorusTypeNames = { "Off", "Chorus" };
    page->applyParameter (pid::fillEffectLists, 0);

    struct Case { const char* name; int32_t reverb, chorus; const char* reverbFrame; const char* chorusFrame; };
    for (const Case c : { Case { "listed", 0, 1, "09 00 00", "09 01 01" },
                          Case { "a gap and past the count", 1, 2, "09 00 02", "09 01 01" },
                          Case { "past the names", 3, 7, "09 00 02", "09 01 01" },
                          Case { "negative", -1, -5, "09 00 02", "09 01 01" } })
    {
        // The current types are reverb 2 and chorus 1; a file value the piano does not list is
        // replaced by these.
        pianoParameters.reverbType = 2;
        pianoParameters.chorusType = 1;
        auto block = pianoParameters;
        block.reverbType = c.reverb;
        block.chorusType = c.chorus;
        ASSERT_TRUE (PianoSettingsFile::save (file, PianoSettingsFile::encode (block, velocityCurveBanks.userCurve (3), "")));
        sent();
        page->loadSettingsFrom (file);
        ASSERT_TRUE (runTransfers()) << c.name;
        const auto frames = sent();
        // Listed values are sent as saved; a gap, a value past the count or names, or a negative
        // one sends the current type instead, each once.
        EXPECT_EQ (std::count (frames.begin(), frames.end(), frame (c.reverbFrame)), 1) << c.name;
        EXPECT_EQ (std::count (frames.begin(), frames.end(), frame (c.chorusFrame)), 1) << c.name;
        const int reverbSends = (int) std::count_if (frames.begin(), frames.end(), [] (const std::string& f)
                                                     { return f.rfind (toHex (hex ("F0 MFR 32 09 00")), 0) == 0; });
        EXPECT_EQ (reverbSends, 1) << c.name << ": one reverb type, the listed one";
        // The combo shows the saved type when it is listed and the current "Hall" otherwise.
        EXPECT_EQ (page->reverbCombo().getText(), c.reverb == 0 ? "Off" : "Hall") << c.name;
    }
    EXPECT_TRUE (warnings.isEmpty());
    dir.deleteRecursively();
}

TEST_F (Transfers, NothingStartsWithoutAPianoToSendTo)
{
    piano.silent = false;
    // With sending off, neither a curve upload nor a sync starts; the same holds when the piano is
    // not connected.
    pianoLink.sendingEnabled = false;
    link->sendParameter (pid::uploadUserCurve, 0);
    link->uploadUserCurve();
    EXPECT_FALSE (link->startSettingsSync());
    pianoLink.sendingEnabled = true;
    pianoLink.pianoConnected = false;
    link->uploadUserCurve();
    EXPECT_FALSE (link->startSettingsSync());
    EXPECT_FALSE (link->isTransferring());
    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (page->loadingLabel().getText(), "");
}

TEST_F (Transfers, ALoadedFileIsSentToThePianoFrameByFrameInOrder)
{
    juce::File dir = juce::File::createTempFile ("sync");
    dir.createDirectory();
    const auto file = dir.getChildFile ("s.corvasksave");

    auto& p = pianoParameters;
    // Values chosen so each setting's frame in the list below can be told apart from its default.
    p.voiceMain = 5, p.volumeSplit = 90, p.eqBassGain = -3, p.tempo = 120, p.localControl = 1;
    p.selectedCurve = 3, p.autoPowerOff = 1, p.chordOff = 1, p.keyboardMode = 0x01;
    page->applyParameter (pid::localControl, 1);
    velocityCurveBanks.userCurve (3) = pattern();
    page->saveSettingsTo (file);
    ASSERT_TRUE (warnings.isEmpty());

    // The piano changes things; then the file comes back.
    piano.silent = false;
    // The piano changes the main voice to 7 and another setting, and the user curve's bank 0 is
    // overwritten, so the load must send the file's values, not these.
    fromPiano (hex ("F0 MFR 32 00 00 07 F7"));
    fromPiano (hex ("F0 MFR 32 03 01 20 F7"));
    velocityCurveBanks.userCurve (3)[0].fill (5);
    EXPECT_EQ (p.voiceMain, 7);
    sent();
    page->loadSettingsFrom (file);
    EXPECT_EQ (page->loadingLabel().getText(), "LOADING...");
    ASSERT_TRUE (runTransfers());

    // Every setting is sent in this order between the begin frame and the curve blocks; some
    // values appear twice as the sync sends them.
    const std::vector<std::string> steps {
        "00 00 05", "00 20 10", "00 40 19", "03 00 7F", "03 00 7F", "03 01 5A", "03 02 64", "02 01 01",
        "08 04 40", "08 05 40", "08 06 40", "08 07 40", "08 08 40", "08 09 40", "08 01 40", "08 02 40", "08 03 40",
        "09 00 00", "09 02 00", "09 04 00", "09 06 00", "09 01 00", "09 03 00", "09 05 00", "09 07 00",
        "09 08 3D", "09 0A 20", "09 09 40", "09 0B 5F",
        "01 00 01",
        "02 00 01", // the chord flag from the chord-off flag: off, so the mode byte of split alone
        "02 02 01", "03 03 00", "0B 02 12", "03 04 64",
        "07 00 78", // the loaded tempo, 120
        "08 00 40", "08 0B 01",
        "08 0A 04", // the user curve
        "13 01 00",
    };
    std::vector<std::string> want { frame ("14 00 01") };
    for (auto& s : steps)
        want.push_back (frame (s));
    // The file's user curve, the pattern, goes back reversed bank by bank; its values are already
    // within 1..127, so none is clamped.
    std::array<uint8_t, 512> expected {};
    const auto curve = pattern();
    for (size_t i = 0; i < 256; ++i)
    {
        expected[i] = curve[0][255 - i];
        expected[256 + i] = curve[1][255 - i];
    }
    for (int b = 0; b < 16; ++b)
        want.push_back (block (4, b, expected));
    want.push_back (frame ("14 00 00"));
    EXPECT_EQ (sent(), want);
    // Loading also puts the file's tempo back into the parameters.
    EXPECT_EQ (p.tempo, 120);
    EXPECT_EQ (page->loadingLabel().getText(), "");
    EXPECT_FALSE (page->overlay().isVisible());
    dir.deleteRecursively();
}
