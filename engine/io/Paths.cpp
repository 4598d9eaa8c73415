/*
 * Works on path text alone by splitting it at '/' and rebuilding it. ".." is never resolved, since
 * without the disk its target is unknown when links are involved.
 */
#include "engine/io/Paths.h"

#include <vector>

namespace kite::paths {

namespace {
// Empty parts vanish: "/a//b/" gives "a" and "b". The leading slash is lost, so normalize asks
// isAbsolute separately.
std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (c == '/') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}
}  // namespace

// An absolute b is placed below a: "x/" and "/y" give "x/y".
std::string join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    std::string out = a;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    std::size_t skip = 0;
    while (skip < b.size() && b[skip] == '/') ++skip;
    if (out != "/") out += '/';
    out.append(b, skip, std::string::npos);
    return out;
}

std::string normalize(const std::string& path) {
    std::string out = isAbsolute(path) ? "/" : "";
    for (const std::string& part : split(path)) {
        if (part == ".") continue;
        // No slash is added after the initial "/", so "/a" does not become "//a".
        if (!out.empty() && out.back() != '/') out += '/';
        out += part;
    }
    return out.empty() ? "." : out;
}

// Compares whole components, so a file called "a..b" passes.
bool hasParentComponent(const std::string& path) {
    for (const std::string& part : split(path)) {
        if (part == "..") return true;
    }
    return false;
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

bool isInside(const std::string& path, const std::string& folder) {
    if (folder == "/") return isAbsolute(path);
    if (path.compare(0, folder.size(), folder) != 0) return false;
    // The character after the prefix must be a slash: "/srv/assets2" starts with "/srv/assets" but
    // is not inside it. The root "/" is handled above because its own slash is already part of the
    // prefix.
    return path.size() == folder.size() || path[folder.size()] == '/';
}

std::string parent(const std::string& path) {
    std::string norm = normalize(path);
    std::size_t slash = norm.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return norm.substr(0, slash);
}

// For "/" the result is empty.
std::string fileName(const std::string& path) {
    std::string norm = normalize(path);
    std::size_t slash = norm.rfind('/');
    return slash == std::string::npos ? norm : norm.substr(slash + 1);
}

}  // namespace kite::paths
