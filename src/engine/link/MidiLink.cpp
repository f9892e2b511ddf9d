#include "link/MidiLink.h"

#include "link/SysExTable.h"
#include "state/RecordClock.h"
#include "state/VelocityCurveBanks.h"

#include <algorithm>
#include <cstring>

namespace
{
bool hasPieceMarker (const uint8_t* d, int n) noexcept
{
    for (int i = 0; i + 1 < n; ++i)
        if (d[i] == 0x55 && d[i + 1] == 0x7E)
            return true;
    return false;
}

bool hasHeader (const uint8_t* d, size_t n) noexcept
{
    return n >= (size_t) sysex::headerSize && d[0] == 0xF0 && d[1] == sysex::manufacturerId[0]
           && d[2] == sysex::manufacturerId[1] && d[3] == sysex::manufacturerId[2] && d[4] == sysex::modelByte;
}

// The bytes after the header of a queued frame, without its F7.
size_t bodySize (const uint8_t* frame, size_t size) noexcept
{
    size_t n = size - (size_t) sysex::headerSize;
    if (n > 0 && frame[size - 1] == 0xF7)
        --n;
    return n;
}

int lastIndexOf (const juce::StringArray& names, const juce::String& name)
{
    for (int i = names.size(); --i >= 0;)
        if (names[i] == name)
            return i;
    return -1;
}
} // namespace

MidiLink::MidiLink (MidiPorts& p) : ports (p)
{
}

MidiLink::~MidiLink()
{
    stopTimer();
    // The input's callback must be stopped before this object goes.
    ports.closeAll();
    cancelPendingUpdate();
}

//==============================================================================
// The link's state: every move and what each state needs on entry.

void MidiLink::move (LinkEvent event)
{
    if (const auto next = nextLinkState (state, event))
        enter (*next);
}

void MidiLink::enter (LinkState next)
{
    state = next;
    switch (next)
    {
        case LinkState::idle:
            pianoLink.pianoConnected = false;
            acknowledging = false;
            break;
        case LinkState::probing:
            probeGrace = probeGraceCalls;
            break;
        case LinkState::connecting:
            pianoLink.pianoConnected = true;
            watchdog = watchdogTicks;
            break;
        case LinkState::receivingCatalogue:
            pianoLink.pianoConnected = true;
            pianoLink.sendingEnabled = false;
            acknowledging = true;
            ackCount = 0;
            watchdog = watchdogTicks;
            break;
        case LinkState::identified:
            acknowledging = false;
            pianoLink.sendingEnabled = true;
            break;
        case LinkState::lost:
        {
            pianoLink.pianoConnected = false;
            acknowledging = false;
            // Nothing more comes from a lost piano: the window stays
            // disconnected until the program is restarted.
            ports.closeAll();
            const std::lock_guard<std::mutex> lock (pendingLock);
            pending.clear();
            break;
        }
    }
    if (next == LinkState::lost)
        endTransfers();

    if (const int period = timerPeriodFor (next); period > 0)
        startTimer (period);
    else
        stopTimer();

    if (next == LinkState::lost && owner != nullptr)
    {
        owner->disableAfterLoss();
        owner->showDisconnected();
    }
}

void MidiLink::timerCallback()
{
    transferTick(); // a settings sync's countdown runs on the tick a 14 00 skips
    if (skipTick)
    {
        skipTick = false;
        return;
    }
    if (watchdogRuns (state))
    {
        if (--watchdog <= 0)
            move (LinkEvent::watchdogExpired);
        return;
    }
    // Presence check: is the piano's output still listed?
    if (checksPresence (state) && ! ports.outputNames().contains (deviceName))
        move (LinkEvent::pianoGone);
}

//==============================================================================
// Finding the piano (message thread)

void MidiLink::refreshDeviceNames()
{
    inputDevices = ports.inputDevices();
    outputDevices = ports.outputDevices();
    inputs = MidiPorts::namesOf (inputDevices);
    outputs = MidiPorts::namesOf (outputDevices);
}

