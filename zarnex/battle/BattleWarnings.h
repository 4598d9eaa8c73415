// Reports of bad battle data (an index outside its table or list) that would otherwise repeat
// every frame: each distinct report is logged once per process.
#pragma once

#include <string>

namespace battle {

// Logs "[tag] message" as a warning the first time this exact text is seen; true when it logged.
bool warnOnce(const char* tag, const std::string& message);
// Whether warnOnce(tag, message) has logged already.
bool hasWarned(const char* tag, const std::string& message);
// Forgets what was logged (tests start from a clean slate; clears every battle report).
void resetWarnings();

}  // namespace battle
