#pragma once

#include "link/PianoState.h"

#include <array>
#include <cstdint>
#include <optional>

// The piano's SysEx protocol: frame layout, the parameter rows shared by the
// encoder and the decoder, and the time-signature codes.
namespace sysex
{
constexpr std::array<uint8_t, 3> manufacturerId { 0x7D, 0x42, 0x57 }; // 0x7D: non-commercial use
constexpr uint8_t modelByte = 0x32;
constexpr int headerSize = 5;        // F0 MFR 32
constexpr int parameterFrameSize = 9; // F0 MFR 32 cmd sub value F7

namespace cmd
{
constexpr uint8_t voice = 0x00, style = 0x01, keyboard = 0x02, volume = 0x03, panel05 = 0x05, tempo = 0x07,
                  part08 = 0x08, effects = 0x09, meter = 0x0B, report0D = 0x0D, catalogue = 0x0E, setting0F = 0x0F,
                  curveValue = 0x10, keyEcho = 0x11, curveBlock = 0x12, powerOff = 0x13, handshake = 0x14,
                  recordEvent = 0x15, partFeatures = 0x16, globalFeatures = 0x17;
}

// How a value crosses the wire for the rows that share one shape.
enum class Form : uint8_t
{
    plain,      // v
    plusOne,    // v + 1
    plus64,     // v + 64 (signed settings)
    eqGain,     // v + 64, limited to 52..76 when sent
    slotSent,   // the block's slot is sent, not the argument
    selectedCurve, // the stored selected curve + 1
    meter,      // time-signature code <-> wire byte
    zero,       // always 0
};

enum class Page : uint8_t { none, voice, global };

struct Row
{
    ParameterId id;
    uint8_t command, sub;
    Form form;
    Page page;
    bool decoded; // false: send-only (id 65 shares 05 00 with id 64)
};

// Rows with one command, one subcommand and one value byte. Voices, the
// 14-bit numbers, the keyboard mode, 0F, 13 and the feature reports are
// handled apart.
constexpr Row rows[] = {
    { 5, cmd::keyboard, 0x01, Form::plusOne, Page::voice, true },
    { 70, cmd::keyboard, 0x02, Form::plusOne, Page::none, true },
    { 6, cmd::volume, 0x00, Form::plain, Page::voice, true },
    { 7, cmd::volume, 0x01, Form::plain, Page::voice, true },
    { 8, cmd::volume, 0x02, Form::plain, Page::voice, true },
    { 71, cmd::volume, 0x03, Form::plain, Page::none, true },
    { 79, cmd::volume, 0x04, Form::plain, Page::none, true },
    { 80, cmd::part08, 0x00, Form::plus64, Page::global, true },
    { 27, cmd::part08, 0x01, Form::plus64, Page::voice, true },
    { 30, cmd::part08, 0x02, Form::plus64, Page::voice, true },
    { 33, cmd::part08, 0x03, Form::plus64, Page::voice, true },
    { 21, cmd::part08, 0x04, Form::plus64, Page::voice, true },
    { 22, cmd::part08, 0x05, Form::plus64, Page::voice, true },
    { 23, cmd::part08, 0x06, Form::plus64, Page::voice, true },
    { 24, cmd::part08, 0x07, Form::plus64, Page::voice, true },
    { 25, cmd::part08, 0x08, Form::plus64, Page::voice, true },
    { 26, cmd::part08, 0x09, Form::plus64, Page::voice, true },
    { 84, cmd::part08, 0x0A, Form::selectedCurve, Page::global, true },
    { 81, cmd::part08, 0x0B, Form::plain, Page::global, true },
    { 44, cmd::effects, 0x00, Form::plain, Page::global, true },
    { 49, cmd::effects, 0x01, Form::plain, Page::global, true },
    { 46, cmd::effects, 0x02, Form::plain, Page::voice, true },
    { 51, cmd::effects, 0x03, Form::plain, Page::voice, true },
    { 47, cmd::effects, 0x04, Form::plain, Page::voice, true },
    { 52, cmd::effects, 0x05, Form::plain, Page::voice, true },
    { 45, cmd::effects, 0x06, Form::plain, Page::voice, true },
    { 50, cmd::effects, 0x07, Form::plain, Page::voice, true },
    { 54, cmd::effects, 0x08, Form::eqGain, Page::global, true },
    { 56, cmd::effects, 0x09, Form::eqGain, Page::global, true },
    { 55, cmd::effects, 0x0A, Form::plain, Page::global, true },
    { 57, cmd::effects, 0x0B, Form::plain, Page::global, true },
    { 64, cmd::panel05, 0x00, Form::slotSent, Page::none, true },
    { 65, cmd::panel05, 0x00, Form::zero, Page::none, false },
    { 66, cmd::panel05, 0x01, Form::slotSent, Page::none, true },
    { 62, cmd::panel05, 0x02, Form::plain, Page::none, true },
    { 60, cmd::panel05, 0x03, Form::slotSent, Page::none, true },
    { 63, cmd::panel05, 0x04, Form::plusOne, Page::none, true }, // reported, never stored
    { 67, cmd::panel05, 0x05, Form::slotSent, Page::none, true },
    { 68, cmd::panel05, 0x06, Form::slotSent, Page::none, true },
    { 61, cmd::panel05, 0x07, Form::slotSent, Page::none, true },
    { 77, cmd::meter, 0x00, Form::plain, Page::none, true },
    { 76, cmd::meter, 0x02, Form::meter, Page::none, true },
};

const Row* rowForId (ParameterId id) noexcept;
const Row* rowForReport (uint8_t command, uint8_t sub) noexcept;

// Time signatures: code 0..11 <-> wire byte (low nibble beats, bits 4-6 note value).
constexpr std::array<uint8_t, 12> meterBytes { 0x12, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x33, 0x36, 0x37, 0x39, 0x3C };
int meterByteForCode (int code) noexcept;     // codes outside 0..11 pass unchanged
int meterCodeForByte (int wireByte) noexcept; // unknown bytes give 0

// The mode id (0..4) a keyboard-mode byte shows, if any.
std::optional<int> modeIdOf (uint8_t modeByte) noexcept;

constexpr uint8_t chordBits = 0x1C, chordOn = 0x0C, twinBit = 0x40;
} // namespace sysex
