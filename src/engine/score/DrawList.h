#pragma once

#include <cstdint>
#include <vector>

namespace score
{
// The pictures a bar is drawn with, in the order of their image files.
enum class Glyph : uint8_t
{
    restBlock,
    wholeHead,
    hollowHead,
    filledHead,
    quarterRest,
    eighthRest,
    sixteenthRest,
    sharp,
    flat,
    natural,
    flagUp,
    flagDown,
    count
};

enum class DrawKind : uint8_t
{
    glyph, // the glyph's image scaled into the rectangle
    line,  // a 1-px line: the rectangle is exactly the pixels it covers
    beam   // a 5-px-thick beam: likewise
};

// One thing a bar's paint draws. The rectangle is in the bar component's
// coordinates; for lines and beams it is the filled area, so a picture is the
// same however often it is painted.
struct DrawItem
{
    DrawKind kind = DrawKind::glyph;
    Glyph glyph = Glyph::restBlock;
    int x = 0, y = 0, w = 0, h = 0;

    bool operator== (const DrawItem& o) const { return kind == o.kind && glyph == o.glyph && x == o.x && y == o.y && w == o.w && h == o.h; }
    bool operator!= (const DrawItem& o) const { return ! (*this == o); }
};

using DrawList = std::vector<DrawItem>;

inline DrawItem glyphItem (Glyph g, int x, int y, int w, int h) { return { DrawKind::glyph, g, x, y, w, h }; }
inline DrawItem verticalLine (int x, int y1, int y2) { return { DrawKind::line, Glyph::restBlock, x, y1, 1, y2 - y1 + 1 }; }
inline DrawItem horizontalLine (int x1, int x2, int y) { return { DrawKind::line, Glyph::restBlock, x1, y, x2 - x1 + 1, 1 }; }
inline DrawItem beamItem (int x1, int x2, int y) { return { DrawKind::beam, Glyph::restBlock, x1, y - 2, x2 - x1 + 1, 5 }; }
} // namespace score
