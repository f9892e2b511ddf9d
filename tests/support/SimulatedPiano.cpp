/*
 * Simulates the piano's end of a MIDI link. Messages from the program come in through receive and
 * are logged under one recursive lock, and any replies go out through send straight into the
 * attached input callback. The catalogue is built as a script of items, each one framed message or
 * its pieces. restartCatalogue rebuilds the script and sends the first item, and each
 * acknowledgement sends one more until the script ends or stallAfter is reached. Switches such as
 * silent, holdsIdentityReply and wrongHeader change how it answers.
 */
#include "support/SimulatedPiano.h"

#include "link/SysExTable.h"

#include <algorithm>

namespace
{
const Bytes identityRequest = hex ("F0 MFR 32 0E 00 F7");
const Bytes acknowledgement = hex ("F0 MFR 32 14 01 01 F7");

// A length byte followed by the string's own bytes.
Bytes nameField (const std::string& s)
{
    Bytes b { (uint8_t) s.size() };
    b.insert (b.end(), s.begin(), s.end());
    return b;
}

Bytes concat (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
} // namespace

SimulatedPiano::SimulatedPiano (juce::String deviceName) : name (std::move (deviceName)) {}

// Wraps a body as F0, manufacturerId, modelByte, body, F7, so a frame is never empty when
// splitIntoPieces takes one byte off its size.
Bytes SimulatedPiano::frame (const Bytes& body)
{
    Bytes f { 0xF0 };
    f.insert (f.end(), sysex::manufacturerId.begin(), sysex::manufacturerId.end());
    f.push_back (sysex::modelByte);
    f.insert (f.end(), body.begin(), body.end());
    f.push_back (0xF7);
    return f;
}

// With a 20-byte frame and contentPerPiece 6, the first piece is bytes 0-5 plus the marker. The
// next two are F0 plus bytes 6-10 and F0 plus bytes 11-15, each with the marker. The last is F0
// plus bytes 16-19, the frame's F7 included.
std::vector<Bytes> SimulatedPiano::splitIntoPieces (const Bytes& whole, int contentPerPiece)
{
    // Every piece but the last: F0 (after the first), content, 55 7E F7.
    // The last: F0, the rest, F7 (its F7 is the frame's own).
    std::vector<Bytes> pieces;
    size_t pos = 0;
    const size_t end = whole.size() - 1; // without the frame's F7
    bool first = true;
    while (end - pos > (size_t) contentPerPiece)
    {
        Bytes p;
        if (! first)
            p.push_back (0xF0);
        // The F0 that opens a later piece counts toward its content, so it takes one byte less;
        // contentPerPiece must therefore be at least 2.
        const size_t take = (size_t) contentPerPiece - (first ? 0 : 1);
        p.insert (p.end(), whole.begin() + (long) pos, whole.begin() + (long) (pos + take));
        p.insert (p.end(), { 0x55, 0x7E, 0xF7 });
        pieces.push_back (p);
        pos += take;
        first = false;
    }
    Bytes last { 0xF0 };
    last.insert (last.end(), whole.begin() + (long) pos, whole.end());
    pieces.push_back (last);
    return pieces;
}

std::vector<Bytes> SimulatedPiano::received() const
{
    // Returns a copy, so callers can walk it while the program goes on sending.
    const std::lock_guard<std::recursive_mutex> l (lock);
    return log;
}

int SimulatedPiano::countReceived (const Bytes& exact) const
{
    const auto all = received();
    return (int) std::count (all.begin(), all.end(), exact);
}

void SimulatedPiano::clearReceived()
{
    const std::lock_guard<std::recursive_mutex> l (lock);
    log.clear();
}

std::vector<Bytes> SimulatedPiano::takeReceived()
{
    const std::lock_guard<std::recursive_mutex> l (lock);
    // A moved-from vector is valid but unspecified, so it is cleared to be surely empty, and both
    // steps happen under one lock.
    auto out = std::move (log);
    log.clear();
    return out;
}

void SimulatedPiano::attach (juce::MidiInputCallback* cb)
{
    const std::lock_guard<std::recursive_mutex> l (lock);
    callback = cb;
}

bool SimulatedPiano::isAttached() const
{
    const std::lock_guard<std::recursive_mutex> l (lock);
    return callback != nullptr;
}

void SimulatedPiano::send (const Bytes& raw)
{
    const std::lock_guard<std::recursive_mutex> l (lock);
    // A message sent while no callback is attached is dropped, not queued.
    if (callback == nullptr || raw.empty())
        return;
    Bytes out = raw;
    // Overwrites the identifier after F0 in place; messages of four bytes or fewer go out
    // unchanged.
    if (wrongHeader && out.size() > 4 && out[0] == 0xF0)
        std::copy (foreignManufacturerId.begin(), foreignManufacturerId.end(), out.begin() + 1);
    // Delivered synchronously on the caller's thread with the lock held; the lock is recursive, so
    // anything reached from here that locks again on this thread does not block.
    callback->handleIncomingMidiMessage (nullptr, juce::MidiMessage (out.data(), (int) out.size()));
}

void SimulatedPiano::sendFrame (const Bytes& body)
{
    send (frame (body));
}

void SimulatedPiano::sendInPieces (const Bytes& body, int contentPerPiece)
{
    for (auto& p : splitIntoPieces (frame (body), contentPerPiece))
        send (p);
}

std::vector<Bytes> SimulatedPiano::catalogueFrames() const
{
    const auto& c = catalogue;
    std::vector<Bytes> f;
    f.push_back (hex ("0E 00"));
    f.push_back (concat (hex ("0E 01"), nameField (c.modelName)));
    f.push_back (concat (hex ("0E 02"), nameField (c.secondName)));
    // Counts and indices go as two bytes, the quotient and remainder by 128: voiceCount 132 gives
    // 1 and 4.
    f.push_back ({ 0x0E, 0x03, 0x00, (uint8_t) (c.voiceCount / 128), (uint8_t) (c.voiceCount % 128) });
    Bytes groups { 0x0E, 0x70, (uint8_t) c.voiceGroupSizes.size() };
    for (int s : c.voiceGroupSizes)
        groups.push_back ((uint8_t) s);
    f.push_back (groups);
    for (size_t i = 0; i < c.voiceGroupNames.size(); ++i)
    {
        const auto& n = c.voiceGroupNames[i];
        f.push_back (concat ({ 0x0E, 0x71, (uint8_t) n.size(), (uint8_t) i }, Bytes (n.begin(), n.end())));
    }
    auto voiceName = [] (int index, const std::string& n)
    { return concat ({ 0x0E, 0x04, (uint8_t) n.size(), (uint8_t) (index / 128), (uint8_t) (index % 128) }, Bytes (n.begin(), n.end())); };
    for (auto& [index, n] : c.voiceNames)
        f.push_back (voiceName (index, n));
    // restartCatalogue recognises this frame by its index bytes and splits it.
    f.push_back (voiceName (c.longVoiceNameIndex, c.longVoiceName));
    f.push_back ({ 0x0E, 0x05, 0x00, (uint8_t) (c.styleCount / 128), (uint8_t) (c.styleCount % 128) });
    Bytes styleGroups { 0x0E, 0x06, (uint8_t) c.styleGroupSizes.size() };
    for (int s : c.styleGroupSizes)
        styleGroups.push_back ((uint8_t) s);
    f.push_back (styleGroups);
    for (size_t i = 0; i < c.styleGroupNames.size(); ++i)
    {
        const auto& n = c.styleGroupNames[i];
        f.push_back (concat ({ 0x0E, 0x07, (uint8_t) n.size(), (uint8_t) i }, Bytes (n.begin(), n.end())));
    }
    for (auto& [index, n] : c.styleNames)
        f.push_back (concat ({ 0x0E, 0x08, (uint8_t) n.size(), (uint8_t) (index / 127), (uint8_t) (index % 127) }, Bytes (n.begin(), n.end())));
    f.push_back ({ 0x0E, 0x0A, (uint8_t) c.curveCount, (uint8_t) c.selectedCurve });
    f.push_back ({ 0x0E, 0x0B, (uint8_t) (c.reverbNames.size() + 1), (uint8_t) (c.chorusNames.size() + 1) });
    for (auto& n : c.reverbNames)
        f.push_back (concat ({ 0x0E, 0x0C, (uint8_t) n.size(), 0x00 }, Bytes (n.begin(), n.end())));
    for (auto& n : c.chorusNames)
        f.push_back (concat ({ 0x0E, 0x0D, (uint8_t) n.size(), 0x00 }, Bytes (n.begin(), n.end())));
    f.push_back ({ 0x0E, 0x0E, (uint8_t) c.voicePageFeature });
    f.push_back (concat ({ 0x16 }, c.partFeatures));
    f.push_back (concat ({ 0x17 }, c.globalFeatures));
    for (auto& r : c.reports)
        f.push_back (r);
    f.push_back (hex ("0E 7F"));
    return f;
}

int SimulatedPiano::catalogueFramesSent() const
{
    const std::lock_guard<std::recursive_mutex> l (lock);
    return framesSent;
}

// Rebuilds the script from catalogueFrames each time, so edits to catalogue made before the
// identity request take effect, and a repeated request starts again from the first item.
void SimulatedPiano::restartCatalogue()
{
    const std::lock_guard<std::recursive_mutex> l (lock);
    script.clear();
    const auto& c = catalogue;
    for (auto& body : catalogueFrames())
    {
        // Only the voice-name frame whose index bytes decode back to longVoiceNameIndex is split,
        // and only when more than one piece is asked for.
        const bool isLong = body.size() > 5 && body[0] == 0x0E && body[1] == 0x04
                            && body[3] * 128 + body[4] == c.longVoiceNameIndex && piecesPerLongReply > 1;
        if (isLong)
        {
            const auto whole = frame (body);
            // Ceiling division: a 45-byte frame in 3 pieces gives 15 a piece. The result is never
            // let below 6.
            const int per = (int) (whole.size() + (size_t) piecesPerLongReply - 1) / piecesPerLongReply;
            script.push_back (splitIntoPieces (whole, std::max (per, 6)));
        }
        else
        {
            script.push_back ({ frame (body) });
        }
    }
    nextItem = 0;
    framesSent = 0;
    cataloguing = true;
    sendNextCatalogueItem(); // the identity reply
}

void SimulatedPiano::releaseHeldReply()
{
    const std::lock_guard<std::recursive_mutex> l (lock);
    // Sends nothing unless an identity request was held, so a second call or a call with no
    // request does nothing.
    if (! replyHeld)
        return;
    replyHeld = false;
    restartCatalogue();
}

void SimulatedPiano::sendNextCatalogueItem()
{
    // Any call after the script has finished sends nothing, so a stray acknowledgement is
    // harmless.
    if (! cataloguing || nextItem >= script.size())
        return;
    // framesSent counts items, not pieces. With stallAfter 3, the identity reply and two more
    // items go out, and later acknowledgements are ignored.
    if (stallAfter >= 0 && framesSent >= stallAfter)
        return;
    // Advanced before sending, so a call that re-enters during send picks the following item
    // rather than this one again.
    const auto item = script[nextItem++];
    ++framesSent;
    if (nextItem >= script.size())
        cataloguing = false;
    for (auto& piece : item)
        send (piece);
}

void SimulatedPiano::receive (const Bytes& raw)
{
    // Called before the lock and the log, even while silent, on the thread the program sends from.
    if (receiveListener)
        receiveListener (raw);
    const std::lock_guard<std::recursive_mutex> l (lock);
    log.push_back (raw);
    if (silent)
        return;
    // A held identity request only sets replyHeld; releaseHeldReply later runs the restart it
    // would have done.
    if (raw == identityRequest && holdsIdentityReply)
        replyHeld = true;
    else if (raw == identityRequest)
        restartCatalogue();
    else if (raw == acknowledgement)
        sendNextCatalogueItem();
    // Runs under the lock, after any catalogue reply has already gone out.
    if (onReceive)
        onReceive (raw);
}
