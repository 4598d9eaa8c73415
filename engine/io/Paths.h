// Lexical path helpers (no file-system access): joining and normalising '/'-separated paths.
#pragma once

#include <string>

namespace kite::paths {

// Joins with exactly one '/' between the parts; an empty part is skipped.
std::string join(const std::string& a, const std::string& b);
// Collapses repeated '/' and "." components and drops a trailing '/'. ".." components are kept as
// they are: callers that must not leave a folder refuse them (see hasParentComponent).
std::string normalize(const std::string& path);
bool hasParentComponent(const std::string& path);
bool isAbsolute(const std::string& path);
// True when `path` is `folder` or lies below it (both normalised, absolute).
bool isInside(const std::string& path, const std::string& folder);
// The folder part ("a/b" for "a/b/c"; "." for "c"; "/" for "/c").
std::string parent(const std::string& path);
// The last component ("c" for "a/b/c").
std::string fileName(const std::string& path);

}  // namespace kite::paths
