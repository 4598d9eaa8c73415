// XTool's helpers as tables of cases: random numbers, geometry, colours, strings, UTF-8, regular
// expressions, time, files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include "DataTestUtil.h"
#include "common/Common.h"
#include "common/Md5.h"
#include "common/XTool.h"
#include "engine/base/ObjectArray.h"
#include "engine/base/Values.h"
#include "zarnex/PlatformFunction.h"

using namespace datatest;

// Runs XTool's static helpers, and the Md5 class beside them, over small tables of inputs and
// expected results. Many of the expectations are about the odd input: empty lists, text that does
// not parse, missing files. The helpers answer these with a plain value such as 0, -1 or an empty
// string, which the callers have to know. Some tests change state of the whole process, namely the
// platform object and the time zone, and set it again before they end.
TEST(XTool, RandomNumbers) {
    srand48(7);
    EXPECT_EQ(XTool::getNextRnd(5, 5), 5);
    std::set<int> seen;
    // Missing one of three equally likely values in 300 draws has a chance of about 3 * (2/3)^300,
    // so the count below does not depend on luck.
    for (int i = 0; i < 300; ++i) {
        int v = XTool::getNextRnd(3, 1);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u) << "both ends included, whatever the order";
    for (int i = 0; i < 200; ++i) {
        int p = XTool::getRndPercent();
        ASSERT_TRUE(p >= 0 && p < 100);
        // The argument is a fraction from 0 to 1 and not a number of percent: 1 must hold on every
        // draw, where one percent would fail almost at once.
        ASSERT_FALSE(XTool::isPercentBool(0));
        ASSERT_TRUE(XTool::isPercentBool(1));
    }
    EXPECT_EQ(XTool::getNextRnd(INT32_MIN, INT32_MIN), INT32_MIN);
    // The range has 4294967296 values, one more than an unsigned 32-bit number can hold.
    int wide = XTool::getNextRnd(INT32_MIN, INT32_MAX);
    (void)wide;  // the span does not overflow

    // Empty arrays give a value without indexing them.
    EXPECT_EQ(XTool::getRndIndexInPercents({}), -1);
    // 0 is also a possible element, so a caller that must tell the two apart has to test for an
    // empty array first. The index functions can use -1 instead.
    EXPECT_EQ(XTool::getRndInArray({}), 0);
    EXPECT_EQ(XTool::getRndInArray({7}), 7);
    PoolScope pool;
    kite::ObjectArray* empty = kite::ObjectArray::create();
    EXPECT_EQ(XTool::getRndIndexInPercents(empty), -1);
    EXPECT_EQ(XTool::getRndInArray(empty), 0);
    EXPECT_EQ(XTool::getRndInArray(nullptr), 0);
    kite::ObjectArray* boxed = kite::ObjectArray::createWith({kite::IntValue::create(9)});
    EXPECT_EQ(XTool::getRndInArray(boxed), 9);
    EXPECT_EQ(XTool::getRndIndexInPercents(
                  kite::ObjectArray::createWith({kite::IntValue::create(0), kite::IntValue::create(100)})),
              1);
    for (int i = 0; i < 50; ++i) {
        // The full weight of 100 sits on index 1 and its neighbours have none, so the result is
        // certain despite the random draw.
        ASSERT_EQ(XTool::getRndIndexInPercents({0, 100, 0}), 1);
        int uniform = XTool::getRndIndexInPercents({0, 0});  // weights under 100: a uniform index
        ASSERT_TRUE(uniform == 0 || uniform == 1);
    }
}

