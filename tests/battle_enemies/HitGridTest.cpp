// The player fire's broad phase: the grid reports every enemy and shootable enemy bullet that meets
// a rectangle, in list order, whatever cells they span or wherever they are; lists that grew, other
// lists and a forgotten grid fall back to every entry; and the hit rules give the same hits, in the
// same order, with the grid as without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "EnemyTestSupport.h"
#include "zarnex/battle/BattleRules.h"
#include "zarnex/battle/EnemyPlane.h"
#include "zarnex/battle/HitGrid.h"
#include "zarnex/battle/WeaponBullet.h"
#include "zarnex/data/EnemyData.h"
#include "zarnex/data/TrackData.h"
#include "zarnex/data/WeaponBulletData.h"

using enemytest::EnemyFixture;

namespace {

const kite::Rect kArea = zx::battleGridArea(640, 960);

class HitGridTest : public EnemyFixture {
protected:
    // An enemy bullet at (x, y) with `hp` (-1: cannot be shot down), retained by `keep`.
    EnemyBullet* ball(float x, float y, int hp) {
        BulletData* data = bullet(0, {});
        data->sethp(hp);
        EnemyBullet* b = EnemyBullet::create(data, 1, x, y, EnemyBullet::kOwnerEnemy, 0);
        EXPECT_TRUE(b);
        keepBullets.push_back(b);
        return b;
    }
    // A plane standing at (x, y); a shield carrier when `shield`.
    EnemyPlane* plane(float x, float y, bool shield, int id) {
        EnemyData* data = enemy();
        if (shield) data->setspecialType(EnemyPlane::kSpecialShield);
        EnemyPlane* p = EnemyPlane::create(data, {});
        EXPECT_TRUE(p);
        if (!p) return nullptr;
        EXPECT_TRUE(p->initTrack(table<TrackData>({line({x, y}, {x, y})}), {1.0f}, {-1.0f}));
        p->cycle();
        p->setId(id);
        keepPlanes.push_back(p);
        return p;
    }
    // A player bullet resting at (x, y), piercing (hurting every frame) or spent on its first hit.
    WeaponBullet* shot(float x, float y, bool piercing) {
        WeaponBulletData* d = WeaponBulletData::create();
        d->setbulletID(1);
        d->setanimName("shot");
        d->setimages({"ball"});
        d->setaccelDelay(-1);
        d->setaccelFrames(-1);
        d->setdamageInterval(piercing ? 0 : -1);
        d->setoffsets({{0, 0}});
        d->setattack(3);
        d->sethitBlastType(2);
        WeaponBullet* b = WeaponBullet::create(d, 3, x, y, 0, false);
        EXPECT_TRUE(b);
        keepShots.push_back(b);
        return b;
    }

