/*
 * Builds what the link sends to the piano. Parameter ids go through their protocol-table row,
 * except the keyboard-mode rows, which first change the link's mode byte, and the curve upload,
 * which starts a paced transfer. Frames end in sendFrameAlways; sendFrame and the channel senders
 * drop everything while the piano is not connected.
 */
#include "link/MidiLink.h"

#include "link/SettingsSync.h"
#include "link/SysExTable.h"
#include "state/VelocityCurveBanks.h"

// Sending: parameter frames by the protocol table, the keyboard mode, key
// echoes, recorded events and all-sound-off.

void MidiLink::sendFrameAlways (const uint8_t* body, size_t size)
{
    // No byte from 0x80 up may stand between F0 and F7.
    std::vector<uint8_t> frame;
    frame.reserve (size + 6);
    frame.push_back (0xF0);
    frame.insert (frame.end(), sysex::manufacturerId.begin(), sysex::manufacturerId.end());
    frame.push_back (sysex::modelByte);
    for (size_t i = 0; i < size; ++i)
        frame.push_back (body[i] & 0x7F);
    frame.push_back (0xF7);
    ports.send (juce::MidiMessage (frame.data(), (int) frame.size()));
}

void MidiLink::sendFrame (std::initializer_list<uint8_t> body)
{
    if (pianoLink.pianoConnected)
        sendFrameAlways (body.begin(), body.size());
}

void MidiLink::sendIdentityRequest()
{
    const uint8_t body[] = { sysex::cmd::catalogue, 0x00 };
    // This is sent whatever pianoConnected says, so a device can be asked who it is before it
    // counts as the piano.
    sendFrameAlways (body, sizeof body);
}

void MidiLink::setModeByte (uint8_t newByte)
{
    modeByte = newByte;
    // Keeps the link's copy and the stored setting equal; the mode changes in this file all go
    // through here.
    pianoParameters.keyboardMode = modeByte;
}

void MidiLink::selectMode (uint8_t modeBits)
{
    // 0x43 covers the bits modeIdOf reads; bits outside it are kept.
    setModeByte ((uint8_t) ((modeByte & ~0x43) | modeBits));
}

void MidiLink::modeChanged (uint8_t id, uint8_t value)
{
    if (id <= 4)
    {
        if (voicePage != nullptr)
            voicePage->updateParameter (id, value);
    }
    else if (id == pid::chord)
    {
        // The slot keeps the inverse, so a chord value of 1 stores chordOff 0.
        pianoParameters.chordOff = 1 - value;
    }
}

void MidiLink::sendParameter (ParameterId id, int value)
{
    if (! pianoLink.sendingEnabled)
        return;
    if (id == pid::uploadUserCurve)
    {
        uploadUserCurve(); // several frames, paced by the piano
        return;
    }

    const auto* row = sysex::rowForId (id);
    if (row == nullptr)
        return;
    if (row->shape == sysex::Shape::keyboardMode)
    {
        sendKeyboardMode (id, value);
        return;
    }

    int stored = 0;
    // slotSent rows ignore value and send what is stored for the id.
    if (row->form == sysex::Form::slotSent)
        stored = *parameterSlot (id);
    else if (row->form == sysex::Form::selectedCurve)
    {
        const auto number = VelocityCurveBanks::pianoCurveNumber (pianoParameters.selectedCurve);
        if (!number)
            return;
        // This is one below the piano's number because encode adds one back: number 3 is stored as
        // 2 and sent as 3. With no number, no frame is sent.
        stored = *number - 1;
    }
    const auto body = sysex::encode (*row, value, stored);
    sendFrame ({ body[0], body[1], body[2] });

    if (id == 60 && pianoParameters.id66 == 0)
        pianoParameters.id60 = 0;
}

// The keyboard-mode rows: each changes the mode byte M, even without a
// piano, and sends 02 00 with what the piano must hear.
void MidiLink::sendKeyboardMode (ParameterId id, int value)
{
    const bool chord = (modeByte & sysex::chordBits) != 0;
    uint8_t wire = 0;
    switch (id)
    {
        case pid::modeSingle:
            // Single mode sends only the chord flag, which was read before the byte changed.
            setModeByte ((uint8_t) (modeByte & ~0xC3));
            wire = chord ? sysex::chordOn : 0;
            break;

        case pid::modeSplit:
        case pid::modeLayer:
        case pid::modeSplitLayer:
            selectMode ((uint8_t) id);
            // The mode id itself is the bit pattern and the wire value; with chord on, 12 is
            // added, so an id of 2 goes out as 14.
            wire = (uint8_t) (chord ? id + 12 : id);
            break;

        case pid::modeTwin:
            selectMode (sysex::twinBit);
            // Twin and chord exclude each other: turning twin on clears chord and marks chord off
            // in the stored settings.
            if ((modeByte & sysex::chordBits) != 0)
            {
                setModeByte ((uint8_t) (modeByte & ~sysex::chordBits));
                modeChanged (pid::chord, 0);
            }
            wire = sysex::twinBit;
            break;

        case pid::chord:
            if (value != 0)
            {
                setModeByte ((uint8_t) (modeByte | sysex::chordOn));
                // Turning chord on drops twin, and the voice page is told that single mode is
                // back.
                if ((modeByte & sysex::twinBit) != 0)
                {
                    setModeByte ((uint8_t) (modeByte & ~sysex::twinBit));
                    modeChanged (pid::modeSingle, 1);
                }
            }
            else
            {
                setModeByte ((uint8_t) (modeByte & 0xE3));
            }
            // Both chord branches send the whole new mode byte.
            wire = modeByte;
            break;

        default:
            return;
    }
    sendFrame ({ sysex::cmd::keyboard, 0x00, wire });
}

void MidiLink::sendKey (int key, int velocity)
{
    sendFrame ({ sysex::cmd::keyEcho, (uint8_t) ((key - 21) & 0xFF), (uint8_t) (velocity & 0xFF) });
}

void MidiLink::sendRaw (uint8_t status, uint8_t data1, uint8_t data2)
{
    if (! pianoLink.pianoConnected)
        return;

    // The recorder's start and stop markers become the piano's record-event frame, 01 for start
    // and 00 for stop.
    if (status == kRecordStart || status == kRecordStop)
    {
        sendFrame ({ sysex::cmd::recordEvent, (uint8_t) (status == kRecordStart ? 0x01 : 0x00) });
        return;
    }
    // Only channel messages reach the piano; 0xBF is the recorder's own
    // equaliser track and means nothing to the piano.
    if (status < 0x80 || status > 0xEF || status == 0xBF)
        return;

    // A program change carries one data byte in MIDI.
    if (status >= 0xC0 && status <= 0xCF)
        ports.send (juce::MidiMessage (status, data1 & 0x7F));
    else
        ports.send (juce::MidiMessage (status, data1 & 0x7F, data2 & 0x7F));
}

void MidiLink::allSoundOff()
{
    if (! pianoLink.pianoConnected)
        return;
    for (int channel = 0; channel < 6; ++channel)
        ports.send (juce::MidiMessage (0xB0 | channel, 0x78, 0x00));
}
