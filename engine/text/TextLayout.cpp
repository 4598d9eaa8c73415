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

// Marks that close a phrase or a sentence: a line never starts with one, so each stays with the
// character before it.
bool closesPhrase(uint32_t cp) {
    switch (cp) {
        case ')': case ']': case '}': case ',': case '.': case '!': case '?': case ':': case ';': case '%':
        case 0x2019: case 0x201D:                            // ’ ”
        case 0x2026: case 0x2025:                            // … ‥
        case 0x3001: case 0x3002:                            // 、 。
        case 0x3009: case 0x300B: case 0x300D: case 0x300F:  // 〉 》 」 』
        case 0x3011: case 0x3015: case 0x3017: case 0x3019: case 0x301B:  // 】 〕 〗 〙 〛
        case 0x30FB:                                         // ・
        case 0xFF01: case 0xFF05: case 0xFF09: case 0xFF0C: case 0xFF0E:  // ！ ％ ） ， ．
        case 0xFF1A: case 0xFF1B: case 0xFF1E: case 0xFF1F:  // ： ； ＞ ？
        case 0xFF3D: case 0xFF5D: case 0xFF60: case 0xFF61: case 0xFF63: case 0xFF64:  // ］ ｝ ｠ ｡ ｣ ､
            return true;
        default:
            return false;
    }
}

// Marks that open a phrase: a line never ends with one, so each stays with the character after it.
bool opensPhrase(uint32_t cp) {
    switch (cp) {
        case '(': case '[': case '{':
        case 0x2018: case 0x201C:                            // ‘ “
        case 0x3008: case 0x300A: case 0x300C: case 0x300E:  // 〈 《 「 『
        case 0x3010: case 0x3014: case 0x3016: case 0x3018: case 0x301A:  // 【 〔 〖 〘 〚
        case 0xFF08: case 0xFF1C: case 0xFF3B: case 0xFF5B: case 0xFF5F: case 0xFF62:  // （ ＜ ［ ｛ ｟ ｢
            return true;
        default:
            return false;
    }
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

void wrapParagraph(const std::string& para, TTF_Font* font, int box, std::vector<std::string>& out) {
    std::string line;
    size_t lastBreak = 0;  // bytes of `line` that may end a line; 0 = no break point yet
    bool continuation = false;
    uint32_t prev = 0;  // the last character of `line`
    for (size_t i = 0; i < para.size();) {
        int len =
            std::min<int>(utf8SequenceLength(static_cast<unsigned char>(para[i])), static_cast<int>(para.size() - i));
        std::string ch = para.substr(i, len);
        uint32_t cp = decode(para, i, len);
        i += len;
        bool space = cp == ' ';
        if (space && line.empty() && continuation) continue;  // a wrapped line starts at its first word

        // May a line end between `prev` and this character?
        bool breakBefore = !line.empty() && (prev == ' ' || breaksAround(prev) || breaksAround(cp)) &&
                           !closesPhrase(cp) && !opensPhrase(prev);
        if (!line.empty() && textWidth(font, line + ch) > box) {
            if (space) {
                out.push_back(line);
                line.clear();
                lastBreak = 0;
                continuation = true;
                prev = 0;
                continue;
            }
            if (breakBefore || (lastBreak == 0 && !closesPhrase(cp))) {
                rtrimSpaces(line);
                out.push_back(line);
                line.clear();
            } else if (lastBreak > 0) {
                std::string head = line.substr(0, lastBreak);
                rtrimSpaces(head);
                out.push_back(head);
                line.erase(0, lastBreak);
                line.erase(
                    0, line.find_first_not_of(' ') == std::string::npos ? line.size() : line.find_first_not_of(' '));
            }
            // else: a closing mark after the line's only piece stays on it, past the box.
            lastBreak = 0;
            continuation = true;
        } else if (breakBefore) {
            lastBreak = line.size();
        }
        line += ch;
        prev = cp;
    }
    rtrimSpaces(line);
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

namespace {

// The code point of one whole UTF-8 character, or 0xFFFD when `ch` is not exactly one.
uint32_t onlyCodePoint(const std::string& ch) {
    if (ch.empty()) return 0xFFFD;
    const int len = utf8SequenceLength(static_cast<unsigned char>(ch[0]));
    return static_cast<size_t>(len) == ch.size() ? decode(ch, 0, len) : 0xFFFD;
}

}  // namespace

bool isClosingMark(const std::string& ch) {
    return closesPhrase(onlyCodePoint(ch));
}

bool isOpeningMark(const std::string& ch) {
    return opensPhrase(onlyCodePoint(ch));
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
