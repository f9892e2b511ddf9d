#include "record/RecorderCore.h"

#include "record/Quantiser.h"

#include <algorithm>
#include <utility>

namespace
{
std::atomic<int32_t> nextRecorderId { 1 };

constexpr int kIdlePeriodMs = 10, kReplayStartTicks = 10;

RecordEvent emptySlot()
{
    RecordEvent e;
    e.status = 255;
    return e;
}
} // namespace

RecorderCore::RecorderCore (RecordClock& c, ScoreSink& sink, RecordClickFlags& clicks)
    : clock (c), id (nextRecorderId.fetch_add (1)), score (&sink), timeThread (c, clicks)
{
    initialSettingEvents.fill (emptySlot());
    debounce.fill (kNoMark);
    bars.resize (kSpareBars);
    clock.state = RecordClock::idle;
    clock.setBarPosition (0, clock.msInBar.load());
    clock.finishedBarFlag = 0;
    clock.optimisationFlag = 1; // "Intelligent Optimization" is always on
    clock.soundIndex = 0; // the first sound is chosen at construction
    timeThread.fields.barInfo = info;
}

RecorderCore::~RecorderCore()
{
    stopThreads();
}

void RecorderCore::stopThreads()
{
    endAll();
    period = 0;
    timeThread.stop();
}

void RecorderCore::endAll()
{
    if (recording)
        stopRecording(); // with the record stop frame
    if (presendArmed)
    {
        presendArmed = false;
        presendCountdown = presendIndex = 0;
        silencePlayedChannels();
        if (page != nullptr)
            page->setPlayToggle (false);
    }
    if (ownsPlayback()) // a record playback or a lesson, running or finished
    {
        endPlayback();
        if (page != nullptr)
            page->setPlayToggle (false);
    }
    if (replayCountdown != 0)
        endReplay();
    updatePeriod();
}

bool RecorderCore::ownsPlayback() const
{
    const auto state = clock.state.load();
    return clock.playbackOwner.load() == id
        && (state == RecordClock::playback || state == RecordClock::lessonPlayback || state == RecordClock::playbackFinished);
}

void RecorderCore::endPlayback()
{
    // Joined first: no event can follow the silence.
    timeThread.stop();
    if (clock.playbackOwner.load() == id)
    {
        clock.state = RecordClock::idle;
        clock.playbackOwner = 0;
    }
    timeThread.fields.barMsCounter = 1;
    timeThread.fields.countInPending = 1;
    silencePlayedChannels();
}

void RecorderCore::silencePlayedChannels()
{
    const auto channels = std::exchange (playedChannels, 0);
    if (sender == nullptr)
        return;
    for (uint8_t c = 0; c < 16; ++c)
        if ((channels & (1u << c)) != 0)
        {
            sender->sendRaw ((uint8_t) (0xB0 | c), 0x78, 0); // all sound off
            sender->sendRaw ((uint8_t) (0xB0 | c), 0x40, 0); // sustain pedal up
        }
}

uint16_t RecorderCore::channelsOf (const std::vector<RecordEvent>& list, uint8_t handMode)
{
    if (handMode != 0)
        return list.empty() ? 0 : 1; // a lesson sends every hand on channel 1
    uint16_t channels = 0;
    for (const auto& e : list)
        if (e.status >= 0x80 && e.status < 0xF0)
            channels |= (uint16_t) (1u << (e.status & 0x0F));
    return channels;
}

void RecorderCore::setSender (PianoSender* s)
{
    if (s == nullptr)
        return;
    sender = s;
    timeThread.link = s;
}

void RecorderCore::setSoundingHands (uint8_t hands)
{
    // Read by the clock thread only at an event's tick, which it wakes for.
    timeThread.fields.handMask = hands;
}

void RecorderCore::setTempo (int bpm)
{
    bpm = juce::jlimit (20, 280, bpm);
    info.tempo = bpm;
    info.msPerBeat = 60000 / bpm;
    if (!timeThread.isThreadRunning())
        timeThread.fields.barInfo = info;
}

void RecorderCore::setBeatsPerBar (int beats)
{
    info.beatsPerBar = juce::jlimit (1, 8, beats);
    if (!timeThread.isThreadRunning())
        timeThread.fields.barInfo = info;
}

//==============================================================================
// Capture

