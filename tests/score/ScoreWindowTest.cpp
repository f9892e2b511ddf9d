/*
 * Runs the whole program on the record page and checks that a two-bar tune reaches the score
 * identically whether it is loaded from a recording file or played live into the piano port.
 * tuneBars turns kTune into the quantised bars the recorder should keep. expectTheTune compares
 * each bar's layout with both the hand counts in kExpected and layoutBar on those bars, then
 * checks heads and staff lines in a snapshot. SetUp opens the record page and sets the tempo
 * before either test acts.
 */
#include "ScoreTestSupport.h"

#include "pages/RecordWindow.h"
#include "record/RecordingFile.h"
#include "scoreview/Score_cpt.h"
#include "support/ClockFollowingPlayer.h"
#include "support/WholeProgram.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace score;

namespace
{
// At 60 BPM a beat lasts 1000 ms, so a beat position times kBeat gives its time in ms.
constexpr int kTempo = 60, kBeat = 1000;

// Two bars for both hands at 60 BPM, in beats: a chord, beamed eighths and
// sixteenths, accidentals, ledger lines above and below, a tie across the bar
// line and rests.
struct TuneNote
{
    int bar, midi;
    double from, to; // beats within the bar; past 4 continues into the next bar
};
// The C3 (48), held from beat 0 to 5 of bar 1, is the one note that crosses into bar 2.
const TuneNote kTune[] = {
    { 0, 72, 0, 1 },    { 0, 76, 0, 1 },    { 0, 66, 1, 1.5 },  { 0, 67, 1.5, 2 }, { 0, 81, 2, 2.25 }, { 0, 83, 2.25, 2.5 },
    { 0, 84, 2.5, 2.75 }, { 0, 83, 2.75, 3 }, { 0, 48, 0, 5 },    { 1, 74, 0, 2 },   { 1, 70, 2, 3 },     { 1, 71, 3, 4 },
    { 1, 40, 2, 4 },
};

// The bars the recorder keeps for the tune: quantised, the held C3 split at the bar line.
std::vector<ScoreBar> tuneBars()
{
    std::vector<ScoreBar> bars (2);
    for (const auto& n : kTune)
    {
        // Beats to ms: 1.5 becomes 1500.
        const int start = (int) (n.from * kBeat), end = (int) (n.to * kBeat);
        // Only the C3 ends past 4000 ms. It becomes 0–4000 with tie 3 in bar 1 and 0–1000 with tie
        // 2 in bar 2.
        if (end > 4 * kBeat)
        {
            bars[(size_t) n.bar].notes.push_back (scoretest::note (n.midi, start, 4 * kBeat, 3));
            bars[(size_t) n.bar + 1].notes.push_back (scoretest::note (n.midi, 0, end - 4 * kBeat, 2));
        }
        else
            bars[(size_t) n.bar].notes.push_back (scoretest::note (n.midi, start, end));
    }
    // Bar numbers are 0-based here, while the labels checked below show them from 1.
    for (uint32_t b = 0; b < bars.size(); ++b)
        bars[b].number = b;
    return bars;
}

struct ExpectedBar
{
    int filledHeads, hollowHeads, wholeHeads, sharps, flats, naturals, lines, beams, quarterRests;
};
// Counted by hand from the notation: lines are stems, ledger lines and the bar line.
const ExpectedBar kExpected[] = {
    { 8, 0, 1, 1, 0, 0, 7 + 5 + 1, 7, 1 },
    { 3, 2, 0, 0, 1, 1, 5 + 2 + 1, 0, 1 },
};

class ScoreOnTheRecordPage : public WholeProgramTest
{
protected:
    void SetUp() override
    {
        WholeProgramTest::SetUp();
        ASSERT_TRUE (program->openPage (MainWindow::recordPage));
        record = dynamic_cast<RecordWindow*> (main().getPage (MainWindow::recordPage));
        ASSERT_NE (record, nullptr);
        record->tempoPanelChanged ("tempowindowname2", 1, kTempo);
    }

    Score_Viewport_cpt& content() { return *record->recordInto().scoreComponent().getContent(); }

