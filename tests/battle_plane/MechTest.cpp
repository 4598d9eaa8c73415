// The mech form (plane 5): full weapon level whatever the upgrades, and its looping sound held
// while the screen holds the plane's sound.
#include "PlaneTestSupport.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/PlaneData.h"

namespace planetest {
namespace {

using Mech = PlaneFixture;

// Builds tables with mech rows added to the ordinary ones, then checks the mech's weapon level and
// its sound hold. Each added row has its own index as weapon, and only row 0 names a destruction
// blast, so the expected type 3 must come from that row. Both tests create the mech from these
// tables.
PlaneTables mechTables() {
    PlaneTables t = makeTables();
    for (int r = 0; r < XPlane::kWeaponRows; ++r) {
        PlaneData* row = PlaneData::create();
        row->setplaneID(XPlane::kMechPlaneID);
        row->setrow(r);
        row->setanimName("kit");
        row->setimages({"kit"});
        row->setweaponIDs({r});
        row->setdestroyBlastType(r == 0 ? 3 : -1);
        t.planeRows.push_back(row);
    }
    return t;
}

TEST_F(Mech, StartsAndFallsBackToTheTopLevel) {
    // With no stored upgrade an ordinary plane starts at level 1, so level 5 here is due to the
    // mech alone.
    UserData::sharedUserData()->strengthen_maxPower = 0;
    const PlaneTables tables = mechTables();
    XPlane* mech = XPlane::create(&screen_, XPlane::kMechPlaneID, 0, false, tables);
    ASSERT_NE(mech, nullptr);
    EXPECT_EQ(mech->getCurWeapon(), 5);
    EXPECT_TRUE(mech->getWingmen().empty());  // the wingman rows are plane 0's
    EXPECT_TRUE(mech->isDestoryBlast());
    EXPECT_EQ(mech->getDestroyBlastType(), 3);
    mech->setHp(3);
    // The hit leaves 2 hit points and resets the weapon to its starting level, which for the mech
    // is again 5.
    mech->hurt(1);
    EXPECT_EQ(mech->getCurWeapon(), 5);
}

TEST_F(Mech, TheLoopIsHeldWithThePlaneSound) {
    UserData* user = UserData::sharedUserData();
    user->curPlaneID = XPlane::kMechPlaneID;
    // The hold is set before the mech is placed, so its loop must start out paused. Clearing the
    // hold takes effect at the next cycle, not at once.
    user->bPlaneSoundHold = true;
    const PlaneTables tables = mechTables();
    XPlane* mech = XPlane::create(&screen_, XPlane::kMechPlaneID, 0, false, tables);
    ASSERT_NE(mech, nullptr);
    mech->initPos(kite::Vec2(320, 300));
    EXPECT_TRUE(mech->getbPauseEffect());
    mech->cycle();
    EXPECT_TRUE(mech->getbPauseEffect());  // still held
    user->bPlaneSoundHold = false;
    mech->cycle();
    EXPECT_FALSE(mech->getbPauseEffect());  // resumed
    mech->die();
    EXPECT_TRUE(mech->isDead());
    EXPECT_TRUE(mech->isPauseShootByPlane());
}

}  // namespace
}  // namespace planetest
