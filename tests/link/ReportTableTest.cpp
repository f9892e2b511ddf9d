/*
 * Checks how the link decodes report frames from the piano: F0, the piano's header, 0x32, a
 * command byte, its data bytes and F7. A table gives, for each frame body, the parameter slot it
 * must change, the value stored there, and the page and recorder calls expected in order. A
 * parameterised test runs every row and checks that every other slot keeps its value. Further
 * tests cover keyboard-mode reports, catalogue feature bytes, key echoes and frames too short for
 * their row. The sysex decoders are also run on every proper prefix of each row's body.
 */
#include "state/VelocityCurveBanks.h"
#include "link/SysExTable.h"
#include "support/LinkFixture.h"

namespace
{
using Call = RecordingPages::Call;
using Calls = std::vector<Call>;

struct ReportCase
{
    const char* name;
    const char* body;   // after F0 MFR 32, without F7
    ParameterId id;     // slot to check, -1 none
    // The value the slot must hold after decoding; ignored when id is -1.
    int slot;
    Calls calls;        // page and recorder calls, in order
};

// "main voice" stores 1 × 128 + 5 = 133, and "tempo" stores 1 × 128 + 2 = 130. Signed values are
// centred on 64, so transpose 0x34 = 52 gives -12 and split pan 0x50 = 80 gives 16. Rows with
// recorder calls put them before the page call, with status 0xB3, 0xB4 or 0xB5 for main, split and
// layer; tuning sends controllers 101, 100 and 6 under three consecutive ids. The selected curve
// stores the byte minus one, held within 0 to 3.
const ReportCase reportCases[] = {
    { "main voice", "00 01 05", 9, 133, { { "voice", 9, 133 } } },
    { "split voice", "00 22 2C", 13, 300, { { "voice", 13, 300 } } },
    { "layer voice", "00 41 00", 17, 128, { { "voice", 17, 128 } } },
    { "part 0x60 has no voice", "00 61 00", -1, 0, {} },
    { "style", "01 7F 7F", 58, 16383, {} },
    { "split point", "02 01 29", 5, 40, { { "voice", 5, 40 } } },
    { "setting 70", "02 02 04", 70, 3, {} },
    { "main volume", "03 00 64", 6, 100, { { "ctrl", 6, 0xB3, 7, 100 }, { "voice", 6, 100 } } },
    { "split volume", "03 01 11", 7, 17, { { "ctrl", 7, 0xB4, 7, 17 }, { "voice", 7, 17 } } },
    { "layer volume", "03 02 10", 8, 16, { { "ctrl", 8, 0xB5, 7, 16 }, { "voice", 8, 16 } } },
    { "setting 71", "03 03 05", 71, 5, {} },
    { "setting 79", "03 04 50", 79, 80, {} },
    { "setting 64", "05 00 07", 64, 7, {} },
    { "setting 66", "05 01 07", 66, 7, {} },
    { "setting 62", "05 02 07", 62, 7, {} },
    { "setting 60", "05 03 07", 60, 7, {} },
    { "setting 63 is never stored", "05 04 07", 63, 0, {} },
    { "setting 67", "05 05 07", 67, 7, {} },
    { "setting 68", "05 06 07", 68, 7, {} },
    { "setting 61", "05 07 07", 61, 7, {} },
    { "tempo", "07 01 02", 78, 130, {} },
    { "transpose", "08 00 34", 80, -12, { { "global", 80, -12 } } },
    { "main tuning", "08 01 00", 27, -64,
      { { "ctrl", 27, 0xB3, 101, 0 }, { "ctrl", 28, 0xB3, 100, 1 }, { "ctrl", 29, 0xB3, 6, 0 }, { "voice", 27, -64 } } },
    { "split tuning", "08 02 41", 30, 1,
      { { "ctrl", 30, 0xB4, 101, 0 }, { "ctrl", 31, 0xB4, 100, 1 }, { "ctrl", 32, 0xB4, 6, 0x41 }, { "voice", 30, 1 } } },
    { "layer tuning", "08 03 7F", 33, 63,
      { { "ctrl", 33, 0xB5, 101, 0 }, { "ctrl", 34, 0xB5, 100, 1 }, { "ctrl", 35, 0xB5, 6, 0x7F }, { "voice", 33, 63 } } },
    { "main octave", "08 04 3E", 21, -2, { { "voice", 21, -2 } } },
    { "split octave", "08 05 42", 22, 2, { { "voice", 22, 2 } } },
    { "layer octave", "08 06 3F", 23, -1, { { "voice", 23, -1 } } },
    { "main pan centre", "08 07 40", 24, 0, { { "ctrl", 24, 0xB3, 10, 64 }, { "voice", 24, 0 } } },
    { "split pan", "08 08 50", 25, 16, { { "ctrl", 25, 0xB4, 10, 0x50 }, { "voice", 25, 16 } } },
    { "layer pan", "08 09 00", 26, -64, { { "ctrl", 26, 0xB5, 10, 0 }, { "voice", 26, -64 } } },
    { "selected curve", "08 0A 03", 84, 2, { { "global", 84, 2 } } },
    { "selected curve past the user curve", "08 0A 7F", 84, 3, { { "global", 84, 3 } } },
    { "selected curve number 0", "08 0A 00", 84, 0, { { "global", 84, 0 } } },
    { "local control", "08 0B 01", 81, 1, { { "global", 81, 1 } } },
    { "reverb type", "09 00 02", 44, 2, { { "ctrl", 44, 0xB3, 80, 2 }, { "global", 44, 2 } } },
    { "chorus type", "09 01 01", 49, 1, { { "ctrl", 49, 0xB3, 81, 1 }, { "global", 49, 1 } } },
    { "reverb main", "09 02 20", 46, 32, { { "ctrl", 46, 0xB3, 91, 32 }, { "voice", 46, 32 } } },
    { "chorus main", "09 03 1F", 51, 31, { { "ctrl", 51, 0xB3, 93, 31 }, { "voice", 51, 31 } } },
    { "reverb split", "09 04 20", 47, 32, { { "ctrl", 47, 0xB4, 91, 32 }, { "voice", 47, 32 } } },
    { "chorus split", "09 05 21", 52, 33, { { "ctrl", 52, 0xB4, 93, 33 }, { "voice", 52, 33 } } },
    { "reverb layer", "09 06 22", 45, 34, { { "ctrl", 45, 0xB5, 91, 34 }, { "voice", 45, 34 } } },
    { "chorus layer", "09 07 23", 50, 35, { { "ctrl", 50, 0xB5, 93, 35 }, { "voice", 50, 35 } } },
    { "bass gain", "09 08 34", 54, -12, { { "ctrl", 54, 0xBF, 54, 0x34 }, { "global", 54, -12 } } },
    { "treble gain", "09 09 4C", 56, 12, { { "ctrl", 56, 0xBF, 56, 0x4C }, { "global", 56, 12 } } },
    { "bass frequency", "09 0A 10", 55, 16, { { "ctrl", 55, 0xBF, 55, 0x10 }, { "global", 55, 16 } } },
    { "treble frequency", "09 0B 5F", 57, 95, { { "ctrl", 57, 0xBF, 57, 0x5F }, { "global", 57, 95 } } },
    { "setting 77", "0B 00 07", 77, 7, {} },
    { "time signature 6/8", "0B 02 36", 76, 8, {} },
    { "unknown time signature gives code 0", "0B 02 28", 76, 0, {} },
    { "0D reports change nothing", "0D 03 05", -1, 0, {} },
    { "setting 82", "0F 05", 82, 5, { { "global", 82, 5 } } },
    { "auto power-off", "13 01", 85, 1, { { "global", 85, 1 } } },
    { "unknown subcommand", "03 09 05", -1, 0, {} },
    { "unknown command", "42 00 05", -1, 0, {} },
    { "record events from the piano are ignored", "15 01 00", -1, 0, {} },
};

// Combines the ConnectedLink fixture, whose pages and fromPiano the test uses, with one table row
// as its parameter.
class ReportTable : public ConnectedLink, public ::testing::WithParamInterface<ReportCase> {};
} // namespace

