#pragma once

#include "app/Application.h"
#include "app/MainWindow.h"
#include "link/MidiPorts.h"
#include "support/PianoPorts.h"
#include "support/Pump.h"
#include "widgets/combox_floatinf_windows.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The whole program with a piano behind fake ports, driven the way a player
// drives it: every press goes in at the window system's side of the window
// under it, so hit-testing, modal boxes and overlapping components decide
// who gets it. Needs a display.
class WholeProgram final
{
public:
    // The simulated piano behind the program's ports.
    WholeProgram();
    explicit WholeProgram (std::unique_ptr<MidiPorts> ports);
    // Closes the boxes left open, then the window, then forgets the shared state.
    ~WholeProgram();

    // The piano identified and the main menu up.
    bool waitForMainMenu();
    // A click on the page's main-menu button (Global and About have their own).
    bool openPage (int page);

    NewProjectApplication::MainWindow& window() { return *topLevel; }
    MainWindow& main() { return topLevel->content().pageContainer(); }
    // Ends the program now, as the window's close would; later calls find no window.
    void close();
    bool isOpen() const { return topLevel != nullptr; }

    // Mouse down and up at the middle of what is visible of `c`.
    void click (juce::Component& c);
    // Mouse down and up at a point of the top-level window.
    void clickAt (juce::Point<int> inWindow);
    // Mouse down and up at a point of `c`, in its own coordinates.
    void clickAt (juce::Component& c, juce::Point<int> inComponent);
    // A click on the visible row `row` of a pick list.
    void clickRow (combox_floatinf_windows& list, int row);
    // Press at `from`, move in steps, release at `to`; both in `c`'s coordinates.
    // `afterEachStep` runs after the press and after each move (else the loop is pumped briefly).
    void drag (
        juce::Component& c, juce::Point<int> from, juce::Point<int> to, int steps = 8, const std::function<void()>& afterEachStep = {});
    // The same with the right button held.
    void rightDrag (juce::Component& c, juce::Point<int> from, juce::Point<int> to, int steps = 8);
    // A right-button press and release at a point of `c`, in its own coordinates.
    void rightClickAt (juce::Component& c, juce::Point<int> inComponent);
    // The pointer moved, no button held, to a point of `c` in its own coordinates.
    void moveTo (juce::Component& c, juce::Point<int> inComponent);
    // Opens the combo's menu with a click and clicks the item of that text in
    // the menu's own window. Fails the test (and returns false) when the menu
    // does not open, lacks the item or stays open.
    bool choose (juce::ComboBox& combo, const juce::String& itemText);
    // The open popup menu's window on the desktop, or null.
    static juce::Component* openMenu();
    // Wheel notches over the visible middle of `c`; positive turns away from the player.
    void wheel (juce::Component& c, int notches);
    // A key to whatever holds the keyboard focus.
    void key (const juce::KeyPress& k);

    // The message box on screen, or null.
    static juce::AlertWindow* openBox();
    // "Title. Message" of the box on screen; empty when none is open.
    static juce::String openBoxText();
    // Clicks the open box's button of that text and waits for the box to go.
    // Fails the test (and returns false) when there is no box or no such button.
    bool answer (const juce::String& buttonText);
    // A key pressed and released while the open box has the keyboard, given
    // to the box's own window as the desktop gives it, then waits for the box
    // to go. Fails the test (and returns false) when there is no box or it stays.
    bool answerWithKey (const juce::KeyPress& k);

    // What the ancestors leave visible of `c`, in the coordinates of its top-level component.
    static juce::Rectangle<int> visibleArea (juce::Component& c);
    static juce::Point<int> visibleCentre (juce::Component& c) { return visibleArea (c).getCentre(); }

    static constexpr float kLinuxNotch = 50.0f / 256.0f;

private:
    void pointer (juce::Component& topLevel, juce::Point<int> at, juce::ModifierKeys buttons);
    void press (juce::Component& topLevel, juce::Point<int> at,
        juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier);
    void dragWith (juce::ModifierKeys button, juce::Component& c, juce::Point<int> from, juce::Point<int> to, int steps,
        const std::function<void()>& afterEachStep);

    std::unique_ptr<NewProjectApplication::MainWindow> topLevel;
    juce::int64 eventTime = 0, lastPressTime = 0;
    bool buttonsDown = false;
};

// A gtest fixture around it: the program starts with the simulated piano and
// each test starts at the main menu.
class WholeProgramTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override { program.reset(); }

    // What stands behind the ports; by default the simulated piano.
    virtual std::unique_ptr<MidiPorts> makePorts();
    virtual void configure (PianoPorts&) { }
    // Whether SetUp waits for the main menu.
    virtual bool startsAtTheMainMenu() { return true; }

    MainWindow& main() { return program->main(); }

    std::unique_ptr<WholeProgram> program;
    PianoPorts* ports = nullptr; // null with ports of the test's own
};
