#include "pages/RecordWindow.h"
#include "support/LinkFixture.h"
#include "support/PianoPerformer.h"

#include <set>

// A MIDI feeder thread, the real clock thread, the recorder's timer and the
// piano's reports on the message thread, all at once for a few seconds.
class RecorderStress : public ConnectedLink
{
};

TEST_F (RecorderStress, EveryNoteOnceInItsBarAndEventsInTimeOrder)
{
    RecordWindow page;
    page.setMidiLink (link.get());
    link->recordPage = &page;
    auto& recorder = page.recordInto();
    recorder.setBeatsPerBar (2);
    recorder.setTempo (240); // 250 ms beats, 500 ms bars: many bar lines
    const int barLength = 500;

    std::vector<PianoPerformer::Cue> cues;
    std::vector<int> keys;
    // Cue times count from the clock's own start of the recording.
    for (int i = 0; i * 23 < 2400; ++i)
    {
        const double t = 100 + i * 23;
        const int key = 21 + (i * 7) % 88;
        keys.push_back (key);
        PianoPerformer::note (cues, t, t + 15, key, 60 + i % 60, i % 2);
        if (i % 13 == 0)
            PianoPerformer::controller (cues, t + 5, 64, (i / 13) % 2 == 0 ? 127 : 0);
    }
    int reports = 0;
    for (double t = 150; t < 2500; t += 250, ++reports)
        cues.push_back ({ t, hex ("F0 MFR 32 03 00 " + juce::String::toHexString (reports + 1).paddedLeft ('0', 2).toStdString() + " F7") });

    page.recordInitialSettings();
    recorder.startRecording();
    // The player starts when the clock has counted in, however late the
    // clock thread itself started; the recorder's timer runs meanwhile.
    auto pumpUntil = [] (auto condition) {
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        while (! condition() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        return condition();
    };
    ASSERT_TRUE (pumpUntil ([] { return recordClock.state.load() == RecordClock::recording; }));
    PianoPerformer performer (piano);
    performer.play (cues);
    ASSERT_TRUE (pumpUntil ([&] { return performer.isDone(); }));
    performer.finish();
    link->deliverPendingMessages();
    recorder.stopRecording();
    ASSERT_EQ (recordClock.state.load(), RecordClock::idle);

    // Every note-on arrived once, in the order played, and every event is in time order.
    const auto events = recorder.copyEvents();
    std::vector<int> noteOns;
    int reportEvents = 0;
    for (size_t i = 0; i < events.size(); ++i)
    {
        if (i > 0)
            ASSERT_LE (events[i - 1].timeMs, events[i].timeMs) << "event " << i;
        if ((events[i].status & 0xF0) == 0x90)
            noteOns.push_back (events[i].data1);
        if (events[i].status == 0xB3 && events[i].data1 == 7 && events[i].timeMs > 0)
            ++reportEvents;
    }
    EXPECT_EQ (noteOns, keys);
    EXPECT_EQ (reportEvents, reports);

    // Each score note once, in the bar its clock time falls in.
    const auto bars = recorder.copyBars();
    std::set<std::pair<int32_t, int32_t>> clocks; // clock time and key: a late feeder may send two keys in one ms
    size_t shown = 0;
    for (size_t b = 0; b < bars.size(); ++b)
        for (auto& n : bars[b].notes)
        {
            if (n.clockMs < 0)
                continue; // a tie carried from the bar before
            ++shown;
            EXPECT_TRUE (clocks.insert ({ n.clockMs, n.key }).second) << "key " << n.key << " at " << n.clockMs << " twice";
            // The bar line's tick repeats a clock value: the last of one bar, the first of the next.
            const auto bar = (int) b, fromClock = (n.clockMs - 1) / (barLength - 1), fromClockBefore = (n.clockMs - 2) / (barLength - 1);
            EXPECT_TRUE (bar == fromClock || bar == fromClockBefore) << "note at " << n.clockMs << " in bar " << b;
            EXPECT_GE (n.key, 0);
            EXPECT_LE (n.key, 87);
        }
    // Short notes struck just before a bar line go at quantising; the rest stay.
    EXPECT_GE (shown * 10, keys.size() * 8) << shown << " of " << keys.size();
}