TEST_P (ReportTable, DecodesIntoTheSlotThePageAndTheRecorder)
{
    const auto& c = GetParam();
    const PianoParameterBlock before = pianoParameters;
    fromPiano (hex (std::string ("F0 MFR 32 ") + c.body + " F7"));

    EXPECT_EQ (pages.take(), c.calls);
    // every other slot is unchanged
    const auto* b = reinterpret_cast<const int32_t*> (&before);
    const auto* a = reinterpret_cast<const int32_t*> (&pianoParameters);
    // Rows with id -1 leave slot null, so all 53 words must stay unchanged.
    const int32_t* slot = c.id >= 0 ? parameterSlot (c.id) : nullptr;
    for (int i = 0; i < 53; ++i)
        if (a + i != slot)
            EXPECT_EQ (a[i], b[i]) << "slot " << i;
    if (slot != nullptr)
        EXPECT_EQ (*slot, c.slot);
    EXPECT_TRUE (sent().empty()) << "reports are not acknowledged outside the handshake";
}

// Test names may hold only letters, digits and underscores, so every other character of the row
// name becomes '_'. The cast to unsigned char keeps std::isalnum defined for bytes above 0x7F.
INSTANTIATE_TEST_SUITE_P (AllRows, ReportTable, ::testing::ValuesIn (reportCases),
                          [] (const auto& info)
                          {
                              std::string n = info.param.name;
                              for (auto& ch : n)
                                  if (! std::isalnum ((unsigned char) ch))
                                      ch = '_';
                              return n;
                          });

