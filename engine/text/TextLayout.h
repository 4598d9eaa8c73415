// Cutting a text into lines and measuring it, the way text images are drawn.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/text/TextStyle.h"

typedef struct _TTF_Font TTF_Font;

namespace kite {

struct TextLine {
    std::string text;
    int width = 0;  // pixels
};

struct TextLayout {
    std::vector<TextLine> lines;
    int lineHeight = 0;  // distance between baselines
    int width = 0;       // the image width: the box width when wrapping, else the widest line
    int height = 0;      // lines * lineHeight
};

// Lines are cut at "\n" (an empty piece stays an empty line). With a box width they also wrap:
// between words at spaces (the spaces at a cut are dropped), on either side of a CJK character, and
// inside a word only when the word alone is wider than the box. A closing mark ("。", "，", "）", "」",
// "!" ...) never starts a line and an opening mark ("（", "「", "《" ...) never ends one: the cut moves
// back so the mark keeps its neighbour, and a mark after a line's only character stays past the box. An empty text has no lines and a
// zero size. Invalid UTF-8 bytes are kept as they are (the font shows them as missing glyphs).
TextLayout layOutText(const std::string& text, const TextStyle& style);
TextLayout layOutText(const std::string& text, TTF_Font* font, float boxWidth);

// Size of the image layOutText() would give; {0, 0} for an empty text or when no font exists.
Size measureText(const std::string& text, const TextStyle& style);

// The line-breaking rule's marks, for other layouts to follow it: `ch` is one UTF-8 character.
bool isClosingMark(const std::string& ch);
bool isOpeningMark(const std::string& ch);

// Number of bytes of the UTF-8 sequence starting with `lead` (1 for stray continuation bytes).
int utf8SequenceLength(unsigned char lead);

}  // namespace kite
