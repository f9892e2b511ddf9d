/*
 * Checks the score view's pixels against its own layout: the embedded glyph images, heads, staves,
 * clefs, ties, ledger lines, the time signature, the playback cursor and where the view scrolls.
 * Most tests feed bars through ScoreTake, which calls Score_cpt::addBar twice per bar and keeps
 * the width scrollToEnd returns. They then snapshot the content component and count dark pixels,
 * with isDark and darkPixelsIn, in rectangles the model reports. Rows 112 to 144 and 238 to 270, 8
 * px apart, recur throughout as the lines of the two staves.
 */
#include "ScoreTestSupport.h"

#include "EmbeddedResources.h"
#include "scoreview/Score_cpt.h"

#include <gtest/gtest.h>

using namespace score;
using scoretest::meter;
using scoretest::note;

namespace
{
// Dark means brightness below one half, so white paper and light anti-aliased edges count as
// clear.
bool isDark (juce::Colour c) { return c.getBrightness() < 0.5f; }

// Clips the area to the image before counting. A rectangle running past an edge counts only its
// visible part, and one wholly outside gives 0.
int darkPixelsIn (const juce::Image& image, juce::Rectangle<int> area)
{
    int dark = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            dark += isDark (image.getPixelAt (x, y)) ? 1 : 0;
    return dark;
}

// Feeds a Score_cpt the way the recorder does: the bar in progress, then the finished bar.
struct ScoreTake
{
    // The clock the score reads; the tests set its state, msClock and flags by hand.
    RecordClock clock;
    Score_cpt score { clock };
    // Starts with three empty bars and grows by one on each bar() call, so the index being written
    // and the one after it always exist.
    std::vector<ScoreBar> bars = std::vector<ScoreBar> (3);
    // Four beats at meter's default tempo of 120: 500 ms a beat and 2000 ms a bar. A test may
    // replace it before its first bar.
    BarInfo info = meter (4);
    int barIndex = 0;

    ScoreTake() { clock.optimisationFlag = 1; }

    // Adds one bar in two calls. The first passes the bar while it is still empty, as the bar in
    // progress. Then its notes, hand layout and number are filled in, finishedBarFlag is set, and
    // it is passed again as finished bar b while barIndex already points at the next one. The bar
    // keeps the width scrollToEnd returns, and a fresh empty bar is appended for the next call.
    void bar (std::vector<ScoreNote> notes, uint8_t handLayout = 0)
    {
        score.addBar (bars, info, barIndex, barIndex);
        const int b = barIndex++;
        bars[(size_t) b].notes = std::move (notes);
        bars[(size_t) b].handLayout = handLayout;
        bars[(size_t) b].number = (uint32_t) b;
        clock.finishedBarFlag = 1;
        score.addBar (bars, info, b, barIndex);
        bars[(size_t) b].width = (uint32_t) score.scrollToEnd (barIndex);
        bars.emplace_back();
    }

    // Renders the whole content component at scale 1, so pixel coordinates equal layout
    // coordinates plus each bar's barPosition.
    juce::Image snapshot() const
    {
        auto* content = score.getContent();
        return content->createComponentSnapshot (content->getLocalBounds(), true, 1.0f);
    }
};
} // namespace

