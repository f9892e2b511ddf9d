/*
 * Saves and loads the global page's settings file through the GlobalPage fixture, then checks
 * where the values land: the parameter slots, the page's controls, the user curve bank and the
 * voice page's recorded calls. A load also starts a sync with the piano, shown by the loading
 * label. The tests cover several keyboard mode bytes that must reload to the same 7-bit value.
 * They also check that a file for another model, a truncated file and an unwritable destination
 * each give one "File error" warning and leave the state and the old file as they were.
 */
#include "GlobalPageFixture.h"

#include "settings/PianoSettingsFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Each test works inside its own fresh directory, removed when the test ends.
struct TempDir
{
    TempDir() { dir.createDirectory(); }
    ~TempDir()
    {
        // One test makes the directory read-only (0555); write permission has to come back before
        // the recursive delete can remove what is inside.
        chmod (dir.getFullPathName().toRawUTF8(), 0755);
        dir.deleteRecursively();
    }
    // The member initialiser runs before the constructor body, so createTempFile has already
    // picked an unused path when the constructor turns it into a directory.
    juce::File dir = juce::File::createTempFile ("global-page");
};

// Reads the whole file so a save can be compared byte for byte with an earlier one.
juce::MemoryBlock contentsOf (const juce::File& f)
{
    juce::MemoryBlock m;
    f.loadFileAsData (m);
    return m;
}
} // namespace

TEST_F (GlobalPage, ASavedFileLoadsBackIntoTheSlotsAndThePages)
{
    TempDir t;
    // The model name is written into the file, and a load checks it against the catalogue, so it
    // must be set before saving.
    pianoCatalogue.modelName = "Lumivelle 300";
    pianoParameters.volumeSplit = 77;
    pianoParameters.tempo = 120;
    // Both the page and the slot are put to local off, so after the reload the caption check shows
    // the value came from the file.
    page->applyParameter (pid::localControl, 0);
    pianoParameters.localControl = 0;
    pianoParameters.eqTrebleGain = 4;
    velocityCurveBanks.userCurve (3)[1].fill (66);
    const auto file = t.dir.getChildFile ("mine.corvasksave");
    page->saveSettingsTo (file);
    ASSERT_TRUE (warnings.isEmpty());
    // The saved file has a fixed size of 692 bytes; the write-failure test checks the same size.
    ASSERT_EQ (file.getSize(), 692);

    // Everything changes, then the file comes back.
    pianoParameters.volumeSplit = 1;
    pianoParameters.tempo = 0;
    pianoParameters.localControl = 1;
    page->applyParameter (pid::localControl, 1);
    pianoParameters.eqTrebleGain = 0;
    velocityCurveBanks.userCurve (3)[1].fill (1);
    // Drops the voice page calls recorded so far, so the checks below see only those the load
    // makes.
    pages.take();
    page->loadSettingsFrom (file);
    EXPECT_TRUE (warnings.isEmpty());
    EXPECT_EQ (pianoParameters.volumeSplit, 77);
    EXPECT_EQ (pianoParameters.tempo, 120);
    EXPECT_EQ (pianoParameters.localControl, 0);
    EXPECT_EQ (page->localCaption().getText(), "LOCAL: OFF");
    EXPECT_EQ (page->eqSlider (2).getValue(), 4.0);
    EXPECT_EQ (velocityCurveBanks.userCurve (3)[1][9], 66);
    const auto voiceCalls = pages.named ("voice");
    ASSERT_FALSE (voiceCalls.empty());
    // The voice page's first call after a load is its main voice, and the loaded split of 77 comes
    // later among the calls.
    EXPECT_EQ (voiceCalls.front(), (RecordingPages::Call { "voice", pid::voiceMain, pianoParameters.voiceMain }));
    EXPECT_NE (std::find (voiceCalls.begin(), voiceCalls.end(), RecordingPages::Call { "voice", pid::volumeSplit, 77 }), voiceCalls.end());
    EXPECT_EQ (page->loadingLabel().getText(), "LOADING...") << "the sync has begun";

    // Without a piano to send to, the values still arrive but nothing waits.
    pianoLink.pianoConnected = false;
    page->setLoadingLabel (false);
    pianoParameters.volumeSplit = 1;
    page->loadSettingsFrom (file);
    EXPECT_EQ (pianoParameters.volumeSplit, 77);
    EXPECT_EQ (page->loadingLabel().getText(), "") << "no sync, so no LOADING left standing";
    EXPECT_FALSE (page->overlay().isVisible());
}

