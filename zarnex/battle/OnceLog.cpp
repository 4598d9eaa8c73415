#include "zarnex/battle/OnceLog.h"

#include <set>

#include "engine/base/Log.h"

namespace zx {
namespace {
std::set<std::string>& reported() {
    static std::set<std::string> keys;
    return keys;
}
}  // namespace

bool logOnce(const std::string& key, const std::string& message) {
    if (!reported().insert(key).second) return false;
    kite::log("%s", message.c_str());
    return true;
}

void clearLoggedOnce() {
    reported().clear();
}

}  // namespace zx
