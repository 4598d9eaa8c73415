#include "zarnex/platform/TextImageCheck.h"

#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"

namespace {

// Well-formed UTF-8: right lead and continuation bytes, no overlong forms, no surrogates.
bool wellFormedUtf8(const unsigned char* s) {
    while (*s) {
        unsigned c = *s;
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) return false;
        unsigned cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (int i = 1; i <= extra; ++i) {
            if ((s[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i] & 0x3F);
        }
        static const unsigned kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        s += extra + 1;
    }
    return true;
}

}  // namespace

bool textImageHasArea(const char* text) {
    if (!text) text = "";
    if (!wellFormedUtf8(reinterpret_cast<const unsigned char*>(text))) return false;
    // Without any font the answer cannot be known, and the text is let through.
    if (!kite::FontLibrary::shared().font("ArialMT", 4)) return true;
    kite::TextStyle style;
    style.font = "ArialMT";
    style.size = 4;
    kite::Size size = kite::measureText(text, style);
    return size.width * size.height > 0.0f;
}
