#include "scoreview/Score_Viewport_cpt.h"

#include "scoreview/VisiblePartCache.h"

#include <algorithm>

namespace
{
constexpr int kTrebleLines[] = { 112, 120, 128, 136, 144 };
constexpr int kBassLines[] = { 238, 246, 254, 262, 270 };
constexpr float kTimeSignatureFontHeight = 20.0f;
const juce::Rectangle<int> kTrebleClef (9, 103, 25, 52), kBassClef (9, 239, 23, 25);
// What a scroll repaints is whole tiles of this size.
constexpr int kTileWidth = 32, kTileHeight = 8;
} // namespace

Score_Viewport_cpt::Score_Viewport_cpt (RecordClock& c) : clock (c)
{
    // Each number fills its half of the staff, two spaces high, as a time
    // signature is printed; 24-px labels 8 px apart drew one over the other.
    for (auto* label : labels)
    {
        label->setFont (juce::Font (kTimeSignatureFontHeight, juce::Font::bold));
        label->setBorderSize ({});
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colour (0xFF000000));
        addAndMakeVisible (label);
    }
    trebleNumerator.setBounds (40, 112, 31, 16);
    trebleDenominator.setBounds (40, 128, 31, 16);
    // Paper everywhere: a repaint of the score then never repaints the page behind it.
    setOpaque (true);
    // Nothing in it takes the mouse: the viewport under it scrolls on the
    // wheel, and the window's search for what lies under the pointer, which
    // runs on every scroll step, does not walk thousands of bars.
    setInterceptsMouseClicks (false, false);
    cache = new score::VisiblePartCache (*this);
    // The cursor moves on every step: drawn over the view's picture, its
    // moves redraw nothing under it. All ink is black, so over or under the
    // bars it gives the same pixels.
    cache->drawOverlay = [this] (juce::Graphics& g) { paintCursor (g); };
    setCachedComponentImage (cache);
    setSize (score::ScoreModel::kViewWidth, 400);
}

Score_Viewport_cpt::~Score_Viewport_cpt()
{
    // Detached first, newest last: a bar deleted while still a child would
    // search the whole child list for itself, and a long score has thousands.
    removeAllChildren();
    for (auto* group : barGroups)
        group->removeAllChildren();
    barComponents.clear(); // before the model's sheets they show
}

// The denominator is the song's beat, which the score always draws as a
// quarter (BarInfo's beatUnit stays 4): a 6/8 song, whose beat is an eighth,
// shows as 6/4 with its values doubled, so the signature matches the notes.
void Score_Viewport_cpt::showTimeSignature()
{
    const auto& info = model.barInfo();
    trebleNumerator.setText (juce::String (info.beatsPerBar), juce::dontSendNotification);
    bassNumerator.setText (juce::String (info.beatsPerBar), juce::dontSendNotification);
    trebleDenominator.setText (juce::String (info.beatUnit), juce::dontSendNotification);
    bassDenominator.setText (juce::String (info.beatUnit), juce::dontSendNotification);
}

void Score_Viewport_cpt::addBar (const std::vector<ScoreBar>& bars, const BarInfo& info, int n, int k)
{
    const auto added = model.addBar (bars, info, n, k, clock);
    const auto& sheets = model.sheets();
    while (barComponents.size() < (int) sheets.size())
    {
        const int i = barComponents.size();
        auto* bar = barComponents.add (new Score_Xiaojie_cpt (*sheets[(size_t) i], clock));
        if (i % kBarsPerGroup == 0)
        {
            auto* group = barGroups.add (new juce::Component());
            group->setInterceptsMouseClicks (false, false);
            addAndMakeVisible (group);
        }
        barGroups.getLast()->addAndMakeVisible (bar);
        placeBar (i, score::kEmptyBarWidth);
    }
    if (added == score::ScoreModel::Added::firstBar || added == score::ScoreModel::Added::newBar)
        showTimeSignature();
    if (added == score::ScoreModel::Added::laidOut && ! barComponents.isEmpty())
        barComponents.getLast()->refresh();
    repaint(); // ties may have joined
}

int Score_Viewport_cpt::updateWidth (int k, bool sizeContent)
{
    const int width = model.updateWidth (k);
    if (width == 0 || barComponents.isEmpty())
        return width;
    placeBar (barComponents.size() - 1, width);
    if (sizeContent)
        sizeToModel();
    return width;
}

void Score_Viewport_cpt::placeBar (int i, int width)
{
    // Only the newest bar is ever placed, so a group's first bar is placed
    // before the others and the group only grows to the right.
    const auto& sheet = *model.sheets()[(size_t) i];
    auto& group = *barGroups[i / kBarsPerGroup];
    auto bounds = group.getBounds();
    if (i % kBarsPerGroup == 0)
        bounds = { sheet.x, 0, width, score::kBarHeight };
    bounds = bounds.withRight (std::max (bounds.getRight(), sheet.x + width));
    group.setBounds (bounds);
    barComponents[i]->setBounds (sheet.x - bounds.getX(), 0, width, score::kBarHeight);
}

