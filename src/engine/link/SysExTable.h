#pragma once

#include "state/PianoState.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// The piano's SysEx protocol: frame layout, every parameter row (read by the
// encoder, the decoder and the recorder), and the time-signature codes.
// Pure functions and data: safe on any thread.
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

// Where the value sits in the frame (the bytes after the command).
enum class Shape : uint8_t
{
    subValue,     // sub v
    partNumber,   // (hi | part bits) lo: a voice number 0..4095; `sub` holds the part bits
    number14,     // hi lo: 0..16383
    valueFirst,   // v 00 when sent, v when reported
    keyboardMode, // 00 m: the keyboard-mode byte, which the link keeps itself
    features,     // d1 .. d6
};

// How a value crosses the wire.
enum class Form : uint8_t
{
    plain,         // v
    plusOne,       // v + 1
    plus64,        // v + 64 (signed settings)
    eqGain,        // v + 64, limited to 52..76 when sent
    slotSent,      // the block's slot is sent, not the argument
    selectedCurve, // the stored selected curve + 1
    meter,         // time-signature code <-> wire byte
    zero,          // always 0
};

enum class Page : uint8_t { none, voice, global };

// What a row is used for.
enum Use : uint8_t
{
    sent = 1,    // sendParameter makes this frame
    decoded = 2, // a report of this shape decodes to the id
    stored = 4,  // the decoded value goes into the id's slot
    all = sent | decoded | stored,
};

struct Row
{
    ParameterId id;
    uint8_t command, sub;
    Shape shape;
    Form form;
    Page page;
    uint8_t use;
};

