// Reports bad battle content once per process, however many frames or objects meet it.
// The one registry behind every battle "report once" helper.
#pragma once

#include <string>

#include "engine/base/Log.h"

namespace zx {

// Logs `message` the first time `key` is seen; true when it was logged now.
bool logOnce(const std::string& key, const std::string& message);
// The same at a chosen level and tag.
bool logOnceAt(kite::LogLevel level, const char* tag, const std::string& key, const std::string& message);
// Whether `key` has been reported already.
bool loggedOnce(const std::string& key);
// Forgets what was reported (tests).
void clearLoggedOnce();

}  // namespace zx
