#include "state/RecordClock.h"
#include "support/LinkFixture.h"

#include <atomic>
#include <set>
#include <thread>

// The piano's messages arrive on a thread of their own, as from a MIDI
// device, while the message thread parses, acknowledges and sends.
using ThreadedDelivery = ConnectedLink;

TEST_F (ThreadedDelivery, ReportsFromTheInputThreadAreParsedInOrderOnTheMessageThread)
{
    recordClock.state = RecordClock::recording;

    constexpr int rounds = 500;
    std::atomic<bool> done { false };
    std::thread input ([&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            piano.sendReport (0x03, 0x00, i & 0x7F);                  // main volume
            piano.send ({ 0x90, (uint8_t) (i & 0x7F), 0x40 });         // a note for the recorder
            for (auto& p : SimulatedPiano::splitIntoPieces (SimulatedPiano::frame ({ 0x0E, 0x01, 32,
                     'M', 'o', 'd', 'e', 'l', ' ', 'n', 'a', 'm', 'e', ' ', 't', 'h', 'a', 't', ' ', 'c', 'o', 'm', 'e', 's', ' ',
                     'i', 'n', ' ', 'p', 'i', 'e', 'c', 'e', 's', '!' }), 17))
                piano.send (p);
        }
        piano.sendReport (0x03, 0x01, 0x55); // the last word
        done = true;
    });

    // Meanwhile the message thread keeps sending to the piano.
    int sentHere = 0;
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (! (done && pianoParameters.volumeSplit == 0x55) && juce::Time::getMillisecondCounter() < end)
    {
        link->sendParameter (pid::panMain, sentHere++ % 10);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    input.join();
    link->deliverPendingMessages();

    EXPECT_EQ (pianoParameters.volumeSplit, 0x55);
    EXPECT_EQ (pianoParameters.volumeMain, (rounds - 1) & 0x7F);
    EXPECT_EQ (pianoCatalogue.modelName, "Model name that comes in pieces!");

    // Volumes reached the voice page in the order they were sent.
    int expected = 0;
    for (auto& c : pages.named ("voice"))
        if (c.a == 6)
            EXPECT_EQ (c.b, (expected++) & 0x7F);
    EXPECT_EQ (expected, rounds);
    EXPECT_EQ (pages.named ("note").size(), (size_t) rounds);
    // Every frame sent from the message thread meanwhile reached the piano whole.
    const auto frames = piano.received();
    ASSERT_EQ ((int) frames.size(), sentHere);
    for (int i = 0; i < sentHere; ++i)
        EXPECT_EQ (frames[(size_t) i], SimulatedPiano::frame ({ 0x08, 0x07, (uint8_t) (64 + i % 10) }));

    recordClock.state = 0;
}

namespace
{
// A recorder that notes which thread each call came from.
struct ThreadNotingRecorder final : RecordPageTarget
{
    using Call = RecordingPages::Call;

    void recordControllerEvent (uint8_t tag, uint8_t status, uint8_t d1, uint8_t d2) override { add ({ "ctrl", tag, status, d1, d2 }); }
    void recordIncomingNote (uint8_t status, uint8_t key) override { add ({ "note", status, key }); }

    void add (Call c)
    {
        const std::lock_guard<std::mutex> l (lock);
        calls.push_back (std::move (c));
        threads.insert (std::this_thread::get_id());
    }

    std::mutex lock;
    std::vector<Call> calls;
    std::set<std::thread::id> threads;
};
} // namespace

