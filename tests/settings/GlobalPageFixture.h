#pragma once

#include "app/AppTestSupport.h"
#include "app/FakePageOwner.h"
#include "state/VelocityCurveBanks.h"
#include "pages/globalwindow.h"
#include "support/LinkFixture.h"
#include "support/PressAtOnce.h"

// The global page on a link to a silent piano that is connected and may be
// sent to; its warnings and questions are written down instead of shown.
class GlobalPage : public ConnectedLink
{
protected:
    void SetUp() override
    {
        ConnectedLink::SetUp();
        velocityCurveBanks.makeLinear();
        page = std::make_unique<globalwindow>();
        page->link = link.get();
        page->voicePage = &pages;
        link->globalPage = page.get();
        page->owner = &owner;
        page->askYesNo = [this] (int id, const juce::String& question) { questions.add (juce::String (id) + ": " + question); };
        sent();
    }

    void TearDown() override
    {
        page.reset();
        ConnectedLink::TearDown();
    }

    void click (juce::Button& b)
    {
        b.triggerClick();
        apptest::deliverPendingMessages();
    }

    static std::string frame (const std::string& body) { return toHex (hex ("F0 MFR 32 " + body + " F7")); }

    std::unique_ptr<globalwindow> page;
    FakePageOwner owner;
    juce::StringArray& warnings = owner.warnings;
    juce::StringArray questions;
};
