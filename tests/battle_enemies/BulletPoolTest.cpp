// The enemy bullets' pool: a bullet handed back and held by nobody is taken again by the next
// create() of its record and flies exactly as a new one would; one still held (a follower's
// leader, a list) or of another record is not; a bullet handed back twice is kept once.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EnemyTestSupport.h"
#include "animation/AnimationElement.h"
#include "engine/base/ReleasePool.h"

using enemytest::EnemyFixture;

namespace {

class EnemyBulletPool : public EnemyFixture {
protected:
    void TearDown() override {
        EnemyBullet::purgePool();
        EnemyFixture::TearDown();
    }
    // A bullet of `data` that lived a life of its own (homing, hurt, turned, shot), now dead and
    // handed back, held by the pool alone.
    static EnemyBullet* spent(BulletData* data) {
        EnemyBullet* b = EnemyBullet::create(data, 9, 10, 20, EnemyBullet::kOwnerBoss, 3);
        EXPECT_TRUE(b);
        if (!b) return nullptr;
        b->retain();
        b->setFollow(0.02f, 80, 60, 30, 20);
        b->setFollowEnd(4, 300, 100);
        b->setEnemyID(12);
        b->setCloseToPlane(true);
        b->hurt(1);
        b->setAimDir(33);
        for (int i = 0; i < 25; ++i) b->cycle();
        b->die();
        EnemyBullet::recycle(b);
        b->release();
        kite::ReleasePool::drainCurrent();
        return b;
    }
    static std::string state(EnemyBullet* b) {
        const kite::Rect r = b->getAttackRect();
        char text[512];
        std::snprintf(text, sizeof text,
                      "pos %.4f %.4f dir %d v %.4f %.4f a %.4f %.4f attack %d shot %d hp %d follow %d curve %d "
                      "plane %d enemy %d aimset %d close %d dead %d owner %d rect %.2f %.2f %.2f %.2f rot %.2f "
                      "scale %.2f visible %d frame %d",
                      b->getPosX(), b->getPosY(), b->getDir(), b->getVx(), b->getVy(), b->getAx(), b->getAy(),
                      b->getAttack(), b->getShotIndex(), b->getEbHP(), b->isFollow(), b->isCurve(), b->getPlaneID(),
                      b->getEnemyID(), b->isAimDirSet(), b->isCloseToPlane(), b->isDead(), int(b->getOwnerType()),
                      r.origin.x, r.origin.y, r.size.width, r.size.height, b->getBody()->getRotation(),
                      b->getScaleX(), b->isVisible(), b->getBody()->getStepIndex());
        return text;
    }
};

TEST_F(EnemyBulletPool, AReusedBulletFliesAsANewOne) {
    struct Case {
        const char* name;
        std::function<void(EnemyBullet*)> setUp;
    } cases[] = {
        {"straight", [](EnemyBullet* b) { b->setDir(-30); }},
        {"aimed", [](EnemyBullet* b) { b->setAim(400, 50); }},
        {"homing", [](EnemyBullet* b) {
             b->setDir(-120);
             b->setFollow(0.01f, 100, 100, 50, 50);
         }},
        {"curve", [](EnemyBullet* b) { b->setBezier(0, 0, 100, -200, -100, -400, 0, -600, 0.02f); }},
        {"as made", [](EnemyBullet*) {}},
    };
    for (const Case& c : cases) {
        BulletData* data = bullet(0, {}, 3.5f);
        data->setbRotate(true);
        data->sethp(2);
        data->setscale(1.5f);
        data->setaccelDelay(3);
        data->setaccel(0.25f);
        data->setoffsets({{4, 2}, {-4, 2}});
        EnemyBullet* old = spent(data);
        ASSERT_TRUE(old);
        EXPECT_EQ(EnemyBullet::pooledCount(), 1u) << c.name;
        const long made = EnemyBullet::madeCount();
        EnemyBullet* reused = EnemyBullet::create(data, 2, 100, 500, EnemyBullet::kOwnerEnemy, 1);
        EXPECT_EQ(reused, old) << c.name << ": the kept bullet is taken";
        EXPECT_EQ(EnemyBullet::madeCount(), made) << c.name;
        EnemyBullet* fresh = EnemyBullet::create(data, 2, 100, 500, EnemyBullet::kOwnerEnemy, 1);
        ASSERT_TRUE(reused && fresh);
        EXPECT_NE(fresh, reused);
        c.setUp(reused);
        c.setUp(fresh);
        for (int frame = 0; frame < 40; ++frame) {
            ASSERT_EQ(state(reused), state(fresh)) << c.name << " frame " << frame;
            reused->cycle();
            fresh->cycle();
        }
        EnemyBullet::purgePool();
    }
}

TEST_F(EnemyBulletPool, OnlyABulletNobodyHoldsIsTakenAndOnlyForItsRecord) {
    // Kept through the drains below, as the tables keep their records.
    const zx::RefList<BulletData> records = table<BulletData>({bullet(0, {}), bullet(0, {})});
    BulletData* data = records.at(0);
    BulletData* other = records.at(1);
    // Held by a follower: its leader stays with it until the follower lets go.
    EnemyBullet* leader = EnemyBullet::create(data, 1, 0, 0, 0, 0);
    EnemyBullet* follower = EnemyBullet::create(data, 1, 0, 0, 0, 0);
    ASSERT_TRUE(leader && follower);
    follower->setFollowFather(leader);
    leader->die();
    EnemyBullet::recycle(leader);
    EnemyBullet::recycle(leader);  // handed back twice: kept once
    EXPECT_EQ(EnemyBullet::pooledCount(), 1u);
    kite::ReleasePool::drainCurrent();  // the follower is gone too, and lets its leader go
    EXPECT_EQ(EnemyBullet::create(other, 1, 0, 0, 0, 0) == leader, false) << "another record";
    EnemyBullet* again = EnemyBullet::create(data, 1, 0, 0, 0, 0);
    EXPECT_EQ(again, leader);
    EXPECT_EQ(EnemyBullet::pooledCount(), 0u);

    // Held by a list: made new instead.
    EnemyBullet* listed = EnemyBullet::create(data, 1, 0, 0, 0, 0);
    zx::RefList<EnemyBullet> list;
    list.push_back(listed);
    EnemyBullet::recycle(listed);
    kite::ReleasePool::drainCurrent();
    const long made = EnemyBullet::madeCount();
    EnemyBullet* made2 = EnemyBullet::create(data, 1, 0, 0, 0, 0);
    EXPECT_NE(made2, listed);
    EXPECT_EQ(EnemyBullet::madeCount(), made + 1);
    list.clear();
    kite::ReleasePool::drainCurrent();
    EXPECT_EQ(EnemyBullet::create(data, 1, 0, 0, 0, 0), listed) << "once the list let it go";
}

}  // namespace
