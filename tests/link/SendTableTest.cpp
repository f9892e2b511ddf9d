/*
 * Checks the link's sending side against its protocol table. A table-driven test sends one
 * parameter id per case from a new connected link and compares the single SysEx frame byte for
 * byte. Fixed tests cover the two sending gates, how mode ids rewrite the keyboard mode byte, rows
 * that send a stored value instead of the argument, raw channel messages and the time-signature
 * mapping. The last tests walk sysex::rows directly: they encode and decode each fully used row to
 * show both directions agree, and they check that parameterSlot gives each id with a value its own
 * storage.
 */
#include "state/SharedState.h"
#include "link/SysExTable.h"

#include <set>
#include "support/LinkFixture.h"

namespace
{
// Wraps a body in the fixed header and the closing F7, then parses and reprints it so the expected
// text has the same spacing and case as what sent() returns.
std::string frame (const std::string& body) { return toHex (hex ("F0 MFR 32 " + body + " F7")); }

// One row of the send table. The bodies follow from the arguments. Part numbers split into high
// and low 7-bit bytes, with 20 added to the high byte for split and 40 for layer, so split voice
// 300 = 2 × 128 + 44 gives 22 2C and layer voice 4095 = 31 × 128 + 127 gives 5F 7F. Signed values
// add 64, so transpose -12 gives 34. Tempo 130 = 1 × 128 + 2 gives 01 02.
struct SendCase
{
    const char* name;
    ParameterId id;
    int value;
    const char* body; // "" = nothing is sent
};

// M starts as 0xFF in every case (a fresh link).
const SendCase sendCases[] = {
    { "split point", 5, 40, "02 01 29" },
    { "setting 70", 70, 3, "02 02 04" },
    { "main volume", 6, 127, "03 00 7F" },
    { "split volume", 7, 100, "03 01 64" },
    { "layer volume", 8, 0, "03 02 00" },
    { "setting 71", 71, 5, "03 03 05" },
    { "setting 79", 79, 100, "03 04 64" },
    { "main voice", 9, 5, "00 00 05" },
    { "split voice 300", 13, 300, "00 22 2C" },
    { "layer voice", 17, 4095, "00 5F 7F" },
    { "style 14-bit", 58, 16383, "01 7F 7F" },
    { "tempo 14-bit", 78, 130, "07 01 02" },
    { "transpose", 80, -12, "08 00 34" },
    { "main tuning", 27, -64, "08 01 00" },
    { "split tuning", 30, 63, "08 02 7F" },
    { "layer tuning", 33, 0, "08 03 40" },
    { "main octave", 21, -2, "08 04 3E" },
    { "split octave", 22, 2, "08 05 42" },
    { "layer octave", 23, 1, "08 06 41" },
    { "main pan", 24, -64, "08 07 00" },
    { "split pan centre", 25, 0, "08 08 40" },
    { "layer pan", 26, 63, "08 09 7F" },
    { "selected curve ignores its argument", 84, 77, "08 0A 02" },
    { "local control", 81, 1, "08 0B 01" },
    { "reverb type", 44, 3, "09 00 03" },
    { "chorus type", 49, 2, "09 01 02" },
    { "reverb main", 46, 10, "09 02 0A" },
    { "chorus main", 51, 11, "09 03 0B" },
    { "reverb split", 47, 12, "09 04 0C" },
    { "chorus split", 52, 13, "09 05 0D" },
    { "reverb layer", 45, 14, "09 06 0E" },
    { "chorus layer", 50, 15, "09 07 0F" },
    { "bass gain limited low", 54, -20, "09 08 34" },
    { "bass gain top", 54, 12, "09 08 4C" },
    { "treble gain limited high", 56, 40, "09 09 4C" },
    { "bass frequency", 55, 32, "09 0A 20" },
    { "treble frequency", 57, 95, "09 0B 5F" },
    { "setting 64 sends its slot", 64, 99, "05 00 00" },
    { "setting 65 always 0", 65, 99, "05 00 00" },
    { "setting 66 sends its slot", 66, 99, "05 01 00" },
    { "setting 62", 62, 9, "05 02 09" },
    { "setting 60 sends its slot", 60, 9, "05 03 00" },
    { "setting 63", 63, 9, "05 04 0A" },
    { "settings 67, 68, 61 send their slots", 67, 9, "05 05 00" },
    { "setting 68", 68, 9, "05 06 00" },
    { "setting 61", 61, 9, "05 07 00" },
    { "setting 77", 77, 7, "0B 00 07" },
    { "time signature 4/4", 76, 4, "0B 02 24" },
    { "time signature 12/8", 76, 11, "0B 02 3C" },
    { "time signature out of table passes", 76, 20, "0B 02 14" },
    { "setting 82", 82, 3, "0F 03 00" },
    { "auto power-off", 85, 1, "13 01 00" },
    // Values too large for a data byte are reduced to 7 bits.
    { "volume 200 keeps 7 bits", 6, 200, "03 00 48" },
    { "transpose past range", 80, 70, "08 00 06" },
    { "single with chord bits in M", 0, 0, "02 00 0C" },
    { "split with M = FF has the chord bits", 1, 0, "02 00 0D" },
    { "layer with chord bits", 2, 0, "02 00 0E" },
    { "split layer with chord bits", 3, 0, "02 00 0F" },
    { "twin", 4, 0, "02 00 40" },
    { "chord on clears twin", 69, 1, "02 00 3F" },
    { "chord off", 69, 0, "02 00 63" },
    // Ids without a row send nothing.
    { "bank MSB main", 10, 1, "" },
    { "program split", 16, 1, "" },
    { "tuning second message", 28, 1, "" },
    { "report 0D id", 36, 1, "" },
    { "curve count", 83, 1, "" },
    { "page action 86", 86, 0, "" },
    { "page action 97", 97, 0, "" },
    { "unused 48", 48, 0, "" },
    { "unused 87", 87, 0, "" },
    { "beyond the ids", 200, 0, "" },
    // 89 starts the user-curve upload: several frames (tests/settings/CurveTransferTest.cpp).
};

// gtest builds a new fixture for each instantiated row, so no row sees a mode byte or slot that
// another row changed.
class SendTable : public ConnectedLink, public ::testing::WithParamInterface<SendCase> {};
} // namespace

