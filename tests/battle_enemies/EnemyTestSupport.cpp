/*
 * Builds bullet, enemy and track records in code, so a test sets the numbers it cares about and
 * the rest stay neutral. SetUp makes the textures first, and the records then refer to pictures by
 * short names such as ball and fighter. Each builder returns a fresh record that a test may still
 * adjust before creating an entity from it.
 */
#include "EnemyTestSupport.h"

#include "animation/AnimationElement.h"
#include "animation/AnimationFile.h"
#include "common/Common.h"
#include "engine/base/Log.h"
#include "engine/base/ReleasePool.h"
#include "engine/io/AssetFiles.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "zarnex/battle/BattleWarnings.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/data/BulletData.h"
#include "zarnex/data/EnemyData.h"
#include "zarnex/data/TrackData.h"

namespace enemytest {

std::vector<int> BulletCatcher::takeDirs() {
    std::vector<int> dirs;
    // Directions are read before the clear, which drops the list's hold on the bullets.
    for (EnemyBullet* b : bullets) dirs.push_back(b->getDir());
    bullets.clear();
    return dirs;
}

void EnemyFixture::SetUp() {
    ContentFixture::SetUp();
    battle::resetWarnings();
    for (const char* name : {"enemy/fighter.p", "enemy/shield.p", "enemy/laser-pair.p", "bullet/ball.p"})
        solidTexture(name);
}

BulletData* EnemyFixture::bullet(int shootType, std::vector<int> params, float speed) {
    BulletData* b = BulletData::create();
    b->setbulletID(shootType);
    b->setanimName("ball");
    b->setimages({"ball"});
    b->setshootType(shootType);
    b->setspeed(speed);
    b->setaccelDelay(-1);
    b->setaccelFrames(-1);
    b->setscale(1.0f);
    // With -1 the bullet cannot be shot down; a test wanting a shootable one sets 0 or more
    // afterwards.
    b->sethp(-1);
    b->setoffsets({zx::IntPair{}});
    b->setparams(params);
    b->sethitBlastType(-1);
    return b;
}

EnemyData* EnemyFixture::enemy(const std::string& attackPoints, float shootPause, int shootLoop) {
    EnemyData* e = EnemyData::create();
    e->setenemyID(7);
    e->setanimName("fighter");
    e->setimages({"fighter"});
    e->setlootType(-1);
    e->sethp(10);
    e->setscore(100);
    e->setattack(3);
    e->setbPauseCountNormal(true);
    e->setbPauseCountAttack(true);
    e->setscale(1.0f);
    e->setshootPause(shootPause);
    e->setshootLoop(shootLoop);
    e->setattackPoints(attackPoints);
    // Must follow setattackPoints, whose text it works from.
    e->buildAttackPoints();
    e->setdestroyBlastType(-1);
    e->setspecialType(-1);
    return e;
}

TrackData* EnemyFixture::line(kite::Vec2 from, kite::Vec2 to) {
    TrackData* t = TrackData::create();
    // One third of the way: (0, 0) to (300, 600) gives steps of (100, 200). Equal ends give a zero
    // step, so the track stands still.
    kite::Vec2 d = {(to.x - from.x) / 3, (to.y - from.y) / 3};
    // The last point is the given end itself, so rounding in the thirds cannot shift it.
    t->setpoints({from, {from.x + d.x, from.y + d.y}, {from.x + 2 * d.x, from.y + 2 * d.y}, to});
    return t;
}

}  // namespace enemytest
