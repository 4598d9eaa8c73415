/*
 * Adds a weapon prefix to keys and messages, then leaves the once-only bookkeeping to the shared
 * log.
 */
#include "zarnex/battle/WeaponReport.h"

#include "zarnex/battle/OnceLog.h"

namespace zx {

void reportWeaponOnce(const std::string& key, const std::string& message) {
    logOnceAt(kite::LogLevel::Warn, "Weapon", "weapon:" + key, "[Weapon] " + message);
}

void resetWeaponReports() {
    clearLoggedOnce();
}

}  // namespace zx
