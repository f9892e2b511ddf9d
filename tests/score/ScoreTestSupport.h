#pragma once

#include "state/ScoreRecords.h"
#include "score/BarLayout.h"
#include "score/DrawList.h"
#include "score/ScoreModel.h"
#include "scoreview/Record_Into_Score.h"
#include "scoreview/Score_cpt.h"

#include <ostream>
#include <string>
#include <vector>

namespace scoretest
{
// A note by MIDI number and times within the bar; clockMs defaults to the start.
ScoreNote note (int midi, int startMs, int endMs, uint8_t tie = 0, uint8_t channel = 255);

BarInfo meter (int beatsPerBar, int tempo = 120);

bool contains (const score::DrawList& items, const score::DrawItem& item);
int countOf (const score::DrawList& items, score::DrawKind kind, score::Glyph glyph = score::Glyph::restBlock);
std::string describe (const score::DrawItem& item);
std::string describe (const score::DrawList& items);

// Every item lies inside a bar of this width and the score's height.
bool allInside (const score::DrawList& items, int width);

// A lesson song (0-based index in the song table) replayed by the recorder
// into a real score, the way the education page loads it; the recorder's
// timer is run by hand until the replay has nothing left to do.
class ReplayedLesson final
{
public:
    explicit ReplayedLesson (size_t lesson);

    bool finished() const { return ! recorder.hasPendingWork(); }
    const score::ScoreModel& model() const { return score.getContent()->getModel(); }

private:
    Score_cpt score;
    Record_Into_Score recorder; // after the score it draws into
};
} // namespace scoretest

namespace score
{
void PrintTo (const DrawItem& item, std::ostream* os);
}
