// The achievement list over prepared saved games: the progress each counter shows, the order of the
// rows and the count, every reward kind collected (and one outside the kinds), a collect button
// scrolled out of the list's window, the last achievement for having all the others; and the hub's
// part: its button and badge, the second fighter's achievement and the hidden medal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/XLabel.h"
#include "common/XScrollView.h"
#include "devtools/BattlePilot.h"
#include "tests/base_screens/BaseScreenFixture.h"
#include "zarnex/UserData.h"
#include "zarnex/data/ZarnexData.h"
#include "zarnex/gamestate/base/GS_Achievement.h"
#include "zarnex/gamestate/modes/GS_Boss.h"

namespace {

class AchievementList : public BaseScreenFixture {
protected:
    GS_Achievement* openOver(const PreparedSave& save) {
        prepare(save);
        list = open(GS_Achievement::create());
        if (list) ticks(2);
        return list;
    }
    static PreparedSave earned(std::vector<int> ids, std::vector<int> collected = {}) {
        PreparedSave save = PreparedSave::lessonsDone();
        for (int id : ids) save.flag("bAchievement" + std::to_string(id));
        for (int id : collected) save.flag("bAchiReward" + std::to_string(id));
        return save;
    }
    GS_Achievement* list = nullptr;
};

// What each counter shows before its achievement is earned.
TEST_F(AchievementList, EachCounterShowsItsProgress) {
    PreparedSave save = earned({4, 5, 30, 40, 46}).set("hitEnemy", 1234);
    for (int i : {0, 3, 7}) save.flag("bBossModer" + std::to_string(i));
    for (int i : {1, 9}) save.flag("bBossModers" + std::to_string(i));
    save.flag("bBossModerss2");
    save.grades({3, 2, 3, 3, 0, 3, 2});
    save.set("bRobotUnlock1", 1).set("bRobotUnlock2", 0).set("bRobotUnlock3", 4).set("bRobotUnlock4", 0);
    ASSERT_NE(openOver(save), nullptr);
    struct Case {
        int id, progress;
    };
    const Case cases[] = {{0, 1234}, {1, 1234}, {2, 1234}, {3, 1234}, {6, 3},  {7, 2}, {8, 1},  {22, 4},
                          {23, 4},   {24, 4},   {25, 1},   {26, 3},   {47, 5}, {9, 0}, {21, 0}, {45, 0}};
    for (const Case& c : cases) EXPECT_EQ(GS_Achievement::progressOf(c.id), c.progress) << "achievement " << c.id;
    EXPECT_EQ(list->getEarnedCount(), 5);
}

// Earned and waiting rows lead in number order, then every other row in number order.
TEST_F(AchievementList, WaitingRowsLeadAndTheCountTellsTheEarned) {
    ASSERT_NE(openOver(earned({3, 10}, {3})), nullptr);
    std::vector<int> order;
    for (int row = 0; list->getRowAchievement(row) >= 0; ++row) order.push_back(list->getRowAchievement(row));
    ASSERT_EQ(order.size(), 48u);
    std::vector<int> expected{10};
    for (int id = 0; id < 48; ++id)
        if (id != 10) expected.push_back(id);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(list->getEarnedCount(), 2);
    EXPECT_TRUE(list->getNewBadge()->isVisible());
    EXPECT_EQ(list->getRewardButton(10)->getStatus(), kButtonStatusNormal);
    EXPECT_EQ(list->getRewardButton(3)->getStatus(), kButtonStatusDisabled);
    EXPECT_FALSE(list->getRewardButton(4)->isVisible()) << "a row not earned shows its progress instead";
}

// Every other achievement earned: the last one is awarded as the list opens and leads it.
TEST_F(AchievementList, HavingAllTheOthersAwardsTheLastOne) {
    std::vector<int> all;
    for (int id = 0; id < GS_Achievement::kLastAchievement; ++id) all.push_back(id);
    ASSERT_NE(openOver(earned(all, all)), nullptr);
    EXPECT_TRUE(UserData::sharedUserData()->bAchievement[GS_Achievement::kLastAchievement]);
    EXPECT_EQ(list->getRowAchievement(0), GS_Achievement::kLastAchievement);
    EXPECT_EQ(list->getEarnedCount(), 48);
}

// Each reward kind adds what it says and shows its message; the flag and the stocks it changed are
// on disk together at once. A kind outside 0-5 shows no icon, gives nothing and its button is off.
TEST_F(AchievementList, EachRewardKindIsPaidOnceAndStoredWithItsFlag) {
    struct Case {
        int kind;
        int gold, money, shields, bombs;  // added for an amount of 2
        const char* message;
    };
    const Case cases[] = {
        {0, 2, 0, 0, 0, "恭喜您，成功领取水晶2个！"},
        {1, 0, 2, 0, 0, "恭喜您，成功领取宝石2个！"},
        {2, 0, 0, 2, 0, "恭喜您，成功领取护盾2个！"},
        {3, 0, 0, 0, 2, "恭喜您，成功领取必杀2个！"},
        {4, 0, 0, 2, 2, "恭喜您，领取必杀2个，护盾2个！"},
        {5, 0, 0, 4, 2, "恭喜您，领取必杀2个，护盾4个！"},
        {6, 0, 0, 0, 0, nullptr},
        {-1, 0, 0, 0, 0, nullptr},
    };
    constexpr int kId = 5;
    AchievementData* record = ZarnexData::sharedZarnexData()->getAchiDatas()[kId];
    ASSERT_NE(record, nullptr);
    const int kindWas = record->getrewardKind(), amountWas = record->getrewardAmount();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        record->setrewardKind(c.kind);
        record->setrewardAmount(2);
        ASSERT_NE(
            openOver(
                earned({kId}).set("gameGold", 100).set("gameMoney", 10).set("transShieldNum", 1).set("bombNum", 1)),
            nullptr);
        XButton* button = list->getRewardButton(kId);
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(list->getRowAchievement(0), kId);
        if (!c.message) {
            EXPECT_EQ(button->getStatus(), kButtonStatusDisabled);
            kite::Node* row = list->getScrollView()->getContainer()->getChildByTag(kId);
            ASSERT_NE(row, nullptr);
            kite::Node* line = row->getChildByTag(GS_Achievement::kRewardLineTag);
            ASSERT_NE(line, nullptr);
            EXPECT_TRUE(line->children().empty()) << "no icon and no amount";
            EXPECT_EQ(GS_Achievement::rewardMessage(c.kind, 2), "");
        }
        tapOn(button);
        ticks(2);
        UserData* user = UserData::sharedUserData();
        EXPECT_EQ(user->gameGold, 100 + c.gold);
        EXPECT_EQ(user->gameMoney, 10 + c.money);
        EXPECT_EQ(user->transShieldNum, 1 + c.shields);
        EXPECT_EQ(user->bombNum, 1 + c.bombs);
        EXPECT_EQ(user->bAchiReward[kId], c.message != nullptr);
        kite::Settings disk = onDisk();
        EXPECT_EQ(disk.getBool("bAchiReward5"), c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(list->getMessage()->getString(), c.message);
            EXPECT_TRUE(list->isMessageShowing());
            EXPECT_EQ(button->getStatus(), kButtonStatusDisabled);
            EXPECT_EQ(disk.getInt("gameGold", -1), 100 + c.gold);
            EXPECT_EQ(disk.getInt("gameMoney", -1), 10 + c.money);
            EXPECT_EQ(disk.getInt("transShieldNum", -1), 1 + c.shields);
            EXPECT_EQ(disk.getInt("bombNum", -1), 1 + c.bombs);
            // Once only.
            tapOn(button);
            EXPECT_EQ(user->gameGold, 100 + c.gold);
            EXPECT_FALSE(list->getNewBadge()->isVisible());
        }
    }
    record->setrewardKind(kindWas);
    record->setrewardAmount(amountWas);
}