TEST_P (SendTable, EncodesOneFrameByteForByte)
{
    const auto& c = GetParam();
    link->sendParameter (c.id, c.value);
    // sent() reads and empties the piano's log, so out holds only what this one call produced.
    const auto out = sent();
    if (std::string (c.body).empty())
    {
        // out.front() is streamed only when the expectation fails, that is when out is not empty,
        // so it never reads an empty vector and it shows the frame that went out by mistake.
        EXPECT_TRUE (out.empty()) << out.front();
        return;
    }
    // ASSERT rather than EXPECT, so a wrong count stops the test before out[0] is read.
    ASSERT_EQ (out.size(), 1u);
    EXPECT_EQ (out[0], frame (c.body));
    const auto bytes = hex (out[0]);
    // Every byte between F0 and F7 must have its top bit clear, as SysEx data bytes do; the
    // reduced-to-7-bits rows depend on this, e.g. volume 200 goes out as 200 & 0x7F = 0x48.
    for (size_t i = 1; i + 1 < bytes.size(); ++i)
        EXPECT_LT (bytes[i], 0x80) << "byte " << i;
}

// Test names may hold only letters, digits and underscores and must be unique, so every other
// character becomes '_' and the row index is appended: "split point" at index 0 becomes
// split_point_0.
INSTANTIATE_TEST_SUITE_P (AllRows, SendTable, ::testing::ValuesIn (sendCases),
                          [] (const auto& info)
                          {
                              std::string n = info.param.name;
                              for (auto& ch : n)
                                  if (! std::isalnum ((unsigned char) ch))
                                      ch = '_';
                              return n + "_" + std::to_string (info.index);
                          });

using SendGates = ConnectedLink;