bool MidiLink::openDevices (const juce::MidiDeviceInfo& input, const juce::MidiDeviceInfo& output)
{
    ports.closeAll();
    // No input is open now, so the reassembly is this thread's to clear.
    resetReassembly();
    if (! ports.openInput (input, *this) || ! ports.openOutput (output))
        return false;
    deviceName = output.name;
    return true;
}

void MidiLink::giveUp()
{
    ports.closeAll();
    move (LinkEvent::devicesClosed);
}

void MidiLink::probeNewDevice()
{
    // A device that is connecting or answering is never closed by a probe.
    if (! mayProbe (state))
        return;
    refreshDeviceNames();

    // A probed device keeps the link a few calls, unless it has gone.
    if (state == LinkState::probing && probeGrace > 0 && inputs.contains (probedInput))
    {
        --probeGrace;
        return;
    }
    if (inputs.isEmpty() || triedSlot >= triedSlots)
        return;

    // The last listed input not asked before; only it goes into the table,
    // so every new device is asked in turn, one per probe. With nothing new
    // the last probed device stays open.
    const auto isTried = [this] (const juce::String& name)
    { return std::any_of (tried.begin(), tried.end(), [&] (const juce::String& t) { return t.isNotEmpty() && t == name; }); };
    int input = -1;
    for (int i = inputs.size(); --i >= 0;)
        if (! isTried (inputs[i]))
        {
            input = i;
            break;
        }
    if (input < 0)
        return;

    // Recorded before opening: an input that cannot be opened, or has no
    // output of its name, would otherwise be chosen again every second and
    // keep the devices listed before it from ever being asked.
    const auto name = inputs[input];
    tried[(size_t) triedSlot++] = name;

    const int output = lastIndexOf (outputs, name);
    if (output < 0 || ! openDevices (inputDevices[input], outputDevices[output]))
    {
        giveUp(); // an input without its output cannot be a piano
        return;
    }
    probedInput = name;
    move (LinkEvent::probeOpened);
    sendIdentityRequest();
}

void MidiLink::connect (const juce::String& name)
{
    if (! mayProbe (state) && state != LinkState::connecting)
        return;

    // Both devices by the name, from the listing the player chose from.
    const int input = lastIndexOf (inputs, name);
    int output = lastIndexOf (outputs, name);
    if (input >= 0 && output < 0)
    {
        outputDevices = ports.outputDevices();
        outputs = MidiPorts::namesOf (outputDevices);
        output = lastIndexOf (outputs, name);
    }
    // No input or no output of that name: give up rather than pair the
    // output with another device's input, and leave what is open alone.
    if (input < 0 || output < 0)
        return;
    // A device gone since the listing opens nothing.
    if (! openDevices (inputDevices[input], outputDevices[output]))
    {
        giveUp();
        return;
    }
    move (LinkEvent::connectOpened);
    sendIdentityRequest();
}

//==============================================================================
// Receiving: MIDI input thread

void MidiLink::resetReassembly()
{
    reassembly.fill (0);
    writePosition = 0;
    chunkCount = 0;
}

void MidiLink::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    const auto* d = message.getRawData();
    const int n = message.getRawDataSize();
    if (d == nullptr || n <= 0)
        return;

    if (d[0] != 0xF0)
    {
        routeChannelMessage (d, n);
        return;
    }

    if (hasPieceMarker (d, n))
    {
        // A non-final piece: drop its marker and F7 (and, after the first,
        // its F0) and keep the rest.
        const int from = chunkCount == 0 ? 0 : 1;
        const int count = n - 3 - from;
        // Empty pieces would otherwise count up without end.
        if (count < 0 || count > reassemblyCapacity - writePosition || chunkCount >= reassemblyCapacity)
        {
            resetReassembly();
            return;
        }
        std::memcpy (reassembly.data() + writePosition, d + from, (size_t) count);
        writePosition += count;
        ++chunkCount;
        return;
    }

    if (chunkCount > 0)
    {
        // The final piece: everything after its F0, the F7 included.
        const int count = n - 1;
        if (count > reassemblyCapacity - writePosition)
        {
            resetReassembly();
            return;
        }
        std::memcpy (reassembly.data() + writePosition, d + 1, (size_t) count);
        writePosition += count;

        if (hasHeader (reassembly.data(), (size_t) writePosition))
        {
            const int length = std::min ((chunkCount + 1) * 17, writePosition);
            deliverFrame (reassembly.data(), (size_t) length);
            resetReassembly();
            return;
        }
        resetReassembly();
    }

    if (n > parseCapacity || n < 7 || ! hasHeader (d, (size_t) n))
        return;
    deliverFrame (d, (size_t) n);
}

