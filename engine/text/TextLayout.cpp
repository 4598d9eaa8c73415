/*
 * Cuts a text into lines and measures them. layOutText() splits at line breaks, passes each
 * paragraph through wrapParagraph() when there is a box, and measures the resulting pieces. The
 * overload for a style only picks the font, and measureText() reduces the layout to its size.
 * Positions are byte offsets, moved by whole UTF-8 sequences so that a valid character is never
 * split.
 */
#include "engine/text/TextLayout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/text/FontLibrary.h"

namespace kite {

namespace {

// Code point of the sequence at s[i..i+len), or 0xFFFD when it is malformed.
uint32_t decode(const std::string& s, size_t i, int len) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    if (len == 1) return b(0) < 0x80 ? b(0) : 0xFFFD;
    // The mask keeps the payload bits of the lead byte: 0x0F for three bytes. E5 AD 97 gives 5,
    // then 0x2D and 0x17 are shifted in, which makes 0x5B57.
    uint32_t cp = b(0) & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    return cp;
}

// Characters after which, or before which, a line may end without a space: CJK ideographs, kana,
// hangul and the full-width punctuation around them.
bool breaksAround(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Measures the string as a whole, because kerning makes it differ from the sum of its characters.
// A failed measurement counts as 0.
int textWidth(TTF_Font* font, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

void rtrimSpaces(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

// Fills lines greedily, one character at a time. When the next character does not fit, the line is
// cut before it or at the last break point, and the rest starts the next line. Each step measures
// the whole line again.
void wrapParagraph(const std::string& para, TTF_Font* font, int box, std::vector<std::string>& out) {
    std::string line;
    size_t lastBreak = 0;  // bytes of `line` that may end a line; 0 = no break point yet
    bool continuation = false;
    for (size_t i = 0; i < para.size();) {
        int len =
            std::min<int>(utf8SequenceLength(static_cast<unsigned char>(para[i])), static_cast<int>(para.size() - i));
        std::string ch = para.substr(i, len);
        uint32_t cp = decode(para, i, len);
        i += len;
        bool space = cp == ' ';
        // Spaces at the start of the paragraph itself are kept, as `continuation` is still false
        // there.
        if (space && line.empty() && continuation) continue;  // a wrapped line starts at its first word

        // The first character of a line is accepted unmeasured, so one wider than the box gets a
        // line of its own instead of leaving an empty line before it.
        if (!line.empty() && textWidth(font, line + ch) > box) {
            if (space) {
                out.push_back(line);
                line.clear();
                lastBreak = 0;
                continuation = true;
                continue;
            }
            // Cuts right before this character: either it allows a break, or the line is one long
            // word with no break point.
            if (breaksAround(cp) || lastBreak == 0) {
                rtrimSpaces(line);
                out.push_back(line);
                line.clear();
            } else {
                // With "hello wor" and an "l" that does not fit, lastBreak is 6: "hello" is put
                // out, "wor" stays and becomes "worl" below.
                std::string head = line.substr(0, lastBreak);
                rtrimSpaces(head);
                out.push_back(head);
                line.erase(0, lastBreak);
                line.erase(
                    0, line.find_first_not_of(' ') == std::string::npos ? line.size() : line.find_first_not_of(' '));
            }
            // The offset belonged to the line just cut, and what was carried over holds no break
            // point.
            lastBreak = 0;
            continuation = true;
        }
        line += ch;
        if (space || breaksAround(cp)) lastBreak = line.size();
    }
    rtrimSpaces(line);
    // An empty paragraph still gives one empty line, but nothing is added when a wrapped one has
    // no text left.
    if (!line.empty() || !continuation) out.push_back(line);
}

}  // namespace

// The result is at least 1, which keeps the loop in wrapParagraph() moving through invalid bytes.
int utf8SequenceLength(unsigned char lead) {
    if (lead < 0xC0) return 1;  // ASCII or a stray continuation byte
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    return 1;
}

TextLayout layOutText(const std::string& text, TTF_Font* font, float boxWidth) {
    TextLayout layout;
    if (!font || text.empty()) return layout;
    layout.lineHeight = std::max(TTF_FontLineSkip(font), TTF_FontHeight(font));
    int box = boxWidth > 0 ? std::max(1, static_cast<int>(std::ceil(boxWidth))) : 0;

    std::vector<std::string> pieces;
    size_t start = 0;
    // Runs once more after a final line break, so "a\n" gives "a" and an empty line.
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Accepts "\r\n" line ends.
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (box > 0) {
            wrapParagraph(para, font, box, pieces);
        } else {
            pieces.push_back(para);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }

    int widest = 0;
    for (std::string& piece : pieces) {
        int w = textWidth(font, piece);
        widest = std::max(widest, w);
        layout.lines.push_back({std::move(piece), w});
    }
    layout.width = box > 0 ? box : widest;
    layout.height = static_cast<int>(layout.lines.size()) * layout.lineHeight;
    return layout;
}

TextLayout layOutText(const std::string& text, const TextStyle& style) {
    if (text.empty()) return {};
    TTF_Font* font = FontLibrary::shared().font(style.font, static_cast<int>(std::lround(style.size)));
    return layOutText(text, font, style.boxWidth);
}

Size measureText(const std::string& text, const TextStyle& style) {
    TextLayout layout = layOutText(text, style);
    return Size(static_cast<float>(layout.width), static_cast<float>(layout.height));
}

}  // namespace kite
