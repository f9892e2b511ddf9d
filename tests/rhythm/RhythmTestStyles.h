#pragma once

#include "rhythm/RhythmEngine.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace rhythmtest
{
// One drum event of a test pattern: a note-on (velocity > 0) or note-off.
struct Hit
{
    uint32_t tick;
    int note;
    int velocity;
};

// A format-1 style file as the program's styles are made: a conductor with
// tempo and time signature at tick 0 and a drum track on channel 10.
std::vector<uint8_t> styleFile (std::initializer_list<Hit> hits, int bpm = 120, int division = 120,
                                int numerator = 4);

// Four files that stay alive as long as the set.
struct StyleSet
{
    std::vector<uint8_t> files[4];
    rhythm::StyleFile table[4];

    StyleSet (std::vector<uint8_t> a, std::vector<uint8_t> fill, std::vector<uint8_t> b, std::vector<uint8_t> ending);
};

// Drives an engine pass by pass on an ideal clock, taking every note-on the
// way the page's drain does, so a test sees each hit with its due time.
struct PassDriver
{
    struct Heard
    {
        int note;
        int velocity;
        double dueTicks; // due time in ticks of the engine's tempo from the first pass
        int pass;
    };

    explicit PassDriver (rhythm::RhythmEngine& e) : engine (e) {}

    // One pass; false once the ending has played out.
    bool pass();
    // Passes until the grid reaches the given tick (or the rhythm ends).
    void runUntilTick (double tick);

    double gridTicks() const { return gridMs / engine.getTickLengthMs(); }

    rhythm::RhythmEngine& engine;
    rhythm::DrumNoteSlots slots;
    std::vector<Heard> heard;
    static constexpr double kOriginMs = 1000.0; // due times are offset by this: 0 is the clock's own start
    double gridMs = 0.0;
    int passes = 0;
};
} // namespace rhythmtest
