// Every control a player sees on a page takes a click at its middle: nothing
// drawn over it (a caption, a label, a cover left behind) swallows the press.
#include "app/Settingwindow.h"
#include "pages/RecordWindow.h"
#include "pages/drumwindow.h"
#include "pages/eduwindow.h"
#include "pages/globalwindow.h"
#include "support/WholeProgram.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kMainMenu = -1, kConnectionPage = -2;

struct PageCase
{
    const char* name;
    int page;
    int fewestControls; // so that a page that shows nothing cannot pass
};

const PageCase kPages[] = {
    { "MainMenu", kMainMenu, 6 },
    { "ConnectionPage", kConnectionPage, 1 },
    { "VoicePage", MainWindow::voicePage, 20 },
    { "RhythmPage", MainWindow::rhythmPage, 10 },
    { "RecordPage", MainWindow::recordPage, 6 },
    { "EducationPage", MainWindow::educationPage, 6 },
    { "GlobalSettings", MainWindow::globalPage, 6 },
    { "About", MainWindow::aboutPage, 1 },
};

void PrintTo (const PageCase& c, std::ostream* os)
{
    *os << c.name;
}

bool isControl (juce::Component& c)
{
    return dynamic_cast<juce::Button*> (&c) != nullptr || dynamic_cast<juce::Slider*> (&c) != nullptr
        || dynamic_cast<juce::ComboBox*> (&c) != nullptr;
}

void collectControls (juce::Component& c, std::vector<juce::Component*>& out)
{
    for (auto* child : c.getChildren())
    {
        // A control of no size is not there to be seen (the tempo control's
        // slider is such, driven by its buttons).
        if (!child->isShowing() || !child->isEnabled() || WholeProgram::visibleArea (*child).isEmpty())
            continue;
        if (isControl (*child))
            out.push_back (child);
        collectControls (*child, out);
    }
}

juce::String describe (juce::Component* c)
{
    if (c == nullptr)
        return "nothing";
    juce::String path;
    for (auto* p = c; p != nullptr && p->getParentComponent() != nullptr; p = p->getParentComponent())
    {
        juce::String text;
        if (auto* b = dynamic_cast<juce::Button*> (p))
            text = " \"" + b->getButtonText() + "\"";
        else if (auto* l = dynamic_cast<juce::Label*> (p))
            text = " \"" + l->getText() + "\"";
        path = "/" + juce::String (typeid (*p).name()) + "(" + p->getName() + text + " " + p->getBounds().toString() + ")" + path;
    }
    return path;
}

class EveryControlTakesAClick : public WholeProgramTest, public ::testing::WithParamInterface<PageCase>
{
protected:
    bool startsAtTheMainMenu() override { return GetParam().page != kConnectionPage; }
    // Without an answer from the piano, the connection page stays.
    void configure (PianoPorts& p) override { p.piano.silent = GetParam().page == kConnectionPage; }

    // The page, opened as the player opens it.
    juce::Component* openThePage()
    {
        const int page = GetParam().page;
        if (page == kMainMenu)
            return &main();
        if (page == kConnectionPage)
        {
            auto& m = main();
            if (!pumpUntil (
                    [&m]
                    {
                        return m.connectionPanel() != nullptr && m.connectionPanel()->isPanelShowing() && m.connectionPage().isShowing()
                            && !juce::Desktop::getInstance().getAnimator().isAnimating();
                    }))
                return nullptr;
            return &m.connectionPage();
        }
        return program->openPage (page) ? main().getPage (page) : nullptr;
    }
};
} // namespace

TEST_P (EveryControlTakesAClick, AtItsVisibleCentre)
{
    auto* page = openThePage();
    ASSERT_NE (page, nullptr) << "the page did not open";
    ASSERT_EQ (WholeProgram::openBox(), nullptr) << WholeProgram::openBoxText();

    std::vector<juce::Component*> controls;
    collectControls (*page, controls);
    EXPECT_GE ((int) controls.size(), GetParam().fewestControls);

    auto& top = program->window();
    for (auto* control : controls)
    {
        const auto at = WholeProgram::visibleCentre (*control);
        auto* hit = top.getComponentAt (at);
        EXPECT_TRUE (hit == control || control->isParentOf (hit))
            << describe (control) << "\n  at " << at.toString() << " is covered by\n  " << describe (hit);
    }
}

INSTANTIATE_TEST_SUITE_P (Pages, EveryControlTakesAClick, ::testing::ValuesIn (kPages),
    [] (const ::testing::TestParamInfo<PageCase>& info) { return std::string (info.param.name); });

namespace
{
struct BackCase
{
    const char* name;
    int page;
    juce::Button& (*back) (MainWindow&);
};

const BackCase kBackButtons[] = {
    { "VoicePage", MainWindow::voicePage, [] (MainWindow& m) -> juce::Button& { return m.voice().getHomeButton(); } },
    { "RhythmPage", MainWindow::rhythmPage,
        [] (MainWindow& m) -> juce::Button& { return dynamic_cast<drumwindow&> (*m.getPage (MainWindow::rhythmPage)).backButton(); } },
    { "RecordPage", MainWindow::recordPage,
        [] (MainWindow& m) -> juce::Button& { return dynamic_cast<RecordWindow&> (*m.getPage (MainWindow::recordPage)).button ("home"); } },
    { "EducationPage", MainWindow::educationPage,
        [] (MainWindow& m) -> juce::Button& { return dynamic_cast<eduwindow&> (*m.getPage (MainWindow::educationPage)).homeButton(); } },
    { "GlobalSettings", MainWindow::globalPage,
        [] (MainWindow& m) -> juce::Button& { return dynamic_cast<globalwindow&> (*m.getPage (MainWindow::globalPage)).backButton(); } },
    { "About", MainWindow::aboutPage,
        [] (MainWindow& m) -> juce::Button& { return dynamic_cast<Settingwindow&> (*m.getPage (MainWindow::aboutPage)).getBackButton(); } },
};

void PrintTo (const BackCase& c, std::ostream* os)
{
    *os << c.name;
}

class BackButton : public WholeProgramTest, public ::testing::WithParamInterface<BackCase>
{
};
} // namespace

TEST_P (BackButton, ReturnsToTheMainMenu)
{
    ASSERT_TRUE (program->openPage (GetParam().page));
    EXPECT_FALSE (main().globalButton().isShowing()) << "the page hides the main menu's small buttons";
    program->click (GetParam().back (main()));
    EXPECT_TRUE (pumpUntil ([this] { return !main().getPage (GetParam().page)->isVisible() && main().globalButton().isShowing(); }));
    const auto menu = WholeProgram::visibleCentre (main().menuButton (0));
    EXPECT_EQ (program->window().getComponentAt (menu), &main().menuButton (0)) << "the main menu is in front again";
    EXPECT_EQ (WholeProgram::openBox(), nullptr) << WholeProgram::openBoxText();

    // The next page opened from the menu lights its own tab alone.
    const int next = GetParam().page == MainWindow::recordPage ? MainWindow::educationPage : MainWindow::recordPage;
    ASSERT_TRUE (program->openPage (next));
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ (main().tabButton (t).getToggleState(), t == next) << "tab " << t;
}

INSTANTIATE_TEST_SUITE_P (Pages, BackButton, ::testing::ValuesIn (kBackButtons),
    [] (const ::testing::TestParamInfo<BackCase>& info) { return std::string (info.param.name); });
