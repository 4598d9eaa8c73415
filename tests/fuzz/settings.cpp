// Feeds arbitrary bytes to the stored-settings reader. Inputs whose first byte is odd get a valid
// checksum line appended, so that the line parser behind the checksum is reached too. Whatever
// parses must write back and parse to the same values; any text must survive key escaping.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/io/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!text.empty() && (text[0] & 1)) text = kite::settingsfile::sealed(text.substr(1));

    kite::SettingsParse parsed = kite::settingsfile::parse(text);
    if (parsed.ok) {
        kite::SettingsParse again = kite::settingsfile::parse(kite::settingsfile::encode(parsed.values));
        if (!again.ok || again.values != parsed.values || !again.warnings.empty()) __builtin_trap();
    }

    std::string key;
    if (!kite::settingsfile::unescapeKey(kite::settingsfile::escapeKey(text), key) || key != text) __builtin_trap();
    return 0;
}
