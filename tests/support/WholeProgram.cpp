#include "support/WholeProgram.h"

#include "state/RecordClock.h"
#include "state/SharedState.h"
#include "support/PeerPointer.h"

namespace
{
bool settled()
{
    return !juce::Desktop::getInstance().getAnimator().isAnimating();
}

// The item components of a menu window stand in the order of the menu's
// items: the one of that text, or null.
juce::Component* menuItem (juce::Component& window, juce::ComboBox& combo, const juce::String& text)
{
    int index = 0;
    for (juce::PopupMenu::MenuItemIterator it (*combo.getRootMenu()); it.next(); ++index)
        if (it.getItem().text == text)
            return index < window.getNumChildComponents() ? window.getChildComponent (index) : nullptr;
    return nullptr;
}
} // namespace

WholeProgram::WholeProgram() : WholeProgram (std::make_unique<PianoPorts>()) { }

WholeProgram::WholeProgram (std::unique_ptr<MidiPorts> ports)
{
    resetSharedState();
    topLevel = std::make_unique<NewProjectApplication::MainWindow> ("Bramwelton 1.02", std::move (ports));
}

WholeProgram::~WholeProgram()
{
    close();
    recordClock.state = RecordClock::idle;
    resetSharedState();
}

void WholeProgram::close()
{
    // A box left open by a failed test would outlive the window it speaks for.
    // The loop runs only once the window is gone: what a test lent the
    // program (a lambda over its locals) may already be out of scope.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    topLevel.reset();
    deliverPendingMessages();
}

bool WholeProgram::waitForMainMenu()
{
    auto& m = main();
    return pumpUntil (
        [&m]
        {
            const auto* panel = m.connectionPanel();
            return pianoLink.sendingEnabled.load() && m.menuButton (0).isShowing() && (panel == nullptr || !panel->isPanelShowing())
                && settled();
        });
}

bool WholeProgram::openPage (int page)
{
    auto& m = main();
    auto& button = page == MainWindow::globalPage ? m.globalButton()
        : page == MainWindow::aboutPage           ? m.aboutButton()
                                                  : m.menuButton (page);
    click (button);
    return pumpUntil ([&m, page] { return m.getPage (page) != nullptr && m.getPage (page)->isShowing() && settled(); });
}

juce::Rectangle<int> WholeProgram::visibleArea (juce::Component& c)
{
    // What the ancestors clip away cannot be clicked.
    auto area = c.getLocalBounds();
    auto* child = &c;
    for (auto* parent = c.getParentComponent(); parent != nullptr; child = parent, parent = parent->getParentComponent())
        area = parent->getLocalArea (child, area).getIntersection (parent->getLocalBounds());
    return area;
}

void WholeProgram::pointer (juce::Component& top, juce::Point<int> at, juce::ModifierKeys buttons)
{
    auto* peer = top.getPeer();
    ASSERT_NE (peer, nullptr) << top.getName() << " is not on the desktop";
    // Presses stand further apart than a double click, so that two clicks in
    // a row at one place are two single clicks, as the tests mean them.
    const bool press = buttons.isAnyMouseButtonDown() && !buttonsDown;
    eventTime = std::max ({ eventTime + 1, press ? lastPressTime + 500 : 0, juce::Time::currentTimeMillis() });
    if (press)
        lastPressTime = eventTime;
    buttonsDown = buttons.isAnyMouseButtonDown();
    sendPointer (*peer, at.toFloat(), buttons, eventTime);
}

void WholeProgram::press (juce::Component& top, juce::Point<int> at, juce::ModifierKeys button)
{
    pointer (top, at, {});
    pointer (top, at, button);
    pointer (top, at, {});
}

void WholeProgram::click (juce::Component& c)
{
    ASSERT_TRUE (c.isShowing()) << c.getName() << " is not on screen";
    ASSERT_FALSE (visibleArea (c).isEmpty()) << c.getName() << " has nothing to click";
    press (*c.getTopLevelComponent(), visibleCentre (c));
}

void WholeProgram::clickAt (juce::Point<int> inWindow)
{
    press (window(), inWindow);
}

void WholeProgram::clickAt (juce::Component& c, juce::Point<int> inComponent)
{
    ASSERT_TRUE (c.isShowing()) << c.getName() << " is not on screen";
    auto* top = c.getTopLevelComponent();
    const auto at = top->getLocalPoint (&c, inComponent);
    // A point the ancestors clip away (or off the window) is not on `c`: the
    // press would go to whatever lies there, or nowhere, and the test would
    // go on as if `c` had been pressed.
    ASSERT_TRUE (visibleArea (c).contains (at))
        << c.getName() << ": " << inComponent.toString() << " lies at " << at.toString() << " of the window, outside what is visible of it ("
        << visibleArea (c).toString() << ")";
    press (*top, at);
}

