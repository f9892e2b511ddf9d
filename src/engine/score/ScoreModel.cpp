#include "score/ScoreModel.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace score
{
SheetInputs SheetInputs::from (const RecordClock& clock)
{
    SheetInputs in;
    in.finishedBar = clock.finishedBarFlag.load() != 0;
    in.rightHandChannel = clock.rightHandChannel.load();
    in.optimise = clock.optimisationFlag.load() != 0;
    return in;
}

bool BarSheet::setBar (const ScoreBar& bar, const BarInfo& newInfo, int n, const SheetInputs& in)
{
    info = newInfo;
    if (in.finishedBar)
        setBarCounter = info.beatsPerBar;
    else
        ++setBarCounter;

    if (bar.notes.empty())
    {
        barNumber = n;
        return false;
    }

    const bool finished = setBarCounter == info.beatsPerBar;
    LayoutOptions options;
    options.handLayout = handLayout;
    options.rightHandChannel = in.rightHandChannel;
    // A bar of an imported song is drawn as written: its values are exact
    // already, and the snapping meant for played notes would draw a dotted
    // eighth as an eighth.
    options.optimise = in.optimise && bar.barWord != 0;
    options.finished = finished;
    layout = layoutBar (bar.notes, info, options);
    empty = false;
    return finished;
}

//==============================================================================
bool isPlaybackState (int state) { return state == RecordClock::playback || state == RecordClock::lessonPlayback; }

std::optional<int> followViewX (int cursorX)
{
    if (cursorX > 500)
        return cursorX - 500;
    return std::nullopt;
}

void Cursor::tick (const std::vector<CursorCheckpoint>& c, int state, int32_t t)
{
    if (c.empty())
        return;
    if (! isPlaybackState (state))
    {
        index = 0;
        x = 0;
        mayMove = true;
        return;
    }
    if (! mayMove)
        return;

    const auto count = (int) c.size();
    if (index < 0 || index >= count)
        return;
    // Before the first checkpoint the cursor runs from x 0 towards it; with a
    // single checkpoint that is all it does.
    auto approachFirst = [&] {
        if (t < c[0].timeMs && c[0].timeMs > 0 && t >= 0)
            x = (int) ((float) c[0].x * (float) t / (float) c[0].timeMs);
    };
    if (index > count - 2)
    {
        if (count == 1)
            approachFirst();
        return;
    }

    const auto& here = c[(size_t) index];
    const auto& next = c[(size_t) index + 1];
    if (t >= next.timeMs)
        ++index;
    else if (here.timeMs < t)
        x = (int) ((float) here.x + (float) (next.x - here.x) * (float) ((double) t - here.timeMs) / (float) ((double) next.timeMs - here.timeMs));
    else
        approachFirst();
}

std::optional<int> Cursor::shownX (int state) const
{
    if (isPlaybackState (state))
        return x;
    return std::nullopt;
}

bool Cursor::needsTicks (const std::vector<CursorCheckpoint>& c, int state) const
{
    if (c.empty())
        return false;
    if (isPlaybackState (state))
        return true;
    return index != 0 || x != 0 || ! mayMove;
}

//==============================================================================
int ScoreModel::xOfBar (int index)
{
    const auto upTo = (size_t) std::clamp (index, 0, (int) barsCopy.size());
    if (widthSums.size() < barsCopy.size() + 1)
        widthSums.resize (barsCopy.size() + 1);
    for (; summedBars < upTo; ++summedBars)
        widthSums[summedBars + 1] = widthSums[summedBars] + barsCopy[summedBars].width;
    return (int) std::min<int64_t> (kFirstBarX + widthSums[upTo], 1 << 30);
}

ScoreModel::Added ScoreModel::addBar (const std::vector<ScoreBar>& newBars, const BarInfo& newInfo, int n, int k, RecordClock& clock)
{
    info = newInfo;

    if (k == 0 && bars.empty())
    {
        auto sheet = std::make_unique<BarSheet>();
        sheet->x = kFirstBarX;
        bars.push_back (std::move (sheet));
        barsCopy = newBars;
        if (! barsCopy.empty())
            barsCopy[0].width = kFirstBarX;
        widthChanged (0);
        chains.clear();
        liveChains.clear();
        segments.clear();
        widestSegment = 0;
        return Added::firstBar;
    }

    if (newBars.size() > barsCopy.size())
    {
        auto sheet = std::make_unique<BarSheet>();
        sheet->x = xOfBar (k);
        bars.push_back (std::move (sheet));
        // Only the new entries change: every earlier bar of the recorder's list
        // equals the copy but for the notes the layout wrote back.
        barsCopy.insert (barsCopy.end(), newBars.begin() + (std::ptrdiff_t) barsCopy.size(), newBars.end());
        return Added::newBar;
    }

    const int b = k - 1;
    if (bars.empty() || b < 0 || b >= (int) newBars.size())
        return Added::nothing;

    if (b < (int) barsCopy.size())
    {
        barsCopy[(size_t) b] = newBars[(size_t) b];
        widthChanged ((size_t) b);
    }
    auto& sheet = *bars.back();
    sheet.handLayout = newBars[(size_t) b].handLayout;
    if (sheet.setBar (newBars[(size_t) b], info, n, SheetInputs::from (clock)))
        clock.finishedBarFlag = 0;
    // Shown 1-based; a number near 2^32 must not wrap.
    sheet.setBarNumber ((int) std::min<int64_t> ((int64_t) newBars[(size_t) b].number + 1, std::numeric_limits<int32_t>::max()));
    if (b < (int) barsCopy.size())
        barsCopy[(size_t) b].notes = sheet.getLayout().notes;
    extendTieChains (b, k, sheet, newBars[(size_t) b].notes);
    return Added::laidOut;
}

// A tie is drawn between segments of one note only: the pieces the layout cut a
// note into, and a held note's last piece before the bar line and its first after
// it. Two notes that merely touch at the same height are never joined, however
// the layout marked their values.
void ScoreModel::extendTieChains (int b, int k, const BarSheet& sheet, const std::vector<ScoreNote>& recorded)
{
    const auto& layout = sheet.getLayout();
    const auto& notes = layout.notes;
    const int64_t barLength = (int64_t) info.msPerBeat * info.beatsPerBar;

    auto recordedNote = [&] (size_t i) -> const ScoreNote* {
        if (i >= layout.noteOf.size())
            return nullptr;
        const auto at = (size_t) layout.noteOf[i];
        return at < recorded.size() ? &recorded[at] : nullptr;
    };
    // The recorder marks a note held over the bar line 3 where it starts and 2
    // (or 3 again, held through) in the next bar.
    auto continued = [&] (size_t i) {
        const auto* r = recordedNote (i);
        return r != nullptr && notes[i].startMs == 0 && (r->tie == 2 || r->tie == 3);
    };

    // A chain whose last entry lies before bar k - 1 can neither meet nor be
    // near an entry of bar k: it is done, and no later bar looks at it.
    liveChains.erase (std::remove_if (liveChains.begin(), liveChains.end(),
                                      [&] (size_t c) { return chains[c].entries.empty() || chains[c].entries.back().bar < k - 1; }),
                      liveChains.end());

    if (k >= 2)
        for (size_t i = 0; i < notes.size(); ++i)
            if (notes[i].tie != 0 && continued (i))
                for (auto c : liveChains)
                {
                    auto& chain = chains[c];
                    // Entries run in bar order: those of bar b are at the end.
                    for (auto e = chain.entries.rbegin(); e != chain.entries.rend() && e->bar >= b; ++e)
                        if (e->bar == b && e->endMs == barLength && e->y == notes[i].y && e->carriedOn)
                        {
                            e->endMs = 0;
                            chain.closed = 0;
                        }
                }

    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& n = notes[i];
        if (n.tie == 0)
            continue;
        const auto* r = recordedNote (i);
        TieEntry e { n.x + sheet.x, n.y, n.startMs, n.endMs, k };
        e.note = i < layout.noteOf.size() ? layout.noteOf[i] : -1;
        e.carriedOn = r != nullptr && r->tie == 3;
        linkTie (e, n.tie, continued (i));
    }

    // Older chains were closed at the end of the bar that last touched them.
    for (auto c : liveChains)
        if (chains[c].tieKind == 1)
            chains[c].closed = 1;
}

