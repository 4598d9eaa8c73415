// The player's writable folder (stored settings and anything else the game writes).
#pragma once

#include <string>

namespace kite {

// Chosen in this order: the --data-dir command-line option, the ZX_DATA_DIR environment variable
// (tests), $XDG_DATA_HOME/<app>, ~/.local/share/<app>. Created (with its parents) on first use.
class DataFolder {
public:
    // Takes "--data-dir DIR" or "--data-dir=DIR" from the command line (other arguments are left
    // alone). False, with a log line, when the option has no value. Call before the first path().
    static bool applyCommandLine(int argc, const char* const* argv);
    // Uses `folder` from now on (empty: back to the automatic choice).
    static void setOverride(const std::string& folder);
    // The sub-folder name under the XDG data home ("zarnex" unless changed).
    static void setAppName(const std::string& name);

    // The folder, created on demand; empty (logged once per folder) when it cannot be created.
    static std::string path();

    // The choice itself, without touching the disk (null pointers stand for unset variables).
    static std::string choose(const std::string& commandLine, const char* zxDataDir, const char* xdgDataHome,
                              const char* home, const std::string& appName);

    // mkdir -p; true when the folder exists afterwards.
    static bool createFolder(const std::string& folder, std::string* error = nullptr);
};

}  // namespace kite
