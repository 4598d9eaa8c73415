// What a battle's end does to the saved game and which keys reach the store at once: cleared and
// lost stages in the story and the boss challenge, a replay, the tutorial flags, and the title's
// choice of the next stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/Settings.h"
#include "tests/battle_result/ResultTestSupport.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/EnemyAction.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/frontdoor/GS_Cover.h"

namespace {

using BattleSave = BattleResult;

kite::Settings& store() {
    return kite::Settings::shared();
}

// A store of its own for one case of a table.
void useStore(const std::string& folder) {
    std::filesystem::create_directories(folder);
    store().reload(folder);
}

// Before the battle: 3 bombs, 2 shields, 1000 crystals, 10 kills, stage 1 at grade 1. The battle:
// 1 bomb and no shield left, 50 crystals, 7 kills, grade 2, the slash challenge won, boss 2 of the
// challenge at the middle difficulty.
TEST_F(BattleSave, TheResultOfClearedAndLostStagesInBothModes) {
    struct Case {
        const char* name;
        int mode;
        bool cleared;
        // Expected in memory.
        int bombs, shields, gold, kills, pick, unlock, grade1;
        bool slash1, bossFlag;
        // Expected in the store: keys that must hold the value, keys that must not be written.
        std::vector<std::pair<std::string, int>> stored;
        std::vector<std::string> unwritten;
    };
    const Case cases[] = {
        {"story cleared",
         0,
         true,
         1,
         0,
         1050,
         17,
         2,
         2,
         2,
         true,
         false,
         {{"bombNum", 1},
          {"transShieldNum", 0},
          {"gameGold", 1050},
          {"hitEnemy", 17},
          {"stageUnlockID", 2},
          {"planeHp", 3},
          {"stageGrades1", 2}},
         {"pickStageID", "bBossModers2"}},
        {"story lost",
         0,
         false,
         3,
         2,
         1000,
         17,
         1,
         1,
         1,
         false,
         false,
         {{"hitEnemy", 17}},
         {"bombNum", "transShieldNum", "gameGold", "stageUnlockID", "planeHp", "stageGrades1", "pickStageID"}},
        {"challenge cleared",
         3,
         true,
         3,
         2,
         1050,
         10,
         7,
         1,
         1,
         false,
         true,
         {{"gameGold", 1050}},
         {"hitEnemy", "bombNum", "bBossModer2", "bBossModerss2", "stageUnlockID"}},
        {"challenge lost",
         3,
         false,
         3,
         2,
         1000,
         10,
         7,
         1,
         1,
         false,
         false,
         {{"gameGold", 1000}},
         {"hitEnemy", "bombNum", "bBossModers2", "stageUnlockID"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kite::releaseAndClear(game);
        useStore(storeFolder + "/" + c.name);
        UserData::resetForTests();
        UserData* user = UserData::sharedUserData();
        user->gameMode = int8_t(c.mode);
        user->pickStageID = c.mode == 3 ? 7 : 1;  // the challenge's boss 2 at difficulty 1
        user->curBossId = 2;
        user->bossModer = 1;
        user->stageUnlockID = 1;
        user->stageGrades[1] = 1;
        user->bombNum = 3;
        user->transShieldNum = 2;
        user->gameGold = 1000;
        user->hitEnemy = 10;
        user->planeHp = 3;
        user->bGuideTouch = true;
        ASSERT_TRUE(startEmpty());
        BattleResultAccess::setTotals(*game, 0, 50, 7);
        BattleResultAccess::setStock(*game, 1, 0);
        BattleResultAccess::setFlags(*game, false, true);
        BattleResultAccess::setGrade(*game, 2);
        BattleResultAccess::commit(*game, c.cleared);

        EXPECT_EQ(user->bombNum, c.bombs);
        EXPECT_EQ(user->transShieldNum, c.shields);
        EXPECT_EQ(user->gameGold, c.gold);
        EXPECT_EQ(user->hitEnemy, c.kills);
        EXPECT_EQ(user->pickStageID, c.pick);
        EXPECT_EQ(user->stageUnlockID, c.unlock);
        EXPECT_EQ(user->stageGrades[1], c.grade1);
        EXPECT_EQ(user->bBossSlash[1], c.slash1);
        EXPECT_EQ(UserData::bBossModer1[2], c.bossFlag);
        EXPECT_EQ(store().getBool("bBossModers2"), c.bossFlag);
        for (const auto& [key, value] : c.stored) EXPECT_EQ(store().getInt(key, -1), value) << key;
        for (const auto& key : c.unwritten) EXPECT_FALSE(store().has(key)) << key;
        if (c.mode == 0 && c.cleared) EXPECT_TRUE(store().getBool("bBossSlash1"));
        // The flush reached the file: a fresh load finds what was written.
        if (!c.stored.empty()) {
            kite::Settings reread(store().folder());
            EXPECT_EQ(reread.getInt(c.stored.front().first, -1), c.stored.front().second);
        }
    }
}

// A result that names a stage or a boss the saved game has no place for is reported and stores
// nothing for it, instead of writing past the saved game's tables.
TEST_F(BattleSave, AResultOutsideTheSavedTablesKeepsNothingForIt) {
    UserData* user = UserData::sharedUserData();
    ASSERT_TRUE(startEmpty());
    user->pickStageID = UserData::kStageCount;
    BattleResultAccess::setGrade(*game, 3);
    BattleResultAccess::commit(*game, true);
    EXPECT_EQ(user->pickStageID, UserData::kStageCount + 1);
    EXPECT_TRUE(takeLogged("is not one of the 15 campaign stages"));
    EXPECT_FALSE(store().has("stageGrades15"));

    user->gameMode = 3;
    user->curBossId = UserData::kBossCount + 2;
    user->bossModer = 2;
    BattleResultAccess::commit(*game, true);
    EXPECT_TRUE(takeLogged("boss challenge cleared for boss 12"));
    EXPECT_FALSE(store().has("bBossModerss12"));
    EXPECT_TRUE(store().has("gameGold"));
}

// Replaying stage 3 below its best grade keeps the best, still moves on to stage 4 and leaves the
// unlocked stages alone.
TEST_F(BattleSave, AReplayWithALowerGradeKeepsTheBestGrade) {
    UserData* user = UserData::sharedUserData();
    user->pickStageID = 3;
    user->stageUnlockID = 5;
    user->stageGrades[3] = 3;
    ASSERT_TRUE(startEmpty());
    BattleResultAccess::setGrade(*game, 1);
    BattleResultAccess::commit(*game, true);
    EXPECT_EQ(user->stageGrades[3], 3);
    EXPECT_EQ(user->pickStageID, 4);
    EXPECT_EQ(user->stageUnlockID, 5);
    EXPECT_EQ(store().getInt("stageGrades3", -1), 3);
    EXPECT_EQ(store().getInt("stageUnlockID", -1), 5);
}

// The ten tutorial flags are written, as they stand, only by the clear that makes the second
// stage the next one.
TEST_F(BattleSave, TheTutorialFlagsAreWrittenWhenTheSecondStageBecomesNext) {
    struct Case {
        int stage;
        bool cleared, written;
    };
    const Case cases[] = {{1, true, true}, {0, true, false}, {2, true, false}, {1, false, false}};
    const char* flags[] = {"bGuideEnergy", "bGuideTrans",      "bGuideTouch", "bGuideBomb",   "bGuideFastKill",
                           "bGuideMain",   "bGuideStrengthen", "bGuideRobot", "bGuideRobot1", "bGuideStage1"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << (c.cleared ? " cleared" : " lost"));
        kite::releaseAndClear(game);
        useStore(storeFolder + "/" + std::to_string(c.stage) + (c.cleared ? "c" : "l"));
        UserData* user = UserData::sharedUserData();
        user->pickStageID = c.stage;
        user->bGuideTouch = true;
        user->bGuideBomb = false;
        user->bGuideRobot = true;
        ASSERT_TRUE(startEmpty());
        user->bGuideTrans = true;
        user->bGuideStage1 = false;
        BattleResultAccess::commit(*game, c.cleared);
        for (const char* flag : flags) EXPECT_EQ(store().has(flag), c.written) << flag;
        if (c.written) {
            EXPECT_TRUE(store().getBool("bGuideTouch"));
            EXPECT_TRUE(store().getBool("bGuideTrans"));
            EXPECT_TRUE(store().getBool("bGuideRobot"));
            EXPECT_FALSE(store().getBool("bGuideBomb", true));
            EXPECT_FALSE(store().getBool("bGuideStage1", true));
        }
    }
}

// A lost stage gives its bombs and shields back: what the stock held before the stage stays, in
// memory and in the store, though the plane used them; the kills count.
TEST_F(BattleSave, ALostStageKeepsTheStockItStartedWith) {
    UserData* user = UserData::sharedUserData();
    user->bombNum = 2;
    user->transShieldNum = 1;
    store().setInt("bombNum", 2);
    store().setInt("transShieldNum", 1);
    ASSERT_TRUE(startEmpty());
    BattleResultAccess::setStock(*game, 0, 0);
    BattleResultAccess::setTotals(*game, 500, 40, 4);
    ASSERT_NE(game->getPlane(), nullptr);
    game->getPlane()->die();
    ASSERT_TRUE(playUntil([&] { return game->isLeaving(); }, GS_Game::kDeathFrames + 1));
    EXPECT_EQ(user->bombNum, 2);
    EXPECT_EQ(user->transShieldNum, 1);
    EXPECT_EQ(store().getInt("bombNum", -1), 2);
    EXPECT_EQ(store().getInt("transShieldNum", -1), 1);
    EXPECT_EQ(store().getInt("hitEnemy", -1), 4);
    EXPECT_EQ(user->pickStageID, 1);
}

// The title starts the stage the last result moved on to, never past the unlocked ones nor past the
// stages the tables hold.
TEST_F(BattleSave, TheTitleStartsTheNextUnlockedStage) {
    struct Case {
        int pick, unlock, next;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {6, 9, 6}, {15, 15, 14}, {-2, 3, 0}, {40, 40, 14}};
    for (const Case& c : cases) {
        UserData* user = UserData::sharedUserData();
        user->pickStageID = c.pick;
        user->stageUnlockID = c.unlock;
        EXPECT_EQ(GS_Cover::nextStoryStage(), c.next) << c.pick << " of " << c.unlock;
    }
}

}  // namespace
