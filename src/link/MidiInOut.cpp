/*
 * Carries the app's side of a SysEx conversation with a piano over one MIDI input/output pair.
 * Outgoing edits become frames of F0, the manufacturer id, the model byte, a 7-bit body and F7, or
 * plain channel messages. On the MIDI input thread, channel messages go to the recorder, and SysEx
 * pieces are reassembled and queued under `pendingLock`. The message thread drains that queue in
 * handleAsyncUpdate and parses each frame into parameter slots, the catalogue and page updates. A
 * same-named device pair is opened and sent an identity request; the reply starts a handshake in
 * which every parsed frame is acknowledged, and the end of the catalogue enables sending. A timer
 * then acts as a watchdog and later as a presence check; once the piano is lost, everything stops
 * for good.
 */
#include "link/MidiInOut.h"

#include "curves/VelocityCurveBanks.h"
#include "link/SysExTable.h"
#include "record/RecordClock.h"

#include <algorithm>
#include <cstring>

namespace
{
// Every adjacent byte pair is scanned, so the pair 0x55 0x7E anywhere in a frame marks it as a
// non-final piece; a frame shorter than two bytes never matches.
bool hasPieceMarker (const uint8_t* d, int n) noexcept
{
    for (int i = 0; i + 1 < n; ++i)
        if (d[i] == 0x55 && d[i + 1] == 0x7E)
            return true;
    return false;
}

// The length test comes first, so the byte reads only run on a long enough frame; both the three
// manufacturer id bytes and the model byte must match.
bool hasHeader (const uint8_t* d, size_t n) noexcept
{
    return n >= (size_t) sysex::headerSize && d[0] == 0xF0 && d[1] == sysex::manufacturerId[0]
           && d[2] == sysex::manufacturerId[1] && d[3] == sysex::manufacturerId[2] && d[4] == sysex::modelByte;
}

// A name field: at most `length` bytes from `from`, ending early at a zero
// byte, an F7 or the end of the frame.
std::string readName (const uint8_t* d, size_t size, size_t from, int length)
{
    std::string name;
    // The loop is bounded both by the frame and by `length` counted from `from`; a `from` at or
    // past `size`, or a length of zero or less, gives an empty name.
    for (size_t i = from; i < size && (int) (i - from) < length; ++i)
    {
        if (d[i] == 0x00 || d[i] == 0xF7)
            break;
        name += (char) d[i];
    }
    return name;
}

template <typename List>
void setIfInside (List& list, int index, const std::string& value)
{
    // An index below zero or past the list is ignored, so a name that arrives before its list was
    // sized, or one that points past the reported count, is dropped.
    if (index >= 0 && (size_t) index < list.size())
        list[(size_t) index] = value;
}

// Builds placeholder names numbered from 1: ("Voice  ", 3) gives "Voice  1", "Voice  2", "Voice
// 3". A count of zero or less gives an empty list, and std::max keeps reserve from receiving a
// negative turned into a huge size.
std::vector<std::string> numbered (const char* stem, int count)
{
    std::vector<std::string> names;
    names.reserve ((size_t) std::max (count, 0));
    for (int i = 1; i <= count; ++i)
        names.push_back (stem + std::to_string (i));
    return names;
}

// The search runs from the end, so when several devices share a name the last one listed wins; the
// result is -1 when the name is absent.
int lastIndexOf (const juce::StringArray& names, const juce::String& name)
{
    for (int i = names.size(); --i >= 0;)
        if (names[i] == name)
            return i;
    return -1;
}

// Entries past `n`, past the 16 slots or past the frame's end keep their old values.
void storeGroupSizes (std::array<uint8_t, 16>& sizes, const uint8_t* d, size_t size, int n)
{
    // sizes follow the count at byte 3; only what the frame carries is read
    for (int i = 0; i < n && i < (int) sizes.size() && (size_t) (3 + i) < size; ++i)
        sizes[(size_t) i] = d[3 + i];
}
} // namespace

// Only the reference is kept, so `ports` must outlive this object.
MidiInOut::MidiInOut (MidiPorts& p) : ports (p)
{
}

MidiInOut::~MidiInOut()
{
    // The timer is stopped first so that no watchdog or presence tick runs while the object is
    // being torn down.
    stopTimer();
    // The input's callback must be stopped before this object goes.
    ports.closeAll();
    // Frames queued before the ports closed are abandoned, so handleAsyncUpdate never runs on a
    // destroyed object.
    cancelPendingUpdate();
}

//==============================================================================
// Sending

void MidiInOut::sendFrameAlways (std::initializer_list<uint8_t> body)
{
    // No byte from 0x80 up may stand between F0 and F7.
    std::vector<uint8_t> frame;
    // Room for the body plus the framing bytes, so the pushes below do not reallocate.
    frame.reserve (body.size() + 6);
    frame.push_back (0xF0);
    frame.insert (frame.end(), sysex::manufacturerId.begin(), sysex::manufacturerId.end());
    frame.push_back (sysex::modelByte);
    for (auto b : body)
        frame.push_back (b & 0x7F);
    frame.push_back (0xF7);
    // Sends whatever the connection state; sendFrame adds the pianoConnected check for ordinary
    // traffic.
    ports.send (juce::MidiMessage (frame.data(), (int) frame.size()));
}

