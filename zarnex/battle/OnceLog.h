// Reports bad battle content once per process, however many frames or objects meet it.
#pragma once

#include <string>

namespace zx {

// Logs `message` the first time `key` is seen; true when it was logged now.
bool logOnce(const std::string& key, const std::string& message);
// Forgets what was reported (tests).
void clearLoggedOnce();

}  // namespace zx
