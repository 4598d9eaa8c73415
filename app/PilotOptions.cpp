/*
 * Picks the scripted-play options out of a command line that other readers go through as well, so
 * unknown arguments pass without complaint. One table holds each numeric option's lowest value and
 * error wording, and a repeated option overwrites the earlier one.
 */
#include "app/PilotOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zx {

namespace {

// Accepts decimal text only when all of it is used: "12x", an empty string and an overflowing
// number, which strtol reports through errno, are refused and leave `out` untouched.
bool readLong(const char* text, long low, long& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < low) return false;
    out = value;
    return true;
}

}  // namespace

bool PilotOptions::parse(int argc, const char* const* argv, PilotOptions& out, std::string* error) {
    struct Numeric {
        const char* name;
        long low;
        const char* wants;
    };
    static const Numeric numerics[] = {
        {"--stages", 1, "a number of stages, 1 or more"},
        {"--stage", 0, "a stage number, 0 or more"},
        {"--seed", -2147483647L - 1, "a whole number"},
    };
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--pilot") == 0) {
            out.pilot = true;
            continue;
        }
        for (const Numeric& n : numerics) {
            const std::size_t len = std::strlen(n.name);
            // The character after the name must end the argument or be "=", which keeps "--stages"
            // from matching "--stage".
            if (std::strncmp(arg, n.name, len) != 0 || (arg[len] != '\0' && arg[len] != '=')) continue;
            // Stepping `i` here consumes the value, so it is not read again as an option.
            const char* value = arg[len] == '=' ? arg + len + 1 : (i + 1 < argc ? argv[++i] : nullptr);
            long v = 0;
            if (!readLong(value, n.low, v)) {
                if (error)
                    *error = std::string(n.name) + " wants " + n.wants + ", not \"" + (value ? value : "") + "\"";
                return false;
            }
            if (std::strcmp(n.name, "--stages") == 0) {
                // Capped before narrowing to int: 5000 becomes 1000.
                out.stages = int(std::min(v, 1000L));
            } else if (std::strcmp(n.name, "--stage") == 0) {
                out.stage = int(std::min(v, 1000L));
            } else {
                out.seed = v;
                out.seeded = true;
            }
            break;
        }
    }
    return true;
}

}  // namespace zx
