/*
 * Turns settings into text and back without touching a disk, covering key escaping, the line
 * parser and the checks on the whole file. Two levels of fault are kept apart: a bad line behind a
 * correct checksum costs only that line and adds a warning, while a fault in the file as a whole
 * makes parse() fail with an error.
 */
#include <gtest/gtest.h>

#include "engine/io/SettingsFile.h"

using namespace kite;

namespace {

TEST(SettingsFile, KeyEscapingRoundTripsAndStaysOnOneLine) {
    // These keys contain the characters the format itself uses: '=' ends a key, a line break ends
    // a line and a backslash starts an escape. The explicit length of 3 keeps the leading zero
    // byte, which would otherwise end the string at once.
    const std::string keys[] = {"",     "plain", "a=b", "x\ny", "\\", "\\=", "\r\t", std::string("\0\x01\x7f", 3),
                                "水晶", "  ",    "#"};
    for (const std::string& key : keys) {
        std::string escaped = settingsfile::escapeKey(key);
        EXPECT_EQ(escaped.find('\n'), std::string::npos);
        std::string back;
        ASSERT_TRUE(settingsfile::unescapeKey(escaped, back)) << escaped;
        EXPECT_EQ(back, key);
    }
    EXPECT_EQ(settingsfile::escapeKey("a=b\\c\n"), "a\\=b\\\\c\\n");
}

TEST(SettingsFile, BadEscapesAreRejected) {
    std::string out;
    // In order: a backslash with nothing after it, an unknown escape letter, a hex escape with one
    // digit, one with non-hex digits, and a '=' that was not escaped.
    for (const char* bad : {"\\", "a\\q", "\\x4", "\\xzz", "raw=equals"}) {
        EXPECT_FALSE(settingsfile::unescapeKey(bad, out)) << bad;
    }
}

TEST(SettingsFile, EncodeParseRoundTrip) {
    StoredValues values = {
        {"a", {StoredValue::Type::Int, -5}}, {"b", {StoredValue::Type::Bool, 1}}, {"c", {StoredValue::Type::Bool, 0}}};
    SettingsParse parsed = settingsfile::parse(settingsfile::encode(values));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_TRUE(parsed.warnings.empty());
    EXPECT_EQ(parsed.values, values);
    // An empty set of values is still a complete file that parses, unlike the empty text in
    // WholeFileFaults.
    EXPECT_TRUE(settingsfile::parse(settingsfile::encode({})).ok);
}

// Lines that pass the checksum but make no sense are skipped one by one, each named.
TEST(SettingsFile, BadLinesAreSkippedWithAWarning) {
    // Seals the body with a matching checksum, so the bad line reaches the line parser instead of
    // being rejected with the whole file.
    auto withChecksum = [](const std::string& body) { return settingsfile::sealed("kite-settings 1\n" + body); };
    struct Case {
        const char* line;
        const char* warning;  // part of the warning, or null when the line is fine
    };
    // 2147483648 and -2147483649 each lie one step outside the 32-bit range and must be rejected
    // rather than wrapped or clamped. A leading '+' is refused too.
    const Case cases[] = {
        {"int a=1", nullptr},
        {"# a comment", nullptr},
        {"", nullptr},
        {"float a=1.5", "unknown setting type"},
        {"int a", "no '='"},
        {"int a=", "not a 32-bit integer"},
        {"int a=12x", "not a 32-bit integer"},
        {"int a=2147483648", "not a 32-bit integer"},
        {"int a=-2147483649", "not a 32-bit integer"},
        {"int a=+1", "not a 32-bit integer"},
        {"bool a=yes", "not true or false"},
        {"bool a\\q=true", "badly escaped"},
        {"noSpace", "unknown setting type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SettingsParse parsed = settingsfile::parse(withChecksum(std::string(c.line) + "\nint after=7\n"));
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.values.at("after").value, 7);
        if (!c.warning) {
            EXPECT_TRUE(parsed.warnings.empty());
            continue;
        }
        ASSERT_EQ(parsed.warnings.size(), 1u);
        EXPECT_NE(parsed.warnings[0].find("line 2"), std::string::npos) << parsed.warnings[0];
        EXPECT_NE(parsed.warnings[0].find(c.warning), std::string::npos) << parsed.warnings[0];
    }
}

TEST(SettingsFile, WholeFileFaults) {
    std::string good = settingsfile::encode({{"k", {StoredValue::Type::Int, 1}}});
    struct Case {
        std::string text;
        const char* error;
    };
    // The second row drops only the final line break. The fourth cuts three characters, the last
    // two of the checksum and the line break, and puts "00" and a line break back, so the file
    // keeps its shape and only the sum is wrong. The last row has no header and must be reported
    // for its format.
    const Case cases[] = {
        {"", "empty"},
        {good.substr(0, good.size() - 1), "cut short"},
        {"kite-settings 1\nint k=1\n", "checksum line is missing"},
        {good.substr(0, good.size() - 3) + "00\n", "checksum mismatch"},
        {"checksum 00000000\n", "unknown format"},
    };
    for (const Case& c : cases) {
        SettingsParse parsed = settingsfile::parse(c.text);
        EXPECT_FALSE(parsed.ok);
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
}

}  // namespace
