/*
 * Names the built-in rhythm styles, gives each one a listed tempo, and builds the table of their
 * embedded MIDI files. The table holds four files per style, so style s's files start at index 4 *
 * s. Each file sits in the slot that RhythmEngine::loadStyle reads as the matching pattern.
 */
#include "rhythm/RhythmShared.h"

#include <EmbeddedResources.h>
#include <juce_core/juce_core.h>

namespace rhythm
{
const char* styleLabel (int style) noexcept
{
    static const char* const labels[kStyleCount] = {
        "8 Beat", "80\xe2\x80\x99s Pop Rock", "8 Beat Country", "8 Beat Rock", "16 Beat", "16 Beat Funk", "Big Band",
        "Shuffle", "Bossa Nova", "Blues", "Disco", "Rock 1", "Rock 2", "Jazz Pop", "Funky", "Love Song", "Rock 3",
        "Rock n Roll", "Smooth Jazz", "Swing",
    };
    // An index outside 0..kStyleCount-1 gets an empty label instead of reading past the array.
    return style >= 0 && style < kStyleCount ? labels[style] : "";
}

int32_t styleListedTempo (int style) noexcept
{
    // Style 8 lists 90 bpm, style 13 lists 110, and every other style lists 120.
    return style == 8 ? 90 : style == 13 ? 110 : 120;
}
} // namespace rhythm


// Expands to one style's four files in the order A, F, B, E. That order matches the engine's
// pattern numbers 0 A, 1 fill, 2 B and 3 ending.
#define BRAMWELTON_STYLE(id)                                                                                     \
    rhythm::StyleFile { EmbeddedResources::id##A_mid, (uint32_t) EmbeddedResources::id##A_midSize },              \
        rhythm::StyleFile { EmbeddedResources::id##F_mid, (uint32_t) EmbeddedResources::id##F_midSize },          \
        rhythm::StyleFile { EmbeddedResources::id##B_mid, (uint32_t) EmbeddedResources::id##B_midSize },          \
        rhythm::StyleFile { EmbeddedResources::id##E_mid, (uint32_t) EmbeddedResources::id##E_midSize }

// There are twenty styles here, making eighty entries in style order.
const std::array<rhythm::StyleFile, rhythm::kStyleFiles> RhythmStyleTable = { {
    BRAMWELTON_STYLE (_8Beat),      BRAMWELTON_STYLE (_80sPopRock), BRAMWELTON_STYLE (_8BeatCountry),
    BRAMWELTON_STYLE (_8BeatRock),  BRAMWELTON_STYLE (_16Beat),     BRAMWELTON_STYLE (_16BeatFunk),
    BRAMWELTON_STYLE (BigBand),     BRAMWELTON_STYLE (BlueHawaii),  BRAMWELTON_STYLE (BossaNova),
    BRAMWELTON_STYLE (CoolBlues),   BRAMWELTON_STYLE (Disco),       BRAMWELTON_STYLE (HardRock),
    BRAMWELTON_STYLE (HeartBeat),   BRAMWELTON_STYLE (JazzPop),     BRAMWELTON_STYLE (KoolShuffle),
    BRAMWELTON_STYLE (LoveSong),    BRAMWELTON_STYLE (Rock1),       BRAMWELTON_STYLE (RocknRoll),
    BRAMWELTON_STYLE (SmoothJazz),  BRAMWELTON_STYLE (SwinginBlues),
} };
#undef BRAMWELTON_STYLE