    void expectTheTune()
    {
        auto& c = content();
        ASSERT_GE (c.barComponentCount(), 2);
        const auto bars = tuneBars();
        for (int b = 0; b < 2; ++b)
        {
            SCOPED_TRACE ("bar " + std::to_string (b + 1));
            const auto& items = c.getModel().sheets()[(size_t) b]->getLayout().items;
            const auto& e = kExpected[b];
            using scoretest::countOf;
            EXPECT_EQ (countOf (items, DrawKind::glyph, Glyph::filledHead), e.filledHeads);
            EXPECT_EQ (countOf (items, DrawKind::glyph, Glyph::hollowHead), e.hollowHeads);
            EXPECT_EQ (countOf (items, DrawKind::glyph, Glyph::wholeHead), e.wholeHeads);
            EXPECT_EQ (countOf (items, DrawKind::glyph, Glyph::sharp), e.sharps);
            EXPECT_EQ (countOf (items, DrawKind::glyph, Glyph::flat), e.flats);
            EXPECT_EQ (countOf (items, DrawKind::glyph, Glyph::natural), e.naturals);
            EXPECT_EQ (countOf (items, DrawKind::line), e.lines);
            EXPECT_EQ (countOf (items, DrawKind::beam), e.beams);
            EXPECT_EQ (countOf (items, DrawKind::glyph, Glyph::quarterRest), e.quarterRests);
            // The drawn items must equal, item for item, a fresh layoutBar of the same notes with
            // the page's bar info.
            EXPECT_EQ (items, layoutBar (bars[(size_t) b].notes, record->recordInto().barInfo(), {}).items) << "the tune's own bar";
            EXPECT_EQ (c.barComponent (b)->barNumberLabel().getText(), juce::String (b + 1));
        }
        EXPECT_EQ (c.getModel().tiesMeeting (0, c.getWidth()).size(), 1u) << "the held C3 across the bar line";

        const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
        for (int b = 0; b < 2; ++b)
        {
            for (const auto& item : c.getModel().sheets()[(size_t) b]->getLayout().items)
                if (item.kind == DrawKind::glyph && (item.glyph == Glyph::filledHead || item.glyph == Glyph::hollowHead || item.glyph == Glyph::wholeHead))
                {
                    int dark = 0;
                    for (int y = item.y; y < item.y + item.h; ++y)
                        for (int x = item.x; x < item.x + item.w; ++x)
                            dark += image.getPixelAt (x + c.barPosition (b).x, y).getBrightness() < 0.5f ? 1 : 0;
                    EXPECT_GT (dark, 4) << "head at " << item.x << "," << item.y << " of bar " << b + 1;
                }
        }
        // Staff lines are checked 3 px in from each end and at x 300.
        for (int y : { 112, 120, 128, 136, 144, 238, 246, 254, 262, 270 })
            for (int x : { 3, 300, c.getWidth() - 3 })
                EXPECT_LT (image.getPixelAt (x, y).getBrightness(), 0.5f) << "staff line at " << x << "," << y;
    }

    RecordWindow* record = nullptr;
};
} // namespace

TEST_F (ScoreOnTheRecordPage, ALoadedRecordingIsDrawnBarByBar)
{
    const auto file = juce::File::createTempFile (".recordcorvask");
    // Writes tuneBars() as a recording file for the load button to read.
    ASSERT_TRUE (recordingfile::writeFileSafely (file, recordingfile::encode (tuneBars(), {}, 2)));
    // Replaces the file chooser so the load button receives this file without a dialog.
    record->chooseFile = [file] (bool, std::function<void (const juce::File&)> chosen) { chosen (file); };
    program->click (record->button ("load"));

    // Waits, with a limit of 30000, until both bars are shown and the page is no longer busy; only
    // then is the file deleted.
    ASSERT_TRUE (pumpUntil ([this] { return content().barComponentCount() >= 2 && ! record->isBusy(); }, 30000));
    file.deleteFile();
    // No message box may be left open; if one is, its text is printed.
    EXPECT_EQ (WholeProgram::openBox(), nullptr) << WholeProgram::openBoxText();
    EXPECT_FALSE (content().getModel().checkpoints().empty()) << "the replay ends by collecting the cursor's checkpoints";
    EXPECT_EQ (record->recordInto().scoreComponent().getViewport().getViewPositionX(), 0) << "and returns to the start";
    expectTheTune();
}

TEST_F (ScoreOnTheRecordPage, TheTunePlayedLiveGivesTheSameBars)
{
    // On grid times, a little late and released a little early, as a player would.
    std::vector<ClockFollowingPlayer::Cue> cues;
    // Each tune note becomes a cue at its absolute time, (bar × 4 + beat) × 1000 ms, so the C3
    // stays a single cue from 0 to 5000.
    for (const auto& n : kTune)
        ClockFollowingPlayer::note (cues, (int) ((n.bar * 4 + n.from) * kBeat), (int) ((n.bar * 4 + n.to) * kBeat), n.midi);
    ClockFollowingPlayer player (ports->piano, cues, 4 * kBeat);
    program->click (record->button ("record"));
    // Waits until every cue has been sent and recording has reached bar 2.
    ASSERT_TRUE (pumpUntil ([this, &player] { return player.done() && record->recordInto().recordingBar() >= 2; }, 30000));
    program->click (record->button ("stop"));
    // Stopping is complete once the shared record clock is idle.
    ASSERT_TRUE (pumpUntil ([] { return recordClock.state.load() == RecordClock::idle; }));

    const auto recorded = record->recordInto().copyBars();
    const auto expected = tuneBars();
    ASSERT_GE (recorded.size(), 2u);
    for (size_t b = 0; b < 2; ++b)
    {
        // Each bar must hold the same number of notes, and each expected note must be found in any
        // order by key, start, end and tie; clockMs and channel are not compared.
        ASSERT_EQ (recorded[b].notes.size(), expected[b].notes.size()) << "bar " << b + 1;
        for (const auto& n : expected[b].notes)
            EXPECT_TRUE (std::any_of (recorded[b].notes.begin(), recorded[b].notes.end(), [&] (const ScoreNote& r) {
                return r.key == n.key && r.startMs == n.startMs && r.endMs == n.endMs && r.tie == n.tie;
            })) << "bar " << b + 1 << " key " << n.key << " " << n.startMs << ".." << n.endMs;
    }
    expectTheTune();
}
