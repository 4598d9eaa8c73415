// Shared helpers of the io tests: a scratch folder that cleans itself up and a log recorder.
#pragma once

#include <ftw.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace kite::testing {

// Copying is deleted because each object removes its folder on destruction, and two owners of one
// path would both try to delete it.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kite-io-XXXXXX";
        // mkdtemp replaces the six X characters in place, so it needs a writable, terminated
        // buffer. If it fails, path_ stays empty and the destructor has nothing to remove.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path_ = buf.data();
    }
    ~ScratchFolder() {
        if (!path_.empty()) {
            // FTW_DEPTH visits the contents before their directory, so remove() finds each
            // directory already empty. FTW_PHYS reports symbolic links themselves, so what they
            // point to is left alone.
            nftw(
                path_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
                FTW_DEPTH | FTW_PHYS);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that can't be opened gives an empty string, the same as an empty file; use fileExists to
// tell them apart.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool fileExists(const std::string& path) {
    std::ifstream in(path);
    return in.good();
}

// Records log lines while alive; keeps stderr quiet.
class LogRecorder {
public:
    struct Line {
        LogLevel level;
        std::string tag, text;
    };
    LogRecorder() {
        setLogQuiet(true);
        // The sink captures this, so the destructor has to clear it before lines goes away.
        setLogSink([this](LogLevel level, const std::string& tag, const std::string& text) {
            lines.push_back({level, tag, text});
        });
    }
    ~LogRecorder() {
        setLogSink({});
        setLogQuiet(false);
    }
    int count(LogLevel level) const {
        int n = 0;
        for (const Line& l : lines) n += l.level == level;
        return n;
    }
    // Searches the message text only; a match in the tag doesn't count.
    bool contains(const std::string& needle) const {
        for (const Line& l : lines) {
            if (l.text.find(needle) != std::string::npos) return true;
        }
        return false;
    }
    std::string all() const {
        std::string out;
        for (const Line& l : lines) out += l.tag + ": " + l.text + "\n";
        return out;
    }
    std::vector<Line> lines;
};

}  // namespace kite::testing