// A collect button the list has scrolled out of its window (under the bottom bar) takes no tap;
// once scrolled into the window it does.
TEST_F(AchievementList, ACollectButtonOutsideTheListsWindowTakesNoTap) {
    std::vector<int> many;
    for (int id = 0; id < 12; ++id) many.push_back(id);
    ASSERT_NE(openOver(earned(many)), nullptr);
    const kite::Rect window = list->getListRect();
    int hidden = -1;
    for (int row = 0; list->getRowAchievement(row) >= 0 && hidden < 0; ++row) {
        XButton* button = list->getRewardButton(list->getRowAchievement(row));
        const kite::Vec2 at = GS_Main::screenPlace(button);
        if (at.y < window.minY() && at.y > 40) hidden = list->getRowAchievement(row);
    }
    ASSERT_GE(hidden, 0) << "a row's button lies below the window";
    XButton* button = list->getRewardButton(hidden);
    const int gold = UserData::sharedUserData()->gameGold;
    tapOn(button);
    ticks(2);
    EXPECT_FALSE(UserData::sharedUserData()->bAchiReward[std::size_t(hidden)]);
    EXPECT_EQ(UserData::sharedUserData()->gameGold, gold);
    EXPECT_EQ(button->getStatus(), kButtonStatusNormal);
}

