#include "score/PlayedTiming.h"

#include <algorithm>
#include <map>
#include <utility>

namespace score
{
namespace
{
// One note evened out alone, as if nothing else were played.
void evenOut (ScoreNote& n, const BarInfo& info)
{
    // The snapping follows the tempo, which a file may give apart from its beat.
    const int mp = 60000 / info.tempo;
    const int h = mp / 2;
    const int played = n.endMs - n.startMs;
    if (h - 50 < played && played < (7 * h) / 4)
    {
        const int r = n.startMs % mp;
        n.startMs = n.startMs - r + (r >= h / 2 ? h : 0);
        n.endMs = n.startMs + h;
    }
    else if (mp - h < played && played < mp + h)
    {
        n.startMs = (n.startMs / mp) * mp + (n.startMs % mp >= h ? mp : 0);
        n.endMs = n.startMs + mp;
    }

    const int m = info.msPerBeat;
    if (n.startMs / m == n.endMs / m)
        return;
    const int d = n.endMs - n.startMs;
    // Below a beat and three quarters the note is left as played: a beat and
    // a half is a dotted quarter (a quarter tied to an eighth).
    int span = 0;
    if (7 * m / 4 <= d && d <= 2 * m)
        span = 2;
    else if (2 * m < d && d <= 3 * m)
        span = 3;
    else if (3 * m < d && d <= 4 * m)
        span = 4;
    if (span != 0)
    {
        n.startMs = (n.startMs / m) * m;
        n.endMs = n.startMs + span * m;
    }
}
} // namespace

void evenPlayedNotes (std::vector<ScoreNote>& notes, const std::vector<bool>& trebleStaff, const BarInfo& info)
{
    const int barLength = info.msPerBeat * info.beatsPerBar;
    const std::vector<ScoreNote> played = notes;
    std::vector<bool> moved (notes.size());
    for (size_t i = 0; i < notes.size(); ++i)
    {
        evenOut (notes[i], info);
        moved[i] = notes[i].startMs != played[i].startMs || notes[i].endMs != played[i].endMs;
    }

    // A staff holds one voice: an evened note may not reach past another
    // note's onset, nor join another onset as a chord of another length.
    // Each round puts back every evened note that does (or, where a note
    // left as played is the one overreaching, the evened note it overreaches);
    // putting one back can uncover another, so rounds go on until none does.
    std::vector<size_t> order, putBack;
    do
    {
        putBack.clear();
        for (const bool treble : { true, false })
        {
            order.clear();
            for (size_t i = 0; i < notes.size(); ++i)
                if (trebleStaff[i] == treble)
                    order.push_back (i);
            std::stable_sort (order.begin(), order.end(), [&] (size_t x, size_t y) { return notes[x].startMs < notes[y].startMs; });

            int playedReach = -1; // the latest end of the notes left as played at earlier onsets
            for (size_t first = 0; first < order.size();)
            {
                const int onset = notes[order[first]].startMs;
                size_t last = first;
                while (last < order.size() && notes[order[last]].startMs == onset)
                    ++last;
                const int nextOnset = last < order.size() ? notes[order[last]].startMs : barLength;

                // Counted so that each note learns at once whether the onset
                // holds a note of another end that was played elsewhere.
                std::map<int, int> ends, starts;
                std::map<std::pair<int, int>, int> both;
                for (size_t k = first; k < last; ++k)
                {
                    const auto i = order[k];
                    ++ends[notes[i].endMs];
                    ++starts[played[i].startMs];
                    ++both[{ notes[i].endMs, played[i].startMs }];
                }
                for (size_t k = first; k < last; ++k)
                {
                    const auto i = order[k];
                    if (!moved[i])
                        continue;
                    const int end = notes[i].endMs, from = played[i].startMs;
                    const int unlike = (int) (last - first) - ends[end] - starts[from] + both[{ end, from }];
                    if (end > nextOnset || onset < playedReach || unlike > 0)
                        putBack.push_back (i);
                }
                for (size_t k = first; k < last; ++k)
                    if (!moved[order[k]])
                        playedReach = std::max (playedReach, notes[order[k]].endMs);
                first = last;
            }
        }
        for (auto i : putBack)
        {
            notes[i] = played[i];
            moved[i] = false;
        }
    } while (!putBack.empty());
}
} // namespace score
