/*
 * Builds style files in memory and drives a rhythm engine on an ideal clock for tests. `styleFile`
 * writes a format-1 header, a conductor chunk with tempo and time signature, and one drum track of
 * channel-10 notes sorted by tick. `StyleSet` owns four such files and points its table at their
 * bytes, so the table holds only while the set lives. `PassDriver` runs one engine pass per call,
 * collects the notes it made due, and moves its grid on by the ticks the pass asks for.
 */
#include "rhythm/RhythmTestStyles.h"

#include <algorithm>
#include <cmath>

namespace rhythmtest
{
namespace
{
// Writes 7-bit groups, most significant first, with the high bit on all but the last byte: 200
// gives 0x81 0x48.
void varLen (std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = v & 0x7F;
    while ((v >>= 7) != 0)
        bytes[n++] = uint8_t (0x80 | (v & 0x7F));
    while (n > 0)
        out.push_back (bytes[--n]);
}

void chunk (std::vector<uint8_t>& file, const std::vector<uint8_t>& body)
{
    for (char c : { 'M', 'T', 'r', 'k' })
        file.push_back ((uint8_t) c);
    const auto n = (uint32_t) body.size();
    // The chunk length goes out as four big-endian bytes.
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back (uint8_t (n >> shift));
    file.insert (file.end(), body.begin(), body.end());
}
} // namespace

std::vector<uint8_t> styleFile (std::initializer_list<Hit> hits, int bpm, int division, int numerator)
{
    std::vector<uint8_t> file = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, uint8_t (division >> 8), uint8_t (division) };

    // At 120 BPM this gives 500000; the division truncates, and a BPM of zero or less writes 0.
    const uint32_t micros = bpm > 0 ? uint32_t (60000000 / bpm) : 0;
    std::vector<uint8_t> conductor = { 0, 0xFF, 0x51, 3, uint8_t (micros >> 16), uint8_t (micros >> 8), uint8_t (micros),
                                       0, 0xFF, 0x58, 4, uint8_t (numerator), 2, 24, 8, 0, 0xFF, 0x2F, 0 };
    chunk (file, conductor);

    std::vector<Hit> sorted (hits);
    // Stable, so hits at the same tick keep their listed order.
    std::stable_sort (sorted.begin(), sorted.end(), [] (const Hit& a, const Hit& b) { return a.tick < b.tick; });
    std::vector<uint8_t> drums;
    uint32_t tick = 0;
    for (const auto& h : sorted)
    {
        varLen (drums, h.tick - tick);
        tick = h.tick;
        // Every event states its own status; note-offs carry velocity 64.
        drums.push_back (h.velocity > 0 ? 0x99 : 0x89);
        drums.push_back (uint8_t (h.note));
        drums.push_back (uint8_t (h.velocity > 0 ? h.velocity : 64));
    }
    for (uint8_t b : { 0, 0xFF, 0x2F, 0 })
        drums.push_back (b);
    chunk (file, drums);
    return file;
}

StyleSet::StyleSet (std::vector<uint8_t> a, std::vector<uint8_t> fill, std::vector<uint8_t> b, std::vector<uint8_t> ending)
    : files { std::move (a), std::move (fill), std::move (b), std::move (ending) }
{
    for (int i = 0; i < 4; ++i)
        table[i] = { files[i].data(), (uint32_t) files[i].size() };
}

bool PassDriver::pass()
{
    // Due times are microseconds counted from the grid's position plus the origin.
    const auto due = (rhythm::DueMicros) std::llround ((kOriginMs + gridMs) * 1000.0);
    int32_t advance = 1;
    const auto result = engine.rhythmPass (slots, due, advance);
    for (int note = 0; note < rhythm::kDrumNotes; ++note)
    {
        rhythm::DrumNoteSlots::Slot s;
        if (slots.take (note, s))
            heard.push_back ({ note, s.velocity, ((double) s.due / 1000.0 - kOriginMs) / engine.getTickLengthMs(), passes });
    }
    ++passes;
    // The grid moves by whatever tick count the pass left in advance.
    gridMs += advance * engine.getTickLengthMs();
    return result == rhythm::RhythmEngine::PassResult::carryOn;
}

void PassDriver::runUntilTick (double tick)
{
    // The small tolerance lets a grid that lands on the target tick, give or take rounding, stop
    // there.
    while (gridTicks() < tick - 1e-9)
        if (! pass())
            return;
}
} // namespace rhythmtest
