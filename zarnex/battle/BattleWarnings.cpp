/*
 * Turns a tag and a message into one key, "warn:tag:message", which logging and lookup must build
 * alike to match; the prefix keeps these keys apart from other log-once reports, though a reset
 * clears those too.
 */
#include "zarnex/battle/BattleWarnings.h"

#include "zarnex/battle/OnceLog.h"

namespace battle {

namespace {
std::string keyFor(const char* tag, const std::string& message) {
    return std::string("warn:") + tag + ":" + message;
}
}  // namespace

bool warnOnce(const char* tag, const std::string& message) {
    return zx::logOnceAt(kite::LogLevel::Warn, tag, keyFor(tag, message), std::string("[") + tag + "] " + message);
}

bool hasWarned(const char* tag, const std::string& message) {
    return zx::loggedOnce(keyFor(tag, message));
}

void resetWarnings() {
    zx::clearLoggedOnce();
}

}  // namespace battle
