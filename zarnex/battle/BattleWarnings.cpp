#include "zarnex/battle/BattleWarnings.h"

#include <unordered_set>

#include "engine/base/Log.h"

namespace battle {

namespace {
std::unordered_set<std::string>& seen() {
    static std::unordered_set<std::string> reports;
    return reports;
}
}  // namespace

bool warnOnce(const char* tag, const std::string& message) {
    if (!seen().insert(std::string(tag) + message).second) return false;
    kite::logAt(kite::LogLevel::Warn, tag, "[%s] %s", tag, message.c_str());
    return true;
}

bool hasWarned(const char* tag, const std::string& message) {
    return seen().count(std::string(tag) + message) > 0;
}

void resetWarnings() {
    seen().clear();
}

}  // namespace battle
