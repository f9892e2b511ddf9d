// Every control a player sees on a page takes a click at its middle: nothing
// drawn over it (a caption, a label, a cover left behind) swallows the press.
#include "app/Settingwindow.h"
#include "pages/RecordWindow.h"
#include "pages/drumwindow.h"
#include "pages/eduwindow.h"
#include "pages/globalwindow.h"
#include "curveeditors/tab1.h"
#include "state/RhythmFlags.h"
#include "support/WholeProgram.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
// Negative ids keep these two apart from MainWindow's page numbers, because openThePage reaches
// these two pages another way instead of through openPage.
constexpr int kMainMenu = -1, kConnectionPage = -2;

struct PageCase
{
    const char* name;
    int page;
    int fewestControls; // so that a page that shows nothing cannot pass
};

// Each minimum is set so that a page which failed to show its controls cannot pass with an empty
// list.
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

// Lets gtest print a case by its name in failure output instead of as raw bytes.
void PrintTo (const PageCase& c, std::ostream* os)
{
    *os << c.name;
}

// Only these types count as taking a click. Labels and images are never collected, but they can
// still show up as the thing covering a control.
bool isControl (juce::Component& c)
{
    return dynamic_cast<juce::Button*> (&c) != nullptr || dynamic_cast<juce::Slider*> (&c) != nullptr
        || dynamic_cast<juce::ComboBox*> (&c) != nullptr || dynamic_cast<combox_floatinf_windows*> (&c) != nullptr
        || dynamic_cast<juce::ScrollBar*> (&c) != nullptr || dynamic_cast<CurveEdit*> (&c) != nullptr;
}

// Walks depth first. A skipped child's whole subtree is skipped with it, and a control's own
// descendant controls are collected as well, because the walk continues below each match.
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

// Builds a path from just under the top component down to c. Each step gives the runtime type
// name, the component name, any button or label text, and the bounds. The parentless root is left
// out, and null gives "nothing".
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
    // Only the connection-page case starts away from the main menu, and its piano is silent, so
    // the page stays up to be checked.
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
            // Waits until the panel shows, the page is showing and no animation runs, so hit tests
            // do not meet a panel that is still sliding. A timeout returns null, which the test
            // reports as the page not opening.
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
    // An open box would sit over the page and make every control look covered, so its text is
    // printed and the test stops.
    ASSERT_EQ (WholeProgram::openBox(), nullptr) << WholeProgram::openBoxText();

    std::vector<juce::Component*> controls;
    collectControls (*page, controls);
    EXPECT_GE ((int) controls.size(), GetParam().fewestControls);

    auto& top = program->window();
    for (auto* control : controls)
    {
        const auto at = WholeProgram::visibleCentre (*control);
        auto* hit = top.getComponentAt (at);
        // The component hit may be a child inside the control (for example, a part the control
        // draws with), so a hit on any descendant also counts.
        EXPECT_TRUE (hit == control || control->isParentOf (hit))
            << describe (control) << "\n  at " << at.toString() << " is covered by\n  " << describe (hit);
    }
}

// The case name becomes the test name, so each page's result stands on its own.
INSTANTIATE_TEST_SUITE_P (Pages, EveryControlTakesAClick, ::testing::ValuesIn (kPages),
    [] (const ::testing::TestParamInfo<PageCase>& info) { return std::string (info.param.name); });

namespace
{
struct BackCase
{
    const char* name;
    int page;
    // A plain function pointer, which the capture-free lambdas below convert to.
    juce::Button& (*back) (MainWindow&);
};

// Each page exposes its back button differently. The reference dynamic_casts throw std::bad_cast
// if a page is not of the expected type.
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
    // Done only when the page is hidden and the menu's small buttons are showing again, since
    // either one alone could hold while the other has not yet changed.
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

// ---- The views that open over a page: the two-level choosers, the tempo
// panels and the curve editor. Every control they show takes a press at its
// visible centre (a pick list row by row) and does what the player expects.
namespace
{
// A control of a view and what a player does with it and sees after.
struct Press
{
    // The control a player presses, which must also be among the controls the view shows.
    juce::Component* control;
    // Presses the control and checks the result. It runs with the state left by the presses before
    // it.
    std::function<void()> pressAndCheck;
};

class FloatingView : public WholeProgramTest
{
protected:
    static bool settled() { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }

    // A panel counts as in only once it is showing, at x 0, and no animation is running, so a
    // panel caught mid-slide does not pass.
    static bool slidIn (juce::SidePanel& panel) { return panel.isPanelShowing() && panel.getX() == 0 && settled(); }

    // Drains what the fake piano received and turns each message into hex text, so whole sequences
    // compare and print readably.
    std::vector<std::string> received()
    {
        std::vector<std::string> out;
        for (auto& m : ports->piano.takeReceived())
            out.push_back (toHex (m));
        return out;
    }

    // Puts each body between the same fixed opening and closing bytes, then round-trips it through
    // hex and toHex so it is spelled exactly as received() spells messages.
    static std::vector<std::string> frames (std::initializer_list<std::string> bodies)
    {
        std::vector<std::string> out;
        for (const auto& body : bodies)
            out.push_back (toHex (hex ("F0 MFR 32 " + body + " F7")));
        return out;
    }

    // The row of a pick list pressed at its middle; the press must land on the list.
    void pressRow (combox_floatinf_windows& list, int row)
    {
        // Integer row height: a list 400 high with 8 visible rows gives 50, so row 2 is pressed at
        // y 125.
        const int rowHeight = list.getHeight() / list.visibleRows;
        const auto inWindow = program->window().getLocalPoint (&list, juce::Point<int> (list.getWidth() / 2, row * rowHeight + rowHeight / 2));
        auto* hit = program->window().getComponentAt (inWindow);
        // The landing spot is checked before clickRow so that a covered row fails with a
        // description of what covers it.
        EXPECT_EQ (hit, &list) << "row " << row << " of " << list.getName() << " is covered by " << describe (hit);
        program->clickRow (list, row);
    }

    // A press at the middle of a scroll bar pulled a quarter of its length
    // down: on the thumb it drags it, below it pages on.
    void pullDown (juce::ScrollBar& bar)
    {
        // Converts the bar's visible centre from window coordinates into the bar's own, then drags
        // downward by a quarter of the bar's height.
        const auto from = bar.getLocalPoint (&program->window(), WholeProgram::visibleCentre (bar));
        program->drag (bar, from, from + juce::Point<int> (0, bar.getHeight() / 4));
        // The list hears of the move on a later turn of the loop.
        ASSERT_TRUE (deliverPendingMessages());
    }

    // A tempo panel's play button: pressed, it lights and the metronome
    // runs; pressed again, it goes dark and the metronome stops.
    Press playPress (tempowindow& panel)
    {
        // Captures the panel by reference, so the panel must outlive the returned Press.
        return { &panel.playButton(),
                 [&panel, this]
                 {
                     program->click (panel.playButton());
                     EXPECT_TRUE (panel.isPlaying());
                     EXPECT_TRUE (panel.playButton().getToggleState());
                     ASSERT_TRUE (pumpUntil ([&] { return panel.metronome().passCount.load() > 0; })) << "the metronome runs";
                     program->click (panel.playButton());
                     EXPECT_FALSE (panel.isPlaying());
                     EXPECT_FALSE (panel.playButton().getToggleState());
                 } };
    }