using Reports = ConnectedLink;

// Under the 0x43 mask, 0x01 and 0x0D both give mode 1, and both call the page with 1. Sending 0x4C
// a second time makes no call. chordOff is 1 after 0x01 and 0x42, and 0 after 0x0D.
TEST_F (Reports, KeyboardModeReportsCountOnlyWhenTheModeChanges)
{
    // M starts as FF, so the first report always counts.
    fromPiano (hex ("F0 MFR 32 02 00 01 F7"));
    EXPECT_EQ (pages.take(), (Calls { { "voice", 1, 0 } }));
    EXPECT_EQ (pianoParameters.chordOff, 1);

    fromPiano (hex ("F0 MFR 32 02 00 0D F7")); // split with the chord bits
    EXPECT_EQ (pages.take(), (Calls { { "voice", 1, 0 } }));
    EXPECT_EQ (pianoParameters.chordOff, 0);
    EXPECT_EQ (pianoParameters.keyboardMode, 0x0D);

    fromPiano (hex ("F0 MFR 32 02 00 4C F7")); // 0x4C & 0x43 = 0x40: twin
    EXPECT_EQ (pages.take(), (Calls { { "voice", 4, 0 } }));
    fromPiano (hex ("F0 MFR 32 02 00 4C F7"));
    EXPECT_TRUE (pages.take().empty());
    EXPECT_EQ (link->keyboardModeByte(), 0x4C);

    fromPiano (hex ("F0 MFR 32 02 00 42 F7")); // 0x42: no mode id, chord off
    EXPECT_TRUE (pages.take().empty());
    EXPECT_EQ (pianoParameters.chordOff, 1);
    // keyboardModeByte keeps the raw byte, chord bits included, even when no page was called.
    EXPECT_EQ (link->keyboardModeByte(), 0x42);
}

TEST_F (Reports, LayerAfterSplitSelectsLayerThenSetsTheChordFlag)
{
    fromPiano (hex ("F0 MFR 32 02 00 01 F7"));
    pages.take();
    // 0x0E & 0x43 = 0x02, so the page is called with 2, the layer, and chordOff is then cleared.
    fromPiano (hex ("F0 MFR 32 02 00 0E F7"));
    EXPECT_EQ (pages.take(), (Calls { { "voice", 2, 0 } }));
    EXPECT_EQ (pianoParameters.chordOff, 0);
}

