#include "zarnex/battle/WeaponReport.h"

#include <set>

#include "engine/base/Log.h"

namespace zx {

namespace {
std::set<std::string>& reported() {
    static std::set<std::string> keys;
    return keys;
}
}  // namespace

void reportWeaponOnce(const std::string& key, const std::string& message) {
    if (!reported().insert(key).second) return;
    kite::logAt(kite::LogLevel::Warn, "Weapon", "[Weapon] %s", message.c_str());
}

void resetWeaponReports() {
    reported().clear();
}

}  // namespace zx
