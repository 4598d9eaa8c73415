// Read-only game resources: search paths over one asset root, and whole-file reads by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kite {

struct FileReadResult {
    enum class Status { Ok, NotFound, Refused, ReadError };
    Status status = Status::NotFound;
    std::vector<uint8_t> bytes;
    std::string path;   // the resolved full path (when one was found)
    std::string error;  // names the resource and says what went wrong (empty when Ok)
    bool ok() const { return status == Status::Ok; }
};

// Resource names are '/'-separated and relative to the asset root ("data/plane.xd"). They are
// looked up in each search path in turn (paths relative to the root, e.g. "hd", tried in the
// order given), then in the root itself. Nothing outside the root is ever opened: a name with a
// ".." component, or an absolute path outside the root, is refused with a log line naming it.
class AssetFiles {
public:
    // The process-wide instance, rooted at $ZX_ASSET_DIR or else the build's asset folder.
    static AssetFiles& shared();

    explicit AssetFiles(std::string root = defaultRoot());

    // $ZX_ASSET_DIR when set and not empty, else the folder compiled in at build time.
    static std::string defaultRoot();

    void setRoot(const std::string& root);
    const std::string& root() const { return root_; }

    // Replaces the search paths. A path with ".." or outside the root is left out (logged).
    void setSearchPaths(const std::vector<std::string>& paths);
    // Adds one search path, last (or first) in the order; false when refused.
    bool addSearchPath(const std::string& path, bool first = false);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Full path of the first existing file for `name`; empty when there is none or the name is refused.
    // A file whose real path (symbolic links followed) lies outside the root's real path is refused
    // with a log line: the root is never left, through a link either.
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& name) const { return !fullPath(name).empty(); }
    FileReadResult read(const std::string& name) const;

    // Whether `name` may be looked up at all (logs the refusal when not).
    bool acceptName(const std::string& name) const;

private:
    // `name` as a path relative to the root, or empty when it must be refused (logged).
    std::string relativeName(const std::string& name) const;
    bool normalizeSearchPath(const std::string& path, std::string& out) const;
    // The path `name` finds (empty when none); `refused` tells a link out of the root from a missing file.
    std::string lookup(const std::string& name, bool& refused) const;
    // Whether the real path of `candidate` is inside the root's real path (logs when not).
    bool staysInside(const std::string& candidate, const std::string& name) const;

    std::string root_;
    std::vector<std::string> searchPaths_;
};

}  // namespace kite