void WholeProgram::clickRow (combox_floatinf_windows& list, int row)
{
    ASSERT_TRUE (juce::isPositiveAndBelow (row, list.visibleRows)) << list.getName() << " has no visible row " << row;
    const int rowHeight = list.getHeight() / list.visibleRows;
    clickAt (list, { list.getWidth() / 2, row * rowHeight + rowHeight / 2 });
}

void WholeProgram::drag (
    juce::Component& c, juce::Point<int> from, juce::Point<int> to, int steps, const std::function<void()>& afterEachStep)
{
    dragWith (juce::ModifierKeys::leftButtonModifier, c, from, to, steps, afterEachStep);
}

void WholeProgram::rightDrag (juce::Component& c, juce::Point<int> from, juce::Point<int> to, int steps)
{
    dragWith (juce::ModifierKeys::rightButtonModifier, c, from, to, steps, {});
}

void WholeProgram::rightClickAt (juce::Component& c, juce::Point<int> inComponent)
{
    ASSERT_TRUE (c.isShowing()) << c.getName() << " is not on screen";
    auto* top = c.getTopLevelComponent();
    const auto at = top->getLocalPoint (&c, inComponent);
    ASSERT_TRUE (visibleArea (c).contains (at)) << c.getName() << ": " << inComponent.toString() << " is outside what is visible of it";
    press (*top, at, juce::ModifierKeys::rightButtonModifier);
}

void WholeProgram::moveTo (juce::Component& c, juce::Point<int> inComponent)
{
    ASSERT_TRUE (c.isShowing()) << c.getName() << " is not on screen";
    auto* top = c.getTopLevelComponent();
    pointer (*top, top->getLocalPoint (&c, inComponent), {});
}

void WholeProgram::dragWith (juce::ModifierKeys button, juce::Component& c, juce::Point<int> from, juce::Point<int> to, int steps,
    const std::function<void()>& afterEachStep)
{
    ASSERT_TRUE (c.isShowing()) << c.getName() << " is not on screen";
    auto* top = c.getTopLevelComponent();
    const auto in = [&] (juce::Point<int> p) { return top->getLocalPoint (&c, p); };
    pointer (*top, in (from), {});
    pointer (*top, in (from), button);
    if (afterEachStep)
        afterEachStep();
    for (int i = 1; i <= steps; ++i)
    {
        pointer (*top, in (from + (to - from) * i / steps), button);
        if (afterEachStep)
            afterEachStep();
        else
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    pointer (*top, in (to), {});
}

juce::Component* WholeProgram::openMenu()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isShowing())
            return c;
    return nullptr;
}

bool WholeProgram::choose (juce::ComboBox& combo, const juce::String& itemText)
{
    // On a display without a window manager a fresh menu now and then closes
    // by itself before it can be used, or a press comes while the last menu is
    // still finishing (seen on slow builds); the player would press again, and
    // so does this, a few times.
    int opened = 0;
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        click (combo);
        // The combo opens its menu on a later turn of the loop. A press it
        // did not take (its last menu not yet finished) opens none: press again.
        deliverPendingMessages();
        deliverPendingMessages();
        juce::Component::SafePointer<juce::Component> open = openMenu();
        if (open == nullptr)
            continue;
        ++opened;
        // A menu takes no release in its first 250 ms, lest the press that
        // opened it choose an item. It was made before it was first seen
        // here, so 300 ms from then are past that on any machine.
        const auto seen = juce::Time::getMillisecondCounter();
        pumpUntil ([seen, &open] { return open == nullptr || !open->isShowing() || juce::Time::getMillisecondCounter() > seen + 300; });
        if (open == nullptr || !open->isShowing())
            continue;

        auto* item = menuItem (*open, combo, itemText);
        if (item == nullptr || !item->isShowing())
        {
            juce::StringArray offered;
            for (juce::PopupMenu::MenuItemIterator it (*combo.getRootMenu()); it.next();)
                offered.add (it.getItem().text);
            ADD_FAILURE() << combo.getName() << ": the menu offers " << offered.joinIntoString (", ") << ", not \"" << itemText << "\"";
            juce::PopupMenu::dismissAllActiveMenus();
            return false;
        }
        click (*item);
        if (!pumpUntil ([&open] { return open == nullptr || !open->isShowing(); }))
        {
            ADD_FAILURE() << combo.getName() << ": the menu stayed open after \"" << itemText << "\"";
            juce::PopupMenu::dismissAllActiveMenus();
            return false;
        }
        // The combo hears of the choice on a later turn of the loop.
        return deliverPendingMessages();
    }
    ADD_FAILURE() << combo.getName() << (opened == 0 ? ": no menu opened" : ": the menu closed by itself each time it opened");
    return false;
}