// Two gates: with sendingEnabled off only parameter frames are held back, while keys, raw events
// and all-sound-off still go out; with pianoConnected off nothing goes out at all.
TEST_F (SendGates, ParameterFramesNeedSendingEnabledWhileDirectSendsNeedOnlyTheConnection)
{
    pianoLink.sendingEnabled = false;
    link->sendParameter (6, 100);
    EXPECT_TRUE (sent().empty());

    link->sendKey (60, 64);
    link->sendRaw (0x90, 60, 100);
    link->allSoundOff();
    // allSoundOff sends controller 120 (0x78) on the first six channels, B0 to B5; the frames
    // appear in call order after the key frame and the raw note.
    EXPECT_EQ (sent(), (std::vector<std::string> { frame ("11 27 40"), "90 3C 64", "B0 78 00", "B1 78 00", "B2 78 00",
                                                   "B3 78 00", "B4 78 00", "B5 78 00" }));

    pianoLink.pianoConnected = false;
    link->sendKey (60, 64);
    link->sendRaw (0x90, 60, 100);
    link->allSoundOff();
    // Enabling sending again shows that the connection gate alone holds back the parameter frame.
    pianoLink.sendingEnabled = true;
    link->sendParameter (6, 100);
    EXPECT_TRUE (sent().empty());
}

TEST_F (SendGates, ModeRowsChangeTheModeByteEvenWithoutAPiano)
{
    pianoLink.pianoConnected = false;
    // The mode byte and pianoParameters.keyboardMode are updated even though the missing
    // connection keeps the frame from going out.
    link->sendParameter (pid::modeSingle, 0);
    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (link->keyboardModeByte(), 0x3C);
    EXPECT_EQ (pianoParameters.keyboardMode, 0x3C);
}

// The mode bits are replaced, not ORed in. Starting from 00, split gives 01 and layer then gives
// 02, not 03. Twin (40) clears the chord bits (0C), chord on clears twin, single keeps the chord
// bits, and chord off clears them.
TEST_F (SendGates, ModeIdsReplaceTheModeBitsInsteadOfAddingToThem)
{
    fromPiano (hex ("F0 MFR 32 02 00 F7")); // no value byte: ignored
    ASSERT_EQ (link->keyboardModeByte(), 0xFF);
    // A full report sets M to 00, so the steps start from known bits.
    fromPiano (hex ("F0 MFR 32 02 00 00 F7"));
    ASSERT_EQ (link->keyboardModeByte(), 0x00);

    struct Step { ParameterId id; int value; const char* body; uint8_t m; };
    const Step steps[] = {
        { 1, 0, "02 00 01", 0x01 },
        { 2, 0, "02 00 02", 0x02 }, // layer after split: M is 2, as the frame says
        { 4, 0, "02 00 40", 0x40 },
        { 3, 0, "02 00 03", 0x03 }, // twin bit cleared
        { 69, 1, "02 00 0F", 0x0F },
        { 2, 0, "02 00 0E", 0x0E },
        { 4, 0, "02 00 40", 0x40 }, // twin clears the chord bits
        { 69, 1, "02 00 0C", 0x0C }, // chord clears twin
        { 0, 0, "02 00 0C", 0x0C },
        { 69, 0, "02 00 00", 0x00 },
    };
    // Discards the page calls made by the reports above, so the check at the end sees only calls
    // caused by the steps.
    pages.take();
    for (const auto& s : steps)
    {
        link->sendParameter (s.id, s.value);
        EXPECT_EQ (sent(), (std::vector<std::string> { frame (s.body) })) << "id " << s.id;
        EXPECT_EQ (link->keyboardModeByte(), s.m) << "id " << s.id;
        EXPECT_EQ (pianoParameters.keyboardMode, s.m);
    }
    // twin over chord told the voice page's chord flag; chord over twin the mode
    EXPECT_EQ (pages.named ("voice"), (std::vector<RecordingPages::Call> { { "voice", 0, 1 } }));
    EXPECT_EQ (pianoParameters.chordOff, 1);
}

// Ids 64, 66, 67, 68 and 61 put their stored field in the frame and ignore the 99 passed in, so 11
// to 15 go out as 0B to 0F. Id 65 always sends 00, and id 84 sends the selected curve plus one, so
// 4 goes out as 05.
TEST_F (SendGates, SlotRowsSendTheStoredValueNotTheArgument)
{
    pianoParameters.id64 = 11;
    pianoParameters.id66 = 12;
    pianoParameters.id67 = 13;
    pianoParameters.id68 = 14;
    pianoParameters.id61 = 15;
    pianoParameters.selectedCurve = 4;
    for (ParameterId id : { 64, 66, 67, 68, 61, 65, 84 })
        link->sendParameter (id, 99);
    EXPECT_EQ (sent(), (std::vector<std::string> { frame ("05 00 0B"), frame ("05 01 0C"), frame ("05 05 0D"), frame ("05 06 0E"),
                                                   frame ("05 07 0F"), frame ("05 00 00"), frame ("08 0A 05") }));
}

