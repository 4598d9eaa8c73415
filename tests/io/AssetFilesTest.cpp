/*
 * Builds a small asset tree on disk and reads through AssetFiles to pin down which file a name
 * resolves to and which names are refused. A relative name is tried under each search path in turn
 * and then under the root, and a name, link or search path leading out of the root is turned away
 * with a warning. The fixture tests share one tree whose files hold distinct texts, so the bytes
 * read tell which copy was found. The last two tests need no tree: one covers the default root,
 * the other the path helpers underneath.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "engine/io/AssetFiles.h"
#include "engine/io/Paths.h"
#include "zx_paths.h"

using namespace kite;
using kite::testing::LogRecorder;
using kite::testing::ScratchFolder;
using kite::testing::writeFile;

namespace {

// Gives each test a fresh tree with a root, two possible search folders (hd and sd) and an outside
// folder next to the root that must stay unreachable.
class AssetTree : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdir makes one level at a time, so a parent has to stand before its children in this
        // list, as /assets/hd does before /assets/hd/data.
        for (const char* d : {"/assets", "/assets/hd", "/assets/sd", "/assets/data", "/assets/hd/data", "/outside"}) {
            ::mkdir((tmp.path() + d).c_str(), 0755);
        }
        // plane.xd exists both under the root and under hd with different text, while only-sd.png
        // and top.txt exist once. That makes both precedence and fallback visible in the contents.
        writeFile(tmp / "assets/data/plane.xd", "root plane");
        writeFile(tmp / "assets/hd/data/plane.xd", "hd plane");
        writeFile(tmp / "assets/sd/only-sd.png", "sd only");
        writeFile(tmp / "assets/top.txt", "top");
        writeFile(tmp / "outside/secret.txt", "secret");
        files.setRoot(tmp / "assets");
    }
    ScratchFolder tmp;
    // The root given here is a placeholder, because the folders do not exist until SetUp runs and
    // calls setRoot.
    AssetFiles files{"/nonexistent"};
    LogRecorder log;
};

TEST_F(AssetTree, SearchPathsAreTriedInOrderThenTheRoot) {
    struct Case {
        std::vector<std::string> searchPaths;
        const char* name;
        const char* expected;  // contents, or null for not found
    };
    // With {"sd", "hd"}, data/plane.xd is missing under sd, so the search moves on to hd and gives
    // "hd plane" before the root's copy is considered. The "hd/" and "./data//plane.xd" row shows
    // that extra slashes and dots in either part do not change the result.
    const Case cases[] = {
        {{}, "data/plane.xd", "root plane"},
        {{"hd"}, "data/plane.xd", "hd plane"},
        {{"sd", "hd"}, "data/plane.xd", "hd plane"},
        {{"hd", "sd"}, "only-sd.png", "sd only"},
        {{"hd"}, "top.txt", "top"},
        {{"hd/"}, "./data//plane.xd", "hd plane"},
        {{"hd"}, "data/missing.xd", nullptr},
        {{"hd"}, "data", nullptr},  // a folder is not a file
        {{}, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.setSearchPaths(c.searchPaths);
        FileReadResult r = files.read(c.name);
        if (!c.expected) {
            EXPECT_FALSE(r.ok());
            EXPECT_FALSE(files.exists(c.name));
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), c.expected);
        // fullPath and read must resolve a name to the same file, otherwise a caller that opens
        // the path itself would get other contents than read returns.
        EXPECT_EQ(files.fullPath(c.name), r.path);
        EXPECT_TRUE(files.exists(c.name));
    }
}

TEST_F(AssetTree, AddSearchPathFirstOrLast) {
    files.addSearchPath("sd");
    files.addSearchPath("hd", /*first=*/true);
    EXPECT_EQ(files.searchPaths(), (std::vector<std::string>{"hd", "sd"}));
    EXPECT_EQ(files.fullPath("data/plane.xd"), tmp / "assets/hd/data/plane.xd");
}

