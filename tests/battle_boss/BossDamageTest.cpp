// Damage, the hit flash, the bomb share, the form change the battle scene drives at a form's empty
// bar, and the death sequence.
#include "BossTestSupport.h"
#include "animation/AnimationElement.h"
#include "zarnex/battle/AttackPoint.h"

namespace bosstest {
namespace {

using BossDamage = BossFixture;

struct Hit {
    const char* name;
    int form;
    int damage;
    std::vector<int> hpAfter;
    bool flash;
};

TEST_F(BossDamage, DamageThatEmptiesAFormCarriesIntoTheNextOneWithoutAFlash) {
    const Hit cases[] = {
        {"part of the first form", 0, 30, {70, 300}, true},
        {"exactly the first form", 0, 100, {0, 300}, true},
        {"past the first form", 0, 130, {0, 270}, false},
        {"past the last form: the rest is lost", 1, 450, {100, 0}, false},
        {"exactly the last form", 1, 300, {100, 0}, true},
    };
    for (const Hit& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(makeBoss({FormSetup{.hp = 100}, FormSetup{.hp = 300}}), nullptr);
        enterFight();
        if (c.form > 0) boss->setFormIndex(c.form);
        EXPECT_TRUE(boss->hurt(c.damage));
        EXPECT_EQ(boss->getFormHp(), c.hpAfter);
        EXPECT_EQ(boss->isWinking(), c.flash);
        EXPECT_EQ(boss->getBody()->getColor() == (kite::Color3{255, 128, 128}), c.flash);
    }
}

TEST_F(BossDamage, RefusesDamageWhileEnteringAppearingOrDestroyed) {
    ASSERT_NE(makeBoss({FormSetup{}}), nullptr);
    int refused = 0, frames = 0;
    while (!boss->isDamageable() && frames < 200) {
        const char action = boss->getAction();
        ASSERT_TRUE(action == Boss::kActionEntrance || action == Boss::kActionAppear);
        refused += boss->hurt(10) ? 0 : 1;
        boss->cycle();
        ++frames;
    }
    EXPECT_EQ(refused, frames);
    EXPECT_EQ(boss->getFormHp()[0], 100);
    boss->blast();
    EXPECT_EQ(boss->getAction(), Boss::kActionDestroyed);
    EXPECT_FALSE(boss->hurt(10));
    EXPECT_FALSE(boss->isFireOn());
    EXPECT_EQ(boss->getFormHp()[0], 100);
}

TEST_F(BossDamage, AFlashTintsTwoFramesAndIsNotRestartedWhileItRuns) {
    ASSERT_NE(makeBoss({FormSetup{.hp = 1000}}), nullptr);
    enterFight();
    const kite::Color3 tint{255, 128, 128}, white{255, 255, 255};
    ASSERT_TRUE(boss->hurt(1));
    // Frame by frame after the hit, hurting again on every frame: (tinted, flash running).
    // The flash of the first hit ends on frame 6, where the next hit starts a new one.
    const std::pair<bool, bool> expected[] = {{true, true},  {true, true},  {false, true},
                                              {false, true}, {false, true}, {true, true}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i + 1);
        boss->cycle();
        EXPECT_TRUE(boss->hurt(1));
        EXPECT_EQ(boss->getBody()->getColor() == tint, expected[i].first);
        EXPECT_EQ(boss->getBody()->getColor() == white, !expected[i].first);
        EXPECT_EQ(boss->isWinking(), expected[i].second);
    }
    EXPECT_EQ(boss->getFormHp()[0], 1000 - 7);  // every hit counts, flashing or not
}

TEST_F(BossDamage, ABombTakesItsShareOfTheFormsFullHpInThreeWaves) {
    ASSERT_NE(makeBoss({FormSetup{.hp = 1000, .bombHurt = 0.3f}, FormSetup{.hp = 2000, .bombHurt = 0.15f}}), nullptr);
    boss->initHpRate(1.2f);
    EXPECT_EQ(boss->getBombHurt(), 120);  // 1200 x 0.3 / 3
    boss->setFormIndex(1);
    EXPECT_EQ(boss->getBombHurt(), 120);  // 2400 x 0.15 / 3
}

TEST_F(BossDamage, FormChangeAtAnEmptyBarEntersAgainWithoutRefillAndFightsTheNextForm) {
    FormSetup second{.hp = 300, .attackIntervals = {0.0f}, .attackActions = "0,1;1,0"};
    second.points = {{0, "0,-60;0,0,1,0"}, {1, "30,-60;0,0,1,0"}};
    ASSERT_NE(makeBoss({FormSetup{.hp = 100}, second}), nullptr);
    enterFight();
    ASSERT_TRUE(boss->hurt(150));
    ASSERT_EQ(boss->getFormHp(), (std::vector<int>{0, 250}));
    // What the battle scene does when it finds the bar empty.
    boss->setFormIndex(1);
    boss->moveToPos(320, 650, 10);
    boss->setAction(Boss::kActionEntrance);
    EXPECT_FALSE(boss->isDamageable());
    EXPECT_FALSE(boss->isFireOn());

    std::vector<int> anims;
    char last = boss->getAction();
    std::vector<int> firstOffsets;
    float appearedAt = 0;
    for (int i = 0; i < 400 && firstOffsets.size() < 2; ++i) {
        boss->cycle();
        const int a = boss->getBody()->getAnimationIndex();
        if (anims.empty() || anims.back() != a) anims.push_back(a);
        if (boss->getAction() == Boss::kActionAppear && last != Boss::kActionAppear) appearedAt = boss->getPosY();
        if (boss->getAction() == Boss::kActionAttackStart && last != Boss::kActionAttackStart)
            firstOffsets.push_back(boss->getAttackPoints()[0]->getOffX());
        last = boss->getAction();
        EXPECT_EQ(boss->getFormHp()[1], 250);  // no refill, and the new form's bar stays as the hits left it
    }
    EXPECT_FLOAT_EQ(appearedAt, 650);
    // Form 1 of two: entrance 8, appearance 9, idle 5; the start of attack action 0 of form 1: 10 + 3.
    ASSERT_GE(anims.size(), 4u);
    EXPECT_EQ(std::vector<int>(anims.begin(), anims.begin() + 4), (std::vector<int>{8, 9, 5, 13}));
    // The new form's list is taken in order from its start.
    EXPECT_EQ(firstOffsets, (std::vector<int>{30, 0}));
    EXPECT_EQ(boss->getFireA()->getAnimationIndex(), 6);
    EXPECT_EQ(boss->getFireB()->getAnimationIndex(), 7);
}

TEST_F(BossDamage, AFormOutsideTheBossIsIgnoredAndReportedOnce) {
    ASSERT_NE(makeBoss({FormSetup{}, FormSetup{}}), nullptr);
    boss->setFormIndex(1);
    for (int f : {2, -1, 2}) boss->setFormIndex(f);
    EXPECT_EQ(boss->getFormIndex(), 1);
    EXPECT_EQ(loggedCount("form 2 is outside"), 1);
    EXPECT_EQ(loggedCount("form -1 is outside"), 1);
}

TEST_F(BossDamage, TheDeathSequenceStopsTheAttackAndADeadBossStaysStill) {
    ASSERT_NE(makeBoss({FormSetup{}}), nullptr);
    enterFight();
    stepUntil([&] { return boss->getAction() == Boss::kActionAttackLoop; });
    const std::size_t shots = catcher.bullets.size();
    boss->blast();
    for (int i = 0; i < 60; ++i) boss->cycle();
    EXPECT_EQ(catcher.bullets.size(), shots);  // the points of the cut attack are not cycled
    EXPECT_EQ(boss->getAction(), Boss::kActionDestroyed);
    EXPECT_EQ(boss->getBody()->getAnimationIndex(), 0);
    const kite::Vec2 at{boss->getPosX(), boss->getPosY()};
    boss->moveToPos(0, 0, 10);
    boss->die();
    EXPECT_TRUE(boss->isDead());
    for (int i = 0; i < 10; ++i) boss->cycle();
    EXPECT_EQ(kite::Vec2(boss->getPosX(), boss->getPosY()), at);
}

TEST_F(BossDamage, BodyRectIsTheShowingFrameTimesTheFormsScale) {
    ASSERT_NE(makeBoss({FormSetup{.scale = 2.0f}}), nullptr);
    boss->cycle();
    // Entrance frame of the fixture: 83 x 60 centred.
    const kite::Rect r = boss->getBodyRect();
    EXPECT_FLOAT_EQ(r.size.width, 166);
    EXPECT_FLOAT_EQ(r.size.height, 120);
}

}  // namespace
}  // namespace bosstest