inline constexpr Row rows[] = {
    { 9, cmd::voice, 0x00, Shape::partNumber, Form::plain, Page::voice, all },
    { 13, cmd::voice, 0x20, Shape::partNumber, Form::plain, Page::voice, all },
    { 17, cmd::voice, 0x40, Shape::partNumber, Form::plain, Page::voice, all },
    { 58, cmd::style, 0x00, Shape::number14, Form::plain, Page::none, all },
    { 78, cmd::tempo, 0x00, Shape::number14, Form::plain, Page::none, all },

    // The keyboard mode: one report, six ways to change it (see MidiLink).
    { 0, cmd::keyboard, 0x00, Shape::keyboardMode, Form::plain, Page::none, all },
    { 1, cmd::keyboard, 0x00, Shape::keyboardMode, Form::plain, Page::none, sent },
    { 2, cmd::keyboard, 0x00, Shape::keyboardMode, Form::plain, Page::none, sent },
    { 3, cmd::keyboard, 0x00, Shape::keyboardMode, Form::plain, Page::none, sent },
    { 4, cmd::keyboard, 0x00, Shape::keyboardMode, Form::plain, Page::none, sent },
    { 69, cmd::keyboard, 0x00, Shape::keyboardMode, Form::plain, Page::none, sent },

    { 5, cmd::keyboard, 0x01, Shape::subValue, Form::plusOne, Page::voice, all },
    { 70, cmd::keyboard, 0x02, Shape::subValue, Form::plusOne, Page::none, all },
    { 6, cmd::volume, 0x00, Shape::subValue, Form::plain, Page::voice, all },
    { 7, cmd::volume, 0x01, Shape::subValue, Form::plain, Page::voice, all },
    { 8, cmd::volume, 0x02, Shape::subValue, Form::plain, Page::voice, all },
    { 71, cmd::volume, 0x03, Shape::subValue, Form::plain, Page::none, all },
    { 79, cmd::volume, 0x04, Shape::subValue, Form::plain, Page::none, all },

    { 64, cmd::panel05, 0x00, Shape::subValue, Form::slotSent, Page::none, all },
    { 65, cmd::panel05, 0x00, Shape::subValue, Form::zero, Page::none, sent }, // shares 05 00 with 64
    { 66, cmd::panel05, 0x01, Shape::subValue, Form::slotSent, Page::none, all },
    { 62, cmd::panel05, 0x02, Shape::subValue, Form::plain, Page::none, all },
    { 60, cmd::panel05, 0x03, Shape::subValue, Form::slotSent, Page::none, all },
    { 63, cmd::panel05, 0x04, Shape::subValue, Form::plusOne, Page::none, sent | decoded }, // reported, never stored
    { 67, cmd::panel05, 0x05, Shape::subValue, Form::slotSent, Page::none, all },
    { 68, cmd::panel05, 0x06, Shape::subValue, Form::slotSent, Page::none, all },
    { 61, cmd::panel05, 0x07, Shape::subValue, Form::slotSent, Page::none, all },

    { 80, cmd::part08, 0x00, Shape::subValue, Form::plus64, Page::global, all },
    { 27, cmd::part08, 0x01, Shape::subValue, Form::plus64, Page::voice, all },
    { 30, cmd::part08, 0x02, Shape::subValue, Form::plus64, Page::voice, all },
    { 33, cmd::part08, 0x03, Shape::subValue, Form::plus64, Page::voice, all },
    { 21, cmd::part08, 0x04, Shape::subValue, Form::plus64, Page::voice, all },
    { 22, cmd::part08, 0x05, Shape::subValue, Form::plus64, Page::voice, all },
    { 23, cmd::part08, 0x06, Shape::subValue, Form::plus64, Page::voice, all },
    { 24, cmd::part08, 0x07, Shape::subValue, Form::plus64, Page::voice, all },
    { 25, cmd::part08, 0x08, Shape::subValue, Form::plus64, Page::voice, all },
    { 26, cmd::part08, 0x09, Shape::subValue, Form::plus64, Page::voice, all },
    { 84, cmd::part08, 0x0A, Shape::subValue, Form::selectedCurve, Page::global, all },
    { 81, cmd::part08, 0x0B, Shape::subValue, Form::plain, Page::global, all },

    { 44, cmd::effects, 0x00, Shape::subValue, Form::plain, Page::global, all },
    { 49, cmd::effects, 0x01, Shape::subValue, Form::plain, Page::global, all },
    { 46, cmd::effects, 0x02, Shape::subValue, Form::plain, Page::voice, all },
    { 51, cmd::effects, 0x03, Shape::subValue, Form::plain, Page::voice, all },
    { 47, cmd::effects, 0x04, Shape::subValue, Form::plain, Page::voice, all },
    { 52, cmd::effects, 0x05, Shape::subValue, Form::plain, Page::voice, all },
    { 45, cmd::effects, 0x06, Shape::subValue, Form::plain, Page::voice, all },
    { 50, cmd::effects, 0x07, Shape::subValue, Form::plain, Page::voice, all },
    { 54, cmd::effects, 0x08, Shape::subValue, Form::eqGain, Page::global, all },
    { 56, cmd::effects, 0x09, Shape::subValue, Form::eqGain, Page::global, all },
    { 55, cmd::effects, 0x0A, Shape::subValue, Form::plain, Page::global, all },
    { 57, cmd::effects, 0x0B, Shape::subValue, Form::plain, Page::global, all },

    { 77, cmd::meter, 0x00, Shape::subValue, Form::plain, Page::none, all },
    { 76, cmd::meter, 0x02, Shape::subValue, Form::meter, Page::none, all },

    // Reports the piano sends and the program only notes.
    { 36, cmd::report0D, 0x00, Shape::subValue, Form::plain, Page::none, decoded },
    { 37, cmd::report0D, 0x01, Shape::subValue, Form::plain, Page::none, decoded },
    { 38, cmd::report0D, 0x02, Shape::subValue, Form::plain, Page::none, decoded },
    { 39, cmd::report0D, 0x03, Shape::subValue, Form::plain, Page::none, decoded },
    { 40, cmd::report0D, 0x04, Shape::subValue, Form::plain, Page::none, decoded },
    { 41, cmd::report0D, 0x05, Shape::subValue, Form::plain, Page::none, decoded },
    { 42, cmd::report0D, 0x06, Shape::subValue, Form::plain, Page::none, decoded },
    { 43, cmd::report0D, 0x07, Shape::subValue, Form::plain, Page::none, decoded },

    { 82, cmd::setting0F, 0x00, Shape::valueFirst, Form::plain, Page::global, all },
    { 85, cmd::powerOff, 0x00, Shape::valueFirst, Form::plain, Page::global, all },

    { pid::partFeatureReport, cmd::partFeatures, 0x00, Shape::features, Form::plain, Page::none, decoded },
    { pid::globalFeatureReport, cmd::globalFeatures, 0x00, Shape::features, Form::plain, Page::none, decoded },
};

