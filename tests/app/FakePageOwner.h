#pragma once

#include "base/PageOwner.h"

#include <vector>

// Stands where the page container would: records what a page asks of it.
struct FakePageOwner final : PageOwner
{
    void setMainMenuHidden (bool hidden) override { menuHidden.push_back (hidden); }
    void showWarning (const juce::String& message) override { warnings.add (message); }
    bool isBusy() const override { return busy; }

    std::vector<bool> menuHidden; // every call, in order
    juce::StringArray warnings;
    bool busy = false;
};
