// Flight frame by frame: the entrance with its HP fill, the appearance, the stay at way points and
// the straight moves at the form's speed.
#include "BossTestSupport.h"
#include "animation/AnimationElement.h"
#include "common/Common.h"

namespace bosstest {
namespace {

using BossFlight = BossFixture;

struct EntranceFrame {
    int frame;
    float y;
    char action;
    int firstFormHp;
};

TEST_F(BossFlight, EntersAtTenPointsAFrameFillingTheFirstBarInHalfASecond) {
    ASSERT_NE(makeBoss({FormSetup{.hp = 100}, FormSetup{.hp = 300}}), nullptr);
    // y from 1200 to 700; the bar of form 0 fills over 31 frames, the boss arrives one frame after it
    // reached the point and only then shows itself.
    const EntranceFrame cases[] = {
        {1, 1190, Boss::kActionEntrance, 0},   {16, 1040, Boss::kActionEntrance, 50},
        {30, 900, Boss::kActionEntrance, 96},  {31, 890, Boss::kActionEntrance, 100},
        {50, 700, Boss::kActionEntrance, 100}, {51, 700, Boss::kActionAppear, 100},
    };
    int frame = 0;
    for (const EntranceFrame& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame);
        while (frame < c.frame) {
            boss->cycle();
            ++frame;
            EXPECT_EQ(boss->getFormHp()[1], 300);
            EXPECT_FLOAT_EQ(boss->getPosX(), 320);
        }
        EXPECT_FLOAT_EQ(boss->getPosY(), c.y);
        EXPECT_EQ(boss->getAction(), c.action);
        EXPECT_EQ(boss->getFormHp()[0], c.firstFormHp);
        EXPECT_EQ(boss->isHpFilled(), c.frame >= 31);
        EXPECT_EQ(boss->isBossBGM(), c.action == Boss::kActionAppear);
        EXPECT_FALSE(boss->isDamageable());
    }
}

struct FrameRate {
    bool lowCpu;
    int framesToFullBar;    // from creation
    int framesToFirstMove;  // from the first frame of the fight
    int attackWait;         // an interval of 1 s
};

TEST_F(BossFlight, SecondsInTheFormBecomeFramesAtTheDevicesRate) {
    const FrameRate cases[] = {{false, 31, 31, 60}, {true, 16, 16, 30}};
    for (const FrameRate& c : cases) {
        SCOPED_TRACE(c.lowCpu ? "30 frames per second" : "60 frames per second");
        Common::setLowCpu(c.lowCpu);
        ASSERT_NE(makeBoss({FormSetup{.stayTimes = {0.5f}, .attackIntervals = {1.0f}}}), nullptr);
        EXPECT_EQ(stepUntil([&] { return boss->isHpFilled(); }), c.framesToFullBar);
        enterFight();
        EXPECT_EQ(boss->getAttackWait(), c.attackWait);
        EXPECT_EQ(stepUntil([&] { return boss->getTarget().x == 200; }), c.framesToFirstMove);
    }
}

TEST_F(BossFlight, AppearanceLastsItsAnimationThenTheFightStarts) {
    ASSERT_NE(makeBoss({FormSetup{}}), nullptr);
    stepUntil([&] { return boss->getAction() == Boss::kActionAppear; });
    int appearing = stepUntil([&] { return boss->getAction() != Boss::kActionAppear; });
    // Animation 4 of the file: one step of 2 ticks, 4 frames at 60 per second.
    EXPECT_GE(appearing, 4);
    EXPECT_LE(appearing, 5);
    EXPECT_TRUE(boss->isDamageable());
    EXPECT_TRUE(boss->isFireOn());
    EXPECT_TRUE(boss->getFireA()->isVisible());
    EXPECT_EQ(boss->getFireA()->getAnimationIndex(), 1);
    EXPECT_EQ(boss->getFireB()->getAnimationIndex(), 2);
}

TEST_F(BossFlight, WithoutAppearanceOrAttackAnimationsItSkipsThoseActions) {
    ASSERT_NE(makeBoss({FormSetup{.anim = "bare"}}), nullptr);
    std::vector<char> actions;
    for (int i = 0; i < 120 && actions.size() < 7; ++i) {
        boss->cycle();
        if (actions.empty() || actions.back() != boss->getAction()) actions.push_back(boss->getAction());
    }
    // The start and the end of the attack each last a single frame.
    EXPECT_EQ(actions, (std::vector<char>{1, 2, 0, 3, 4, 5, 0}));
    EXPECT_EQ(boss->getBody()->getAnimationIndex(), 0);
    EXPECT_EQ(loggedCount("[Boss]"), 0);
}

TEST_F(BossFlight, AFormWhoseAnimationsTheFileLacksStillFightsAndIsReportedOncePerAnimation) {
    // "bare" holds the five animations of one form; the second form's numbers 5..9 are missing.
    ASSERT_NE(makeBoss({FormSetup{.anim = "bare"}, FormSetup{.anim = "bare", .attackIntervals = {0.0f}}}), nullptr);
    enterFight();
    ASSERT_TRUE(boss->hurt(200));
    boss->setFormIndex(1);
    boss->moveToPos(320, 700, 10);
    boss->setAction(Boss::kActionEntrance);
    int attacks = 0;
    char last = boss->getAction();
    for (int i = 0; i < 300; ++i) {
        boss->cycle();
        attacks += boss->getAction() == Boss::kActionAttackStart && last != Boss::kActionAttackStart ? 1 : 0;
        last = boss->getAction();
    }
    EXPECT_GE(attacks, 3);
    EXPECT_EQ(loggedCount("none numbered 8"), 1);  // the entrance
    EXPECT_EQ(loggedCount("none numbered 5"), 1);  // the idle flight, its fallback
    EXPECT_EQ(loggedCount("none numbered 6"), 1);  // the fire effects
    EXPECT_EQ(loggedCount("none numbered 7"), 1);
}

struct WayFrame {
    int afterFight;  // frames after the first frame the boss can be hurt
    float x, y;
};

TEST_F(BossFlight, WaitsOneStayBeforeFlyingStraightToAWayPoint) {
    // One way point (200, 500) at 5 points a frame; stays of 0.5 s (30 frames).
    ASSERT_NE(makeBoss({FormSetup{.attackIntervals = {100.0f}}}), nullptr);
    enterFight();
    const WayFrame cases[] = {
        {30, 320, 700},
        {31, 317.4275f, 695.7125f},
        {40, 294.2752f, 657.1254f},
        {76, 201.6660f, 502.7766f},
        {77, 200, 500},
        {78, 200, 500},
    };
    int frame = 0;
    for (const WayFrame& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.afterFight);
        stepUntil([&] { return frame == c.afterFight; }, c.afterFight - frame), frame = c.afterFight;
        EXPECT_NEAR(boss->getPosX(), c.x, 1e-3);
        EXPECT_NEAR(boss->getPosY(), c.y, 1e-3);
        EXPECT_EQ(boss->getBodyNode()->getPosition().x, boss->getPosX());
    }
    EXPECT_EQ(boss->getTarget(), kite::Vec2(200, 500));
    EXPECT_FLOAT_EQ(boss->getMoveSpeed(), 5);
    EXPECT_TRUE(boss->isArrived());
}

TEST_F(BossFlight, WayPointsAreMeasuredFromTheBottomOfTheDesignAreaOnTallScreens) {
    Common::applyWindowSize(640, 1136);
    const int shift = Common::screenTopOrBottomDistance();
    ASSERT_NE(makeBoss({FormSetup{.attackIntervals = {100.0f}}}), nullptr);
    EXPECT_EQ(boss->getTarget(), kite::Vec2(320, static_cast<float>(shift + 700)));
    enterFight();
    stepUntil([&] { return boss->getTarget().x == 200; }, 40);
    EXPECT_EQ(boss->getTarget(), kite::Vec2(200, static_cast<float>(500 + shift)));
}

}  // namespace
}  // namespace bosstest