// Both sends carry the stored 5; id66 only decides whether id60 is zeroed after the frame is sent.
TEST_F (SendGates, Setting60IsClearedAfterSendingUnlessSetting66IsSet)
{
    pianoParameters.id60 = 5;
    pianoParameters.id66 = 1;
    link->sendParameter (60, 0);
    EXPECT_EQ (sent(), (std::vector<std::string> { frame ("05 03 05") }));
    EXPECT_EQ (pianoParameters.id60, 5);
    pianoParameters.id66 = 0;
    link->sendParameter (60, 0);
    EXPECT_EQ (sent(), (std::vector<std::string> { frame ("05 03 05") }));
    EXPECT_EQ (pianoParameters.id60, 0);
}

// Status 255 and 254 become the record frames 15 01 and 15 00. Channel messages pass with their
// data reduced to 7 bits (200 becomes 48), and program change C3 keeps one data byte. BF, the
// system statuses F0 and F8, and 40, which is not a status byte, send nothing.
TEST_F (SendGates, RawEventsSendOnlyChannelMessagesAndTheRecordFrames)
{
    struct RawCase { int status, d1, d2; const char* out; };
    const RawCase cases[] = {
        { 255, 0, 0, "F0 MFR 32 15 01 F7" },
        { 254, 0, 0, "F0 MFR 32 15 00 F7" },
        { 0xBF, 54, 3, "" },
        { 0xC3, 12, 99, "C3 0C" },
        { 0x93, 60, 100, "93 3C 64" },
        { 0x83, 60, 0, "83 3C 00" },
        { 0xB4, 7, 200, "B4 07 48" },
        { 0xE0, 0, 64, "E0 00 40" },
        { 0xF0, 1, 2, "" },
        { 0xF8, 0, 0, "" },
        { 0x40, 1, 2, "" },
    };
    for (const auto& c : cases)
    {
        link->sendRaw ((uint8_t) c.status, (uint8_t) c.d1, (uint8_t) c.d2);
        const auto out = sent();
        if (std::string (c.out).empty())
            EXPECT_TRUE (out.empty()) << "status " << c.status;
        else
            EXPECT_EQ (out, (std::vector<std::string> { toHex (hex (c.out)) })) << "status " << c.status;
    }
}

// Twelve meter codes map to wire bytes and back. A byte not in the list decodes to code 0, and a
// negative code encodes as -1; the send table shows code 20 going out unchanged as 14.
TEST (TimeSignatureCodes, MapBothWays)
{
    const int wire[] = { 0x12, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x33, 0x36, 0x37, 0x39, 0x3C };
    for (int code = 0; code < 12; ++code)
    {
        EXPECT_EQ (sysex::meterByteForCode (code), wire[code]);
        EXPECT_EQ (sysex::meterCodeForByte (wire[code]), code);
    }
    EXPECT_EQ (sysex::meterCodeForByte (0x28), 0);
    EXPECT_EQ (sysex::meterByteForCode (-1), -1);
}

TEST (ParameterSlots, EveryIdWithAValueHasItsOwnSlotAndTheRestNone)
{
    // Restores the defaults that the raw read at the end compares against.
    resetSharedState();
    std::set<int32_t*> seen;
    const std::set<int> withoutSlot { 10, 11, 12, 14, 15, 16, 18, 19, 20, 28, 29, 31, 32, 34, 35, 36, 37, 38, 39, 40, 41, 42,
                                      43, 48, 53, 59, 65, 72, 73, 74, 75, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97 };
    for (int id = 0; id <= 97; ++id)
    {
        auto* slot = parameterSlot (id);
        if (withoutSlot.count (id) != 0)
        {
            EXPECT_EQ (slot, nullptr) << id;
            continue;
        }
        ASSERT_NE (slot, nullptr) << id;
        // Ids 1 to 4 must share id 0's slot; every other id with a slot must get one that no
        // earlier id had.
        if (id >= 1 && id <= 4)
            EXPECT_EQ (slot, parameterSlot (0));
        else
            EXPECT_TRUE (seen.insert (slot).second) << "id " << id << " shares a slot";
    }
    EXPECT_EQ (parameterSlot (-1), nullptr);
    EXPECT_EQ (parameterSlot (98), nullptr);

    // Reads pianoParameters as a plain int32_t array, which holds only while its first 53 members
    // are int32_t fields laid out in order without padding.
    const auto* base = reinterpret_cast<const int32_t*> (&pianoParameters);
    const std::vector<int32_t> defaults (base, base + 53);
    EXPECT_EQ (defaults, (std::vector<int32_t> { 0, 16, 25, 0, 127, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                 0, 32, 0, 95, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 3, 1, 0 }));
}