void ScoreModel::linkTie (const TieEntry& e, uint8_t tie, bool continuedFromPreviousBar)
{
    // A new chain is stored last; it takes its place in the scan order.
    auto open = [&] (size_t at) {
        TieChain chain;
        chain.entries.push_back (e);
        chain.tieKind = tie;
        chains.push_back (std::move (chain));
        liveChains.insert (liveChains.begin() + (std::ptrdiff_t) at, chains.size() - 1);
    };
    auto sameNote = [&] (const TieEntry& last) {
        if (last.bar == e.bar)
            return last.note == e.note && e.note >= 0;
        return last.bar == e.bar - 1 && last.carriedOn && continuedFromPreviousBar;
    };

    for (size_t i = 0; i < liveChains.size(); ++i)
    {
        auto& chain = chains[liveChains[i]];
        if (chain.closed || chain.entries.empty() || chain.entries.back().y != e.y)
            continue;
        const auto& last = chain.entries.back();
        const bool near = std::abs ((int64_t) last.bar - e.bar) <= 1;
        const bool meets = last.endMs == e.startMs && (last.bar == e.bar || last.bar == e.bar - 1);
        if (meets && sameNote (last))
        {
            addSegment (last, e);
            chain.entries.push_back (e);
            chain.active = 1;
            chain.tieKind = tie;
            return;
        }
        if (near)
        {
            chain.closed = 1;
            open (i + 1);
            return;
        }
    }
    open (liveChains.size());
}

