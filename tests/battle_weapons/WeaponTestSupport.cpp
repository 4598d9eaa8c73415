/*
 * Builds the surroundings a weapon test runs in. The fixture's SetUp puts process-wide state
 * (director, release pool, texture and animation caches, asset root, log sink) into a known
 * condition, and TearDown empties or restores most of it for the next test. Log output is
 * collected as lines that tests search by substring. The fake screen holds a reference to each
 * bullet it is given until it is cleared or destroyed.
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

// Takes no reference, so clear() owes exactly one release per addWeaponBullet call.
void FakeScreen::addBulletToNode(WeaponBullet* bullet) {
    (void)bullet;
    ++nodeHandOvers;
}

void FakeScreen::clear() {
    for (WeaponBullet* b : bullets) b->release();
    bullets.clear();
    nodeHandOvers = 0;
}

// The picture name "shot" goes with the textures SetUp registers under bullet/ and effect/.
WeaponBulletData* makeRecord(int shootType, std::initializer_list<int> params, float speed, int kind) {
    WeaponBulletData* d = WeaponBulletData::create();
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
    kite::Director::resetShared();
    kite::ReleasePool::push();
    Common::resetForTests();
    Common::setLowCpu(false);
    Common::applyWindowSize(640, 960);
    UserData::resetForTests();
    zx::resetWeaponReports();
    oldRoot_ = kite::AssetFiles::shared().root();
    kite::AssetFiles::shared().setRoot(ZX_WEAPON_FIXTURES);
    AnimationFile::purgeAnimationFileCache();
    AnimationElement::purgeCache();
    std::vector<uint8_t> pixels(8 * 24 * 4, 255);
    kite::TextureCache::shared().addTexture("bullet/shot.p", kite::Texture::createWithRgba(pixels.data(), 8, 24));
    kite::TextureCache::shared().addTexture("effect/shot.p", kite::Texture::createWithRgba(pixels.data(), 8, 24));
    // The sink captures this fixture, so TearDown must replace it before the fixture is destroyed.
    kite::setLogSink([this](kite::LogLevel, const std::string& tag, const std::string& line) {
        lines_.push_back(tag + ": " + line);
    });
    kite::setLogQuiet(true);
}

void WeaponFixture::TearDown() {
    // The pool goes first, so objects waiting in it are released before the caches are emptied.
    kite::ReleasePool::pop();
    AnimationFile::purgeAnimationFileCache();
    AnimationElement::purgeCache();
    kite::TextureCache::shared().clear();
    kite::setLogSink({});
    kite::setLogQuiet(false);
    kite::AssetFiles::shared().setRoot(oldRoot_);
    UserData::resetForTests();
    Common::resetForTests();
    zx::resetWeaponReports();
}

bool WeaponFixture::logged(const std::string& part) const {
    return loggedCount(part) > 0;
}

// Counts lines, not occurrences: a line holding the text twice adds one, and an empty text matches
// every line.
int WeaponFixture::loggedCount(const std::string& part) const {
    int n = 0;
    for (const std::string& l : lines_) {
        if (l.find(part) != std::string::npos) ++n;
    }
    return n;
}

}  // namespace weapontest
