#pragma once

#include "rhythm/DrumSink.h"

#include <functional>
#include <vector>

namespace rhythmtest
{
// Records what the page and the panel hand to the sampler.
struct FakeDrumSink final : rhythm::DrumSink
{
    struct Note
    {
        int note;
        float velocity;
        double dueMs; // -1 for a note played at once
    };

    void playNow (int note, float velocity) override { notes.push_back ({ note, velocity, -1.0 }); }
    void playAt (int note, float velocity, double dueMs) override
    {
        notes.push_back ({ note, velocity, dueMs });
        if (onPlayAt)
            onPlayAt (note);
    }
    void cancelScheduled() override { ++cancels; }

    std::vector<Note> soundingNotes() const
    {
        std::vector<Note> out;
        for (const auto& n : notes)
            if (n.velocity > 0.0f)
                out.push_back (n);
        return out;
    }

    std::vector<Note> notes;
    int cancels = 0;
    // Runs after each note handed over with a due time: a test can act as
    // another thread would in the middle of a drain.
    std::function<void (int note)> onPlayAt;
};
} // namespace rhythmtest
