#pragma once

#include "base/MidiInOut.h"
#include "record/TimeThread.h"
#include "support/Hex.h"

#include <string>
#include <vector>

namespace edutest
{
// The clock thread's outputs while a test runs its ticks by hand, each with
// the tick it came in; sends go on to the link as the thread's would.
struct HandClock final : TickSinks
{
    explicit HandClock (MidiInOut& l) : link (l) { }
    bool hasLink() const override { return true; }
    void send (uint8_t status, uint8_t data1, uint8_t data2) override
    {
        out.push_back (std::to_string (tick) + " " + toHex ({ status, data1, data2 }));
        link.sendRaw (status, data1, data2);
    }
    void click (bool accent) override { out.push_back (std::to_string (tick) + (accent ? " accent" : " click")); }

    // Runs up to count ticks of a lesson playback on the thread's fields;
    // stops when it ends, and then tells the thread's owner, as the thread does.
    void run (TimeThread& thread, int count)
    {
        for (int i = 0; i < count && recordClock.state.load() == RecordClock::lessonPlayback; ++i)
        {
            ++tick;
            TimeThread::tick (thread.fields, recordClock, *this);
        }
        if (recordClock.state.load() != RecordClock::lessonPlayback)
            if (auto* owner = thread.beatListener.load())
                owner->clockBeat();
    }

    MidiInOut& link;
    int64_t tick = 0;
    std::vector<std::string> out;
};
} // namespace edutest