void MidiLink::deliverFrame (const uint8_t* bytes, size_t size)
{
    // The recorder hears of a report here, in the order the piano sent it
    // among its notes and controllers: the table decodes the id and the wire
    // value from the frame alone.
    if (recordPage != nullptr)
        if (const auto r = sysex::recorderReport (bytes + sysex::headerSize, bodySize (bytes, size)))
            recordParameter ((uint8_t) r->id, r->value);
    queue ({ false, std::vector<uint8_t> (bytes, bytes + size) });
}

void MidiLink::queue (Pending item)
{
    {
        const std::lock_guard<std::mutex> lock (pendingLock);
        // A device that floods the input while the message thread is busy
        // loses what does not fit rather than growing memory without end.
        if (pending.size() >= maxPending)
            return;
        pending.push_back (std::move (item));
    }
    triggerAsyncUpdate();
}

void MidiLink::routeChannelMessage (const uint8_t* d, int n)
{
    const uint8_t status = d[0];
    if (status < 0x80 || status >= 0xF0)
        return;

    const int channel = status & 0x0F;
    const uint8_t d1 = n > 1 ? (uint8_t) (d[1] & 0x7F) : 0;
    const uint8_t d2 = n > 2 ? (uint8_t) (d[2] & 0x7F) : 0;
    // The recorder keeps the piano's parts three channels up: main, split and
    // layer arrive on 1-3 and are kept on 4-6. Channels 14-16 have
    // no such place (0xBD + 3 would become a program change) and are dropped.
    const bool recordable = channel <= 12;

    switch (status & 0xF0)
    {
        case 0xB0:
            // Bank selects of the three parts are settings (ids 10/11, 14/15, 18/19).
            if (d1 == 0 || d1 == 32)
            {
                if (channel < 3)
                    recordParameter ((uint8_t) ((d1 == 0 ? pid::bankMsbMain : pid::bankLsbMain) + 4 * channel), d2);
                return;
            }
            if (recordable && recordPage != nullptr)
                recordPage->recordControllerEvent (0, (uint8_t) (status + 3), d1, d2);
            return;

        case 0xC0:
            if (channel < 3)
                recordParameter ((uint8_t) (pid::programMain + 4 * channel), d1);
            return;

        case 0x90:
        case 0x80:
        {
            // A note-on with velocity 0 is a release.
            const bool pressed = (status & 0xF0) == 0x90 && d2 > 0;
            const auto clock = recordClock.state.load();
            if (clock == RecordClock::recording)
            {
                if (recordable && recordPage != nullptr)
                {
                    const auto s = (uint8_t) (pressed ? status : (0x80 | channel));
                    recordPage->recordIncomingNote (s, d1);
                    recordPage->recordControllerEvent (0, (uint8_t) (s + 3), d1, d2);
                }
            }
            else if (clock == RecordClock::lessonPlayback && pressed)
            {
                const auto now = recordClock.read(); // stamped at the key's arrival, to the millisecond
                queue ({ true, { d1 }, now.msClock, now.nextEventIndex });
            }
            return;
        }

        default:
            return;
    }
}