TEST(XTool, Geometry) {
    // Directions to the left go on past 180: (-1,-1) is 225, not the -135 that atan2 would give,
    // while straight down is -90. Two equal points have no direction and give 90.
    struct Line {
        float x1, y1, x2, y2, degrees;
    } lines[] = {{3, 4, 3, 4, 90}, {0, 0, -5, 0, 180}, {0, 0, 0, -5, -90}, {0, 0, 0, 5, 90},
                 {0, 0, 5, 0, 0},  {0, 0, 1, 1, 45},   {0, 0, -1, -1, 225}};
    for (const auto& l : lines)
        EXPECT_NEAR(XTool::getLineDegrees(l.x1, l.y1, l.x2, l.y2), l.degrees, 1e-3) << l.x2 << "," << l.y2;
    EXPECT_FLOAT_EQ(XTool::getLineLong(0, 0, 3, 4), 5.0f);
    EXPECT_FLOAT_EQ(XTool::toDegrees(XTool::toRadians(30)), 30.0f);
    // The expected value is one float step below the float nearest to pi. EXPECT_FLOAT_EQ allows
    // four steps, so either passes.
    EXPECT_FLOAT_EQ(XTool::toRadians(180), 3.1415925f);
    // The curve starts at the first value and ends at the fourth. At 0.5 the weights are 1/8, 3/8,
    // 3/8 and 1/8, so 0, 0, 1, 1 gives 3/8 + 1/8 = 0.5.
    EXPECT_FLOAT_EQ(XTool::getBezier(1, 2, 3, 4, 0), 1.0f);
    EXPECT_FLOAT_EQ(XTool::getBezier(1, 2, 3, 4, 1), 4.0f);
    EXPECT_FLOAT_EQ(XTool::getBezier(0, 0, 1, 1, 0.5f), 0.5f);

    EXPECT_TRUE(XTool::isRectIntersected(0, 0, 10, 10, 10, 10, 5, 5)) << "touching counts";
    EXPECT_FALSE(XTool::isRectIntersected(0, 0, 10, 10, 10.5f, 0, 5, 5));
    // Both rectangles are given as x, y, width, height. They share x from 5 to 10 and y from 0 to
    // 5.
    auto r = XTool::getRectIntersected(0, 0, 10, 10, 5, -5, 10, 10);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, kite::Rect(5, 0, 5, 5));
    EXPECT_FALSE(XTool::getRectIntersected(0, 0, 1, 1, 5, 5, 1, 1).has_value());
    EXPECT_TRUE(XTool::isPointIntersected({10, 10}, kite::Rect(0, 0, 10, 10)));
    EXPECT_FALSE(XTool::isPointIntersected({10.1f, 10}, kite::Rect(0, 0, 10, 10)));
    // The y axis is turned over within the view, so a distance from one edge becomes the distance
    // from the other.
    EXPECT_EQ(XTool::transToVexilY(100), static_cast<float>(Common::viewHeight()) - 100);
    EXPECT_EQ(XTool::getMaxFloat(1, 2), 2.0f);
    EXPECT_EQ(XTool::getMaxFloat(2, 1), 2.0f);
}

TEST(XTool, Colours) {
    EXPECT_EQ(XTool::getColor3(0x00f5fc), (kite::Color3{0x00, 0xf5, 0xfc}));
    // The number has alpha in its top byte, the struct has it last: 0x80 moves from the front to
    // the end.
    EXPECT_EQ(XTool::getColor4(0x80fffc1a), (kite::Color4{0xff, 0xfc, 0x1a, 0x80}));
}

TEST(XTool, Strings) {
    // The 0x prefix is optional. Text without hex digits gives 0, the same as a real zero.
    struct Hex {
        const char* text;
        int value;
    } hex[] = {{"00f5fc", 62972}, {"0x10", 16}, {"ff", 255}, {"zz", 0}, {"0x", 0}, {"", 0}};
    for (const auto& h : hex) EXPECT_EQ(XTool::hexStringToInt(h.text), h.value) << h.text;

    // Spaces are trimmed and tabs are not: the tab in front stays, and would also shield any
    // spaces behind it.
    struct Trim {
        const char* in;
        const char* out;
    } trims[] = {{"  a b  ", "a b"}, {"    ", ""}, {"\ta ", "\ta"}, {"", ""}, {"x", "x"}};
    for (const auto& t : trims) EXPECT_EQ(XTool::trim(t.in), t.out) << t.in;

    std::string s = "a b\nc ";
    XTool::stringRemoveChars(s);
    EXPECT_EQ(s, "abc");
    std::string t = "a-b_c";
    XTool::stringRemoveChars(t, "-_");
    EXPECT_EQ(t, "abc");
    EXPECT_TRUE(XTool::isCharToRemove('\n'));
    // The default set has the space and the newline but not the tab. Passing a set of characters
    // replaces it.
    EXPECT_FALSE(XTool::isCharToRemove('\t'));

    // Each character of delimiters separates by itself, and empty pieces are dropped. The position
    // of a piece is therefore not a field number: in "a,,b" the b is at 1.
    struct Split {
        const char* text;
        const char* delimiters;
        std::vector<std::string> pieces;
    } splits[] = {
        {"a,,b", ",", {"a", "b"}},
        {",,,", ",", {}},
        {"", ",", {}},
        {"1,2;3,4", ";,", {"1", "2", "3", "4"}},
        {",x,", ",", {"x"}},
        {"no separator", ",", {"no separator"}},
    };
    for (const auto& sp : splits) EXPECT_EQ(XTool::split(sp.text, sp.delimiters), sp.pieces) << sp.text;
    PoolScope pool;
    kite::ObjectArray* objects = XTool::splitToCCString("a,,b", ",");
    ASSERT_EQ(objects->count(), 2u);
    EXPECT_EQ(objects->atAs<kite::StringValue>(1)->value(), "b");
}

