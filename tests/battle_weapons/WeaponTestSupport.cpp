/*
 * Supplies the weapon tests with a screen that collects bullets, a record with plain default
 * values, and the set-up and clean-up around each test. The screen owns one reference per
 * collected bullet until it is cleared or destroyed. The fixture resets the shared user data and
 * the weapon reports both before and after a test, so neither counters nor reports already made
 * carry over.
 */
#include "WeaponTestSupport.h"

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
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/battle/WeaponReport.h"
#include "zarnex/data/WeaponBulletData.h"

namespace weapontest {

FakeScreen::~FakeScreen() {
    clear();
}

void FakeScreen::addWeaponBullet(WeaponBullet* bullet) {
    bullet->retain();
    bullets.push_back(bullet);
}

// Counts only and takes no reference, so clear has nothing to release for it.
void FakeScreen::addBulletToNode(WeaponBullet* bullet) {
    (void)bullet;
    ++nodeHandOvers;
}

void FakeScreen::clear() {
    // One release per entry matches the retain in addWeaponBullet, even for a bullet added twice.
    for (WeaponBullet* b : bullets) b->release();
    bullets.clear();
    nodeHandOvers = 0;
}

WeaponBulletData* makeRecord(int shootType, std::initializer_list<int> params, float speed, int kind) {
    WeaponBulletData* d = WeaponBulletData::create();
    // `kind` is stored as the bullet ID.
    d->setbulletID(kind);
    d->setanimName("shot");
    d->setimages({"shot"});
    d->setanimIndex(0);
    d->setanimMode(0);
    d->setbulletInterval(0);
    d->setbulletNum(1);
    d->setpauseTime(0);
    d->setshootType(shootType);
    d->setspeed(speed);
    d->setaccelDelay(-1);
    d->setaccel(0);
    d->setaccelFrames(-1);
    d->setdamageInterval(-1);
    d->setoffsets({zx::IntPair{0, 0}});
    d->setparams(std::vector<int>(params));
    d->setattack(10);
    d->sethitBlastType(-1);
    return d;
}

void WeaponFixture::SetUp() {
    ContentFixture::SetUp();
    UserData::resetForTests();
    zx::resetWeaponReports();
    // LaserTest expects a beam of exactly this width and height.
    solidTexture("bullet/shot.p", 8, 24);
    solidTexture("effect/shot.p", 8, 24);
}

void WeaponFixture::TearDown() {
    ContentFixture::TearDown();
    UserData::resetForTests();
    zx::resetWeaponReports();
}

}  // namespace weapontest