    zx::RefList<EnemyBullet> keepBullets;
    zx::RefList<EnemyPlane> keepPlanes;
    zx::RefList<WeaponBullet> keepShots;
};

bool meets(const kite::Rect& a, const kite::Rect& b) {
    return zx::overlapRect(a, b).has_value();
}

TEST_F(HitGridTest, ReportsEveryMeetingEntryOnceInListOrder) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-500, 1140), y(-500, 1460), size(0, 150);
    // Scattered over and around the area, plus some on the cells' edges (every 64 points).
    std::vector<EnemyBullet*> bullets;
    std::vector<EnemyPlane*> planes;
    for (int i = 0; i < 400; ++i) {
        const bool onEdge = i % 5 == 0;
        const float bx = onEdge ? 64.0f * float(i % 13) + 4 : x(rng), by = onEdge ? 64.0f * float(i % 17) - 4 : y(rng);
        bullets.push_back(ball(bx, by, i % 3 == 0 ? -1 : 1));
    }
    for (int i = 0; i < 40; ++i) planes.push_back(plane(x(rng), y(rng), i % 4 == 0, i));
    zx::HitGrid grid;
    grid.build(kArea, planes, bullets);
    EXPECT_EQ(grid.indexedEnemyBullets(), bullets.size());
    std::vector<int> near;
    for (int q = 0; q < 500; ++q) {
        const kite::Rect r = q % 7 == 0 ? kite::Rect(64.0f * float(q % 11), 64.0f * float(q % 15), 0.5f, 0.5f)
                                        : kite::Rect(x(rng), y(rng), size(rng), size(rng));
        grid.enemyBulletsNear(bullets, r, near);
        ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
        ASSERT_EQ(std::adjacent_find(near.begin(), near.end()), near.end());
        for (std::size_t i = 0; i < bullets.size(); ++i) {
            EnemyBullet* b = bullets[i];
            const bool hit = b->getbHurt() && meets(r, zx::placedRect(b->getAttackRect(), b->getPosX(), b->getPosY()));
            if (hit) {
                ASSERT_TRUE(std::binary_search(near.begin(), near.end(), int(i))) << "bullet " << i << " query " << q;
            }
            // Bullets that cannot be shot down are never the fire's concern.
            if (!b->getbHurt()) {
                ASSERT_FALSE(std::binary_search(near.begin(), near.end(), int(i)));
            }
        }
        grid.enemiesNear(planes, r, near);
        ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
        for (std::size_t i = 0; i < planes.size(); ++i) {
            EnemyPlane* p = planes[i];
            const bool hit = meets(r, zx::placedRect(p->getBodyRect(), p->getPosX(), p->getPosY())) ||
                             meets(r, zx::placedRect(p->getShieldBodyRect(), p->getPosX(), p->getPosY()));
            if (hit) {
                ASSERT_TRUE(std::binary_search(near.begin(), near.end(), int(i))) << "plane " << i << " query " << q;
            }
        }
    }
}

TEST_F(HitGridTest, ListsThatChangedGetEveryEntryTheyMayMeet) {
    std::vector<EnemyBullet*> bullets;
    bullets.reserve(8);  // appending keeps the storage
    for (int i = 0; i < 4; ++i) bullets.push_back(ball(100.0f * float(i), 100, 1));
    std::vector<EnemyPlane*> planes;
    zx::HitGrid grid;
    grid.build(kArea, planes, bullets);
    const kite::Rect nearSecond(90, 90, 20, 20);
    std::vector<int> near;
    grid.enemyBulletsNear(bullets, nearSecond, near);
    EXPECT_EQ(near, std::vector<int>({1}));

    // Appended after the build: not indexed, always reported after the indexed ones.
    bullets.push_back(ball(900, 900, 1));
    grid.enemyBulletsNear(bullets, nearSecond, near);
    EXPECT_EQ(near, std::vector<int>({1, 4})) << "appended";
    // Another list with the same entries: every index.
    const std::vector<EnemyBullet*> copy = bullets;
    grid.enemyBulletsNear(copy, nearSecond, near);
    EXPECT_EQ(near, std::vector<int>({0, 1, 2, 3, 4})) << "another list";
    // An entry replaced in place among the ones reported: every index.
    bullets[1] = ball(100, 100, 1);
    grid.enemyBulletsNear(bullets, nearSecond, near);
    EXPECT_EQ(near, std::vector<int>({0, 1, 2, 3, 4})) << "replaced";
    // Forgotten: every index.
    grid.clear();
    grid.enemyBulletsNear(bullets, kite::Rect(2000, 2000, 1, 1), near);
    EXPECT_EQ(near, std::vector<int>({0, 1, 2, 3, 4})) << "cleared";
}

