// The score: laying out one bar, painting one bar, and painting the visible
// part of a long score with many ties.
#include "score/BarLayout.h"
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