// Each embedded glyph must decode to four times its listed size and have an alpha channel.
// Wherever it has any opacity it must be near-black, and unless it is solid it needs enough ink
// and enough transparent ground.
TEST (ScoreGlyphFiles, FitTheirRectanglesOnATransparentGround)
{
    struct File
    {
        const char* name;
        const char* data;
        int size;
        int w, h;
        bool solid;
    };
// Gives the resource's name as a string, its data and byte size, and the listed width and height
// times four; rest_block_png at 15 by 4 must decode to 60 by 16.
#define GLYPH(res, w, h, solid) File { #res, EmbeddedResources::res, EmbeddedResources::res##Size, 4 * (w), 4 * (h), solid }
    const File files[] = {
        GLYPH (rest_block_png, 15, 4, true),     GLYPH (whole_head_png, 8, 8, false),   GLYPH (hollow_head_png, 8, 8, false),
        GLYPH (filled_head_png, 8, 8, false),    GLYPH (quarter_rest_png, 8, 16, false), GLYPH (eighth_rest_png, 8, 16, false),
        GLYPH (sixteenth_rest_png, 8, 16, false), GLYPH (sharp_png, 8, 16, false),       GLYPH (flat_png, 8, 16, false),
        GLYPH (natural_png, 8, 16, false),       GLYPH (flag_up_png, 8, 16, false),      GLYPH (flag_down_png, 8, 16, false),
        GLYPH (treble_clef_png, 25, 52, false),  GLYPH (bass_clef_png, 23, 25, false),
    };
#undef GLYPH
    for (const auto& f : files)
    {
        SCOPED_TRACE (f.name);
        const auto image = juce::ImageFileFormat::loadFrom (f.data, (size_t) f.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), f.w);
        EXPECT_EQ (image.getHeight(), f.h);
        ASSERT_TRUE (image.hasAlphaChannel());
        // Ink is alpha above 200 and clear is alpha exactly 0. Light is any visible pixel brighter
        // than 0.2, and a half-transparent pixel counts as neither ink nor clear.
        int ink = 0, clear = 0, light = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                ink += c.getAlpha() > 200 ? 1 : 0;
                clear += c.getAlpha() == 0 ? 1 : 0;
                light += c.getAlpha() > 0 && c.getBrightness() > 0.2f ? 1 : 0;
            }
        const int all = image.getWidth() * image.getHeight();
        EXPECT_EQ (light, 0) << "black ink only";
        if (f.solid)
            EXPECT_EQ (ink, all);
        else
        {
            // For an 8 by 8 head, 32 × 32 = 1024 pixels, this means more than 51 ink pixels and
            // more than 256 clear ones.
            EXPECT_GT (ink, all / 20) << "enough ink to read at its size";
            EXPECT_GT (clear, all / 4) << "the staff shows around it";
        }
    }
    // The downward flag is the upward one upside down.
    const auto up = juce::ImageFileFormat::loadFrom (EmbeddedResources::flag_up_png, (size_t) EmbeddedResources::flag_up_pngSize);
    const auto down = juce::ImageFileFormat::loadFrom (EmbeddedResources::flag_down_png, (size_t) EmbeddedResources::flag_down_pngSize);
    // Sums alpha over rows y0 to y1 in the leftmost 8 of the flag images' 32 columns.
    auto inkIn = [] (const juce::Image& image, int y0, int y1) {
        int sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 8; ++x)
                sum += image.getPixelAt (x, y).getAlpha();
        return sum;
    };
    // The added 1000 requires real ink at the stem end even when the far end has none, where ten
    // times zero would pass by itself.
    EXPECT_GT (inkIn (up, 0, 12), 10 * inkIn (up, 52, 64) + 1000) << "an upward stem's flag hangs from the stem's top";
    EXPECT_GT (inkIn (down, 52, 64), 10 * inkIn (down, 0, 12) + 1000) << "a downward stem's flag rises from the stem's bottom";
    // Row y of the upward flag at column 5 must match row 63 − y of the downward one, a vertical
    // mirror over all 64 rows.
    for (int y = 0; y < 64; ++y)
        EXPECT_EQ (up.getPixelAt (5, y).getAlpha(), down.getPixelAt (5, 63 - y).getAlpha());
}

