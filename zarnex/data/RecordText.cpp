/*
 * Turns the text and time columns of the tables into numbers and lists. The list parsers split the
 * text and pass each piece to the leading-number functions, so a malformed piece becomes 0 instead
 * of an error. Results that do not fit an int are clamped, and non-finite ones become 0.
 */
#include "zarnex/data/RecordText.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "common/Common.h"
#include "common/XTool.h"

namespace zx {

int leadingInt(const std::string& s) {
    long v = std::strtol(s.c_str(), nullptr, 10);
    // Matters where long is wider than int; strtol itself already clamps to the range of long.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

float leadingFloat(const std::string& s) {
    float v = std::strtof(s.c_str(), nullptr);
    // Rejects "inf" and "nan" as well as overflow such as "1e50".
    return std::isfinite(v) ? v : 0.0f;
}

std::vector<std::string> parseStringList(const std::string& text, const char* separators) {
    return XTool::split(text, separators);
}

std::vector<int> parseIntList(const std::string& text, const char* separators) {
    std::vector<int> out;
    for (const auto& piece : XTool::split(text, separators)) out.push_back(leadingInt(piece));
    return out;
}

std::vector<float> parseFloatList(const std::string& text, const char* separators) {
    std::vector<float> out;
    for (const auto& piece : XTool::split(text, separators)) out.push_back(leadingFloat(piece));
    return out;
}

std::vector<IntPair> parseIntPairs(const std::string& text) {
    std::vector<IntPair> out;
    for (const auto& piece : XTool::split(text, ";")) {
        std::vector<int> v = parseIntList(piece);
        // A piece holding just a comma has no values and adds no pair.
        if (v.empty()) continue;
        out.push_back({v[0], v.size() > 1 ? v[1] : 0});
    }
    return out;
}

double dataFrameInterval() {
    double interval = Common::getAnimationInterval();
    // The fallback keeps the division in secondsToFrames() valid when no positive interval is set.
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
    // At 60 frames a second, -0.005 s is -0.3 frames, which ceil brings to 0; returning -1 keeps
    // it negative. -1 s gives -60.
    if (frames > -1) return -1;
    return frames < INT_MIN ? INT_MIN : static_cast<int>(frames);
}

int roundScaled(float value, float scale) {
    // Multiplies in double, so the product of two large floats does not overflow before it is
    // clamped.
    double v = std::round(static_cast<double>(value) * scale);
    if (!std::isfinite(v)) return 0;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace zx
