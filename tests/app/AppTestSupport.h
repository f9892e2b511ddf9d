#pragma once

#include "EmbeddedResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace apptest
{
// Runs everything already waiting in the message queue: the queue is handled
// in order, so once a marker posted now has run, so has all that came before.
inline bool deliverPendingMessages (int timeoutMs = 30000)
{
    auto done = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([done] { *done = true; });

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! *done && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return *done;
}

// Pumps the loop until the condition holds. The bound is reached only when a
// test fails, so it is generous: a loaded machine under the sanitizers is slow.
template <typename Condition>
bool pumpUntil (Condition condition, int timeoutMs = 30000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return condition();
}

// Answers every warning box showing with its OK button, as a player would,
// and returns each as "title: text", the oldest first.
inline juce::StringArray answerWarningBoxes()
{
    juce::StringArray seen;
    while (auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()))
    {
        // The box describes itself as "title. text".
        const auto title = box->getName();
        seen.insert (0, title + ": " + box->getDescription().fromFirstOccurrenceOf (title + ". ", false, false));
        juce::Component::SafePointer<juce::Component> shown (box);
        box->triggerButtonClick ("OK");
        if (!pumpUntil ([&] { return shown == nullptr || !shown->isCurrentlyModal(); }))
        {
            seen.add ("a box that OK does not close");
            break;
        }
    }
    return seen;
}

// Draws every font in the committed face, so that what is painted does not
// depend on the fonts of the machine that runs the tests.
struct EmbeddedFaceLookAndFeel final : juce::LookAndFeel_V4
{
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override { return face; }

    // A member, not a static: JUCE's caches let go of it at shutdown, before
    // the leak detectors count what is left.
    juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor (EmbeddedResources::DejaVuSansBold_ttf,
                                                                        (size_t) EmbeddedResources::DejaVuSansBold_ttfSize);
};

struct ScopedEmbeddedFace
{
    ScopedEmbeddedFace() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~ScopedEmbeddedFace() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    EmbeddedFaceLookAndFeel lookAndFeel;
};

inline bool isNear (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance
        && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace apptest
