/*
 * Reads resources through the engine's asset search and gives the writable folder in a form to
 * which a file name can be appended directly.
 */
#include "common/ResourceFile.h"

#include "engine/io/AssetFiles.h"
#include "engine/io/DataFolder.h"

namespace zx {

std::string writablePath() {
    std::string dir = kite::DataFolder::path();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool readResourceFile(const std::string& name, std::vector<uint8_t>& bytes, std::string* fullPath, std::string* error) {
    kite::FileReadResult result = kite::AssetFiles::shared().read(name);
    // Set on failure too, falling back to the requested name when no path was resolved.
    if (fullPath) *fullPath = result.path.empty() ? name : result.path;
    if (!result.ok()) {
        bytes.clear();
        if (error) *error = result.error;
        return false;
    }
    bytes = std::move(result.bytes);
    return true;
}

}  // namespace zx
