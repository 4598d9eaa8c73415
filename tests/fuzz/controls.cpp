// Arbitrary text as the player's controls file, over the game's own defaults: every bad line is
// one message naming its line, and whatever was read writes back to a file that reads the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/GameControls.h"
#include "engine/platform/ControlBindings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The defaults are built once; each input starts from a copy.
    static const kite::ControlBindings defaults = zx::defaultControlBindings();
    std::string text(reinterpret_cast<const char*>(data), size);
    kite::ControlBindings bindings = defaults;
    std::vector<std::string> problems = bindings.parse(text, "controls.txt");
    for (const std::string& p : problems)
        if (p.rfind("controls.txt line ", 0) != 0 || p.find('\n') != std::string::npos) __builtin_trap();

    // The file the game would write from these bindings reads back to the same bindings.
    std::string written = bindings.write();
    kite::ControlBindings again = defaults;
    if (!again.parse(written, "written").empty() || again.write() != written) __builtin_trap();

    // Lookups stay inside what is bound, for any code.
    for (int code : {-1, 0, 13, 32, int('x'), 0x4000004F, 1 << 30}) {
        int control = bindings.controlForKey(code);
        if (control != again.controlForKey(code)) __builtin_trap();
    }
    for (int button = -1; button < 24; ++button)
        if (bindings.controlForButton(button) != again.controlForButton(button)) __builtin_trap();
    return 0;
}
