#pragma once

namespace rhythm
{
// Where the rhythm page's drain and the tempo panel's clicks go: the
// program's sampler on the drum channel, or a test's recorder. Message thread.
class DrumSink
{
public:
    virtual ~DrumSink() = default;

    // A note-on that sounds at once (velocity 0 silences the note).
    virtual void playNow (int note, float velocity) = 0;
    // A note-on that sounds at its due time, in ms of the hi-res millisecond counter.
    virtual void playAt (int note, float velocity, double dueMs) = 0;
    // Forgets every note handed over with a due time that has not sounded yet.
    virtual void cancelScheduled() = 0;
};
} // namespace rhythm
