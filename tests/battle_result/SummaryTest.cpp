// The stage summary: the star grade from the stage's thresholds, the count-up, the stamp, the
// reward (and a reward of a kind the game does not know), the tap, the fly-out and the final save.
#include <gtest/gtest.h>

#include <cmath>

#include "common/Common.h"
#include "common/XLabelNumber.h"
#include "common/XSprite.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/Settings.h"
#include "tests/battle_result/ResultTestSupport.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/ZarnexData.h"

namespace {

using BattleSummary = BattleResult;

int numberOf(kite::Node* node) {
    auto* label = dynamic_cast<XLabelNumber*>(node);
    return label ? label->getNum() : -1;
}

// Each threshold counts on its own once the score reaches it, so thresholds out of order still give
// the number reached.
TEST(BattleGrade, IsTheNumberOfThresholdsTheScoreReaches) {
    struct Case {
        int t1, t2, t3, score, grade;
    };
    const Case cases[] = {
        {1000, 2000, 3000, 0, 0},     {1000, 2000, 3000, 999, 0},  {1000, 2000, 3000, 1000, 1},
        {1000, 2000, 3000, 2000, 2},  {1000, 2000, 3000, 2999, 2}, {1000, 2000, 3000, 3000, 3},
        {1000, 2000, 3000, 90000, 3}, {3000, 1000, 2000, 1500, 1}, {0, 0, 0, 0, 3},
    };
    kite::ReleasePool::push();
    for (const Case& c : cases) {
        StageInfoData* info = StageInfoData::create();
        info->setgradeScore1(c.t1);
        info->setgradeScore2(c.t2);
        info->setgradeScore3(c.t3);
        EXPECT_EQ(GS_Game::gradeOf(c.score, info), c.grade) << c.t1 << "/" << c.t2 << "/" << c.t3 << " at " << c.score;
    }
    EXPECT_EQ(GS_Game::gradeOf(5000, nullptr), 0);
    kite::ReleasePool::pop();
}

// The whole summary of stage 1 (its reward: 400 crystals) with a score below the first threshold:
// the frame comes in, kills, crystals and score count up in half a second each, the stamp leaves
// grade 0's picture, the reward is added, and only then does a tap lead on to the fly-out, after
// which the full save stores the reward.
TEST_F(BattleSummary, CountsStampsRewardsAndLeavesOnATap) {
    UserData* user = UserData::sharedUserData();
    user->loadGame();
    user->pickStageID = 1;
    user->stageUnlockID = 1;
    user->bGuideTouch = true;
    user->planeHp = 3;
    const int goldBefore = user->gameGold;
    ASSERT_TRUE(startEmpty());
    StageInfoData* info = game->getStageInfo();
    ASSERT_GT(info->getgradeScore1(), 100);
    BattleResultAccess::setTotals(*game, 100, 90, 60);
    EXPECT_EQ(game->getRewardKind(), 0);
    EXPECT_EQ(game->getRewardAmount(), 400);

    ASSERT_TRUE(playToSummary());
    EXPECT_EQ(game->getGrade(), 0);
    EXPECT_TRUE(game->getSummeryView()->isVisible());
    EXPECT_TRUE(game->getbOnPause());
    // Committed with the summary's start: the stage's crystals, the next stage.
    EXPECT_EQ(user->gameGold, goldBefore + 90);
    EXPECT_EQ(user->pickStageID, 2);
    kite::Node* kills = countLabel(GS_Game::kKillsLabelTag);
    kite::Node* crystals = countLabel(GS_Game::kCrystalsLabelTag);
    kite::Node* score = countLabel(GS_Game::kScoreLabelTag);
    ASSERT_TRUE(kills && crystals && score);
    EXPECT_FALSE(kills->isVisible());

    ASSERT_TRUE(playUntil([&] { return game->isCounting(); }, 300));
    EXPECT_TRUE(kills->isVisible());
    EXPECT_FALSE(crystals->isVisible());
    const int length = game->getCountLength();
    EXPECT_EQ(length, 30);
    frames(length / 2);
    EXPECT_EQ(numberOf(kills), int(std::lround(60.0 * (length / 2) / length)));
    frames(length - length / 2);
    EXPECT_EQ(numberOf(kills), 60);
    EXPECT_EQ(game->getCountStep(), 1);
    EXPECT_TRUE(crystals->isVisible());
    frames(length);
    EXPECT_EQ(numberOf(crystals), 90);
    EXPECT_TRUE(score->isVisible());
    frames(length);
    EXPECT_EQ(numberOf(score), 100);
    EXPECT_FALSE(game->isCounting());
    kite::Node* stamp = summaryChild(GS_Game::kStampTag);
    ASSERT_NE(stamp, nullptr);
    EXPECT_TRUE(stamp->isVisible());

    // A tap before the reward has been shown does nothing.
    tap({320, 480});
    EXPECT_EQ(game->getSceneState(), GS_Game::kStateSummery);
    ASSERT_TRUE(playToTapPrompt());
    auto* grade0 = dynamic_cast<XSprite*>(game->getGradeImages().at(0));
    ASSERT_NE(grade0, nullptr);
    EXPECT_TRUE(grade0->isVisible());
    EXPECT_EQ(grade0->getTexture(), XSprite::addTexture("ui/jie_003.p"));
    for (int k = 1; k < 4; ++k) EXPECT_FALSE(game->getGradeImages().at(k)->isVisible()) << k;
    EXPECT_EQ(user->gameGold, goldBefore + 90 + 400);
    EXPECT_NE(summaryChild(GS_Game::kRewardIconTag), nullptr);
    EXPECT_EQ(numberOf(summaryChild(GS_Game::kRewardAmountTag)), 400);
    EXPECT_TRUE(summaryChild(GS_Game::kPromptTag)->isVisible());
    EXPECT_FALSE(kite::Settings::shared().getBool("bGuideMain"));

    tap({320, 480});
    EXPECT_FALSE(game->isSummeryBtnOn());
    tap({320, 480});  // taken by nobody
    ASSERT_TRUE(playUntil([&] { return game->getSceneState() == GS_Game::kStateFlyOut; }, 300));
    EXPECT_FALSE(game->getSummeryView()->isVisible());
    EXPECT_TRUE(user->bGuideStage1);
    ASSERT_NE(game->getPlane(), nullptr);
    ASSERT_TRUE(playUntil([&] { return game->isLeaving(); }, 600));
    EXPECT_GT(game->getPlane()->getPosY(), float(Common::viewHeight()));
    EXPECT_TRUE(user->bGuideMain);
    kite::Settings& store = kite::Settings::shared();
    EXPECT_TRUE(store.getBool("bGuideMain"));
    EXPECT_EQ(store.getInt("gameGold", -1), goldBefore + 90 + 400);
    EXPECT_EQ(store.getInt("pickStageID", -1), 2);
    EXPECT_EQ(user->IInterruptGame, 2);
}

// A reward kind outside 0 to 2 is bad content: it is reported when the summary is built, no icon
// is shown and nothing is added to the saved game.
TEST_F(BattleSummary, ARewardOfAnUnknownKindShowsNoIconAndGivesNothing) {
    UserData* user = UserData::sharedUserData();
    user->pickStageID = 1;
    user->bombNum = 2;
    user->transShieldNum = 1;
    StageInfoData* info = ZarnexData::sharedZarnexData()->getSubStageInfo(0, 1);
    ASSERT_NE(info, nullptr);
    StageRewardsData* reward = ZarnexData::sharedZarnexData()->getStageRewardsData(info->getstageId());
    ASSERT_NE(reward, nullptr);
    struct Restore {
        StageRewardsData* record;
        int kind;
        ~Restore() { record->setrewardKind(kind); }
    } restore{reward, reward->getrewardKind()};
    reward->setrewardKind(5);

    ASSERT_TRUE(startEmpty());
    EXPECT_TRUE(takeLogged("Assert failed: 过关奖励类型错误"));
    EXPECT_EQ(game->getRewardKind(), -1);
    EXPECT_EQ(summaryChild(GS_Game::kRewardIconTag), nullptr);
    BattleResultAccess::setStock(*game, 2, 1);
    ASSERT_TRUE(playToSummary());
    const int gold = user->gameGold, bombs = user->bombNum, shields = user->transShieldNum;
    ASSERT_TRUE(playToTapPrompt());
    EXPECT_EQ(user->gameGold, gold);
    EXPECT_EQ(user->bombNum, bombs);
    EXPECT_EQ(user->transShieldNum, shields);
    EXPECT_EQ(summaryChild(GS_Game::kRewardAmountTag)->getOpacity(), 0);
}

// Unlocks by the stage reached: the plane of stages 4, 7 and 10 is developed and becomes the
// player's, the mech part of 13 is developed only, 15 opens every stage; a plane already past 0
// keeps its state and the player keeps the plane flown.
TEST_F(BattleSummary, AClearUnlocksThePlaneOfItsStageOnce) {
    struct Case {
        int unlockId, plane, stateBefore, stateAfter, currentAfter;
        bool allStages;
    };
    const Case cases[] = {
        {4, 2, 0, 6, 2, false},  {4, 2, 4, 4, 1, false}, {7, 3, 0, 6, 3, false}, {10, 4, 0, 6, 4, false},
        {13, 5, 0, 6, 1, false}, {15, 5, 0, 0, 1, true}, {5, 2, 0, 0, 1, false},
    };
    ASSERT_TRUE(startEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stageUnlockID " << c.unlockId);
        UserData::resetForTests();
        UserData* user = UserData::sharedUserData();
        user->stageUnlockID = c.unlockId;
        user->curPlaneID = 1;
        UserData::bRobotUnlock[c.plane] = c.stateBefore;
        BattleResultAccess::unlockPlanes(*game);
        EXPECT_EQ(UserData::bRobotUnlock[c.plane], c.stateAfter);
        EXPECT_EQ(user->curPlaneID, c.currentAfter);
        EXPECT_EQ(user->bAllStageLock, c.allStages);
    }
}

// The first clear of the fourth stage develops plane 2 and makes it the player's, and the final save
// after the fly-out stores both; clearing it again changes neither.
TEST_F(BattleSummary, TheFirstClearOfTheFourthStageStoresTheNewPlane) {
    struct Case {
        int stateBefore, currentBefore, stateAfter, currentAfter;
    };
    const Case cases[] = {{0, 0, 6, 2}, {4, 1, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "plane 2 in state " << c.stateBefore);
        kite::releaseAndClear(game);
        kite::Settings::shared().reload(storeFolder);
        UserData::resetForTests();
        UserData* user = UserData::sharedUserData();
        user->loadGame();
        user->pickStageID = 3;
        user->stageUnlockID = 3;
        user->curPlaneID = c.currentBefore;
        user->bGuideTouch = true;
        user->planeHp = 3;
        UserData::bRobotUnlock[2] = c.stateBefore;
        ASSERT_TRUE(startEmpty());
        ASSERT_TRUE(playToTapPrompt(3000));
        EXPECT_EQ(user->stageUnlockID, 4);
        tap({320, 480});
        ASSERT_TRUE(playUntil([&] { return game->isLeaving(); }, 1000));
        EXPECT_EQ(UserData::bRobotUnlock[2], c.stateAfter);
        EXPECT_EQ(user->curPlaneID, c.currentAfter);
        kite::Settings& store = kite::Settings::shared();
        EXPECT_EQ(store.getInt("bRobotUnlock2", -1), c.stateAfter);
        EXPECT_EQ(store.getInt("curPlaneID", -1), c.currentAfter);
        EXPECT_EQ(store.getInt("pickStageID", -1), 4);
    }
}

}  // namespace