TEST_F (Reports, FeatureBytesGoIntoTheCatalogueInTheirOwnOrder)
{
    // For command 0x16, the first data byte is stored both as educationBank and as
    // partFeatures[0].
    fromPiano (hex ("F0 MFR 32 16 05 01 00 02 01 02 F7"));
    EXPECT_EQ (pianoCatalogue.educationBank, 5);
    EXPECT_EQ (pianoCatalogue.partFeatures, (std::array<uint8_t, 6> { 5, 1, 0, 2, 1, 2 }));

    // wire: power-off, local, transpose, equaliser, reverb, chorus
    fromPiano (hex ("F0 MFR 32 17 01 00 01 00 01 00 F7"));
    // The stored flags follow the catalogue's own order, not the wire order listed above.
    EXPECT_EQ (pianoCatalogue.globalFeatures, (std::array<uint8_t, 6> { 1, 0, 1, 1, 0, 0 }));

    // too short: nothing changes
    fromPiano (hex ("F0 MFR 32 17 00 00 00 00 00 F7"));
    EXPECT_EQ (pianoCatalogue.globalFeatures, (std::array<uint8_t, 6> { 1, 0, 1, 1, 0, 0 }));
    // Catalogue reports make no page or recorder calls.
    EXPECT_TRUE (pages.take().empty());
}

TEST_F (Reports, KeyEchoesPressTheOnScreenKeyboardOnChannel16)
{
    // Key 0x27 = 39, plus 21, is MIDI note 60. The echo goes through the input side, hence the
    // explicit delivery; the release with velocity 0 through fromPiano takes effect without one.
    piano.sendKeyEcho (0x27, 0x40);
    link->deliverPendingMessages();
    EXPECT_TRUE (pages.keyboard.isNoteOn (16, 60));
    fromPiano (hex ("F0 MFR 32 11 27 00 F7"));
    EXPECT_FALSE (pages.keyboard.isNoteOn (16, 60));

    fromPiano (hex ("F0 MFR 32 11 57 40 F7")); // 87 + 21 = 108, the top key
    EXPECT_TRUE (pages.keyboard.isNoteOn (16, 108));
    fromPiano (hex ("F0 MFR 32 11 58 40 F7")); // beyond the keyboard
    EXPECT_FALSE (pages.keyboard.isNoteOn (16, 109));
    EXPECT_TRUE (pages.take().empty()) << "key echoes are neither stored nor recorded";
}

TEST_F (Reports, FramesShorterThanTheirRowAreIgnored)
{
    const PianoParameterBlock before = pianoParameters;
    // Each body lacks the last byte its row needs. For example, "03 00" has no volume value, and
    // "16 01 02 03 04 05" has five of the six feature bytes.
    for (const char* body : { "03 00", "08 07", "00 01", "01 7F", "0F", "13", "16 01 02 03 04 05", "11 27", "02 00" })
    {
        // padded to the 7-byte minimum with nothing but the F7
        fromPiano (hex (std::string ("F0 MFR 32 ") + body + " F7"));
    }
    EXPECT_EQ (std::memcmp (&before, &pianoParameters, sizeof before), 0);
    EXPECT_TRUE (pages.take().empty());
    // The cut "02 00" never reaches the keyboard-mode store, which keeps its starting value 0xFF.
    EXPECT_EQ (link->keyboardModeByte(), 0xFF);
}

TEST (ReportPrefixes, EveryProperPrefixOfAReportDecodesToNothing)
{
    // What the input thread gives the recorder is decoded from hostile bytes:
    // each prefix sits in a buffer of its exact size, so a read past its end
    // shows under the address sanitizer.
    for (const auto& c : reportCases)
    {
        const Bytes body = hex (c.body);
        const auto whole = sysex::recorderReport (body.data(), body.size());
        // n runs from 0, the empty body, up to one byte short of the whole body.
        for (size_t n = 0; n < body.size(); ++n)
        {
            const Bytes prefix (body.begin(), body.begin() + (long) n);
            EXPECT_EQ (sysex::rowForReport (prefix.data(), prefix.size()), nullptr) << c.name << " cut to " << n;
            EXPECT_FALSE (sysex::recorderReport (prefix.data(), prefix.size()).has_value()) << c.name << " cut to " << n;
        }
        // and the whole report gives the recorder what the link records
        const bool recorded = std::any_of (c.calls.begin(), c.calls.end(), [] (const Call& k) { return k.what == "ctrl"; });
        EXPECT_EQ (whole.has_value() && sysex::recorderRowFor (whole->id) != nullptr, recorded) << c.name;
    }
}
