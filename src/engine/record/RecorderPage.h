#pragma once

// What the recorder shows on its page. Message thread.
class RecorderPage
{
public:
    virtual ~RecorderPage() = default;
    virtual void setRecordToggle (bool on) = 0;
    virtual void setPlayToggle (bool on) = 0;
    virtual void showBeat (int beat) = 0; // 1-based
    virtual void playbackEnded() { }
};
