// Whole-file reads of game resources by name, through the engine's resource search paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zx {

// Reads the resource `name` whole. On success `fullPath` (when given) receives the resolved path.
// On failure returns false and `error` (when given) names the file and says what went wrong.
bool readResourceFile(const std::string& name, std::vector<uint8_t>& bytes, std::string* fullPath = nullptr,
                      std::string* error = nullptr);

// The player's writable folder, ending in "/" (empty when it cannot be created).
std::string writablePath();

}  // namespace zx
