#include "record/RecordClock.h"
#include "support/LinkFixture.h"

#include <atomic>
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
