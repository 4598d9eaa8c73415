/*
 * Turns resource names into files under one asset root and reads them whole. A name first passes
 * the text checks in relativeName, then lookup tries it under the search paths and last under the
 * root itself, and staysInside compares real paths so that a link cannot lead out. fullPath and
 * read both go through lookup, so they agree on which file a name means. root_ is made absolute
 * and searchPaths_ holds paths relative to it, so setRoot can move the root while the search paths
 * stay as they are.
 */
#include "engine/io/AssetFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/io/Paths.h"
#include "zx_paths.h"

#ifndef ZX_INSTALLED_ASSETS_FROM_BIN
#define ZX_INSTALLED_ASSETS_FROM_BIN "../share/zarnex/assets"
#endif
#ifndef ZX_DEFAULT_ASSET_DIR
// Being relative, this fallback depends on the working directory at the moment setRoot makes it
// absolute.
#define ZX_DEFAULT_ASSET_DIR "assets"
#endif

namespace kite {

namespace {
constexpr const char* kTag = "AssetFiles";

// When the working directory cannot be read, a relative path stays relative and is only
// normalised.
std::string absolute(const std::string& path) {
    if (paths::isAbsolute(path)) return paths::normalize(path);
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return paths::normalize(path);
    return paths::normalize(paths::join(cwd, path));
}

// stat follows links, so a link to a regular file passes here and is left for staysInside to
// judge.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

// Built on the first call, which is when defaultRoot reads the environment; a later change of
// ZX_ASSET_DIR needs a setRoot to take effect.
AssetFiles& AssetFiles::shared() {
    static AssetFiles files;
    return files;
}

AssetFiles::AssetFiles(std::string root) {
    setRoot(root);
}

std::string AssetFiles::defaultRoot() {
    const char* env = std::getenv("ZX_ASSET_DIR");
    if (env && *env) return env;
    // An installed game finds its assets beside its binary (bin/ -> share/zarnex/assets), wherever
    // the prefix was; a game run from its build folder uses the build's assets.
    char exe[PATH_MAX];
    // readlink writes no terminating NUL, so one byte of the buffer is held back for it.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        std::string dir(exe);
        // Cuts the program's name off: "/opt/kite/bin/game" gives "/opt/kite/bin". A binary
        // directly under "/" leaves an empty folder and falls through to the built-in default.
        dir.resize(dir.rfind('/') == std::string::npos ? 0 : dir.rfind('/'));
        const std::string installed = dir + "/" + ZX_INSTALLED_ASSETS_FROM_BIN;
        struct stat st;
        if (!dir.empty() && ::stat(installed.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return installed;
    }
    return ZX_DEFAULT_ASSET_DIR;
}

void AssetFiles::setRoot(const std::string& root) {
    // An empty root means the working directory. Storing the absolute form keeps the root in place
    // if the process changes its working directory later.
    root_ = absolute(root.empty() ? std::string(".") : root);
    if (paths::hasParentComponent(root_)) {
        // A root may legitimately be given as "../assets"; resolve it once so that the
        // containment check below compares like with like.
        char resolved[PATH_MAX];
        if (realpath(root_.c_str(), resolved)) root_ = resolved;
    }
}

// Brings a search path to the root-relative form kept in searchPaths_; `out` is left untouched on
// refusal.
bool AssetFiles::normalizeSearchPath(const std::string& path, std::string& out) const {
    if (paths::hasParentComponent(path)) {
        logAt(LogLevel::Warn, kTag, "search path \"%s\" refused: \"..\" is not allowed", path.c_str());
        return false;
    }
    std::string norm = paths::normalize(path);
    if (paths::isAbsolute(norm)) {
        if (!paths::isInside(norm, root_)) {
            logAt(LogLevel::Warn, kTag, "search path \"%s\" refused: it is outside the asset root %s", path.c_str(),
                  root_.c_str());
            return false;
        }
        // Strips the root and the slash after it: with root "/srv/assets" (11 characters),
        // "/srv/assets/hd" is cut at 12 and gives "hd". The root "/" already ends in its slash, so
        // only 1 character goes. The root itself becomes ".".
        norm = norm.size() == root_.size() ? "." : norm.substr(root_ == "/" ? 1 : root_.size() + 1);
    }
    out = norm;
    return true;
}

void AssetFiles::setSearchPaths(const std::vector<std::string>& list) {
    searchPaths_.clear();
    for (const std::string& path : list) addSearchPath(path);
}

// Duplicates are kept. Several calls with `first` end up in reverse order, since each goes ahead
// of the earlier ones.
bool AssetFiles::addSearchPath(const std::string& path, bool first) {
    std::string norm;
    if (!normalizeSearchPath(path, norm)) return false;
    if (first)
        searchPaths_.insert(searchPaths_.begin(), norm);
    else
        searchPaths_.push_back(norm);
    return true;
}

std::string AssetFiles::relativeName(const std::string& name) const {
    if (name.empty()) return {};
    // A std::string can carry a NUL, but the C calls further on stop at it, so they would open a
    // shorter name than the one checked here.
    if (name.find('\0') != std::string::npos) {
        logAt(LogLevel::Warn, kTag, "resource name refused: it contains a NUL byte");
        return {};
    }
    if (paths::hasParentComponent(name)) {
        logAt(LogLevel::Warn, kTag, "resource \"%s\" refused: \"..\" is not allowed in resource names", name.c_str());
        return {};
    }
    std::string norm = paths::normalize(name);
    if (paths::isAbsolute(norm)) {
        // Unlike a search path, a resource name may not be the root itself, because that is a
        // folder and not a file.
        if (!paths::isInside(norm, root_) || norm == root_) {
            logAt(LogLevel::Warn, kTag, "resource \"%s\" refused: it is outside the asset root %s", name.c_str(),
                  root_.c_str());
            return {};
        }
        return norm.substr(root_ == "/" ? 1 : root_.size() + 1);
    }
    return norm == "." ? std::string() : norm;
}

bool AssetFiles::acceptName(const std::string& name) const {
    return !relativeName(name).empty();
}

// Both sides are resolved, since the root may itself be reached through a link. realpath needs an
// existing path, so lookup calls this only after isRegularFile has found the candidate.
bool AssetFiles::staysInside(const std::string& candidate, const std::string& name) const {
    char realRoot[PATH_MAX], real[PATH_MAX];
    if (!realpath(root_.c_str(), realRoot) || !realpath(candidate.c_str(), real)) {
        logAt(LogLevel::Warn, kTag, "resource \"%s\" refused: the real path of %s cannot be found: %s", name.c_str(),
              candidate.c_str(), std::strerror(errno));
        return false;
    }
    if (!paths::isInside(real, realRoot) || std::strcmp(real, realRoot) == 0) {
        logAt(LogLevel::Warn, kTag, "resource \"%s\" refused: %s leads outside the asset root %s (to %s)", name.c_str(),
              candidate.c_str(), realRoot, real);
        return false;
    }
    return true;
}

std::string AssetFiles::lookup(const std::string& name, bool& refused) const {
    refused = false;
    std::string rel = relativeName(name);
    if (rel.empty()) {
        refused = true;
        return {};
    }
    // With search path "hd", the name "data/plane.xd" is tried as hd/data/plane.xd and then as
    // data/plane.xd, both under the root.
    std::vector<std::string> candidates;
    for (const std::string& dir : searchPaths_)
        candidates.push_back(paths::normalize(paths::join(paths::join(root_, dir), rel)));
    candidates.push_back(paths::join(root_, rel));
    for (const std::string& candidate : candidates) {
        if (!isRegularFile(candidate)) continue;
        // A candidate that leads out ends the search with a refusal; falling through to a later
        // candidate would hide the bad link behind another file.
        if (!staysInside(candidate, name)) {
            refused = true;
            return {};
        }
        return candidate;
    }
    return {};
}

std::string AssetFiles::fullPath(const std::string& name) const {
    bool refused = false;
    return lookup(name, refused);
}

FileReadResult AssetFiles::read(const std::string& name) const {
    FileReadResult result;
    bool refused = false;
    result.path = lookup(name, refused);
    // Tested before the empty path, because a refusal leaves the path empty too and would
    // otherwise be reported as NotFound.
    if (refused) {
        result.status = FileReadResult::Status::Refused;
        result.error = "resource \"" + name + "\" refused: it is not a file inside the asset root " + root_;
        return result;
    }
    if (result.path.empty()) {
        result.status = FileReadResult::Status::NotFound;
        result.error = "resource \"" + name + "\" not found under " + root_;
        return result;
    }
    FILE* f = std::fopen(result.path.c_str(), "rb");
    if (!f) {
        result.status = FileReadResult::Status::ReadError;
        result.error = "cannot open \"" + name + "\" (" + result.path + "): " + std::strerror(errno);
        return result;
    }
    uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) result.bytes.insert(result.bytes.end(), buf, buf + n);
    // fread returns 0 both at the end of the file and on an error, so only ferror tells them
    // apart, and it has to be asked before fclose. An empty file is Ok with no bytes.
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        result.status = FileReadResult::Status::ReadError;
        result.error = "cannot read \"" + name + "\" (" + result.path + ")";
        // Drops what was read before the error, so a caller never gets part of a file.
        result.bytes.clear();
        return result;
    }
    result.status = FileReadResult::Status::Ok;
    return result;
}

}  // namespace kite