TEST_F(AssetTree, NamesThatLeaveTheRootAreRefusedAndLogged) {
    const std::string outside = tmp / "outside/secret.txt";
    const std::string absoluteInside = tmp / "assets/top.txt";
    // The absolute path of the root folder itself is refused too. The last name is 12 characters
    // long with a zero byte after top.txt; a C string call would stop there and open top.txt, so
    // the length is passed explicitly to keep the tail.
    const std::vector<std::string> refused = {
        "../outside/secret.txt",
        "data/../../outside/secret.txt",
        "data/../top.txt",  // stays inside, but ".." is not allowed at all
        "..",
        outside,
        tmp / "assets/../outside/secret.txt",
        tmp / "assets",
        "/etc/passwd",
        std::string("top.txt\0../x", 12),
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        // Cleared for each name, so that the warning counted below belongs to this name and not to
        // an earlier one.
        log.lines.clear();
        FileReadResult r = files.read(name);
        EXPECT_EQ(r.status, FileReadResult::Status::Refused);
        EXPECT_TRUE(r.bytes.empty());
        EXPECT_EQ(files.fullPath(name), "");
        ASSERT_GE(log.count(LogLevel::Warn), 1);
        // The name with the zero byte is left out of this check, which expects the name to appear
        // unchanged between quotes in the log.
        if (name.find('\0') == std::string::npos) {
            EXPECT_TRUE(log.contains("\"" + name + "\"")) << log.all();
        }
    }
    // An absolute path inside the root is fine.
    FileReadResult r = files.read(absoluteInside);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), "top");
}

// Links inside the root that lead out of it are refused, whether the link is the file or a folder
// on its way, and logged; links that stay inside, and a root reached through a link, are fine.
TEST_F(AssetTree, SymbolicLinksOutOfTheRootAreRefusedAndLogged) {
    ASSERT_EQ(::symlink((tmp / "outside/secret.txt").c_str(), (tmp / "assets/leak.txt").c_str()), 0);
    ASSERT_EQ(::symlink((tmp / "outside").c_str(), (tmp / "assets/away").c_str()), 0);
    // A relative link target counts from the link's own folder: from assets/data, ../../ climbs to
    // the scratch folder, and outside/secret.txt follows from there.
    ASSERT_EQ(::symlink("../../outside/secret.txt", (tmp / "assets/data/relative.txt").c_str()), 0);
    ASSERT_EQ(::symlink("top.txt", (tmp / "assets/alias.txt").c_str()), 0);
    ASSERT_EQ(::symlink((tmp / "assets").c_str(), (tmp / "linked-assets").c_str()), 0);
    // This link sits inside a search folder, so more/secret.txt reaches it by way of hd and not
    // directly under the root.
    ASSERT_EQ(::symlink((tmp / "outside").c_str(), (tmp / "assets/hd/more").c_str()), 0);
    files.setSearchPaths({"hd"});
    struct Case {
        const char* name;
        const char* contents;  // null: refused
    };
    const Case cases[] = {
        {"leak.txt", nullptr},           {"away/secret.txt", nullptr}, {"data/relative.txt", nullptr},
        {"more/secret.txt", nullptr},    {"alias.txt", "top"},         {"data/plane.xd", "hd plane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        FileReadResult r = files.read(c.name);
        if (!c.contents) {
            EXPECT_EQ(r.status, FileReadResult::Status::Refused);
            EXPECT_TRUE(r.bytes.empty());
            EXPECT_EQ(files.fullPath(c.name), "");
            EXPECT_TRUE(log.contains("outside the asset root")) << log.all();
            EXPECT_TRUE(log.contains(c.name)) << log.all();
        } else {
            ASSERT_TRUE(r.ok()) << r.error;
            EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), c.contents);
            EXPECT_EQ(log.count(LogLevel::Warn), 0) << log.all();
        }
    }
    // The root is itself a link here. Its files must still count as inside, while leak.txt, which
    // leaves the real folder, must not.
    AssetFiles linked(tmp / "linked-assets");
    FileReadResult r = linked.read("top.txt");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(linked.read("leak.txt").status, FileReadResult::Status::Refused);
}