void MidiLink::recordParameter (uint8_t id, uint8_t value)
{
    const auto* row = sysex::recorderRowFor (id);
    if (recordPage == nullptr || row == nullptr)
        return;

    auto& r = *recordPage;
    switch (row->as)
    {
        case sysex::RecordAs::controller:
            r.recordControllerEvent (id, row->status, row->controller, value);
            return;
        case sysex::RecordAs::programChange:
            r.recordControllerEvent (id, row->status, value, 0);
            return;
        case sysex::RecordAs::fineTuning:
            r.recordControllerEvent (id, row->status, 101, 0);
            r.recordControllerEvent ((uint8_t) (id + 1), row->status, 100, 1);
            r.recordControllerEvent ((uint8_t) (id + 2), row->status, 6, value);
            return;
    }
}

//==============================================================================
// Receiving: message thread

void MidiLink::handleAsyncUpdate()
{
    // What is queued now, once: a device that keeps sending cannot hold the
    // message thread here; what arrives meanwhile waits for the next callback.
    std::deque<Pending> batch;
    {
        const std::lock_guard<std::mutex> lock (pendingLock);
        batch.swap (pending);
    }

    for (auto& item : batch)
    {
        if (state == LinkState::lost)
            break;

        if (item.isLessonNote)
        {
            if (lessonPage != nullptr)
                lessonPage->matchPlayedNote (item.bytes[0], item.msClock, item.nextEventIndex);
            continue;
        }

        const auto& f = item.bytes;
        const size_t size = bodySize (f.data(), f.size());
        if (size == 0)
            continue;
        parseFrame (f.data() + sysex::headerSize, size);
        afterParse();
    }
    catalogue.finish();

    const std::lock_guard<std::mutex> lock (pendingLock);
    if (! pending.empty())
        triggerAsyncUpdate();
}

void MidiLink::deliverPendingMessages()
{
    // Each batch may bring the piano's answer to it (an acknowledgement
    // asks for the next catalogue frame); the bound keeps a device that
    // never stops from holding the caller for ever.
    for (int batches = 0; batches < 100000; ++batches)
    {
        {
            const std::lock_guard<std::mutex> lock (pendingLock);
            if (pending.empty())
                return;
        }
        handleAsyncUpdate();
    }
}

void MidiLink::afterParse()
{
    if (! acknowledging)
        return;
    ++ackCount;
    if (connectionPage != nullptr)
        connectionPage->setLoadingProgress (ackCount);
    sendAcknowledgement();
    watchdog = watchdogTicks;
}

void MidiLink::parseSysEx (const uint8_t* d, size_t size)
{
    parseFrame (d, size);
    catalogue.finish();
}

void MidiLink::parseFrame (const uint8_t* d, size_t size)
{
    if (d == nullptr || size == 0)
        return;

    switch (d[0])
    {
        case sysex::cmd::catalogue:
            parseCatalogue (d, size);
            return;
        case sysex::cmd::handshake:
            if (size >= 2)
                parseHandshake (d[1]);
            return;
        case sysex::cmd::curveValue:
            answerCurveRequest (d, size);
            return;
        case sysex::cmd::curveBlock:
            // During the handshake these are acknowledged like every other frame.
            storeCurveData (d, size);
            return;
        case sysex::cmd::keyEcho:
            parseKeyEcho (d, size);
            return;
        case sysex::cmd::recordEvent:
            return;
        default:
            parseReport (d, size);
            return;
    }
}

void MidiLink::parseReport (const uint8_t* d, size_t size)
{
    const auto* row = sysex::rowForReport (d, size);
    if (row == nullptr)
        return;
    if (row->shape == sysex::Shape::keyboardMode)
    {
        parseKeyboardMode (d[2]);
        return;
    }
    if (row->shape == sysex::Shape::features)
    {
        parseFeatures (row->command, d);
        return;
    }
    if ((row->use & sysex::stored) == 0)
        return;

    int value = sysex::decodedValue (*row, d);
    // A selection outside the piano's own curve list is not stored as it came.
    if (row->form == sysex::Form::selectedCurve)
        value = VelocityCurveBanks::choiceOfPianoNumber (sysex::wireValue (*row, d), pianoParameters.curveCount);
    if (auto* slot = parameterSlot (row->id))
        *slot = value;

    if (row->page == sysex::Page::voice && voicePage != nullptr)
        voicePage->updateParameter (row->id, value);
    else if (row->page == sysex::Page::global && globalPage != nullptr)
        globalPage->applyParameter (row->id, value);
}