ScoreBar& RecorderCore::ensureBar (int bar)
{
    // The bar being recorded and its spare always exist, whatever the timer's pace.
    const auto needed = (size_t) bar + kSpareBars;
    if (bars.size() < needed)
        bars.resize (needed);
    return bars[(size_t) bar];
}

void RecorderCore::captureNote (uint8_t status, uint8_t key)
{
    if ((status & 0x0F) == 2) // the piano's third part is not written into the score
        return;
    if (key < kLowestKey || key > kHighestKey)
        return; // no staff for it; the routing still records its event

    const auto kind = status & 0xF0;
    if (kind == 0x80)
    {
        recordNoteOff (key);
        return;
    }
    if (kind != 0x90)
        return;

    const std::lock_guard<std::mutex> l (captureLock);
    const auto pos = clock.read(); // the clock at this instant, to the millisecond
    const auto state = pos.state;
    const int64_t now = pos.msClock;
    auto& mark = debounce[key];
    // Measured on the running clock, so a repeat across a bar line is judged
    // by its real distance.
    const bool repeat = mark != kNoMark && now - mark < 3;
    mark = now;
    if (repeat || state != RecordClock::recording || pos.bar < 0)
        return;

    ScoreNote n;
    n.key = key - kLowestKey;
    n.startMs = pos.msInBar;
    n.endMs = ScoreNote::kOpen;
    n.clockMs = (int32_t) now;
    ensureBar (pos.bar).notes.push_back (n);
}

void RecorderCore::recordNoteOff (int key)
{
    if (key < kLowestKey || key > kHighestKey)
        return;
    const std::lock_guard<std::mutex> l (captureLock);
    const auto pos = clock.read();
    if (pos.state != RecordClock::recording || pos.bar < 0)
        return;
    auto& notes = ensureBar (pos.bar).notes;
    const int32_t k = key - kLowestKey;
    for (auto it = notes.rbegin(); it != notes.rend(); ++it)
    {
        if (it->key == k && it->endMs == ScoreNote::kOpen)
        {
            it->endMs = pos.msInBar;
            return;
        }
    }
    // It began in an earlier bar (or before the first one).
    ScoreNote n;
    n.key = k;
    n.startMs = (notes.empty() && pos.bar == 0) ? 0 : ScoreNote::kOpen;
    n.endMs = pos.msInBar;
    notes.push_back (n);
}

void RecorderCore::appendEvent (uint8_t status, uint8_t data1, uint8_t data2)
{
    const std::lock_guard<std::mutex> l (captureLock);
    pushEvent (clock.read().msClock, status, data1, data2);
}

void RecorderCore::pushEvent (int32_t timeMs, uint8_t status, uint8_t data1, uint8_t data2)
{
    if (events.size() >= recordingfile::kMaxEvents)
        return; // beyond what a recording file may hold
    RecordEvent e;
    e.timeMs = timeMs;
    e.data1 = data1;
    e.status = status;
    e.data2 = data2;
    events.push_back (e);
}

void RecorderCore::captureMessage (uint8_t slot, uint8_t status, uint8_t data1, uint8_t data2)
{
    const std::lock_guard<std::mutex> l (captureLock);
    // Admitted and stamped by one reading: the state word changes before the
    // clock thread publishes the time that goes with it, so a message judged
    // by the word would carry the count-in's time.
    const auto now = clock.read();
    if (now.state == RecordClock::recording)
        pushEvent (now.msClock, status, data1, data2);
    // A note kept for the next recording's opening would sound there at time
    // 0 with no end; controllers carry over, notes do not.
    if (slot >= kInitialSlots || (slot == 0 && isNoteMessage (status)))
        return;
    auto& s = initialSettingEvents[slot];
    s.timeMs = 0;
    s.data1 = data1;
    s.status = status;
    s.data2 = data2;
}

//==============================================================================
// Copies

std::vector<ScoreBar> RecorderCore::copyBars() const
{
    const std::lock_guard<std::mutex> l (captureLock);
    return bars;
}

std::vector<RecordEvent> RecorderCore::copyEvents() const
{
    const std::lock_guard<std::mutex> l (captureLock);
    return events;
}

std::array<RecordEvent, RecorderCore::kInitialSlots> RecorderCore::copyInitialSettings() const
{
    const std::lock_guard<std::mutex> l (captureLock);
    return initialSettingEvents;
}

bool RecorderCore::hasEvents() const
{
    const std::lock_guard<std::mutex> l (captureLock);
    return !events.empty();
}

