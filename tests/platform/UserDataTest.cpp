// The saved game on the stored settings: defaults, round trip, clamping, type mismatch and the
// guards around saving and reloading.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/Settings.h"
#include "zarnex/UserData.h"

namespace {

namespace fs = std::filesystem;

// Each test works on its own store folder and a reset UserData, and collects the log lines, so it
// can check what was written and what was reported. A test that needs values to come from the
// store calls restart() between saving and loading.
class UserDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests apart, even when several run at the same
        // time.
        folder = fs::temp_directory_path() / ("zx-userdata-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The settings are pointed at the empty folder before the user data is reset, so that
        // nothing from an earlier store can be loaded.
        settings().reload(folder.string());
        UserData::resetForTests();
        kite::setLogQuiet(true);
        kite::setLogSink(
            [this](kite::LogLevel, const std::string&, const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture and must be removed before the fixture is
        // destroyed.
        kite::setLogSink({});
        kite::setLogQuiet(false);
        UserData::resetForTests();
        fs::remove_all(folder);
    }
    static kite::Settings& settings() { return kite::Settings::shared(); }
    static UserData& user() { return *UserData::sharedUserData(); }
    // A fresh process reading the same store.
    void restart() {
        // Reading the folder again drops the settings held in memory, so a value survives only if
        // it had reached the disk.
        settings().reload(folder.string());
        UserData::resetForTests();
    }
    bool logged(const std::string& text) const {
        // Searches all lines since the start of the test or the last clear(), so a test that
        // repeats a message has to clear the list first.
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    fs::path folder;
    std::vector<std::string> lines;
};

TEST_F(UserDataTest, FreshInstallLoadsDefaultsAndWritesThemAllAtOnce) {
    user().loadGame();
    EXPECT_EQ(user().bombNum, 1);
    EXPECT_EQ(user().transShieldNum, 1);
    EXPECT_EQ(user().planeHp, 3);
    EXPECT_EQ(user().gameGold, 0);
    // The first robot starts at 4 and the rest at 0. The array is static, so it belongs to no
    // single UserData object.
    EXPECT_EQ(UserData::bRobotUnlock[0], 4);
    for (int i = 1; i < UserData::kPlaneCount; ++i) EXPECT_EQ(UserData::bRobotUnlock[i], 0);
    EXPECT_TRUE(user().cgEnd);
    EXPECT_FALSE(user().bPauseMusic);
    EXPECT_TRUE(logged("0____0"));
    EXPECT_TRUE(logged("14____0"));

    user().saveGame();
    // Mostly first and last entries of the indexed keys, to catch a save loop that stops too
    // early. Index 48, checked below, is one past the last achievement.
    const char* const written[] = {
        "IInterruptGame",     "bAllStageLock",   "curPlaneID",     "bombNum",      "planeHp",
        "strengthen_crystal", "bBossSlash14",    "bAchievement47", "bAchiReward0", "stageGrades14",
        "challengeHighScore", "bGuideAchi",      "bBossModer9",    "bBossModers0", "bBossModerss9",
        "bRobotUnlock5",      "bStrengthenStr4", "cgEnd"};
    for (const char* key : written) EXPECT_TRUE(settings().has(key)) << key;
    EXPECT_FALSE(settings().has("bAchievement48"));
    // The fallback -1 differs from the stored 4, so a missing key cannot pass as a stored one.
    EXPECT_EQ(settings().getInt("bRobotUnlock0", -1), 4);
    EXPECT_TRUE(settings().getBool("cgEnd", false));
    // The daily keys are written only by the daily reward panel.
    EXPECT_FALSE(settings().has("bGetDaily0"));
    EXPECT_FALSE(settings().has("curDays"));
    EXPECT_FALSE(settings().has("bGetGift"));
}

TEST_F(UserDataTest, RoundTripThroughTheStore) {
    user().loadGame();
    UserData& u = user();
    // The values differ from the defaults where those are known, such as false for cgEnd and
    // 123456 for gold. A field left out by save or load would then show its default after the
    // restart.
    u.bAllStageLock = true;
    u.curPlaneID = 3;
    u.bPauseMusic = true;
    u.bBossUnlock = 2;
    u.pickStageID = 7;
    u.stageUnlockID = 9;
    u.gameGold = 123456;
    u.gameMoney = 5;
    u.hitEnemy = 999;
    u.strengthen_maxPower = 2;
    u.strengthen_crystal = 6;
    u.strengthen_planeHp = 4;
    u.bAchievement[47] = true;
    u.bAchiReward[3] = true;
    u.bBossSlash[14] = true;
    u.stageGrades[4] = 3;
    u.bGuideRobot1 = true;
    u.bStrengthenStr[4] = true;
    u.cgEnd = false;
    u.IInterruptGame = 2;
    UserData::bBossModer2[9] = true;
    UserData::bRobotUnlock[5] = 6;
    u.saveGame();

    restart();
    user().loadGame();
    // The object is fetched again after the reset instead of going on with the earlier reference.
    UserData& v = user();
    EXPECT_TRUE(v.bAllStageLock);
    EXPECT_EQ(v.curPlaneID, 3);
    EXPECT_TRUE(v.bPauseMusic);
    EXPECT_EQ(v.bBossUnlock, 2);
    EXPECT_EQ(v.pickStageID, 7);
    EXPECT_EQ(v.stageUnlockID, 9);
    EXPECT_EQ(v.gameGold, 123456);
    EXPECT_EQ(v.gameMoney, 5);
    EXPECT_EQ(v.hitEnemy, 999);
    EXPECT_EQ(v.strengthen_maxPower, 2);
    EXPECT_EQ(v.strengthen_crystal, 6);
    EXPECT_EQ(v.strengthen_planeHp, 4);
    EXPECT_TRUE(v.bAchievement[47]);
    EXPECT_TRUE(v.bAchiReward[3]);
    EXPECT_TRUE(v.bBossSlash[14]);
    EXPECT_EQ(v.stageGrades[4], 3);
    EXPECT_TRUE(v.bGuideRobot1);
    EXPECT_TRUE(v.bStrengthenStr[4]);
    EXPECT_FALSE(v.cgEnd);
    EXPECT_TRUE(UserData::bBossModer2[9]);
    EXPECT_EQ(UserData::bRobotUnlock[5], 6);
    // The interrupt marker is stored but not read back by loadGame().
    EXPECT_EQ(settings().getInt("IInterruptGame", -1), 2);
    EXPECT_EQ(v.IInterruptGame, 0);
    // A separate call brings the marker back, so code that wants to continue an interrupted game
    // cannot rely on loadGame() for it.
    v.loadInterruptMarker();
    EXPECT_EQ(v.IInterruptGame, 2);
}

TEST_F(UserDataTest, StageGradeKeepsItsLowEightBits) {
    user().loadGame();
    // 300 is 256 + 44, so 44 remains. The next save writes 44 back, and the larger number is then
    // gone from the store too.
    settings().setInt("stageGrades2", 300);
    user().loadGame();
    EXPECT_EQ(user().stageGrades[2], 44);
    user().saveGame();
    EXPECT_EQ(settings().getInt("stageGrades2", 0), 44);
}

TEST_F(UserDataTest, KeyStoredWithTheOtherTypeReadsAsItsDefault) {
    // The stored values are chosen to expose a conversion: 0 would turn cgEnd false and false
    // would turn bombNum into 0, while the defaults are true and 1.
    settings().setInt("cgEnd", 0);          // a boolean key written as an integer
    settings().setBool("bombNum", false);   // an integer key written as a boolean
    settings().setInt("bRobotUnlock0", 1);  // the right type is read as stored
    user().loadGame();
    EXPECT_TRUE(user().cgEnd);
    EXPECT_EQ(user().bombNum, 1);
    EXPECT_EQ(UserData::bRobotUnlock[0], 1);
}

TEST_F(UserDataTest, StoredValuesThatIndexTablesAreClampedIntoRange) {
    struct Case {
        const char* key;
        int stored;
        // A pointer to member lets one loop check different int fields of UserData.
        int UserData::*member;
        int expected;
    };
    // The rows try values below, at and above the limits. The upper limit is itself valid, so 5
    // stays 5 while 9 becomes 5. The upgrade levels stop at 6 or 3, depending on the line.
    const Case cases[] = {
        {"curPlaneID", 9, &UserData::curPlaneID, 5},
        {"curPlaneID", -1, &UserData::curPlaneID, 0},
        {"curPlaneID", 5, &UserData::curPlaneID, 5},  // the mech is a plane too
        {"bGetGift", 8, &UserData::bGetGift, 7},
        {"bGetGift", -3, &UserData::bGetGift, 0},
        {"stageUnlockID", 99, &UserData::stageUnlockID, 15},
        {"stageUnlockID", 15, &UserData::stageUnlockID, 15},  // every stage cleared
        {"pickStageID", 15, &UserData::pickStageID, 15},      // story over
        {"pickStageID", 29, &UserData::pickStageID, 15},      // a boss stage, read at a story start
        {"pickStageID", -5, &UserData::pickStageID, 0},
        {"strengthen_crystal", 7, &UserData::strengthen_crystal, 6},
        {"strengthen_maxPower", 4, &UserData::strengthen_maxPower, 3},
        {"strengthen_maxPower", 3, &UserData::strengthen_maxPower, 3},
        {"strengthen_wingman", 100, &UserData::strengthen_wingman, 3},
        {"strengthen_energyTime", -2, &UserData::strengthen_energyTime, 0},
        {"strengthen_attack", 1000000, &UserData::strengthen_attack, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << "=" << c.stored);
        restart();
        settings().setInt(c.key, c.stored);
        // Several rows use the same key, so a message left from an earlier row would spoil the
        // check below.
        lines.clear();
        user().loadGame();
        EXPECT_EQ(user().*c.member, c.expected);
        // A message is expected exactly when the value was changed: 9 for curPlaneID is reported,
        // 5 is not.
        EXPECT_EQ(logged(std::string("[UserData] stored \"") + c.key + "\""), c.stored != c.expected);
    }
}

// Back in the foreground during a boss fight the boss challenge's stage numbers stay valid.
TEST_F(UserDataTest, BossChallengeKeepsItsStageNumbersOnReload) {
    user().loadGame();
    // The mode decides the upper limit for pickStageID: 29 in mode 3, 15 in mode 0. It must be set
    // before loading, and loading has to leave it alone.
    user().gameMode = 3;
    // With ten pages per difficulty counted from 0, this is 2 * 10 + 9, the highest boss stage
    // number.
    user().pickStageID = 29;  // boss page 9, third difficulty
    user().saveGame();
    user().reloadGameKeepingDaily();
    EXPECT_EQ(user().pickStageID, 29);
    settings().setInt("pickStageID", 30);
    user().loadGame();
    EXPECT_EQ(user().pickStageID, 29);
    // The store still holds 30, so the same value is now cut to the story limit instead of 29.
    user().gameMode = 0;
    user().loadGame();
    EXPECT_EQ(user().pickStageID, 15);
}

TEST_F(UserDataTest, ClampedLevelsIndexThePriceTable) {
    // The level is cut from 77 to 6. The four lines before it take 6 + 3 + 3 + 6 = 18 entries, so
    // the last price read is at 18 + 6 - 1 = 23, the end of the 24 entries.
    settings().setInt("strengthen_attack", 77);
    user().loadGame();
    // The last line's levels sit at the end of the price table.
    int start = 0;
    for (int i = 0; i < 4; ++i) start += UserData::itemMaxLevels[i];
    EXPECT_EQ(start + UserData::itemMaxLevels[4], UserData::kUpgradePriceCount);
    EXPECT_LE(start + user().strengthen_attack - 1, UserData::kUpgradePriceCount - 1);
    // The price of a level sits at start + level - 1. This holds from level 1 on: level 0 would
    // land on the last entry of the line before.
    EXPECT_EQ(UserData::curStrengThenCount[start + user().strengthen_attack - 1], 16800);
}

TEST_F(UserDataTest, SaveBeforeLoadWritesNothing) {
    settings().setInt("gameGold", 5000);
    settings().setInt("stageUnlockID", 8);
    // Puts the values on disk, because the skipped save will not do it and restart() reads the
    // folder again.
    settings().flush();
    // Without this guard the defaults still in memory, such as 0 gold, would replace the stored
    // 5000.
    user().saveGame();  // the app went to the background before start-up loaded the game
    EXPECT_TRUE(logged("[UserData] save skipped"));
    EXPECT_FALSE(settings().has("IInterruptGame"));
    restart();
    EXPECT_EQ(settings().getInt("gameGold", 0), 5000);
    user().loadGame();
    EXPECT_EQ(user().gameGold, 5000);
    EXPECT_EQ(user().stageUnlockID, 8);
    // Once a load has happened, the same call writes again, so the guard blocks nothing but saves
    // made too early.
    user().gameGold = 6000;
    user().saveGame();
    EXPECT_EQ(settings().getInt("gameGold", 0), 6000);
}

TEST_F(UserDataTest, ForegroundReloadKeepsTheDailyStateInMemory) {
    settings().setInt("curDays", 100);
    settings().setInt("bGetGift", 1);
    settings().setInt("bGetDaily1", 1);
    // The load comes first because the reload keeps the daily values in memory only when there are
    // loaded ones to keep.
    user().loadGame();
    // The title screen counted a new day in memory; the reward is not collected yet.
    user().curDays = 101;
    user().bGetGift = 2;
    user().bGetDaily[2] = 2;
    user().gameGold = 70;
    // The save leaves the daily keys alone, so the store still says day 100 while memory says 101.
    user().saveGame();    // going to the background
    user().gameGold = 1;  // changed after the save: the reload brings the stored value back
    user().reloadGameKeepingDaily();
    EXPECT_EQ(user().curDays, 101);
    EXPECT_EQ(user().bGetGift, 2);
    EXPECT_EQ(user().bGetDaily[2], 2);
    // This entry was not changed in memory and keeps the value read by the first load.
    EXPECT_EQ(user().bGetDaily[1], 1);
    EXPECT_EQ(user().gameGold, 70);
    // A plain load still reads the stored daily state.
    user().loadGame();
    // Reading 100 again shows that neither the save nor the reload wrote the day counted in
    // memory.
    EXPECT_EQ(user().curDays, 100);
    EXPECT_EQ(user().bGetGift, 1);
}

TEST_F(UserDataTest, ReloadBeforeAnyLoadIsAPlainLoad) {
    settings().setInt("curDays", 42);
    // Nothing has been loaded yet, so keeping the daily values would keep the initial ones and
    // hide the stored 42.
    user().reloadGameKeepingDaily();
    EXPECT_TRUE(user().isLoaded());
    EXPECT_EQ(user().curDays, 42);
}

TEST_F(UserDataTest, TransientFlagsStartAsDocumented) {
    // No load is made here, so these are the values of a freshly reset object and not of the
    // store.
    UserData& u = user();
    EXPECT_TRUE(u.bPlayCoverMusic);
    EXPECT_TRUE(u.bMenuMusic);
    EXPECT_TRUE(u.cgEnd);
    EXPECT_EQ(u.gameMode, 0);
    EXPECT_FALSE(u.bStrengthenFromGame);
    EXPECT_EQ(u.planeSoundID, 0u);
    EXPECT_FALSE(u.isLoaded());
}

TEST_F(UserDataTest, UpgradeTablesAndLines) {
    // These lengths put the starts of the five lines in the price table at 0, 6, 9, 12 and 18. The
    // prices checked below include the start of the second line at 6 and the ends of the last
    // three lines at 11, 17 and 23.
    const int levels[] = {6, 3, 3, 6, 6};
    int total = 0;
    for (int i = 0; i < UserData::kUpgradeLines; ++i) {
        EXPECT_EQ(UserData::itemMaxLevels[i], levels[i]);
        total += levels[i];
    }
    EXPECT_EQ(total, UserData::kUpgradePriceCount);
    EXPECT_EQ(UserData::curStrengThenCount[0], 200);
    EXPECT_EQ(UserData::curStrengThenCount[6], 1000);
    EXPECT_EQ(UserData::curStrengThenCount[11], 6250);
    EXPECT_EQ(UserData::curStrengThenCount[17], 10500);
    EXPECT_EQ(UserData::curStrengThenCount[23], 16800);
    UserData& u = user();
    // The returned pointer leads to the field itself, so a write through it changes the level. An
    // index outside 0 to 4 gives null, which callers must check.
    EXPECT_EQ(u.upgradeLevel(0), &u.strengthen_crystal);
    EXPECT_EQ(u.upgradeLevel(4), &u.strengthen_attack);
    EXPECT_EQ(u.upgradeLevel(5), nullptr);
    EXPECT_EQ(u.upgradeLevel(-1), nullptr);
}

TEST_F(UserDataTest, NextIntWithinSecondRepeatsAndStaysInRange) {
    for (int i = 0; i < 20; ++i) {
        int a = UserData::_getNextInt(1, 6);
        // The bounds may come in either order, and both ends belong to the range.
        int b = UserData::_getNextInt(6, 1);
        EXPECT_GE(a, 1);
        EXPECT_LE(a, 6);
        EXPECT_GE(b, 1);
        EXPECT_LE(b, 6);
    }
    // Same second, same seed: equal (retry once across a second boundary).
    int a = UserData::_getNextInt(1, 6), b = UserData::_getNextInt(1, 6);
    // The two calls may fall on either side of a change of second. The retry then starts just
    // after that change, so its two calls should share one seed.
    if (a != b) {
        a = UserData::_getNextInt(1, 6);
        b = UserData::_getNextInt(1, 6);
    }
    EXPECT_EQ(a, b);
    // Equal bounds leave a single possible value, whatever the seed.
    EXPECT_EQ(UserData::_getNextInt(4, 4), 4);
}

}  // namespace