void MidiInOut::sendFrame (std::initializer_list<uint8_t> body)
{
    // Every frame built by sendParameter, sendKey and sendRaw's recorder markers passes this gate,
    // so nothing is written before connect or the identity reply marks the piano connected, nor
    // after pianoLost.
    if (pianoLink.pianoConnected)
        sendFrameAlways (body);
}

void MidiInOut::setModeByte (uint8_t newByte)
{
    // All mode changes go through here, which keeps `modeByte` and the shared keyboardMode equal.
    modeByte = newByte;
    pianoParameters.keyboardMode = modeByte;
}

void MidiInOut::selectMode (uint8_t modeBits)
{
    // Bits 0x43 are cleared before the new bits are set, and all other bits are kept: 0x41 with
    // 0x02 gives 0x02, while 0x84 with 0x02 gives 0x86.
    setModeByte ((uint8_t) ((modeByte & ~0x43) | modeBits));
}

void MidiInOut::modeChanged (uint8_t id, uint8_t value)
{
    // Ids up to 4 are forwarded to the voice page. The chord id stores the inverse in chordOff, so
    // a value of 1 gives chordOff 0.
    if (id <= 4)
    {
        if (voicePage != nullptr)
            voicePage->updateParameter (id, value);
    }
    else if (id == pid::chord)
    {
        pianoParameters.chordOff = 1 - value;
    }
}

void MidiInOut::sendParameter (ParameterId id, int value)
{
    // Until the end of the catalogue sets sendingEnabled, edits are dropped rather than held back.
    if (! pianoLink.sendingEnabled)
        return;

    const auto byte = [] (int v) { return (uint8_t) (v & 0xFF); };
    // The chord state is read before any case changes `modeByte`, so the mode cases send the chord
    // state as it was.
    const bool chord = (modeByte & sysex::chordBits) != 0;

    switch (id)
    {
        case pid::modeSingle:
            // Single mode clears bits 0xC3. The frame carries only the chord flag, not the whole
            // mode byte.
            setModeByte ((uint8_t) (modeByte & ~0xC3));
            sendFrame ({ sysex::cmd::keyboard, 0x00, (uint8_t) (chord ? sysex::chordOn : 0) });
            return;

        case pid::modeSplit:
        case pid::modeLayer:
        case pid::modeSplitLayer:
            selectMode ((uint8_t) id);
            // Here the parameter id doubles as the mode bits. With chord active it is sent plus
            // 12, so an id of 2 goes out as 14.
            sendFrame ({ sysex::cmd::keyboard, 0x00, (uint8_t) (chord ? id + 12 : id) });
            return;

        case pid::modeTwin:
            selectMode (sysex::twinBit);
            // Twin and chord exclude each other: choosing twin clears the chord bits and reports
            // chord off to modeChanged, which sets chordOff to 1.
            if ((modeByte & sysex::chordBits) != 0)
            {
                setModeByte ((uint8_t) (modeByte & ~sysex::chordBits));
                modeChanged (pid::chord, 0);
            }
            sendFrame ({ sysex::cmd::keyboard, 0x00, sysex::twinBit });
            return;

        case pid::chord:
            if (value != 0)
            {
                // The other direction: turning chord on clears the twin bit and passes modeSingle
                // with 1 to modeChanged.
                setModeByte ((uint8_t) (modeByte | sysex::chordOn));
                if ((modeByte & sysex::twinBit) != 0)
                {
                    setModeByte ((uint8_t) (modeByte & ~sysex::twinBit));
                    modeChanged (pid::modeSingle, 1);
                }
            }
            else
            {
                // Chord off keeps only bits 0xE3, clearing 0x1C. Unlike the mode cases, the chord
                // cases send the whole mode byte.
                setModeByte ((uint8_t) (modeByte & 0xE3));
            }
            sendFrame ({ sysex::cmd::keyboard, 0x00, modeByte });
            return;

        case pid::voiceMain:
        case pid::voiceSplit:
        case pid::voiceLayer:
        {
            // The part goes in bits 5-6 of the first byte, and the voice number is split into
            // value / 128 and value % 128. Split voice 300 is sent as 0x22, 0x2C. parseSysEx
            // rebuilds it as (sub & 0x1F) * 128 + v.
            const int part = id == pid::voiceMain ? 0x00 : id == pid::voiceSplit ? 0x20 : 0x40;
            sendFrame ({ sysex::cmd::voice, (uint8_t) (byte (value / 128) | part), byte (value % 128) });
            return;
        }

        case pid::style:
        case pid::tempo:
            // The same 14-bit split: tempo 120 goes out as 0, 120, and style 200 as 1, 72.
            sendFrame ({ id == pid::style ? sysex::cmd::style : sysex::cmd::tempo, byte (value / 128), byte (value % 128) });
            return;

        case 82:
            // Id 82 and auto power-off are one-byte settings: the value followed by a zero byte.
            // parseSysEx reads them back as command plus value.
            sendFrame ({ sysex::cmd::setting0F, byte (value), 0x00 });
            return;

        case pid::autoPowerOff:
            sendFrame ({ sysex::cmd::powerOff, byte (value), 0x00 });
            return;

        case pid::uploadUserCurve:
            // The user-curve upload comes with the curve pages.
            return;

        default:
            break;
    }

    // Anything not handled above is driven by the table: a row gives the command, sub-byte and
    // wire form for an id, and ids without a row are not sent.
    const auto* row = sysex::rowForId (id);
    if (row == nullptr)
        return;

    // parseSysEx undoes each offset. eqGain clamps after adding 64: -20 becomes 44 and is sent as
    // 52, while 5 is sent as 69. plus64 sends -3 as 61.
    int wire = value;
    switch (row->form)
    {
        case sysex::Form::plain:         wire = value; break;
        case sysex::Form::plusOne:       wire = value + 1; break;
        case sysex::Form::plus64:        wire = value + 64; break;
        case sysex::Form::eqGain:        wire = std::clamp (value + 64, 52, 76); break;
        // slotSent ignores `value` and sends what the slot already holds; selectedCurve sends the
        // stored selection numbered from 1.
        case sysex::Form::slotSent:      wire = *parameterSlot (id); break;
        case sysex::Form::selectedCurve: wire = pianoParameters.selectedCurve + 1; break;
        case sysex::Form::meter:         wire = sysex::meterByteForCode (value); break;
        case sysex::Form::zero:          wire = 0; break;
    }
    sendFrame ({ row->command, row->sub, byte (wire) });

    if (id == 60 && pianoParameters.id66 == 0)
        pianoParameters.id60 = 0;
}