TEST (ScoreRendering, HeadsStavesAndTiesAppearWhereTheLayoutPutThem)
{
    ScoreTake take;
    // The last note of bar 1 carries tie 3 and the first note of bar 2 carries tie 2, the pair
    // tuneBars gives a note split at a bar line.
    take.bar ({ note (72, 0, 500), note (76, 0, 500), note (66, 500, 1000), note (84, 1000, 1250), note (84, 1250, 1500), note (43, 1500, 2000, 3) });
    // The last note runs from 1000 to 3000 ms, past the 2000 ms bar, which is why the head count
    // below is only a lower bound.
    take.bar ({ note (43, 0, 500, 2), note (81, 0, 125), note (81, 125, 250), note (81, 250, 375), note (81, 375, 500), note (36, 1000, 3000) });
    take.bar ({ note (21, 0, 1000), note (108, 1000, 2000) });

    auto* content = take.score.getContent();
    ASSERT_EQ (content->barComponentCount(), 3);
    EXPECT_EQ (content->getHeight(), 500);
    const auto image = take.snapshot();

    int heads = 0;
    for (int i = 0; i < 3; ++i)
    {
        const auto* bar = content->barComponent (i);
        // Each bar component is exactly as wide as its sheet in the model.
        EXPECT_EQ (bar->getWidth(), content->getModel().sheets()[(size_t) i]->width());
        for (const auto& item : content->getModel().sheets()[(size_t) i]->getLayout().items)
            if (item.kind == DrawKind::glyph
                && (item.glyph == Glyph::filledHead || item.glyph == Glyph::hollowHead || item.glyph == Glyph::wholeHead))
            {
                ++heads;
                // Layout rectangles are relative to their bar; adding barPosition places them in
                // the content snapshot.
                const auto rect = juce::Rectangle<int> (item.x, item.y, item.w, item.h) + content->barPosition (i);
                EXPECT_GT (darkPixelsIn (image, rect), 4) << "bar " << i << " head at " << rect.toString();
            }
    }
    // At least one head per note: 6 + 6 + 2 = 14.
    EXPECT_GE (heads, 14);

    // Staff lines at their y, paper between them, left of the first bar too.
    for (int x : { 2, 60, 500, image.getWidth() - 2 })
    {
        for (int y : { 112, 120, 128, 136, 144, 238, 246, 254, 262, 270 })
            EXPECT_TRUE (isDark (image.getPixelAt (x, y))) << x << "," << y;
        EXPECT_FALSE (isDark (image.getPixelAt (x, 90))) << x;
    }
    // The rectangles have the clefs' listed glyph sizes, 25 by 52 and 23 by 25.
    EXPECT_GT (darkPixelsIn (image, { 9, 103, 25, 52 }), 60) << "treble clef";
    EXPECT_GT (darkPixelsIn (image, { 9, 239, 23, 25 }), 30) << "bass clef";
    EXPECT_EQ (content->timeSignatureLabel (0).getText(), "4");

    // The tie from bar 1's last note into bar 2 shows as an arc across the bar line.
    const auto ties = content->getModel().tiesMeeting (0, content->getWidth());
    ASSERT_FALSE (ties.empty());
    for (const auto& t : ties)
        EXPECT_GT (darkPixelsIn (image, { t.x, t.y, t.w, 16 }), t.w / 2);
}

TEST (ScoreRendering, TheCursorShowsOnlyDuringPlaybackAndTheViewFollowsIt)
{
    ScoreTake take;
    // Eight bars of four 500 ms notes. clockMs gives each note its time on the whole recording,
    // 2000 ms per bar, so the checkpoint times keep rising across bars.
    for (int i = 0; i < 8; ++i)
    {
        std::vector<ScoreNote> notes;
        for (int t = 0; t < 2000; t += 500)
        {
            auto n = note (72, t, t + 500);
            n.clockMs = 2000 * i + t;
            notes.push_back (n);
        }
        take.bar (notes);
    }
    // collectBars builds the cursor's checkpoints: 32 for 8 bars of 4 notes.
    take.score.collectBars();
    auto* content = take.score.getContent();
    const auto& cp = content->getModel().checkpoints();
    ASSERT_EQ (cp.size(), 32u);

    content->tickCursor(); // the first tick outside playback lets the cursor move
    take.clock.state = RecordClock::playback;
    // 250 ms past checkpoint 20 is half way to checkpoint 21, which comes 500 ms later. The cursor
    // should therefore sit at the midpoint of their x values, within 1 px for rounding.
    take.clock.msClock = cp[20].timeMs + 250;
    // Ticks many times before checking, so the result does not depend on the cursor arriving in a
    // single tick.
    for (int i = 0; i < 40; ++i)
        content->tickCursor();
    const int expectedX = (cp[20].x + cp[21].x) / 2;
    EXPECT_NEAR (content->cursorX(), expectedX, 1);
    auto image = take.snapshot();
    // Row 20 lies well above the treble staff's top line at 112.
    EXPECT_TRUE (isDark (image.getPixelAt (content->cursorX(), 20))) << "the cursor line";

    take.score.stepCursor();
    // stepCursor scrolls the view so the cursor stands 500 px from its left edge.
    EXPECT_EQ (take.score.getViewport().getViewPositionX(), content->cursorX() - 500);

    // While the clock thread sleeps between events its words stand still;
    // the cursor follows the clock as read from the segment it published.
    RecordClock::Segment asleep;
    // Due now, so the segment applies at once. Its msClock puts the cursor half way from
    // checkpoint 24 to 25, while the clock's own msClock still points near checkpoint 20.
    asleep.dueNs = RecordClock::steadyNowNs();
    asleep.at.state = RecordClock::playback;
    asleep.at.msClock = cp[24].timeMs + 250;
    take.clock.publish (asleep);
    for (int i = 0; i < 40; ++i)
        content->tickCursor();
    EXPECT_NEAR (content->cursorX(), (cp[24].x + cp[25].x) / 2, 1);
    // Ends the segment, so later ticks read the clock's own words again.
    take.clock.endSegment();

    take.clock.state = RecordClock::idle;
    content->tickCursor();
    image = take.snapshot();
    EXPECT_FALSE (isDark (image.getPixelAt (expectedX, 20))) << "no cursor after playback";
    // Leaving playback puts the cursor back at x 0 and erases it.
    EXPECT_EQ (content->cursorX(), 0);
}