bool RecorderCore::hasNoteOn() const
{
    const std::lock_guard<std::mutex> l (captureLock);
    return std::any_of (events.begin(), events.end(), [] (const RecordEvent& e) { return (e.status & 0xF0) == 0x90; });
}

std::vector<uint8_t> RecorderCore::encodeRecording() const
{
    const std::lock_guard<std::mutex> l (captureLock);
    return recordingfile::encode (bars, events, ownBarIndex);
}

bool RecorderCore::saveTo (const juce::File& file) const
{
    std::vector<uint8_t> bytes;
    {
        const std::lock_guard<std::mutex> l (captureLock);
        if (! recordingfile::encodeLoadable (bars, events, ownBarIndex, bytes))
            return false; // the previous file stays
    }
    return recordingfile::writeFileSafely (file, bytes);
}

bool RecorderCore::loadFrom (const juce::File& file)
{
    std::vector<uint8_t> bytes;
    recordingfile::Recording loaded;
    if (!recordingfile::readFile (file, bytes) || !recordingfile::decode (bytes.data(), bytes.size(), loaded))
        return false;
    resetBars();
    showLoadedBars (std::move (loaded));
    return true;
}

//==============================================================================
// Starting and stopping

void RecorderCore::startRecording()
{
    if (isBusy())
        return;
    if (ownsPlayback())
        endPlayback(); // finished, but the timer has not taken the end yet
    timeThread.stop();

    if (sender != nullptr)
        sender->sendRaw (PianoSender::kRecordStart, 0, 0);

    {
        const std::lock_guard<std::mutex> l (captureLock);
        bars.clear();
        events.clear();
        for (auto& s : initialSettingEvents)
            if (s.status < 255)
            {
                RecordEvent e = s;
                e.timeMs = 0;
                e.matched = 0;
                events.push_back (e);
            }
        bars.resize (kSpareBars);
        debounce.fill (kNoMark);
    }
    restartScore();
    currentBarShown = false;
    recording = true;

    timeThread.fields.barInfo = info;
    timeThread.fields.handMode = 0;
    timeThread.fields.events.clear();
    clock.state = RecordClock::countIn; // after the thread's fields
    timeThread.start();
    if (page != nullptr)
        page->setRecordToggle (true);
    updatePeriod();
}

void RecorderCore::stopRecording()
{
    if (sender != nullptr)
        sender->sendRaw (PianoSender::kRecordStop, 0, 0);

    if (replayCountdown != 0)
        endReplay();

    if (presendArmed)
    {
        presendArmed = false;
        presendCountdown = presendIndex = 0;
        silencePlayedChannels(); // the opening settings sent so far may hold the pedal
        if (page != nullptr)
            page->setPlayToggle (false);
    }

    const auto state = clock.state.load();
    const bool ownPlayback = clock.playbackOwner.load() == id;
    if (recording && (state == RecordClock::countIn || state == RecordClock::recording))
    {
        // The clock thread is joined before the state and the indexes are
        // written, so no bar-end tick can slip in between.
        timeThread.stop();
        clock.state = RecordClock::idle;
        recording = false;
        if (page != nullptr)
            page->setRecordToggle (false);
        if (state == RecordClock::recording)
        {
            lastBeatShown = 1;
            const auto pos = clock.readBarPosition();
            ownBarIndex = pos.bar + 1;
            clock.setBarPosition (ownBarIndex, pos.msInBar);
            finishBars (ownBarIndex);
            score->collectBars();
        }
    }
    else if (ownPlayback && (state == RecordClock::playback || state == RecordClock::playbackFinished))
    {
        endPlayback();
        if (page != nullptr)
            page->setPlayToggle (false);
    }
    updatePeriod();
}

void RecorderCore::prepareEventPlayback()
{
    if (isBusy() || !hasNoteOn())
        return;
    if (ownsPlayback())
        endPlayback();
    timeThread.stop();
    timeThread.fields.events = copyEvents();
    timeThread.fields.handMode = 0;
    playedChannels = channelsOf (timeThread.fields.events, 0);
    timeThread.fields.barInfo = info;
    presendArmed = true;
    presendCountdown = 1;
    presendIndex = 0;
    if (page != nullptr)
        page->setPlayToggle (true);
    score->scrollToStart();
    updatePeriod();
}