void MidiInOut::sendKey (int key, int velocity)
{
    // Keys travel offset by 21, so note 21 is sent as 0 and note 108 as 87; parseSysEx adds 21
    // back.
    sendFrame ({ sysex::cmd::keyEcho, (uint8_t) ((key - 21) & 0xFF), (uint8_t) (velocity & 0xFF) });
}

void MidiInOut::sendRaw (uint8_t status, uint8_t data1, uint8_t data2)
{
    // Channel messages go straight to the ports, not through sendFrame, so the connection is
    // checked here.
    if (! pianoLink.pianoConnected)
        return;

    // 255 and 254 are recorder markers, not MIDI statuses: they go out as a recordEvent frame
    // carrying 1 or 0.
    if (status == 255 || status == 254)
    {
        sendFrame ({ sysex::cmd::recordEvent, (uint8_t) (status == 255 ? 0x01 : 0x00) });
        return;
    }
    // Only channel messages reach the piano; 0xBF is the recorder's own
    // equaliser track and means nothing to the piano.
    if (status < 0x80 || status > 0xEF || status == 0xBF)
        return;

    // A program change carries one data byte and the other channel messages two; data bytes are
    // masked to 7 bits.
    if (status >= 0xC0 && status <= 0xCF)
        ports.send (juce::MidiMessage (status, data1 & 0x7F));
    else
        ports.send (juce::MidiMessage (status, data1 & 0x7F, data2 & 0x7F));
}

void MidiInOut::allSoundOff()
{
    if (! pianoLink.pianoConnected)
        return;
    // Controller 0x78 with value 0 is sent on channels 1-6, which covers the piano's parts on 1-3
    // and the recorder's copies on 4-6.
    for (int channel = 0; channel < 6; ++channel)
        ports.send (juce::MidiMessage (0xB0 | channel, 0x78, 0x00));
}

//==============================================================================
// Receiving: MIDI input thread

void MidiInOut::resetReassembly()
{
    // Called after overflow, after a complete frame, and when an assembled buffer lacks a header,
    // so each new frame starts from an empty buffer.
    reassembly.fill (0);
    writePosition = 0;
    chunkCount = 0;
}

void MidiInOut::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    const auto* d = message.getRawData();
    const int n = message.getRawDataSize();
    if (d == nullptr || n <= 0)
        return;

    // Anything that does not begin with F0 is treated as a channel message.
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
        // Three bytes are dropped from the end (the marker pair and F7), plus the F0 of every
        // piece after the first. A 20-byte second piece copies 16 bytes from d + 1; the first
        // piece keeps its F0, so the buffer begins with the header.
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

    // An unmarked frame while pieces are held is taken as the final piece.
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

        // The assembled buffer must begin with a full header. If it does not, it is discarded and
        // this frame falls through to be checked on its own below.
        if (hasHeader (reassembly.data(), (size_t) writePosition))
        {
            // Each piece counts for at most 17 bytes: two marked pieces and a final one give
            // chunkCount 2 and at most 51 bytes, even if more were written.
            const int length = std::min ((chunkCount + 1) * 17, writePosition);
            queueFrame (reassembly.data(), (size_t) length);
            resetReassembly();
            return;
        }
        resetReassembly();
    }

    // A single frame is queued only if it has between 7 and parseCapacity bytes and a valid
    // header.
    if (n > parseCapacity || n < 7 || ! hasHeader (d, (size_t) n))
        return;
    queueFrame (d, (size_t) n);
}

