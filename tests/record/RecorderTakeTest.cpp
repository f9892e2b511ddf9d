// A take's way through the recording file: what the recorder saves it loads
// back, and a load followed by a save writes the same bytes.
#include "state/SharedState.h"
#include "record/RecorderFixture.h"
#include "scoreview/Score_cpt.h"

#include <thread>

namespace
{
class RecorderTake : public ::testing::Test, protected CoreRig
{
protected:
    void SetUp() override
    {
        resetSharedState();
        dir = juce::File::createTempFile ("takes");
        ASSERT_TRUE (dir.createDirectory());
        core.setSender (&piano);
        core.setPage (&page);
    }
    void TearDown() override
    {
        core.stopThreads();
        dir.deleteRecursively();
        resetSharedState();
    }

    // Loads the bytes as LOAD does and runs the timer until the replay is over.
    static bool loadAndReplay (RecorderCore& into, const std::vector<uint8_t>& bytes)
    {
        recordingfile::Recording loaded;
        if (! recordingfile::decode (bytes.data(), bytes.size(), loaded))
            return false;
        into.resetBars();
        into.showLoadedBars (std::move (loaded));
        for (int i = 0; i < 10000000 && into.hasPendingWork(); ++i)
            into.tick();
        return ! into.hasPendingWork();
    }

    static std::vector<uint8_t> fileBytes (const juce::File& f)
    {
        std::vector<uint8_t> bytes;
        recordingfile::readFile (f, bytes);
        return bytes;
    }

    juce::File dir;
};

ScoreNote noteAt (int key, int32_t start, int32_t end)
{
    ScoreNote n;
    n.key = key;
    n.startMs = start;
    n.endMs = end;
    return n;
}
} // namespace

// A file at the bar limit replays into the limit itself (its bars and the
// three spares), and SAVE writes it back byte for byte.
TEST_F (RecorderTake, AFileAtTheBarLimitLoadsAndSavesBackUnchanged)
{
    recordingfile::Recording r;
    r.bars.resize (recordingfile::kMaxBars);
    r.bars.front().notes = { noteAt (39, 0, 500) };
    r.bars[(size_t) recordingfile::kMaxBarIndex - 1].notes = { noteAt (40, 500, 1000) };
    for (size_t i = 0; i < (size_t) recordingfile::kMaxBarIndex; ++i)
        r.bars[i].number = (uint32_t) i;
    RecordEvent e;
    e.status = 0x93;
    e.data1 = 60;
    e.data2 = 90;
    r.events = { e };
    r.barIndex = recordingfile::kMaxBarIndex;
    const auto bytes = recordingfile::encode (r.bars, r.events, r.barIndex);

    ASSERT_TRUE (loadAndReplay (core, bytes));
    EXPECT_EQ (core.copyBars().size(), (size_t) recordingfile::kMaxBars);
    const auto file = dir.getChildFile ("limit.recordcorvask");
    ASSERT_TRUE (core.saveTo (file));
    EXPECT_EQ (fileBytes (file), bytes) << "what it saves is what it loaded";

    // One bar index more could never be saved again: refused on load.
    r.barIndex += 1;
    const auto over = recordingfile::encode (r.bars, r.events, r.barIndex);
    recordingfile::Recording refused;
    EXPECT_FALSE (recordingfile::decode (over.data(), over.size(), refused));
}

// A take the loader would refuse is not written: the previous file stays.
TEST_F (RecorderTake, ATakeThatCouldNotLoadIsNotSaved)
{
    const auto file = dir.getChildFile ("take.recordcorvask");
    ASSERT_TRUE (file.replaceWithText ("the previous take"));
    core.appendEvent (0x93, 60, 90);
    core.appendEvent (0xE3, 0, 64); // no message the piano's routing records
    EXPECT_FALSE (core.saveTo (file));
    EXPECT_EQ (file.loadFileAsString(), "the previous take");

    RecorderCore fine { clock, score, clicks };
    fine.appendEvent (0x93, 60, 90);
    ASSERT_TRUE (fine.saveTo (file));
    recordingfile::Recording back;
    const auto bytes = fileBytes (file);
    EXPECT_TRUE (recordingfile::decode (bytes.data(), bytes.size(), back));
}