TEST (ScoreRendering, ResetViewStartsAFreshScore)
{
    ScoreTake take;
    // The tie 3 into tie 2 pair leaves a tie chain, and collectBars leaves checkpoints, so each
    // emptiness check below has something to clear.
    take.bar ({ note (72, 1500, 2000, 3) });
    take.bar ({ note (72, 0, 500, 2) });
    take.score.collectBars();
    take.score.resetView();
    auto* content = take.score.getContent();
    EXPECT_EQ (content->barComponentCount(), 0);
    EXPECT_TRUE (content->getModel().checkpoints().empty());
    EXPECT_TRUE (content->getModel().tieChains().empty());
    // With no bars left, the content width returns to 1000 px.
    EXPECT_EQ (content->getWidth(), 1000);
}

namespace
{
// The dark runs down one column of an image, as (first row, length), skipping
// the rows given (staff lines).
std::vector<std::pair<int, int>> darkRuns (const juce::Image& image, int x, int y0, int y1, std::vector<int> skipped = {})
{
    std::vector<std::pair<int, int>> runs;
    bool inRun = false;
    for (int y = y0; y < y1; ++y)
    {
        // A skipped row neither lengthens a run nor ends it. A tie crossing a staff line still
        // counts as one run, with that row left out of its length.
        if (std::find (skipped.begin(), skipped.end(), y) != skipped.end())
            continue;
        const bool dark = isDark (image.getPixelAt (x, y));
        if (dark && ! inRun)
            runs.push_back ({ y, 0 });
        if (dark)
            ++runs.back().second;
        // A light row ends the current run, so the next dark row starts a new one.
        inRun = dark;
    }
    return runs;
}
} // namespace

TEST (ScoreRendering, TiesAreThinArcsAndAChordsTiesStayApart)
{
    // The ties of a chord drawn alone on paper, short and long, over heads a
    // second and a third apart.
    struct Case
    {
        const char* name;
        std::vector<int> headTops;
    } const chords[] = { { "thirds", { 40, 48, 56 } }, { "a second", { 40, 44 } } };
    for (const auto& chord : chords)
        for (int w : { 20, 60, 300 })
        {
            SCOPED_TRACE (std::string (chord.name) + ", " + std::to_string (w) + " px long");
            // White RGB paper, 340 by 80, wide enough for the 300 px tie starting at x 10.
            juce::Image paper (juce::Image::RGB, 340, 80, true);
            {
                juce::Graphics g (paper);
                g.fillAll (juce::Colours::white);
                g.setColour (juce::Colours::black);
                // Each tie is given x 10, its head's top less 16, and length w.
                for (int top : chord.headTops)
                    g.fillPath (score::tiePath (10, top - 16, w));
            }
            for (int x : { 10 + w / 4, 10 + w / 2, 10 + 3 * w / 4 })
            {
                // Columns at a quarter, a half and three quarters along the tie. Even with heads 8
                // px apart (thirds) or 4 px apart (a second), each tie must form its own run.
                const auto runs = darkRuns (paper, x, 0, 80);
                EXPECT_EQ (runs.size(), chord.headTops.size()) << "column " << x << ": each tie a line of its own";
                for (size_t i = 0; i < runs.size(); ++i)
                {
                    EXPECT_LE (runs[i].second, 2) << "column " << x << ": thin";
                    // min keeps the index in range if there are more runs than heads; the size
                    // check above has already failed in that case.
                    const int head = chord.headTops[std::min (i, chord.headTops.size() - 1)];
                    EXPECT_LE (runs[i].first, head) << "above its head";
                    // Each run starts within the 16 rows between its tie's top and its head's top.
                    EXPECT_GE (runs[i].first, head - 16) << "inside its rectangle, which is what a repaint covers";
                }
            }
        }

    // A chord held for three beats in the score itself: each of its ties is
    // thin where it passes over the empty beat.
    ScoreTake take;
    // Each note lasts 1500 ms, three beats of 500 ms, and the model must report one tie per chord
    // note.
    take.bar ({ note (72, 0, 1500), note (76, 0, 1500), note (79, 0, 1500) });
    auto* content = take.score.getContent();
    const auto image = take.snapshot();
    const auto ties = content->getModel().tiesMeeting (0, content->getWidth());
    ASSERT_EQ (ties.size(), 3u);
    for (const auto& t : ties)
    {
        SCOPED_TRACE ("tie at " + std::to_string (t.x) + "," + std::to_string (t.y));
        for (int x : { t.x + t.w / 3, t.x + t.w / 2, t.x + 2 * t.w / 3 })
        {
            // Looks at rows 10 to 16 below the tie's top, skipping the treble staff lines so they
            // do not count as ink.
            const auto runs = darkRuns (image, x, t.y + 10, t.y + 17, { 112, 120, 128, 136, 144 }); // its own crescent
            ASSERT_FALSE (runs.empty()) << "column " << x << " shows the tie";
            int dark = 0;
            for (const auto& r : runs)
                dark += r.second;
            // Summing every run keeps the limit at 2 px even when a skipped staff line splits the
            // tie into two runs.
            EXPECT_LE (dark, 2) << "column " << x;
        }
    }
}