void MidiInOut::queue (Pending item)
{
    {
        // Runs on the MIDI input thread. The lock covers only the deque, and triggerAsyncUpdate
        // runs after it is released. A dropped item triggers no update.
        const std::lock_guard<std::mutex> lock (pendingLock);
        // A device that floods the input while the message thread is busy
        // loses what does not fit rather than growing memory without end.
        if (pending.size() >= maxPending)
            return;
        pending.push_back (std::move (item));
    }
    triggerAsyncUpdate();
}

void MidiInOut::queueFrame (const uint8_t* bytes, size_t size)
{
    // The bytes are copied, so the reassembly buffer can be reset straight after queuing.
    queue ({ false, std::vector<uint8_t> (bytes, bytes + size) });
}

void MidiInOut::routeChannelMessage (const uint8_t* d, int n)
{
    const uint8_t status = d[0];
    // Data bytes and system messages from F0 up are not routed.
    if (status < 0x80 || status >= 0xF0)
        return;

    const int channel = status & 0x0F;
    // Missing data bytes read as 0.
    const uint8_t d1 = n > 1 ? (uint8_t) (d[1] & 0x7F) : 0;
    const uint8_t d2 = n > 2 ? (uint8_t) (d[2] & 0x7F) : 0;
    // The recorder keeps the piano's parts three channels up: main, split and
    // layer arrive on 1-3 and are kept on 4-6. Channels 14-16 have
    // no such place (0xBD + 3 would become a program change) and are dropped.
    const bool recordable = channel <= 12;

    switch (status & 0xF0)
    {
        case 0xB0:
            // Bank select MSB (controller 0) and LSB (32) on the first three channels become
            // parameter ids 10/11, 14/15 and 18/19: controller 32 on channel 1 gives id 15. On
            // other channels it is dropped.
            if (d1 == 0 || d1 == 32)
            {
                if (channel < 3)
                    recordParameter ((uint8_t) ((d1 == 0 ? 10 : 11) + 4 * channel), d2);
                return;
            }
            if (recordable && recordPage != nullptr)
                recordPage->recordControllerEvent (0, (uint8_t) (status + 3), d1, d2);
            return;

        case 0xC0:
            // A program change becomes id 12 + 4 × channel: 12, 16 or 20.
            if (channel < 3)
                recordParameter ((uint8_t) (12 + 4 * channel), d1);
            return;

        case 0x90:
        case 0x80:
        {
            // A note-on with velocity 0 is a release.
            const bool pressed = (status & 0xF0) == 0x90 && d2 > 0;
            // The state is loaded once, so both branches judge the same value.
            const auto state = recordClock.state.load();
            if (state == RecordClock::recording)
            {
                if (recordable && recordPage != nullptr)
                {
                    // A release is stored as 0x80 | channel, so a note-off and a note-on with
                    // velocity 0 are recorded the same way; the event is then recorded again three
                    // channels up.
                    const auto s = (uint8_t) (pressed ? status : (0x80 | channel));
                    recordPage->recordIncomingNote (s, d1);
                    recordPage->recordControllerEvent (0, (uint8_t) (s + 3), d1, d2);
                }
            }
            else if (state == RecordClock::lessonPlayback && pressed)
            {
                // In lesson playback only presses are queued. The clock and next event index are
                // read now, on the input thread, so matching on the message thread uses the moment
                // of arrival.
                queue ({ true, { d1 }, recordClock.msClock.load(), recordClock.nextEventIndex.load() });
            }
            return;
        }

        default:
            return;
    }
}