// The row sendParameter uses for an id, if it sends anything.
const Row* rowForId (ParameterId id) noexcept;

// The row a report decodes by; `d` points at the command, `size` counts the
// command and the bytes after it (without F7). A frame too short for its row
// decodes to nothing.
const Row* rowForReport (const uint8_t* d, size_t size) noexcept;

// The three bytes after the header: command and two data bytes, each
// reduced to 8 bits (the sender keeps 7). `stored` is what slotSent and
// selectedCurve rows send in place of the argument.
std::array<uint8_t, 3> encode (const Row& row, int value, int stored) noexcept;

// The value a report carries, as the slot and the pages take it.
int decodedValue (const Row& row, const uint8_t* d) noexcept;

// The value byte as it came on the wire, as the recorder takes it.
uint8_t wireValue (const Row& row, const uint8_t* d) noexcept;

// What a frame from the piano gives the recorder: its id and wire value byte,
// from the frame alone. Keyboard-mode and feature reports give nothing.
struct RecorderReport
{
    ParameterId id;
    uint8_t value;
};
std::optional<RecorderReport> recorderReport (const uint8_t* d, size_t size) noexcept;

// How the recorder keeps an id: one or more channel messages on channels
// 4-6 (main, split, layer) or 16 (equaliser).
enum class RecordAs : uint8_t
{
    controller,    // (status, controller, v)
    programChange, // (status, v, 0)
    fineTuning,    // registered parameter 1 set by data entry: three controllers
};

struct RecorderRow
{
    ParameterId id;
    uint8_t status, controller;
    RecordAs as;
};

inline constexpr RecorderRow recorderRows[] = {
    { 6, 0xB3, 7, RecordAs::controller },       { 7, 0xB4, 7, RecordAs::controller },
    { 8, 0xB5, 7, RecordAs::controller },       { 10, 0xB3, 0, RecordAs::controller },
    { 14, 0xB4, 0, RecordAs::controller },      { 18, 0xB5, 0, RecordAs::controller },
    { 11, 0xB3, 32, RecordAs::controller },     { 15, 0xB4, 32, RecordAs::controller },
    { 19, 0xB5, 32, RecordAs::controller },     { 12, 0xC3, 0, RecordAs::programChange },
    { 16, 0xC4, 0, RecordAs::programChange },   { 20, 0xC5, 0, RecordAs::programChange },
    { 24, 0xB3, 10, RecordAs::controller },     { 25, 0xB4, 10, RecordAs::controller },
    { 26, 0xB5, 10, RecordAs::controller },     { 27, 0xB3, 0, RecordAs::fineTuning },
    { 30, 0xB4, 0, RecordAs::fineTuning },      { 33, 0xB5, 0, RecordAs::fineTuning },
    { 44, 0xB3, 80, RecordAs::controller },     { 49, 0xB3, 81, RecordAs::controller },
    { 46, 0xB3, 91, RecordAs::controller },     { 47, 0xB4, 91, RecordAs::controller },
    { 45, 0xB5, 91, RecordAs::controller },     { 51, 0xB3, 93, RecordAs::controller },
    { 52, 0xB4, 93, RecordAs::controller },     { 50, 0xB5, 93, RecordAs::controller },
    { 54, 0xBF, 54, RecordAs::controller },     { 55, 0xBF, 55, RecordAs::controller },
    { 56, 0xBF, 56, RecordAs::controller },     { 57, 0xBF, 57, RecordAs::controller },
};

const RecorderRow* recorderRowFor (ParameterId id) noexcept;

// Time signatures: code 0..11 <-> wire byte (low nibble beats, bits 4-6 note value).
constexpr std::array<uint8_t, 12> meterBytes { 0x12, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x33, 0x36, 0x37, 0x39, 0x3C };
int meterByteForCode (int code) noexcept;     // codes outside 0..11 pass unchanged
int meterCodeForByte (int wireByte) noexcept; // unknown bytes give 0

// The mode id (0..4) a keyboard-mode byte shows, if any.
std::optional<int> modeIdOf (uint8_t modeByte) noexcept;

constexpr uint8_t chordBits = 0x1C, chordOn = 0x0C, twinBit = 0x40;
} // namespace sysex
