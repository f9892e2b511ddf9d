/*
 * Exercises MidiInOut's search for the piano over FakeMidiPorts. Each probeNewDevice call may open
 * one listed device not tried before, starting from the last listed, and then keeps probing for a
 * few calls while that device has time to answer. Scripted probes, name refreshes, connects by
 * name, unplugs and releases of a SimulatedPiano's held identity reply are checked against the
 * final LinkState, the open port names, the pianoLink flags and the timer period. The last test
 * walks every state and event through nextLinkState. Every case resets the shared state on entry
 * and on exit, because pianoLink outlives any single link.
 */
#include "state/SharedState.h"
#include "support/LinkFixture.h"

namespace
{
// Probe calls until a probed device's grace is over; nothing in other states.
void waitOutGrace (MidiInOut& link)
{
    // This makes at most probeGraceCalls calls, so the loop ends even if the link stays in
    // probing. When the link is idle, the condition fails at once and no probe is made.
    for (int i = 0; i < MidiInOut::probeGraceCalls && link.linkState() == LinkState::probing; ++i)
        link.probeNewDevice();
}

// Resets on construction and again on destruction, so a case neither sees nor leaves behind
// another case's connection flags.
struct SharedStateReset
{
    SharedStateReset() { resetSharedState(); }
    ~SharedStateReset() { resetSharedState(); }
};
} // namespace

TEST (Probing, AsksEveryNewDeviceInTurnLastListedFirst)
{
    struct Case
    {
        const char* name;
        std::vector<FakeMidiPorts::Device> devices;
        std::vector<std::string> triedBefore; // probed in an earlier call (devices listed then)
        std::string opened;                   // "" = nothing opened by this probe
    };
    using D = FakeMidiPorts::Device;
    // In "tried A then new B", A is probed alone and unplugged, then A and B are listed; after the
    // grace, the probe skips A and opens B. In "two new: the last", nothing was tried, so C,
    // listed last, is opened. D { "Keys", true, false } is the input without an output that the
    // row says is given up.
    const Case cases[] = {
        { "tried A then new B: B", { D { "A" }, D { "B" } }, { "A" }, "B" },
        { "new B then tried A: B", { D { "B" }, D { "A" } }, { "A" }, "B" },
        { "all tried: nothing", { D { "A" }, D { "B" } }, { "A", "B" }, "" },
        { "no inputs: nothing", {}, {}, "" },
        { "two new: the last", { D { "A" }, D { "B" }, D { "C" } }, {}, "C" },
        { "an input with no output is given up", { D { "A" }, D { "Keys", true, false } }, {}, "" },
    };
    for (const auto& c : cases)
    {
        const SharedStateReset reset;
        FakeMidiPorts ports;
        MidiInOut link (ports);
        // Earlier probes: list only the devices tried before, one at a time.
        for (auto& name : c.triedBefore)
        {
            // Listing each tried device alone makes it the only device an earlier probe can open.
            // Unplugging it afterwards keeps the next earlier probe from choosing it again.
            ports.addDevice ({ name });
            link.probeNewDevice();
            ports.unplug (name);
        }
        for (auto& d : c.devices)
            ports.addDevice (d);
        // Without this wait, the last earlier probe's grace would still be running, and the probe
        // measured below could not open anything.
        waitOutGrace (link);
        // Only opens made by the next call are compared; opens from earlier probes are already in
        // openedInputs.
        const int before = ports.openedInputs.size();
        link.probeNewDevice();
        const juce::String opened = ports.openedInputs.size() > before ? ports.openedInputs[before] : juce::String();
        EXPECT_EQ (opened.toStdString(), c.opened) << c.name;
        EXPECT_EQ (ports.openedInputs.size() - before, c.opened.empty() ? 0 : 1) << c.name;
        // In this table the link is idle only when no probe ever opened a device. In "all tried:
        // nothing", A and B were opened earlier, so the link stays probing although this probe
        // opens none.
        EXPECT_EQ (link.linkState(), c.opened.empty() && c.triedBefore.empty() ? LinkState::idle : LinkState::probing) << c.name;
    }
}

