#pragma once

#include <juce_core/juce_core.h>

// What every page needs of the page container that holds it. Message thread.
class PageOwner
{
public:
    virtual ~PageOwner() = default;

    // false shows the main menu again (a page's home or back button).
    virtual void setMainMenuHidden (bool hidden) = 0;

    // An asynchronous box titled "Warning" with the one text and an OK button.
    virtual void showWarning (const juce::String& message) = 0;

    // True while a count-in, recording, playback or lesson runs, or the record
    // page has work the clock does not show yet (a pre-send, a replay): the
    // player may not change pages.
    virtual bool isBusy() const = 0;
};
