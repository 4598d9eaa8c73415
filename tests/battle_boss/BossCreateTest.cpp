// Creation: what a boss is made of, the forms it refuses, and where it starts.
#include "BossTestSupport.h"
#include "animation/AnimationElement.h"

namespace bosstest {
namespace {

using BossCreate = BossFixture;

// Nothing is cycled before the checks, so these are the values a boss has before its first frame.
TEST_F(BossCreate, MakesTheSceneGraphAndStartsAboveTheViewEntering) {
    ASSERT_NE(makeBoss({FormSetup{}, FormSetup{.hp = 300, .scale = 1.5f}}), nullptr);
    kite::Node* bodyNode = boss->getChildByTag(Boss::kBodyNodeTag);
    ASSERT_EQ(bodyNode, boss->getBodyNode());
    EXPECT_FLOAT_EQ(bodyNode->getScaleX(), 1.0f);  // the first form's scale, for every form
    ASSERT_NE(bodyNode->getChildByTag(Boss::kBodyTag), nullptr);
    ASSERT_NE(bodyNode->getChildByTag(Boss::kFireATag), nullptr);
    ASSERT_NE(bodyNode->getChildByTag(Boss::kFireBTag), nullptr);
    EXPECT_EQ(boss->getBody()->getAnimationIndex(), 3);  // entrance flight of form 0
    EXPECT_EQ(boss->getFormNum(), 2);
    EXPECT_EQ(boss->getAction(), Boss::kActionEntrance);
    EXPECT_FALSE(boss->isDamageable());
    EXPECT_FALSE(boss->isFireOn());
    EXPECT_FLOAT_EQ(boss->getPosX(), 320.0f);
    // This is 500 points above the target at y 700, which the entrance covers in 50 frames at 10
    // points a frame.
    EXPECT_FLOAT_EQ(boss->getPosY(), 1200.0f);
    EXPECT_EQ(bodyNode->getPosition(), kite::Vec2(320, 1200));
    EXPECT_EQ(boss->getTarget(), kite::Vec2(320, 700));
    // Form 0 starts with an empty bar that fills during the entrance, while the later form starts
    // full.
    EXPECT_EQ(boss->getFormHp(), (std::vector<int>{0, 300}));
    EXPECT_EQ(boss->getFormMaxHp(), (std::vector<int>{100, 300}));
}

TEST_F(BossCreate, HpRateScalesEveryFormAndLeavesTheFirstEmptyUntilItsEntrance) {
    ASSERT_NE(makeBoss({FormSetup{.hp = 100}, FormSetup{.hp = 301}}), nullptr);
    boss->initHpRate(1.5f);
    // 301 x 1.5 is 451.5 and the fraction is dropped, giving 451; 100 x 1.5 is exactly 150.
    EXPECT_EQ(boss->getFormMaxHp(), (std::vector<int>{150, 451}));
    // The later form's current HP is scaled along with its maximum, so its bar stays full at the
    // new rate.
    EXPECT_EQ(boss->getFormHp(), (std::vector<int>{0, 451}));
}

// A form with one list emptied, and the log text its refusal must produce, so a refusal for some
// other reason fails the case.
struct BrokenForm {
    const char* name;
    FormSetup setup;
    const char* logged;
};

TEST_F(BossCreate, RefusesAFormMissingAListOrItsAnimation) {
    const BrokenForm cases[] = {
        {"no stay times", FormSetup{.stayTimes = {}}, "stayTimes is empty"},
        {"no way points", FormSetup{.wayPoints = {}}, "wayPoints is empty"},
        {"no move speeds", FormSetup{.moveSpeeds = {}}, "moveSpeeds is empty"},
        {"no attack intervals", FormSetup{.attackIntervals = {}}, "attackIntervals is empty"},
        {"no attack actions", FormSetup{.attackActions = ""}, "attackActions is empty"},
    };
    for (const BrokenForm& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing here makes the count below cover this case's creation alone.
        lines_.clear();
        // The broken form second: every form is checked, not only the first.
        EXPECT_EQ(makeBoss({FormSetup{}, c.setup}), nullptr);
        EXPECT_EQ(loggedCount(c.logged), 1);
    }
    lines_.clear();
    EXPECT_EQ(makeBoss({FormSetup{.anim = "missing"}}), nullptr);
    // The path comes from the form's anim name, and the lower bound lets more than one line
    // mention it.
    EXPECT_GE(loggedCount("enemy/boss/missing.am"), 1);
}

TEST_F(BossCreate, RefusesAnEmptyGroup) {
    EXPECT_EQ(Boss::create(zx::RefList<BossData>{}, bullets), nullptr);
    EXPECT_EQ(loggedCount("without forms"), 1);
}

}  // namespace
}  // namespace bosstest