juce::Point<int> Score_Viewport_cpt::barPosition (int i) const
{
    return barComponents[i]->getPosition() + barGroups[i / kBarsPerGroup]->getPosition();
}

void Score_Viewport_cpt::sizeToModel()
{
    setSize (model.contentWidth, model.contentHeight);
    resized();
}

void Score_Viewport_cpt::collectBars() { model.collectBars(); }

void Score_Viewport_cpt::resized()
{
    bassNumerator.setBounds (42, 238, 31, 16);
    bassDenominator.setBounds (42, 254, 31, 16);
}

int Score_Viewport_cpt::viewLead() const { return cache->getLead(); }

void Score_Viewport_cpt::setViewLead (int pixels) { cache->setLead (pixels); }

void Score_Viewport_cpt::moved()
{
    // Whoever moves the view moves it to where it is to show.
    cache->setLead (0);
}

void Score_Viewport_cpt::repaintCursorAt (std::optional<int> x)
{
    if (x)
        cache->repaintOverlay ({ *x - 1, 0, 3, score::kBarHeight });
}

void Score_Viewport_cpt::paintCursor (juce::Graphics& g) const
{
    if (const auto x = model.cursor.shownX (clock.state.load()))
    {
        g.setColour (juce::Colour (0xFF000000));
        g.fillRect (*x, 0, 1, score::kBarHeight);
    }
}

bool Score_Viewport_cpt::tickCursor()
{
    const auto reading = clock.read();
    const int state = reading.state;
    model.cursor.tick (model.checkpoints(), state, reading.msClock);
    const auto now = model.cursor.shownX (state);
    if (now != shownCursor)
    {
        repaintCursorAt (shownCursor);
        repaintCursorAt (now);
        shownCursor = now;
    }
    return model.cursor.needsTicks (model.checkpoints(), state);
}

const std::vector<Score_Viewport_cpt::InkRun>& Score_Viewport_cpt::inkOf (int i) const
{
    barInk.resize ((size_t) barComponents.size());
    auto& kept = barInk[(size_t) i];
    if (kept)
        return *kept;
    // The newest bar may still be laid out or widened: gathered afresh each
    // time, and kept only once a bar follows it.
    auto& runs = i == barComponents.size() - 1 ? newestInk : kept.emplace();
    runs.clear();
    const auto& bar = *barComponents[i];
    auto add = [&] (juce::Rectangle<int> r) {
        r = r.getIntersection (bar.getLocalBounds());
        if (r.isEmpty())
            return;
        r = r.expanded (1); // a picture scaled into its rectangle may shade the pixels next to it
        for (int row = std::max (0, r.getY()) / kTileHeight; row <= (r.getBottom() - 1) / kTileHeight; ++row)
            runs.push_back ({ row, r.getX(), r.getRight() });
    };
    for (const auto& item : model.sheets()[(size_t) i]->getLayout().items)
        add ({ item.x, item.y, item.w, item.h });
    for (const auto* child : bar.getChildren())
        if (child->isVisible())
            add (child->getBounds());
    // Overlapping runs of a row as one.
    std::sort (runs.begin(), runs.end(), [] (const InkRun& a, const InkRun& b) { return a.row != b.row ? a.row < b.row : a.x0 < b.x0; });
    size_t merged = 0;
    for (const auto& run : runs)
    {
        if (merged > 0 && runs[merged - 1].row == run.row && run.x0 <= runs[merged - 1].x1)
            runs[merged - 1].x1 = std::max (runs[merged - 1].x1, run.x1);
        else
            runs[merged++] = run;
    }
    runs.resize (merged);
    return runs;
}

