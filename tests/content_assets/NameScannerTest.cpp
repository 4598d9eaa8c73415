// The scanner behind the asset check, on small pieces of source.
#include <gtest/gtest.h>

#include "NameScanner.h"

namespace assetcheck {
namespace {

std::vector<std::string> names(const ScanResult& r) {
    std::vector<std::string> out;
    for (const AssetRequest& q : r.requests) out.push_back(q.name);
    return out;
}

TEST(NameScanner, FindsWholeLiteralsThatArePathsButNotComments) {
    struct Case {
        const char* source;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {R"(play("media/btnClick.ogg");)", {"media/btnClick.ogg"}},
        {R"(// the old "ui/old.p" is gone
              show("ui/new.p");)",
         {"ui/new.p"}},
        {R"(/* "ui/a.p" and
              "ui/b.p" */ show("ui/c.p");)",
         {"ui/c.p"}},
        // Parts joined at run time and file names in messages are not names on their own.
        {R"(f = "enemy/" + name + ".am"; log("plane_data.xd is short"); x = "map/";)", {}},
        // Text in a message, even with a path in it, is not a name.
        {R"(log("cannot read ui/a.p now");)", {}},
        // Adjacent literals are one literal; an escaped quote does not end it.
        {R"(open("particle/" "hd0.plist"); s = "say \"ui/x.p\"";)", {"particle/hd0.plist"}},
        // A quote in a character literal or a raw string does not start a literal.
        {R"(c = '"'; r = R"x(")x"; load("item/gem.am");)", {"item/gem.am"}},
        {R"(std::string path = "stage/" + n + ".xd"; auto s = "gallery/row.png";)", {"gallery/row.png"}},
        // A folder joined to a fixed name is that name; a name joined to more text is not.
        {R"(a = std::string("ui/") + "fm.am"; b = "ui/" + std::string("x.p"); c = std::string("ui/a.p") + "b"; d = dir + "ui/c.p";)",
         {"ui/fm.am"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(scanSource(c.source, "f.cpp", {})), c.expected) << c.source;
    }
}

TEST(NameScanner, OriginIsFileAndLine) {
    const ScanResult r = scanSource("int a;\n// \"ui/no.p\"\nx(\"ui/yes.p\");\n", "zarnex/X.cpp", {});
    ASSERT_EQ(r.requests.size(), 1u);
    EXPECT_EQ(r.requests[0].origin, "zarnex/X.cpp:3");
}

TEST(NameScanner, ExpandsFormattedNamesFromTheTable) {
    const std::vector<FormattedRange> table = {{"ui/shop_%d.p", {{1, 3}}}, {"ui/b%02d_%d.p", {{9, 10}, {0, 1}}}};
    EXPECT_EQ(names(scanSource(R"(snprintf(buf, n, "ui/shop_%d.p", item);)", "f.cpp", table)),
              (std::vector<std::string>{"ui/shop_1.p", "ui/shop_2.p", "ui/shop_3.p"}));
    EXPECT_EQ(names(scanSource(R"(fmt("ui/b%02d_%d.p", a, b);)", "f.cpp", table)),
              (std::vector<std::string>{"ui/b09_0.p", "ui/b09_1.p", "ui/b10_0.p", "ui/b10_1.p"}));
}

TEST(NameScanner, ReadsTheRangeOfACountingLoop) {
    struct Case {
        const char* source;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"for (int i = 1; i <= 3; ++i) fmt(\"ui/s%d.p\", i);", {"ui/s1.p", "ui/s2.p", "ui/s3.p"}},
        {"for (int i = 0; i < 2; ++i) {\n  fmt(\"ui/s%d.p\", i + 1);\n}", {"ui/s1.p", "ui/s2.p"}},
    };
    for (const Case& c : cases) {
        const ScanResult r = scanSource(c.source, "f.cpp", {});
        EXPECT_EQ(names(r), c.expected) << c.source;
        EXPECT_TRUE(r.unexpanded.empty()) << c.source;
    }
}

TEST(NameScanner, AFormattedNameWithUnknownValuesIsReportedNotGuessed) {
    // The value comes from elsewhere (a saved index), so neither the table nor a loop tells it.
    const ScanResult r = scanSource("fmt(\"ui/ui-boss/b%d.p\", user->page());", "f.cpp", {});
    EXPECT_TRUE(r.requests.empty());
    ASSERT_EQ(r.unexpanded.size(), 1u);
    EXPECT_EQ(r.unexpanded[0].name, "ui/ui-boss/b%d.p");
    EXPECT_EQ(r.unexpanded[0].origin, "f.cpp:1");
    // A table entry whose range runs backwards expands to nothing and says so.
    EXPECT_EQ(scanSource("fmt(\"ui/s%d.p\", k);", "f.cpp", {{"ui/s%d.p", {{5, 1}}}}).unexpanded.size(), 1u);
    // A name filled from data ("%s") is left to the table check.
    EXPECT_TRUE(scanSource("fmt(\"enemy/%s.am\", n);", "f.cpp", {}).unexpanded.empty());
}

TEST(NameScanner, PlayerBuiltFromFolderNameAndImages) {
    const ScanResult r =
        scanSource(R"(a = createBattleAnim("enemy/", "laser", {"laser-pair", "glow"}, kTag);)", "f.cpp", {});
    EXPECT_EQ(names(r), (std::vector<std::string>{"enemy/laser.am", "enemy/laser-pair.p", "enemy/glow.p"}));
    EXPECT_EQ(names(scanSource(R"(hero = addPlayer(body, "effect/", "hero", {"hero"}, 1, 0);)", "f.cpp", {})),
              (std::vector<std::string>{"effect/hero.am", "effect/hero.p"}));
    // Only image names that are plain names count.
    EXPECT_EQ(names(scanSource(R"(make("item/", "gem", {"gem", "a b", "glow"});)", "f.cpp", {})),
              (std::vector<std::string>{"item/gem.am", "item/gem.p", "item/glow.p"}));
    // A file or images from a record are the tables' to check.
    EXPECT_TRUE(scanSource(R"(addPlayer(body, "wing/", last->getanimName(), last->getimages());)", "f.cpp", {})
                    .requests.empty());
}

}  // namespace
}  // namespace assetcheck