void MidiLink::parseKeyboardMode (uint8_t m)
{
    pianoParameters.keyboardMode = m;
    if (m == modeByte)
        return;
    setModeByte (m);

    if (const auto modeId = sysex::modeIdOf (m))
        modeChanged ((uint8_t) *modeId, 0);
    modeChanged (pid::chord, (m & sysex::chordBits) != 0 ? 1 : 0);
}

void MidiLink::parseFeatures (uint8_t command, const uint8_t* d)
{
    auto& cat = pianoCatalogue;
    if (command == sysex::cmd::partFeatures)
    {
        cat.educationBank = d[1];
        for (size_t i = 0; i < 6; ++i)
            cat.partFeatures[i] = d[1 + i];
        return;
    }
    // wire order: power-off, local, transpose, equaliser, reverb type, chorus type
    cat.globalFeatures = { d[1], d[2], d[3], d[5], d[6], d[4] };
}

void MidiLink::parseKeyEcho (const uint8_t* d, size_t size)
{
    if (size < 3 || voicePage == nullptr)
        return;
    const int note = d[1] + 21;
    if (note > 108)
        return;
    auto& keyboard = voicePage->keyEchoState();
    for (int i = 0; i < 2; ++i)
    {
        if (d[2] != 0)
            keyboard.noteOn (16, note, 1.0f);
        else
            keyboard.noteOff (16, note, 0.0f);
    }
}

void MidiLink::parseHandshake (uint8_t sub)
{
    if (sub == 0x01)
    {
        acknowledging = true;
        sendAcknowledgement();
    }
    else if (sub == 0x00)
    {
        skipTick = true;
        pianoReady();
    }
}

void MidiLink::parseCatalogue (const uint8_t* d, size_t size)
{
    if (size < 2)
        return;
    if (d[1] == 0x00)
    {
        identityReply();
        return;
    }
    if (d[1] == 0x7F)
    {
        endOfCatalogue();
        return;
    }

    switch (catalogue.read (d, size))
    {
        case CatalogueReader::PageCall::curveList:
            if (globalPage != nullptr)
                globalPage->applyParameter (pid::curveCount, 0);
            break;
        case CatalogueReader::PageCall::effectLists:
            if (globalPage != nullptr)
                globalPage->applyParameter (pid::fillEffectLists, 0);
            break;
        case CatalogueReader::PageCall::none:
            break;
    }
}

void MidiLink::identityReply()
{
    move (LinkEvent::identityReply);
    if (state != LinkState::receivingCatalogue)
        return; // nothing was asked
    sendAcknowledgement();
    if (connectionPage != nullptr)
        connectionPage->setConnectingState (false);
    pianoParameters.panMain = pianoParameters.panSplit = pianoParameters.panLayer = 0;
}

void MidiLink::endOfCatalogue()
{
    acknowledging = false;
    if (state != LinkState::receivingCatalogue)
        return;

    catalogue.finish(); // the pages read the lists now
    if (globalPage != nullptr)
        globalPage->applyParameter (pid::disableMissingGlobals, 0);
    if (voicePage != nullptr)
    {
        voicePage->updateParameter (pid::rebuildVoiceChoosers, 0);
        voicePage->updateParameter (pid::enablePartControls, 0);
        voicePage->updateParameter (pid::voiceMain, pianoParameters.voiceMain);
        voicePage->updateParameter (pid::voiceSplit, pianoParameters.voiceSplit);
        voicePage->updateParameter (pid::voiceLayer, pianoParameters.voiceLayer);
    }
    move (LinkEvent::catalogueEnded);
    if (connectionPage != nullptr)
        connectionPage->setConnectingState (true);
    if (owner != nullptr)
        owner->onPianoIdentified();
}
