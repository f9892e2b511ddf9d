#pragma once

#include "record/RecorderCore.h"
#include "support/Hex.h"
#include "support/LinkFixture.h"

#include <chrono>
#include <condition_variable>
#include <string>
#include <vector>

// A score that writes down what the recorder asks of it.
struct FakeScore final : ScoreSink
{
    struct Added
    {
        int n, k;
        ScoreBar bar;
    };
    void resetView() override { ++resets; added.clear(); }
    void addBar (const std::vector<ScoreBar>& bars, const BarInfo&, int n, int k) override
    {
        ASSERT_TRUE (n >= 0 && (size_t) n < bars.size());
        added.push_back ({ n, k, bars[(size_t) n] });
    }
    int scrollToEnd (int) override { return width; }
    void scrollToStart() override { ++scrolledToStart; }
    void collectBars() override { ++collected; }
    void setViewX (int x) override { viewX = x; }

    // The calls that lay a finished bar out: k is the bar's successor.
    std::vector<Added> laidOut() const
    {
        std::vector<Added> result;
        for (const auto& a : added)
            if (a.k == a.n + 1)
                result.push_back (a);
        return result;
    }

    int resets = 0, scrolledToStart = 0, collected = 0, viewX = -1, width = 100;
    std::vector<Added> added;
};

struct FakeRecorderPage final : RecorderPage
{
    void setRecordToggle (bool on) override { recordOn = on; }
    void setPlayToggle (bool on) override { playOn = on; }
    void showBeat (int beat) override { beats.push_back (beat); }
    void playbackEnded() override { ++ended; }
    bool recordOn = false, playOn = false;
    int ended = 0;
    std::vector<int> beats;
};

// What the recorder and its clock thread send, in order, from any thread.
struct FakeSender final : PianoSender
{
    void sendRaw (uint8_t status, uint8_t data1, uint8_t data2) override { add (toHex ({ status, data1, data2 })); }
    void allSoundOff() override { add ("all sound off"); }

    std::vector<std::string> take()
    {
        const std::lock_guard<std::mutex> l (lock);
        auto out = std::move (sent);
        sent.clear();
        return out;
    }
    // Waits (bounded) until count sends have arrived since the last take.
    bool waitForSends (size_t count)
    {
        std::unique_lock<std::mutex> l (lock);
        return arrived.wait_for (l, std::chrono::seconds (20), [&] { return sent.size() >= count; });
    }

private:
    void add (std::string s)
    {
        {
            const std::lock_guard<std::mutex> l (lock);
            sent.push_back (std::move (s));
        }
        arrived.notify_all();
    }

    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::string> sent;
};

// A recorder's core on a clock of its own, with fakes for what it talks to;
// each test sets which of them the core uses.
struct CoreRig
{
    RecordClock clock;
    RecordClickFlags clicks;
    FakeScore score;
    FakeRecorderPage page;
    FakeSender piano;
    RecorderCore core { clock, score, clicks };
};

// A recorder's core on a connected link (the link is its sender), whose clock
// the test moves by hand unless it lets the clock thread run; the test runs
// the core's tick where a page's timer would.
class RecorderTest : public ConnectedLink
{
protected:
    void SetUp() override
    {
        ConnectedLink::SetUp();
        recorder = std::make_unique<RecorderCore> (recordClock, score);
        recorder->setSender (link.get());
        recorder->setPage (&page);
    }

    void TearDown() override
    {
        recorder.reset();
        ConnectedLink::TearDown();
    }

    // RECORD with the clock thread held, so the test sets the clock.
    void startHeld()
    {
        recorder->startRecording();
        recorder->clockThread().stop();
        recordClock.state = RecordClock::recording;
        at (0, 1, 1);
        piano.clearReceived();
    }

    static void at (int bar, int msInBar, int msClock)
    {
        recordClock.setBarPosition (bar, msInBar);
        recordClock.msClock = msClock;
    }

    // What the routing does with a played note in state 2.
    void play (uint8_t status, uint8_t key, uint8_t velocity)
    {
        recorder->captureNote (status, key);
        recorder->captureMessage (0, (uint8_t) (status + 3), key, velocity);
    }

    // Pumps the message loop until the condition holds or 20 s pass (only a
    // failure waits that long; a loaded machine may be slow to schedule).
    template <typename F>
    static bool waitFor (F condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }
        return true;
    }

    FakeScore score;
    FakeRecorderPage page;
    std::unique_ptr<RecorderCore> recorder;
};