void WholeProgram::wheel (juce::Component& c, int notches)
{
    ASSERT_TRUE (c.isShowing()) << c.getName() << " is not on screen";
    auto* top = c.getTopLevelComponent();
    const auto at = visibleCentre (c);
    pointer (*top, at, {});
    juce::MouseWheelDetails details {};
    for (int i = 0; i < std::abs (notches); ++i)
    {
        details.deltaY = notches > 0 ? kLinuxNotch : -kLinuxNotch;
        eventTime = std::max (eventTime + 1, juce::Time::currentTimeMillis());
        top->getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), eventTime, details);
    }
}

void WholeProgram::key (const juce::KeyPress& k)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* top = focused != nullptr ? focused->getTopLevelComponent() : &window();
    ASSERT_NE (top->getPeer(), nullptr);
    top->getPeer()->handleKeyPress (k);
}

juce::AlertWindow* WholeProgram::openBox()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i));
            box != nullptr && box->isShowing() && box->isCurrentlyModal())
            return box;
    return nullptr;
}

juce::String WholeProgram::openBoxText()
{
    auto* box = openBox();
    return box != nullptr ? box->getDescription() : juce::String();
}

bool WholeProgram::answer (const juce::String& buttonText)
{
    juce::AlertWindow* box = nullptr;
    if (!pumpUntil ([&box] { return (box = openBox()) != nullptr; }))
    {
        ADD_FAILURE() << "no message box to answer \"" << buttonText << "\"";
        return false;
    }
    juce::Button* button = nullptr;
    juce::StringArray offered;
    for (auto* child : box->getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->isVisible())
        {
            offered.add (b->getButtonText());
            if (b->getButtonText() == buttonText)
                button = b;
        }
    if (button == nullptr)
    {
        ADD_FAILURE() << "the box \"" << box->getDescription() << "\" offers " << offered.joinIntoString (", ") << ", not " << buttonText;
        return false;
    }
    juce::Component::SafePointer<juce::AlertWindow> open (box);
    click (*button);
    // The box goes on a later turn of the loop, and its answer with it.
    if (!pumpUntil ([&open] { return open == nullptr || !open->isCurrentlyModal(); }))
    {
        ADD_FAILURE() << "the box stayed open after " << buttonText;
        return false;
    }
    return deliverPendingMessages();
}

bool WholeProgram::answerWithKey (const juce::KeyPress& k)
{
    juce::AlertWindow* box = nullptr;
    if (!pumpUntil ([&box] { return (box = openBox()) != nullptr; }))
    {
        ADD_FAILURE() << "no message box to answer with " << k.getTextDescription();
        return false;
    }
    // The window system tells the box's window of the key going down, then of
    // the character, then of the key coming up; the box may go in between.
    juce::Component::SafePointer<juce::AlertWindow> open (box);
    const auto peer = [&open] { return open != nullptr ? open->getPeer() : nullptr; };
    if (auto* p = peer())
        p->handleKeyUpOrDown (true);
    if (auto* p = peer())
        p->handleKeyPress (k);
    if (auto* p = peer())
        p->handleKeyUpOrDown (false);
    if (!pumpUntil ([&open] { return open == nullptr || !open->isCurrentlyModal(); }))
    {
        ADD_FAILURE() << "the box \"" << open->getDescription() << "\" stayed open after " << k.getTextDescription();
        return false;
    }
    return deliverPendingMessages();
}

void WholeProgramTest::SetUp()
{
    program = std::make_unique<WholeProgram> (makePorts());
    if (startsAtTheMainMenu())
        ASSERT_TRUE (program->waitForMainMenu()) << "the piano was not identified";
}

std::unique_ptr<MidiPorts> WholeProgramTest::makePorts()
{
    auto p = std::make_unique<PianoPorts>();
    ports = p.get();
    configure (*p);
    return p;
}
