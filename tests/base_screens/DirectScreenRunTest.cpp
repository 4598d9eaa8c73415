// A whole headless run of the game opened on the upgrade screen (--screen upgrades) over a saved
// game with 999 crystals: a scripted tap buys one level and the run then ends on the screen; the
// file on disk holds the lower balance and the new level together.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/io/Settings.h"
#include "tests/support/PreparedSave.h"
#include "zx_paths.h"

namespace {

TEST(DirectScreenRun, ABuyOnTheUpgradeScreenIsStoredWhenTheRunEndsThere) {
    const std::string folder = ::testing::TempDir() + "/zx-direct-upgrades-" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    PreparedSave::lessonsDone().set("gameGold", 999).writeTo(folder);
    const std::string script = folder + "/buy.txt";
    // The selected line's upgrade button (extra crystals, 200) once start-up has handed over.
    std::ofstream(script) << "60 down 0 520 608\n62 up 0 520 608\n";
    std::vector<const char*> args{"zarnex",   "--headless", "--no-gl",      "--data-dir", folder.c_str(), "--screen",
                                  "upgrades", "--input",    script.c_str(), "--frames",   "100"};
    ::testing::internal::CaptureStdout();
    const int status = zx::runGame(int(args.size()), args.data());
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("GS_Strengthen"), std::string::npos) << out;
    kite::Settings disk(folder);
    EXPECT_EQ(disk.getInt("gameGold", -1), 799);
    EXPECT_EQ(disk.getInt("strengthen_crystal", -1), 1);
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// The saved games kept for looking at the screens by hand load as written (their checksums hold)
// and are what their names say.
TEST(DirectScreenRun, TheKeptSavesLoadAsTheyAreNamed) {
    struct Case {
        const char* folder;
        std::vector<std::pair<const char*, int>> holds;
    };
    const Case cases[] = {
        {"campaign-cleared", {{"stageUnlockID", 15}, {"stageGrades3", 3}, {"stageGrades14", 2}, {"bRobotUnlock5", 4}}},
        {"crystals-999", {{"gameGold", 999}, {"stageUnlockID", 1}}},
        {"achievements-earned", {{"gameGold", 100}, {"hitEnemy", 57}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string source = std::string(ZX_SOURCE_DIR) + "/tests/fixtures/saves/" + c.folder;
        const std::string copy = ::testing::TempDir() + "/zx-kept-save-" + std::to_string(::getpid());
        std::filesystem::remove_all(copy);
        std::filesystem::create_directories(copy);
        std::filesystem::copy_file(source + "/settings.txt", copy + "/settings.txt");
        kite::Settings store(copy);
        EXPECT_EQ(store.loadedFrom(), kite::Settings::Source::Main);
        for (const auto& [key, value] : c.holds) EXPECT_EQ(store.getInt(key, -1), value) << key;
        for (const char* flag : {"bGuideTouch", "bGuideTrans", "bGuideBomb", "bGuideStage1", "bGuideStrengthen"})
            EXPECT_TRUE(store.getBool(flag)) << flag;
        std::filesystem::remove_all(copy);
    }
}

}  // namespace