void ScoreModel::addSegment (const TieEntry& from, const TieEntry& to)
{
    const TieSegment s { from.x + 8, from.y - 16, to.x - from.x - 4 };
    if (s.w <= 0)
        return; // nothing would show
    const auto at = std::upper_bound (segments.begin(), segments.end(), s.x, [] (int x, const TieSegment& t) { return x < t.x; });
    segments.insert (at, s);
    widestSegment = std::max (widestSegment, s.w);
}

std::vector<TieSegment> ScoreModel::tiesMeeting (int x0, int x1) const
{
    std::vector<TieSegment> result;
    const int from = x0 - widestSegment;
    auto it = std::lower_bound (segments.begin(), segments.end(), from, [] (const TieSegment& t, int x) { return t.x < x; });
    for (; it != segments.end() && it->x < x1; ++it)
        if (it->x + it->w > x0)
            result.push_back (*it);
    return result;
}

int ScoreModel::updateWidth (int k)
{
    const int b = k - 1;
    if (bars.empty() || b < 0 || b >= (int) barsCopy.size())
        return 0;
    auto& newest = *bars.back();
    barsCopy[(size_t) b].width = (uint32_t) newest.width();
    widthChanged ((size_t) b);
    const int x = xOfBar (b);
    newest.x = x;
    const int before = x - kFirstBarX;
    // The newest bar may be wider than the view's spare room; the content keeps it whole.
    contentWidth = std::max (kViewWidth + before, x + newest.width());
    contentHeight = kBarHeight;
    return newest.width();
}

int ScoreModel::viewXAtBarStart (int x) const
{
    // Bars lie left to right; the first opens after the clefs, which show
    // with it. A bar wider than half the view is left cut: stepping back to
    // its start would push the newest bar out of sight.
    int start = 0;
    for (size_t i = bars.size(); i > 1; --i)
        if (bars[i - 1]->x - kViewMarginBeforeBar <= x)
        {
            start = bars[i - 1]->x - kViewMarginBeforeBar;
            break;
        }
    return x - start <= kViewWidth / 2 ? std::max (0, start) : x;
}

void ScoreModel::collectBars()
{
    int64_t x0 = kFirstBarX;
    for (size_t i = 0; i < barsCopy.size(); ++i)
    {
        if (! barsCopy[i].notes.empty() && i < bars.size())
            for (const auto& n : bars[i]->getLayout().notes)
                if (n.x != 0)
                    cursorCheckpoints.push_back ({ n.clockMs == -1 ? 0 : n.clockMs, (int32_t) (n.x + x0) });
        x0 += barsCopy[i].width;
    }
}
} // namespace score
