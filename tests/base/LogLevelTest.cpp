// The log's levels on stderr (the sink gets every line whatever the level), the names ZX_LOG takes,
// and a repeating warning written once with its count at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace kite {
namespace {

// Checks the log by capturing what it writes to stderr while a counting sink tallies the same
// calls. Level, sink and repeat counts belong to the whole process, so TearDown puts them back
// after each test. It empties the sink because the tests install lambdas that hold a reference to
// a local counter, which is gone once the test body returns.
class LogLevels : public ::testing::Test {
protected:
    void TearDown() override {
        setLogLevel(LogLevel::Info);
        setLogSink({});
        flushRepeatedLog();
    }
    // What stderr shows when one line of each level is logged at `least`.
    static std::string shownAt(LogLevel least) {
        setLogLevel(least);
        ::testing::internal::CaptureStderr();
        logAt(LogLevel::Debug, "t", "a debug line");
        logAt(LogLevel::Info, "t", "an info line");
        logAt(LogLevel::Warn, "t", "a warning line");
        logAt(LogLevel::Error, "t", "an error line");
        std::string shown = ::testing::internal::GetCapturedStderr();
        // Forgets the repeat counts, or the next case's identical warning would count as a repeat
        // and not be written. Done after the capture ends, so nothing the flush writes gets into
        // the returned text.
        flushRepeatedLog();
        return shown;
    }
};

TEST_F(LogLevels, StderrShowsTheChosenLevelAndAboveWhileTheSinkGetsAll) {
    struct Case {
        LogLevel least;
        std::vector<const char*> shown, hidden;
    };
    const Case cases[] = {
        {LogLevel::Debug, {"D/t: a debug line", "I/t: an info line", "W/t: a warning line", "E/t: an error line"}, {}},
        {LogLevel::Info, {"I/t: an info line", "W/t: a warning line", "E/t: an error line"}, {"debug"}},
        {LogLevel::Warn, {"W/t: a warning line", "E/t: an error line"}, {"debug", "info"}},
        {LogLevel::Error, {"E/t: an error line"}, {"debug", "info", "warning"}},
    };
    for (const Case& c : cases) {
        int sunk = 0;
        setLogSink([&](LogLevel, const std::string&, const std::string&) { ++sunk; });
        const std::string shown = shownAt(c.least);
        for (const char* line : c.shown) EXPECT_NE(shown.find(line), std::string::npos) << line << " in\n" << shown;
        for (const char* word : c.hidden) EXPECT_EQ(shown.find(word), std::string::npos) << word << " in\n" << shown;
        // One line per level reaches the sink, even at Error, where stderr shows just one of the
        // four.
        EXPECT_EQ(sunk, 4);
    }
}

TEST_F(LogLevels, NamesOfTheLevels) {
    struct Case {
        const char* name;
        bool known;
        LogLevel level;
    };
    const Case cases[] = {{"debug", true, LogLevel::Debug}, {"info", true, LogLevel::Info},
                          {"warning", true, LogLevel::Warn}, {"warn", true, LogLevel::Warn},
                          {"error", true, LogLevel::Error}, {"loud", false, LogLevel::Info},
                          {"", false, LogLevel::Info}};
    for (const Case& c : cases) {
        // Unknown names are expected to leave this starting value in place, so "loud" returns
        // false and the level is still Info.
        LogLevel level = LogLevel::Info;
        EXPECT_EQ(logLevelFromName(c.name, level), c.known) << c.name;
        EXPECT_EQ(level, c.level) << c.name;
    }
}

TEST_F(LogLevels, ARepeatingWarningIsWrittenOnceThenCountedAtTheEnd) {
    // Starts from empty counts, so the total below covers this test's lines alone.
    flushRepeatedLog();
    int sunk = 0;
    setLogSink([&](LogLevel, const std::string&, const std::string&) { ++sunk; });
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i) logAt(LogLevel::Warn, "Audio", "no free channel");
    logAt(LogLevel::Warn, "Audio", "another warning");
    // Info lines are not folded: all three are expected in the output, unlike the five equal
    // warnings.
    for (int i = 0; i < 3; ++i) logAt(LogLevel::Info, "t", "an info line");
    const std::string during = ::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStderr();
    flushRepeatedLog();
    const std::string end = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(during,
              "W/Audio: no free channel\nW/Audio: another warning\nI/t: an info line\nI/t: an info line\n"
              "I/t: an info line\n");
    // The total includes the occurrence already written, hence 5 and not 4. The warning logged
    // once gets no closing line.
    EXPECT_EQ(end, "W/Audio: no free channel (5 times in all)\n");
    // 5 + 1 + 3 calls: the sink also gets the repeats held back from stderr, and the flush's
    // summary adds nothing to it.
    EXPECT_EQ(sunk, 9);

    // Counted afresh after the flush.
    ::testing::internal::CaptureStderr();
    logAt(LogLevel::Warn, "Audio", "no free channel");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "W/Audio: no free channel\n");
}

}  // namespace
}  // namespace kite
