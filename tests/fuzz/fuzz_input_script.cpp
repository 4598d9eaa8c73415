// Arbitrary text into the touch-input script reader of headless runs: every line is either an
// event or one error naming its line, and events come out in frame order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/HeadlessDriver.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kite::setLogQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    kite::InputScript script = kite::InputScript::parse(text, "fuzz.txt");
    for (std::size_t i = 1; i < script.events.size(); ++i)
        if (script.events[i].frame < script.events[i - 1].frame) __builtin_trap();
    for (const std::string& e : script.errors)
        if (e.rfind("line ", 0) != 0 || e.find('\n') != std::string::npos) __builtin_trap();
    return 0;
}