void MidiInOut::recordParameter (uint8_t id, uint8_t value)
{
    // Ids outside 6..57, or any id when there is no record page, are not recorded.
    if (recordPage == nullptr || id < 6 || id > 57)
        return;

    auto call = [this] (int tag, int status, int d1, int d2)
    { recordPage->recordControllerEvent ((uint8_t) tag, (uint8_t) status, (uint8_t) d1, (uint8_t) d2); };

    // main, split, layer -> controllers on channels 4, 5, 6
    const auto part = [] (int id0, int id) { return id - id0; };
    switch (id)
    {
        case 6: case 7: case 8:    call (id, 0xB3 + part (6, id), 7, value); return;
        // For example id 14 gives (14 - 10) / 4 = 1, so controller 0 goes on 0xB4.
        case 10: case 14: case 18: call (id, 0xB3 + (id - 10) / 4, 0, value); return;
        case 11: case 15: case 19: call (id, 0xB3 + (id - 11) / 4, 32, value); return;
        case 12: case 16: case 20: call (id, 0xC3 + (id - 12) / 4, value, 0); return;
        case 24: case 25: case 26: call (id, 0xB3 + part (24, id), 10, value); return;
        // Each group of three ids sends the standard RPN sequence: controller 101 = 0, 100 = 1,
        // then data entry 6 = value, tagged with consecutive ids. Id 30 goes on 0xB4 with tags 30,
        // 31 and 32.
        case 27: case 30: case 33:
        {
            const int status = 0xB3 + (id - 27) / 3;
            call (id, status, 101, 0);
            call (id + 1, status, 100, 1);
            call (id + 2, status, 6, value);
            return;
        }
        // These reports belong to fixed channels: controller 80 and 81 on 0xB3, and controllers 91
        // and 93 spread over 0xB3-0xB5.
        case 44: call (44, 0xB3, 80, value); return;
        case 49: call (49, 0xB3, 81, value); return;
        case 46: call (46, 0xB3, 91, value); return;
        case 47: call (47, 0xB4, 91, value); return;
        case 45: call (45, 0xB5, 91, value); return;
        case 51: call (51, 0xB3, 93, value); return;
        case 52: call (52, 0xB4, 93, value); return;
        case 50: call (50, 0xB5, 93, value); return;
        // Ids 54-57 go on 0xBF with the id as the controller number. That is the equaliser track
        // that sendRaw keeps from the piano.
        case 54: case 55: case 56: case 57: call (id, 0xBF, id, value); return;
        default: return;
    }
}

//==============================================================================
// Receiving: message thread

void MidiInOut::handleAsyncUpdate()
{
    // One item is taken at a time under the lock and parsed with the lock released, so the input
    // thread can keep queuing. Looping until the deque is empty lets one update handle items whose
    // triggers were merged.
    for (;;)
    {
        Pending item;
        {
            const std::lock_guard<std::mutex> lock (pendingLock);
            if (pending.empty())
                return;
            item = std::move (pending.front());
            pending.pop_front();
        }

        // After loss, queued items are thrown away; pianoLost also clears the deque.
        if (lost)
            continue;

        if (item.isLessonNote)
        {
            // A lesson item holds exactly one byte: the note.
            if (lessonPage != nullptr)
                lessonPage->matchPlayedNote (item.bytes[0], item.msClock, item.nextEventIndex);
            continue;
        }

        auto& f = item.bytes;
        // The header and a trailing F7 are stripped, so the parser sees the command first; every
        // queued frame passed hasHeader, so at least headerSize bytes are present.
        size_t size = f.size() - (size_t) sysex::headerSize;
        if (f.back() == 0xF7)
            --size;
        if (size == 0)
            continue;
        parseSysEx (f.data() + sysex::headerSize, size);
        afterParse();
    }
}

void MidiInOut::afterParse()
{
    // Outside the handshake, parsed frames get no answer.
    if (! handshake)
        return;
    ++ackCount;
    if (connectionPage != nullptr)
        connectionPage->setLoadingProgress (ackCount);
    sendAcknowledgement();
    // Re-arming the watchdog on every acknowledged frame means loss is declared only after
    // watchdogTicks ticks without a frame.
    watchdog = watchdogTicks;
}

