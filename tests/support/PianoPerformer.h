#pragma once

#include "support/SimulatedPiano.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// Plays timed messages on the simulated piano from a thread of its own, as a
// player would: each cue leaves at its time after the start on a monotonic
// clock, and the time it really left is written down.
class PianoPerformer
{
public:
    using Clock = std::chrono::steady_clock;

    struct Cue
    {
        double ms; // after the start
        Bytes message;
    };

    explicit PianoPerformer (SimulatedPiano& p) : piano (p) {}
    ~PianoPerformer() { stop(); }

    // Starts playing; any earlier performance is stopped first.
    void play (std::vector<Cue> cues);
    // Waits until every cue has been played (or the performance was stopped).
    void finish();
    // Interrupts the performance at once.
    void stop();
    // Every cue has left (or the performance was stopped). Any thread.
    bool isDone() const { return done.load(); }

    Clock::time_point startedAt() const { return start; }
    // When each cue left, in ms after the start (after finish()).
    const std::vector<double>& performedMs() const { return performed; }

    // Builders: a note from onMs to offMs, a controller at ms.
    static void note (std::vector<Cue>& cues, double onMs, double offMs, int key, int velocity = 90, int channel = 0);
    static void controller (std::vector<Cue>& cues, double ms, int number, int value, int channel = 0);

private:
    void run();

    SimulatedPiano& piano;
    std::vector<Cue> script;
    std::vector<double> performed;
    Clock::time_point start;
    std::thread thread;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<bool> done { true };
};

// Writes down what the program sends to the piano, with when it arrived.
class ReceiveTimes
{
public:
    using Clock = std::chrono::steady_clock;
    struct Arrival
    {
        Clock::time_point at;
        Bytes message;
    };

    explicit ReceiveTimes (SimulatedPiano& p);
    ~ReceiveTimes();

    std::vector<Arrival> arrivals() const;

private:
    SimulatedPiano& piano;
    mutable std::mutex lock;
    std::vector<Arrival> log;
};
