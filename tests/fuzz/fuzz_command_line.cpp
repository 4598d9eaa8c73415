// Arbitrary command lines into the game's option table: the bytes split at NUL or newline into
// arguments. A line is accepted or refused with one line of reason, never anything else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"zarnex"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        char c = static_cast<char>(data[i]);
        if (c == '\0' || c == '\n') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty() || size == 0) args.push_back(current);
    if (args.size() > 64) return 0;
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    zx::RunOptions options;
    std::string error;
    bool ok = zx::parseRunOptions(static_cast<int>(argv.size()), argv.data(), options, &error);
    if (!ok && (error.empty() || error.find('\n') != std::string::npos)) __builtin_trap();
    return 0;
}
