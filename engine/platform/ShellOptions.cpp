/*
 * Decides which frames get a screenshot and turns the text of the list and size options into
 * numbers. Both readers work in locals and store the result only once the whole value is accepted,
 * so a rejected value leaves the caller's variables untouched.
 */
#include "engine/platform/ShellOptions.h"

#include "engine/base/CommandLine.h"

namespace kite {

bool ShellOptions::wantsShot(long frame) const {
    // Zero turns the interval off, and testing it first also keeps the modulo from dividing by
    // zero.
    if (shotEvery > 0 && frame % shotEvery == 0) return true;
    for (long f : shotAt) {
        if (f == frame) return true;
    }
    return false;
}

std::string ShellOptions::readShotList(const std::string& value, std::vector<long>& out) {
    std::vector<long> frames;
    std::size_t start = 0;
    // With `<=`, the empty item after a trailing comma (\"60,\") also reaches readNumber() instead
    // of being dropped.
    while (start <= value.size()) {
        std::size_t comma = value.find(',', start);
        std::string item = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        long frame = 0;
        if (!option::readNumber(item, 1, 1L << 40, frame))
            return "wants frame numbers counted from 1, e.g. 60,120: \"" + item + "\" is not one";
        frames.push_back(frame);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    out.insert(out.end(), frames.begin(), frames.end());
    return {};
}

std::string ShellOptions::readSize(const std::string& value, int& width, int& height) {
    long w = 0, h = 0;
    std::size_t x = value.find('x');
    if (x == std::string::npos || !option::readNumber(value.substr(0, x), 16, 8192, w) ||
        !option::readNumber(value.substr(x + 1), 16, 8192, h))
        return "wants WIDTHxHEIGHT in pixels from 16 to 8192, e.g. 640x960, not \"" + value + "\"";
    width = int(w);
    height = int(h);
    return {};
}

}  // namespace kite