void RecorderCore::restartScore()
{
    scoreBars.clear();
    score->resetView();
    clock.setBarPosition (0, 0);
    ownBarIndex = 0;
    recordingBarIndex = 0;
    lastBeatShown = 255;
}

void RecorderCore::resetBars()
{
    {
        const std::lock_guard<std::mutex> l (captureLock);
        bars.clear();
        bars.resize (kSpareBars);
        events.clear();
    }
    restartScore();
}

void RecorderCore::showLoadedBars (recordingfile::Recording&& loaded)
{
    pendingBars = std::move (loaded.bars);
    pendingBars.resize (pendingBars.size() + kSpareBars);
    {
        const std::lock_guard<std::mutex> l (captureLock);
        events = std::move (loaded.events);
        for (auto& e : events)
            e.matched = 0;
        bars.clear();
        bars.resize (kSpareBars);
    }
    scoreBars.clear();
    score->resetView();
    // The decoder has checked the stored index against the bars it holds.
    barsToReplay = juce::jlimit (0, (int) pendingBars.size(), (int) loaded.barIndex);
    ownBarIndex = 0;
    clock.setBarPosition (0, 0);
    replayCarriesTies = false;
    replayCountdown = barsToReplay > 0 ? kReplayStartTicks : 0;
    if (barsToReplay == 0)
    {
        score->collectBars();
        score->setViewX (0);
    }
    updatePeriod();
}

//==============================================================================
// The owner's timer

void RecorderCore::updatePeriod()
{
    // A count-in, recording or playback needs no timer: the clock thread
    // tells the owner at each beat and bar line and when its state changes,
    // as when a playback ends. Only a finished playback still to close does.
    const bool ownPlaybackToClose = clock.playbackOwner.load() == id && clock.state.load() == RecordClock::playbackFinished;
    period = 0;
    if (! recording && (hasPendingWork() || ownPlaybackToClose))
        period = kIdlePeriodMs;
}

void RecorderCore::tick()
{
    const auto state = clock.state.load();
    const bool ownPlayback = clock.playbackOwner.load() == id;
    if (state == RecordClock::playback)
        return;
    if (state == RecordClock::playbackFinished && ownPlayback)
    {
        endPlayback();
        if (page != nullptr)
        {
            page->setPlayToggle (false);
            page->playbackEnded();
        }
        updatePeriod();
        return;
    }

    if (presendArmed && --presendCountdown <= 0)
    {
        presendCountdown = 1;
        presendStep();
    }

    if (replayCountdown != 0)
    {
        if (--replayCountdown == 0)
        {
            replayCountdown = 1;
            replayBars();
        }
        updatePeriod();
        return;
    }

    if (recording && (state == RecordClock::countIn || state == RecordClock::recording))
    {
        const auto pos = clock.read();
        const int m = std::max (1, info.msPerBeat);
        const int beat = juce::jlimit (1, std::max (1, info.beatsPerBar), pos.msInBar / m + 1);
        if (beat != lastBeatShown)
        {
            lastBeatShown = beat;
            if (page != nullptr)
                page->showBeat (beat);
        }
        if (state == RecordClock::recording)
        {
            if (pos.bar > recordingBarIndex)
                finishBars (pos.bar);
            // Told at the bar line, so the new bar is shown at once.
            if (!currentBarShown)
                showBarInProgress();
        }
    }
    updatePeriod();
}

void RecorderCore::presendStep()
{
    const auto& list = timeThread.fields.events; // the thread is stopped until the playback starts
    const auto i = (size_t) presendIndex;
    if (i < list.size() && list[i].timeMs == 0 && (list[i].status & 0xF0) != 0x90)
    {
        if (sender != nullptr)
            sender->sendRaw (list[i].status, list[i].data1, list[i].data2);
        ++presendIndex;
        return;
    }
    // The opening settings are out: the playback starts with the clock at 0.
    presendArmed = false;
    presendIndex = 0;
    clock.msClock = 0;
    clock.playbackOwner = id;
    clock.state = RecordClock::playback; // after the thread's fields
    timeThread.start();
    if (page != nullptr)
        page->setPlayToggle (true);
    score->scrollToStart();
}

void RecorderCore::replayBars()
{
    // Many bars per tick, so that a long file is in within seconds; the time
    // budget keeps the page answering, the floor keeps the pace on a slow machine.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    score->holdLayout (true);
    for (int n = 0; ownBarIndex < barsToReplay; ++n)
    {
        if (n >= kReplayBarsPerTick && juce::Time::getMillisecondCounterHiRes() - start >= kReplayBudgetMs)
            break;
        replayBar (true);
    }
    if (ownBarIndex >= barsToReplay)
        finishReplay();
}

