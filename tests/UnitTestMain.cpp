#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The link and the pages post to the message thread, so every unit test runs
// with a message manager; this thread is its message thread.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
