/*
 * Fetches sound files through the shared AssetFiles and logs failures under the audio tag.
 */
#include "engine/audio/SoundFile.h"

#include "engine/base/Log.h"
#include "engine/io/AssetFiles.h"

namespace kite {

bool readSoundFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FileReadResult file = AssetFiles::shared().read(path);
    if (!file.ok()) {
        logAt(LogLevel::Error, "Audio", "cannot load sound: %s", file.error.c_str());
        return false;
    }
    // Reached only on success, so after a failure the caller's buffer is unchanged.
    bytes = std::move(file.bytes);
    return true;
}

bool soundFileExists(const std::string& path) {
    if (AssetFiles::shared().exists(path)) return true;
    logAt(LogLevel::Error, "Audio", "sound file \"%s\" not found", path.c_str());
    return false;
}

}  // namespace kite
