// Reading sound files by resource path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kite {

// Reads a whole sound file found through the resource search paths. False (logged with the path)
// when it is missing or unreadable.
bool readSoundFile(const std::string& path, std::vector<uint8_t>& bytes);
bool soundFileExists(const std::string& path);

}  // namespace kite
