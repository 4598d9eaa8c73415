/*
 * Keeps one set of keys for the whole process and logs a message only if its key is new. The key
 * alone decides: another text or level under a known key stays silent.
 */
#include "zarnex/battle/OnceLog.h"

#include <unordered_set>

namespace zx {
namespace {
std::unordered_set<std::string>& reported() {
    static std::unordered_set<std::string> keys;
    return keys;
}
}  // namespace

bool logOnceAt(kite::LogLevel level, const char* tag, const std::string& key, const std::string& message) {
    if (!reported().insert(key).second) return false;
    // Passed through "%s" so that percent signs in the message are not read as formats.
    kite::logAt(level, tag, "%s", message.c_str());
    return true;
}

bool logOnce(const std::string& key, const std::string& message) {
    return logOnceAt(kite::LogLevel::Info, "", key, message);
}

bool loggedOnce(const std::string& key) {
    return reported().count(key) > 0;
}

void clearLoggedOnce() {
    reported().clear();
}

}  // namespace zx
