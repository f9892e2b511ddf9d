#include "state/SharedState.h"
#include "support/LinkFixture.h"

namespace
{
using Call = RecordingPages::Call;
using Calls = std::vector<Call>;

class Handshake : public ::testing::Test
{
protected:
    void SetUp() override { resetSharedState(); }
    void TearDown() override
    {
        link.reset();
        resetSharedState();
    }

    void makeLink()
    {
        link = std::make_unique<MidiInOut> (ports);
        pages.attachTo (*link);
    }

    // Runs what the input thread queued, as the message loop would.
    void pump() { link->deliverPendingMessages(); }

    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            link->timerCallback();
    }

    bool lost() { return ! pages.named ("disconnected").empty(); }

    SimulatedPiano piano;
    FakeMidiPorts ports;
    RecordingPages pages;
    std::unique_ptr<MidiInOut> link;
};

std::vector<std::string> expectedVoiceNames (const SimulatedPiano::Catalogue& c)
{
    std::vector<std::string> names;
    for (int i = 1; i <= c.voiceCount; ++i)
        names.push_back ("Voice  " + std::to_string (i));
    for (auto& [i, n] : c.voiceNames)
        names[(size_t) i] = n;
    names[(size_t) c.longVoiceNameIndex] = c.longVoiceName;
    return names;
}
} // namespace

TEST_F (Handshake, AProbedPianoIsIdentifiedAndItsWholeCatalogueArrives)
{
    piano.catalogue.voicePageFeature = 0; // not the default, so that it shows it was read
    piano.catalogue.styleGroupSizes = { 7, 13 };
    ports.addPiano (piano);
    makeLink();
    link->probeNewDevice();
    EXPECT_EQ (piano.received().front(), hex ("F0 MFR 32 0E 00 F7"));
    pump();

    const auto& c = piano.catalogue;
    ASSERT_EQ (piano.catalogueFramesSent(), (int) piano.catalogueFrames().size()) << "the catalogue did not finish";
    const auto& cat = pianoCatalogue;
    EXPECT_EQ (cat.modelName, c.modelName);
    EXPECT_EQ (cat.secondName, c.secondName);
    EXPECT_EQ (cat.voiceCount, 132);
    EXPECT_EQ (cat.voiceNames, expectedVoiceNames (c)); // other models' names are kept as sent
    EXPECT_EQ (cat.voiceGroupCount, 3);
    EXPECT_EQ (cat.voiceGroupNames, c.voiceGroupNames);
    EXPECT_EQ (std::vector<int> (cat.voiceGroupSizes.begin(), cat.voiceGroupSizes.begin() + 4), (std::vector<int> { 40, 50, 42, 3 }));
    EXPECT_EQ (cat.styleCount, 20);
    ASSERT_EQ (cat.styleNames.size(), 20u);
    EXPECT_EQ (cat.styleNames[0], "8 Beat");
    EXPECT_EQ (cat.styleNames[2], "Style  3");
    EXPECT_EQ (cat.styleNames[19], "Swing");
    EXPECT_EQ (cat.styleGroupNames, c.styleGroupNames);
    EXPECT_EQ (cat.styleGroupCount, 2);
    EXPECT_EQ (std::vector<int> (cat.styleGroupSizes.begin(), cat.styleGroupSizes.begin() + 3), (std::vector<int> { 7, 13, 2 }));
    EXPECT_EQ (cat.reverbTypeNames, (std::vector<std::string> { "Off", "Room", "Hall", "Stage" }));
    EXPECT_EQ (cat.chorusTypeNames, (std::vector<std::string> { "Off", "Chorus", "Celeste" }));
    EXPECT_EQ (pianoParameters.reverbTypeCount, 4);
    EXPECT_EQ (pianoParameters.chorusTypeCount, 3);
    EXPECT_EQ (pianoParameters.curveCount, 3);
    EXPECT_EQ (pianoParameters.selectedCurve, 1);
    EXPECT_EQ (cat.voicePageFeature, 0);
    EXPECT_EQ (cat.partFeatures, (std::array<uint8_t, 6> { 2, 2, 1, 1, 2, 2 }));
    EXPECT_EQ (pianoParameters.volumeMain, 100);
    EXPECT_EQ (pianoParameters.transpose, 2);
    EXPECT_EQ (link->keyboardModeByte(), 0);

    EXPECT_TRUE (pianoLink.pianoConnected);
    EXPECT_TRUE (pianoLink.sendingEnabled);
    EXPECT_FALSE (link->isHandshakeRunning());
    EXPECT_EQ (link->timerPeriod(), 2000);
    EXPECT_EQ (pages.named ("identified").size(), 1u);
    EXPECT_EQ (pages.named ("connecting"), (Calls { { "connecting", 0 }, { "connecting", 1 } }));
    // The effect lists are filled once the last chorus name is in; the end
    // of the catalogue brings the choosers, features and voice labels.
    EXPECT_EQ (pages.named ("global"), (Calls { { "global", 83, 0 }, { "global", 88, 0 }, { "global", 80, 2 }, { "global", 97, 0 } }));
    const auto voice = pages.named ("voice");
    EXPECT_EQ (Calls (voice.end() - 5, voice.end()),
               (Calls { { "voice", 86, 0 }, { "voice", 96, 0 }, { "voice", 9, 0 }, { "voice", 13, 16 }, { "voice", 17, 25 } }));

    // Every frame but the end is acknowledged; the identity reply twice.
    const int frames = (int) piano.catalogueFrames().size();
    EXPECT_EQ (piano.countReceived (hex ("F0 MFR 32 14 01 01 F7")), frames - 1 + 1);
    EXPECT_EQ (link->acknowledgementCount(), frames - 1);
    EXPECT_EQ (pages.named ("progress").back().a, frames - 1);

    // After the catalogue, a setting reaches the piano byte for byte.
    piano.clearReceived();
    link->sendParameter (pid::panSplit, -3);
    EXPECT_EQ (piano.received(), (std::vector<Bytes> { hex ("F0 MFR 32 08 08 3D F7") }));
}

