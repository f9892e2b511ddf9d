// The score: laying out one bar, painting one bar, and painting the visible
// part of a long score with many ties.
#include "record/RecorderCore.h"
#include "score/BarLayout.h"
#include "scoreview/Score_cpt.h"
#include "scoreview/Score_Viewport_cpt.h"
#include "score/ScoreTestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
using scoretest::meter;
using scoretest::note;

std::vector<ScoreNote> quarters (const BarInfo& info)
{
    std::vector<ScoreNote> notes;
    for (int b = 0; b < info.beatsPerBar; ++b)
        for (int midi : { 48, 72 })
            notes.push_back (note (midi + 2 * b, b * info.msPerBeat, (b + 1) * info.msPerBeat));
    return notes;
}

std::vector<ScoreNote> denseSixteenths (const BarInfo& info)
{
    std::vector<ScoreNote> notes;
    const int q = info.msPerBeat / 4;
    for (int t = 0; t + q <= info.msPerBeat * info.beatsPerBar; t += q)
        for (int midi : { 36, 40, 43, 72, 76, 79 })
            notes.push_back (note (midi + (t / q) % 5, t, t + q));
    return notes;
}

void BM_LayoutQuarterBar (benchmark::State& state)
{
    const auto info = meter (4, 120);
    const auto notes = quarters (info);
    for (auto _ : state)
        benchmark::DoNotOptimize (score::layoutBar (notes, info, {}));
}
BENCHMARK (BM_LayoutQuarterBar)->Unit (benchmark::kMicrosecond);

void BM_LayoutDenseSixFourBar (benchmark::State& state)
{
    const auto info = meter (6, 120);
    const auto notes = denseSixteenths (info);
    for (auto _ : state)
        benchmark::DoNotOptimize (score::layoutBar (notes, info, {}));
    state.counters["notes"] = (double) notes.size();
}
BENCHMARK (BM_LayoutDenseSixFourBar)->Unit (benchmark::kMicrosecond);

// One dense 6/4 bar painted into an offscreen image; the tempo changes the
// bar's length in ms, which the paint must not depend on.
void BM_PaintOneBar (benchmark::State& state)
{
    const auto info = meter (6, (int) state.range (0));
    RecordClock clock;
    clock.optimisationFlag = 1;
    clock.finishedBarFlag = 1;
    score::BarSheet sheet;
    ScoreBar bar;
    bar.notes = denseSixteenths (info);
    sheet.setBar (bar, info, 0, score::SheetInputs::from (clock));
    Score_Xiaojie_cpt component (sheet, clock);
    component.setSize (sheet.width(), score::kBarHeight);
    juce::Image image (juce::Image::ARGB, sheet.width(), score::kBarHeight, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        component.paint (g);
    }
}
BENCHMARK (BM_PaintOneBar)->Arg (20)->Arg (120)->Arg (280)->Unit (benchmark::kMicrosecond);

// The visible 1000 x 400 region in the middle of a score of n bars holding
// about 2.5 ties each.
void BM_PaintVisibleRegion (benchmark::State& state)
{
    const int bars = (int) state.range (0);
    RecordClock clock;
    clock.optimisationFlag = 1;
    Score_Viewport_cpt content (clock);
    const auto info = meter (4, 120);
    std::vector<ScoreBar> list (3);
    for (int b = 0; b < bars; ++b)
    {
        content.addBar (list, info, b, b);
        list[(size_t) b].notes = { note (43, 0, 500, 2), note (76, 0, 500, 2), note (72, 500, 1000), note (74, 1000, 1500),
                                   note (76, 1500, 2000, 3), note (43, 1500, 2000, 3), note (60, 0, 1500) };
        list[(size_t) b].number = (uint32_t) b;
        clock.finishedBarFlag = 1;
        content.addBar (list, info, b, b + 1);
        list[(size_t) b].width = (uint32_t) content.updateWidth (b + 1);
        list.emplace_back();
        list[(size_t) b].notes.clear(); // the recorder keeps them; the benchmark needs no second copy
    }
    const int viewX = content.getWidth() / 2;
    juce::Image image (juce::Image::RGB, 1000, 400, false);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.setOrigin ({ -viewX, 0 });
        g.reduceClipRegion (viewX, 0, 1000, 400);
        content.paintEntireComponent (g, false);
    }
    state.counters["ties"] = (double) content.getModel().tiesMeeting (0, content.getWidth()).size();
}
BENCHMARK (BM_PaintVisibleRegion)->Arg (100)->Arg (1000)->Arg (8000)->Unit (benchmark::kMicrosecond);
} // namespace

namespace
{
// A loaded take of n bars replayed into a real score through the recorder's
// timer, from LOAD to the last bar laid out: the replay's whole cost. Arg 1:
// 0 empty bars, 1 bars of tied chords (a chord held over every bar line).
void BM_ReplayIntoScore (benchmark::State& state)
{
    const int bars = (int) state.range (0);
    const bool tied = state.range (1) != 0;
    const auto info = meter (4, 120);
    recordingfile::Recording take;
    take.bars.resize ((size_t) bars + 3);
    for (int b = 0; b < bars; ++b)
    {
        take.bars[(size_t) b].number = (uint32_t) b;
        if (tied)
            take.bars[(size_t) b].notes = { note (60, 0, 1500, b > 0 ? 2 : 0), note (64, 0, 1500, b > 0 ? 2 : 0),
                                            note (60, 1500, 2000, 3), note (64, 1500, 2000, 3) };
    }
    take.barIndex = bars;
    RecordEvent e;
    e.status = 0x93;
    take.events = { e };

    for (auto _ : state)
    {
        RecordClock clock;
        Score_cpt view (clock);
        RecorderCore core (clock, view);
        auto copy = take;
        core.showLoadedBars (std::move (copy));
        while (core.hasPendingWork())
            core.tick();
        benchmark::DoNotOptimize (view.getContent()->getWidth());
    }
    state.counters["bars"] = bars;
}
BENCHMARK (BM_ReplayIntoScore)
    ->Args ({ 1000, 0 })->Args ({ 8000, 0 })->Args ({ 16000, 0 })
    ->Args ({ 1000, 1 })->Args ({ 8000, 1 })->Args ({ 16000, 1 })
    ->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
