/*
 * Platform queries are answered from the machine itself: files through std::filesystem, hardware
 * data through machine_info and text sizes through the engine's own text layout. The class keeps
 * no state, so the calls here need no particular order, and copyGameScreenPic() is the one that
 * builds on another, createDirForFile(). File operations use the error_code overloads, so a
 * failure comes back as false or as an empty result.
 */
#include "zarnex/platform/DesktopPlatformFunction.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/Md5.h"
#include "common/XTool.h"
#include "engine/base/Log.h"
#include "engine/text/TextLayout.h"
#include "zarnex/platform/MachineInfo.h"
#include "zarnex/platform/TextImageCheck.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "PlatformFunction";

// A null or empty font name leaves the default font of TextStyle in place, and null text is
// measured as "".
kite::Size measure(const char* text, const char* font, float size) {
    kite::TextStyle style;
    if (font && *font) style.font = font;
    style.size = size;
    return kite::measureText(text ? text : "", style);
}

}  // namespace

std::string DesktopPlatformFunction::getApplicationIdentifier() {
    return "zarnex-desktop";
}
std::string DesktopPlatformFunction::getApplicationVersion() {
    return "1.0";
}
int64_t DesktopPlatformFunction::getTotalMemory() {
    return machine_info::totalMemoryBytes();
}

// A negative amount becomes 0 here, whereas getTotalMemory() hands its value on as it is.
int64_t DesktopPlatformFunction::getLeftMemory() {
    int64_t left = machine_info::availableMemoryBytes();
    return left < 0 ? 0 : left;
}

void DesktopPlatformFunction::restartApp() {
    kite::logAt(kite::LogLevel::Debug, kTag, "%s: not available on the desktop", "restartApp");
}

// For "save/a/b.dat" this creates "save/a"; a bare "b.dat" has no parent, so there is nothing to
// do and the answer is true. The result comes from is_directory() because create_directories()
// also returns false when the directory already exists.
bool DesktopPlatformFunction::createDirForFile(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) return true;
    std::error_code ec;
    fs::create_directories(parent, ec);
    return fs::is_directory(parent, ec);
}

// The last, short block makes read() fail but still leaves its size in gcount(), hence the
// two-part loop condition. A file of 10000 bytes is hashed as 8192 and then 1808 bytes. An empty
// file gives the digest of no data, while one that cannot be opened gives "".
std::string DesktopPlatformFunction::getFileMD5(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    zx::Md5 md5;
    char buf[8192];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) md5.update(buf, size_t(in.gcount()));
    return zx::Md5::toHex(md5.finish());
}

// False covers both a path that did not exist and one that could not be removed, such as a
// directory with contents.
bool DesktopPlatformFunction::deleteFile(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

// The answer is fixed by the compile target; nothing is probed at run time.
int DesktopPlatformFunction::getCpuFeatures() {
#if defined(__arm__) || defined(__aarch64__)
    kite::logAt(kite::LogLevel::Debug, kTag, "%s: this is a arm-v7a cpu!", "getCpuFeatures");
    return 2;
#else
    kite::logAt(kite::LogLevel::Debug, kTag, "%s: this is not a arm cpu!", "getCpuFeatures");
    return 3;
#endif
}

std::string DesktopPlatformFunction::getDevicePlatform() {
    return "desktop";
}

float DesktopPlatformFunction::getTextHeight(const char* text, const char* font, float size) {
    return measure(text, font, size).height;
}

float DesktopPlatformFunction::getTextWidth(const char* text, const char* font, float size) {
    return measure(text, font, size).width;
}

// Returns bare file names, without `dir`. A directory that cannot be opened yields an iterator
// equal to `end`, so the loop is skipped; an error midway keeps the names read so far. Directory
// order is unspecified, so sorting makes the result repeatable.
std::vector<std::string> DesktopPlatformFunction::list(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    if (names.empty()) XTool::logError("[PlatformFunction] list file error! could not open dir: %s", dir.c_str());
    std::sort(names.begin(), names.end());
    return names;
}

void DesktopPlatformFunction::openUrl(const std::string& url) {
    // Never handed to a shell or a browser: the text comes from the Java side or from data.
    kite::logAt(kite::LogLevel::Info, kTag, "%s: not opened on the desktop: %s", "openUrl", url.c_str());
}

std::string DesktopPlatformFunction::getDeviceSystemVersion() {
    return machine_info::kernelRelease();
}
std::string DesktopPlatformFunction::getDeviceSystemInfo() {
    return machine_info::systemDescription();
}
std::string DesktopPlatformFunction::getCpuData() {
    return machine_info::cpuData();
}

// The target's directory has to be made first, since copy_file() does not create it. An existing
// target is replaced. The caller gets `toPath` back as the sign of success and "" on failure.
std::string DesktopPlatformFunction::copyGameScreenPic(const std::string& fromPath, const std::string& toPath) {
    std::error_code ec;
    if (createDirForFile(toPath) && fs::copy_file(fromPath, toPath, fs::copy_options::overwrite_existing, ec))
        return toPath;
    XTool::logError("[PlatformFunction] CopyGameScreenPic error! could not copy pic: %s", toPath.c_str());
    return {};
}

// Null counts as valid and is not passed on to the check.
bool DesktopPlatformFunction::isUtfValid(const char* text) {
    return !text || textImageHasArea(text);
}