// For each row that is sent, decoded and stored alike, except keyboard-mode rows, which the mode
// tests above cover, encodes sample values and checks that the report decoder finds the same row
// and reads the same value.
TEST (ProtocolTable, WhatTheEncoderWritesTheDecoderReadsBackRowByRow)
{
    using namespace sysex;
    for (const auto& row : rows)
    {
        if ((row.use & (sent | decoded | stored)) != all || row.shape == Shape::keyboardMode)
            continue;
        std::vector<int> values;
        switch (row.shape)
        {
            // Values on both sides of the 7-bit boundary: 127 fits the low byte, 128 is the first
            // to need the high byte, and 4095 and 16383 fill every bit.
            case Shape::partNumber: values = { 0, 1, 127, 128, 300, 4095 }; break;
            case Shape::number14:   values = { 0, 1, 127, 128, 16383 }; break;
            default:
                switch (row.form)
                {
                    // Covers the whole signed range: -64 encodes as 00 and 63 as 7F.
                    case Form::plus64:  values = { -64, -1, 0, 63 }; break;
                    // Stays within ±12, because larger gains are limited on sending (bass -20 goes
                    // out as 34, that is -12 + 64) and could not decode back.
                    case Form::eqGain:  values = { -12, 0, 12 }; break;
                    // The value goes out plus one, so 126 is the largest that fits, sent as 7F.
                    case Form::plusOne: values = { 0, 5, 126 }; break;
                    case Form::selectedCurve: values = { 0, 1, 5 }; break;
                    // Codes 0, 4 and 11 are the first entry, 4/4 and the last entry of the meter
                    // table.
                    case Form::meter:   values = { 0, 4, 11 }; break;
                    default:            values = { 0, 1, 64, 127 }; break;
                }
        }
        for (int v : values)
        {
            // slot rows send the stored value, the selected curve its stored value + 1
            const bool fromStore = row.form == Form::slotSent || row.form == Form::selectedCurve;
            // Stored-value rows get 99 as the argument and the sample as the stored value, so a
            // match shows that the frame came from the store.
            const auto body = encode (row, fromStore ? 99 : v, fromStore ? v : 0);
            // Clears the top bit of both data bytes, as the 7-bit wire would; the command byte
            // body[0] is kept as it is.
            const uint8_t frame[] = { body[0], (uint8_t) (body[1] & 0x7F), (uint8_t) (body[2] & 0x7F) };
            // valueFirst rows are looked up from two bytes, all others from three.
            const auto* back = rowForReport (frame, row.shape == Shape::valueFirst ? 2 : 3);
            ASSERT_EQ (back, &row) << "id " << row.id << " value " << v;
            EXPECT_EQ (decodedValue (row, frame), v) << "id " << row.id;
        }
    }
}

// Checks that ids are unique among the rows that send, then among the recorder rows, whose ids
// must also lie between 6 and 57.
TEST (ProtocolTable, EachIdIsSentByOneRowAndEachRecorderIdOnce)
{
    std::set<int> sentIds, recorderIds;
    for (const auto& row : sysex::rows)
        if ((row.use & sysex::sent) != 0)
            EXPECT_TRUE (sentIds.insert (row.id).second) << "id " << row.id;
    for (const auto& row : sysex::recorderRows)
    {
        EXPECT_TRUE (recorderIds.insert (row.id).second) << "id " << row.id;
        EXPECT_TRUE (row.id >= 6 && row.id <= 57) << "id " << row.id;
    }
}
