/*
 * Turns the small text lists inside table records into numbers, strings and pairs, and converts
 * seconds and scaled positions into integers. The list parsers walk the pieces and pass numeric
 * ones to leadingInt or leadingFloat, which never fail: unreadable text becomes 0. The conversions
 * clamp to the int range, because casting a larger value would be undefined.
 */
#include "zarnex/data/RecordText.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/Common.h"
#include "common/XTool.h"

namespace zx {

namespace {

// Hands the parser the text NUL-terminated: numbers are short, so a copy on the stack does.
template <class Parse>
auto parseTerminated(std::string_view s, Parse parse) {
    char small[64];
    // Strictly smaller leaves room for the terminator: 63 characters fit the buffer, 64 take the
    // heap copy.
    if (s.size() < sizeof small) {
        if (!s.empty()) std::memcpy(small, s.data(), s.size());  // an empty view may hold no pointer
        small[s.size()] = '\0';
        return parse(small);
    }
    std::string copy(s);
    return parse(copy.c_str());
}

}  // namespace

// Reads the number at the front and ignores what follows: "12abc" gives 12, while "abc" and an
// empty view give 0. "3000000000" is clamped to 2147483647.
int leadingInt(std::string_view s) {
    long v = parseTerminated(s, [](const char* c) { return std::strtol(c, nullptr, 10); });
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

float leadingFloat(std::string_view s) {
    float v = parseTerminated(s, [](const char* c) { return std::strtof(c, nullptr); });
    // strtof accepts "inf" and "nan" and overflows to infinity; all of these become 0 so they
    // cannot spread into later arithmetic.
    return std::isfinite(v) ? v : 0.0f;
}

// Returns the number of pieces found, even above `most`, which lets callers test for an exact
// count. Unfilled entries are empty views. The filled ones point into `text`, which must outlive
// them.
std::size_t splitPieces(std::string_view text, std::string_view separators, std::string_view* out, std::size_t most) {
    for (std::size_t i = 0; i < most; ++i) out[i] = {};
    std::size_t n = 0;
    forEachPiece(text, separators, [&](std::string_view piece) {
        if (n < most) out[n] = piece;
        ++n;
    });
    return n;
}

std::vector<std::string> parseStringList(std::string_view text, const char* separators) {
    std::vector<std::string> out;
    out.reserve(countPieces(text, separators));
    forEachPiece(text, separators, [&](std::string_view piece) { out.emplace_back(piece); });
    return out;
}

std::vector<int> parseIntList(std::string_view text, const char* separators) {
    std::vector<int> out;
    out.reserve(countPieces(text, separators));
    forEachPiece(text, separators, [&](std::string_view piece) { out.push_back(leadingInt(piece)); });
    return out;
}

std::vector<float> parseFloatList(std::string_view text, const char* separators) {
    std::vector<float> out;
    out.reserve(countPieces(text, separators));
    forEachPiece(text, separators, [&](std::string_view piece) { out.push_back(leadingFloat(piece)); });
    return out;
}

std::vector<IntPair> parseIntPairs(std::string_view text) {
    std::vector<IntPair> out;
    out.reserve(countPieces(text, ";"));
    forEachPiece(text, ";", [&](std::string_view piece) {
        std::string_view v[2];
        // A piece without any value adds no pair, while a lone "5" becomes {5, 0}.
        if (splitPieces(piece, ",", v, 2) == 0) return;
        out.push_back({leadingInt(v[0]), leadingInt(v[1])});
    });
    return out;
}

double dataFrameInterval() {
    double interval = Common::getAnimationInterval();
    // The fallback keeps secondsToFrames from dividing by zero when no positive interval is set.
    return interval > 0 ? interval : 1.0 / 60.0;
}

int secondsToFrames(float seconds) {
    if (!std::isfinite(seconds)) return 0;
    // Seconds come as floats (0.7 is 0.69999...): a small allowance keeps 0.7 s at 42 frames.
    double frames = static_cast<double>(seconds) / dataFrameInterval();
    if (frames >= 0) {
        frames = std::floor(frames + 1e-3);
        return frames > INT_MAX ? INT_MAX : static_cast<int>(frames);
    }
    frames = std::ceil(frames - 1e-3);
    // Keeps the sign of short negative times: -0.001 s would round to 0 frames but gives -1, while
    // -0.5 s gives -30 at 1/60 s.
    if (frames > -1) return -1;
    return frames < INT_MIN ? INT_MIN : static_cast<int>(frames);
}

// Rounds to the nearest integer, halves away from zero: 3 at scale 0.5 gives 2. A NaN or infinite
// product gives 0.
int roundScaled(float value, float scale) {
    double v = std::round(static_cast<double>(value) * scale);
    if (!std::isfinite(v)) return 0;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace zx
