#pragma once

#include <cstdint>
#include <optional>

// The states of the link to the piano and the moves between them, in one
// table. MidiLink::enter does what each state needs on entry.
//
//   idle --probeOpened--> probing --identityReply--> receivingCatalogue
//   idle/probing/connecting --connectOpened--> connecting --identityReply--> receivingCatalogue
//   probing/connecting --devicesClosed--> idle
//   receivingCatalogue --catalogueEnded--> identified --identityReply--> receivingCatalogue
//   connecting/receivingCatalogue --watchdogExpired--> lost
//   identified --pianoGone--> lost (final)
//
// The settings sync and the user-curve upload run while identified, on
// counters of their own (MidiLinkSync.cpp): 100 ms ticks from the sync's
// start, the presence check still made, given up when the piano falls silent.
enum class LinkState : uint8_t
{
    idle,               // nothing open
    probing,            // a device open and asked who it is; no timer
    connecting,         // the player's device asked; 500 ms ticks, watchdog
    receivingCatalogue, // the piano answered; 10 ms ticks, watchdog, acknowledgements
    identified,         // sending enabled; 2000 ms presence check
    lost,               // window disabled until the program restarts
};

enum class LinkEvent : uint8_t
{
    probeOpened,     // the probe opened a device and asked it
    connectOpened,   // connect opened the player's device and asked it
    devicesClosed,   // a probe or connect gave up and closed what was open
    identityReply,   // 0E 00
    catalogueEnded,  // 0E 7F
    watchdogExpired, // 50 ticks without a frame of the handshake
    pianoGone,       // the piano's output is no longer listed
};

// The state an event leads to, or nothing when the event changes nothing there.
constexpr std::optional<LinkState> nextLinkState (LinkState s, LinkEvent e) noexcept
{
    using S = LinkState;
    using E = LinkEvent;
    switch (e)
    {
        case E::probeOpened:
            return s == S::idle || s == S::probing ? std::optional<S> (S::probing) : std::nullopt;
        case E::connectOpened:
            return s == S::idle || s == S::probing || s == S::connecting ? std::optional<S> (S::connecting) : std::nullopt;
        case E::devicesClosed:
            return s == S::probing || s == S::connecting ? std::optional<S> (S::idle) : std::nullopt;
        case E::identityReply:
            return s == S::probing || s == S::connecting || s == S::receivingCatalogue || s == S::identified
                       ? std::optional<S> (S::receivingCatalogue)
                       : std::nullopt;
        case E::catalogueEnded:
            return s == S::receivingCatalogue ? std::optional<S> (S::identified) : std::nullopt;
        case E::watchdogExpired:
            return s == S::connecting || s == S::receivingCatalogue ? std::optional<S> (S::lost) : std::nullopt;
        case E::pianoGone:
            return s == S::identified ? std::optional<S> (S::lost) : std::nullopt;
    }
    return std::nullopt;
}

// The link's timer period in a state, in ms; 0: no timer.
constexpr int timerPeriodFor (LinkState s) noexcept
{
    switch (s)
    {
        case LinkState::connecting:         return 500;
        case LinkState::receivingCatalogue: return 10;
        case LinkState::identified:         return 2000;
        case LinkState::idle:
        case LinkState::probing:
        case LinkState::lost:               return 0;
    }
    return 0;
}

// The states in which 50 ticks without a handshake frame lose the piano.
constexpr bool watchdogRuns (LinkState s) noexcept
{
    return s == LinkState::connecting || s == LinkState::receivingCatalogue;
}

// The states in which each tick checks that the piano's output is listed.
constexpr bool checksPresence (LinkState s) noexcept
{
    return s == LinkState::identified;
}

// The states in which the probe may close what is open and try another device.
constexpr bool mayProbe (LinkState s) noexcept
{
    return s == LinkState::idle || s == LinkState::probing;
}

constexpr const char* linkStateName (LinkState s) noexcept
{
    switch (s)
    {
        case LinkState::idle:               return "idle";
        case LinkState::probing:            return "probing";
        case LinkState::connecting:         return "connecting";
        case LinkState::receivingCatalogue: return "receiving the catalogue";
        case LinkState::identified:         return "identified";
        case LinkState::lost:               return "lost";
    }
    return "?";
}