std::vector<juce::Rectangle<int>> Score_Viewport_cpt::areaAScrollChanges (int from, int to, int viewWidth, int viewHeight) const
{
    const juce::Range<int> columns (std::min (from, to), std::max (from, to) + viewWidth);
    viewHeight = std::min (viewHeight, getHeight());
    const int across = (viewWidth + kTileWidth - 1) / kTileWidth, down = (viewHeight + kTileHeight - 1) / kTileHeight;
    if (across <= 0 || down <= 0)
        return {};
    // Kept between calls: a fresh block on every step makes the allocator
    // tidy its free lists, which showed in profiles.
    auto& tiles = tileScratch;
    tiles.assign ((size_t) (across * down), 0);
    // Columns x0..x1 of the content in tile rows `first` to `last`, on
    // screen from where they were before the move to where they are after.
    auto markColumns = [&] (int x0, int x1, int first, int last) {
        if (! columns.intersects ({ x0, x1 }))
            return;
        const int left = std::max (0, std::min (x0 - from, x0 - to));
        const int right = std::min (viewWidth, std::max (x1 - from, x1 - to));
        for (int ty = std::max (0, first); left < right && ty <= std::min (down - 1, last); ++ty)
            for (int tx = left / kTileWidth; tx <= (right - 1) / kTileWidth; ++tx)
                tiles[(size_t) (ty * across + tx)] = 1;
    };
    auto mark = [&] (juce::Rectangle<int> r) {
        r = r.expanded (1); // a picture scaled into its rectangle may shade the pixels next to it
        const int top = std::max (0, r.getY()), bottom = std::min (viewHeight, r.getBottom());
        if (top < bottom)
            markColumns (r.getX(), r.getRight(), top / kTileHeight, (bottom - 1) / kTileHeight);
    };

    mark (kTrebleClef);
    mark (kBassClef);
    for (const auto* label : labels)
        if (label->isVisible())
            mark (label->getBounds());
    for (const auto& tie : model.tiesMeeting (columns.getStart(), columns.getEnd()))
        mark (score::tiePath (tie.x, tie.y, tie.w).getBounds().getSmallestIntegerContainer());
    const auto& sheets = model.sheets();
    const int bars = std::min (barComponents.size(), (int) sheets.size());
    // Groups lie left to right: the first that reaches the columns is
    // searched for, not every group of a long score walked.
    const auto groups = barGroups.begin() + (bars + kBarsPerGroup - 1) / kBarsPerGroup;
    const auto reached = std::partition_point (barGroups.begin(), groups, [&] (const juce::Component* group) {
        return group->getRight() <= columns.getStart();
    });
    for (int first = (int) (reached - barGroups.begin()) * kBarsPerGroup; first < bars; first += kBarsPerGroup)
    {
        const auto group = barGroups[first / kBarsPerGroup]->getBounds();
        if (group.getX() >= columns.getEnd())
            break;
        for (int i = first; i < std::min (bars, first + kBarsPerGroup); ++i)
        {
            const auto& bar = *barComponents[i];
            const auto at = bar.getPosition() + group.getPosition();
            if (! columns.intersects ({ at.x, at.x + bar.getWidth() }))
                continue;
            for (const auto& run : inkOf (i))
                markColumns (at.x + run.x0, at.x + run.x1, run.row, run.row);
        }
    }

    // Each row of tiles as runs, a one-tile gap joined; a run with the same
    // ends as one in the row above continues it. Every rectangle costs the
    // window a copy to the screen of its own, so few and large is better.
    std::vector<juce::Rectangle<int>> area;
    std::vector<size_t> open, nowOpen;
    for (int ty = 0; ty < down; ++ty)
    {
        nowOpen.clear();
        for (int tx = 0; tx < across;)
        {
            if (! tiles[(size_t) (ty * across + tx)])
            {
                ++tx;
                continue;
            }
            int end = tx + 1;
            while (end < across && (tiles[(size_t) (ty * across + end)] || (end + 1 < across && tiles[(size_t) (ty * across + end + 1)])))
                ++end;
            const juce::Rectangle<int> run (tx * kTileWidth, ty * kTileHeight, (end - tx) * kTileWidth, kTileHeight);
            const auto above = std::find_if (open.begin(), open.end(), [&] (size_t i) {
                return area[i].getX() == run.getX() && area[i].getRight() == run.getRight();
            });
            if (above != open.end())
            {
                area[*above].setBottom (run.getBottom());
                nowOpen.push_back (*above);
            }
            else
            {
                nowOpen.push_back (area.size());
                area.push_back (run);
            }
            tx = end;
        }
        std::swap (open, nowOpen);
    }
    for (auto& r : area)
        r = r.getIntersection ({ 0, 0, viewWidth, viewHeight });
    return area;
}

void Score_Viewport_cpt::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFFFFFFFF));
    g.setColour (juce::Colour (0xFF000000));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto clip = g.getClipBounds();
    if (clip.intersects (kTrebleClef))
        g.drawImage (images.trebleClef, kTrebleClef.toFloat(), juce::RectanglePlacement::stretchToFit);
    if (clip.intersects (kBassClef))
        g.drawImage (images.bassClef, kBassClef.toFloat(), juce::RectanglePlacement::stretchToFit);

    const int x0 = std::max (0, clip.getX()), x1 = std::min (getWidth(), clip.getRight());
    for (int y : kTrebleLines)
        g.fillRect (x0, y, x1 - x0, 1);
    for (int y : kBassLines)
        g.fillRect (x0, y, x1 - x0, 1);

    for (const auto& tie : model.tiesMeeting (clip.getX(), clip.getRight()))
        g.fillPath (score::tiePath (tie.x, tie.y, tie.w));

    if (! cache->isDrawingPicture())
        paintCursor (g);
}