void RecorderCore::endReplay()
{
    // The recording is whole at once; the score keeps the bars it has shown.
    while (ownBarIndex < barsToReplay)
        replayBar (false);
    finishReplay();
}

void RecorderCore::finishReplay()
{
    barsToReplay = 0;
    replayCountdown = 0;
    score->holdLayout (false);
    score->collectBars();
    score->setViewX (0);
}

void RecorderCore::replayBar (bool show)
{
    const int b = ownBarIndex;
    if (scoreBars.size() < (size_t) b + kSpareBars)
        scoreBars.resize ((size_t) b + kSpareBars);
    if (show)
    {
        score->addBar (scoreBars, info, b, b); // the next bar, still empty
        clock.finishedBarFlag = 1;
    }

    ScoreBar bar = pendingBars[(size_t) b];
    bar.width = show ? 100 : bar.width;
    if (replayCarriesTies && b > 0)
    {
        // A song's bars are raw: a note held through bar b continues from bar b-1.
        std::vector<ScoreBar> two { scoreBars[(size_t) b - 1], std::move (bar) };
        quantiser::quantizeBar (two, 1, info, true);
        bar = std::move (two.back());
    }
    else
    {
        // Saved bars are quantised already; carrying ties again would invent
        // notes, and quantising them again changes nothing.
        std::vector<ScoreBar> one { std::move (bar) };
        quantiser::quantizeBar (one, 0, info, false);
        bar = std::move (one.front());
    }
    ownBarIndex = b + 1;
    // The other page's recorder may be counting in, recording or playing:
    // its clock thread owns the bar position then.
    if (!RecordClock::isBusyState (clock.state.load()))
        clock.setBarPosition (ownBarIndex, 0);
    scoreBars[(size_t) b] = bar;
    if (show)
    {
        score->addBar (scoreBars, info, b, ownBarIndex);
        bar.width = (uint32_t) std::max (0, score->scrollToEnd (ownBarIndex));
        scoreBars[(size_t) b].width = bar.width;
    }
    const std::lock_guard<std::mutex> l (captureLock);
    if (bars.size() < (size_t) b + 1)
        bars.resize ((size_t) b + 1);
    bars[(size_t) b] = std::move (bar);
    bars.emplace_back();
}

void RecorderCore::showBarInProgress()
{
    currentBarShown = true;
    const int b = recordingBarIndex;
    ScoreBar copy;
    {
        const std::lock_guard<std::mutex> l (captureLock);
        copy = ensureBar (b);
    }
    if (scoreBars.size() < (size_t) b + kSpareBars)
        scoreBars.resize ((size_t) b + kSpareBars);
    scoreBars[(size_t) b] = std::move (copy);
    score->addBar (scoreBars, info, b, b);
}

void RecorderCore::finishBars (int upTo)
{
    // After a stall the clock may be several bars on: each is finished.
    while (recordingBarIndex < upTo)
    {
        const int b = recordingBarIndex;
        ScoreBar copy;
        {
            const std::lock_guard<std::mutex> l (captureLock);
            auto& bar = ensureBar (b);
            bar.number = (uint32_t) b;
            quantiser::quantizeBar (bars, (size_t) b, info, true);
            copy = bars[(size_t) b];
        }

        const bool shown = currentBarShown;
        clock.finishedBarFlag = 1;
        currentBarShown = false;
        if (scoreBars.size() < (size_t) b + kSpareBars)
            scoreBars.resize ((size_t) b + kSpareBars);
        scoreBars[(size_t) b] = std::move (copy);
        // A bar that a stall let pass unshown gets its place on the score first.
        if (!shown)
            score->addBar (scoreBars, info, b, b);
        // The score lays out the bar before k: k is this bar's successor,
        // whatever the clock has moved on to.
        const int k = b + 1;
        score->addBar (scoreBars, info, b, k);
        const auto width = (uint32_t) std::max (0, score->scrollToEnd (k));
        scoreBars[(size_t) b].width = width;

        {
            const std::lock_guard<std::mutex> l (captureLock);
            bars[(size_t) b].width = width;
            debounce.fill (kNoMark);
            ensureBar (b + 1);
        }
        recordingBarIndex = b + 1;
    }
}
