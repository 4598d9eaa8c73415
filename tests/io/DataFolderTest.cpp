/*
 * Picks the folder for the player's data and creates it when it is asked for. The first test
 * passes every source to choose() as arguments, so it touches neither environment nor disk. The
 * others go through the process-wide state, an override and ZX_DATA_DIR, which the fixture puts
 * back after each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "engine/io/DataFolder.h"

using namespace kite;
using kite::testing::LogRecorder;
using kite::testing::ScratchFolder;

namespace {

TEST(DataFolder, ChoiceOrder) {
    struct Case {
        const char* commandLine;
        const char* zxDataDir;
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // The order is command line, ZX_DATA_DIR, XDG_DATA_HOME, then HOME. The first two are used as
    // given, while the last two get the application name appended: "/xdg/" gives "/xdg/zarnex". An
    // empty variable counts as unset, a relative XDG path is passed over in favour of HOME, and
    // with no source left the result is empty.
    const Case cases[] = {
        {"/cli", "/env", "/xdg", "/home/p", "/cli"},
        {"", "/env", "/xdg", "/home/p", "/env"},
        {"", "", "/xdg", "/home/p", "/xdg/zarnex"},
        {"", nullptr, "/xdg/", "/home/p", "/xdg/zarnex"},
        {"", nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/zarnex"},
        {"", nullptr, "", "/home/p", "/home/p/.local/share/zarnex"},
        {"", nullptr, nullptr, "/home/p/", "/home/p/.local/share/zarnex"},
        {"", nullptr, nullptr, nullptr, ""},
        {"saves/", nullptr, nullptr, "/home/p", "saves"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DataFolder::choose(c.commandLine, c.zxDataDir, c.xdgDataHome, c.home, "zarnex"), c.expected)
            << "cli=" << c.commandLine << " env=" << (c.zxDataDir ? c.zxDataDir : "(unset)");
    }
}

class DataFolderState : public ::testing::Test {
protected:
    void SetUp() override {
        // A null result means the variable was not set; hadEnv_ records this so that TearDown
        // unsets it instead of leaving it empty.
        if (const char* v = std::getenv("ZX_DATA_DIR")) savedEnv_ = v, hadEnv_ = true;
    }
    void TearDown() override {
        // The override outlives the test object, so it has to be cleared or the next test would
        // start with this folder.
        DataFolder::setOverride("");
        if (hadEnv_)
            setenv("ZX_DATA_DIR", savedEnv_.c_str(), 1);
        else
            unsetenv("ZX_DATA_DIR");
    }
    ScratchFolder tmp;
    LogRecorder log;

private:
    std::string savedEnv_;
    bool hadEnv_ = false;
};

TEST_F(DataFolderState, CommandLineOptionWins) {
    setenv("ZX_DATA_DIR", (tmp / "env").c_str(), 1);
    EXPECT_EQ(DataFolder::path(), tmp / "env");

    std::string cli = tmp / "cli";
    // The option sits between others, so the parser must step over arguments it does not know and
    // take the one after --data-dir as its value.
    const char* separate[] = {"zarnex", "--headless", "--data-dir", cli.c_str(), "--frames", "10"};
    EXPECT_TRUE(DataFolder::applyCommandLine(6, separate));
    EXPECT_EQ(DataFolder::path(), cli);

    std::string joined = "--data-dir=" + (tmp / "joined");
    const char* withEquals[] = {"zarnex", joined.c_str()};
    EXPECT_TRUE(DataFolder::applyCommandLine(2, withEquals));
    EXPECT_EQ(DataFolder::path(), tmp / "joined");
}

TEST_F(DataFolderState, OptionWithoutValueIsReported) {
    const char* missing[] = {"zarnex", "--data-dir"};
    EXPECT_FALSE(DataFolder::applyCommandLine(2, missing));
    const char* empty[] = {"zarnex", "--data-dir="};
    EXPECT_FALSE(DataFolder::applyCommandLine(2, empty));
    EXPECT_EQ(log.count(LogLevel::Error), 2);
}

TEST_F(DataFolderState, FolderIsCreatedOnDemandWithItsParents) {
    std::string deep = tmp / "a/b/c";
    DataFolder::setOverride(deep);
    EXPECT_EQ(DataFolder::path(), deep);
    struct stat st;
    ASSERT_EQ(::stat(deep.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(DataFolderState, UnusableFolderGivesEmptyPathAndOneLogLine) {
    kite::testing::writeFile(tmp / "file", "x");
    // A folder cannot be created below a regular file, so creation fails here whatever the user's
    // permissions.
    DataFolder::setOverride(tmp / "file/sub");
    EXPECT_EQ(DataFolder::path(), "");
    // The second call must give the same empty result without logging again; the count below
    // covers both calls.
    EXPECT_EQ(DataFolder::path(), "");
    EXPECT_EQ(log.count(LogLevel::Error), 1) << log.all();
}

}  // namespace