void MidiInOut::parseSysEx (const uint8_t* d, size_t size)
{
    if (d == nullptr || size == 0)
        return;

    // Dispatch order: commands with their own layout first, then one-byte settings, then
    // three-byte command, sub, value reports.
    const uint8_t command = d[0];
    switch (command)
    {
        case sysex::cmd::catalogue:
            parseCatalogue (d, size);
            return;
        case sysex::cmd::handshake:
            if (size >= 2)
                parseHandshake (d[1]);
            return;
        case sysex::cmd::curveValue:
        case sysex::cmd::curveBlock:
            // Curve data and requests come with the curve pages.
            return;
        case sysex::cmd::keyEcho:
        {
            if (size < 3 || voicePage == nullptr)
                return;
            // The key offset is undone; results above 108 are ignored.
            const int note = d[1] + 21;
            if (note > 108)
                return;
            auto& keyboard = voicePage->keyEchoState();
            for (int i = 0; i < 2; ++i)
            {
                // A nonzero second byte presses the key on channel 16, and zero releases it.
                if (d[2] != 0)
                    keyboard.noteOn (16, note, 1.0f);
                else
                    keyboard.noteOff (16, note, 0.0f);
            }
            return;
        }
        case sysex::cmd::partFeatures:
        case sysex::cmd::globalFeatures:
            parseFeatures (command, d, size);
            return;
        case sysex::cmd::recordEvent:
            return;
        default:
            break;
    }

    if (size < 2)
        return;

    // One-byte settings: the value follows the command.
    if (command == sysex::cmd::setting0F || command == sysex::cmd::powerOff)
    {
        // Mirrors the one-byte form of sendParameter: the value is recorded, stored in its slot
        // and passed to the global page.
        const ParameterId id = command == sysex::cmd::setting0F ? 82 : pid::autoPowerOff;
        recordParameter ((uint8_t) id, d[1]);
        *parameterSlot (id) = d[1];
        if (globalPage != nullptr)
            globalPage->applyParameter (id, d[1]);
        return;
    }

    if (size < 3)
        return;
    const uint8_t sub = d[1], v = d[2];

    switch (command)
    {
        case sysex::cmd::voice:
        {
            // The part sits in bits 5-6, and 0x60 names no part. Sub 0x22 with v 0x2C decodes as
            // split voice 2 × 128 + 44 = 300; the recorder gets only v.
            const int part = sub & 0x60;
            if (part == 0x60)
                return;
            const ParameterId id = part == 0x00 ? pid::voiceMain : part == 0x20 ? pid::voiceSplit : pid::voiceLayer;
            const int voice = (sub & 0x1F) * 128 + (v & 0x7F);
            recordParameter ((uint8_t) id, v);
            *parameterSlot (id) = voice;
            if (voicePage != nullptr)
                voicePage->updateParameter (id, voice);
            return;
        }
        case sysex::cmd::style:
        case sysex::cmd::tempo:
        {
            const ParameterId id = command == sysex::cmd::style ? pid::style : pid::tempo;
            recordParameter ((uint8_t) id, v);
            *parameterSlot (id) = (sub & 0x7F) * 128 + (v & 0x7F);
            return;
        }
        case sysex::cmd::keyboard:
            // Only sub 0 is a keyboard-mode report; other subs fall through to the table lookup.
            if (sub == 0x00)
            {
                parseKeyboardMode (v);
                return;
            }
            break;
        case sysex::cmd::report0D:
            // Subs 0-7 are recorded as ids 36-43 and are not stored.
            if (sub <= 7)
                recordParameter ((uint8_t) (36 + sub), v);
            return;
        default:
            break;
    }

    // Table-driven reports reverse sendParameter's forms: plus64 byte 61 gives -3, and
    // selectedCurve byte 1 gives 0. The recorder receives the raw byte.
    const auto* row = sysex::rowForReport (command, sub);
    if (row == nullptr)
        return;

    recordParameter ((uint8_t) row->id, v);

    int value = v;
    switch (row->form)
    {
        case sysex::Form::plusOne:
        case sysex::Form::selectedCurve: value = v - 1; break;
        case sysex::Form::plus64:
        case sysex::Form::eqGain:        value = v - 64; break;
        case sysex::Form::meter:         value = sysex::meterCodeForByte (v); break;
        default:                         break;
    }

    if (row->id == 63)
        return; // reported, never stored
    // Ids without a slot are not stored, but their page is still told.
    if (auto* slot = parameterSlot (row->id))
        *slot = value;

    if (row->page == sysex::Page::voice && voicePage != nullptr)
        voicePage->updateParameter (row->id, value);
    else if (row->page == sysex::Page::global && globalPage != nullptr)
        globalPage->applyParameter (row->id, value);
}

void MidiInOut::parseKeyboardMode (uint8_t m)
{
    // keyboardMode always takes the report. When the report equals `modeByte`, nothing more
    // happens, so an echo of our own mode fires no modeChanged.
    pianoParameters.keyboardMode = m;
    if (m == modeByte)
        return;
    setModeByte (m);

    // When modeIdOf finds no mode id, only the chord state is reported. The recorder gets the
    // chord id while chord is on, otherwise the mode id or 0, which recordParameter ignores.
    const auto modeId = sysex::modeIdOf (m);
    if (modeId)
        modeChanged ((uint8_t) *modeId, 0);
    const uint8_t c = (m & sysex::chordBits) != 0 ? 1 : 0;
    modeChanged (pid::chord, c);
    recordParameter ((uint8_t) (c == 1 ? pid::chord : modeId.value_or (0)), c);
}

