/*
 * Forwards each recorder operation to RecorderCore, then sets this component's timer to the period
 * the core now asks for. Any call that can start or stop the core's work therefore restarts or
 * stops the tick. The built-in score view is the first child until setScore swaps in another view.
 * The timer and the clock thread's beats, through the async update, both run timerCallback and so
 * core.tick.
 */
#include "scoreview/Record_Into_Score.h"

#include "base/MidiInOut.h"

Record_Into_Score::Record_Into_Score()
    : core (recordClock, scoreView), songIndex (core.songIndex), msPerTick (core.msPerTick), lastImportedBar (core.lastImportedBar)
{
    setSize (1060, 656);
    core.setBeatListener (this);
    addAndMakeVisible (scoreView);
    resized();
}

Record_Into_Score::~Record_Into_Score()
{
    stopThreads();
}

void Record_Into_Score::stopThreads()
{
    // The timer stops first so that no tick starts while the core's threads stop. The pending
    // update is cancelled last, because a beat that came before the threads stopped may have
    // queued one.
    stopTimer();
    core.stopThreads();
    cancelPendingUpdate();
}

void Record_Into_Score::resized()
{
    view->setBounds (31, 128, 1000, 400);
}

void Record_Into_Score::setLink (MidiInOut* l)
{
    core.setSender (l);
}

void Record_Into_Score::setScore (ScoreSink& sink, juce::Component& v)
{
    // From now on the sink gets the bars. A view that is already this component's child is not
    // added a second time.
    removeChildComponent (&scoreView);
    core.setScore (sink);
    view = &v;
    if (v.getParentComponent() != this)
        addAndMakeVisible (v);
    resized();
}

void Record_Into_Score::followCorePeriod()
{
    // A period of 0 stops the timer. A running timer restarts only when its interval differs: a 20
    // ms timer with the core asking for 20 ms is left alone.
    const int period = core.timerPeriod();
    if (period == 0)
        stopTimer();
    else if (!isTimerRunning() || getTimerInterval() != period)
        startTimer (period);
}

void Record_Into_Score::startRecording()
{
    core.startRecording();
    followCorePeriod();
}

void Record_Into_Score::stopRecording()
{
    core.stopRecording();
    followCorePeriod();
}

void Record_Into_Score::prepareEventPlayback()
{
    core.prepareEventPlayback();
    followCorePeriod();
}

void Record_Into_Score::showLoadedBars (recordingfile::Recording&& loaded)
{
    core.showLoadedBars (std::move (loaded));
    followCorePeriod();
}

bool Record_Into_Score::loadFrom (const juce::File& file)
{
    const bool loaded = core.loadFrom (file);
    followCorePeriod();
    return loaded;
}

void Record_Into_Score::loadSong()
{
    core.loadSong();
    followCorePeriod();
}

void Record_Into_Score::loadSongBytes (const void* data, uint32_t size)
{
    core.loadSongBytes (data, size);
    followCorePeriod();
}

void Record_Into_Score::startPlayback()
{
    core.startPlayback();
    followCorePeriod();
}

void Record_Into_Score::stopIfFinished()
{
    core.stopIfFinished();
    followCorePeriod();
}

void Record_Into_Score::timerCallback()
{
    core.tick();
    // The tick can change the period the core wants, so the period is read again after every tick.
    followCorePeriod();
}
