// Hits, blinking invulnerability, standby and respawn, death, loot, shield charges.
#include <vector>

#include "PlaneTestSupport.h"
#include "animation/AnimationElement.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/PlaneAttackPoint.h"
#include "zarnex/battle/Wingman.h"
#include "zarnex/battle/XPlane.h"

namespace planetest {
namespace {

using Life = PlaneFixture;

// Flies the birth flight until it ends (fire resumes); the frames it took.
int flyIn(XPlane* plane) {
    int frames = 0;
    while (plane->isAutoMove() && frames < 1000) {
        plane->cycle();
        ++frames;
    }
    return frames;
}

TEST_F(Life, BlinkingAfterBirthAndAfterAShieldHit) {
    struct Case {
        const char* name;
        bool shieldHit;
        int frames;  // frames of blinking: int(seconds x 60) counts down to -1
    } cases[] = {{"birth", false, 181}, {"shield", true, 121}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XPlane* plane = makePlane();
        ASSERT_NE(plane, nullptr);
        if (c.shieldHit) {
            plane->shieldOn();
            plane->shieldOff();
        } else {
            plane->born();
        }
        std::vector<bool> shown;
        int frames = 0;
        while (plane->isAlpha() && frames < 1000) {
            plane->cycle();
            shown.push_back(plane->getBodyNode()->isVisible());
            EXPECT_EQ(plane->getWingmen().at(0)->getRoot()->isVisible(), shown.back());
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_TRUE(shown.at(0));
        EXPECT_FALSE(shown.at(1));
        EXPECT_TRUE(shown.at(2));
        EXPECT_TRUE(shown.back());  // all shown once the blinking ends
    }
}

TEST_F(Life, NotHurtableWhileBlinkingOrWhileFireIsHeld) {
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_TRUE(plane->isHurtable());
    plane->setPauseShoot(true);
    EXPECT_FALSE(plane->isHurtable());
    plane->setPauseShoot(false);
    plane->born();
    EXPECT_FALSE(plane->isHurtable());
    const int flight = flyIn(plane);
    EXPECT_GT(flight, 0);
    EXPECT_FALSE(plane->isPauseShootByPlane());
    EXPECT_NEAR(plane->getPosY(), 120, 1);  // within a point of an eighth of the view up
    EXPECT_FALSE(plane->isHurtable());      // still blinking
    run(plane, 181 - flight);
    EXPECT_TRUE(plane->isHurtable());
}

// A hit with hit points left: the plane waits below the view and is born again 70 frames later; with
// none left it dies 25 frames after the hit.
TEST_F(Life, StandbyThenRespawnOrDeath) {
    struct Case {
        int hp;
        std::vector<int> loot;
        bool dies;
        int frames;
    } cases[] = {{3, {2}, false, 70}, {1, {5, 4, 6}, true, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        UserData::sharedUserData()->strengthen_maxPower = 0;
        XPlane* plane = makePlane();
        ASSERT_NE(plane, nullptr);
        plane->setHp(c.hp);
        plane->upgradeWeapon(3);
        EXPECT_EQ(plane->getLootType(), c.loot);
        plane->hurt(1);
        EXPECT_TRUE(plane->isStandby());
        EXPECT_EQ(plane->getCurWeapon(), 1);  // back to the starting level
        EXPECT_FLOAT_EQ(plane->getPosX(), 320);
        EXPECT_FLOAT_EQ(plane->getPosY(), -240);
        EXPECT_FALSE(plane->isHurtable());
        run(plane, c.frames - 1);
        EXPECT_EQ(plane->getStandbyCount(), c.frames - 1);
        EXPECT_FALSE(plane->isDead());
        EXPECT_TRUE(plane->isStandby());
        EXPECT_TRUE(plane->isPauseShootByPlane());  // no fire from below the view
        plane->cycle();
        EXPECT_EQ(plane->isDead(), c.dies);
        EXPECT_EQ(plane->isStandby(), c.dies);
        EXPECT_EQ(plane->getHp(), c.hp - 1);
        if (!c.dies) {
            EXPECT_TRUE(plane->isAutoMove());
            EXPECT_TRUE(plane->isAlpha());
            EXPECT_FLOAT_EQ(plane->getTargetY(), 120);
        } else {
            const float y = plane->getPosY();
            run(plane, 10);
            EXPECT_FLOAT_EQ(plane->getPosY(), y);  // a dead plane does nothing
        }
    }
}

TEST_F(Life, LootByWeaponLevel) {
    const std::vector<int> byLevel[] = {{}, {}, {0}, {1}, {2}, {3}};
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        UserData::sharedUserData()->strengthen_maxPower = level - 1;
        XPlane* plane = makePlane();
        ASSERT_NE(plane, nullptr);
        plane->setHp(2);
        EXPECT_EQ(plane->getLootType(), byLevel[level]);
    }
}

// Birth by the screen's bInitAdd: 1 shows the stored charges, 2 starts without a shield, anything
// else adds one charge.
TEST_F(Life, ShieldChargesAtBirth) {
    struct Case {
        int stored;  // saved "transShieldNum"
        int initAdd;
        int charges;
        bool shown;
    } cases[] = {
        {3, 1, 2, true}, {1, 1, 0, false}, {3, 2, 0, false}, {3, 0, 3, true}, {0, 0, 1, true}, {0, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.initAdd);
        UserData::sharedUserData()->transShieldNum = c.stored;
        XPlane* plane = makePlane();
        ASSERT_NE(plane, nullptr);
        plane->setbInitAdd(c.initAdd);
        plane->born();
        EXPECT_EQ(plane->getShieldTrans(), c.charges);
        EXPECT_EQ(plane->getShieldElement()->isVisible(), c.shown);
        if (c.initAdd == 1) {
            EXPECT_EQ(plane->getbInitAdd(), 0);
        }
    }
}

TEST_F(Life, RespawnAddsAShieldCharge) {
    UserData::sharedUserData()->transShieldNum = 1;  // no charge held
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    plane->setHp(3);
    plane->hurt(1);
    run(plane, 70);
    EXPECT_EQ(plane->getShieldTrans(), 1);
}

TEST_F(Life, TheTenChargeShieldShowsAboveNine) {
    UserData::sharedUserData()->transShieldNum = 10;  // 9 charges
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_FALSE(plane->getShieldTenElement()->isVisible());
    plane->shieldOn();
    EXPECT_TRUE(plane->getShieldTenElement()->isVisible());
    plane->shieldOff();
    EXPECT_FALSE(plane->getShieldTenElement()->isVisible());
    EXPECT_TRUE(plane->getShieldElement()->isVisible());
    for (int i = 0; i < 12; ++i) plane->shieldOff();
    EXPECT_EQ(plane->getShieldTrans(), 0);  // never below none
    EXPECT_FALSE(plane->isShield());
    EXPECT_FALSE(plane->getShieldElement()->isVisible());
}

}  // namespace
}  // namespace planetest
