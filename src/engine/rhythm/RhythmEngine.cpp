#include "rhythm/RhythmEngine.h"

#include <algorithm>
#include <cmath>

namespace rhythm
{
int32_t effectiveTempo (int32_t bpm) noexcept
{
    return std::clamp (bpm, kMinTempo, kMaxTempo - 1);
}

namespace
{
// The lengths at a tempo as it is played, whatever rule made it.
double playedBeatMs (int32_t playedTempo) noexcept
{
    return 60000.0 / std::max (1, playedTempo);
}

double playedClickMs (int32_t playedTempo, int32_t timeSignatureIndex) noexcept
{
    // The eighth-note meters click twice per quarter note.
    return isEighthMeter (timeSignatureIndex) ? playedBeatMs (playedTempo) / 2.0 : playedBeatMs (playedTempo);
}

// The ticks a restarted pattern begins before its tick 0.
int32_t playedPreRollTicks (int32_t playedTempo, int32_t ppq) noexcept
{
    return (int32_t) (5.0 / (playedBeatMs (playedTempo) / std::max (1, ppq)));
}
} // namespace

double tickLengthMs (int32_t bpm, int32_t ppq) noexcept
{
    return playedBeatMs (effectiveTempo (bpm)) / std::max (1, ppq);
}

double beatLengthMs (int32_t bpm) noexcept
{
    return playedBeatMs (effectiveTempo (bpm));
}

double clickPeriodMs (int32_t bpm, int32_t timeSignatureIndex) noexcept
{
    return playedClickMs (effectiveTempo (bpm), timeSignatureIndex);
}

RhythmEngine::RhythmEngine()
    : timeSignatures { { { 4, 2 }, { 4, 3 }, { 4, 4 }, { 4, 5 }, { 8, 6 }, { 8, 7 }, { 8, 9 }, { 8, 12 }, { 4, 6 } } }
{
    for (auto& list : patternLists)
        list = std::make_unique<MidiFileTrack>();
    setTempo (120);
}

RhythmEngine::~RhythmEngine() = default;

void RhythmEngine::loadStyle (const StyleFile files[4], int32_t listedTempo)
{
    for (size_t i = 0; i < 4; ++i)
    {
        styleReaders[i].loadFromMemory (files[i].data, files[i].size);
        patternLists[i] = styleReaders[i].mergeTracks();
    }

    // Ticks per quarter note from the A file's header; a division of 0, an
    // SMPTE division or a missing header would make every tick meaningless.
    ppq = kFallbackPpq;
    if (files[0].data != nullptr && files[0].size >= 14)
    {
        const auto* bytes = static_cast<const uint8_t*> (files[0].data);
        const int32_t division = (int8_t) bytes[12] * 256 + bytes[13];
        if (division > 0)
            ppq = division;
    }

    const auto& a = patternLists[patternA]->events;
    const auto signature = std::find_if (a.begin(), a.end(), [] (const MidiFileEvent& e)
                                         { return e.type == MidiFileEventType::timeSignature; });
    if (signature != a.end())
    {
        const bool usable = signature->numerator >= 2 && signature->numerator <= 32;
        timeSignatures[2] = { signature->denominator > 0 ? (int32_t) signature->denominator : 4,
                              usable ? (int32_t) signature->numerator : kFallbackBeats };
    }

    const auto tempoEvent = std::find_if (a.begin(), a.end(), [] (const MidiFileEvent& e)
                                          { return e.type == MidiFileEventType::tempo; });
    if (tempoEvent != a.end())
        styleTempo = tempoEvent->bpm >= kMinTempo && tempoEvent->bpm <= kMaxTempo ? tempoEvent->bpm : listedTempo;
    // The tick length follows the new division.
    setTempo (tempo);
}

void RhythmEngine::setTempoRule (TempoRule rule) noexcept
{
    tempoRule = rule;
    setTempo (tempo);
}

void RhythmEngine::setTempo (int32_t bpm) noexcept
{
    tempo = tempoRule == TempoRule::asShown ? std::clamp (bpm, kMinDialTempo, kMaxDialTempo) : effectiveTempo (bpm);
    preRollTicks = playedPreRollTicks (tempo, ppq);
}

double RhythmEngine::getTickLengthMs() const noexcept
{
    return playedBeatMs (tempo) / std::max (1, ppq);
}

double RhythmEngine::getClickPeriodMs() const noexcept
{
    return playedClickMs (tempo, timeSignatureIndex);
}

void RhythmEngine::resetForRhythmStart() noexcept
{
    beatInBar = 0;
    beatCounter = 0;
    mainIndex = 0;
    mainTick = 0;
    // A pattern stopped between its last event and its loop point starts
    // again from its first event, not after a silent bar.
    mainConsumed = false;
    mainHeldForFill = fillActive != 0;
}

void RhythmEngine::resetForMetronomeStart() noexcept
{
    beatInBar = 0;
}

void RhythmEngine::rewind() noexcept
{
    mainTick = 0;
    mainIndex = 0;
    mainConsumed = false;
}

uint8_t RhythmEngine::pendingPattern() const noexcept
{
    return uint8_t ((variationState.load() >> 8) & 0xFF);
}

void RhythmEngine::requestVariation (uint8_t pattern) noexcept
{
    if (pattern != patternA && pattern != patternB)
        return;
    auto state = variationState.load();
    while (! variationState.compare_exchange_weak (state, (state & 0xFFu) | (uint32_t (pattern) << 8)))
    {
    }
}

void RhythmEngine::startFill() noexcept
{
    fillRequested = 1;
}

void RhythmEngine::startEnding() noexcept
{
    endingRequested = 1;
}

void RhythmEngine::applyRequests() noexcept
{
    if (fillRequested.exchange (0) != 0)
        applyStartFill();
    if (endingRequested.exchange (0) != 0)
        applyStartEnding();
}

int32_t RhythmEngine::beatsInBar() const noexcept
{
    const auto index = std::clamp (timeSignatureIndex.load(), 0, kTimeSignatures - 1);
    return std::max (1, timeSignatures[(size_t) index].beats);
}

int32_t RhythmEngine::barPosition() const noexcept
{
    // A bar counts as four quarter notes here; a pre-roll tick is the bar's start.
    return std::max (0, mainTick) % (4 * ppq);
}

void RhythmEngine::applyStartFill() noexcept
{
    requestVariation (currentPattern() == patternA ? patternB : patternA);
    fillActive = 1;
    mainHeldForFill = true;
    fillIndex = 0;

    const int32_t pos = barPosition();
    fillTick = pos;
    if (pos >= 3 * ppq)
    {
        // On the bar's last beat the whole fill plays and the new pattern
        // takes over at once.
        mainTick = 0;
        fillTick = 0;
        beatInBar = 0;
        beatCounter = 0;
        mainIndex = 0;
        return;
    }

    const auto& fill = patternLists[patternFill]->events;
    while (fillIndex < fill.size() && (int64_t) fill[fillIndex].tick < pos)
        ++fillIndex;
}

void RhythmEngine::applyStartEnding() noexcept
{
    endingActive = 1;
    endTick = barPosition();
    endIndex = 0;
    const auto& ending = patternLists[patternEnding]->events;
    while (endIndex < ending.size() && (int64_t) ending[endIndex].tick < endTick)
        ++endIndex;
}

bool RhythmEngine::switchesAtThisBarLine() const noexcept
{
    // The old pattern's downbeat is not played under the new one's.
    return beatInBar == 0 && (int64_t) mainTick >= (int64_t) beatCounter * ppq && pendingPattern() != noPattern;
}

void RhythmEngine::emit (const MidiFileEvent& e, DrumNoteSlots& out, DueMicros due) const noexcept
{
    if (e.data1 >= kDrumNotes)
        return;
    if (e.type == MidiFileEventType::noteOn)
        out.noteOn (e.data1, e.data2, due);
    else if (e.type == MidiFileEventType::noteOff)
        out.noteOff (e.data1, due);
}

DueMicros RhythmEngine::dueOf (uint32_t eventTick, int64_t passTick, DueMicros passDue) const noexcept
{
    // An event a tick or two behind its pass (a fill's first note, a pattern's
    // tick 0 after a restart without pre-roll) keeps its place on the grid.
    const int64_t behind = passTick - (int64_t) eventTick;
    if (behind < 1 || behind > 2)
        return passDue;
    return passDue - (DueMicros) std::llround ((double) behind * getTickLengthMs() * 1000.0);
}

RhythmEngine::PassResult RhythmEngine::rhythmPass (DrumNoteSlots& out, DueMicros due, int32_t& advanceTicks)
{
    // The bar line after a fill's start ends its bar (before a fill asked
    // for on this very bar line starts). A fill on the last beat starts its
    // own bar at tick 0: that bar line is the fill's.
    if (beatInBar == 0 && mainTick > 0 && (int64_t) mainTick >= (int64_t) beatCounter * ppq)
        mainHeldForFill = false;
    applyRequests();
    advanceTicks = 1;

    const auto& main = patternLists[currentPattern() == patternB ? patternB : patternA]->events;

    if (fillActive != 0)
    {
        const auto& fill = patternLists[patternFill]->events;
        while (fillIndex < fill.size() && (int64_t) fill[fillIndex].tick < fillTick)
        {
            emit (fill[fillIndex], out, dueOf (fill[fillIndex].tick, fillTick, due));
            ++fillIndex;
        }
        if (fillIndex >= fill.size())
        {
            fillFinished = 1;
            fillActive = 0;
        }
        ++fillTick;
    }
    else if (endingActive != 0)
    {
        const auto& ending = patternLists[patternEnding]->events;
        while (endIndex < ending.size() && (int64_t) ending[endIndex].tick <= endTick)
        {
            emit (ending[endIndex], out, due);
            ++endIndex;
        }
        if (endIndex >= ending.size())
        {
            mainTick = 0;
            mainIndex = 0;
            mainConsumed = false;
            endingActive = 0;
            return PassResult::ended;
        }
        ++endTick;
    }
    else if (! mainConsumed && ! mainHeldForFill && ! switchesAtThisBarLine())
    {
        while (mainIndex < main.size() && (int64_t) main[mainIndex].tick <= mainTick)
        {
            emit (main[mainIndex], out, dueOf (main[mainIndex].tick, mainTick, due));
            ++mainIndex;
        }
        if (mainIndex >= main.size())
            mainConsumed = true;
    }

    if (fillActive != 0 || endingActive != 0 || mainHeldForFill)
    {
        // The pattern keeps its place under a fill or an ending; what it would
        // have played meanwhile is dropped, not played all at once afterwards.
        while (mainIndex < main.size() && (int64_t) main[mainIndex].tick <= mainTick)
            ++mainIndex;
        if (mainIndex >= main.size())
            mainConsumed = true;
    }

    if ((int64_t) mainTick >= (int64_t) beatCounter * ppq)
    {
        const auto state = variationState.load();
        const auto pending = uint8_t ((state >> 8) & 0xFF);
        if (beatInBar != 0)
        {
            if (++beatInBar >= beatsInBar())
                beatInBar = 0;
            ++beatCounter;
        }
        else if (pending != noPattern)
        {
            auto expected = state;
            while (! variationState.compare_exchange_weak (expected, 0xFF00u | ((expected >> 8) & 0xFFu)))
            {
            }
            mainIndex = 0;
            mainConsumed = false;
            variationChanged = 1;
            beatCounter = 0;
            mainTick = -preRollTicks;
        }
        else if (mainConsumed && mainTick > 0)
        {
            // A pattern used up on its own tick 0 has no length: it waits for
            // the next bar line instead of restarting on every pass.
            mainIndex = 0;
            mainConsumed = false;
            beatCounter = 0;
            mainTick = -preRollTicks;
        }
        else
        {
            beatInBar = 1;
            ++beatCounter;
        }
    }

    ++mainTick;
    // Passes before a restarted pattern's tick 0 take no time: the bar line
    // stays where the grid puts it.
    if (mainTick <= 0)
    {
        advanceTicks = 0;
        // A fill or an ending keeps time with the grid, not with the passes.
        if (fillActive != 0)
            --fillTick;
        if (endingActive != 0)
            --endTick;
    }
    return PassResult::carryOn;
}

void RhythmEngine::metronomePass (MetronomeClicks& out, DueMicros due) noexcept
{
    if (beatInBar == 0)
    {
        out.accentClick.raise (due);
        beatInBar = 1;
    }
    else
    {
        out.normalClick.raise (due);
        if (++beatInBar >= beatsInBar())
            beatInBar = 0;
    }
}
} // namespace rhythm
