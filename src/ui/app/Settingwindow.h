#pragma once

#include "base/Dataclass.h"
#include "base/PageOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The About page: title, version line and privacy statement, with a back
// button to the main menu. Built once and hidden by its owner. Message thread.
class Settingwindow final : public juce::Component,
                            private juce::Button::Listener
{
public:
    static const juce::String privacyAddress;

    Settingwindow();
    ~Settingwindow() override;

    // "App Version: " and the application's version.
    static juce::String versionText();
    // The statement, its 22 trailing spaces, a line break, then the address.
    static juce::String privacyText();

    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    const juce::Label& getVersionLabel() const noexcept { return versionLabel; }
    const juce::Label& getPrivacyLabel() const noexcept { return privacyLabel; }
    juce::Button& getBackButton() noexcept { return backButton; }

    PageOwner* owner = nullptr; // the page container; not owned

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void buttonClicked (juce::Button*) override;
    static void styleLabel (juce::Label&);

    Dataclass data;
    juce::Label titleLabel { "new label", "About" };
    juce::ImageButton backButton { "new button" };
    juce::Label versionLabel { "new label" };
    juce::Label privacyLabel { "new label" };
    std::unique_ptr<juce::Drawable> background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Settingwindow)
};
