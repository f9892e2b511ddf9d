// What the score repaints while its cursor moves: the strips the cursor
// leaves and enters, never the page behind the score.
#include "ScoreTestSupport.h"

#include "app/AppTestSupport.h"
#include "support/PeerPointer.h"
#include "scoreview/Score_cpt.h"

#include <gtest/gtest.h>

namespace
{
// Records the clip of every paint it gets, and each paint whose clip region
// (not just its bounding box: a window's expose paints around an opaque
// child) reaches into the watched area.
struct PaintRecorder : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::lightgrey);
        clips.push_back (g.getClipBounds());
        if (g.clipRegionIntersects (watched))
            paintsUnderWatched.push_back (g.getClipBounds());
    }
    std::vector<juce::Rectangle<int>> clips, paintsUnderWatched;
    juce::Rectangle<int> watched;
};

struct Probe final : PaintRecorder
{
    Probe() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics& g) override
    {
        const auto box = g.getClipBounds();
        clips.push_back (box);
        // One paint may cover strips far apart: count the columns of the
        // clip region, not of its bounding box.
        for (int x = box.getX(); x < box.getRight(); ++x)
            if (g.clipRegionIntersects ({ x, box.getY(), 1, box.getHeight() }))
                regionArea += box.getHeight();
    }
    int64_t regionArea = 0;
};

int64_t areaOf (const std::vector<juce::Rectangle<int>>& clips)
{
    int64_t sum = 0;
    for (const auto& clip : clips)
        sum += (int64_t) clip.getWidth() * clip.getHeight();
    return sum;
}

// Pixels of `shown` that differ from `fresh` by more than text drawn at
// another time may round its edges (one level); the first of them in `first`.
int stalePixels (const juce::Image& shown, const juce::Image& fresh, juce::Point<int>& first)
{
    auto differs = [] (juce::Colour a, juce::Colour b) {
        return std::abs (a.getRed() - b.getRed()) > 2 || std::abs (a.getGreen() - b.getGreen()) > 2 || std::abs (a.getBlue() - b.getBlue()) > 2;
    };
    // One read of each image, not one per pixel: a view is 387,000 pixels.
    const juce::Image::BitmapData a (shown, juce::Image::BitmapData::readOnly), b (fresh, juce::Image::BitmapData::readOnly);
    int wrong = 0;
    for (int y = 0; y < std::min (a.height, b.height); ++y)
        for (int x = 0; x < std::min (a.width, b.width); ++x)
            if (differs (a.getPixelColour (x, y), b.getPixelColour (x, y)) && wrong++ == 0)
                first = { x, y };
    return wrong + std::abs (a.width * a.height - b.width * b.height);
}

// The score at (50, 50) on a page of 1100 x 500.
void placeOn (juce::Component& page, Score_cpt& score)
{
    page.setSize (1100, 500);
    score.setTopLeftPosition (50, 50);
    page.addAndMakeVisible (score);
}

// Bars recorded at 120 BPM, made with `notesOf (bar)`, laid out and placed
// as the recorder hands them over, with the cursor's checkpoints collected.
// `beforeLayout (bar)` runs when each bar is shown but not yet laid out.
void recordBars (Score_cpt& score, RecordClock& clock, int count, const std::function<std::vector<ScoreNote> (int)>& notesOf,
                 const std::function<void (int)>& beforeLayout = {})
{
    std::vector<ScoreBar> bars (1);
    const BarInfo info = scoretest::meter (4);
    for (int b = 0; b < count; ++b)
    {
        score.addBar (bars, info, b, b);
        bars[(size_t) b].notes = notesOf (b);
        for (auto& n : bars[(size_t) b].notes)
            n.clockMs = 2000 * b + n.startMs;
        bars[(size_t) b].number = (uint32_t) b;
        if (beforeLayout)
            beforeLayout (b);
        clock.finishedBarFlag = 1;
        score.addBar (bars, info, b, b + 1);
        bars[(size_t) b].width = (uint32_t) score.scrollToEnd (b + 1);
        bars.emplace_back();
    }
    score.collectBars();
    score.setViewX (0);
}
} // namespace

