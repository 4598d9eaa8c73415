#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace kite {

namespace {
std::mutex g_logMutex;
LogSink g_sink;
bool g_quiet = false;
LogLevel g_least = LogLevel::Info;
// Warnings and errors already written, with how often each came (tag and text as the key).
struct Repeat {
    LogLevel level;
    long count;
};
std::map<std::pair<std::string, std::string>, Repeat> g_repeats;
constexpr std::size_t kMaxRepeatsKept = 4096;

void write(LogLevel level, const char* tag, const char* text);

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "D";
        case LogLevel::Info: return "I";
        case LogLevel::Warn: return "W";
        case LogLevel::Error: return "E";
    }
    return "?";
}

void emit(LogLevel level, const char* tag, const char* fmt, va_list args) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    // A line that neither stderr nor a sink would take is not formatted at all: readers log one per
    // bad line, a broken file can hold thousands, and a muted run (benches, fuzzing) reads thousands
    // of files. A warning skipped here is not counted for the end-of-run repeat lines either, which
    // leave out the levels stderr does not show and write nothing while the log is muted.
    if ((g_quiet || level < g_least) && !g_sink) return;
    char buf[4096];
    vsnprintf(buf, sizeof buf, fmt, args);
    bool repeated = false;
    if (level >= LogLevel::Warn) {
        auto key = std::make_pair(std::string(tag ? tag : ""), std::string(buf));
        auto it = g_repeats.find(key);
        if (it != g_repeats.end()) {
            repeated = ++it->second.count > 1;
        } else if (g_repeats.size() < kMaxRepeatsKept) {
            g_repeats.emplace(std::move(key), Repeat{level, 1});
        }
    }
    if (!g_quiet && level >= g_least && !repeated) write(level, tag, buf);
    if (g_sink) g_sink(level, tag ? tag : "", buf);
}

void write(LogLevel level, const char* tag, const char* text) {
    if (tag && *tag) fprintf(stderr, "%s/%s: %s\n", levelName(level), tag, text);
    else fprintf(stderr, "%s\n", text);
}
}  // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(LogLevel::Info, "", fmt, args);
    va_end(args);
}

void logAt(LogLevel level, const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(level, tag, fmt, args);
    va_end(args);
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_sink = std::move(sink);
}

void setLogQuiet(bool quiet) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_quiet = quiet;
}

void flushRepeatedLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    for (const auto& [key, repeat] : g_repeats) {
        if (repeat.count < 2 || g_quiet || repeat.level < g_least) continue;
        const std::string line = key.second + " (" + std::to_string(repeat.count) + " times in all)";
        write(repeat.level, key.first.c_str(), line.c_str());
    }
    g_repeats.clear();
}

void setLogLevel(LogLevel least) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_least = least;
}

LogLevel logLevel() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_least;
}

bool logLevelFromName(const std::string& name, LogLevel& out) {
    static const struct {
        const char* name;
        LogLevel level;
    } names[] = {{"debug", LogLevel::Debug},
                 {"info", LogLevel::Info},
                 {"warning", LogLevel::Warn},
                 {"warn", LogLevel::Warn},
                 {"error", LogLevel::Error}};
    for (const auto& n : names) {
        if (name == n.name) {
            out = n.level;
            return true;
        }
    }
    return false;
}

void assertFailed(const char* message, const char* file, const char* function, int line) {
    log("Assert failed: %s", message ? message : "");
    logAt(LogLevel::Error, "assert", "%s function:%s line:%d", file, function, line);
}

}  // namespace kite
