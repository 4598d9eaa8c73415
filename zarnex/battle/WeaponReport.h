// Bad weapon data is reported once per record and problem, not once per frame or shot.
#pragma once

#include <string>

namespace zx {

// Logs "[Weapon] <message>" the first time `key` is seen; later calls with the same key are silent.
void reportWeaponOnce(const std::string& key, const std::string& message);
// Forgets what was reported (tests; clears every battle report).
void resetWeaponReports();

}  // namespace zx