    // Every control shown in `view` is one of `presses` and takes a press at
    // its visible centre; then each is pressed in the order given.
    void pressEveryControl (juce::Component& view, const std::vector<Press>& presses)
    {
        std::vector<juce::Component*> shown;
        collectControls (view, shown);
        auto& top = program->window();
        for (auto* control : shown)
        {
            const auto at = WholeProgram::visibleCentre (*control);
            auto* hit = top.getComponentAt (at);
            EXPECT_TRUE (hit == control || control->isParentOf (hit))
                << describe (control) << "\n  at " << at.toString() << " is covered by\n  " << describe (hit);
            EXPECT_TRUE (std::any_of (presses.begin(), presses.end(), [control] (const Press& p) { return p.control == control; }))
                << describe (control) << " is shown, but what a press on it does is not known here";
        }
        for (const auto& p : presses)
        {
            // A Press for a control that is not shown stops the test at once.
            ASSERT_NE (std::find (shown.begin(), shown.end(), p.control), shown.end()) << describe (p.control) << " is not there to press";
            SCOPED_TRACE (describe (p.control));
            p.pressAndCheck();
            // An ASSERT inside pressAndCheck only leaves that lambda, so this check stops further
            // presses from running on broken state.
            if (HasFatalFailure())
                return;
            EXPECT_EQ (WholeProgram::openBox(), nullptr) << WholeProgram::openBoxText();
        }
    }
};

struct ChooserCase
{
    const char* name;
    voicepage::Part part;
    // Placed between the leading byte and the voice number in the expected frame.
    const char* partBits; // of the voice frame that names the part
};

void PrintTo (const ChooserCase& c, std::ostream* os)
{
    *os << c.name;
}

const ChooserCase kVoiceChoosers[] = {
    { "Main", voicepage::mainPart, "00" },
    { "Split", voicepage::splitPart, "20" },
    { "Layer", voicepage::layerPart, "40" },
};

class VoiceChooserControls : public FloatingView, public ::testing::WithParamInterface<ChooserCase>
{
};
} // namespace

TEST_P (VoiceChooserControls, EachRowPicksAndSendsItsVoice)
{
    ASSERT_TRUE (program->openPage (MainWindow::voicePage));
    auto& page = main().voice();
    const auto part = GetParam().part;
    auto& chooser = page.voiceChooser (part);
    auto& panel = page.chooserPanel (part);
    program->click (page.voiceButton (part));
    ASSERT_TRUE (pumpUntil ([&] { return slidIn (panel); })) << "the chooser slides in";
    // Cleared after opening so that only the frames caused by the presses are compared.
    ports->piano.clearReceived();

    // The piano's groups, as it sent them.
    const auto& sizes = ports->piano.catalogue.voiceGroupSizes;
    // Global index of a group's first voice, found by summing the sizes of the earlier groups.
    // With sizes {8, 12, 5}, firstOf (2) is 20.
    const auto firstOf = [&sizes] (int group) { return std::accumulate (sizes.begin(), sizes.begin() + group, 0); };
    const std::string partBits = GetParam().partBits;
    const auto voiceFrame = [&partBits] (int voice) { return frames ({ "00 " + partBits + " " + toHex ({ (uint8_t) voice }) }); };
    auto& groups = chooser.getGroupList();
    auto& items = chooser.getItemList();

    // Each pick must send exactly one frame and show the name of the voice at that global index.
    const auto expectVoice = [&] (int voice)
    {
        EXPECT_EQ (received(), voiceFrame (voice));
        EXPECT_EQ (page.voiceLabel (part).getText(), juce::String (pianoCatalogue.voiceNames[(size_t) voice]));
    };

    const std::vector<Press> presses = {
        { &groups,
          [&]
          {
              // A group shows its voices and picks its first; a row under the last group does nothing.
              ASSERT_EQ (groups.getNumItems(), (int) sizes.size());
              // Groups are pressed from last to first, so the loop ends with group 0 chosen. The
              // row past the last group sends nothing and leaves group 0's name in place.
              for (int g = (int) sizes.size(); --g >= 0;)
              {
                  pressRow (groups, g);
                  EXPECT_EQ (chooser.getGroupLabel().getText(), juce::String (ports->piano.catalogue.voiceGroupNames[(size_t) g]));
                  EXPECT_EQ (items.getNumItems(), sizes[(size_t) g]);
                  expectVoice (firstOf (g));
              }
              pressRow (groups, (int) sizes.size());
              EXPECT_TRUE (received().empty());
              EXPECT_EQ (chooser.getGroupLabel().getText(), juce::String (ports->piano.catalogue.voiceGroupNames[0]));
              // The voices below are counted from the second group's first.
              pressRow (groups, 1);
              expectVoice (firstOf (1));
          } },
        { &items,
          [&]
          {
              ASSERT_EQ (items.getScrollOffset(), 0) << "a group opens at its top";
              for (int row = 0; row < items.visibleRows; ++row)
              {
                  pressRow (items, row);
                  expectVoice (firstOf (1) + row);
              }
          } },
        { &items.getScrollBar(),
          [&]
          {
              // Later voices come into view, and the top row is the voice picked there.
              pullDown (items.getScrollBar());
              // The offset turns negative as the rows move up, so its negation is the index of the
              // first row in view.
              const int top = -items.getScrollOffset();
              EXPECT_GT (top, 0) << "the list shows later voices";
              EXPECT_TRUE (received().empty());
              pressRow (items, 0);
              expectVoice (firstOf (1) + top);
          } },
        { &chooser.getCloseButton(),
          [&]
          {
              program->click (chooser.getCloseButton());
              EXPECT_FALSE (panel.isPanelShowing());
              ASSERT_TRUE (pumpUntil (settled));
              EXPECT_FALSE (panel.getBounds().intersects (page.getLocalBounds())) << "slid away";
              EXPECT_TRUE (received().empty());
          } },
    };
    pressEveryControl (chooser, presses);
}

INSTANTIATE_TEST_SUITE_P (Parts, VoiceChooserControls, ::testing::ValuesIn (kVoiceChoosers),
    [] (const ::testing::TestParamInfo<ChooserCase>& info) { return std::string (info.param.name); });

TEST_F (FloatingView, EachRowOfTheLessonChooserPicksItsLesson)
{
    ASSERT_TRUE (program->openPage (MainWindow::educationPage));
    // Dereferences the cast directly; a page of another type would give null here.
    auto& page = *dynamic_cast<eduwindow*> (main().getPage (MainWindow::educationPage));
    auto& chooser = page.lessonChooser();
    auto& panel = *page.lessonChooserPanel();
    program->click (page.lessonButton());
    ASSERT_TRUE (pumpUntil ([&] { return slidIn (panel); })) << "the chooser slides in";

    // Ten classes of ten lessons, named from one; the last class holds sixteen.
    const auto expectLesson = [&] (int lesson)
    {
        // A lesson's global index is 10 * class + row, and its label counts from 1.
        EXPECT_EQ (page.lessonIndex, lesson);
        EXPECT_EQ (page.lessonLabel().getText(), "Demo " + juce::String (lesson + 1));
    };
    auto& groups = chooser.getGroupList();
    auto& items = chooser.getItemList();
    const std::vector<Press> presses = {
        { &groups,
          [&]
          {
              ASSERT_EQ (groups.getNumItems(), 10);
              // Covers only the classes that fit in view, from the last in view down to the first.
              // Class 9, if it is in view, holds 16 lessons.
              for (int c = groups.visibleRows; --c >= 0;)
              {
                  pressRow (groups, c);
                  EXPECT_EQ (chooser.getGroupLabel().getText(), "Class " + juce::String (c + 1));
                  EXPECT_EQ (items.getNumItems(), c == 9 ? 16 : 10);
                  expectLesson (10 * c);
              }
              pressRow (groups, 1);
              expectLesson (10);
          } },
        { &items,
          [&]
          {
              ASSERT_EQ (items.getScrollOffset(), 0) << "a class opens at its top";
              for (int row = 0; row < items.visibleRows; ++row)
              {
                  pressRow (items, row);
                  expectLesson (10 + row);
              }
          } },
        { &items.getScrollBar(),
          [&]
          {
              pullDown (items.getScrollBar());
              const int top = -items.getScrollOffset();
              EXPECT_GT (top, 0) << "the list shows later lessons";
              pressRow (items, 0);
              expectLesson (10 + top);
          } },
        { &chooser.getCloseButton(),
          [&]
          {
              // Closing loads the lesson chosen (once the start-up load's pause is over).
              page.loadCooldown = 0;
              const int chosen = page.lessonIndex;
              program->click (chooser.getCloseButton());
              EXPECT_FALSE (panel.isPanelShowing());
              ASSERT_TRUE (pumpUntil (settled));
              EXPECT_EQ (page.loadedLesson, chosen);
          } },
    };
    pressEveryControl (chooser, presses);
}

namespace
{
// The meters a panel shows, with what each makes of a bar: the rhythm
// page's metronome signature, or the record page's beats per bar.
struct Meter
{
    // The time-signature code behind a panel button.
    int code;
    // What the panel must make of that code: a metronome signature index on the rhythm page, or a
    // count of beats on the record page.
    int expected;
};
} // namespace

TEST_F (FloatingView, EachControlOfTheRhythmTempoPanelActs)
{
    ASSERT_TRUE (program->openPage (MainWindow::rhythmPage));
    auto& page = *dynamic_cast<drumwindow*> (main().getPage (MainWindow::rhythmPage));
    auto& panel = page.tempoPanel();
    program->click (page.tempoPanelButton());
    ASSERT_TRUE (pumpUntil ([&] { return slidIn (*page.tempoSidePanel()); })) << "the panel slides in";

    std::vector<Press> presses;
    // 2/4, 3/4, 4/4, 5/4, 6/8, 7/8, 9/8, 12/8 as the metronome counts them.
    const Meter meters[] = { { 2, 0 }, { 3, 1 }, { 5, 3 }, { 8, 4 }, { 9, 5 }, { 10, 6 }, { 11, 7 }, { 4, 2 } };
    for (const auto m : meters)
        presses.push_back ({ &panel.signatureButton (m.code),
                             [&panel, m, this]
                             {
                                 program->click (panel.signatureButton (m.code));
                                 EXPECT_EQ (panel.metronome().engine.timeSignatureIndex.load(), m.expected) << "meter " << m.code;
                                 // Exactly one signature button is lit across all the codes: the
                                 // one just pressed.
                                 for (int code = 0; code < rhythm::kTimeSignatureCodes; ++code)
                                     EXPECT_EQ (panel.signatureButton (code).getToggleState(), code == m.code) << "meter " << code << " lit";
                             } });
    presses.push_back (playPress (panel));
    presses.push_back ({ &panel.closeButton(),
                         [&]
                         {
                             // Closed while the metronome clicks: the panel goes and the clicking ends.
                             program->click (panel.playButton());
                             ASSERT_TRUE (panel.isPlaying());
                             program->click (panel.closeButton());
                             EXPECT_FALSE (page.tempoSidePanel()->isPanelShowing());
                             EXPECT_FALSE (panel.isPlaying());
                             EXPECT_FALSE (panel.playButton().getToggleState());
                             ASSERT_TRUE (pumpUntil (settled));
                         } });
    pressEveryControl (panel, presses);
}

TEST_F (FloatingView, EachControlOfTheRecordTempoPanelActs)
{
    ASSERT_TRUE (program->openPage (MainWindow::recordPage));
    auto& page = *dynamic_cast<RecordWindow*> (main().getPage (MainWindow::recordPage));
    auto& panel = page.tempoPanel();
    program->click (page.button ("tempo"));
    ASSERT_TRUE (pumpUntil ([&] { return slidIn (*page.tempoSidePanel()); })) << "the panel slides in";
    // Taps timed by a clock of the test's own.
    int64_t nowMs = 100000;
    // Replacing the panel's clock makes the tap intervals exact: 60000 / 625 ms gives 96 beats a
    // minute.
    panel.tapClock = [&nowMs] { return nowMs; };

    const auto expectTempo = [&] (int bpm)
    {
        EXPECT_EQ (panel.tempoValueLabel().getText(), juce::String (bpm) + "\nbpm") << "the tempo shown";
        EXPECT_EQ ((int) panel.tempoSlider().getValue(), bpm) << "the dial";
        EXPECT_EQ (panel.metronome().engine.getTempo(), bpm) << "what the panel's metronome plays";
    };

    std::vector<Press> presses;
    // 2/4, 3/4, 6/4 and 4/4, drawn as that many beats on the record page.
    const Meter meters[] = { { 2, 2 }, { 3, 3 }, { 6, 6 }, { 4, 4 } };
    for (const auto m : meters)
        presses.push_back ({ &panel.signatureButton (m.code),
                             [&panel, &page, m, this]
                             {
                                 program->click (panel.signatureButton (m.code));
                                 EXPECT_EQ (page.beatDisplay().pills(), m.expected) << "meter " << m.code;
                                 EXPECT_EQ (pianoParameters.timeSignature, m.code) << "kept for the settings file";
                                 for (int code = 0; code < rhythm::kTimeSignatureCodes; ++code)
                                     EXPECT_EQ (panel.signatureButton (code).getToggleState(), code == m.code) << "meter " << code << " lit";
                             } });
    presses.push_back ({ &panel.volumeSlider(),
                         [&]
                         {
                             // The middle of the track: about half the loudest click.
                             ASSERT_EQ (metronomeClickVolume.load(), 127);
                             program->click (panel.volumeSlider());
                             const int v = (int) panel.volumeSlider().getValue();
                             EXPECT_NEAR (v, 64, 4);
                             EXPECT_EQ (metronomeClickVolume.load(), v);
                         } });
    presses.push_back ({ &panel.tempoSlider(),
                         [&]
                         {
                             // The dial turns with a drag begun on it: upwards is faster.
                             auto& dial = panel.tempoSlider();
                             const auto from = dial.getLocalPoint (&program->window(), WholeProgram::visibleCentre (dial));
                             // A 40-pixel drag upwards from a start near the middle must end above
                             // 130 bpm.
                             program->drag (dial, from, from - juce::Point<int> (0, 40));
                             const int bpm = (int) dial.getValue();
                             EXPECT_GT (bpm, 130);
                             expectTempo (bpm);
                         } });
    presses.push_back ({ &panel.tapButton(),
                         [&]
                         {
                             // Three taps 625 ms apart: 96 beats a minute.
                             for (int i = 0; i < 3; ++i, nowMs += 625)
                                 program->click (panel.tapButton());
                             expectTempo (96);
                         } });
    presses.push_back (playPress (panel));
    presses.push_back ({ &panel.closeButton(),
                         [&]
                         {
                             program->click (panel.closeButton());
                             EXPECT_FALSE (page.tempoSidePanel()->isPanelShowing());
                             ASSERT_TRUE (pumpUntil (settled));
                             EXPECT_FALSE (page.tempoSidePanel()->getBounds().intersects (page.getLocalBounds())) << "slid away";
                         } });
    pressEveryControl (panel, presses);
}

TEST_F (FloatingView, TheCurveEditorSelectsThePointUnderThePressAndMovesItWithTheDrag)
{
    // Handles whatever start-up left queued before the page opens.
    ASSERT_TRUE (deliverPendingMessages());
    ASSERT_TRUE (program->openPage (MainWindow::globalPage));
    auto& page = *dynamic_cast<globalwindow*> (main().getPage (MainWindow::globalPage));
    program->click (page.viewButton());
    auto& curves = page.curvePanel();
    ASSERT_TRUE (pumpUntil ([&] { return curves.isShowing() && settled(); }));
    auto& editor = curves.pointEditor();
    auto& points = curves.samples();

    // The chart spans 10 .. w - 62 across (inputs 0..255) and 10 .. h - 10
    // down (velocities 127..0).
    const int w = editor.getWidth(), h = editor.getHeight();
    // Maps x to an input in 0 to 255 by rounding, over a chart 72 narrower than the editor. For w
    // = 327, x = 137 gives (127 * 255 + 127) / 255 = 127.
    const auto inputAt = [w] (int mx) { return ((mx - 10) * 255 + (w - 72) / 2) / (w - 72); };
    // Maps y to a velocity in 127 down to 0 by truncating. For h = 147, y = 73 gives 127 - 63 =
    // 64.
    const auto velocityAt = [h] (int my) { return 127 - (my - 10) * 127 / (h - 20); };

    const std::vector<Press> presses = {
        { &editor,
          [&]
          {
              const auto centre = editor.getLocalPoint (&program->window(), WholeProgram::visibleCentre (editor));
              const int x = inputAt (centre.x);
              // Points stand 8 apart: the one less than 5 away is selected, the one at or right of x first.
              const auto before = points.all();
              int nearest = -1;
              // Takes the first point within 5, then any later one within 5 at or right of x. With
              // points at 120 and 128 and x = 124, point 128 is chosen.
              for (int i = 0; i < (int) before.size(); ++i)
                  if (std::abs (before[(size_t) i].x - x) < 5 && (nearest < 0 || before[(size_t) i].x >= x))
                      nearest = i;
              // Index 0 is excluded, and the point must not already be selected, so the click has
              // to prove that it selects.
              ASSERT_GE (nearest, 1) << "an inner point lies under the middle of the chart";
              ASSERT_NE (points.selectedIndex(), nearest);

              program->click (editor);
              EXPECT_EQ (points.selectedIndex(), nearest);
              EXPECT_EQ (points.all(), before) << "a press by a point selects it and adds none";
              EXPECT_EQ ((int) curves.shownX, before[(size_t) nearest].x);

              // Dragged 20 pixels down, the selected point moves to the pointer's own input, x,
              // and to the velocity under the pointer, without adding a point.
              program->drag (editor, centre, centre + juce::Point<int> (0, 20));
              EXPECT_EQ (points.count(), (int) before.size());
              EXPECT_EQ (points.selectedIndex(), nearest);
              const auto moved = points.pointAt (nearest);
              ASSERT_TRUE (moved.has_value());
              EXPECT_EQ (moved->x, x);
              EXPECT_EQ (moved->y, velocityAt (centre.y + 20)) << "the point follows the pointer down";
          } },
    };
    pressEveryControl (curves, presses);
}
