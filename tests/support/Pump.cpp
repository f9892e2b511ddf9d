/*
 * Runs the message loop in 5 ms slices until a condition holds or the deadline passes; flushing
 * the queue waits on a marker posted behind everything already queued.
 */
#include "support/Pump.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

bool deliverPendingMessages (int timeoutMs)
{
    // Shared, so the marker's flag stays valid even if it runs after a timeout has returned.
    auto done = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([done] { *done = true; });
    return pumpUntil ([done] { return done->load(); }, timeoutMs);
}
