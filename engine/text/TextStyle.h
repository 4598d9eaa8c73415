// How a text is drawn: font, size, wrap box, alignment and colour.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace kite {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    std::string font = "STHeitiJ-Medium";  // any name: see FontLibrary
    float size = 26;                       // pixel size (design units)
    // > 0: lines wrap to this width and the image is this wide, lines aligned inside it.
    // <= 0: no wrapping; the image is as wide as the widest line.
    float boxWidth = 0;
    TextAlign align = TextAlign::Left;
    Color4 color;  // straight alpha

    bool sameLayout(const TextStyle& o) const {
        return font == o.font && size == o.size && boxWidth == o.boxWidth && align == o.align;
    }
};

}  // namespace kite