TEST (ScorePlaybackPaint, TheCursorRepaintsItsStripsAndNeverThePageBehind)
{
    RecordClock clock;
    clock.optimisationFlag = 1;
    PaintRecorder page; // the page the score lies on
    Score_cpt score (clock);
    placeOn (page, score);

    recordBars (score, clock, 3, [] (int) {
        return std::vector<ScoreNote> { scoretest::note (72, 0, 500), scoretest::note (74, 500, 1000), scoretest::note (76, 1000, 2000) };
    });

    // One probe over the view, above the content: what reaches the screen.
    // One over the whole content, above the bars: what is drawn anew.
    Probe probe, drawn;
    auto* content = score.getContent();
    probe.setBounds (score.getViewport().getLocalBounds());
    score.getViewport().addAndMakeVisible (probe);
    drawn.setBounds (content->getLocalBounds());
    content->addAndMakeVisible (drawn);

    page.addToDesktop (0);
    page.setVisible (true);
    ASSERT_TRUE (apptest::pumpUntil ([&] { return !probe.clips.empty() && !page.clips.empty(); }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100); // the cursor's first tick, idle

    // Playback through the first bar and a half: the cursor moves, the view
    // does not follow yet.
    clock.msClock = 0;
    clock.state = RecordClock::playback;
    score.scrollToStart();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200); // the window's first paints
    page.clips.clear();
    probe.clips.clear();
    drawn.clips.clear();
    page.watched = (score.getViewport().getBounds().withHeight (score.getViewport().getMaximumVisibleHeight()) + score.getPosition()).reduced (1);
    for (int t = 0; t <= 3000; t += 20)
    {
        clock.msClock = t;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    const int cursorX = content->cursorX();
    clock.state = RecordClock::idle;
    ASSERT_GT (cursorX, 120) << "the cursor moved";
    ASSERT_LT (cursorX, 500) << "the view did not have to follow";
    EXPECT_EQ (score.getViewport().getViewPositionX(), 0);

    const auto view = score.getViewport().getBounds().withHeight (score.getViewport().getMaximumVisibleHeight()) + score.getPosition();
    for (const auto& clip : page.paintsUnderWatched)
        ADD_FAILURE() << "the page repainted under the score: " << clip.toString();
    // 150 frames of a cursor strip a few pixels wide, against 150 views.
    ASSERT_FALSE (probe.clips.empty()) << "the cursor was repainted";
    const int64_t painted = areaOf (probe.clips);
    const int64_t views = 150 * (int64_t) view.getWidth() * view.getHeight();
    EXPECT_LT (painted * 20, views) << "the score repainted " << painted << " pixels";
    // The cursor lies over the view's picture: its moves draw nothing anew.
    EXPECT_EQ (areaOf (drawn.clips), 0) << "drew " << drawn.clips.size() << " times";
    page.removeFromDesktop();
}

// While the view follows the cursor, what is already drawn moves with it:
// only the strips the view brings in and the cursor's strips are drawn anew,
// and what the view shows is, pixel for pixel, what drawing it all anew gives.
TEST (ScorePlaybackPaint, AScrollingViewDrawsOnlyWhatItBringsInAndShowsWhatAFullRepaintShows)
{
    RecordClock clock;
    clock.optimisationFlag = 1;
    PaintRecorder page;
    Score_cpt score (clock);
    placeOn (page, score);
    // Chords on both staves, a tie over the bar line, beamed eighths and a
    // sharp: stale pixels of any of them would show.
    // More bars than one group of bar components holds.
    recordBars (score, clock, 40, [] (int b) {
        using scoretest::note;
        const int top = 76 + (b % 3);
        std::vector<ScoreNote> notes { note (top, 0, 1000), note (72, 0, 1000), note (79, 1000, 1250), note (78, 1250, 1500),
                                       note (top + 5, 1500, 2000), note (48, 0, 2000), note (43, 0, 1000) };
        if (b % 4 == 1)
            notes.back().tie = 3;
        if (b % 4 == 2)
            notes.push_back (note (43, 0, 500, 2));
        return notes;
    });
    auto* content = score.getContent();
    auto& viewport = score.getViewport();
    Probe probe;
    probe.setBounds (content->getLocalBounds());
    content->addAndMakeVisible (probe);

    page.addToDesktop (0);
    page.setVisible (true);
    ASSERT_TRUE (apptest::pumpUntil ([&] { return ! score.isCursorTicking() && ! page.clips.empty(); }));
    EXPECT_FALSE (score.isCursorTicking()) << "at rest, the score has no timer running";

    const juce::Rectangle<int> view (0, 0, viewport.getViewWidth(), viewport.getViewHeight());
    auto expectShowsAFullRepaint = [&] (const std::string& when) {
        const auto shown = score.createComponentSnapshot (view + viewport.getPosition());
        const auto fresh = content->createComponentSnapshot (view.translated (score.shownViewX(), 0));
        juce::Point<int> first;
        EXPECT_EQ (stalePixels (shown, fresh, first), 0) << when << ": stale pixels, the first at " << first.toString() << " in the view at x "
                             << score.shownViewX();
    };

    clock.msClock = 0;
    clock.state = RecordClock::playback;
    score.scrollToStart();
    EXPECT_TRUE (score.isCursorTicking());
    probe.regionArea = 0;
    int steps = 0;
    // The score's ticks by hand, and after each the whole view drawn as the
    // window draws it while scrolling: the same frames however fast the
    // machine is, and whenever the window itself gets to paint.
    for (int t = 0; t <= 78000; t += 40, ++steps)
    {
        clock.msClock = t;
        score.stepCursor();
        ASSERT_EQ (score.shownViewX(), std::max (0, content->cursorX() - 500)) << "the view follows the cursor";
        score.createComponentSnapshot (view + viewport.getPosition());
        if (t % 4000 == 0)
            expectShowsAFullRepaint ("at " + std::to_string (t) + " ms");
    }
    const int scrolled = score.shownViewX();
    ASSERT_GT (scrolled, 5000) << "the view followed the cursor over many bars";
    expectShowsAFullRepaint ("at the end");

    // Drawn anew: about what scrolled in and two cursor strips per step, far
    // from a whole view per step.
    const int64_t drawn = probe.regionArea, views = (int64_t) steps * view.getWidth() * view.getHeight();
    EXPECT_GT (drawn, (int64_t) scrolled * view.getHeight()) << "what scrolled in was drawn";
    EXPECT_LT (drawn * 10, views) << "drew " << drawn << " pixels anew over " << steps << " steps";

    // After playback the cursor goes, and with it the score's timer.
    clock.state = RecordClock::idle;
    ASSERT_TRUE (apptest::pumpUntil ([&] { return ! score.isCursorTicking(); }));
    EXPECT_EQ (content->cursorX(), 0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    expectShowsAFullRepaint ("after playback");
    page.removeFromDesktop();
}

// On screen the window's refreshes step the cursor; off screen, or once the
// window is gone, the score's own timer does, and the cursor never stops.
TEST (ScorePlaybackPaint, TheCursorStepsOnTheWindowsRefreshesAndOnItsTimerWithoutThem)
{
    RecordClock clock;
    clock.optimisationFlag = 1;
    juce::Component page;
    page.setSize (1100, 500);
    Score_cpt score (clock);
    page.addAndMakeVisible (score);
    recordBars (score, clock, 8, [] (int) {
        return std::vector<ScoreNote> { scoretest::note (72, 0, 1000), scoretest::note (74, 1000, 2000) };
    });
    auto* content = score.getContent();
    ASSERT_TRUE (apptest::pumpUntil ([&] { return ! score.isCursorTicking(); })) << "the cursor's first tick, idle";

    // Plays on while the clock runs, then waits for the cursor to show it:
    // on a busy machine the refresh or tick that steps it may come late.
    auto cursorMovesOver = [&] (int ms) {
        const int before = content->cursorX();
        for (int t = 0; t < ms; t += 10)
        {
            clock.msClock = clock.msClock + 10;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        return apptest::pumpUntil ([&] { return content->cursorX() > before; });
    };

    clock.msClock = 0;
    clock.state = RecordClock::playback;
    score.scrollToStart();
    EXPECT_TRUE (cursorMovesOver (300)) << "off screen, on the timer";
    EXPECT_FALSE (score.isSteppedByRefreshes());

    page.addToDesktop (0);
    page.setVisible (true);
    EXPECT_TRUE (cursorMovesOver (300));
    // Refreshes that come late hand the cursor back to the timer for a while.
    EXPECT_TRUE (apptest::pumpUntil ([&] { return score.isSteppedByRefreshes(); })) << "on screen, on the window's refreshes";

    page.removeFromDesktop();
    EXPECT_TRUE (cursorMovesOver (400)) << "the refreshes stopped with the window";
    EXPECT_TRUE (apptest::pumpUntil ([&] { return ! score.isSteppedByRefreshes(); }));
    EXPECT_TRUE (cursorMovesOver (200));

    clock.state = RecordClock::idle;
    ASSERT_TRUE (apptest::pumpUntil ([&] { return ! score.isCursorTicking(); }));
}

// What reaches the window while the view follows the cursor: only the places
// around what is drawn, as it was and as it is, are repainted (paper and
// staff lines look the same after a sideways move), and a screen that takes
// only those repaints shows, at every step, what drawing the view anew shows.
TEST (ScorePlaybackPaint, AFollowingViewRepaintsOnlyAroundWhatIsDrawnAndTheScreenStaysRight)
{
    // The window: every repaint that reaches it is kept, as its peer keeps them.
    struct Window final : juce::Component
    {
        struct Requests final : juce::CachedComponentImage
        {
            explicit Requests (Window& w) : window (w) {}
            void paint (juce::Graphics& g) override { window.paintEntireComponent (g, false); }
            bool invalidateAll() override { return invalidate (window.getLocalBounds()); }
            bool invalidate (const juce::Rectangle<int>& area) override
            {
                window.requested.add (area.getIntersection (window.getLocalBounds()));
                return true;
            }
            void releaseResources() override {}
            Window& window;
        };
        Window() { setCachedComponentImage (new Requests (*this)); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::lightgrey); }
        juce::RectangleList<int> requested;
    };

    RecordClock clock;
    clock.optimisationFlag = 1;
    Window window;
    Score_cpt score (clock);
    placeOn (window, score);
    // Ink that only a few bars have, far above and below the staves: a high
    // note tied over a bar line (its tie the highest ink), a low note on
    // ledger lines; chords across both staves, and every bar's number.
    recordBars (score, clock, 24, [] (int b) {
        using scoretest::note;
        std::vector<ScoreNote> notes { note (72, 0, 500), note (76, 0, 500), note (48, 500, 1000), note (67, 1000, 1500), note (55, 1500, 2000) };
        if (b == 8)
            notes.push_back (note (96, 0, 2000, 3));
        if (b == 9)
            notes.push_back (note (96, 0, 2000, 2));
        if (b == 14)
            notes.push_back (note (28, 0, 1000));
        return notes;
    });
    auto* content = score.getContent();
    auto& viewport = score.getViewport();

    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (apptest::pumpUntil ([&] { return ! score.isCursorTicking(); }));
    const juce::Rectangle<int> view (0, 0, viewport.getViewWidth(), viewport.getViewHeight());
    const auto onWindow = view + viewport.getPosition() + score.getPosition();

    auto screen = window.createComponentSnapshot (window.getLocalBounds());
    // The screen takes what the window was asked to repaint; then the view
    // on it must be what drawing the content anew there shows.
    auto screenShowsTheView = [&] (const std::string& when) {
        {
            juce::Graphics g (screen);
            g.reduceClipRegion (window.requested);
            window.paintEntireComponent (g, true);
        }
        const auto fresh = content->createComponentSnapshot (view.translated (score.shownViewX(), 0));
        juce::Point<int> first;
        const int stale = stalePixels (screen.getClippedImage (onWindow), fresh, first);
        EXPECT_EQ (stale, 0) << when << ", the view at x " << score.shownViewX() << ": the first stale pixel at " << first.toString();
        // The scroll bar's thumb on screen is where the view shows.
        auto& bar = viewport.getHorizontalScrollBar();
        EXPECT_EQ (bar.getCurrentRangeStart(), score.shownViewX()) << when;
        const auto barArea = window.getLocalArea (&bar, bar.getLocalBounds());
        // (Drawn with the window's origin, as the screen is: the thumb's
        // rounded ends shade a little differently from another origin.)
        const auto whole = window.createComponentSnapshot (window.getLocalBounds());
        const int staleBar = stalePixels (screen.getClippedImage (barArea), whole.getClippedImage (barArea), first);
        EXPECT_EQ (staleBar, 0) << when << ": the scroll bar on screen, the first stale pixel at " << first.toString();
        return stale == 0 && staleBar == 0;
    };
    // Playback until the view leads the content again.
    auto leadFrom = [&] (int start) {
        for (int t = start; viewport.getViewPositionX() == score.shownViewX() && t < start + 10000; t += 40)
        {
            window.requested.clear();
            clock.msClock = t;
            score.stepCursor();
            screenShowsTheView ("leading again at " + std::to_string (t) + " ms");
        }
        return viewport.getViewPositionX() != score.shownViewX();
    };
    clock.msClock = 0;
    clock.state = RecordClock::playback;
    score.scrollToStart();
    screen = window.createComponentSnapshot (window.getLocalBounds());
    window.requested.clear();
    int64_t repainted = 0, viewed = 0;
    int followed = 0, caughtUp = 0;
    for (int t = 0; t <= 30000; t += 40)
    {
        const int before = score.shownViewX(), contentBefore = viewport.getViewPositionX();
        if (t == 1000 || t == 20000)
            content->repaint(); // as when the window is uncovered: the view is drawn anew, cursor and all
        clock.msClock = t;
        score.stepCursor();
        ASSERT_TRUE (screenShowsTheView ("at " + std::to_string (t) + " ms"));
        ASSERT_EQ (score.shownViewX(), std::max (0, content->cursorX() - 500)) << "the view follows the cursor";
        caughtUp += viewport.getViewPositionX() != contentBefore ? 1 : 0;
        if (score.shownViewX() != before)
        {
            ++followed;
            viewed += (int64_t) view.getWidth() * view.getHeight();
            for (const auto& r : window.requested)
                repainted += (int64_t) r.getIntersection (onWindow).getWidth() * r.getIntersection (onWindow).getHeight();
        }
        window.requested.clear();
    }
    ASSERT_GT (followed, 300) << "the view followed the cursor";
    EXPECT_LT (repainted * 10, viewed * 4) << "repainted " << repainted << " of " << viewed << " pixels of the views";
    // The content itself moves only now and then, to catch up with the view.
    EXPECT_GT (caughtUp, 0);
    EXPECT_LT (caughtUp * 20, followed);

    // Playback ends with the view ahead of where the content lies: the
    // content goes there, and the screen does not change.
    ASSERT_NE (score.shownViewX(), viewport.getViewPositionX()) << "the view leads";
    const int shown = score.shownViewX();
    window.requested.clear();
    clock.state = RecordClock::idle;
    score.stepCursor();
    screenShowsTheView ("after playback");
    EXPECT_EQ (viewport.getViewPositionX(), shown);
    EXPECT_EQ (score.shownViewX(), shown);
    int64_t settling = 0;
    for (const auto& r : window.requested)
        settling += (int64_t) r.getIntersection (onWindow).getWidth() * r.getIntersection (onWindow).getHeight();
    EXPECT_LT (settling, 8 * view.getHeight()) << "only the cursor's strip is repainted";

    // What a player does while the view leads shows where it takes the view.
    clock.state = RecordClock::playback;
    score.wakeCursor();
    ASSERT_TRUE (leadFrom (30040));
    {
        // Where a pixel of the screen is not a pixel of the view's picture,
        // the view is drawn anew, where it shows.
        const auto sharp = score.createComponentSnapshot (view + viewport.getPosition(), true, 2.0f);
        const auto fresh = content->createComponentSnapshot (view.translated (score.shownViewX(), 0), true, 2.0f);
        juce::Point<int> first;
        EXPECT_EQ (stalePixels (sharp, fresh, first), 0) << "at twice the scale, the first stale pixel at " << first.toString();
    }
    // A click on the scroll bar's track, on the far side from its thumb, and
    // a wheel notch over the view: each moves the view, which then follows
    // the cursor again. The screen shows it right throughout.
    auto& peer = *window.getPeer();
    juce::int64 eventTime = juce::Time::currentTimeMillis();
    auto& bar = viewport.getHorizontalScrollBar();
    const auto track = window.getLocalArea (&bar, bar.getLocalBounds()).toFloat();
    const bool thumbLeft = bar.getCurrentRangeStart() < (bar.getMaximumRangeLimit() - bar.getCurrentRangeSize()) / 2;
    const juce::Point<float> onTrack (thumbLeft ? track.getRight() - 3.0f : track.getX() + 3.0f, track.getCentreY());
    const int contentBefore = viewport.getViewPositionX();
    window.requested.clear();
    sendPointer (peer, onTrack, {}, eventTime += 20);
    sendPointer (peer, onTrack, juce::ModifierKeys::leftButtonModifier, eventTime += 20);
    sendPointer (peer, onTrack, {}, eventTime += 20);
    EXPECT_NE (bar.getCurrentRangeStart(), score.shownViewX()) << "the click moved the thumb";
    // The scroll bar tells the viewport on a later turn of the loop, and the
    // cursor's next step, on a refresh or its own timer, moves the view on.
    const auto followsAgain = [&] { return score.shownViewX() == std::max (0, content->cursorX() - 500); };
    apptest::pumpUntil ([&] { return viewport.getViewPositionX() != contentBefore && followsAgain(); });
    screenShowsTheView ("after a click on the scroll bar");
    EXPECT_NE (viewport.getViewPositionX(), contentBefore) << "the content moved";
    EXPECT_EQ (score.shownViewX(), std::max (0, content->cursorX() - 500)) << "the view follows the cursor again";

    ASSERT_TRUE (leadFrom (40000));
    window.requested.clear();
    juce::MouseWheelDetails notch {};
    notch.deltaY = -50.0f / 256.0f;
    const auto overView = onWindow.getCentre().toFloat();
    sendPointer (peer, overView, {}, eventTime += 20);
    const int leading = viewport.getViewPositionX();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_TRUE (leadFrom (50000));
    const int beforeNotch = viewport.getViewPositionX();
    peer.handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, overView, eventTime += 20, notch);
    apptest::pumpUntil ([&] { return viewport.getViewPositionX() != beforeNotch && followsAgain(); });
    EXPECT_NE (viewport.getViewPositionX(), leading) << "the notch moved the content";
    screenShowsTheView ("after a wheel notch");
    EXPECT_EQ (score.shownViewX(), std::max (0, content->cursorX() - 500)) << "the view follows the cursor again";

    // The recorder sends the view where the content already lies, as it
    // sends it back to the start when playback stops early.
    ASSERT_TRUE (leadFrom (60000));
    const int lying = viewport.getViewPositionX();
    window.requested.clear();
    score.setViewX (lying);
    screenShowsTheView ("sent where the content lies");
    EXPECT_EQ (score.shownViewX(), lying);
    clock.state = RecordClock::idle;
    window.removeFromDesktop();
}

// What a sideways move repaints covers every drawn thing of every bar the
// view shows before or after it, where it was and where it is, across the
// groups the bars are kept in and however far the view has gone.
TEST (ScorePlaybackPaint, TheAreaAMoveRepaintsCoversAllInkBeforeAndAfterIt)
{
    RecordClock clock;
    Score_cpt score (clock);
    const int width = 1000, height = 387;
    // Asked for while each bar is still empty, as a view could ask before
    // the newest bar is laid out: what is gathered of it must not stay.
    recordBars (
        score, clock, 80,
        [] (int b) {
            using scoretest::note;
            return std::vector<ScoreNote> { note (72 + b % 5, 0, 500), note (60, 500, 1000), note (48, 0, 1000), note (84, 1000, 2000),
                                            note (36, 1000, 2000) };
        },
        [&] (int b) { score.getContent()->areaAScrollChanges (std::max (0, score.getContent()->barPosition (b).x - 500), score.getContent()->barPosition (b).x - 495, width, height); });
    const auto* content = score.getContent();
    const juce::Rectangle<int> view (0, 0, width, height);
    int checked = 0;
    for (const int bar : { 0, 3, 30, 31, 32, 33, 63, 64, 70, 79 })
        for (const int offset : { -700, -300, 0, 150 })
            for (const int step : { 5, -5 })
            {
                const int from = std::max (5, content->barPosition (bar).x + offset), to = from + step;
                juce::RectangleList<int> area;
                for (const auto& r : content->areaAScrollChanges (from, to, width, height))
                    area.add (r);
                for (int i = 0; i < content->barComponentCount(); ++i)
                {
                    const auto& barComponent = *content->barComponent (i);
                    const auto at = content->barPosition (i);
                    for (const auto& item : content->getModel().sheets()[(size_t) i]->getLayout().items)
                    {
                        const auto ink = juce::Rectangle<int> (item.x, item.y, item.w, item.h).getIntersection (barComponent.getLocalBounds()) + at;
                        for (const int left : { from, to })
                        {
                            const auto onScreen = ink.translated (-left, 0).getIntersection (view);
                            if (onScreen.isEmpty())
                                continue;
                            ++checked;
                            ASSERT_TRUE (area.containsRectangle (onScreen))
                                << "bar " << i << "'s ink at " << ink.toString() << ", the view moving from " << from << " to " << to;
                        }
                    }
                }
            }
    EXPECT_GT (checked, 4000);
}

// A wheel notch over the score scrolls it, at rest as during playback:
// nothing in the view takes the mouse, so the score passes the wheel on.
TEST (ScorePlaybackPaint, AWheelNotchOverTheScoreScrollsIt)
{
    RecordClock clock;
    PaintRecorder page;
    Score_cpt score (clock);
    placeOn (page, score);
    recordBars (score, clock, 12, [] (int) { return std::vector<ScoreNote> { scoretest::note (72, 0, 2000) }; });
    page.addToDesktop (0);
    page.setVisible (true);
    ASSERT_TRUE (apptest::pumpUntil ([&] { return ! score.isCursorTicking(); }));
    auto& peer = *page.getPeer();
    const auto overView = (score.getViewport().getBounds() + score.getPosition()).getCentre().toFloat();
    juce::int64 t = juce::Time::currentTimeMillis();
    sendPointer (peer, overView, {}, t);
    juce::MouseWheelDetails notch {};
    for (const float turn : { -1.0f, 1.0f })
    {
        const int before = score.shownViewX();
        notch.deltaY = turn * 50.0f / 256.0f;
        peer.handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, overView, t += 20, notch);
        if (turn < 0)
            EXPECT_GT (score.shownViewX(), before) << "towards the player: later bars";
        else
            EXPECT_LT (score.shownViewX(), before) << "away from the player: back towards the start";
    }
    page.removeFromDesktop();
}
