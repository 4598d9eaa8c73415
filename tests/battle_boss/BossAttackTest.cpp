// Attacks: when they start, the order of a form's attack actions, the firing of their points, and
// the attack actions that name points a form does not have.
#include "BossTestSupport.h"
#include "animation/AnimationElement.h"
#include "zarnex/battle/AttackPoint.h"

namespace bosstest {
namespace {

using BossAttack = BossFixture;

TEST_F(BossAttack, FirstFrameOfTheFightStartsAnAttackWhosePointsFireInTheLoop) {
    // Point 0 at (0, -60): a wait of 0.1 s (6 frames), then 3 shots 3 frames apart.
    ASSERT_NE(makeBoss({FormSetup{}}), nullptr);
    enterFight();
    EXPECT_EQ(boss->getAction(), Boss::kActionAttackStart);
    ASSERT_EQ(boss->getAttackPoints().count(), 1);
    EXPECT_EQ(boss->getAttackWait(), 60);
    stepUntil([&] { return boss->getAction() == Boss::kActionAttackLoop; });
    // Frames of the loop, counting the one it began in, on which a shot came.
    std::vector<int> shotFrames;
    int loopFrames = 1;
    std::size_t seen = catcher.bullets.size();
    if (seen) shotFrames.push_back(1);
    while (boss->getAction() == Boss::kActionAttackLoop && loopFrames < 100) {
        boss->cycle();
        ++loopFrames;
        if (catcher.bullets.size() != seen) shotFrames.push_back(loopFrames);
        seen = catcher.bullets.size();
    }
    EXPECT_EQ(shotFrames, (std::vector<int>{6, 9, 12}));
    EXPECT_EQ(loopFrames, 13);  // the loop ends on the frame its point is over
    EXPECT_EQ(boss->getAction(), Boss::kActionAttackEnd);
    ASSERT_EQ(catcher.bullets.size(), 3u);
    EnemyBullet* first = catcher.bullets[0];
    EXPECT_EQ(first->getOwnerType(), EnemyBullet::kOwnerBoss);
    EXPECT_EQ(first->getAttack(), 7);  // the boss's attack, the step gives none
    stepUntil([&] { return boss->getAction() == Boss::kActionNormal; });
    // The frame the end animation finished already flies normally; the next attack comes 60 frames
    // of normal flight after it.
    const int calm = stepUntil([&] { return boss->getAction() != Boss::kActionNormal; });
    EXPECT_EQ(calm, 60);
    EXPECT_EQ(catcher.bullets.size(), 3u);
}

TEST_F(BossAttack, ActionsGoInListOrderOncePerFormThenAtRandom) {
    FormSetup setup;
    setup.attackIntervals = {0.0f};
    setup.attackActions = "0,0;1,1;0,2";
    setup.points = {{0, "-50,0;0,0,1,0"}, {1, "0,0;0,0,1,0"}, {2, "50,0;0,0,1,0"}};
    ASSERT_NE(makeBoss({setup}), nullptr);
    enterFight();
    std::vector<int> offsets, ids;
    char last = boss->getAction();
    auto record = [&] {
        ASSERT_EQ(boss->getAttackPoints().count(), 1);
        offsets.push_back(boss->getAttackPoints()[0]->getOffX());
        ids.push_back(boss->getAttackActionID());
    };
    ASSERT_EQ(last, Boss::kActionAttackStart);
    record();
    for (int i = 0; i < 2000 && offsets.size() < 12; ++i) {
        boss->cycle();
        if (boss->getAction() == Boss::kActionAttackStart && last != Boss::kActionAttackStart) record();
        last = boss->getAction();
    }
    ASSERT_EQ(offsets.size(), 12u);
    EXPECT_EQ(std::vector<int>(offsets.begin(), offsets.begin() + 3), (std::vector<int>{-50, 0, 50}));
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 3), (std::vector<int>{0, 1, 0}));
    // Later picks are drawn, so they do not keep repeating the order.
    std::vector<int> later(offsets.begin() + 3, offsets.end());
    EXPECT_NE(later, (std::vector<int>{-50, 0, 50, -50, 0, 50, -50, 0, 50}));
    for (int o : later) EXPECT_TRUE(o == -50 || o == 0 || o == 50) << o;
}

TEST_F(BossAttack, AttackAnimationsFollowTheFormAndTheActionID) {
    FormSetup setup;
    setup.attackActions = "1,0";
    ASSERT_NE(makeBoss({setup}), nullptr);
    std::vector<int> anims;
    for (int i = 0; i < 200 && anims.size() < 6; ++i) {
        const int a = boss->getBody()->getAnimationIndex();
        if (anims.empty() || anims.back() != a) anims.push_back(a);
        boss->cycle();
    }
    // One form: 5 animations, then 3 per form for action 0 (5..7) and for action 1 (8..10). The frame
    // that chooses the attack still shows the idle flight.
    EXPECT_EQ(anims, (std::vector<int>{3, 4, 0, 8, 9, 10}));
}

TEST_F(BossAttack, PointsOutsideTheFormAreSkippedAndReportedOnce) {
    FormSetup setup;
    setup.attackIntervals = {0.0f};
    setup.attackActions = "0,40,0,-1";
    ASSERT_NE(makeBoss({setup}), nullptr);
    enterFight();
    for (int attack = 0; attack < 3; ++attack) {
        ASSERT_EQ(boss->getAction(), Boss::kActionAttackStart);
        ASSERT_EQ(boss->getAttackPoints().count(), 1);
        EXPECT_EQ(boss->getAttackPoints()[0]->getOffY(), -60);
        stepUntil([&] { return boss->getAction() == Boss::kActionNormal; });
        stepUntil([&] { return boss->getAction() == Boss::kActionAttackStart; });
    }
    EXPECT_EQ(loggedCount("names firing point 40"), 1);
    EXPECT_EQ(loggedCount("names firing point -1"), 1);
}

TEST_F(BossAttack, AnActionWithoutUsablePointsStartsNoAttackAndWaitsForTheNextChoice) {
    FormSetup setup;
    setup.attackIntervals = {0.5f};
    setup.attackActions = "0,5;0,0";  // point 5 is empty
    ASSERT_NE(makeBoss({setup}), nullptr);
    enterFight();
    EXPECT_EQ(boss->getAction(), Boss::kActionNormal);
    EXPECT_TRUE(boss->getAttackPoints().empty());
    EXPECT_EQ(stepUntil([&] { return boss->getAction() != Boss::kActionNormal; }), 31);
    EXPECT_EQ(boss->getAction(), Boss::kActionAttackStart);
    EXPECT_EQ(boss->getAttackPoints().count(), 1);
    EXPECT_EQ(loggedCount("[Boss]"), 0);
}

TEST_F(BossAttack, AnAttackActionWithoutAnimationsInTheFileRunsOnTheIdleFlight) {
    FormSetup setup;
    setup.attackActions = "7,0";  // the file has animations for actions 0 and 1 only
    ASSERT_NE(makeBoss({setup}), nullptr);
    enterFight();
    std::vector<char> actions{boss->getAction()};
    while (actions.size() < 4) {
        boss->cycle();
        if (actions.back() != boss->getAction()) actions.push_back(boss->getAction());
        EXPECT_EQ(boss->getBody()->getAnimationIndex(), 0);
    }
    EXPECT_EQ(actions, (std::vector<char>{3, 4, 5, 0}));
}

}  // namespace
}  // namespace bosstest