// The piano's values are 7-bit: a mode byte with bit 7 set must load to what
// saves and reloads unchanged, whatever the chord flag says.
TEST_F (GlobalPage, ALoadedFileSavesAndReloadsToTheSameSettings)
{
    TempDir t;
    pianoCatalogue.modelName = "Lumivelle 300";
    // Mode bytes with bit 7 set (0xC0, 0x8C, 0xFF) and with it clear (0x0C, 0x41), each paired
    // with one of the two chord flag values.
    struct Case { uint8_t mode; int32_t chordOff; };
    for (const Case c : { Case { 0xC0, 0 }, Case { 0xC0, 1 }, Case { 0x8C, 0 }, Case { 0xFF, 1 }, Case { 0x0C, 0 }, Case { 0x41, 1 } })
    {
        const juce::String what = juce::String::toHexString ((int) c.mode) + " chord off " + juce::String (c.chordOff);
        // The file is encoded straight from a copy of the block, so a mode byte the page would
        // never save still reaches the file.
        auto block = pianoParameters;
        block.keyboardMode = c.mode;
        block.chordOff = c.chordOff;
        const auto first = t.dir.getChildFile ("first.corvasksave"), again = t.dir.getChildFile ("again.corvasksave");
        ASSERT_TRUE (PianoSettingsFile::save (first, PianoSettingsFile::encode (block, velocityCurveBanks.userCurve (3), "Lumivelle 300")));

        page->loadSettingsFrom (first);
        const auto loaded = pianoParameters;
        // Whatever the file held, the loaded mode is 7-bit.
        EXPECT_LT (loaded.keyboardMode, 128) << what;
        page->saveSettingsTo (again);
        page->loadSettingsFrom (again);
        EXPECT_EQ (pianoParameters.keyboardMode, loaded.keyboardMode) << what;
        EXPECT_EQ (pianoParameters.chordOff, loaded.chordOff) << what;
        // A reloaded file saved a second time must give the same bytes, so the load-save cycle has
        // settled after one round.
        const auto saved = contentsOf (again);
        page->saveSettingsTo (again);
        EXPECT_EQ (contentsOf (again), saved) << what << ": the reloaded settings save as they loaded";
    }
    EXPECT_TRUE (warnings.isEmpty());
}

TEST_F (GlobalPage, AFileFromAnotherPianoOrTooShortIsAFileErrorAndChangesNothing)
{
    TempDir t;
    // The catalogue's model "ABC" is a prefix of the file's "ABCDEF", so the name must match in
    // full, not just at its start.
    pianoCatalogue.modelName = "ABC";
    const auto other = t.dir.getChildFile ("other.corvasksave");
    pianoParameters.volumeMain = 10;
    auto bytes = PianoSettingsFile::encode (pianoParameters, velocityCurveBanks.userCurve (3), "ABCDEF");
    other.replaceWithData (bytes.data(), bytes.size());
    const auto shortFile = t.dir.getChildFile ("short.corvasksave");
    bytes = PianoSettingsFile::encode (pianoParameters, velocityCurveBanks.userCurve (3), "ABC");
    // Only the first 100 bytes of a file for the right model are written, so the only fault is its
    // length.
    shortFile.replaceWithData (bytes.data(), 100);

    // The slot changes after encoding, so a load that got through would show up as a difference
    // from the copy taken next.
    pianoParameters.volumeMain = 99;
    const auto before = pianoParameters;
    const auto curves = velocityCurveBanks.presets;
    pages.take();
    for (const auto& f : { other, shortFile })
    {
        warnings.clear();
        page->loadSettingsFrom (f);
        EXPECT_EQ (warnings, juce::StringArray ("File error")) << f.getFileName();
        // The whole parameter block is compared byte for byte, not just the one slot.
        EXPECT_EQ (std::memcmp (&pianoParameters, &before, sizeof (before)), 0) << f.getFileName();
        EXPECT_EQ (velocityCurveBanks.presets, curves);
        EXPECT_TRUE (pages.take().empty());
        EXPECT_TRUE (sent().empty());
    }

    warnings.clear();
    // A missing file and an empty juce::File both return without a warning.
    page->loadSettingsFrom (t.dir.getChildFile ("missing.corvasksave"));
    page->loadSettingsFrom (juce::File());
    EXPECT_TRUE (warnings.isEmpty()) << "a missing file or a cancelled chooser says nothing";
}

TEST_F (GlobalPage, ASaveThatCannotBeWrittenKeepsTheOldFileAndSaysSo)
{
    TempDir t;
    const auto file = t.dir.getChildFile ("kept.corvasksave");
    page->saveSettingsTo (file);
    const auto old = contentsOf (file);
    // A first save works, so the failures below have a file on disk that they must not touch.
    ASSERT_EQ (old.getSize(), 692u);

    // A folder where the file should go cannot be replaced.
    const auto folder = t.dir.getChildFile ("folder.corvasksave");
    // A file inside the folder makes the target path a non-empty directory that a save cannot
    // replace.
    folder.getChildFile ("inside").create();
    page->saveSettingsTo (folder);
    EXPECT_EQ (warnings, juce::StringArray ("File error"));
    EXPECT_TRUE (folder.getChildFile ("inside").existsAsFile());

    warnings.clear();
    // The parent folder does not exist, so the file cannot be created.
    page->saveSettingsTo (t.dir.getChildFile ("no such folder").getChildFile ("x.corvasksave"));
    EXPECT_EQ (warnings, juce::StringArray ("File error"));

    if (geteuid() != 0) // permissions do not stop root
    {
        warnings.clear();
        // Makes the directory read-only; TempDir's destructor opens it up again before deleting.
        chmod (t.dir.getFullPathName().toRawUTF8(), 0555);
        // A changed value means a save that got through would write different bytes from the old
        // file.
        pianoParameters.volumeMain = 3;
        page->saveSettingsTo (file);
        EXPECT_EQ (warnings, juce::StringArray ("File error"));
        EXPECT_EQ (contentsOf (file), old);
    }
    // This check also runs as root, where the read-only step is skipped and the file is left
    // alone.
    EXPECT_EQ (contentsOf (file), old);
}
