#include "common/ResourceFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zx {

namespace {
std::string assetRoot() {
    if (const char* env = std::getenv("ZX_ASSET_DIR"); env && *env) return env;
    return ZX_DEFAULT_ASSET_DIR;
}
}  // namespace

std::string writablePath() {
    std::string dir;
    if (const char* env = std::getenv("ZX_WRITABLE_DIR"); env && *env) dir = env;
    else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) dir = std::string(xdg) + "/zarnex";
    else if (const char* home = std::getenv("HOME"); home && *home) dir = std::string(home) + "/.local/share/zarnex";
    else dir = "/tmp/zarnex";
    if (dir.back() != '/') dir += '/';
    return dir;
}

bool readResourceFile(const std::string& name, std::vector<uint8_t>& bytes, std::string* fullPath,
                      std::string* error) {
    bytes.clear();
    std::string path = (!name.empty() && name[0] == '/') ? name : assetRoot() + "/" + name;
    if (fullPath) *fullPath = path;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = "cannot open \"" + name + "\" (" + path + "): " + std::strerror(errno);
        return false;
    }
    uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        if (error) *error = "cannot read \"" + name + "\" (" + path + ")";
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace zx
