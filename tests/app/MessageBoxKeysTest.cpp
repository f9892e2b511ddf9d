// The program's message boxes answered from the keyboard: in a Yes/No box
// Return says Yes and Escape says No; Return and Escape both close a box
// with one button. The keys go to the box's own window, as the desktop
// sends them, and the answer is judged by what the program does with it.
#include "app/AppTestSupport.h"
#include "pages/globalwindow.h"
#include "state/RecordClock.h"
#include "support/WholeProgram.h"

#include <gtest/gtest.h>

namespace
{
class MessageBoxKeys : public WholeProgramTest
{
protected:
    int countFrames (const std::string& body) { return ports->piano.countReceived (hex ("F0 MFR 32 " + body + " F7")); }
};

struct KeyCase
{
    const char* name;
    int keyCode;
    bool answersYes; // in a Yes/No box
};

const KeyCase kKeys[] = {
    { "Escape", juce::KeyPress::escapeKey, false },
    { "Return", juce::KeyPress::returnKey, true },
};
} // namespace

TEST_F (MessageBoxKeys, ReturnSavesTheUserCurveAndEscapeLeavesIt)
{
    ASSERT_TRUE (deliverPendingMessages());
    ASSERT_TRUE (program->openPage (MainWindow::globalPage));
    auto* page = dynamic_cast<globalwindow*> (main().getPage (MainWindow::globalPage));
    ASSERT_NE (page, nullptr);
    program->click (page->viewButton());
    ASSERT_TRUE (pumpUntil ([page] { return page->curvePanel().isShowing() && ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    // The simulated piano has three curves: the user curve is the fourth.
    ASSERT_EQ (page->curveChoice().getNumItems(), 4);
    const auto chosenBefore = page->curveChoice().getText();
    ASSERT_NE (chosenBefore, "User Curve");

    for (const auto& c : kKeys)
    {
        SCOPED_TRACE (c.name);
        ports->piano.clearReceived();
        program->click (page->saveCurveButton());
        ASSERT_TRUE (pumpUntil ([] { return WholeProgram::openBox() != nullptr; }));
        ASSERT_EQ (WholeProgram::openBox()->getNumButtons(), 2) << WholeProgram::openBoxText();
        ASSERT_TRUE (program->answerWithKey (juce::KeyPress (c.keyCode)));
        EXPECT_EQ (WholeProgram::openBox(), nullptr) << WholeProgram::openBoxText();
        // The container's 10 ms timer hands the answer on.
        ASSERT_TRUE (pumpUntil ([] { return modalResultMailbox.answerPending == 0; }));
        if (c.answersYes)
        {
            ASSERT_TRUE (pumpUntil ([this] { return countFrames ("14 00 00") == 1; })) << "the upload ended";
            EXPECT_EQ (countFrames ("08 0A 04"), 1) << "the user curve chosen on the piano";
            EXPECT_EQ (page->curveChoice().getText(), "User Curve");
        }
        else
        {
            ASSERT_TRUE (deliverPendingMessages());
            EXPECT_TRUE (ports->piano.received().empty()) << "No sends nothing";
            EXPECT_EQ (page->curveChoice().getText(), chosenBefore);
        }
    }
}

TEST_F (MessageBoxKeys, ReturnAndEscapeCloseTheOneButtonWarning)
{
    ASSERT_TRUE (program->openPage (MainWindow::voicePage));
    auto& recordTab = main().tabButton (MainWindow::recordPage);
    for (const auto& c : kKeys)
    {
        SCOPED_TRACE (c.name);
        recordClock.state = RecordClock::recording;
        program->click (recordTab);
        ASSERT_TRUE (pumpUntil ([] { return WholeProgram::openBox() != nullptr; }));
        EXPECT_EQ (WholeProgram::openBoxText(), "Warning. Song in progress, do not close.");
        ASSERT_EQ (WholeProgram::openBox()->getNumButtons(), 1);
        ASSERT_TRUE (program->answerWithKey (juce::KeyPress (c.keyCode)));
        EXPECT_EQ (WholeProgram::openBox(), nullptr) << WholeProgram::openBoxText();
        EXPECT_TRUE (main().getPage (MainWindow::voicePage)->isVisible()) << "the refused page stays";
        EXPECT_FALSE (main().getPage (MainWindow::recordPage)->isVisible());

        // With the box gone the window takes clicks again.
        recordClock.state = RecordClock::idle;
        program->click (recordTab);
        EXPECT_TRUE (main().getPage (MainWindow::recordPage)->isVisible());
        EXPECT_EQ (WholeProgram::openBox(), nullptr) << WholeProgram::openBoxText();
        program->click (main().tabButton (MainWindow::voicePage));
        ASSERT_TRUE (main().getPage (MainWindow::voicePage)->isVisible());
    }
}