// The player's device and a slow piano are never closed behind their back,
// and devices are opened by the identity they were chosen by.
TEST (Probing, ProbingAndConnectingAroundSlowAndVanishingDevices)
{
    struct Step
    {
        // probe, refresh and connect act on the link, while unplug and answer act on the ports and
        // the piano. unplugWhenOpening arms a hook that unplugs the named device just before the
        // ports next open one.
        enum Kind { probe, refresh, connect, unplug, unplugWhenOpening, answer } kind;
        const char* name = "";
    };
    struct Case
    {
        const char* title;
        std::vector<FakeMidiPorts::Device> devices; // a device named "Piano" is the slow piano
        std::vector<Step> steps;                    // each probe is one second of the connection page
        LinkState expected;
        const char* openInput; // "" = nothing open
    };
    using D = FakeMidiPorts::Device;
    using S = Step;
    // In "[Other, Piano]", the piano is listed last, so it is probed first and is identified once
    // its reply is released. In "[Piano, Other]", Other is probed first, so the piano is opened
    // only after Other's grace, which is why more probes come before the answer.
    const Case cases[] = {
        { "[Other, Piano], the piano answers after 1.5 s",
          { D { "Other" }, D { "Piano" } },
          { { S::probe }, { S::probe }, { S::answer }, { S::probe } },
          LinkState::identified, "Piano" },
        { "[Piano, Other], the piano answers after 1.5 s",
          { D { "Piano" }, D { "Other" } },
          { { S::probe }, { S::probe }, { S::probe }, { S::probe }, { S::probe }, { S::probe }, { S::answer } },
          LinkState::identified, "Piano" },
        { "a probed device that has gone is not waited for",
          { D { "Other" }, D { "Gone" } },
          { { S::probe }, { S::unplug, "Gone" }, { S::probe } },
          LinkState::probing, "Other" },
        { "connect to a silent device survives the probes that follow",
          { D { "Piano" }, D { "Keys" } },
          { { S::refresh }, { S::connect, "Keys" }, { S::probe }, { S::probe }, { S::probe }, { S::probe }, { S::probe } },
          LinkState::connecting, "Keys" },
        { "connect during a probe's grace, then the chosen piano answers late",
          { D { "Keys" }, D { "Piano" } },
          { { S::probe }, { S::refresh }, { S::connect, "Piano" }, { S::probe }, { S::probe }, { S::probe }, { S::probe },
            { S::probe }, { S::answer } },
          LinkState::identified, "Piano" },
        { "a name with an output but no input gives up and leaves the probed device alone",
          { D { "Keys" }, D { "Out Only", false, true } },
          { { S::probe }, { S::refresh }, { S::connect, "Out Only" } },
          LinkState::probing, "Keys" },
        { "the chosen device unplugged between listing and opening",
          { D { "Keys" }, D { "Piano" } },
          { { S::refresh }, { S::unplug, "Piano" }, { S::connect, "Piano" } },
          LinkState::idle, "" },
        { "another device unplugged between listing and opening",
          { D { "Keys" }, D { "Piano" } },
          { { S::refresh }, { S::unplug, "Keys" }, { S::connect, "Piano" }, { S::answer } },
          LinkState::identified, "Piano" },
        { "the probed device unplugged while it is opened",
          { D { "Keys" }, D { "Piano" } },
          { { S::unplugWhenOpening, "Piano" }, { S::probe } },
          LinkState::idle, "" },
    };

    for (const auto& c : cases)
    {
        const SharedStateReset reset;
        SimulatedPiano piano ("Piano");
        // The piano keeps its identity reply until an answer step releases it. This lets each case
        // place the reply among its probes.
        piano.holdsIdentityReply = true;
        FakeMidiPorts ports;
        // Copied by value, so the piano pointer can be set without touching the case table.
        for (auto d : c.devices)
        {
            if (d.name == "Piano")
                d.piano = &piano;
            ports.addDevice (d);
        }
        MidiInOut link (ports);
        RecordingPages pages;
        pages.attachTo (link);

        for (const auto& s : c.steps)
        {
            switch (s.kind)
            {
                case S::probe:   link.probeNewDevice(); break;
                case S::refresh: link.refreshDeviceNames(); break;
                case S::connect: link.connect (s.name); break;
                case S::unplug:  ports.unplug (s.name); break;
                case S::answer:  piano.releaseHeldReply(); break;
                case S::unplugWhenOpening:
                    // The name is captured as its own juce::String. The hook runs inside the
                    // ports' next open, which the following probe or connect triggers.
                    ports.beforeOpening = [&ports, name = juce::String (s.name)] { ports.unplug (name); };
                    break;
            }
            // Delivers after every step, so a reply queued on the input side reaches the link
            // before the next step acts.
            link.deliverPendingMessages();
        }

        EXPECT_EQ (link.linkState(), c.expected) << c.title << ": " << linkStateName (link.linkState());
        EXPECT_EQ (ports.openInputName(), juce::String (c.openInput)) << c.title;
        // pianoConnected already holds while connecting; sendingEnabled waits until the piano is
        // identified.
        EXPECT_EQ (pianoLink.pianoConnected.load(), c.expected == LinkState::identified || c.expected == LinkState::connecting) << c.title;
        EXPECT_EQ (pianoLink.sendingEnabled.load(), c.expected == LinkState::identified) << c.title;
        EXPECT_EQ (link.timerPeriod(), timerPeriodFor (c.expected)) << c.title;
        // An output is only ever used with the input of its own name.
        EXPECT_EQ (ports.openOutputName(), ports.openInputName()) << c.title;
    }
}