TEST(XTool, Utf8) {
    // Characters are counted, not bytes: the two Chinese ones take three bytes each, so the text
    // has 8 bytes and length 4.
    EXPECT_EQ(XTool::getUtf8Length("水晶ab"), 4);
    EXPECT_EQ(XTool::getUtf8Length(""), 0);
    EXPECT_EQ(XTool::getUtf8SubString("水晶ab", 1, 2), "晶a");
    EXPECT_EQ(XTool::getUtf8SubString("水晶ab", 3, 10), "b") << "clipped to the string";
    EXPECT_EQ(XTool::getUtf8SubString("水晶ab", 9, 1), "");
    // A negative start is moved to 0 and the count stays whole; otherwise the one character asked
    // for would be lost.
    EXPECT_EQ(XTool::getUtf8SubString("水晶ab", -1, 1), "水");
}

namespace {
// Rejects any text with a byte 0xFF in it.
class PickyPlatform : public PlatformFunction {
public:
    // The byte 0xFF does not occur in well-formed UTF-8, so real characters such as 好, which is E5
    // A5 BD, pass.
    bool isUtfValid(const char* text) override { return std::string(text).find('\xff') == std::string::npos; }
};
}  // namespace

TEST(XTool, VerifyUtfStringAsksThePlatformPerCharacter) {
    XTool::setSharedPlatformFunction(new PickyPlatform());
    EXPECT_EQ(XTool::verifyUtfString("好ok"), "好ok");
    // The literal is in two parts because a hex escape takes every hex digit that follows: written
    // together, the b would become part of the escape.
    EXPECT_EQ(XTool::verifyUtfString("a\xff"
                                     "b"),
              "a*b");
    // Bad bytes are replaced one by one, so two of them give two marks.
    EXPECT_EQ(XTool::verifyUtfString("\xff\xff", "?"), "??");
    // Also takes the picky object out of use, so that later tests do not run with it.
    XTool::setSharedPlatformFunction(nullptr);
    EXPECT_NE(XTool::getSharedPlatformFunction(), nullptr) << "a new host bridge is made on demand";
    EXPECT_EQ(XTool::getSharedPlatformFunction(), XTool::getSharedPlatformFunction());
}

TEST(XTool, RegularExpressions) {
    LogCapture log;
    // Matching ignores case and may start anywhere in the text unless the pattern has an anchor.
    EXPECT_TRUE(XTool::matchString("Hello World", "world"));
    EXPECT_TRUE(XTool::matchString("abc123", "^[a-z]+[0-9]{3}$"));
    EXPECT_FALSE(XTool::matchString("abc", "^b"));
    // A pattern that does not compile counts as no match, and the log is the one place where the
    // difference shows.
    EXPECT_FALSE(XTool::matchString("abc", "("));
    EXPECT_TRUE(log.has("[XTool] match error: regcomp: "));
    // One matching pattern is enough: "^x" fails and "B" finds the b. An empty list therefore
    // matches nothing.
    EXPECT_TRUE(XTool::matchStrings({"^x", "B"}, "abc"));
    EXPECT_FALSE(XTool::matchStrings({}, "abc"));

    // The whole match becomes a star, not just its groups. The log lines below show both the
    // second group, 123, and the full match.
    EXPECT_EQ(XTool::replaceString("my password123 here", "pass(word)([0-9]+)"), "my * here");
    EXPECT_TRUE(log.has("[XTool] match: 123"));
    EXPECT_TRUE(log.has("[XTool] match: password123"));
    EXPECT_TRUE(log.has("[XTool] after replace: my * here"));
    EXPECT_EQ(XTool::replaceString("clean", "dirty"), "clean");
}

