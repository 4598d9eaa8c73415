/*
 * Builds the weapon, plane and wingman records of the plane tests in memory and sets up the shared
 * state each test flies in. SetUp resets the user data, the weapon reports and the once-log, makes
 * the pictures and fills tables_; makePlane then hands the tables and the bullet-keeping screen to
 * XPlane, and run steps the plane one cycle per frame. TearDown drops the held references before
 * the base fixture goes down, then resets the shared state again for the next test.
 */
#include "PlaneTestSupport.h"

#include <cstdint>

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "zarnex/UserData.h"
#include "zarnex/battle/OnceLog.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/battle/WeaponReport.h"
#include "zarnex/battle/XPlane.h"
#include "zarnex/data/PlaneData.h"
#include "zarnex/data/WeaponBulletData.h"
#include "zarnex/data/WingmanData.h"

namespace planetest {

namespace {

WeaponBulletData* weapon(int id) {
    WeaponBulletData* d = WeaponBulletData::create();
    d->setbulletID(1);
    d->setanimName("kit");
    d->setimages({"kit"});
    d->setanimIndex(0);
    d->setanimMode(0);
    d->setbulletInterval(0);
    d->setbulletNum(1);
    d->setpauseTime(0);
    d->setshootType(0);
    // Speed is the one field that differs between the weapons, so it marks which record is loaded:
    // weapon 1 flies at 11, weapon 6 at 16.
    d->setspeed(10.0f + static_cast<float>(id));
    d->setaccelDelay(-1);
    d->setaccel(0);
    d->setaccelFrames(-1);
    d->setdamageInterval(-1);
    d->setoffsets({zx::IntPair{0, 0}});
    d->setattack(10);
    d->sethitBlastType(-1);
    return d;
}

PlaneData* planeRow(int planeID, int row, std::vector<int> weaponIDs) {
    PlaneData* p = PlaneData::create();
    p->setplaneID(planeID);
    p->setrow(row);
    p->setanimName("kit");
    p->setimages({"kit"});
    p->setweaponIDs(weaponIDs);
    p->setmuzzleAnimName("kit");
    p->setmuzzleImages({"kit"});
    p->setmuzzleX(0);
    p->setmuzzleY(40);
    p->setdestroyBlastType(-1);
    return p;
}

}  // namespace

// Positions and follow speeds pair up by index, slot i taking entry i of both, so keep the two
// lists equally long.
WingmanData* wingmanRow(int level, std::vector<std::pair<int, int>> positions, std::vector<int> speeds,
                        std::vector<int> weaponIDs) {
    WingmanData* w = WingmanData::create();
    w->setplaneID(0);
    w->setlevel(level);
    w->setanimName("kit");
    w->setimages({"kit"});
    std::vector<zx::IntPair> pairs;
    for (auto [x, y] : positions) pairs.push_back(zx::IntPair{x, y});
    w->setpositions(pairs);
    w->setfollowSpeeds(speeds);
    w->setweaponIDs(weaponIDs);
    return w;
}

PlaneTables makeTables() {
    PlaneTables t;
    for (int i = 0; i < 30; ++i) t.weapons.push_back(weapon(i));
    for (int r = 0; r < XPlane::kWeaponRows; ++r)
        t.planeRows.push_back(planeRow(0, r, r < 3 ? std::vector<int>{r} : std::vector<int>{r, 20 + r}));
    t.wingmanRows.push_back(wingmanRow(0, {{-60, -20}, {60, -20}}, {20, 22}, {11}));
    t.wingmanRows.push_back(wingmanRow(1, {{0, 40}}, {30}, {12}));
    return t;
}

void PlaneFixture::SetUp() {
    ContentFixture::SetUp();
    UserData::resetForTests();
    UserData::sharedUserData()->bPauseMusic = true;  // no sound in the tests
    zx::resetWeaponReports();
    zx::clearLoggedOnce();
    for (const char* name : {"plane/kit.p", "bullet/kit.p", "wing/kit.p", "effect/hero.p", "effect/shield_player.p",
                             "effect/sprint.p", "effect/xiaobaozou.p", "effect/upgrade_tip1.p"})
        solidTexture(name, 8, 8);
    tables_ = makeTables();
}

void PlaneFixture::TearDown() {
    // The fixture's members are destroyed only after TearDown has returned, so the bullets and
    // tables are let go by hand here, while the base fixture is still up.
    screen_.bullets.clear();
    tables_ = PlaneTables();
    ContentFixture::TearDown();
    UserData::resetForTests();
    zx::resetWeaponReports();
    zx::clearLoggedOnce();
}

XPlane* PlaneFixture::makePlane(bool fullPower) {
    return makePlane(tables_, fullPower);
}

XPlane* PlaneFixture::makePlane(const PlaneTables& tables, bool fullPower) {
    XPlane* p = XPlane::create(&screen_, 0, 0, fullPower, tables);
    // A failed create skips the placing and returns null, which is why the tests assert on the
    // plane before using it.
    if (p) p->initPos(kite::Vec2(320, 300));
    return p;
}

void PlaneFixture::run(XPlane* plane, int frames) {
    for (int i = 0; i < frames; ++i) plane->cycle();
}

}  // namespace planetest
