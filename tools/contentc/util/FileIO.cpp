/*
 * Moves whole files between disk and memory through C stdio and takes path strings apart. The text
 * variants only convert between string and byte vector around readFile() and writeFile(); files
 * are opened in binary mode, so line ends and encoding pass through unchanged. Failures are thrown
 * as ContentError with the path in front.
 */
#include "util/FileIO.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "util/ContentError.h"

namespace zxc {

std::vector<uint8_t> readFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw ContentError(path + ": cannot open: " + std::strerror(errno));
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and it must be asked before fclose.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) throw ContentError(path + ": read error");
    return bytes;
}

std::string readTextFile(const std::string& path) {
    std::vector<uint8_t> bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::path p(path);
    std::error_code ec;
    // A failure here is not reported by itself: the fopen below then fails and names the path.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) throw ContentError(path + ": cannot write: " + std::strerror(errno));
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose writes out the last buffered bytes, so its result counts too. It stands first in the
    // && so that the file is closed even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::remove(tmp.c_str());
        throw ContentError(path + ": write error");
    }
    std::filesystem::rename(tmp, p, ec);
    if (ec) {
        std::remove(tmp.c_str());
        throw ContentError(path + ": cannot replace: " + ec.message());
    }
}

void writeTextFile(const std::string& path, const std::string& text) {
    writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string baseNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string dirNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string extensionOf(const std::string& path) {
    // Cutting the folders off first keeps a dot in a folder name out: "a.b/c" gives "",
    // "a.b/c.TSV" gives "tsv".
    std::string base = baseNameOf(path);
    std::size_t dot = base.find_last_of('.');
    if (dot == std::string::npos) return "";
    std::string ext = base.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace zxc
