// Short headless runs of the real program with the scripted pilot from the title on fixed days: on
// a fresh saved game day 100 collects the first step, and the same folder on day 101 the second, as
// the stored file shows after each run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/io/Settings.h"
#include "tests/hardening/GameRun.h"

namespace {

using hardening::GameRun;

// Start-up, the prompt, the panel and its message, the menu's start: the hub is reached well
// before the battle's first frames.
GameRun runOn(const std::string& folder, const char* today) {
    return hardening::runGame(hardening::builtAssets(), folder,
                              {"--pilot", "--seed", "7", "--today", today, "--frames", "450"});
}

TEST(DailyRun, ThePilotCollectsDay100AndThenDay101FromTheTitle) {
    const std::string folder = hardening::scratchFolder("daily-run");
    ASSERT_FALSE(folder.empty());
    GameRun first = runOn(folder, "100");
    ASSERT_TRUE(first.exited()) << first.output;
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(first.said("states entered: GS_Logo -> GS_Cover")) << first.output;
    EXPECT_TRUE(first.said("pilot: daily reward: step 0 collected")) << first.output;
    int shields = 0;
    {
        kite::Settings disk(folder);
        EXPECT_EQ(disk.getInt("curDays", -1), 100);
        EXPECT_EQ(disk.getInt("bGetGift", -1), 0);
        EXPECT_EQ(disk.getInt("bGetDaily0", -1), 1);
        EXPECT_EQ(disk.getInt("gameGold", -1), 500);
        shields = disk.getInt("transShieldNum", -1);
    }
    GameRun second = runOn(folder, "101");
    ASSERT_TRUE(second.exited()) << second.output;
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(second.said("pilot: daily reward: step 1 collected")) << second.output;
    kite::Settings disk(folder);
    EXPECT_EQ(disk.getInt("curDays", -1), 101);
    EXPECT_EQ(disk.getInt("bGetGift", -1), 1);
    EXPECT_EQ(disk.getInt("bGetDaily1", -1), 1);
    EXPECT_EQ(disk.getInt("transShieldNum", -1), shields + 2);
    std::filesystem::remove_all(folder);
}

}  // namespace