TEST (ScoreRendering, TheTimeSignatureShowsEachNumberInItsHalfOfTheStaff)
{
    // 3/4; a 6/8 song shows as 6/4, since the score draws its beat as a quarter.
    ScoreTake take;
    // Set before the first bar, so every addBar call sees three beats.
    take.info = meter (3);
    take.bar ({ note (72, 0, 500) });
    auto* content = take.score.getContent();
    EXPECT_EQ (content->timeSignatureLabel (0).getText(), "3");
    EXPECT_EQ (content->timeSignatureLabel (1).getText(), "4");
    const auto image = take.snapshot();

    // Treble staff from 112, bass staff from 238; each is 32 px tall with lines every 8 px.
    for (int staffTop : { 112, 238 })
    {
        SCOPED_TRACE ("staff from y " + std::to_string (staffTop));
        const int middle = staffTop + 16, bottom = staffTop + 32;
        // Rows with ink between the clef and the first bar, staff lines aside.
        std::vector<int> inked;
        // Looks 12 rows past each side of the staff, in columns 38 to 74, and records every row
        // with any dark pixel, leaving out the five line rows.
        for (int y = staffTop - 12; y <= bottom + 12; ++y)
        {
            if (y >= staffTop && y <= bottom && (y - staffTop) % 8 == 0)
                continue;
            for (int x = 38; x < 75; ++x)
                if (isDark (image.getPixelAt (x, y)))
                {
                    inked.push_back (y);
                    break;
                }
        }
        ASSERT_FALSE (inked.empty());
        std::vector<int> upper, lower;
        for (int y : inked)
            (y < middle ? upper : lower).push_back (y);
        ASSERT_FALSE (upper.empty());
        ASSERT_FALSE (lower.empty());
        EXPECT_GE (upper.front(), staffTop - 1) << "the numerator stays on the staff";
        EXPECT_LE (lower.back(), bottom + 1) << "the denominator stays on the staff";
        EXPECT_GE (upper.back() - upper.front(), 10) << "the numerator is big enough to read";
        EXPECT_GE (lower.back() - lower.front(), 10) << "the denominator is big enough to read";
    }
    // Labels 0 and 1 are the treble staff's numerator and denominator, 2 and 3 the bass staff's.
    for (int i : { 0, 2 })
    {
        const auto numerator = content->timeSignatureLabel (i).getBounds(), denominator = content->timeSignatureLabel (i + 1).getBounds();
        const int staffTop = i == 0 ? 112 : 238;
        EXPECT_FALSE (numerator.intersects (denominator)) << numerator.toString() << " " << denominator.toString();
        EXPECT_GE (numerator.getY(), staffTop);
        EXPECT_LE (numerator.getBottom(), staffTop + 16);
        EXPECT_GE (denominator.getY(), staffTop + 16);
        // The denominator may end one row past the bottom line at staffTop + 32.
        EXPECT_LE (denominator.getBottom(), staffTop + 33);
    }
}