// Record, save, load, replay, save: the same bytes at every tempo, whether a
// beat is a multiple of 4 ms or not (96 BPM: 625 ms; 137 BPM: 437 ms).
TEST_F (RecorderTake, LoadThenSaveWritesTheSameBytesAtEveryTempo)
{
    for (int bpm : { 20, 96, 97, 120, 137, 163, 280 })
        for (int beats : { 2, 3, 4, 6 })
        {
            SCOPED_TRACE (std::to_string (bpm) + " BPM, " + std::to_string (beats) + " beats");
            RecordClock c;
            RecorderCore rec { c, score, clicks };
            rec.setTempo (bpm);
            rec.setBeatsPerBar (beats);
            const int32_t barLength = rec.barInfo().msPerBeat * beats;
            rec.startRecording();
            rec.clockThread().stop();
            c.state = RecordClock::recording;
            int32_t msClock = 1;
            auto at = [&] (int bar, int32_t ms) {
                c.setBarPosition (bar, ms);
                c.msClock = msClock++;
            };
            auto play = [&] (uint8_t status, uint8_t key) {
                rec.captureNote (status, key);
                rec.captureMessage (0, (uint8_t) (status + 3), key, status == 0x90 ? 90 : 0);
            };
            for (int bar = 0; bar < 3; ++bar)
            {
                // Starts across the whole bar, the bar-line tick included, and one
                // key held over the next bar line.
                for (int32_t ms : { 1, barLength / 3, barLength - barLength / 9, barLength - 1, barLength })
                {
                    at (bar, ms);
                    play (0x90, (uint8_t) (60 + ms % 12));
                }
                at (bar, barLength);
                for (int32_t ms : { 1, barLength / 3, barLength - barLength / 9, barLength - 1 })
                    if (bar < 2)
                        play (0x80, (uint8_t) (60 + ms % 12));
                at (bar + 1, 1);
                rec.tick();
                play (0x80, (uint8_t) (60 + barLength % 12));
            }
            rec.stopRecording();
            const auto saved = rec.encodeRecording();

            RecordClock other;
            RecorderCore back { other, score, clicks };
            back.setTempo (bpm);
            back.setBeatsPerBar (beats);
            ASSERT_TRUE (loadAndReplay (back, saved));
            EXPECT_EQ (back.encodeRecording(), saved);
        }
}

namespace
{
// A score that takes its time over each bar, as a real one does with notes.
struct SlowScore final : ScoreSink
{
    void resetView() override {}
    void addBar (const std::vector<ScoreBar>&, const BarInfo&, int n, int k) override
    {
        if (k == n + 1)
            ++laidOut;
    }
    int scrollToEnd (int) override
    {
        std::this_thread::sleep_for (std::chrono::microseconds (200));
        return 100;
    }
    void scrollToStart() override {}
    void collectBars() override { ++collected; }
    void setViewX (int) override {}
    int laidOut = 0, collected = 0;
};

std::vector<uint8_t> manyBars (uint32_t count)
{
    recordingfile::Recording r;
    r.bars.resize (count + recordingfile::kSpareBars);
    for (uint32_t i = 0; i < count; ++i)
    {
        r.bars[i].number = i;
        r.bars[i].notes = { noteAt ((int) (i % 88), 0, 500) };
    }
    RecordEvent e;
    e.status = 0x93;
    r.events = { e };
    r.barIndex = (int32_t) count;
    return recordingfile::encode (r.bars, r.events, r.barIndex);
}
} // namespace