TEST_F (ThreadedDelivery, TheRecorderHearsReportsNotesAndControllersInArrivalOrderOnTheInputThread)
{
    ThreadNotingRecorder recorder;
    link->recordPage = &recorder; // before the piano's thread starts
    recordClock.state = RecordClock::recording;

    constexpr int rounds = 300;
    std::vector<RecordingPages::Call> expected;
    std::atomic<bool> done { false };
    std::thread::id inputThread;
    std::thread input ([&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            const auto v = (uint8_t) (i & 0x7F), key = (uint8_t) (21 + i % 88);
            piano.sendReport (0x03, 0x00, v);           // main volume
            piano.send ({ 0x90, key, 0x40 });            // a note
            piano.sendReport (0x08, 0x02, v);           // split tuning: three controllers
            piano.send ({ 0xB0, 0x40, 0x7F });           // the pedal
        }
        done = true;
    });
    inputThread = input.get_id();
    for (int i = 0; i < rounds; ++i)
    {
        const int v = i & 0x7F, key = 21 + i % 88;
        expected.insert (expected.end(), { { "ctrl", 6, 0xB3, 7, v }, { "note", 0x90, key }, { "ctrl", 0, 0x93, key, 0x40 },
                                           { "ctrl", 30, 0xB4, 101, 0 }, { "ctrl", 31, 0xB4, 100, 1 }, { "ctrl", 32, 0xB4, 6, v },
                                           { "ctrl", 0, 0xB3, 64, 127 } });
    }

    // Meanwhile the message thread parses what was queued.
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (! done && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    input.join();
    link->deliverPendingMessages();

    EXPECT_EQ (recorder.calls, expected);
    EXPECT_EQ (recorder.threads, (std::set<std::thread::id> { inputThread })) << "every recorder call on the input thread";
    EXPECT_EQ (pianoParameters.tuneSplit, ((rounds - 1) & 0x7F) - 64) << "the message thread still stores the reports";
    recordClock.state = 0;
    link->recordPage = &pages;
}

TEST_F (ThreadedDelivery, AFloodOfCatalogueFramesLeavesTheMessageThreadFree)
{
    // 0E 03 00 7F 7F asks for 16,383 voice placeholders: a device that sends
    // it without end must not hold the message thread.
    constexpr int floodLimit = 2000000;
    std::atomic<bool> stop { false }, markerRan { false };
    std::atomic<int> sent { 0 }, sentWhenMarkerRan { -1 };
    juce::WaitableEvent queueFull;
    std::thread flood ([&]
    {
        const Bytes frames[] = { SimulatedPiano::frame (hex ("0E 03 00 7F 7F")), SimulatedPiano::frame (hex ("0E 05 00 7F 7F")),
                                 SimulatedPiano::frame (hex ("0E 03 00 7F 7E")) };
        for (int i = 0; i < floodLimit && ! stop; ++i)
        {
            piano.send (frames[i % 3]);
            if (++sent == (int) MidiInOut::maxPending + 1)
                queueFull.signal();
        }
        queueFull.signal();
    });

    // Once the link's queue is full, the message thread is asked to do
    // something else; it must get to it while the flood goes on.
    EXPECT_TRUE (queueFull.wait (20000));
    juce::MessageManager::callAsync ([&]
    {
        sentWhenMarkerRan = sent.load();
        markerRan = true;
    });
    const auto end = juce::Time::getMillisecondCounter() + 60000;
    while (! markerRan && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    stop = true;
    flood.join();

    EXPECT_TRUE (markerRan);
    EXPECT_LT (sentWhenMarkerRan.load(), floodLimit) << "the message thread was held until the flood ended";

    // What the flood asked for is there once it has been read.
    link->deliverPendingMessages();
    const auto& cat = pianoCatalogue;
    EXPECT_EQ ((int) cat.voiceNames.size(), cat.voiceCount);
    EXPECT_EQ (cat.voiceNames.back(), "Voice  " + std::to_string (cat.voiceCount));
    EXPECT_EQ (cat.styleNames.size(), 16383u);
    EXPECT_EQ (cat.styleNames[16382], "Style  16383");
}

// The fixture's sent() reads and empties the piano's log in one step: what
// another thread sends meanwhile is never lost between the two.
TEST_F (ThreadedDelivery, TheFixtureLosesNothingSentWhileItReadsThePianosLog)
{
    constexpr int sends = 20000;
    std::atomic<bool> done { false };
    std::thread sender ([&]
    {
        for (int i = 0; i < sends; ++i)
            link->sendRaw (0x93, (uint8_t) (i & 0x7F), 90);
        done = true;
    });
    size_t seen = 0;
    while (! done)
        seen += sent().size();
    sender.join();
    seen += sent().size();
    EXPECT_EQ (seen, (size_t) sends);
}
