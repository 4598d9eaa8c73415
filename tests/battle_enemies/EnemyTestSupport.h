// Shared pieces of the enemy tests: a fixture with the compiled animation fixtures and a 640 x 960
// view at 60 frames per second, a stand-in battle screen that keeps the bullets, a fixed shooter,
// and builders of the records the entities read.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "tests/support/ContentFixture.h"
#include "zarnex/AttackAble.h"
#include "zarnex/battle/EnemyBullet.h"
#include "zarnex/battle/EnemyFireReceiver.h"
#include "zarnex/data/BulletData.h"
#include "zarnex/data/RefList.h"

class EnemyData;
class TrackData;

namespace enemytest {

// Keeps every bullet it is given, in order; aimed patterns point at `target`.
class BulletCatcher : public EnemyFireReceiver {
public:
    void addEnemyBullet(EnemyBullet* bullet) override { bullets.push_back(bullet); }
    kite::Vec2 getAimTarget() override { return target; }
    // Directions of the bullets caught since the last take, then forgets them.
    std::vector<int> takeDirs();
    std::size_t count() const { return bullets.size(); }

    zx::RefList<EnemyBullet> bullets;
    kite::Vec2 target{320, 0};
};

// A shooter standing still at (x, y).
class FixedShooter : public AttackAble {
public:
    FixedShooter(float x, float y) : x(x), y(y) {}
    int getAttackX() override { return toAttackCoordinate(x); }
    int getAttackY() override { return toAttackCoordinate(y); }
    float getAttackRate() override { return 1.0f; }
    float x, y;
};

class EnemyFixture : public ContentFixture {
protected:
    EnemyFixture() : ContentFixture(ZX_ENEMY_FIXTURES) {}
    void SetUp() override;

    // An enemy bullet kind with the test bullet picture, flying at `speed` without acceleration.
    static BulletData* bullet(int shootType, std::vector<int> params, float speed = 4.0f);
    // An enemy kind of the test fighter with the given firing points text.
    static EnemyData* enemy(const std::string& attackPoints = "", float shootPause = 0.0f, int shootLoop = -1);
    // A straight track from `from` to `to` (control points on the line, evenly spaced).
    static TrackData* line(kite::Vec2 from, kite::Vec2 to);
    // A table holding these records.
    template <class T>
    static zx::RefList<T> table(std::initializer_list<T*> records) {
        zx::RefList<T> list;
        for (T* r : records) list.push_back(r);
        return list;
    }
};

}  // namespace enemytest
