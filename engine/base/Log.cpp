#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace kite {

namespace {
std::mutex g_logMutex;
LogSink g_sink;
bool g_quiet = false;
LogLevel g_least = LogLevel::Info;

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
    char buf[4096];
    vsnprintf(buf, sizeof buf, fmt, args);
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (!g_quiet && level >= g_least) {
        if (tag && *tag) fprintf(stderr, "%s/%s: %s\n", levelName(level), tag, buf);
        else fprintf(stderr, "%s\n", buf);
    }
    if (g_sink) g_sink(level, tag ? tag : "", buf);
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