// Piano is added first and Loopback last, so the first probe opens Loopback. Only after Loopback's
// grace does the next probe open the piano, and triedName keeps that order.
TEST (Probing, APianoListedBeforeATriedDeviceIsStillFound)
{
    const SharedStateReset reset;
    SimulatedPiano piano ("Piano");
    FakeMidiPorts ports;
    ports.addPiano (piano);
    ports.addDevice ({ "Loopback" });
    MidiInOut link (ports);
    RecordingPages pages;
    pages.attachTo (link);

    link.probeNewDevice(); // Loopback: no answer
    waitOutGrace (link);
    EXPECT_FALSE (pianoLink.pianoConnected);
    link.probeNewDevice(); // the piano
    link.deliverPendingMessages();
    EXPECT_TRUE (pianoLink.sendingEnabled);
    EXPECT_EQ (ports.openedInputs, juce::StringArray ({ "Loopback", "Piano" }));
    EXPECT_EQ (link.triedName (0), "Loopback");
    EXPECT_EQ (link.triedName (1), "Piano");
}

TEST (Probing, StopsWhenAllThirtySlotsAreUsed)
{
    const SharedStateReset reset;
    FakeMidiPorts ports;
    MidiInOut link (ports);
    for (int i = 0; i < 31; ++i)
        ports.addDevice ({ "Device " + juce::String (i) });
    // Each device needs at most probeGraceCalls + 1 calls, so 40 times that is more than enough
    // for all 31 devices.
    for (int i = 0; i < 40 * (MidiInOut::probeGraceCalls + 1); ++i)
        link.probeNewDevice();
    EXPECT_EQ (ports.openedInputs.size(), 30);
    // Probing starts from the last listed device: Device 30 fills slot 0 and Device 1 fills slot
    // 29. Once the thirty slots are full, Device 0 is never tried.
    EXPECT_EQ (link.triedName (29), "Device 1");
    EXPECT_TRUE (link.triedName (30).isEmpty());
    EXPECT_EQ (ports.openInputName(), "Device 1") << "the last probed device stays open";
}

TEST (LinkStates, EveryMoveOfTheTable)
{
    using S = LinkState;
    using E = LinkEvent;
    const S states[] = { S::idle, S::probing, S::connecting, S::receivingCatalogue, S::identified, S::lost };
    const E events[] = { E::probeOpened, E::connectOpened, E::devicesClosed, E::identityReply, E::catalogueEnded, E::watchdogExpired, E::pianoGone };
    // Rows: states as above; columns: events as above. "-" = no move.
    const char* expected[6][7] = {
        { "probing", "connecting", "-", "-", "-", "-", "-" },                                // idle
        { "probing", "connecting", "idle", "receiving the catalogue", "-", "-", "-" },       // probing
        { "-", "connecting", "idle", "receiving the catalogue", "-", "lost", "-" },          // connecting
        { "-", "-", "-", "receiving the catalogue", "identified", "lost", "-" },             // receiving
        { "-", "-", "-", "receiving the catalogue", "-", "-", "lost" },                      // identified
        { "-", "-", "-", "-", "-", "-", "-" },                                               // lost: final
    };
    for (int s = 0; s < 6; ++s)
        for (int e = 0; e < 7; ++e)
        {
            // nextLinkState gives an empty result when the event causes no move; it is printed
            // here as "-". The lost row has no move at all.
            const auto next = nextLinkState (states[s], events[e]);
            EXPECT_STREQ (next ? linkStateName (*next) : "-", expected[s][e]) << linkStateName (states[s]) << " event " << e;
        }
}