TEST_F(HitGridTest, DeadAndNotFiniteEntries) {
    std::vector<EnemyBullet*> bullets = {ball(100, 100, 1), ball(100, 100, 1), ball(100, 100, 0)};
    bullets[1]->die();
    std::vector<EnemyPlane*> planes;
    zx::HitGrid grid;
    grid.build(kArea, planes, bullets);
    std::vector<int> near;
    grid.enemyBulletsNear(bullets, kite::Rect(95, 95, 10, 10), near);
    // The dead one is left out; one with no hit points left can still be shot (down).
    EXPECT_EQ(near, std::vector<int>({0, 2}));
    // A query that is not finite cannot be placed: every index.
    grid.enemyBulletsNear(bullets, kite::Rect(NAN, 0, 10, 10), near);
    EXPECT_EQ(near, std::vector<int>({0, 1, 2}));
    // An empty one meets nothing.
    grid.enemyBulletsNear(bullets, kite::Rect(95, 95, 0, 10), near);
    EXPECT_TRUE(near.empty());
}

// Records the rules' calls by the entities' places in their lists, and lets them take effect.
struct RecordingHost : zx::BattleRulesHost {
    const std::vector<EnemyPlane*>* planes = nullptr;
    const std::vector<EnemyBullet*>* bullets = nullptr;
    std::vector<std::string> calls;
    template <class T>
    static long indexOf(const std::vector<T*>& list, const T* item) {
        return long(std::find(list.begin(), list.end(), item) - list.begin());
    }
    int hurtEnemy(EnemyPlane* e, int damage) override {
        calls.push_back("enemy " + std::to_string(indexOf(*planes, e)) + " " + std::to_string(damage));
        return e->hurt(damage);
    }
    int hurtBoss(int) override { return 0; }
    int hurtPlane(int) override { return 0; }
    void addHitSparks(int group, float x, float y) override {
        calls.push_back("sparks " + std::to_string(group) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void addHitBlast(int, float, float) override {}
    void addExpl(Expl*) override {}
    void shootDownEnemyBullet(EnemyBullet* b) override {
        calls.push_back("down " + std::to_string(indexOf(*bullets, b)));
        b->die();
    }
};

TEST_F(HitGridTest, TheRulesHitTheSameWithTheGridAsWithout) {
    // The same crowded scene twice; only one of them uses the grid.
    std::vector<std::string> logs[2];
    std::vector<bool> dead[2];
    for (int withGrid = 0; withGrid < 2; ++withGrid) {
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> x(-50, 690), y(-50, 1010);
        std::vector<EnemyBullet*> bullets;
        std::vector<EnemyPlane*> planes;
        std::vector<WeaponBullet*> shots;
        for (int i = 0; i < 300; ++i) bullets.push_back(ball(x(rng), y(rng), i % 4 == 0 ? -1 : int(i % 3)));
        for (int i = 0; i < 30; ++i) planes.push_back(plane(x(rng), std::min(y(rng), 900.0f), i % 5 == 0, i));
        for (int i = 0; i < 200; ++i) shots.push_back(shot(x(rng), y(rng), i % 3 == 0));
        RecordingHost host;
        host.planes = &planes;
        host.bullets = &bullets;
        zx::HitGrid grid;
        zx::BattleTargets targets;
        targets.enemies = planes;
        targets.enemyBullets = bullets;
        if (withGrid) targets.grid = &grid;
        for (int frame = 0; frame < 4; ++frame) {
            grid.build(kArea, planes, bullets);
            for (WeaponBullet* s : shots) {
                s->cycle();
                zx::hitByWeaponBullet(host, targets, s);
            }
            grid.clear();
        }
        logs[withGrid] = host.calls;
        for (WeaponBullet* s : shots) dead[withGrid].push_back(s->isDead());
        for (EnemyBullet* b : bullets) dead[withGrid].push_back(b->isDead());
        for (EnemyPlane* p : planes) dead[withGrid].push_back(p->isDead());
    }
    // A crowded scene: hits of each kind.
    for (const char* kind : {"enemy ", "sparks ", "down "})
        EXPECT_GT(std::count_if(logs[0].begin(), logs[0].end(), [&](const std::string& c) { return c.rfind(kind, 0) == 0; }),
                  5)
            << kind;
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(dead[0], dead[1]);
}

}  // namespace