// The pilot on the list collects the first reward in view and goes back to the hub; the disk holds
// the reward and the flag together.
TEST_F(AchievementList, ThePilotCollectsARewardAndGoesBack) {
    ASSERT_NE(openOver(earned({0}).set("gameGold", 10)), nullptr);
    const int reward = ZarnexData::sharedZarnexData()->getAchiDatas()[0]->getrewardAmount();
    BattlePilot pilot([this](int finger, kite::Vec2 at, kTouchEventAction action) { touch(at, action, finger); });
    for (int k = 0; k < 600 && !dynamic_cast<GS_Main*>(manager->getGameState()); ++k) {
        tick();
        pilot.afterFrame();
    }
    EXPECT_EQ(pilot.getCollectedAchievement(), 0);
    EXPECT_NE(dynamic_cast<GS_Main*>(manager->getGameState()), nullptr);
    kite::Settings disk = onDisk();
    EXPECT_TRUE(disk.getBool("bAchiReward0"));
    EXPECT_EQ(disk.getInt("gameGold", -1), 10 + reward);
}

class HubAchievements : public BaseScreenFixture {};

// The hub's achievements button opens the list; its badge shows while a reward waits.
TEST_F(HubAchievements, TheButtonOpensTheListAndTheBadgeShowsAWaitingReward) {
    for (bool waiting : {false, true}) {
        SCOPED_TRACE(waiting);
        PreparedSave save = PreparedSave::lessonsDone().flag("bAchievement25").flag("bAchiReward25");
        if (waiting) save.flag("bAchievement0");
        prepare(save);
        GS_Main* hub = open(GS_Main::create());
        ASSERT_NE(hub, nullptr);
        until([&] { return hub->isHangarOpen(); }, 300);
        kite::Node* badge = hub->getChildByTag(GS_Main::kContainerTag)->getChildByTag(GS_Main::kXinTag);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->isVisible(), waiting);
        ASSERT_TRUE(hub->getAchievementsButton()->isVisible());
        tapOn(hub->getAchievementsButton());
        until([&] { return dynamic_cast<GS_Achievement*>(manager->getGameState()) && !manager->isChanging(); }, 120);
        EXPECT_NE(dynamic_cast<GS_Achievement*>(manager->getGameState()), nullptr);
    }
}

// Achievement 25 is given when the second fighter first becomes available, and changes no plane's
// stored state.
TEST_F(HubAchievements, TheSecondFighterBecomingAvailableEarnsItsAchievement) {
    for (int unlocked : {0, 1}) {
        SCOPED_TRACE(unlocked);
        prepare(PreparedSave::lessonsDone().set("stageUnlockID", unlocked));
        GS_Main* hub = open(GS_Main::create());
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(UserData::sharedUserData()->bAchievement[GS_Main::kSecondFighterAchievement], unlocked == 1);
        EXPECT_EQ(UserData::bRobotUnlock[1], unlocked);
        EXPECT_EQ(UserData::bRobotUnlock[0], 4);
    }
}

// The hidden medal: seven taps in a row on the fighter's name plate; a tap elsewhere starts again.
TEST_F(HubAchievements, SevenTapsInARowOnTheNamePlateEarnTheHiddenMedal) {
    struct Case {
        std::vector<bool> onPlate;
        bool earned;
    };
    const Case cases[] = {
        {{true, true, true, true, true, true, true}, true},
        {{true, true, true, true, true, true}, false},
        {{true, true, true, false, true, true, true, true}, false},
    };
    for (const Case& c : cases) {
        prepare(PreparedSave::lessonsDone());
        GS_Main* hub = open(GS_Main::create());
        ASSERT_NE(hub, nullptr);
        until([&] { return hub->isHangarOpen(); }, 300);
        ticks(20);
        kite::Node* plate = hub->getNamePlate();
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(plate->getOpacity(), 255);
        const kite::Vec2 onPlate = plate->localToWorld({GS_Main::kNamePlateWidth / 2, GS_Main::kNamePlateHeight / 2});
        for (bool on : c.onPlate) {
            tapAt(on ? onPlate : kite::Vec2{320, 40});
            ticks(3);
        }
        EXPECT_EQ(UserData::sharedUserData()->bAchievement[GS_Main::kHiddenMedalAchievement], c.earned);
    }
}

}  // namespace

namespace {

// Leaving goes back where the list was opened from: the boss challenge once, then the hub again.
TEST_F(AchievementList, LeavingReturnsToTheScreenThatOpenedIt) {
    struct Case {
        bool fromBoss;
        bool toBoss;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.fromBoss);
        ASSERT_NE(openOver(earned({})), nullptr);
        UserData::sharedUserData()->bAchiFromBoss = c.fromBoss;
        tapOn(list->getBackButton());
        until([&] { return !manager->isChanging() && manager->getGameState() != list; }, 120);
        EXPECT_EQ(dynamic_cast<GS_Boss*>(manager->getGameState()) != nullptr, c.toBoss);
        EXPECT_EQ(dynamic_cast<GS_Main*>(manager->getGameState()) != nullptr, !c.toBoss);
        EXPECT_FALSE(UserData::sharedUserData()->bAchiFromBoss);
    }
}

}  // namespace
