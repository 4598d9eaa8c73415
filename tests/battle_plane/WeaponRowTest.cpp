// Weapon rows by level, pick-ups, the mini burst and bad weapon references.
#include <vector>

#include "PlaneTestSupport.h"
#include "animation/AnimationElement.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/PlaneAttackPoint.h"
#include "zarnex/battle/XPlane.h"

namespace planetest {
namespace {

using WeaponRows = PlaneFixture;

// Speeds of the weapons mounted, which name them (weapon i flies at 10 + i).
std::vector<float> mounted(const XPlane* plane) {
    // Level 3 gives {13, 33}: its row mounts weapons 3 and 23, in that order.
    std::vector<float> out;
    for (PlaneAttackPoint* ap : plane->getAttackPoints()) out.push_back(ap->getBulletData()->getspeed());
    return out;
}

// The starting level is the stored upgrade plus one, so an upgrade of 2 starts at level 3. Full
// power overrides it: an upgrade of 0 still starts at level 5.
TEST_F(WeaponRows, StartingLevelFollowsTheUpgrade) {
    struct Case {
        int maxPower;
        bool fullPower;
        int level;
        std::vector<float> weapons;
    } cases[] = {
        {0, false, 1, {11}},     {1, false, 2, {12}},    {2, false, 3, {13, 33}},
        {4, false, 5, {15, 35}}, {0, true, 5, {15, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxPower);
        // Stored before makePlane, since the plane takes its starting level while it is made. Each
        // case therefore needs a new plane.
        UserData::sharedUserData()->strengthen_maxPower = c.maxPower;
        XPlane* plane = makePlane(c.fullPower);
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->getCurWeapon(), c.level);
        EXPECT_EQ(mounted(plane), c.weapons);
    }
}

TEST_F(WeaponRows, AttackRateByUpgrade) {
    // Listed rather than computed because the steps shrink: 0.1 for the first three upgrades, then
    // 0.08, 0.07 and 0.05.
    const float rates[] = {1.0f, 1.1f, 1.2f, 1.3f, 1.38f, 1.45f, 1.5f};
    for (int level = 0; level < 7; ++level) {
        UserData::sharedUserData()->strengthen_attack = level;
        XPlane* plane = makePlane();
        ASSERT_NE(plane, nullptr);
        EXPECT_FLOAT_EQ(plane->getAttackRate(), rates[level]);
    }
}

TEST_F(WeaponRows, PickUps) {
    // A pick-up of n adds n levels and stops at 5, so 3 + 5 ends at 5 and still answers true. Only
    // a plane already at level 5 answers false, and it starts the mini burst instead.
    struct Case {
        int start, n;
        bool answer;
        int level;
        bool mini;
    } cases[] = {
        {1, 1, true, 2, false},
        {3, 5, true, 5, false},
        {4, 1, true, 5, false},
        {5, 1, false, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        UserData::sharedUserData()->strengthen_maxPower = c.start - 1;
        XPlane* plane = makePlane();
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->upgradeWeapon(c.n), c.answer);
        EXPECT_EQ(plane->getCurWeapon(), c.level);
        EXPECT_EQ(plane->getbStartMini(), c.mini);
        // This holds for the last case too: the burst has been started, but no frame has run, so
        // the level's own weapon is still mounted.
        EXPECT_EQ(mounted(plane).front(), 10.0f + static_cast<float>(c.level));
    }
}

TEST_F(WeaponRows, APickUpDuringBerserkKeepsTheBerserkWeapon) {
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    plane->energy(false);
    // Twenty frames bring the berserk weapon in: speed 16 is weapon 6, which no ordinary level up
    // to 5 leads with.
    run(plane, 20);
    ASSERT_EQ(mounted(plane).front(), 16);
    // The level rises from 1 to 2 at once, but its weapon is mounted only when berserk ends.
    EXPECT_TRUE(plane->upgradeWeapon(1));
    EXPECT_EQ(mounted(plane).front(), 16);
    plane->deEnergy();
    EXPECT_EQ(mounted(plane).front(), 12);  // the level picked up during berserk
}

// A pick-up at the top level runs the mini burst: its weapon from the second frame for 2.2 s, then
// the level's weapon again.
TEST_F(WeaponRows, TheMiniBurstRunsForItsTime) {
    XPlane* plane = makePlane(true);
    ASSERT_NE(plane, nullptr);
    EXPECT_FALSE(plane->upgradeWeapon(1));
    // The first frame shows the burst's animation while level 5's weapon stays. The second mounts
    // weapon 10, seen as speed 20.
    plane->cycle();
    EXPECT_TRUE(plane->getMiniElement()->isVisible());
    EXPECT_EQ(mounted(plane).front(), 15);
    plane->cycle();
    EXPECT_EQ(plane->getminiTime(), 4);
    EXPECT_EQ(mounted(plane).front(), 20);
    // The count gains one a frame: 4 + 127 = 131, one short of the end, so the burst must still be
    // on.
    run(plane, 127);
    EXPECT_TRUE(plane->getbStartMini());
    plane->cycle();  // miniTime reaches 132 = 2.2 s
    EXPECT_FALSE(plane->getbStartMini());
    EXPECT_EQ(plane->getminiTime(), 1);
    EXPECT_FALSE(plane->getMiniElement()->isVisible());
    // The burst closes over two frames: the first clears the flag, hides the animation and leaves
    // the count at 1, the second zeroes the count and mounts the level's weapon again.
    plane->cycle();
    EXPECT_EQ(plane->getminiTime(), 0);
    EXPECT_EQ(mounted(plane).front(), 15);
}

TEST_F(WeaponRows, TheMiniBurstWaitsWhileTheScreenHoldsFire) {
    XPlane* plane = makePlane(true);
    ASSERT_NE(plane, nullptr);
    plane->upgradeWeapon(1);
    plane->setPauseShoot(true);
    // 300 frames is more than twice the burst's whole length, so a count still at 2 shows that
    // held time is not taken from it.
    run(plane, 300);
    EXPECT_TRUE(plane->getbStartMini());
    EXPECT_EQ(plane->getminiTime(), 2);
    EXPECT_EQ(mounted(plane).front(), 15);
}

TEST_F(WeaponRows, FiresEveryPointAndItsWingmen) {
    UserData::sharedUserData()->strengthen_maxPower = 2;  // row 3: two points
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    plane->cycle();
    // Two points of the plane and one of each of the two wingmen.
    EXPECT_EQ(screen_.bullets.count(), 4);
    plane->setPauseShoot(true);
    // Cleared after the hold is set, so anything counted below was fired during the hold, by the
    // plane or by a wingman.
    screen_.bullets.clear();
    run(plane, 5);
    EXPECT_EQ(screen_.bullets.count(), 0);
}

TEST_F(WeaponRows, WeaponsOutsideTheTableAreLeftOutAndReportedOnce) {
    PlaneTables tables = makeTables();
    // Only weapon 1 of the three exists. The two bad references are dropped and the row still
    // mounts the good one.
    tables.planeRows.at(1)->setweaponIDs({1, 99, -1});
    XPlane* plane = makePlane(tables);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(mounted(plane), std::vector<float>{11});
    // Mounting the same row twice more meets both bad references again, yet each keeps its single
    // line in the log.
    plane->setCurWeapon(1);
    plane->setCurWeapon(1);
    EXPECT_EQ(loggedCount("weapon 99 is not in the weapon table"), 1);
    EXPECT_EQ(loggedCount("weapon -1 is not in the weapon table"), 1);
}

TEST_F(WeaponRows, ARowOutsideTheTableKeepsTheWeapon) {
    XPlane* plane = makePlane();
    ASSERT_NE(plane, nullptr);
    // One row past the table and one below it: neither call may unmount weapon 1.
    plane->setCurWeapon(11);
    plane->setCurWeapon(-1);
    EXPECT_EQ(mounted(plane), std::vector<float>{11});
    EXPECT_EQ(loggedCount("weapon row 11 does not exist"), 1);
}

TEST_F(WeaponRows, MissingPlaneRows) {
    PlaneTables tables = makeTables();
    // Without rows there is nothing to mount even at the start, so no plane is made and the log
    // names the row and plane looked for.
    tables.planeRows.clear();
    EXPECT_EQ(makePlane(tables), nullptr);
    EXPECT_EQ(loggedCount("no row 0 for plane 0"), 1);
}

}  // namespace
}  // namespace planetest
