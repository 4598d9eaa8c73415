// Engine log and the carry-on assertion used across the game.
#pragma once

#include <functional>
#include <string>

namespace kite {

enum class LogLevel { Debug, Info, Warn, Error };

// printf-style line to the log (stderr by default). A newline is added.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logAt(LogLevel level, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// Receives every finished log line; tests install one to read what was logged. Pass {} to restore.
using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& line)>;
void setLogSink(LogSink sink);
// Mutes the default stderr output (the sink still gets every line).
void setLogQuiet(bool quiet);
// The least level written to stderr (default Info); the sink still gets every line.
void setLogLevel(LogLevel least);
LogLevel logLevel();
// A warning or error line that repeats word for word is written once; this writes how many times
// each such line came in all (at the end of a run). The sink gets every line as it comes.
void flushRepeatedLog();
// "debug", "info", "warning" (or "warn"), "error"; false for anything else.
bool logLevelFromName(const std::string& name, LogLevel& out);

// Logs "Assert failed: <message>" and then the source position at error priority. The code
// carries on: each caller says what happens after a failed assertion.
void assertFailed(const char* message, const char* file, const char* function, int line);

}  // namespace kite

#define KITE_ASSERT(cond, msg)                                                \
    do {                                                                      \
        if (!(cond)) ::kite::assertFailed((msg), __FILE__, __func__, __LINE__); \
    } while (0)