TEST_F(AssetTree, SearchPathsOutsideTheRootAreRefused) {
    EXPECT_FALSE(files.addSearchPath("../outside"));
    EXPECT_FALSE(files.addSearchPath(tmp / "outside"));
    // An absolute folder inside the root is accepted but stored relative to it, which is why the
    // list below holds "hd".
    EXPECT_TRUE(files.addSearchPath(tmp / "assets/hd"));
    EXPECT_EQ(files.searchPaths(), std::vector<std::string>{"hd"});
    EXPECT_EQ(log.count(LogLevel::Warn), 2);
    EXPECT_FALSE(files.exists("secret.txt"));
}

TEST_F(AssetTree, MissingFileGivesAResultNamingIt) {
    FileReadResult r = files.read("data/nothing.xd");
    EXPECT_EQ(r.status, FileReadResult::Status::NotFound);
    EXPECT_NE(r.error.find("data/nothing.xd"), std::string::npos) << r.error;
}

TEST_F(AssetTree, EmptyFileReadsAsNoBytes) {
    // Zero bytes are also what a refused read returns, so callers have to look at ok() and not at
    // the size.
    writeFile(tmp / "assets/empty.bin", "");
    FileReadResult r = files.read("empty.bin");
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.bytes.empty());
}

TEST(AssetFilesRoot, ComesFromTheEnvironmentElseTheBuild) {
    const char* saved = std::getenv("ZX_ASSET_DIR");
    // The value is copied because the setenv calls below may invalidate the pointer from getenv.
    // Afterwards the pointer serves just to tell whether the variable was set, which decides
    // between restoring and unsetting it.
    std::string keep = saved ? saved : "";
    setenv("ZX_ASSET_DIR", "/some/assets", 1);
    EXPECT_EQ(AssetFiles::defaultRoot(), "/some/assets");
    EXPECT_EQ(AssetFiles().root(), "/some/assets");
    // A variable that is set but empty counts as not set, and the folder fixed at build time is
    // used.
    setenv("ZX_ASSET_DIR", "", 1);
    EXPECT_EQ(AssetFiles::defaultRoot(), ZX_DEFAULT_ASSET_DIR);
    if (saved)
        setenv("ZX_ASSET_DIR", keep.c_str(), 1);
    else
        unsetenv("ZX_ASSET_DIR");
}

TEST(Paths, NormalizeAndJoin) {
    struct Case {
        const char* in;
        const char* normalized;
    };
    // The ".." in a/../b is kept: dropping it together with "a" could name another file when "a"
    // is a link.
    const Case cases[] = {
        {"a/b", "a/b"}, {"a//b/", "a/b"}, {"./a/./b", "a/b"}, {"/", "/"},
        {"//x", "/x"},  {"", "."},        {".", "."},         {"a/../b", "a/../b"},
    };
    for (const Case& c : cases) EXPECT_EQ(paths::normalize(c.in), c.normalized) << c.in;
    EXPECT_EQ(paths::join("a/", "/b"), "a/b");
    EXPECT_EQ(paths::join("/", "b"), "/b");
    EXPECT_EQ(paths::join("", "b"), "b");
    EXPECT_TRUE(paths::isInside("/a/b/c", "/a/b"));
    EXPECT_TRUE(paths::isInside("/a/b", "/a/b"));
    // /a/bc begins with the text /a/b but is a sibling, so the comparison has to end at a slash.
    EXPECT_FALSE(paths::isInside("/a/bc", "/a/b"));
    EXPECT_TRUE(paths::hasParentComponent("a/../b"));
    // Dots that are merely part of a longer name, as in "..b" or "c..", are not a parent step.
    EXPECT_FALSE(paths::hasParentComponent("a/..b/c.."));
    EXPECT_EQ(paths::parent("/a/b/c"), "/a/b");
    EXPECT_EQ(paths::parent("c"), ".");
    EXPECT_EQ(paths::fileName("/a/b/c.txt"), "c.txt");
}

}  // namespace