TEST(XTool, Time) {
    // Copied into a string, because the pointer from getenv may not survive the setenv below.
    std::string oldTz = std::getenv("TZ") ? std::getenv("TZ") : "";
    setenv("TZ", "UTC", 1);
    // Makes the C library read TZ again. The texts expected below are in local time, so they hold
    // only with the zone set to UTC.
    tzset();
    LogCapture log;
    // One day, one hour, one minute and one second: 86400 + 3600 + 60 + 1 = 90061. getTime does
    // not pad its numbers, whereas getTimeIntervalFormat below pads them to two digits.
    EXPECT_EQ(XTool::getTime(86400 + 3661), "1970-1-2 1:1:1");
    EXPECT_EQ(XTool::getDate(0), "1970-1-1");
    EXPECT_EQ(XTool::getMoment(59), "0:0:59");
    EXPECT_TRUE(log.has("[XTool] 时间：90061 -> 1970-1-2 1:1:1"));
    EXPECT_EQ(XTool::getTimeIntervalFormat(86400 + 3661), "1970-01-02 01:01:01");
    EXPECT_EQ(XTool::convertStringToTimestamp("1970-1-2 1:1:1"), 90061);
    EXPECT_EQ(XTool::convertStringToTimestamp("2026-12-22 21:00:00"), 1797973200);
    EXPECT_TRUE(log.has("[XTool] 字符串转时间戳 1970-1-2 1:1:1 -> 90061"));
    if (oldTz.empty())
        unsetenv("TZ");
    else
        setenv("TZ", oldTz.c_str(), 1);
    tzset();
    long now = XTool::getSysTime();
    // The two clocks are read one after the other and one has whole seconds, so a small difference
    // is normal.
    EXPECT_NEAR(static_cast<double>(XTool::getSysTimeMs()) / 1000.0, static_cast<double>(now), 2.0);
    EXPECT_EQ(XTool::getCurDate().empty(), false);
}

TEST(XTool, Md5) {
    // Published digests of known texts. The last, 1000 bytes, runs over several 64-byte blocks: 15
    // full ones and 40 bytes more.
    struct Case {
        std::string text;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {std::string(1000, 'a'), "cabe45dcc9ae5b66ba86600cca6b8ba8"},
    };
    for (const auto& c : cases) EXPECT_EQ(zx::Md5::toHex(zx::Md5::digest(c.text.data(), c.text.size())), c.hex);
    // The pieces have 20 and 23 bytes, and neither fills a block, so the first has to be kept
    // until the second arrives. The result must equal the digest of the whole text above.
    zx::Md5 pieces;
    pieces.update("The quick brown fox ", 20);
    pieces.update("jumps over the lazy dog", 23);
    EXPECT_EQ(zx::Md5::toHex(pieces.finish()), "9e107d9d372bb6826bd81d3542a419d6");
}

TEST(XTool, Files) {
    TempAssets dir;
    LogCapture log;
    std::string abc = (dir.root() / "abc.txt").string();
    dir.write("abc.txt", {'a', 'b', 'c'});
    EXPECT_EQ(XTool::getMD5(abc), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_TRUE(log.has("[MD5] file:" + abc + " md5:900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(XTool::getMD5((dir.root() / "none").string()), "");
    EXPECT_EQ(XTool::getMd5Digest(abc).size(), 16u);
    dir.write("empty", {});
    // An empty file gives no digest at all, although MD5 is defined for empty input, so it looks
    // the same as a missing file.
    EXPECT_TRUE(XTool::getMd5Digest((dir.root() / "empty").string()).empty());
    EXPECT_TRUE(XTool::getMd5Digest((dir.root() / "none").string()).empty());

    // Only the start of a GIF is told apart; everything else is called jpg, including a PNG
    // signature, a file too short to tell and a missing one.
    struct Type {
        std::vector<uint8_t> bytes;
        const char* type;
    } types[] = {{{0xFF, 0xD8, 0xFF}, "jpg"},
                 {{'G', 'I', 'F', '8'}, "gif"},
                 {{'G', 'I'}, "jpg"},
                 {{0x89, 'P', 'N', 'G'}, "jpg"},
                 {{}, "jpg"}};
    int n = 0;
    for (const auto& t : types) {
        std::string name = "f" + std::to_string(n++);
        dir.write(name, t.bytes);
        EXPECT_EQ(XTool::getResourceType((dir.root() / name).string()), t.type) << name;
    }
    EXPECT_EQ(XTool::getResourceType((dir.root() / "none").string()), "jpg");

    const uint8_t bytes[] = {1, 2, 3};
    // The name is taken relative to the player folder, as the path read back shows. Folders inside
    // it are not created, so the second save fails and is logged.
    EXPECT_TRUE(XTool::saveFile(bytes, 3, "saved.bin"));
    EXPECT_EQ(readText(dir.root() / "player" / "saved.bin"), std::string("\x01\x02\x03"));
    EXPECT_FALSE(XTool::saveFile(bytes, 3, "no_such_folder/saved.bin"));
    EXPECT_TRUE(log.has("save file error. ("));

    EXPECT_EQ(XTool::checkTenToTwo(5), "101");
    // Zero needs its own digit: repeated halving alone would stop at once and give an empty text.
    EXPECT_EQ(XTool::checkTenToTwo(0), "0");
    // Without a node there is nothing to draw, and the empty path tells the caller so. No GL
    // window is opened in this test.
    EXPECT_EQ(XTool::doScreenshotAndBackPath(nullptr, 1, 2), "");
}
