#pragma once

namespace score
{
// Picks which of the display's refreshes take a step of a 20 ms animation:
// the refresh nearest each step's time on a fixed grid, so steps keep 50 a
// second on average at any refresh rate and each is drawn as soon as it is
// taken. After a stall the grid starts again from the late refresh instead
// of catching up with a burst of steps. Times in milliseconds.
class RefreshPacer
{
public:
    static constexpr double periodMs = 20.0;
    // A refresh this close before a step's time takes the step; half the
    // shortest common refresh period, so no step is skipped for lack of a
    // refresh that came a little early.
    static constexpr double toleranceMs = 5.0;

    // The next refresh, whenever it comes, takes a step.
    void restart() { pending = false; }

    // Whether the refresh at `nowMs` takes a step.
    bool takesStep (double nowMs)
    {
        if (! pending || nowMs - nextMs > periodMs)
            nextMs = nowMs; // the first step, or the first after a stall
        else if (nowMs < nextMs - toleranceMs)
            return false;
        pending = true;
        nextMs += periodMs;
        return true;
    }

private:
    bool pending = false;
    double nextMs = 0.0;
};
} // namespace score
