/*
 * Turns a take (bars with their notes, timed events and a bar index) into tagged little-endian
 * bytes and back, and moves those bytes to and from disk. Writer only appends, while Reader checks
 * what is left before every read, so decode returns false instead of reading past the end. The
 * kNoteFields table drives both encode and decode, so a note is laid out the same way in both
 * directions. encodeLoadable runs decode over encode's output before anything is saved, and
 * writeFileSafely writes a sibling temporary file and then moves it over the target.
 */
#include "record/RecordingFile.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace recordingfile
{
namespace
{
constexpr std::array<uint8_t, 3> kMagic { 0x12, 0x34, 0x56 };
// Section tags; the fifth byte (04) is written but not checked on reading.
constexpr std::array<uint8_t, 5> kBarsTag { 0xFF, 0x55, 0xAA, 0x00, 0x04 };
constexpr std::array<uint8_t, 5> kNotesTag { 0xFF, 0x55, 0xAA, 0x01, 0x04 };
constexpr std::array<uint8_t, 5> kEventsTag { 0xFF, 0x55, 0xAA, 0x02, 0x04 };
constexpr size_t kTagCheckedBytes = 4;
// Three 4-byte words: 3 × 4 = 12.
constexpr size_t kBarWordsBytes = 12; // number, width, barWord

class Writer
{
public:
    std::vector<uint8_t> bytes;
    template <size_t N>
    void raw (const std::array<uint8_t, N>& a) { bytes.insert (bytes.end(), a.begin(), a.end()); }
    void u8 (uint8_t v) { bytes.push_back (v); }
    // Least significant byte first: 0x11223344 goes out as 44 33 22 11, the order Reader::u32
    // reassembles.
    void u32 (uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back ((uint8_t) (v >> (8 * i)));
    }
    // The cast keeps the bit pattern, so -1 is written as FF FF FF FF and Reader::i32 turns it
    // back into -1.
    void i32 (int32_t v) { u32 ((uint32_t) v); }
};

// Knows how much is left and never moves past the end.
class Reader
{
public:
    Reader (const uint8_t* d, size_t n) : data (d), size (n) {}
    size_t remaining() const { return size - pos; }
    bool tag (const std::array<uint8_t, 5>& t)
    {
        // Needs all five bytes present and skips all five, but compares only the first
        // kTagCheckedBytes.
        if (remaining() < t.size() || std::memcmp (data + pos, t.data(), kTagCheckedBytes) != 0)
            return false;
        pos += t.size();
        return true;
    }
    bool magic()
    {
        if (remaining() < kMagic.size() || std::memcmp (data + pos, kMagic.data(), kMagic.size()) != 0)
            return false;
        pos += kMagic.size();
        return true;
    }
    bool u8 (uint8_t& v)
    {
        if (remaining() < 1)
            return false;
        v = data[pos++];
        return true;
    }
    bool u32 (uint32_t& v)
    {
        if (remaining() < 4)
            return false;
        v = (uint32_t) data[pos] | ((uint32_t) data[pos + 1] << 8) | ((uint32_t) data[pos + 2] << 16) | ((uint32_t) data[pos + 3] << 24);
        pos += 4;
        return true;
    }
    bool i32 (int32_t& v)
    {
        uint32_t u;
        if (! u32 (u))
            return false;
        v = (int32_t) u;
        return true;
    }
    // A count of records of `each` bytes fits in what is left (64-bit product).
    bool fits (uint32_t count, size_t each) const { return (uint64_t) count * each <= (uint64_t) remaining(); }

private:
    const uint8_t* data;
    size_t size, pos = 0;
};

// One table of the note record, read by the writer and the reader.
struct NoteField
{
    // Each entry sets only the member pointer that matches its kind, and the other is null.
    enum Kind { i32, u8 } kind;
    int32_t ScoreNote::*wide;
    uint8_t ScoreNote::*narrow;
};
// Entry order is the on-disk order. Reordering, adding or removing entries changes the file layout
// for both reading and writing.
constexpr NoteField kNoteFields[] = {
    { NoteField::i32, &ScoreNote::key, nullptr },       { NoteField::i32, &ScoreNote::startMs, nullptr },
    { NoteField::i32, &ScoreNote::endMs, nullptr },     { NoteField::u8, nullptr, &ScoreNote::stemDown },
    { NoteField::i32, &ScoreNote::x, nullptr },         { NoteField::i32, &ScoreNote::y, nullptr },
    { NoteField::u8, nullptr, &ScoreNote::tie },        { NoteField::u8, nullptr, &ScoreNote::drawnMark },
    { NoteField::u8, nullptr, &ScoreNote::groupLayout }, { NoteField::u8, nullptr, &ScoreNote::startSlot },
    { NoteField::u8, nullptr, &ScoreNote::slotSpan },   { NoteField::u8, nullptr, &ScoreNote::endSlot },
    { NoteField::u8, nullptr, &ScoreNote::beamFlag },   { NoteField::u8, nullptr, &ScoreNote::beamSecond },
    { NoteField::i32, &ScoreNote::clockMs, nullptr },
};

// Six i32 fields and nine u8 fields: 6 × 4 + 9 = 33 bytes.
constexpr size_t noteRecordSize()
{
    size_t n = 0;
    for (auto& f : kNoteFields)
        n += f.kind == NoteField::i32 ? 4 : 1;
    return n;
}
// Stops the build if the table and kNoteRecordBytes drift apart. Both encode's reserve and
// decode's fits() checks rely on that constant.
static_assert (noteRecordSize() == kNoteRecordBytes, "note record layout");

// Replaces the target in one step where the system allows it, so a reader
// sees either the old file or the new one.
bool replaceWith (const juce::File& temp, const juce::File& target)
{
#if JUCE_WINDOWS
    return temp.moveFileTo (target);
#else
    return std::rename (temp.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
#endif
}

// Stops at the first short read. The partly filled note is then discarded, because decode returns
// false.
bool readNote (Reader& r, ScoreNote& n)
{
    for (auto& f : kNoteFields)
        if (! (f.kind == NoteField::i32 ? r.i32 (n.*f.wide) : r.u8 (n.*f.narrow)))
            return false;
    // Inside a bar, or open; the longest bar (20 BPM, 8 beats) is 24 s.
    auto inBar = [] (int32_t t) { return t >= 0 && t <= ScoreNote::kOpen; };
    return inBar (n.startMs) && inBar (n.endMs);
}
} // namespace

std::vector<uint8_t> encode (const std::vector<ScoreBar>& bars, const std::vector<RecordEvent>& events, int32_t barIndex)
{
    Writer w;
    // Fixed part: magic 3, bars tag and count 9, events tag and count 9, bar index 4, trailing
    // magic 3. Each bar adds 9 + notes × 33 + 12. One bar with two notes plus one event gives 3 +
    // 9 + 9 + 7 + 4 + 3 + (9 + 66 + 12) = 122 bytes.
    size_t total = 3 + 9 + 9 + events.size() * kEventRecordBytes + 4 + 3;
    for (auto& b : bars)
        total += 9 + b.notes.size() * kNoteRecordBytes + kBarWordsBytes;
    w.bytes.reserve (total);

    w.raw (kMagic);
    w.raw (kBarsTag);
    w.u32 ((uint32_t) bars.size());
    for (auto& b : bars)
    {
        w.raw (kNotesTag);
        w.u32 ((uint32_t) b.notes.size());
        for (auto& n : b.notes)
            for (auto& f : kNoteFields)
                f.kind == NoteField::i32 ? w.i32 (n.*f.wide) : w.u8 (n.*f.narrow);
        w.u32 (b.number);
        w.u32 (b.width);
        w.u32 (b.barWord);
    }
    w.raw (kEventsTag);
    w.u32 ((uint32_t) events.size());
    for (auto& e : events)
    {
        w.i32 (e.timeMs);
        w.u8 (e.data1);
        w.u8 (e.status);
        w.u8 (e.data2);
    }
    w.i32 (barIndex);
    w.raw (kMagic);
    return std::move (w.bytes);
}

bool decode (const uint8_t* data, size_t size, Recording& out)
{
    // The size cap is checked before any field is read.
    if (data == nullptr || size > kMaxFileBytes)
        return false;
    Reader r (data, size);
    Recording in;

    uint32_t barCount = 0;
    // The smallest bar record is its tag, its count and its three words.
    if (! r.magic() || ! r.tag (kBarsTag) || ! r.u32 (barCount) || barCount > kMaxBars || ! r.fits (barCount, 9 + kBarWordsBytes))
        return false;
    // Nothing is reserved from a count: the records have to be there first.
    for (uint32_t i = 0; i < barCount; ++i)
    {
        uint32_t noteCount = 0;
        if (! r.tag (kNotesTag) || ! r.u32 (noteCount) || ! r.fits (noteCount, kNoteRecordBytes))
            return false;
        ScoreBar bar;
        // Bounded by the bytes actually left: fits() showed noteCount × 33 bytes follow, so a
        // forged count cannot force a large allocation.
        bar.notes.resize (noteCount); // proven present by fits()
        for (auto& n : bar.notes)
            if (! readNote (r, n))
                return false;
        // The stored words are read after the notes, in the order encode wrote them.
        if (! r.u32 (bar.number) || ! r.u32 (bar.width) || ! r.u32 (bar.barWord) || bar.number > kMaxBars)
            return false;
        in.bars.push_back (std::move (bar));
    }

    uint32_t eventCount = 0;
    if (! r.tag (kEventsTag) || ! r.u32 (eventCount) || eventCount > kMaxEvents || ! r.fits (eventCount, kEventRecordBytes))
        return false;
    in.events.resize (eventCount);
    // Starting at 0 refuses a negative first time. Equal times pass, so several events may share
    // one millisecond.
    int32_t previousTime = 0;
    for (auto& e : in.events)
    {
        if (! r.i32 (e.timeMs) || ! r.u8 (e.data1) || ! r.u8 (e.status) || ! r.u8 (e.data2))
            return false;
        if (! isRecordedStatus (e.status) || e.timeMs < previousTime || e.timeMs > kMaxEventTimeMs)
            return false;
        previousTime = e.timeMs;
    }

    // The bar index counts the bars to replay: at most the bars and their spares.
    if (! r.i32 (in.barIndex) || in.barIndex < 0 || in.barIndex > kMaxBarIndex || (int64_t) in.barIndex > (int64_t) barCount + kSpareBars)
        return false;
    // The trailing magic is not needed.

    out = std::move (in);
    // out is written only here, after every check has passed.
    return true;
}

bool encodeLoadable (const std::vector<ScoreBar>& bars, const std::vector<RecordEvent>& events, int32_t barIndex, std::vector<uint8_t>& out)
{
    // Costs a second full parse of the take, so what SAVE writes is exactly what LOAD accepts.
    auto bytes = encode (bars, events, barIndex);
    Recording check;
    if (! decode (bytes.data(), bytes.size(), check))
        return false;
    out = std::move (bytes);
    return true;
}

juce::File withExtension (const juce::File& chosen)
{
    // A folder stays what it is: the save then fails and says so.
    if (chosen == juce::File() || chosen.isDirectory() || chosen.hasFileExtension (kExtension))
        return chosen;
    // "take" becomes "take.recordcorvask" in the same folder, while a name that already ends in
    // the extension comes back unchanged.
    return chosen.getSiblingFile (chosen.getFileName() + kExtension);
}

bool writeFileSafely (const juce::File& target, const std::vector<uint8_t>& bytes)
{
    // A hidden name in the target's own folder keeps the temporary file on the same volume, where
    // the final move can replace the target in place.
    const auto temp = target.getSiblingFile ("." + target.getFileName() + ".part");
    // Clears a temporary file left by an earlier failed write, so the stream starts from an empty
    // file rather than appending to old bytes.
    temp.deleteFile();
    {
        juce::FileOutputStream stream (temp, 16384);
        if (! stream.openedOk() || ! stream.write (bytes.data(), bytes.size()))
        {
            temp.deleteFile();
            return false;
        }
        // Buffered writes can fail only at flush, so the status is checked after it as well as
        // after write.
        stream.flush();
        if (stream.getStatus().failed())
        {
            temp.deleteFile();
            return false;
        }
    }
    // The size on disk must equal the bytes handed in. A folder at the target path is refused
    // rather than replaced.
    if (temp.getSize() != (juce::int64) bytes.size() || target.isDirectory() || ! replaceWith (temp, target))
    {
        temp.deleteFile();
        return false;
    }
    return true;
}

bool readFile (const juce::File& source, std::vector<uint8_t>& bytes)
{
    if (! source.existsAsFile())
        return false;
    juce::FileInputStream stream (source);
    if (! stream.openedOk())
        return false;
    const auto length = stream.getTotalLength();
    // A negative length means the stream could not report its size.
    if (length < 0 || (uint64_t) length > kMaxFileBytes)
        return false;
    std::vector<uint8_t> in ((size_t) length);
    // The cast to int is exact because length is at most kMaxFileBytes (64 MiB). An empty file
    // returns true with no bytes, which decode then refuses for lack of the magic.
    if (length > 0 && stream.read (in.data(), (int) length) != (int) length)
        return false;
    bytes = std::move (in);
    return true;
}
} // namespace recordingfile
