// The player bullets' pool: a plain bullet handed back and held by nobody is taken again by the
// next create() of its record and flies exactly as a new one would, mirrored or not; beams and
// particle bullets are never kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "WeaponTestSupport.h"
#include "animation/AnimationElement.h"
#include "engine/base/ReleasePool.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/data/WeaponBulletData.h"

using weapontest::WeaponFixture;

namespace {

// Checks reuse by comparison: spent() leaves one heavily used bullet in the pool, create() takes
// it back, and a newly built twin gets the same setup. state() flattens each bullet to text, and
// the two texts must match frame after frame. The pool is static and shared by all tests, so it
// has to be emptied between tests and between cases for the exact pooledCount() checks to hold.
class WeaponBulletPool : public WeaponFixture {
protected:
    void TearDown() override {
        WeaponBullet::purgePool();
        WeaponFixture::TearDown();
    }
    // A bullet of `data` that lived a life of its own (mirrored, waiting, homing, launched), now
    // dead and handed back, held by the pool alone.
    static WeaponBullet* spent(WeaponBulletData* data) {
        // Number, position and shot arguments all differ from those of the later create() calls,
        // so a value that survives reuse shows up in state().
        WeaponBullet* b = WeaponBullet::create(data, 9, 10, 20, 3, true);
        EXPECT_TRUE(b);
        if (!b) return nullptr;
        // Keeps the bullet alive through the steps below until the pool has taken it.
        b->retain();
        b->setStandby(100, 30, 10);
        b->setFollow(0.03f);
        b->setFollowEnd(5, 300, 900);
        b->setbShowAim(true);
        b->setpartiTime(7);
        b->setAttack(44);
        for (int i = 0; i < 30; ++i) b->cycle();
        // One second is far longer than the single cycle that follows, so the bullet dies while
        // still waiting and reuse has to clear that too.
        b->setWait(1.0f);
        b->cycle();
        b->die();
        WeaponBullet::recycle(b);
        // Drops the reference taken above; the drain then lets go of what create() left with the
        // release pool. The returned pointer is not owned and stays valid only while the bullet
        // pool keeps the bullet.
        b->release();
        kite::ReleasePool::drainCurrent();
        return b;
    }
    // Only what is printed here is compared, so a new per-bullet field needs an entry to be
    // covered. Positions are compared to four decimals, the other floats to two.
    static std::string state(WeaponBullet* b) {
        const kite::Rect r = b->getAttackRect();
        kite::Node* body = b->getBodyNode();
        char text[512];
        std::snprintf(text, sizeof text,
                      "pos %.4f %.4f dir %d attack %d shot %d mirror %d follow %d curve %d standby %d wait %d enemy %d "
                      "aim %d damage %d dead %d rect %.2f %.2f %.2f %.2f body %.2f %.2f rot %.2f scale %.2f vis %d "
                      "%d frame %d showaim %d parti %d",
                      b->getPosX(), b->getPosY(), b->getDir(), b->getAttack(), b->getShotIndex(), b->isMirror(),
                      b->isFollow(), b->isCurve(), b->isStandby(), b->isWaiting(), b->getEnemyId(), b->isAimDirSet(),
                      b->isDamage(), b->isDead(), r.origin.x, r.origin.y, r.size.width, r.size.height,
                      body->getPosition().x, body->getPosition().y, body->getRotation(), body->getScaleX(),
                      body->isVisible(), b->getBodyElement()->isVisible(), b->getBodyElement()->getStepIndex(),
                      b->getbShowAim(), b->getpartiTime());
        return text;
    }
};

TEST_F(WeaponBulletPool, AReusedBulletFliesAsANewOne) {
    struct Case {
        const char* name;
        bool mirror;
        std::function<void(WeaponBullet*)> setUp;
    } cases[] = {
        {"straight", false, [](WeaponBullet* b) { b->setDir(70); }},
        {"mirrored", true, [](WeaponBullet* b) { b->setDir(110); }},
        {"homing", false, [](WeaponBullet* b) {
             b->setDir(80);
             b->setFollow(0.02f);
             b->setFollowEnd(2, 320, 900);
         }},
        {"curve", true, [](WeaponBullet* b) { b->setBezier(0, 0, 100, 200, -100, 400, 0, 600, 0.02f); }},
        {"launch", false, [](WeaponBullet* b) { b->setStandby(300, 80, 40); }},
        {"as made", false, [](WeaponBullet*) {}},
    };
    for (const Case& c : cases) {
        WeaponBulletData* data = weapontest::makeRecord(0, {}, 6);
        data->setbRotate(true);
        data->setaccelDelay(4);
        data->setaccel(0.5f);
        data->setdamageInterval(3);
        data->setoffsets({{6, 2}, {-6, 2}});
        WeaponBullet* old = spent(data);
        ASSERT_TRUE(old);
        EXPECT_EQ(WeaponBullet::pooledCount(), 1u) << c.name;
        // Order matters: this call empties the pool, so the next create() has to build a new
        // bullet.
        WeaponBullet* reused = WeaponBullet::create(data, 2, 100, 500, 1, c.mirror);
        EXPECT_EQ(reused, old) << c.name << ": the kept bullet is taken";
        WeaponBullet* fresh = WeaponBullet::create(data, 2, 100, 500, 1, c.mirror);
        ASSERT_TRUE(reused && fresh);
        EXPECT_NE(fresh, reused);
        c.setUp(reused);
        c.setUp(fresh);
        for (int frame = 0; frame < 40; ++frame) {
            // Compared before cycling, so frame 0 checks the state straight after setup and frame
            // 39 the state after 39 cycles.
            ASSERT_EQ(state(reused), state(fresh)) << c.name << " frame " << frame;
            reused->cycle();
            fresh->cycle();
        }
        // Without this, a leftover bullet could upset the next case's count of 1.
        WeaponBullet::purgePool();
    }
}

TEST_F(WeaponBulletPool, BeamsAndParticleBulletsAreNotKept) {
    WeaponBulletData* beam = weapontest::makeRecord(12, {});
    beam->sethitBlastType(-1);
    WeaponBullet* b = WeaponBullet::create(beam, 1, 0, 0, 0, false);
    ASSERT_TRUE(b);
    b->setLaser();
    b->die();
    WeaponBullet::recycle(b);
    EXPECT_EQ(WeaponBullet::pooledCount(), 0u) << "a beam";
    WeaponBulletData* particles = weapontest::makeRecord(0, {}, 10, 130);
    WeaponBullet* p = WeaponBullet::create(particles, 1, 0, 0, 0, false);
    ASSERT_TRUE(p);
    p->die();
    WeaponBullet::recycle(p);
    EXPECT_EQ(WeaponBullet::pooledCount(), 0u) << "a particle bullet";
    // The counterpart to the zeros above: recycle() does keep a bullet that qualifies.
    WeaponBulletData* plain = weapontest::makeRecord(0, {});
    WeaponBullet* q = WeaponBullet::create(plain, 1, 0, 0, 0, false);
    ASSERT_TRUE(q);
    WeaponBullet::recycle(q);
    // If the second call stored it again, two later create() calls could hand out the same bullet.
    WeaponBullet::recycle(q);
    EXPECT_EQ(WeaponBullet::pooledCount(), 1u) << "a plain one, handed back twice, kept once";
}

}  // namespace
