// Shared pieces of the plane tests: tables built in code, a screen that keeps the bullets it is
// given, and a fixture with a 640 x 960 view at 60 frames per second and the fixture animation.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ContentFixture.h"
#include "zarnex/PlaneAttackPointDelegate.h"
#include "zarnex/battle/PlaneTables.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/data/RefList.h"

class WingmanData;
class XPlane;

namespace planetest {

class BulletKeeper : public PlaneAttackPointDelegate {
public:
    void addWeaponBullet(WeaponBullet* bullet) override { bullets.push_back(bullet); }
    zx::RefList<WeaponBullet> bullets;
};

// Weapon table of 30 straight shooters (weapon i fires every frame). Plane 0 rows 0..10: row r
// lists weapons {r} for r < 3 and {r, 20 + r} above. Wingman rows of plane 0: level 0 has slots
// (-60, -20) and (60, -20) at follow speeds 20 and 22, firing weapon 11; level 1 has one slot (0, 40)
// at speed 30, firing weapon 12.
PlaneTables makeTables();
WingmanData* wingmanRow(int level, std::vector<std::pair<int, int>> positions, std::vector<int> speeds,
                        std::vector<int> weaponIDs);

class PlaneFixture : public ContentFixture {
protected:
    PlaneFixture() : ContentFixture(ZX_PLANE_FIXTURES) {}
    void SetUp() override;
    void TearDown() override;

    // A plane of the test tables at (320, 300) with steering bounds for rate 1 and fire on.
    XPlane* makePlane(bool fullPower = false);
    XPlane* makePlane(const PlaneTables& tables, bool fullPower = false);
    void run(XPlane* plane, int frames);

    BulletKeeper screen_;
    PlaneTables tables_;
};

}  // namespace planetest
