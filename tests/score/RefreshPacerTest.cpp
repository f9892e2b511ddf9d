// Which refreshes of the display step the score's cursor: 50 steps a second
// at any refresh rate, each taken on a refresh, and no burst after a stall.
#include "score/RefreshPacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The times of the refreshes that took a step, out of refreshes every
// `periodMs` from 0 up to `untilMs`.
std::vector<double> stepsAt (double periodMs, double untilMs, double jitterMs = 0.0)
{
    score::RefreshPacer pacer;
    std::vector<double> steps;
    int i = 0;
    for (double t = 0.0; t < untilMs; t += periodMs, ++i)
    {
        // Late, on time, early, on time: a step's refresh may come early.
        static constexpr int sway[] = { 1, 0, -1, 0 };
        const double at = t + sway[i % 4] * jitterMs;
        if (pacer.takesStep (at))
            steps.push_back (at);
    }
    return steps;
}
} // namespace

TEST (RefreshPacer, StepsFiftyTimesASecondAtAnyRefreshRate)
{
    struct Rate
    {
        double hz, jitterMs, widestGapMs;
    };
    // The widest gap is one refresh beyond a step's 20 ms.
    for (const Rate rate : { Rate { 100.0, 0.0, 20.0 }, Rate { 100.0, 1.5, 23.0 }, Rate { 60.0, 0.0, 33.4 }, Rate { 75.0, 0.0, 26.7 },
                             Rate { 120.0, 0.0, 25.0 }, Rate { 144.0, 0.0, 20.9 }, Rate { 50.0, 0.0, 20.0 } })
    {
        const auto steps = stepsAt (1000.0 / rate.hz, 10000.0, rate.jitterMs);
        EXPECT_NEAR ((double) steps.size(), 500.0, 1.0) << rate.hz << " Hz";
        for (size_t i = 1; i < steps.size(); ++i)
        {
            EXPECT_LE (steps[i] - steps[i - 1], rate.widestGapMs + 0.01) << rate.hz << " Hz, step " << i;
            EXPECT_GE (steps[i] - steps[i - 1], 1000.0 / rate.hz - 2 * rate.jitterMs - 0.01) << rate.hz << " Hz: " << "one step per refresh at most";
        }
    }
}

TEST (RefreshPacer, TakesTheFirstRefreshAndStartsAfreshAfterAStall)
{
    score::RefreshPacer pacer;
    EXPECT_TRUE (pacer.takesStep (1000.0)) << "the first refresh steps at once";
    EXPECT_FALSE (pacer.takesStep (1010.0));
    EXPECT_TRUE (pacer.takesStep (1020.0));
    // Half a second with no refresh: one step, then the grid from there,
    // not the 25 steps missed.
    EXPECT_TRUE (pacer.takesStep (1530.0));
    EXPECT_FALSE (pacer.takesStep (1540.0));
    EXPECT_TRUE (pacer.takesStep (1550.0));
    pacer.restart();
    EXPECT_TRUE (pacer.takesStep (1551.0)) << "a restarted pacer steps on the next refresh";
}
