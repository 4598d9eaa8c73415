/*
 * Decides where the player's data goes and makes sure that folder exists. The command line and the
 * setters only store values in one mutex-guarded state; path() copies them, lets choose() rank
 * them against the environment, and creates the result. Nothing is cached, so each path() call
 * chooses and checks again, and a changed override takes effect at the next call.
 */
#include "engine/io/DataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/io/Paths.h"

namespace kite {

namespace {
constexpr const char* kTag = "DataFolder";

struct State {
    std::mutex mutex;
    std::string override;
    std::string appName = "zarnex";
    std::string failedFolder;  // so that an unusable folder is reported once, not on every save
};

// A function-local static is built on first use, so it is ready even for callers that run during
// static initialisation.
State& state() {
    static State s;
    return s;
}

// An empty variable counts as unset; otherwise normalize would turn "" into ".", the working
// directory.
bool isSet(const char* v) {
    return v && *v;
}
}  // namespace

// Starts at 1 because argv[0] is the program's name. If the option is repeated the last one wins,
// and an override taken before a faulty one stays in force.
bool DataFolder::applyCommandLine(int argc, const char* const* argv) {
    static const std::string kOption = "--data-dir";
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        std::string arg = argv[i];
        if (arg == kOption) {
            if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1]) {
                logAt(LogLevel::Error, kTag, "--data-dir needs a folder, as in --data-dir /path/to/folder");
                return false;
            }
            setOverride(argv[i + 1]);
            // Skips the value so that it is not examined as an option itself.
            ++i;
        } else if (arg.rfind(kOption + "=", 0) == 0) {
            // "--data-dir" has 10 characters, so the value starts at 11: "--data-dir=/tmp/x" gives
            // "/tmp/x".
            std::string value = arg.substr(kOption.size() + 1);
            if (value.empty()) {
                logAt(LogLevel::Error, kTag, "--data-dir= needs a folder, as in --data-dir=/path/to/folder");
                return false;
            }
            setOverride(value);
        }
    }
    return true;
}

void DataFolder::setOverride(const std::string& folder) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().override = folder;
}

void DataFolder::setAppName(const std::string& name) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().appName = name;
}

std::string DataFolder::choose(const std::string& commandLine, const char* zxDataDir, const char* xdgDataHome,
                               const char* home, const std::string& appName) {
    if (!commandLine.empty()) return paths::normalize(commandLine);
    if (isSet(zxDataDir)) return paths::normalize(zxDataDir);
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (isSet(xdgDataHome) && paths::isAbsolute(xdgDataHome))
        return paths::normalize(paths::join(xdgDataHome, appName));
    // A home of "/home/u" and the app name "zarnex" give "/home/u/.local/share/zarnex".
    if (isSet(home)) return paths::normalize(paths::join(home, ".local/share/" + appName));
    return {};
}

std::string DataFolder::path() {
    std::string override, appName;
    {
        // The lock is held only for the copies: the failure branch below locks the same mutex
        // again, which would deadlock if it were still held, and creating folders can be slow.
        std::lock_guard<std::mutex> lock(state().mutex);
        override = state().override;
        appName = state().appName;
    }
    const char* home = std::getenv("HOME");
    std::string homeFromPasswd;
    if (!isSet(home)) {
        // The name is copied because getpwuid returns storage that a later call may overwrite.
        if (struct passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) homeFromPasswd = pw->pw_dir;
        home = homeFromPasswd.c_str();
    }
    std::string folder = choose(override, std::getenv("ZX_DATA_DIR"), std::getenv("XDG_DATA_HOME"), home, appName);
    std::string error = "no home folder to put it in";
    if (!folder.empty() && createFolder(folder, &error)) return folder;

    std::lock_guard<std::mutex> lock(state().mutex);
    // failedFolder starts out empty, so without the second test the case of no folder at all would
    // never be logged.
    if (state().failedFolder != folder || folder.empty()) {
        state().failedFolder = folder;
        logAt(LogLevel::Error, kTag, "no writable folder for the player's data (%s): %s; nothing will be saved",
              folder.empty() ? "none chosen" : folder.c_str(), error.c_str());
    }
    return {};
}

// Creates each prefix in turn: for "/a/b" it makes "/a", then "/a/b", and stops when pos reaches
// 5, past the length of 4.
bool DataFolder::createFolder(const std::string& folder, std::string* error) {
    std::string norm = paths::normalize(folder);
    std::string sofar = paths::isAbsolute(norm) ? "/" : "";
    std::size_t pos = paths::isAbsolute(norm) ? 1 : 0;
    while (pos <= norm.size()) {
        std::size_t slash = norm.find('/', pos);
        if (slash == std::string::npos) slash = norm.size();
        sofar = norm.substr(0, slash);
        pos = slash + 1;
        if (sofar.empty() || sofar == "/") continue;
        // EEXIST is the normal case for the parents, and also covers another process creating the
        // folder at the same moment.
        if (::mkdir(sofar.c_str(), 0755) != 0 && errno != EEXIST) {
            if (error) *error = "cannot create " + sofar + ": " + std::strerror(errno);
            return false;
        }
    }
    // EEXIST is also what mkdir reports when a plain file has the name, so the final path must
    // prove to be a folder.
    struct stat st;
    if (::stat(norm.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error) *error = norm + " is not a folder";
        return false;
    }
    return true;
}

}  // namespace kite