// STOP ends a replay at once: the recording is whole (PLAY and SAVE have all
// of it), the score keeps what it has shown, and the page is free.
TEST_F (RecorderTake, StopEndsAReplayWithTheRecordingWhole)
{
    const auto bytes = manyBars (2000);
    SlowScore slow;
    RecorderCore rec { clock, slow, clicks };
    recordingfile::Recording loaded;
    ASSERT_TRUE (recordingfile::decode (bytes.data(), bytes.size(), loaded));
    rec.showLoadedBars (std::move (loaded));
    while (slow.laidOut == 0)
        rec.tick();
    EXPECT_TRUE (rec.hasPendingWork());
    EXPECT_GE (slow.laidOut, RecorderCore::kReplayBarsPerTick);
    EXPECT_LT (slow.laidOut, 2000) << "a tick keeps to its time budget";

    const int shown = slow.laidOut;
    rec.stopRecording();
    EXPECT_FALSE (rec.hasPendingWork());
    EXPECT_FALSE (rec.isBusy());
    EXPECT_EQ (rec.timerPeriod(), 0);
    EXPECT_EQ (slow.laidOut, shown) << "the rest goes into the recording, not the score";
    EXPECT_EQ (slow.collected, 1) << "the score's cursor takes what it shows";
    EXPECT_EQ (rec.savedBarIndex(), 2000);
    EXPECT_EQ (rec.encodeRecording(), bytes);
}

// A long file is in within seconds of the timer, however slow the machine:
// at least kReplayBarsPerTick bars each tick.
TEST_F (RecorderTake, ALongFileReplaysInFewTicks)
{
    const uint32_t count = recordingfile::kMaxBarIndex;
    const auto bytes = manyBars (count);
    recordingfile::Recording loaded;
    ASSERT_TRUE (recordingfile::decode (bytes.data(), bytes.size(), loaded));
    core.showLoadedBars (std::move (loaded));
    int ticks = 0;
    while (core.hasPendingWork() && ticks < 1000000)
    {
        core.tick();
        ++ticks;
    }
    EXPECT_LE (ticks, 10 + ((int) count + RecorderCore::kReplayBarsPerTick - 1) / RecorderCore::kReplayBarsPerTick);
    EXPECT_EQ (score.laidOut().size(), (size_t) count);
    EXPECT_EQ (core.encodeRecording(), bytes);
}

namespace
{
struct ResizeCounter final : juce::ComponentListener
{
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override { resizes += wasResized ? 1 : 0; }
    int resizes = 0;
};
} // namespace

// A replay into the real score sizes its content once, not once per bar (each
// resize tells every bar component already there), and places every bar where
// the bar-by-bar layout would.
TEST_F (RecorderTake, AReplaySizesTheScoreOnce)
{
    constexpr int bars = 600;
    Score_cpt view (clock);
    RecorderCore rec { clock, view, clicks };
    const auto bytes = manyBars (bars);
    recordingfile::Recording loaded;
    ASSERT_TRUE (recordingfile::decode (bytes.data(), bytes.size(), loaded));
    rec.showLoadedBars (std::move (loaded)); // a fresh content
    ResizeCounter counter;
    view.getContent()->addComponentListener (&counter);
    while (rec.hasPendingWork())
        rec.tick();
    view.getContent()->removeComponentListener (&counter);

    EXPECT_EQ (counter.resizes, 1);
    const auto& content = *view.getContent();
    const auto& model = content.getModel();
    ASSERT_EQ (content.barComponentCount(), bars);
    EXPECT_EQ (content.getWidth(), model.contentWidth);
    int x = score::ScoreModel::kFirstBarX;
    for (int i = 0; i < bars; ++i)
    {
        ASSERT_EQ (content.barPosition (i).x, x) << "bar " << i;
        ASSERT_EQ (model.sheets()[(size_t) i]->x, x) << "bar " << i;
        x += (int) model.copy()[(size_t) i].width;
    }
    EXPECT_EQ (model.contentWidth, score::ScoreModel::kViewWidth + x - score::ScoreModel::kFirstBarX - (int) model.copy()[bars - 1].width);
    EXPECT_EQ (view.getViewport().getViewPositionX(), 0) << "the replay ends at the start of the score";
}