void MidiInOut::parseFeatures (uint8_t command, const uint8_t* d, size_t size)
{
    // Reports shorter than seven bytes are ignored. educationBank and partFeatures[0] both take
    // byte 1, and globalFeatures is stored with the equaliser byte moved last.
    if (size < 7)
        return;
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

void MidiInOut::parseHandshake (uint8_t sub)
{
    // Sub 1 starts the handshake and answers at once; sub 0 makes the timer skip one tick, so the
    // watchdog loses no count for it.
    if (sub == 0x01)
    {
        handshake = true;
        sendAcknowledgement();
    }
    else if (sub == 0x00)
    {
        skipTick = true;
    }
}

void MidiInOut::parseCatalogue (const uint8_t* d, size_t size)
{
    if (size < 2)
        return;
    auto& cat = pianoCatalogue;
    const uint8_t sub = d[1];
    // at() reads 0 past the frame's end, so short optional fields read as zero.
    const auto at = [d, size] (size_t i) -> int { return i < size ? d[i] : 0; };
    // Sets a minimum size for each sub-command, with 0x0A and 0x0B needing one byte more than
    // their group; unknown subs are rejected before any state changes.
    const bool has = [&]
    {
        switch (sub)
        {
            case 0x00: case 0x7F:              return true;
            case 0x0E:                         return size >= 3;
            case 0x01: case 0x02: case 0x06:
            case 0x70: case 0x0A: case 0x0B:   return size >= 3 + (sub == 0x0A || sub == 0x0B ? 1 : 0);
            case 0x03: case 0x05:              return size >= 5;
            case 0x07: case 0x0C: case 0x0D:
            case 0x71:                         return size >= 4;
            case 0x04: case 0x08:              return size >= 5;
            default:                           return false;
        }
    }();
    if (! has)
        return;

    switch (sub)
    {
        case 0x00: // identity reply: the catalogue begins
            // The identity reply turns the timer into a fast watchdog and counts acknowledgements
            // from 0. It also sets the three stored pans to 0. Sending stays disabled until the
            // end of the catalogue.
            waiting = 1;
            pianoLink.pianoConnected = true;
            ackCount = 0;
            handshake = true;
            pianoLink.sendingEnabled = false;
            watchdog = watchdogTicks;
            startTimer (10);
            sendAcknowledgement();
            if (connectionPage != nullptr)
                connectionPage->setConnectingState (false);
            pianoParameters.panMain = pianoParameters.panSplit = pianoParameters.panLayer = 0;
            return;

        // Byte 2 gives the name length, and the text starts at byte 3.
        case 0x01: cat.modelName = readName (d, size, 3, at (2)); return;
        case 0x02: cat.secondName = readName (d, size, 3, at (2)); return;

        case 0x03:
            // The count is a 14-bit value; the placeholders are later replaced by the names in
            // 0x04 reports.
            cat.voiceCount = at (3) * 128 + at (4);
            cat.voiceNames = numbered ("Voice  ", cat.voiceCount);
            return;

        case 0x04:
        {
            // Byte 2 gives the name length, bytes 3-4 the 14-bit index, and the name starts at
            // byte 5; an index past voiceCount is dropped.
            const int index = at (3) * 128 + at (4);
            setIfInside (cat.voiceNames, index, readName (d, size, 5, at (2)));
            // For one model name, receiving index 4 or 7 overwrites both of those names with fixed
            // ones.
            if (cat.modelName.find ("Lumivelle 500") != std::string::npos && (index == 4 || index == 7))
            {
                setIfInside (cat.voiceNames, 4, "Clavinet");
                setIfInside (cat.voiceNames, 7, "Vibraphone");
            }
            return;
        }

        case 0x05:
        {
            const int count = at (3) * 128 + at (4);
            cat.styleCount = count;
            // A count of 0 leaves the previous style names in place.
            if (count != 0)
                cat.styleNames = numbered ("Style  ", count);
            return;
        }

        case 0x06:
        case 0x70:
        {
            const int n = at (2);
            // 0x06 reports style groups and 0x70 voice groups. Names and sizes are set only when
            // there are at least two groups; otherwise the old lists stay.
            auto& count = sub == 0x06 ? cat.styleGroupCount : cat.voiceGroupCount;
            count = (uint8_t) n;
            if (n >= 2)
            {
                (sub == 0x06 ? cat.styleGroupNames : cat.voiceGroupNames).assign ((size_t) n, "Group");
                storeGroupSizes (sub == 0x06 ? cat.styleGroupSizes : cat.voiceGroupSizes, d, size, n);
            }
            return;
        }

        case 0x07: setIfInside (cat.styleGroupNames, at (3), readName (d, size, 4, at (2))); return;
        case 0x08: setIfInside (cat.styleNames, at (3) * 127 + at (4), readName (d, size, 5, at (2))); return;

        case 0x71:
            if (cat.voiceGroupCount >= 2)
                setIfInside (cat.voiceGroupNames, at (3), readName (d, size, 4, at (2)));
            return;

        case 0x0A:
            // The preset table holds five piano curves and the user curve.
            pianoParameters.curveCount = std::min (at (2), VelocityCurveBanks::presetEntries - 1);
            pianoParameters.selectedCurve = std::min (at (3), pianoParameters.curveCount);
            if (globalPage != nullptr)
                globalPage->applyParameter (pid::curveCount, 0);
            return;

        case 0x0B:
            // Later 0x0C and 0x0D reports append to these lists.
            pianoParameters.reverbTypeCount = at (2);
            pianoParameters.chorusTypeCount = at (3);
            // Emptied first, so that a catalogue sent twice gives the same lists.
            cat.reverbTypeNames = { "Off" };
            cat.chorusTypeNames = { "Off" };
            return;

        case 0x0C: cat.reverbTypeNames.push_back (readName (d, size, 4, at (2))); return;

        case 0x0D:
            cat.chorusTypeNames.push_back (readName (d, size, 4, at (2)));
            // The lists are filled once the chorus names, with "Off" included, reach the reported
            // count: with chorusTypeCount 4, that is "Off" plus three names.
            if ((int) cat.chorusTypeNames.size() == pianoParameters.chorusTypeCount && globalPage != nullptr)
                globalPage->applyParameter (pid::fillEffectLists, 0);
            return;

        case 0x0E: cat.voicePageFeature = (uint8_t) at (2); return;

        case 0x7F: // end of catalogue
            // Ends the handshake, rebuilds the pages from the catalogue, enables sending and slows
            // the timer to presence checks every two seconds.
            handshake = false;
            waiting = 0;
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
            pianoLink.sendingEnabled = true;
            if (connectionPage != nullptr)
                connectionPage->setConnectingState (true);
            if (owner != nullptr)
                owner->onPianoIdentified();
            startTimer (2000);
            return;

        default:
            return;
    }
}

//==============================================================================
// Finding and watching the piano

void MidiInOut::refreshDeviceNames()
{
    inputs = ports.inputNames();
    outputs = ports.outputNames();
}

bool MidiInOut::openDevices (int inputIndex, int outputIndex)
{
    // The previous pair is closed first. The chosen indices are kept even when opening fails, but
    // deviceName, used by the presence check, changes only on success.
    ports.closeAll();
    chosenInput = inputIndex;
    chosenOutput = outputIndex;
    if (! ports.openInput (inputIndex, *this) || ! ports.openOutput (outputIndex))
        return false;
    deviceName = outputs[outputIndex];
    return true;
}

void MidiInOut::probeNewDevice()
{
    if (lost)
        return;
    refreshDeviceNames();
    // Probing stops for good once triedSlots names have been recorded.
    if (inputs.isEmpty() || triedSlot >= triedSlots)
        return;

    // The last listed input not asked before; only it goes into the table,
    // so every new device is asked in turn, one per probe.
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

    // The output is found by the input's name, and with duplicate names the last one listed wins.
    const int output = lastIndexOf (outputs, name);
    if (output < 0)
    {
        ports.closeAll(); // an input without its output cannot be a piano
        return;
    }

    // The identity reply (catalogue sub 0) later marks the piano connected and starts the
    // handshake.
    if (openDevices (input, output))
        sendIdentityRequest();
}

void MidiInOut::connect (const juce::String& name)
{
    if (lost)
        return;
    // When the name is not among the inputs, the previously chosen input index is reused.
    const int input = lastIndexOf (inputs, name);
    int output = lastIndexOf (outputs, name);
    if (output < 0)
    {
        // The output list is refreshed once before giving up on the name.
        outputs = ports.outputNames();
        output = lastIndexOf (outputs, name);
    }
    if (output < 0 || (input < 0 && chosenInput < 0))
    {
        ports.closeAll(); // no output of that name: give up, nothing loops
        return;
    }
    if (! openDevices (input >= 0 ? input : chosenInput, output))
        return;

    // Marked connected before any reply, so that frames can flow. waiting 10 and a 500 ms timer
    // make the timer a slow watchdog until the identity reply switches it to 10 ms.
    pianoLink.pianoConnected = true;
    sendIdentityRequest();
    waiting = 10;
    watchdog = watchdogTicks;
    startTimer (500);
}

void MidiInOut::pianoLost()
{
    // `lost` is checked by the timer, probeNewDevice, connect and handleAsyncUpdate, so from here
    // on nothing reopens or parses.
    lost = true;
    waiting = 0;
    handshake = false;
    stopTimer();
    pianoLink.pianoConnected = false;
    // Nothing more comes from a lost piano: the window stays disconnected
    // until the program is restarted.
    ports.closeAll();
    {
        const std::lock_guard<std::mutex> lock (pendingLock);
        pending.clear();
    }
    if (owner != nullptr)
    {
        owner->disableAfterLoss();
        owner->showDisconnected();
    }
}

void MidiInOut::timerCallback()
{
    // Checks run in order: loss stops the timer, a pending skip uses up one tick, while waiting
    // the tick counts down the watchdog, and otherwise it checks presence.
    if (lost)
    {
        stopTimer();
        return;
    }

    if (skipTick)
    {
        skipTick = false;
        return;
    }

    if (waiting != 0)
    {
        // Loss follows watchdogTicks ticks without a parsed frame: that is watchdogTicks × 500 ms
        // while connecting and watchdogTicks × 10 ms during the catalogue.
        if (--watchdog > 0)
            return;
        pianoLost();
        return;
    }

    // Presence check: is the piano's output still listed?
    if (! ports.outputNames().contains (deviceName))
        pianoLost();
}