TEST (ScoreRendering, LedgerLinesAboveAndBelowBothStavesAtTheirPitches)
{
    // Staves by hand, so that each staff holds notes far above and below it.
    // The lines are those of the notes as written: the treble staff's lines
    // run from 112 (F5) to 144 (E4), the bass staff's from 238 (A3) to 270 (G2),
    // 8 px apart, and a ledger line continues that spacing.
    constexpr int kRight = 10, kLeft = 11;
    struct Case
    {
        const char* name;
        int channel, midi;
        std::vector<int> ledgers;
        int clear; // where the next ledger line would be: none there
    };
    // In the first bar each head sits on its second ledger line, so both lines must show. In the
    // second bar each head sits just beyond the first line, so only that one must show. clear is
    // one 8 px step further out.
    const Case bars[2][4] = { { { "C6, on the second line above", kRight, 84, { 104, 96 }, 88 },
                                { "A3, on the second line below", kRight, 57, { 152, 160 }, 168 },
                                { "E4, on the second line above the bass", kLeft, 64, { 230, 222 }, 214 },
                                { "C2, on the second line below the bass", kLeft, 36, { 278, 286 }, 294 } },
                              { { "B5, above the first line above", kRight, 83, { 104 }, 96 },
                                { "B3, below the first line below", kRight, 59, { 152 }, 160 },
                                { "D4, above the first line above the bass", kLeft, 62, { 230 }, 222 },
                                { "D2, below the first line below the bass", kLeft, 38, { 278 }, 286 } } };

    ScoreTake take;
    take.clock.rightHandChannel = kRight;
    for (const auto& bar : bars)
    {
        std::vector<ScoreNote> notes;
        for (int beat = 0; beat < 4; ++beat)
            notes.push_back (note (bar[beat].midi, beat * 500, beat * 500 + 500, 0, (uint8_t) bar[beat].channel));
        take.bar (notes, 1);
    }
    auto* content = take.score.getContent();
    const auto image = take.snapshot();

    for (int b = 0; b < 2; ++b)
    {
        // Each beat's head, left to right; the layout puts them there.
        std::vector<int> headXs;
        for (const auto& item : content->getModel().sheets()[(size_t) b]->getLayout().items)
            if (item.kind == DrawKind::glyph && item.glyph == Glyph::filledHead)
                headXs.push_back (item.x + content->barPosition (b).x);
        std::sort (headXs.begin(), headXs.end());
        ASSERT_EQ (headXs.size(), 4u);
        for (int beat = 0; beat < 4; ++beat)
        {
            const auto& c = bars[b][beat];
            SCOPED_TRACE (c.name);
            // Just beside the head, where no stem or head is.
            for (int x : { headXs[(size_t) beat] - 3, headXs[(size_t) beat] + 11 })
            {
                for (int y : c.ledgers)
                {
                    EXPECT_TRUE (isDark (image.getPixelAt (x, y))) << "a line at " << x << "," << y;
                    // Four rows off a line is the middle of the space before the next line, 8 px
                    // away.
                    EXPECT_FALSE (isDark (image.getPixelAt (x, y - 4))) << "the space above it at " << x;
                    EXPECT_FALSE (isDark (image.getPixelAt (x, y + 4))) << "the space below it at " << x;
                }
                EXPECT_FALSE (isDark (image.getPixelAt (x, c.clear))) << "no line at " << c.clear;
            }
        }
    }
}

TEST (ScoreRendering, AfterEachRecordedBarTheViewOpensOnABarLine)
{
    // Bars of different widths, as a recording grows; after each, the view's
    // first bar shows from its opening bar line, not cut at the left edge.
    ScoreTake take;
    // Gives the score component a fixed size, so its viewport has a set width to scroll across.
    take.score.setSize (1000, 400);
    for (int b = 0; b < 14; ++b)
    {
        SCOPED_TRACE ("after bar " + std::to_string (b + 1));
        std::vector<ScoreNote> notes { note (72, 0, 500) };
        // Bar b has 1 + b % 4 notes, so bar widths cycle through four sizes.
        for (int i = 0; i < b % 4; ++i)
            notes.push_back (note (74, 500 + 125 * i, 625 + 125 * i));
        take.bar (notes);
        const int viewX = take.score.getViewport().getViewPositionX();
        if (viewX == 0)
            continue; // the clefs open the view
        // Snapshots the score component rather than its content, so x 0 is the view's left edge.
        const auto view = take.score.createComponentSnapshot (take.score.getLocalBounds(), true, 1.0f);
        int barLineAt = -1;
        // Searches the first 11 columns for one that is dark from row 113 to 270, across both
        // staves, as a bar line joining them would be.
        for (int x = 0; x <= 10 && barLineAt < 0; ++x)
        {
            bool full = true;
            for (int y = 113; y <= 270 && full; ++y)
                full = isDark (view.getPixelAt (x, y));
            if (full)
                barLineAt = x;
        }
        EXPECT_GE (barLineAt, 0) << "view from x " << viewX;
    }
}
