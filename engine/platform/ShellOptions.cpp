/*
 * Turns command-line arguments into ShellOptions and decides after which frames a screenshot is
 * due. parse() walks the arguments once, taking values either inline or from the next argument,
 * and stops at the first malformed one; fields set before that point keep their new values.
 * wantsShot() then combines the periodic and the listed frames.
 */
#include "engine/platform/ShellOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kite {

namespace {

// Accepts a whole decimal number from 0 up and leaves `out` untouched on failure. Empty text is
// refused first, since strtol would yield 0 with `end` already at the terminator.
bool toLong(const std::string& text, long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // errno catches overflow, which is why it is cleared beforehand; the check on `end` refuses
    // trailing text such as "12x".
    if (errno != 0 || *end != '\0' || v < 0) return false;
    out = v;
    return true;
}

}  // namespace

bool ShellOptions::parse(int argc, const char* const* argv, ShellOptions& o, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasInline = false;
        // "--frames=10" becomes the name "--frames" and the value "10". Arguments without the
        // leading dashes keep their '='.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInline = true;
        }
        // Advancing `i` consumes the next argument, so the loop does not read a value as an
        // option.
        auto takeValue = [&]() -> bool {
            if (hasInline) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--no-vsync") {
            o.vsync = false;
        } else if (arg == "--no-gl") {
            o.noGl = true;
        } else if (arg == "--frames") {
            if (!takeValue() || !toLong(value, o.frames)) return fail("--frames needs a whole number of frames");
        } else if (arg == "--shot-every") {
            if (!takeValue() || !toLong(value, o.shotEvery) || o.shotEvery == 0) {
                return fail("--shot-every needs a positive number of frames");
            }
        } else if (arg == "--shot-at") {
            if (!takeValue()) return fail("--shot-at needs frame numbers, e.g. --shot-at 60,120");
            size_t start = 0;
            // "60,120" yields "60" at 0 and "120" at 3. The <= matters for "60,": start then
            // equals the size, and the empty last item is refused instead of being overlooked.
            while (start <= value.size()) {
                size_t comma = value.find(',', start);
                std::string item = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                long frame = 0;
                if (!toLong(item, frame) || frame == 0) {
                    return fail("--shot-at: \"" + item + "\" is not a frame number (frames count from 1)");
                }
                o.shotAt.push_back(frame);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (arg == "--shots-dir") {
            if (!takeValue() || value.empty()) return fail("--shots-dir needs a folder");
            o.shotsDir = value;
        } else if (arg == "--input") {
            if (!takeValue() || value.empty()) return fail("--input needs a script file");
            o.inputScript = value;
        } else if (arg == "--size") {
            long w = 0, h = 0;
            // A missing value is treated like one without an 'x', so both give the same message.
            // The upper limit also ensures that the casts to int below lose nothing.
            size_t x = takeValue() ? value.find('x') : std::string::npos;
            if (x == std::string::npos || !toLong(value.substr(0, x), w) || !toLong(value.substr(x + 1), h) || w < 16 ||
                h < 16 || w > 8192 || h > 8192) {
                return fail("--size needs WIDTHxHEIGHT in pixels, e.g. --size 640x960");
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        }
    }
    return true;
}

bool ShellOptions::wantsShot(long frame) const {
    // Zero switches periodic shots off and must be tested before the modulo. With 30, frames 30,
    // 60, 90 and so on match.
    if (shotEvery > 0 && frame % shotEvery == 0) return true;
    // The list may be unsorted or hold duplicates; a frame still gets a single yes.
    for (long f : shotAt) {
        if (f == frame) return true;
    }
    return false;
}

}  // namespace kite