TEST_F (Handshake, EachMessageThreadCallbackTakesOnlyWhatWasQueuedBeforeIt)
{
    // This piano answers every acknowledgement at once, so a callback that
    // read until nothing waits would run the whole catalogue in one go.
    ports.addPiano (piano);
    makeLink();
    link->probeNewDevice(); // the identity reply is queued
    int acknowledgedWhenAsked = -1;
    juce::MessageManager::callAsync ([&] { acknowledgedWhenAsked = link->acknowledgementCount(); });

    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (! pianoLink.sendingEnabled && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_EQ (acknowledgedWhenAsked, 1) << "the piano's answer to the first acknowledgement waits for the next callback";
    EXPECT_TRUE (pianoLink.sendingEnabled) << "and the catalogue goes on, callback by callback";
    EXPECT_EQ (link->acknowledgementCount(), (int) piano.catalogueFrames().size() - 1);
}

TEST_F (Handshake, TheLumivelle500ShowsItsOwnNamesForVoices4And7)
{
    piano.catalogue.modelName = "Lumivelle 500";
    piano.catalogue.voiceNames = { { 4, "E.Piano 2" }, { 7, "Harp" }, { 8, "Strings" } };
    ports.addPiano (piano);
    makeLink();
    link->probeNewDevice();
    pump();
    EXPECT_EQ (pianoCatalogue.voiceNames[4], "Clavinet");
    EXPECT_EQ (pianoCatalogue.voiceNames[7], "Vibraphone");
    EXPECT_EQ (pianoCatalogue.voiceNames[8], "Strings");
}

TEST_F (Handshake, ACatalogueSentTwiceEndsWithTheSameLists)
{
    ports.addPiano (piano);
    makeLink();
    link->probeNewDevice();
    pump();
    const auto first = pianoCatalogue;
    piano.restartCatalogue();
    pump();
    EXPECT_EQ (pianoCatalogue.reverbTypeNames, first.reverbTypeNames);
    EXPECT_EQ (pianoCatalogue.chorusTypeNames, first.chorusTypeNames);
    EXPECT_EQ (pianoCatalogue.voiceNames, first.voiceNames);
    EXPECT_EQ (pages.named ("global").size(), 8u) << "the effect lists were filled both times";
    EXPECT_TRUE (pianoLink.sendingEnabled);
}

TEST_F (Handshake, ACatalogueThatStallsForFiftyTicksLosesThePiano)
{
    piano.stallAfter = 6;
    ports.addPiano (piano);
    makeLink();
    link->probeNewDevice();
    pump();
    EXPECT_TRUE (link->isHandshakeRunning());
    EXPECT_EQ (link->timerPeriod(), 10);
    EXPECT_FALSE (pianoLink.sendingEnabled);

    ticks (49);
    EXPECT_FALSE (lost());
    ticks (1);
    EXPECT_TRUE (lost());
    EXPECT_EQ (pages.named ("disabled").size(), 1u);
    EXPECT_FALSE (pianoLink.pianoConnected);
    EXPECT_EQ (link->timerPeriod(), 0);
    EXPECT_TRUE (ports.openInputName().isEmpty()) << "nothing more comes from a lost piano";

    // Nothing afterwards brings it back or crashes, not even an identity
    // reply that was already on its way.
    const auto reply = hex ("F0 MFR 32 0E 00 F7");
    link->handleIncomingMidiMessage (nullptr, juce::MidiMessage (reply.data(), (int) reply.size()));
    pump();
    EXPECT_FALSE (link->isHandshakeRunning());
    link->probeNewDevice();
    link->sendKey (60, 64);
    ticks (100);
    EXPECT_FALSE (pianoLink.pianoConnected);
    EXPECT_EQ (pages.named ("disconnected").size(), 1u);
}

TEST_F (Handshake, EveryCatalogueFrameReloadsTheWatchdogAndAReadyMessageSkipsATick)
{
    piano.stallAfter = 3;
    ports.addPiano (piano);
    makeLink();
    link->probeNewDevice();
    pump();

    ticks (40);
    piano.sendFrame (hex ("0E 02 02 41 42")); // a frame 0.4 s later: reloaded
    pump();
    ticks (49);
    EXPECT_FALSE (lost());

    piano.sendFrame (hex ("14 00"));
    pump(); // reloads to 50 and skips the next tick
    ticks (50);
    EXPECT_FALSE (lost());
    ticks (1);
    EXPECT_TRUE (lost());
}

TEST_F (Handshake, AConnectToASilentDeviceIsLostAfterFiftyTicksOf500ms)
{
    ports.addDevice ({ "Silent Synth", true, true, nullptr });
    makeLink();
    link->refreshDeviceNames();
    link->connect ("Silent Synth");
    EXPECT_TRUE (pianoLink.pianoConnected);
    EXPECT_EQ (link->timerPeriod(), 500);
    EXPECT_EQ (ports.sentToUnansweringDevices, (std::vector<Bytes> { hex ("F0 MFR 32 0E 00 F7") }));

    ticks (49);
    EXPECT_FALSE (lost());
    ticks (1);
    EXPECT_TRUE (lost());
    EXPECT_FALSE (pianoLink.pianoConnected);
}

TEST_F (Handshake, UnpluggingAfterIdentificationIsFoundByThePresenceCheck)
{
    ports.addPiano (piano);
    ports.addDevice ({ "Other", true, true, nullptr });
    makeLink();
    link->probeNewDevice(); // Other, the last listed
    for (int i = 0; i < MidiInOut::probeGraceCalls; ++i)
        link->probeNewDevice(); // Other keeps the link a few seconds
    EXPECT_TRUE (piano.received().empty());
    link->probeNewDevice(); // the piano
    pump();
    ASSERT_TRUE (pianoLink.sendingEnabled);

    ticks (3);
    EXPECT_FALSE (lost());
    ports.unplug (piano.name);
    ticks (1);
    EXPECT_TRUE (lost());
    EXPECT_FALSE (pianoLink.pianoConnected);
    EXPECT_EQ (link->timerPeriod(), 0);
}

TEST_F (Handshake, AProbedDeviceThatDoesNotAnswerStartsNoTimer)
{
    ports.addDevice ({ "Silent Synth", true, true, nullptr });
    makeLink();
    link->probeNewDevice();
    EXPECT_EQ (ports.openInputName(), "Silent Synth");
    EXPECT_EQ (link->timerPeriod(), 0);
    EXPECT_FALSE (pianoLink.pianoConnected);
}

TEST_F (Handshake, ConnectGivesUpWhenNoOutputBearsTheName)
{
    ports.addDevice ({ "Input Only", true, false, nullptr });
    makeLink();
    link->refreshDeviceNames();
    link->connect ("Input Only");
    link->connect ("Nowhere");
    EXPECT_FALSE (pianoLink.pianoConnected);
    EXPECT_TRUE (ports.openInputName().isEmpty());
    EXPECT_EQ (link->timerPeriod(), 0);
}

TEST_F (Handshake, APieceLeftFromTheDeviceBeforeIsNotJoinedToTheNextOnesFrames)
{
    piano.silent = true;
    ports.addPiano (piano);
    makeLink();
    link->refreshDeviceNames();
    link->connect (piano.name);
    const Bytes longName = SimulatedPiano::frame (hex ("0E 04 1C 00 02 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 58 59 5A 5B 5C"));
    piano.send (SimulatedPiano::splitIntoPieces (longName, 17).front()); // and no more of it

    link->connect (piano.name); // the player asks again: the devices are opened afresh
    piano.sendReport (0x03, 0x00, 0x11);
    pump();
    EXPECT_EQ (pianoParameters.volumeMain, 0x11);
}

TEST_F (Handshake, HostileCatalogueFramesStayInsideTheirLists)
{
    ports.addPiano (piano);
    piano.silent = true;
    makeLink();
    ports.openInput (ports.inputDevices()[0], *link);

    auto from = [this] (const char* body)
    {
        piano.sendFrame (hex (body));
        pump();
    };
    from ("0E 03 00 00 05");           // 5 voices
    from ("0E 04 03 00 05 41 42 43");  // index 5: outside
    from ("0E 04 03 7F 7F 41 42 43");  // index 16383: outside
    from ("0E 04 10 00 01 41 42");     // length beyond the frame: ends at the frame
    from ("0E 04 05 00 02 41 00 42 43 44"); // ends at the zero byte
    EXPECT_EQ (pianoCatalogue.voiceNames, (std::vector<std::string> { "Voice  1", "AB", "A", "Voice  4", "Voice  5" }));

    from ("0E 70 14 01 02 03");        // 20 groups, 3 sizes carried
    EXPECT_EQ (pianoCatalogue.voiceGroupCount, 20);
    EXPECT_EQ (pianoCatalogue.voiceGroupSizes[2], 3);
    EXPECT_EQ (pianoCatalogue.voiceGroupSizes[3], 3) << "sizes the frame does not carry are left alone";
    from ("0E 71 01 7F 41");           // group 127: outside
    EXPECT_EQ (pianoCatalogue.voiceGroupNames, std::vector<std::string> (20, "Group"));

    from ("0E 05 00 00 00");           // style count 0 keeps the list
    EXPECT_EQ (pianoCatalogue.styleCount, 0);
    from ("0E 08 01 01 00 41");        // 127: outside an empty list
    EXPECT_TRUE (pianoCatalogue.styleNames.empty());
    from ("0E 05 00 01 48");           // 200 styles
    from ("0E 08 01 01 00 41");        // style names count hi by 127: entry 127
    from ("0E 08 01 00 7F 42");        // 0 x 127 + 127: entry 127 too
    from ("0E 08 01 01 01 43");        // entry 128
    EXPECT_EQ (pianoCatalogue.styleNames[127], "B");
    EXPECT_EQ (pianoCatalogue.styleNames[128], "C");
    EXPECT_EQ (pianoCatalogue.styleNames[126], "Style  127");

    from ("0E 0A 09 08");              // more curves than the preset table keeps
    EXPECT_EQ (pianoParameters.curveCount, 9);
    EXPECT_EQ (pianoParameters.selectedCurve, 8);
    from ("0E 0A 03 08");              // a selection past the user curve
    EXPECT_EQ (pianoParameters.selectedCurve, 3);
    from ("0E 0A 02 04");
    EXPECT_EQ (pianoParameters.selectedCurve, 2);

    from ("0E 06 01 05");              // one group: sizes and names untouched
    EXPECT_EQ (pianoCatalogue.styleGroupCount, 1);
    EXPECT_TRUE (pianoCatalogue.styleGroupNames.empty());

    from ("0E 0C 05 00 41");           // a reverb name before the counts is appended
    EXPECT_EQ (pianoCatalogue.reverbTypeNames, std::vector<std::string> { "A" });
    from ("0E 0B 02 03");              // the counts start both lists afresh
    EXPECT_EQ (pianoCatalogue.reverbTypeNames, std::vector<std::string> { "Off" });
    for (int i = 0; i < 300; ++i)      // no end of names: the list stops where a 7-bit count ends
        from ("0E 0D 01 00 43");
    EXPECT_EQ (pianoCatalogue.chorusTypeNames.size(), CatalogueReader::maxEffectNames);
    EXPECT_EQ (pages.named ("global"),
        (std::vector<RecordingPages::Call> { { "global", 83, 0 }, { "global", 83, 0 }, { "global", 83, 0 }, { "global", 88, 0 } }))
        << "the effect lists are filled once, when their count is reached";

    from ("0E 01 02 4C 56");
    EXPECT_EQ (pianoCatalogue.modelName, "LV");
    from ("0E 01");                    // no length byte: the model name stays
    EXPECT_EQ (pianoCatalogue.modelName, "LV");
}
